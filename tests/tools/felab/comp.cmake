# felab over the program's own data through a world tournament as a new user
# would go: the team select starts the cup, the group draw shows and draws
# again, the standings open, the calendar settles the next fixture with its
# result box, the statistics open and go back, and Next leads on to the
# controllers. The standings with the user's team and the first knockout
# round of the champions' tournament are drawn and compared with goldens.
file(REMOVE_RECURSE ${DIR})
execute_process(COMMAND ${ZANTDATA} data ${DIR} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zantdata data: ${err}")
endif()
execute_process(COMMAND ${FELAB} run --data ${DIR} --language 0 --mode 13 --screen touteam
                        --script ${FIXTURES}/comppath.txt --frames 350 --trace --shot 99:${DIR}/comp_standings_16.png
                RESULT_VARIABLE rc OUTPUT_FILE ${DIR}/trace.txt)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "felab run: ${rc}")
endif()
# Row texts hold ';' and brackets: only the lines looked for are read.
file(STRINGS ${DIR}/trace.txt lines REGEX "^[0-9]+ (screen [a-z]+ 2 |object tougroup LST1 1005 )")
set(seen "")
foreach(line ${lines})
  if(line MATCHES "^[0-9]+ screen (tou[a-z]+|message) 2 ")
    string(REGEX REPLACE "^[0-9]+ screen ([a-z]+) 2 .*" "\\1" name "${line}")
    list(APPEND seen "${name}")
  endif()
  if(line MATCHES "^[0-9]+ object tougroup LST1 1005 ")
    list(APPEND seen "drawn")
  endif()
endforeach()
set(expected touteam tougroup drawn drawn toustand toufix message message toustand touperf toustand toucontr)
if(NOT seen STREQUAL expected)
  message(FATAL_ERROR "the screens on the way: ${seen}")
endif()

execute_process(COMMAND ${FELAB} run --data ${DIR} --language 0 --mode 15 --screen touteam
                        --script ${FIXTURES}/comppath.txt --frames 101 --shot 100:${DIR}/comp_knockout_16.png
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "felab run (knockout): ${rc}")
endif()
foreach(golden comp_standings_16 comp_knockout_16)
  if(DEFINED ENV{ZANT_UPDATE_GOLDENS})
    file(COPY_FILE ${DIR}/${golden}.png ${GOLDENS}/fe/${golden}.png)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIR}/${golden}.png ${GOLDENS}/fe/${golden}.png
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${DIR}/${golden}.png differs from its golden (ZANT_UPDATE_GOLDENS=1 rewrites it)")
  endif()
endforeach()
