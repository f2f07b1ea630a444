# The project's warning options, as a target of their own: each target of
# this project links korven_warnings, and nothing else sees the options
# (GoogleTest compiled for a cross build keeps its own).  With KORVEN_WERROR
# they are errors.  -Wold-style-cast is a C++ warning: the C sources of
# the benchmarks' references get the others.
add_library(korven_warnings INTERFACE)
target_compile_options(korven_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
# GCC 12's -Wrestrict misfires inside libstdc++'s string code when it is
# inlined at -O3 (std::string::insert and replace in the tests): it stays a
# warning however warnings are made errors, by KORVEN_WERROR or by a
# -Werror in CXXFLAGS.
target_compile_options(korven_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict>)
if(KORVEN_WERROR)
  target_compile_options(korven_warnings INTERFACE -Werror)
endif()
