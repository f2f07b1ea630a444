# What the programs do besides the dialogue when asked on the command line:
# the options, the plot of a run (plot/, pure, with its own library), the
# transcript and its check.  Each program is told its name, the version and
# its f (dialogue/program.cpp).

add_library(korven_plot STATIC plot/svg.cpp)
target_include_directories(korven_plot PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(korven_plot PUBLIC korven_runtime)

add_library(korven_options STATIC dialogue/options.cpp dialogue/transcript.cpp)
target_include_directories(korven_options PUBLIC ${PROJECT_SOURCE_DIR})

target_sources(korven_dialogue PRIVATE dialogue/launch.cpp dialogue/recorder.cpp)
target_link_libraries(korven_dialogue PUBLIC korven_plot korven_options)

# The one line each program says of itself: name and f.
set(KORVEN_FUNCTION_TEXT_KORVEN1 "f(x) = cos²(x) − 0.5·x + 10")
set(KORVEN_FUNCTION_TEXT_KORVEN "f(x) = 1/(x − 2)")
foreach(program KORVEN1 KORVEN)
  target_sources(${program} PRIVATE dialogue/program.cpp)
  target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${program} PRIVATE
    KORVEN_PROGRAM_NAME="${program}"
    KORVEN_VERSION="${PROJECT_VERSION}"
    KORVEN_FUNCTION_TEXT="${KORVEN_FUNCTION_TEXT_${program}}")
endforeach()

# The plot samples f, and a fault at a sample is caught as an exception
# (dialogue/recorder.cpp): the WebAssembly build catches it there only.
# The plot of a long session takes megabytes: the memory may grow.
if(EMSCRIPTEN)
  set_source_files_properties(dialogue/recorder.cpp PROPERTIES COMPILE_OPTIONS -sDISABLE_EXCEPTION_CATCHING=0)
  foreach(program KORVEN1 KORVEN)
    target_link_options(${program} PRIVATE -sDISABLE_EXCEPTION_CATCHING=0 -sALLOW_MEMORY_GROWTH=1)
  endforeach()
endif()
