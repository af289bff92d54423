# felab over the front end's own data in its in-match mode: the main pause
# menus drawn off screen against their goldens (ZANT_UPDATE_GOLDENS=1
# rewrites them). Nothing of a match is behind them here.
file(REMOVE_RECURSE ${DIR})
execute_process(COMMAND ${ZANTDATA} fe ${DIR}/fe RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zantdata fe: ${err}")
endif()
foreach(screen pmpausg pmmatch pmscore pmboksum pmcamera pmcustom pmscene pmnumber pmobject pmendg pmgold)
  set(png ${DIR}/pause_${screen}_16.png)
  execute_process(COMMAND ${FELAB} run --data ${DIR}/fe --inmatch --screen ${screen} --frames 3 --png ${png}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "exit 0 depth 1")
    message(FATAL_ERROR "felab run ${screen}: ${rc} ${out} ${err}")
  endif()
  if(DEFINED ENV{ZANT_UPDATE_GOLDENS})
    file(COPY_FILE ${png} ${GOLDENS}/fe/pause_${screen}_16.png)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${png} ${GOLDENS}/fe/pause_${screen}_16.png
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${screen} differs from its golden: ${png} (ZANT_UPDATE_GOLDENS=1 rewrites the golden)")
  endif()
endforeach()
