# Runs layer-check on the fixture tree and passes only when it fails with exit code 1 and names
# exactly the two includes that reach up (and not the allowed ones).
execute_process(COMMAND ${CHECKER} --root ${ROOT} ${ROWS}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL 1)
  message(FATAL_ERROR "expected exit code 1, got ${code}")
endif()
foreach(expected
    "engine/core/world.hpp:5: engine/ includes mediation/"
    "adsdk/reader.cpp:2: adsdk/ includes startup/"
    "2 include(s) break the layer order")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${expected}\" in the checker's output")
  endif()
endforeach()
