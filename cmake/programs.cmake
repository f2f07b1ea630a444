# The programs, as functions/programs.txt lists them: for each line
# "NAME SOURCE DESCRIPTION", the library korven_fun_NAME (SOURCE, which
# defines fun()) and the program NAME, the dialogue linked with it.
#
# Sets KORVEN_PROGRAMS (the names, in the list's order) and, for each NAME,
# KORVEN_PROGRAM_SOURCE_NAME and KORVEN_PROGRAM_DESCRIPTION_NAME; writes
# the list for C++ once, as KORVEN_GENERATED_DIR/korven_program_list.h.
# What else is made from the list for C++ or JavaScript quotes its texts
# with korven_c_string and korven_js_string, and is written by
# korven_write_generated.

# korven_c_string(OUT TEXT): TEXT as a C++ string literal, quotes included.
# The UTF-8 bytes stay as they are.
function(korven_c_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# korven_js_string(OUT TEXT): TEXT as a JavaScript string literal in single
# quotes.  "<" is escaped as well, so the text can never close a script
# element; the UTF-8 bytes stay as they are, but for the two line
# separators, which older JavaScript takes as line ends.
function(korven_js_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "'" "\\'" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "<" "\\x3C" text "${text}")
  string(ASCII 226 128 168 line_separator)
  string(ASCII 226 128 169 paragraph_separator)
  string(REPLACE "${line_separator}" "\\u2028" text "${text}")
  string(REPLACE "${paragraph_separator}" "\\u2029" text "${text}")
  set(${out} "'${text}'" PARENT_SCOPE)
endfunction()

# korven_write_generated(FILE CONTENT): writes CONTENT as it is (no
# variable is expanded inside it), and only when it differs from what
# FILE holds, so that what depends on FILE is not rebuilt for nothing.
function(korven_write_generated file content)
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${content}")
endfunction()

set(KORVEN_PROGRAM_LIST ${PROJECT_SOURCE_DIR}/functions/programs.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KORVEN_PROGRAM_LIST})
file(STRINGS ${KORVEN_PROGRAM_LIST} korven_program_lines ENCODING UTF-8)
set(KORVEN_PROGRAMS)
foreach(line IN LISTS korven_program_lines)
  if(line MATCHES "^[ \t\r]*(#|$)")
    continue()
  endif()
  # A line may end in CR LF where the file was edited so.
  if(NOT line MATCHES "^([A-Za-z][A-Za-z0-9_]*)[ \t]+([^ \t]+)[ \t]+(.*[^ \t\r])[ \t\r]*$")
    message(FATAL_ERROR "functions/programs.txt: not NAME SOURCE DESCRIPTION: ${line}")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(KORVEN_PROGRAM_SOURCE_${name} ${CMAKE_MATCH_2})
  set(KORVEN_PROGRAM_DESCRIPTION_${name} ${CMAKE_MATCH_3})
  list(APPEND KORVEN_PROGRAMS ${name})

  add_library(korven_fun_${name} STATIC functions/${KORVEN_PROGRAM_SOURCE_${name}})
  target_link_libraries(korven_fun_${name} PUBLIC korven_runtime PRIVATE korven_warnings)
  if(EMSCRIPTEN)
    # In WebAssembly one module holds every program (web/CMakeLists.txt),
    # where each f is named after its program.
    target_compile_definitions(korven_fun_${name} PRIVATE fun=korven_fun_${name})
    continue()
  endif()
  add_executable(${name})
  target_link_libraries(${name} PRIVATE korven_dialogue korven_fun_${name})
  # Linked statically where the toolchain can (cmake/static-link.cmake).
  if(KORVEN_LINK_STATIC)
    target_link_options(${name} PRIVATE -static)
  endif()
endforeach()
if(NOT KORVEN_PROGRAMS)
  message(FATAL_ERROR "functions/programs.txt lists no program")
endif()

# The list for C++, the one table of the programs that the web module's
# (web/CMakeLists.txt) and the tests' (tests/CMakeLists.txt) are made of:
# KORVEN_PROGRAM_LIST expands to KORVEN_PROGRAM(NAME, "SOURCE",
# "DESCRIPTION") for each program, in the list's order.
set(KORVEN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(entries "")
foreach(program IN LISTS KORVEN_PROGRAMS)
  korven_c_string(source "${KORVEN_PROGRAM_SOURCE_${program}}")
  korven_c_string(text "${KORVEN_PROGRAM_DESCRIPTION_${program}}")
  string(APPEND entries "    KORVEN_PROGRAM(${program}, ${source}, ${text}) \\\n")
endforeach()
korven_write_generated(${KORVEN_GENERATED_DIR}/korven_program_list.h
"// Made by cmake/programs.cmake from functions/programs.txt: each program as
// KORVEN_PROGRAM(NAME, \"SOURCE\", \"DESCRIPTION\"), in the list's order; the
// DESCRIPTION (f as a person writes it) is UTF-8.  Define KORVEN_PROGRAM,
// then expand KORVEN_PROGRAM_LIST.
#pragma once

#define KORVEN_PROGRAM_LIST \\
${entries}
")
