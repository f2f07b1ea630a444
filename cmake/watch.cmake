# What the programs do besides the dialogue when asked on the command line:
# the options, the plot of a run (plot/, pure, with its own library), the
# transcript and its check.  Each program is told its name, the version and
# its f (dialogue/program.cpp).

add_library(korven_plot STATIC plot/run.cpp plot/svg.cpp)
target_include_directories(korven_plot PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(korven_plot PUBLIC korven_runtime PRIVATE korven_warnings)

# The programs' texts, the command line and the transcript: pure but for
# the writing of a text.
add_library(korven_texts STATIC dialogue/texts.cpp dialogue/options.cpp dialogue/transcript.cpp
  dialogue/log_reading.cpp)
target_include_directories(korven_texts PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(korven_texts PUBLIC korven_runtime korven_expression PRIVATE korven_warnings)

# The observers of a run: the plot, the transcript and its check, each its
# own, and the files they keep ready for a signal.
target_sources(korven_dialogue PRIVATE dialogue/launch.cpp dialogue/typed_f.cpp dialogue/faults.cpp
  dialogue/kept_file.cpp dialogue/plot_file.cpp dialogue/transcript_file.cpp
  dialogue/check_logs.cpp)
target_link_libraries(korven_dialogue PUBLIC korven_plot korven_texts)

# The plot samples f, and a fault at a sample is caught as an exception
# (dialogue/faults.cpp): the WebAssembly build catches it there only
# (the module is linked so, web/CMakeLists.txt).  The plot of a long
# session writes megabytes: plot/svg.cpp is compiled for speed there,
# where the rest is compiled for size (cmake/toolchains/emscripten.cmake).
if(EMSCRIPTEN)
  set_source_files_properties(dialogue/faults.cpp PROPERTIES COMPILE_OPTIONS -sDISABLE_EXCEPTION_CATCHING=0)
  # The check of a transcript ends the run it compares by an exception.
  set_source_files_properties(dialogue/check_logs.cpp PROPERTIES COMPILE_OPTIONS -sDISABLE_EXCEPTION_CATCHING=0)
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
