# felab over the message box's layout: F12 on the stand-in start screen opens
# the quit question on "message" as a popup, built as a kind-1 box: BTN1
# "Yes" and BTN2 "No" shown, BTN3 hidden, the two lines of the question on
# LIN4 and LIN5, the focus on BTN1. Nobody is sent an answer (12) yet.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/data/feart/common)
foreach(screen backgnd message)
  execute_process(COMMAND ${ZANTDATA} layout ${ASSETS}/fe/layouts/common/${screen}.txt
                          ${DIR}/data/feart/common/${screen}.lbi RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zantdata layout ${screen}: ${err}")
  endif()
endforeach()
file(WRITE ${DIR}/f12.txt "# F12 on frame 3.\n3 0.0 k13\n")
execute_process(COMMAND ${FELAB} run --data ${DIR} --screen standin --script ${DIR}/f12.txt --frames 8 --trace
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "felab run: ${rc}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(seen "")
set(answers 0)
foreach(line ${lines})
  if(line MATCHES "^[0-9]+ screen standin 17 ")
    list(APPEND seen "${line}")
  endif()
  if(line MATCHES "^[0-9]+ object message (BTN[123]|LIN[1-8]) (272|273|600|601|268) " OR
     line MATCHES "^[0-9]+ screen message (41|2) ")
    list(APPEND seen "${line}")
  endif()
  if(line MATCHES " screen [a-z]+ 12 ")
    math(EXPR answers "${answers} + 1")
  endif()
endforeach()
# 1112821297 is 'BTN1', the layout's default focus; the focus comes twice:
# from the box's build and from the screen change.
set(expected "4 screen standin 17 0 13" "5 screen message 41 0 0" "5 screen message 2 0 0"
             "5 object message BTN1 272 0 0" "5 object message BTN1 600 0 1120" "5 object message BTN2 272 0 0"
             "5 object message BTN2 600 0 1107" "5 object message BTN3 273 0 0" "5 object message LIN4 601 @ 0"
             "5 object message LIN5 601 @ 0" "5 object message BTN1 268 @ 0" "5 object message BTN1 268 @ 0")
if(NOT seen STREQUAL expected OR NOT answers EQUAL 0)
  string(REPLACE ";" "\n" got "${seen}")
  message(FATAL_ERROR "the quit question's trace (${answers} answers):\n${got}")
endif()
if(NOT out MATCHES "frames 8 exit 0 depth 3")
  message(FATAL_ERROR "the question should stay open over the stand-in: ${out}")
endif()
