# Removes every file that `cmake --install` listed in install_manifest.txt,
# whatever its path holds (blanks, semicolons, a leading "-"): each line of
# the manifest is one path, taken as it is.  Then removes the folders the
# installs made (as cmake/install-folders.cmake noted them in KORVEN_FOLDERS),
# innermost first, each only when it is empty.  Run by the `uninstall`
# target:
#
#   cmake -DKORVEN_MANIFEST=build/install_manifest.txt
#         -DKORVEN_FOLDERS=build/install_folders.txt -P cmake/uninstall.cmake
#
# Fails when the manifest is missing or a listed file cannot be removed.
if(NOT EXISTS "${KORVEN_MANIFEST}")
  message(FATAL_ERROR "No ${KORVEN_MANIFEST}: nothing was installed from this build")
endif()

# korven_pop_line(TEXT LINE): the first line of the variable TEXT into the
# variable LINE, and off TEXT.  Never a CMake list: a path with a semicolon
# stays whole.
macro(korven_pop_line text line)
  string(FIND "${${text}}" "\n" korven_end)
  if(korven_end EQUAL -1)
    set(${line} "${${text}}")
    set(${text} "")
  else()
    string(SUBSTRING "${${text}}" 0 ${korven_end} ${line})
    math(EXPR korven_end "${korven_end} + 1")
    string(SUBSTRING "${${text}}" ${korven_end} -1 ${text})
  endif()
endmacro()

file(READ "${KORVEN_MANIFEST}" manifest)
set(failed 0)
while(NOT manifest STREQUAL "")
  korven_pop_line(manifest path)
  if(path STREQUAL "")
    continue()
  endif()
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
      message(SEND_ERROR "Could not remove ${path}")
      set(failed 1)
    endif()
  else()
    message(STATUS "Already gone: ${path}")
  endif()
endwhile()
if(failed)
  message(FATAL_ERROR "Some installed files are still there")
endif()

# The folders, each after the folder it is in: tried in the reverse order,
# so that a folder's own folders go before it.  One that still holds
# something (not this build's) stays, and so does its parent.
if(KORVEN_FOLDERS AND EXISTS "${KORVEN_FOLDERS}")
  file(READ "${KORVEN_FOLDERS}" noted)
  set(folders "")
  while(NOT noted STREQUAL "")
    korven_pop_line(noted folder)
    if(NOT folder STREQUAL "")
      string(PREPEND folders "${folder}\n")
    endif()
  endwhile()
  while(NOT folders STREQUAL "")
    korven_pop_line(folders folder)
    if(folder STREQUAL "" OR NOT IS_DIRECTORY "${folder}")
      continue()
    endif()
    if(CMAKE_HOST_WIN32)
      file(TO_NATIVE_PATH "${folder}" native)
      execute_process(COMMAND cmd /c rmdir "${native}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    else()
      execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(status EQUAL 0)
      message(STATUS "Removing the empty folder ${folder}")
    else()
      message(STATUS "Keeping the folder ${folder}, which is not empty")
    endif()
  endwhile()
  file(REMOVE "${KORVEN_FOLDERS}")
endif()
