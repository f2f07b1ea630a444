# The tests of a cross build (included by tests/CMakeLists.txt when
# CMAKE_CROSSCOMPILING, after cross-gtest.cmake; the toolchain files say
# why they are laid out so):
#   - the unit tests for the target, run by CTest and by the test discovery
#     through CMAKE_CROSSCOMPILING_EMULATOR;
#   - for Windows, the script that runs a program under wine, and the
#     session typed into KORVEN1's console (tests/wine/console_session);
#   - a build of this tree for the host in host/, configured to check this
#     build's programs: the end-to-end suites against them (through the
#     emulator) and the identity check against the host's own programs;
#     its tests join this build's CTest run.

add_subdirectory(unit)

# For Windows: the emulator, which also makes the wine prefix on its first
# start, and a target that stops the wineserver it leaves running.
if(KORVEN_WINEPREFIX)
  configure_file(${PROJECT_SOURCE_DIR}/tests/wine/wine-run.in ${CMAKE_CROSSCOMPILING_EMULATOR}
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # wineserver -k fails when no server runs, which is no failure here;
  # wineserver -w then waits until the server has gone, and fails if it
  # cannot tell.
  add_custom_target(wine_stop
    COMMAND env WINEPREFIX=${KORVEN_WINEPREFIX} sh -c "wineserver -k 2>/dev/null; wineserver -w"
    COMMENT "Stopping the wineserver of the tests"
    VERBATIM)
  # A KORVEN1 session typed key by key into its console, through the
  # emulator, inside tmux (skipped where tmux is missing).  It runs alone:
  # on a machine loaded by the other tests, keys typed just as wine sets up
  # its console were seen echoed by the host terminal instead of read.
  add_test(NAME wine.console_session
    COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/console_session $<TARGET_FILE:KORVEN1> ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(wine.console_session PROPERTIES SKIP_RETURN_CODE 77 LABELS console RUN_SERIAL TRUE)
endif()

# The host build that checks this build's programs.
include(ExternalProject)
set(host_dir ${CMAKE_BINARY_DIR}/host)
ExternalProject_Add(korven_host
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_dir}
  PREFIX ${CMAKE_BINARY_DIR}/host-project
  CMAKE_CACHE_ARGS
    -DCMAKE_BUILD_TYPE:STRING=${CMAKE_BUILD_TYPE}
    -DKORVEN_WERROR:BOOL=${KORVEN_WERROR}
    -DKORVEN_TARGET_DIR:PATH=${CMAKE_BINARY_DIR}
    -DKORVEN_TARGET_SUFFIX:STRING=${CMAKE_EXECUTABLE_SUFFIX}
    -DKORVEN_TARGET_EMULATOR:STRING=${CMAKE_CROSSCOMPILING_EMULATOR}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  DEPENDS ${KORVEN_PROGRAMS})

include(${PROJECT_SOURCE_DIR}/tests/host-tests.cmake)
korven_include_host_tests(${host_dir})
