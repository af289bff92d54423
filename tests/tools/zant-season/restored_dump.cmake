# A cup saved where the club's last match was due, rebuilt in a fresh process
# and played out, must dump as the run that was never interrupted:
# cmake -DSEASON=path -DTYPE=n -DBLOCK=file -P restored_dump.cmake
execute_process(COMMAND ${SEASON} --cup-type ${TYPE} --dump --save-last ${BLOCK}
                OUTPUT_VARIABLE whole RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the uninterrupted run exited ${rc}")
endif()
execute_process(COMMAND ${SEASON} --restore ${BLOCK} --dump OUTPUT_VARIABLE restored RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the restored run exited ${rc}")
endif()
foreach(run whole restored)
  string(REGEX REPLACE "wall time: [0-9.]+ s\n" "" ${run} "${${run}}")
endforeach()
if(NOT whole STREQUAL restored)
  file(WRITE ${BLOCK}.whole "${whole}")
  file(WRITE ${BLOCK}.restored "${restored}")
  message(FATAL_ERROR "the restored run differs: see ${BLOCK}.whole and ${BLOCK}.restored")
endif()
