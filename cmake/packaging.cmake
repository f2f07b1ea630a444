# The packages a teacher hands out, made by CPack: `cpack` in a build folder
# writes one package into its packages/ folder.
#
#   build/          korven_VERSION_amd64.deb (this machine's architecture)
#   build-aarch64/  korven_VERSION_arm64.deb
#   build-windows/  korven-VERSION-windows-x86_64.zip: a NAME.exe for each
#                   program, README.txt, LICENSE.txt, copyright.txt
#   build-web/      korven-web-VERSION.zip: the web folder, www/ (which
#                   holds LICENSE.txt and copyright.txt, web/CMakeLists.txt)
#
# Each package takes its files from an install component of its own
# (korven_deb, korven_windows, korven_web), left out of a plain
# `cmake --install` (EXCLUDE_FROM_ALL), which keeps its own layout.
# tests/packages/check unpacks and checks every package.

set(CPACK_PACKAGE_NAME korven)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find a root of a fixed function by bisection")
# The project's own name and address, as LICENSE and doc/copyright name
# its authors; whoever builds packages of their own names themselves here.
set(KORVEN_MAINTAINER "The KORVEN authors <korven@users.noreply.example>"
    CACHE STRING "The packages' maintainer, as NAME <ADDRESS>")
set(CPACK_PACKAGE_CONTACT ${KORVEN_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "The KORVEN authors")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
# KORVEN_PACKAGE_FILES (the files made for the packages), korven_gzip and
# the manual pages come from cmake/install.cmake.

# cpack installs one component of this build (build folder, project name,
# component, folder inside the package).
macro(korven_package_component component)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${component};/")
endmacro()

# The Debian architecture of the programs, where dpkg's own answer (the
# build machine's) would be wrong for a cross build.
function(korven_debian_architecture out)
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" cpu)
  set(arch_x86_64 amd64)
  set(arch_amd64 amd64)
  set(arch_aarch64 arm64)
  set(arch_arm64 arm64)
  set(arch_i686 i386)
  set(arch_armv7l armhf)
  set(${out} "${arch_${cpu}}" PARENT_SCOPE)
endfunction()

# The .deb: /usr/bin/NAME for each program, its lower-case name as a link,
# each program's manual page in English and Spanish under both names (the
# lower-case one a link), and in /usr/share/doc/korven the copyright file
# (the licence), the changelog and the teacher's guide.  Static programs
# depend on nothing and tell lintian so; dynamic ones get their
# dependencies from dpkg-shlibdeps.
function(korven_debian_package)
  set(doc share/doc/korven)
  install(TARGETS ${KORVEN_PROGRAMS} RUNTIME DESTINATION bin COMPONENT korven_deb EXCLUDE_FROM_ALL)
  install(FILES ${KORVEN_LINKS} DESTINATION bin COMPONENT korven_deb EXCLUDE_FROM_ALL)
  foreach(language IN LISTS KORVEN_MAN_LANGUAGES)
    install(FILES ${KORVEN_DEB_PAGES_${language}} DESTINATION share/man/${KORVEN_MAN_DIR_${language}}
            COMPONENT korven_deb EXCLUDE_FROM_ALL)
  endforeach()

  # A native package's changelog: one entry for this version.
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE ${KORVEN_PACKAGE_FILES}/changelog
"korven (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- ${KORVEN_MAINTAINER}  ${date}
")
  korven_gzip(${KORVEN_PACKAGE_FILES}/changelog changelog.gz)
  korven_gzip(${PROJECT_SOURCE_DIR}/doc/teaching.md teaching.md.gz)
  install(FILES ${PROJECT_SOURCE_DIR}/doc/copyright ${KORVEN_PACKAGE_FILES}/changelog.gz
                ${KORVEN_PACKAGE_FILES}/teaching.md.gz
          DESTINATION ${doc} COMPONENT korven_deb EXCLUDE_FROM_ALL)

  if(KORVEN_LINK_STATIC)
    set(overrides "# Linked statically on purpose: a run loads no shared library before main,
# and one package serves every release of Debian and its family.
")
    foreach(program IN LISTS KORVEN_PROGRAMS)
      string(APPEND overrides "korven: statically-linked-binary [usr/bin/${program}]\n")
    endforeach()
    file(WRITE ${KORVEN_PACKAGE_FILES}/korven.overrides "${overrides}")
    install(FILES ${KORVEN_PACKAGE_FILES}/korven.overrides DESTINATION share/lintian/overrides
            RENAME korven COMPONENT korven_deb EXCLUDE_FROM_ALL)
  else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON PARENT_SCOPE)
  endif()
  get_property(gzipped DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY korven_gzipped)
  add_custom_target(korven_package_files ALL DEPENDS ${gzipped})

  korven_debian_architecture(arch)
  if(arch)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${arch} PARENT_SCOPE)
  endif()
  korven_package_component(korven_deb)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_INSTALL_CMAKE_PROJECTS}" PARENT_SCOPE)
endfunction()

# korven_windows_text(NAME TEXT): KORVEN_PACKAGE_FILES/NAME, the text in
# Windows' own line ends, UTF-8 with the byte order mark by which every
# Notepad knows it.
function(korven_windows_text name text)
  string(REPLACE "\n" "\r\n" text "${text}")
  string(ASCII 239 187 191 utf8_bom)
  korven_write_generated(${KORVEN_PACKAGE_FILES}/${name} "${utf8_bom}${text}")
endfunction()

set(korven_package_kind none)
if(CMAKE_SYSTEM_NAME STREQUAL "Emscripten")
  set(korven_package_kind web)
  # The web folder as it is, ready for any static web server.
  set(KORVEN_WEB_DIR ${CMAKE_BINARY_DIR}/www CACHE PATH "The web build's folder that the web zip holds")
  install(DIRECTORY ${KORVEN_WEB_DIR}/ DESTINATION . COMPONENT korven_web EXCLUDE_FROM_ALL)
  korven_package_component(korven_web)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME korven-web-${PROJECT_VERSION})
elseif(WIN32)
  set(korven_package_kind windows)
  # The programs, and a README.txt that lists them, LICENSE.txt and
  # copyright.txt, as Notepad reads them.
  file(READ ${PROJECT_SOURCE_DIR}/doc/README-windows.txt readme)
  set(KORVEN_VERSION ${PROJECT_VERSION})
  set(width 0)
  foreach(program IN LISTS KORVEN_PROGRAMS)
    string(LENGTH "${program}.exe" length)
    if(length GREATER width)
      set(width ${length})
    endif()
  endforeach()
  set(KORVEN_WINDOWS_PROGRAMS "")
  foreach(program IN LISTS KORVEN_PROGRAMS)
    string(LENGTH "${program}.exe" length)
    math(EXPR blanks "${width} + 3 - ${length}")
    string(REPEAT " " ${blanks} gap)
    string(APPEND KORVEN_WINDOWS_PROGRAMS "  ${program}.exe${gap}${KORVEN_PROGRAM_DESCRIPTION_${program}}\n")
  endforeach()
  string(CONFIGURE "${readme}" readme @ONLY)
  korven_windows_text(README.txt "${readme}")
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  korven_windows_text(LICENSE.txt "${licence}")
  file(READ ${PROJECT_SOURCE_DIR}/doc/copyright copyright)
  korven_windows_text(copyright.txt "${copyright}")
  set(texts README.txt LICENSE.txt copyright.txt)
  list(TRANSFORM texts PREPEND ${KORVEN_PACKAGE_FILES}/)
  install(TARGETS ${KORVEN_PROGRAMS} RUNTIME DESTINATION . COMPONENT korven_windows EXCLUDE_FROM_ALL)
  install(FILES ${texts} DESTINATION . COMPONENT korven_windows EXCLUDE_FROM_ALL)
  korven_package_component(korven_windows)
  set(CPACK_GENERATOR ZIP)
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" cpu)
  set(CPACK_PACKAGE_FILE_NAME korven-${PROJECT_VERSION}-windows-${cpu})
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(korven_package_kind deb)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # One line a program, shown as it is (two blanks before it).
  set(studies "")
  foreach(program IN LISTS KORVEN_PROGRAMS)
    string(APPEND studies "  ${program}: ${KORVEN_PROGRAM_DESCRIPTION_${program}}\n")
  endforeach()
  set(CPACK_PACKAGE_DESCRIPTION
      "Interactive console programs for a numerical-methods exercise, with
their screens in Spanish, each for one fixed function f:
${studies}Each tabulates f, asks for a bracket and a tolerance and halves the
bracket step by step, one table row per step, writing the bytes a classic
PC text console wrote.")
  korven_debian_package()
endif()

# What tests/packages/check needs to know of this build's package.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
list(JOIN KORVEN_PROGRAMS " " KORVEN_PROGRAMS_WORDS)
file(WRITE ${KORVEN_PACKAGE_FILES}/package.env
"kind=${korven_package_kind}
version=${PROJECT_VERSION}
arch=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
static=${KORVEN_LINK_STATIC}
emulator='${emulator}'
file_name='${CPACK_PACKAGE_FILE_NAME}'
programs='${KORVEN_PROGRAMS_WORDS}'
")

include(CPack)
