# Cross build for 64-bit ARM Linux with Debian's aarch64-linux-gnu
# compilers; the results run here under qemu's user-mode emulator.
#
#   cmake -S . -B build-aarch64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
#   cmake --build build-aarch64 -j
#   ctest --test-dir build-aarch64 -j
#
# How the tests are laid out in a cross build (tests/cross-tests.cmake):
#   - the programs and the unit tests are built for the target; CTest and
#     GoogleTest's test discovery run them through the emulator named here;
#     GoogleTest itself is compiled for the target from the sources Debian
#     ships in /usr/src/googletest (KORVEN_GTEST_SOURCE);
#   - the end-to-end tests and the identity check are host programs (they
#     start the programs as child processes through POSIX calls): they come
#     from a build of this tree for the host in build-aarch64/host, made as
#     part of the cross build, which starts the target's programs through
#     the same emulator and compares them with its own x86-64 programs.  Its
#     tests are part of the cross build's CTest run.
#   - the pseudo-terminal tests are left out.
#
# Every executable is linked statically, so the emulator needs no sysroot
# (-L) to find the target's shared libraries, and a start costs about
# 15 ms (measured: 20 starts of a static hello program in 0.3 s).

# The cross compiler is required: without it, stop at once and name the
# package, before CMake's own errors about compilers and make programs.
find_program(KORVEN_CROSS_CXX aarch64-linux-gnu-g++)
if(NOT KORVEN_CROSS_CXX)
  message(FATAL_ERROR "aarch64-linux-gnu-g++ not found: install Debian's g++-aarch64-linux-gnu (tests/deps --ci does)")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The emulator runs the tests; the programs build without it (the tests
# are then left out, tests/CMakeLists.txt).
find_program(KORVEN_QEMU NAMES qemu-aarch64-static qemu-aarch64)
if(KORVEN_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVEN_QEMU})
endif()
