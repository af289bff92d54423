# felab run --window over the build's install tree under SDL's dummy video
# and sound: the program's own start-up and loop on a named screen for a few
# frames, a picture of one of them, and bad options refused with a reason; a
# key on the title ends the front end (the match it asks for is not played)
# before a later shot, which is reported.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(COMMAND ${FELAB} run --window --data ${DATA} --screen topmenu --frames 8 --shot 5:${DIR}/topmenu.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT out MATCHES "frames [0-9]+ exit 0")
  message(FATAL_ERROR "felab run --window: ${rc} ${out} ${err}")
endif()
if(NOT EXISTS ${DIR}/topmenu.png)
  message(FATAL_ERROR "felab run --window wrote no picture of frame 5")
endif()

file(WRITE ${DIR}/go.txt "5 go title\n")
file(WRITE ${DIR}/bad.txt "5 pointer 10\n")
file(WRITE ${DIR}/key.txt "10+6 0.0 k2\n")
# Each: the arguments after "run", the exit code, what stderr says.
set(cases
    "--window --frames x|2|usage: felab run"
    "--window --lang 14|2|usage: felab run"
    "--window --png ${DIR}/x.png|2|usage: felab run"
    "--window --shot 5|2|usage: felab run"
    "--window --script ${DIR}/go.txt|2|no screen requests"
    "--window --script ${DIR}/bad.txt|1|bad.txt:1: reads FRAME key CODE"
    "--window --data ${DIR}/none --frames 1|1|no install tree"
    "--saves ${DIR}|2|usage: felab run"
    "--match|2|usage: felab run"
    "--window --data ${DATA} --frames 1 --saves ${DIR}/none|1|cannot copy the saves of"
    "--window --data ${DATA} --frames 1 --shot 0:${DIR}/none/x.png|1|x.png"
    "--window --data ${DATA} --screen title --script ${DIR}/key.txt --shot 900:${DIR}/late.png|1|no frame 900")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 args)
  list(GET parts 1 code)
  list(GET parts 2 says)
  separate_arguments(args)
  execute_process(COMMAND ${FELAB} run ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL ${code} OR NOT err MATCHES "${says}")
    message(FATAL_ERROR "felab run ${args}: exit ${rc} (not ${code}), stderr '${err}' without '${says}'")
  endif()
endforeach()
