# Run by `cmake --install` before it installs anything (cmake/install.cmake):
# notes in the file korven_record each folder that the install is about to
# make, so that the uninstall target can remove it again when it is empty
# (cmake/uninstall.cmake), and leaves every folder that was there before.
#
#   korven_folders  the install's destinations, relative to the prefix or
#                   absolute
#   korven_record   the file of the folders made, one a line, each after
#                   the folder it is in; kept from an earlier install.
set(made "")
if(EXISTS "${korven_record}")
  file(READ "${korven_record}" made)
endif()
foreach(folder IN LISTS korven_folders)
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  set(folder "$ENV{DESTDIR}${folder}")
  # The folders missing on the way, outermost first.
  set(missing "")
  while(NOT IS_DIRECTORY "${folder}")
    string(PREPEND missing "${folder}\n")
    get_filename_component(parent "${folder}" DIRECTORY)
    if(parent STREQUAL folder)
      break()
    endif()
    set(folder "${parent}")
  endwhile()
  # Each noted once.
  while(NOT missing STREQUAL "")
    string(FIND "${missing}" "\n" end)
    string(SUBSTRING "${missing}" 0 ${end} path)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${missing}" ${end} -1 missing)
    string(FIND "\n${made}" "\n${path}\n" seen)
    if(seen EQUAL -1)
      string(APPEND made "${path}\n")
    endif()
  endwhile()
endforeach()
file(WRITE "${korven_record}" "${made}")
