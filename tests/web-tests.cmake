# The tests of the WebAssembly build (included by tests/CMakeLists.txt when
# EMSCRIPTEN), laid out as a cross build's (tests/cross-tests.cmake): a
# build of this tree for this machine in host/, configured to check this
# build's programs through node, runs the end-to-end pipe suites against
# them and the identity check against its own x86-64 programs; it also
# runs the page's tests in headless Chromium (tests/web, label "web").
# Its tests join this build's CTest run.  The unit tests are not built
# for WebAssembly: they need pipes and processes of their own.

find_program(KORVEN_NODE NAMES node nodejs REQUIRED)

# Two cases of the pipe suites are about signals, which node does not pass
# on as the native program takes them: node ignores SIGPIPE from its start
# (so a write to a pipe whose reader has gone fails, and the run ends with
# status 1 and its message, as it does natively with SIGPIPE ignored), and
# a terminating signal that comes while node is blocked in a write ends it
# without the output held back (JavaScript cannot run a handler then).
# And a SIGTERM sent while node computes a long run into a file is at
# times lost, and the run ends with status 0: a known fault of the node
# host, left out here until it is mended.
set(KORVEN_WEB_E2E_FILTER "-*GoneReaderSigpipeDefault*:*KilledWhileWriting*:*KilledByASignal.MidwayIntoAFile*")

include(ExternalProject)
set(host_dir ${CMAKE_BINARY_DIR}/host)
ExternalProject_Add(korven_host
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_dir}
  PREFIX ${CMAKE_BINARY_DIR}/host-project
  CMAKE_ARGS --no-warn-unused-cli
  CMAKE_CACHE_ARGS
    -DCMAKE_BUILD_TYPE:STRING=RelWithDebInfo
    -DKORVEN_WERROR:BOOL=${KORVEN_WERROR}
    -DKORVEN_TARGET_DIR:PATH=${CMAKE_BINARY_DIR}
    -DKORVEN_TARGET_SUFFIX:STRING=.js
    -DKORVEN_TARGET_EMULATOR:STRING=${KORVEN_NODE}
    -DKORVEN_WEB_WWW:PATH=${CMAKE_BINARY_DIR}/www
    -DKORVEN_E2E_FILTER:STRING=${KORVEN_WEB_E2E_FILTER}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  DEPENDS ${KORVEN_PROGRAMS} korven_www)

include(${PROJECT_SOURCE_DIR}/tests/host-tests.cmake)
korven_include_host_tests(${host_dir})
