# Runs layer-check on a fixture tree and passes only when it fails with exit code 1 and prints every
# line of EXPECTED (each naming what breaks the order, or a cycle, or the totals).
execute_process(COMMAND ${CHECKER} --root ${ROOT} ${ROWS}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL 1)
  message(FATAL_ERROR "expected exit code 1, got ${code}")
endif()
foreach(expected IN LISTS EXPECTED)
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${expected}\" in the checker's output")
  endif()
endforeach()
