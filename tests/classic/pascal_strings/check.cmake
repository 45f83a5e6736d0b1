# Runs the pascal_strings pre-pass over input.c as C and as C++ and compares
# the results with expected.c and expected.cpp; then checks that a literal
# of 256 characters is refused and leaves no output behind.
#   cmake -DTOOL=<pascal_strings> -DOUT=<scratch folder> -P check.cmake
# (run from this folder, so that the #line directives name input.c alone)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
foreach(lang c c++)
  if(lang STREQUAL "c")
    set(ext c)
  else()
    set(ext cpp)
  endif()
  execute_process(COMMAND ${TOOL} ${lang} input.c ${OUT}/out.${ext} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pascal_strings ${lang} failed: ${rc}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files expected.${ext} ${OUT}/out.${ext}
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "pascal_strings ${lang}: ${OUT}/out.${ext} differs from expected.${ext}")
  endif()
endforeach()

string(REPEAT "x" 256 long)
file(WRITE ${OUT}/long.c "const unsigned char* s = \"\\p${long}\";\n")
execute_process(COMMAND ${TOOL} c ${OUT}/long.c ${OUT}/long_out.c RESULT_VARIABLE rc ERROR_VARIABLE message)
if(rc EQUAL 0 OR EXISTS ${OUT}/long_out.c OR NOT message MATCHES "256 characters")
  message(FATAL_ERROR "a Pascal string of 256 characters was not refused: ${rc} ${message}")
endif()
file(REMOVE_RECURSE ${OUT})
