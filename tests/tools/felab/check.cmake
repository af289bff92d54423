# felab over fixture layouts: the traces of a go request to a page over the
# background and of a popup over it and a back, exact; and Escape from a
# script ending the front end with 1.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/data/feart/common)
foreach(pair "${ASSETS}/fe/layouts/common/backgnd.txt=common/backgnd.lbi" "${FIXTURES}/page.txt=page.lbi"
             "${ASSETS}/fe/layouts/root/standin.txt=standin.lbi"
             "${FIXTURES}/popb.txt=popb.lbi")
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

# The page's and the popup's messages, without the drawing and the objects'
# ticks: entry 41, 28, the 259s (with the popup flag), 2 and the focus; the
# popup's 29 takes the focus from the page; ticks carry frame time 0 in a
# frame that performed requests; the back closes with 4, 260, 1, 257 and 42
# and gives the page its focus back without a 2.
execute_process(COMMAND ${FELAB} run --data ${DIR} --script ${FIXTURES}/popup.txt --frames 6 --trace
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
string(REPLACE "\n" ";" lines "${out}")
set(seen "")
foreach(line ${lines})
  if(line MATCHES "^[1-5] (screen|object) (page|popb) " AND NOT line MATCHES " (262|263|283) |screen (page|popb) 8 ")
    list(APPEND seen "${line}")
  endif()
endforeach()
set(expected
  "1 screen page 41 0 0" "1 screen page 28 0 1112821298" "1 object page BTN1 259 0 0" "1 object page BTN2 259 0 0"
  "1 screen page 2 0 0" "1 object page BTN2 268 @ 0" "1 screen page 29 @ 0" "1 screen page 9 @ 0"
  "2 screen popb 41 0 0" "2 screen popb 28 0 1330331993" "2 object popb OKAY 259 0 1" "2 screen popb 2 0 0"
  "2 object popb OKAY 268 @ 0" "2 screen popb 29 @ 0" "2 object page BTN2 269 0 0" "2 screen popb 9 @ 0"
  "2 screen page 9 @ 0" "3 screen popb 9 @ 3" "3 screen page 9 @ 3"
  "4 screen popb 4 0 0" "4 object popb OKAY 260 0 0" "4 screen popb 1 0 0" "4 object popb OKAY 257 0 0"
  "4 screen popb 42 0 0" "4 object page BTN2 268 @ 0" "4 screen page 29 @ 0" "4 screen page 9 @ 0"
  "5 screen page 9 @ 3")
if(NOT rc EQUAL 0 OR NOT seen STREQUAL expected)
  string(REPLACE ";" "\n" got "${seen}")
  message(FATAL_ERROR "the popup's and the back's trace (${rc}):\n${got}")
endif()

# The stand-in start screen opens without its layout: Escape still reaches it.
execute_process(COMMAND ${FELAB} run --data ${DIR} --screen standin --script ${FIXTURES}/escape.txt --frames 50
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
# The port record a frame packs is the one the next frame receives.
if(NOT rc EQUAL 0 OR NOT out MATCHES "frames 5 exit 1 ")
  message(FATAL_ERROR "Escape on frame 3: ${rc} ${out}")
endif()

# The stand-in start screen under keys and the pointer: the focus follows,
# each move sounds 1, a bump at an end 6, the accept 3.
execute_process(COMMAND ${FELAB} run --data ${DIR} --screen standin --script ${FIXTURES}/standin.txt --frames 20
                        --trace RESULT_VARIABLE rc OUTPUT_VARIABLE out)
string(REPLACE "\n" ";" lines "${out}")
set(seen "")
foreach(line ${lines})
  if(line MATCHES "^[0-9]+ (sound [0-9]|object standin BTN[12] 268 |screen standin 18 )")
    list(APPEND seen "${line}")
  endif()
endforeach()
set(expected "0 object standin BTN1 268 @ 0" "3 sound 6" "6 object standin BTN2 268 @ 0" "6 sound 1" "9 sound 6"
             "11 object standin BTN1 268 @ 0" "11 sound 1" "14 object standin BTN2 268 @ 0" "14 sound 1"
             "18 screen standin 18 @ 2" "18 sound 3")
if(NOT rc EQUAL 0 OR NOT seen STREQUAL expected)
  string(REPLACE ";" "\n" got "${seen}")
  message(FATAL_ERROR "the stand-in screen's focus and sounds (${rc}):\n${got}")
endif()

# A script line felab cannot read stops it with the file and the line.
file(WRITE ${DIR}/bad.txt "0 pointer 100 120 left\n2 key 65\n3 pointer 100\n")
execute_process(COMMAND ${FELAB} run --data ${DIR} --script ${DIR}/bad.txt RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "bad.txt:3: reads FRAME key CODE or FRAME pointer X Y")
  message(FATAL_ERROR "a bad script line: ${rc} ${err}")
endif()
