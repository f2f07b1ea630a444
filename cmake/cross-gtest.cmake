# GoogleTest for a cross build, compiled for the target from its sources
# (included by tests/CMakeLists.txt when CMAKE_CROSSCOMPILING): the targets
# GTest::gtest and GTest::gtest_main, as find_package(GTest) gives them in
# a build for this machine.

set(KORVEN_GTEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest's sources (Debian's googletest package), compiled for the target")
if(NOT EXISTS ${KORVEN_GTEST_SOURCE}/googletest/CMakeLists.txt)
  message(FATAL_ERROR "A cross build compiles GoogleTest from its sources: none in ${KORVEN_GTEST_SOURCE} "
                      "(apt-get install googletest, or set KORVEN_GTEST_SOURCE)")
endif()

# GoogleTest keeps its own warning options: this project's stricter ones
# (and -Werror) are for this project's code (cmake/warnings.cmake).
set(BUILD_GMOCK OFF CACHE BOOL "Build GoogleMock (not used here)")
set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest (it is only built for the tests)")
add_subdirectory(${KORVEN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
