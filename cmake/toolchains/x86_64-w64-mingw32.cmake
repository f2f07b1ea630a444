# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers; the
# results run here under wine.
#
#   cmake -S . -B build-windows --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake
#   cmake --build build-windows -j
#   ctest --test-dir build-windows -j
#
# The tests are laid out as in the ARM build (see aarch64-linux-gnu.cmake):
# the programs and the unit tests are built for Windows and run under wine;
# the end-to-end tests and the identity check are host programs from a
# build of this tree for the host in build-windows/host, which start
# KORVEN1.exe and KORVEN.exe under wine; the pseudo-terminal tests do not
# apply.
#
# The compilers are the POSIX-threads variant, since the unit tests use
# std::thread, which the win32-threads variant of GCC 12 lacks.  Every
# executable is linked statically (libstdc++, libgcc, winpthread): it needs
# no DLL beyond those of Windows itself (KERNEL32.dll, msvcrt.dll).
#
# wine runs with a prefix of its own inside the build folder (wine/).
# Programs start through wine-run in the build folder (from
# tests/wine/wine-run.in, which says why it keeps a wineserver running and how
# the prefix is made); the server stays after the tests until
#   cmake --build build-windows --target wine_stop
# (One word: GoogleTest's test discovery in CMake 3.25 takes no emulator
# with arguments.)

# The cross compiler is required: without it, stop at once and name the
# package, before CMake's own errors about compilers and make programs.
find_program(KORVEN_CROSS_CXX x86_64-w64-mingw32-g++-posix)
if(NOT KORVEN_CROSS_CXX)
  message(FATAL_ERROR "x86_64-w64-mingw32-g++-posix not found: install Debian's g++-mingw-w64-x86-64 (tests/deps --ci does)")
endif()

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# wine runs the tests; the programs build without it (the tests are then
# left out, tests/CMakeLists.txt).
set(korven_have_wine ON)
foreach(tool wine wineboot wineserver flock setarch)
  find_program(KORVEN_HAVE_${tool} ${tool})
  if(NOT KORVEN_HAVE_${tool})
    set(korven_have_wine OFF)
  endif()
endforeach()
if(korven_have_wine)
  # Written by tests/cross-tests.cmake.
  set(KORVEN_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()
