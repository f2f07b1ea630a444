# What `cmake --install` and the .deb install, from the program list
# (cmake/programs.cmake): each program, a lower-case name for it, and its
# manual page in English and in Spanish under both names.  The one loop
# over the programs below makes every such file in the build tree:
#
#   aliases/LOWER                 a link to NAME
#   man/DIR/NAME.1                NAME's page (doc/korven.1.in, doc/korven.es.1.in)
#   man/DIR/LOWER.1               ".so man1/NAME.1", for `cmake --install`
#   package-files/man/DIR/NAME.1.gz, and LOWER.1.gz a link to it: the .deb's
#
# where DIR is man1 for English and es/man1 for Spanish, where man(1)
# looks in a Spanish locale.  The links and the pages are installed as
# files, so that install_manifest.txt lists every file installed.
#
# Sets KORVEN_LINKS, and for each language L of KORVEN_MAN_LANGUAGES,
# KORVEN_MAN_DIR_L, KORVEN_PAGES_L (the pages and their .so pages) and
# KORVEN_DEB_PAGES_L (the gzipped pages and their links), which
# cmake/packaging.cmake installs into the .deb.

include(GNUInstallDirs)
set(KORVEN_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)
set(KORVEN_ALIASES ${CMAKE_BINARY_DIR}/aliases)
file(MAKE_DIRECTORY ${KORVEN_PACKAGE_FILES} ${KORVEN_ALIASES})
# Only a build for Linux makes a .deb (cmake/packaging.cmake).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(korven_deb ON)
else()
  set(korven_deb OFF)
endif()

# `gzip -9n` of a file into KORVEN_PACKAGE_FILES at build time, as Debian
# wants its manual pages and documents (no name, no time stamp inside).
function(korven_gzip source output)
  get_filename_component(dir ${KORVEN_PACKAGE_FILES}/${output} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  add_custom_command(OUTPUT ${KORVEN_PACKAGE_FILES}/${output}
    COMMAND gzip -9n -c ${source} > ${KORVEN_PACKAGE_FILES}/${output}
    DEPENDS ${source} VERBATIM)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY korven_gzipped ${KORVEN_PACKAGE_FILES}/${output})
endfunction()

# korven_roff_text(OUT TEXT): TEXT for a manual page, in ASCII where it has
# an ASCII form (cos²(x) − 0.5·x as cos^2(x) - 0.5*x), so that the page
# reads the same in the C locale, and quoted for roff.
function(korven_roff_text out text)
  foreach(pair "²=^2" "³=^3" "−=-" "–=-" "·=*" "×=*" "÷=/" "≤=<=" "≥=>=")
    string(FIND "${pair}" "=" at)
    string(SUBSTRING "${pair}" 0 ${at} from)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${pair}" ${at} -1 to)
    string(REPLACE "${from}" "${to}" text "${text}")
  endforeach()
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(KORVEN_MAN_LANGUAGES en es)
set(KORVEN_MAN_DIR_en man1)
set(KORVEN_MAN_DIR_es es/man1)
set(KORVEN_MAN_TEMPLATE_en ${PROJECT_SOURCE_DIR}/doc/korven.1.in)
set(KORVEN_MAN_TEMPLATE_es ${PROJECT_SOURCE_DIR}/doc/korven.es.1.in)

# Every page ends with the programs of the package, each with its f.
set(PROGRAMS "")
foreach(program IN LISTS KORVEN_PROGRAMS)
  korven_roff_text(text "${KORVEN_PROGRAM_DESCRIPTION_${program}}")
  string(APPEND PROGRAMS ".TP\n.BR ${program} (1)\n${text}\n")
endforeach()
string(STRIP "${PROGRAMS}" PROGRAMS)
set(VERSION ${PROJECT_VERSION})

set(KORVEN_LINKS)
foreach(program IN LISTS KORVEN_PROGRAMS)
  string(TOLOWER ${program} lower)
  file(CREATE_LINK ${program} ${KORVEN_ALIASES}/${lower} SYMBOLIC)
  list(APPEND KORVEN_LINKS ${KORVEN_ALIASES}/${lower})
  set(PROGRAM ${program})
  string(REGEX REPLACE "^f\\(x\\) = " "" function "${KORVEN_PROGRAM_DESCRIPTION_${program}}")
  korven_roff_text(FUNCTION "${function}")
  foreach(language IN LISTS KORVEN_MAN_LANGUAGES)
    set(dir ${KORVEN_MAN_DIR_${language}})
    set(page ${CMAKE_BINARY_DIR}/man/${dir}/${program}.1)
    configure_file(${KORVEN_MAN_TEMPLATE_${language}} ${page} @ONLY)
    list(APPEND KORVEN_PAGES_${language} ${page})
    if(NOT lower STREQUAL program)
      file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/man/${dir}/${lower}.1 CONTENT ".so man1/${program}.1\n")
      list(APPEND KORVEN_PAGES_${language} ${CMAKE_BINARY_DIR}/man/${dir}/${lower}.1)
    endif()
    if(korven_deb)
      korven_gzip(${page} man/${dir}/${program}.1.gz)
      list(APPEND KORVEN_DEB_PAGES_${language} ${KORVEN_PACKAGE_FILES}/man/${dir}/${program}.1.gz)
      if(NOT lower STREQUAL program)
        file(CREATE_LINK ${program}.1.gz ${KORVEN_PACKAGE_FILES}/man/${dir}/${lower}.1.gz SYMBOLIC)
        list(APPEND KORVEN_DEB_PAGES_${language} ${KORVEN_PACKAGE_FILES}/man/${dir}/${lower}.1.gz)
      endif()
    endif()
  endforeach()
endforeach()

# cmake --install build --prefix DIR: the folders it makes are noted first
# (cmake/install-folders.cmake), for the uninstall target to remove again
# when they are empty.
if(NOT EMSCRIPTEN)  # the web build's folder is its package (cmake/packaging.cmake)
  set(KORVEN_INSTALL_FOLDERS ${CMAKE_BINARY_DIR}/install_folders.txt)
  set(folders ${CMAKE_INSTALL_BINDIR})
  foreach(language IN LISTS KORVEN_MAN_LANGUAGES)
    list(APPEND folders ${CMAKE_INSTALL_MANDIR}/${KORVEN_MAN_DIR_${language}})
  endforeach()
  install(CODE "set(korven_folders [==[${folders}]==])
set(korven_record [==[${KORVEN_INSTALL_FOLDERS}]==])
include([==[${CMAKE_CURRENT_LIST_DIR}/install-folders.cmake]==])")
  install(TARGETS ${KORVEN_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${KORVEN_LINKS} DESTINATION ${CMAKE_INSTALL_BINDIR})
  foreach(language IN LISTS KORVEN_MAN_LANGUAGES)
    install(FILES ${KORVEN_PAGES_${language}} DESTINATION ${CMAKE_INSTALL_MANDIR}/${KORVEN_MAN_DIR_${language}})
  endforeach()
endif()
