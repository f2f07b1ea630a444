# The packages a teacher hands out, made by CPack: `cpack` in a build folder
# writes one package into its packages/ folder.
#
#   build/          korven_VERSION_amd64.deb (this machine's architecture)
#   build-aarch64/  korven_VERSION_arm64.deb
#   build-windows/  korven-VERSION-windows-x86_64.zip: KORVEN1.exe, KORVEN.exe,
#                   README.txt
#   build-web/      korven-web-VERSION.zip: the web folder, www/
#
# Each package takes its files from an install component of its own
# (korven_deb, korven_windows, korven_web), left out of a plain
# `cmake --install` (EXCLUDE_FROM_ALL), which keeps its own layout.
# tests/packages/check unpacks and checks every package.

set(CPACK_PACKAGE_NAME korven)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find a root of a fixed function by bisection")
set(KORVEN_PACKAGE_MAINTAINER "korven maintainers <maintainers@users.noreply.c-seed-d5cac963.example>"
    CACHE STRING "The packages' maintainer, as NAME <ADDRESS>")
set(CPACK_PACKAGE_CONTACT ${KORVEN_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "korven maintainers")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(KORVEN_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)
file(MAKE_DIRECTORY ${KORVEN_PACKAGE_FILES})

# cpack installs one component of this build (build folder, project name,
# component, folder inside the package).
macro(korven_package_component component)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${component};/")
endmacro()

# `gzip -9n` of a file into KORVEN_PACKAGE_FILES at build time, as Debian
# wants its manual pages and changelogs (no name, no time stamp inside).
function(korven_gzip source output)
  add_custom_command(OUTPUT ${KORVEN_PACKAGE_FILES}/${output}
    COMMAND gzip -9n -c ${source} > ${KORVEN_PACKAGE_FILES}/${output}
    DEPENDS ${source} VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY korven_gzipped ${KORVEN_PACKAGE_FILES}/${output})
endfunction()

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

# The .deb: /usr/bin/KORVEN1 and KORVEN, their lower-case names as links,
# the manual page under all four names (links to korven.1.gz), the
# copyright file and the changelog.  Static programs depend on nothing and
# tell lintian so; dynamic ones get their dependencies from dpkg-shlibdeps.
function(korven_debian_package)
  set(doc share/doc/korven)
  install(TARGETS ${KORVEN_PROGRAMS} RUNTIME DESTINATION bin COMPONENT korven_deb EXCLUDE_FROM_ALL)
  install(FILES ${KORVEN_LINKS} DESTINATION bin COMPONENT korven_deb EXCLUDE_FROM_ALL)

  korven_gzip(${PROJECT_SOURCE_DIR}/doc/korven.1 korven.1.gz)
  set(pages ${KORVEN_PACKAGE_FILES}/korven.1.gz)
  foreach(program IN LISTS KORVEN_PROGRAMS)
    string(TOLOWER ${program} lower)
    foreach(page ${lower} ${program})
      if(NOT page STREQUAL "korven")
        file(CREATE_LINK korven.1.gz ${KORVEN_PACKAGE_FILES}/${page}.1.gz SYMBOLIC)
        list(APPEND pages ${KORVEN_PACKAGE_FILES}/${page}.1.gz)
      endif()
    endforeach()
  endforeach()
  install(FILES ${pages} DESTINATION share/man/man1 COMPONENT korven_deb EXCLUDE_FROM_ALL)

  # A native package's changelog: one entry for this version.
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE ${KORVEN_PACKAGE_FILES}/changelog
"korven (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- ${KORVEN_PACKAGE_MAINTAINER}  ${date}
")
  korven_gzip(${KORVEN_PACKAGE_FILES}/changelog changelog.gz)
  install(FILES ${PROJECT_SOURCE_DIR}/doc/copyright ${KORVEN_PACKAGE_FILES}/changelog.gz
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
  get_property(gzipped DIRECTORY PROPERTY korven_gzipped)
  add_custom_target(korven_package_files ALL DEPENDS ${gzipped})

  korven_debian_architecture(arch)
  if(arch)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${arch} PARENT_SCOPE)
  endif()
  korven_package_component(korven_deb)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_INSTALL_CMAKE_PROJECTS}" PARENT_SCOPE)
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
  # The two programs and a README.txt in Windows' own line ends, UTF-8 with
  # the byte order mark by which every Notepad knows it.
  file(READ ${PROJECT_SOURCE_DIR}/doc/README-windows.txt readme)
  set(KORVEN_VERSION ${PROJECT_VERSION})
  string(CONFIGURE "${readme}" readme @ONLY)
  string(REPLACE "\n" "\r\n" readme "${readme}")
  string(ASCII 239 187 191 utf8_bom)
  file(WRITE ${KORVEN_PACKAGE_FILES}/README.txt "${utf8_bom}${readme}")
  install(TARGETS ${KORVEN_PROGRAMS} RUNTIME DESTINATION . COMPONENT korven_windows EXCLUDE_FROM_ALL)
  install(FILES ${KORVEN_PACKAGE_FILES}/README.txt DESTINATION . COMPONENT korven_windows EXCLUDE_FROM_ALL)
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
  set(CPACK_PACKAGE_DESCRIPTION
      "Two interactive console programs for a numerical-methods exercise, with
their screens in Spanish. KORVEN1 studies f(x) = cos²(x) - 0.5x + 10, which
has three roots between 20 and 22; KORVEN studies f(x) = 1/(x - 2), which has
no root but a pole at 2. Each tabulates f, asks for a bracket and a tolerance
and halves the bracket step by step, one table row per step, writing the
bytes a classic PC text console wrote.")
  korven_debian_package()
endif()

# What tests/packages/check needs to know of this build's package.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
file(WRITE ${KORVEN_PACKAGE_FILES}/package.env
"kind=${korven_package_kind}
version=${PROJECT_VERSION}
arch=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
static=${KORVEN_LINK_STATIC}
emulator='${emulator}'
file_name='${CPACK_PACKAGE_FILE_NAME}'
")

include(CPack)
