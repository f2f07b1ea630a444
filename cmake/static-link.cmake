# Whether this toolchain can link the programs statically; sets
# KORVEN_LINK_STATIC and says which way in one configure line.
#
# A static program starts without loading and relocating shared libraries
# before main, and runs on any Linux of its architecture.  Not every
# toolchain can make one: Apple's linker refuses a fully static executable,
# and most Linux distributions outside Debian's family ship no static C
# library unless asked (Fedora: glibc-static, libstdc++-static).  So the
# probe links a small C++ program with -static, using the C++ library
# (strings, exceptions) and the C library's stdio as the programs do; where
# that fails the programs are linked dynamically.  The sanitizers need the
# shared run-time, so a sanitizer build is always dynamic; a WebAssembly
# build takes no -static (emscripten links every module whole).

include(CheckCXXSourceCompiles)

if(KORVEN_SANITIZE)
  set(KORVEN_LINK_STATIC OFF)
  set(korven_link_kind dynamic)
  set(korven_link_reason "the sanitizers need shared libraries")
elseif(EMSCRIPTEN)
  set(KORVEN_LINK_STATIC OFF)
  set(korven_link_kind "WebAssembly modules")
  set(korven_link_reason "emscripten links each whole, without -static")
else()
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles([[
    #include <cstdio>
    #include <stdexcept>
    #include <string>
    int main(int argc, char** argv) {
        std::string s(argv[0]);
        try {
            if (argc > 1) throw std::runtime_error(s);
        } catch (const std::exception& e) {
            s = e.what();
        }
        return std::puts(s.c_str()) < 0;
    }]] KORVEN_CAN_LINK_STATIC)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  unset(CMAKE_REQUIRED_QUIET)
  if(KORVEN_CAN_LINK_STATIC)
    set(KORVEN_LINK_STATIC ON)
    set(korven_link_kind static)
    set(korven_link_reason "the toolchain links a static C++ program")
  else()
    set(KORVEN_LINK_STATIC OFF)
    set(korven_link_kind dynamic)
    set(korven_link_reason "this toolchain cannot link a static C++ program")
  endif()
endif()

message(STATUS "Programs linked: ${korven_link_kind} (${korven_link_reason})")
