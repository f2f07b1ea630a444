# WebAssembly build with Debian's emscripten (emcc 3.1.6): both programs as
# JavaScript with the module inside, run by node on pipes or by the web
# page built into build-web/www/.
#
#   cmake -S . -B build-web --toolchain cmake/toolchains/emscripten.cmake
#   cmake --build build-web -j4
#   ctest --test-dir build-web -j4
#
# WebAssembly has no x87 format: long double is binary128 there, so
# runtime/numeric/faulting_ext.h takes the software extended arithmetic by itself.
#
# Debian's emcc runs its JavaScript tools (the optimizer, the minifier)
# with the machine's node, which finds Debian's node-acorn only under
# /usr/share/nodejs: the compiler and the linker are started with
# NODE_PATH set, and so is the configure step.

# Release unless asked otherwise: debug information would be embedded in
# the programs the page loads.  Optimised for size: the page loads the
# module over the network, and the smaller code also runs faster there
# (Asyncify instruments less of it).
set(CMAKE_BUILD_TYPE Release CACHE STRING "The build type")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "The compiler's flags of a release build")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Os" CACHE STRING "The linker's flags of a release build")

set(KORVEN_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Where Debian's emscripten package is")
set(ENV{NODE_PATH} /usr/share/nodejs)
include(${KORVEN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# The C++20 pieces emscripten 3.1.6's library lacks (web/libcxx_compat.h).
set(CMAKE_CXX_FLAGS_INIT "-include ${CMAKE_CURRENT_LIST_DIR}/../../web/libcxx_compat.h")
