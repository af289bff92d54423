# A pre-made season through the tournament front end, saved into a slot and
# loaded back after every round, must print what the run without saves does:
# cmake -DSEASON=path -DLEAGUE=id -DMODE=n -P fetm_slot.cmake
foreach(run plain saved)
  set(slot "")
  if(run STREQUAL "saved")
    set(slot --slot 3)
  endif()
  execute_process(COMMAND ${SEASON} --fetm --league ${LEAGUE} --mode ${MODE} --dump ${slot}
                  OUTPUT_VARIABLE ${run} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${run} run exited ${rc}")
  endif()
  string(REGEX REPLACE "wall time: [0-9.]+ s\n" "" ${run} "${${run}}")
endforeach()
if(NOT plain MATCHES "screen cmp")
  message(FATAL_ERROR "no screen request was printed")
endif()
if(NOT plain STREQUAL saved)
  message(FATAL_ERROR "the run saved into slot 3 differs from the run without saves")
endif()
