# What the programs do besides the dialogue when asked on the command line:
# the options, the plot of a run (plot/, pure, with its own library), the
# transcript and its check.  Each program is told its name, the version and
# its f (dialogue/program.cpp).

add_library(korven_plot STATIC plot/svg.cpp)
target_include_directories(korven_plot PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(korven_plot PUBLIC korven_runtime PRIVATE korven_warnings)

add_library(korven_options STATIC dialogue/options.cpp dialogue/transcript.cpp)
target_include_directories(korven_options PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(korven_options PRIVATE korven_warnings)

target_sources(korven_dialogue PRIVATE dialogue/launch.cpp dialogue/recorder.cpp)
target_link_libraries(korven_dialogue PUBLIC korven_plot korven_options)

# The plot samples f, and a fault at a sample is caught as an exception
# (dialogue/recorder.cpp): the WebAssembly build catches it there only
# (the module is linked so, web/CMakeLists.txt).  The plot of a long
# session writes megabytes: plot/svg.cpp is compiled for speed there,
# where the rest is compiled for size (cmake/toolchains/emscripten.cmake).
if(EMSCRIPTEN)
  set_source_files_properties(dialogue/recorder.cpp PROPERTIES COMPILE_OPTIONS -sDISABLE_EXCEPTION_CATCHING=0)
  set_source_files_properties(plot/svg.cpp PROPERTIES COMPILE_OPTIONS -O2)
endif()

# The one line each program says of itself: its name and f, as
# functions/programs.txt lists them (cmake/programs.cmake).  The one module
# of the WebAssembly build says it for each program (web/programs.cpp).
if(EMSCRIPTEN)
  return()
endif()
foreach(program IN LISTS KORVEN_PROGRAMS)
  korven_c_string(function_text "${KORVEN_PROGRAM_DESCRIPTION_${program}}")
  target_sources(${program} PRIVATE dialogue/program.cpp)
  target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${program} PRIVATE korven_warnings)
  target_compile_definitions(${program} PRIVATE
    KORVEN_PROGRAM_NAME="${program}"
    KORVEN_VERSION="${PROJECT_VERSION}"
    KORVEN_FUNCTION_TEXT=${function_text})
endforeach()
