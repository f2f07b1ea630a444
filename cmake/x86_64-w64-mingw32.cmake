# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers; the
# results run here under wine.
#
#   cmake -S . -B build-windows --toolchain cmake/x86_64-w64-mingw32.cmake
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
# wine runs with a prefix of its own inside the build folder, made once by
# the build (wineboot), without a display, so no dialog can wait for an
# answer, and with its debug channels and the .NET and HTML engines off.
# Measured: the prefix takes about 9 s to make; a start of a small program
# takes about 0.6 s while no wineserver runs and about 35 ms while one does
# (it stays 3 s after the last program ends).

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

find_program(KORVEN_ENV env REQUIRED)
find_program(KORVEN_WINE wine REQUIRED)
find_program(KORVEN_WINEBOOT wineboot REQUIRED)
find_program(KORVEN_WINESERVER wineserver REQUIRED)
# The environment every wine command of this build runs in.
set(KORVEN_WINE_ENV
  ${KORVEN_ENV} -u DISPLAY
  WINEPREFIX=${CMAKE_BINARY_DIR}/wine
  WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml=)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVEN_WINE_ENV} ${KORVEN_WINE})
