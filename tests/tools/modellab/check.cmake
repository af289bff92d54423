# modellab as a test: writes its sample models into a fresh folder (DIR),
# draws the cube lit at 32 bits and checks that the picture is there; a file
# that is no model file is refused with the reason.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
execute_process(COMMAND ${MODELLAB} --samples ${DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS ${DIR}/cube.rav)
  message(FATAL_ERROR "modellab --samples: exit code ${rc}")
endif()
execute_process(COMMAND ${MODELLAB} ${DIR}/cube.rav ${DIR}/cube.png --light --bits 32 RESULT_VARIABLE rc
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${DIR}/cube.png)
  message(FATAL_ERROR "modellab cube.rav: exit code ${rc}\n${err}")
endif()
execute_process(COMMAND ${MODELLAB} ${DIR}/cube.png ${DIR}/no.png RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err STREQUAL "modellab: not a model file (or a damaged one)\n")
  message(FATAL_ERROR "modellab on a picture: exit code ${rc}, \"${err}\"")
endif()
