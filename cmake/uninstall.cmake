# Removes every file that `cmake --install` listed in install_manifest.txt,
# whatever its path holds (blanks, semicolons, a leading "-"): each line of
# the manifest is one path, taken as it is.  Run by the `uninstall` target:
#
#   cmake -DKORVEN_MANIFEST=build/install_manifest.txt -P cmake/uninstall.cmake
#
# Fails when the manifest is missing or a listed file cannot be removed.
if(NOT EXISTS "${KORVEN_MANIFEST}")
  message(FATAL_ERROR "No ${KORVEN_MANIFEST}: nothing was installed from this build")
endif()
file(READ "${KORVEN_MANIFEST}" manifest)
set(failed 0)
# One line at a time with string(FIND), never as a CMake list: a path with
# a semicolon stays whole.
while(NOT manifest STREQUAL "")
  string(FIND "${manifest}" "\n" end)
  if(end EQUAL -1)
    set(path "${manifest}")
    set(manifest "")
  else()
    string(SUBSTRING "${manifest}" 0 ${end} path)
    math(EXPR next "${end} + 1")
    string(SUBSTRING "${manifest}" ${next} -1 manifest)
  endif()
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
