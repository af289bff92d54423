# felab over the message box's layout: F12 on the stand-in start screen opens
# the quit question on "message" as a popup, built as a kind-1 box: BTN1
# "Yes" and BTN2 "No" shown, BTN3 hidden, the two lines of the question on
# LIN4 and LIN5, the focus on BTN1. Right and left move between the answers;
# Enter on Yes ends the front end with 1, on No the stand-in comes back.
# The callback answers: no screen is ever sent 12.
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

# Right, left, Enter on Yes: the front end ends with 1.
file(WRITE ${DIR}/yes.txt "3 0.0 k13\n6 key 0x4D00\n9 key 0x4B00\n12 key 13\n")
execute_process(COMMAND ${FELAB} run --data ${DIR} --screen standin --script ${DIR}/yes.txt --frames 30 --trace
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
string(REGEX MATCHALL "[0-9]+ object message BTN[12] 268 [^\n]*" focus "${out}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "frames 14 exit 1 depth 2" OR out MATCHES " screen [a-z]+ 12 "
   OR NOT focus STREQUAL "5 object message BTN1 268 @ 0;5 object message BTN1 268 @ 0;7 object message BTN2 268 0 19712;10 object message BTN1 268 0 19200")
  message(FATAL_ERROR "yes to the quit question (${rc}): ${focus}")
endif()
# Right, Enter on No: the stand-in is back and the front end runs on.
file(WRITE ${DIR}/no.txt "3 0.0 k13\n6 key 0x4D00\n9 key 13\n")
execute_process(COMMAND ${FELAB} run --data ${DIR} --screen standin --script ${DIR}/no.txt --frames 30 --trace
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "frames 30 exit 0 depth 2" OR out MATCHES " screen [a-z]+ 12 ")
  message(FATAL_ERROR "no to the quit question (${rc})")
endif()

# The quit question drawn off screen over the front end's own data: the
# stand-in below, the box's panel, its two lines and its Yes and No buttons
# with the focus on Yes, against its golden.
execute_process(COMMAND ${ZANTDATA} fe ${DIR}/fe RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zantdata fe: ${err}")
endif()
execute_process(COMMAND ${FELAB} run --data ${DIR}/fe --screen standin --script ${DIR}/f12.txt --frames 8
                        --png ${DIR}/msgbox_quit_16.png RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "felab run --png: ${rc} ${err}")
endif()
if(DEFINED ENV{ZANT_UPDATE_GOLDENS})
  file(COPY_FILE ${DIR}/msgbox_quit_16.png ${GOLDENS}/fe/msgbox_quit_16.png)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIR}/msgbox_quit_16.png ${GOLDENS}/fe/msgbox_quit_16.png
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "the quit question differs from its golden: ${DIR}/msgbox_quit_16.png "
                      "(ZANT_UPDATE_GOLDENS=1 rewrites the golden)")
endif()

# A box of each other kind opened over the stand-in and drawn: 0 with one
# button, 6 timed with none, 8 with the focus on the second button, 11 the
# list question on "compete" with its three choices.
set(question "The season is over. Do you want to keep the squad for the next one?")
foreach(kind 0 6 8 11)
  if(kind EQUAL 11)
    file(WRITE ${DIR}/box${kind}.txt "3 msgbox ${kind} Choose a competition\n")
  else()
    file(WRITE ${DIR}/box${kind}.txt "3 msgbox ${kind} ${question}\n")
  endif()
  execute_process(COMMAND ${FELAB} run --data ${DIR}/fe --screen standin --script ${DIR}/box${kind}.txt --frames 8
                          --png ${DIR}/msgbox_kind${kind}_16.png RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "frames 8 exit 0 depth 3")
    message(FATAL_ERROR "felab run, a box of kind ${kind}: ${rc} ${out} ${err}")
  endif()
  if(DEFINED ENV{ZANT_UPDATE_GOLDENS})
    file(COPY_FILE ${DIR}/msgbox_kind${kind}_16.png ${GOLDENS}/fe/msgbox_kind${kind}_16.png)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIR}/msgbox_kind${kind}_16.png
                          ${GOLDENS}/fe/msgbox_kind${kind}_16.png RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "the box of kind ${kind} differs from its golden: ${DIR}/msgbox_kind${kind}_16.png "
                        "(ZANT_UPDATE_GOLDENS=1 rewrites the golden)")
  endif()
endforeach()

# A box line that names no kind the box has is refused with its line.
file(WRITE ${DIR}/badbox.txt "3 msgbox 12 too far\n")
execute_process(COMMAND ${FELAB} run --data ${DIR}/fe --screen standin --script ${DIR}/badbox.txt --frames 8
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "badbox.txt:1: reads FRAME msgbox KIND TEXT")
  message(FATAL_ERROR "a box of kind 12 should be refused: ${rc} ${err}")
endif()


# --shot N:OUT writes frame N as drawn: the last frame's shot is the --png of
# the same run. Bad shot, language and mode values are usage errors.
file(REMOVE ${DIR}/shot1.png ${DIR}/shot5.png)
execute_process(COMMAND ${FELAB} run --data ${DIR}/fe --screen standin --script ${DIR}/box8.txt --frames 6
                        --shot 1:${DIR}/shot1.png --shot 5:${DIR}/shot5.png --png ${DIR}/last.png --mode 2
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${DIR}/shot1.png)
  message(FATAL_ERROR "felab --shot: ${rc} ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIR}/shot5.png ${DIR}/last.png RESULT_VARIABLE differs)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIR}/shot1.png ${DIR}/last.png RESULT_VARIABLE same)
if(NOT differs EQUAL 0 OR same EQUAL 0)
  message(FATAL_ERROR "frame 5's shot should be the last frame, frame 1's (before the box) another")
endif()
foreach(bad "--lang;14" "--lang;x" "--shot;5" "--shot;x:out.png" "--shot;3:" "--mode;-1")
  execute_process(COMMAND ${FELAB} run --data ${DIR}/fe ${bad} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "usage: felab run")
    message(FATAL_ERROR "felab run ${bad} should be a usage error: ${rc} ${err}")
  endif()
endforeach()
