# felab over fixture layouts: the trace of a go request to a page over the
# background, exact; and Escape from a script ending the front end with 1.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/data/feart/common)
foreach(pair "${ASSETS}/fe/layouts/common/backgnd.txt=common/backgnd.lbi" "${FIXTURES}/page.txt=page.lbi")
  string(REPLACE "=" ";" parts ${pair})
  list(GET parts 0 source)
  list(GET parts 1 out)
  execute_process(COMMAND ${ZANTDATA} layout ${source} ${DIR}/data/feart/${out} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zantdata layout ${source}: ${err}")
  endif()
endforeach()

execute_process(COMMAND ${FELAB} run --data ${DIR} --screen page --frames 2 --trace
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "felab run: ${rc}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(page "")
foreach(line ${lines})
  if(line MATCHES "^0 (screen|object) page ")
    list(APPEND page "${line}")
  endif()
endforeach()
# 1112821298 is 'BTN2', the default focus.
set(expected "0 screen page 41 0 0" "0 screen page 28 0 1112821298" "0 object page BTN1 259 0 0"
             "0 object page BTN2 259 0 0" "0 screen page 2 0 0" "0 object page BTN2 268 @ 0" "0 screen page 29 @ 0"
             "0 screen page 9 @ 0" "0 object page BTN1 263 @ 0" "0 object page BTN2 263 @ 0")
# Drawing is not part of the change.
list(FILTER page EXCLUDE REGEX "( (262|283) |screen page 8 )")
if(NOT page STREQUAL expected)
  string(REPLACE ";" "\n" got "${page}")
  message(FATAL_ERROR "the go request's trace:\n${got}")
endif()

execute_process(COMMAND ${FELAB} run --data ${DIR} --script ${FIXTURES}/escape.txt --frames 50
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
# The port record a frame packs is the one the next frame receives.
if(NOT rc EQUAL 0 OR NOT out MATCHES "frames 5 exit 1 ")
  message(FATAL_ERROR "Escape on frame 3: ${rc} ${out}")
endif()
