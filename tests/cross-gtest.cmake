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
# GoogleTest's project looks for Python for its own tests, which are not
# built here; a missing Python is no error of this build.
set(CMAKE_DISABLE_FIND_PACKAGE_Python ON)
set(CMAKE_DISABLE_FIND_PACKAGE_PythonInterp ON)
add_subdirectory(${KORVEN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest can stream results to a socket (the tests never do); its
# getaddrinfo makes the static link of every test warn about glibc, a
# warning about GoogleTest's code that this build cannot act on.  The
# linker's warnings are not shown for what links GoogleTest.
target_link_options(gtest INTERFACE -Wl,--no-warnings)
