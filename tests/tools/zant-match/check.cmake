# The headless match as a test: runs zant-match (ZANT_MATCH) and checks what
# CHECK names. "halves": --seed 5 --halves 2 plays both halves (display clock
# 2700 and 5400 at their ends) and exits 0; a level knock-out tie
# (--tie-type 1) goes to extra time and a shoot-out with a winner, and one
# begun at its shoot-out (--start-period 4) takes its kicks in turn to a
# winner, the same twice. "determinism": one seed and step
# give one hash, seeds 5 and 133 (the same modulo 128) two, and another seed
# or step gives another. "scenario": the shapes scenario (SCENARIO) with the
# database's teams 7 and 1 prints a 4-4-2 and a 5-4-1 for the ball on both
# penalty spots and the centre, and a sending-off shrinks all three of the
# team's tactic sets; a bad scenario line is refused with its file and line.
# "players": the players scenario (PLAYERS_SCENARIO): a runner keeps out of a
# standing player's circle and stops on his target, falls, knock-downs,
# impacts and offside marks show, and a bad player command is refused.
# "kicks": the kicks scenario (KICKS_SCENARIO): a shot taker shoots on target, a pass
# and a clearance reach their targets, a decision prints its rule and
# options, and a bad team word is refused. "openplay": whole matches of a few
# seeds change possession, complete passes and shoot, release every restart
# before the wait for its players runs out, each the same twice;
# --trace prints a player every tick and refuses a slot that is not one.
# "input": the scripted users of
# INPUT_DIR (a script and the scenario it plays in): a pass, a charged shot,
# a switch of player, sprint taps, a sliding tackle, a corner with the
# set-piece charge, the offside trap and a pause, a penalty kicked at the
# user's goalkeeper diving to the zone his stick names, a throw-in aimed with
# the cursor, each run twice with one hash; a
# formation changed through the pause menu is played after it closes; the
# practice chooser at the start sets up a team match of 8 against 9 and a
# corner on the corner arc; a bad
# script line and a bad --user are refused.
# "render": --render writes its frame and leaves the hash as it was, takes a
# relative path from where it starts, and fails a run whose picture is not
# written.
# "window": --window plays the same bits, and is refused without a display.
# "scenes": --scenes on plays the walk-out at the first kick-off (prepared,
# its first key frame, its second-last, its end, faces on only meanwhile)
# and the kick-off waits for it; the same hash twice; without --scenes no
# scene is asked for.
# "practice": the corner scenario with 10 attackers and 10 defenders sets up
# 4-3-3 against 5-3-2, scores its attempts and keeps their goal history; the
# same hash twice. Small sides, each scenario once, play their table's shapes
# with empty lines, none turned into a 4-4-2.
# "replay": a playback shown at a tick (--replay) leaves the hash as it was
# and raises its start and stop events; a highlight saved at the end is
# played from the start, one that is missing or damaged fails the run.
# "ends": seeds that once stalled (a ball left balanced on the crossbar) play
# to the final whistle within a time limit.

function(run_match out)
  execute_process(COMMAND ${ZANT_MATCH} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zant-match ${ARGN}: exit code ${rc}\n${text}${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(match_hash out)
  run_match(text ${ARGN} --json)
  if(NOT text MATCHES "\"hash\":\"([0-9a-f]+)\"")
    message(FATAL_ERROR "zant-match ${ARGN}: no hash in\n${text}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "halves")
  run_match(text --seed 5 --halves 2)
  # The clock stands while the kick-offs are set up and taken.
  foreach(line "period 0: first half, 120 s, ended at tick [0-9]+, clock 2700 "
               "period 1: second half, 120 s, ended at tick [0-9]+, clock 5400 ")
    if(NOT text MATCHES "${line}")
      message(FATAL_ERROR "missing \"${line}\" in\n${text}")
    endif()
  endforeach()
  # A level knock-out tie plays extra time and its shoot-out to a winner;
  # begun at the shoot-out it takes its kicks in turn to one, the same twice.
  # The first seed whose match is still level after extra time is taken:
  # play changes move it.
  set(level "")
  foreach(seed RANGE 0 59)
    run_match(text --seed ${seed} --halves 2 --tie-type 1)
    if(text MATCHES "period 4: penalty shoot-out")
      set(level ${seed})
      break()
    endif()
  endforeach()
  if(level STREQUAL "")
    message(FATAL_ERROR "no match reached its shoot-out among seeds 0..59 with --tie-type 1")
  endif()
  foreach(line "period 2: extra time" "period 3: extra time"
               "result: next phase 1[67], winner [01], shoot-out [0-9]+-[0-9]+")
    if(NOT text MATCHES "${line}")
      message(FATAL_ERROR "seed ${level}: missing \"${line}\" in\n${text}")
    endif()
  endforeach()
  set(args --seed 1 --tie-type 1 --start-period 4)
  run_match(text ${args} --print-events)
  foreach(line "^tick 0 " "tick 4 restart shoot-out kick for team 0 at \\(0, 2256\\)"
               "shoot-out kick (missed|scored), shoot-out [01]-0, pair 0\n"
               "restart shoot-out kick for team 1 at" "shoot-out kick (missed|scored), shoot-out [01]-[01], pair 1\n"
               ", decided\n" "period 4: penalty shoot-out" "result: next phase 1[67], winner [01], shoot-out")
    if(NOT text MATCHES "${line}")
      message(FATAL_ERROR "missing \"${line}\" in\n${text}")
    endif()
  endforeach()
  if(text MATCHES "period [0-3]:")
    message(FATAL_ERROR "the shoot-out start played an earlier period:\n${text}")
  endif()
  match_hash(a ${args})
  match_hash(b ${args})
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "the shoot-out twice: ${a} ${b}")
  endif()
elseif(CHECK STREQUAL "determinism")
  match_hash(a --seed 5 --halves 2 --step 1)
  match_hash(b --seed 5 --halves 2 --step 1)
  match_hash(c --seed 133 --halves 2 --step 1)
  match_hash(d --seed 6 --halves 2 --step 1)
  match_hash(e --seed 5 --halves 2 --step 2)
  match_hash(f --seed 5 --halves 2 --step 2)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "seed 5 twice: ${a} ${b}")
  endif()
  # 133 is 5 modulo 128: the runner's seed reaches more than the game's own seven bits.
  if(a STREQUAL c)
    message(FATAL_ERROR "seeds 5 and 133 played the same bits: ${a}")
  endif()
  if(NOT e STREQUAL f)
    message(FATAL_ERROR "seed 5 at step 2 twice: ${e} ${f}")
  endif()
  if(a STREQUAL d OR a STREQUAL e)
    message(FATAL_ERROR "seed 6 or step 2 played the same bits as seed 5 at step 1: ${a}")
  endif()
elseif(CHECK STREQUAL "scenario")
  run_match(text --home 7 --away 1 --scenario ${SCENARIO})
  foreach(line "tick 1: shape 0 2256 0\nteam 0, side 1: tactic set 0 of 1-4-4-2"
               "team 1, side 0: tactic set 1 of 1-3-4-3 1-5-4-1 1-3-4-3, 11 on the pitch"
               "tick 1: shape 0 -2256 1" "tick 1: shape 0 0\n"
               "tick 5: sendoff 0 6\nteam 0, side 1: tactic set 0 of 1-4-3-2 1-5-3-1 1-3-4-2, 10 on the pitch"
               "    10     7  off" "tick 6: trap 1\ntrap state 1, pressed -1, pressers 0"
               "tick 200: press 1 0\ntrap state 4, pressed 3, pressers 1")
    string(FIND "${text}" "${line}" at)
    if(at LESS 0)
      message(FATAL_ERROR "missing \"${line}\" in\n${text}")
    endif()
  endforeach()
  file(WRITE ${BAD_SCENARIO} "# a bad line\nat 0 shape 0 0\nat 0 sendoff 2 1\n")
  execute_process(COMMAND ${ZANT_MATCH} --scenario ${BAD_SCENARIO} RESULT_VARIABLE rc ERROR_VARIABLE err
                  OUTPUT_QUIET)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${BAD_SCENARIO}:3: a team is 0 or 1")
    message(FATAL_ERROR "the bad scenario gave ${rc}: ${err}")
  endif()
elseif(CHECK STREQUAL "players")
  # A seed whose open play brings no stoppage into the scenario's ticks.
  run_match(text --seed 5 --injuries 1 --offside 1 --ticks 1500 --step 1 --scenario ${PLAYERS_SCENARIO})
  foreach(line "trace 1500: team 0 slot 9 at (1400, 0) state "
               "fall 0 7 2\n  now team 0 slot 7 at" "down 1 7 30\n  now team 1 slot 7"
               "impact 0 4 1 4 3\n  impact none: 0 and 0" "impact 0 4 1 4 2\n  impact played: 2 and 2"
               "offside mark: slot 10, ")
    string(FIND "${text}" "${line}" at)
    if(at LESS 0)
      message(FATAL_ERROR "missing \"${line}\" in\n${text}")
    endif()
  endforeach()
  foreach(line "fall 0 7 2\n  now team 0 slot 7 at \\([-0-9]+, [-0-9]+\\) state 129"
               "down 1 7 30\n  now team 1 slot 7 at \\([-0-9]+, [-0-9]+\\) state 131")
    if(NOT text MATCHES "${line}")
      message(FATAL_ERROR "no \"${line}\" in\n${text}")
    endif()
  endforeach()
  # The runner never comes within 48 of the player standing at (400, 0).
  string(REGEX MATCHALL "trace [0-9]+: team 0 slot 9 at \\([-0-9]+, [-0-9]+\\)" runs "${text}")
  list(LENGTH runs count)
  if(count LESS 500)
    message(FATAL_ERROR "only ${count} trace lines")
  endif()
  foreach(run ${runs})
    string(REGEX REPLACE ".*at \\(([-0-9]+), ([-0-9]+)\\)" "\\1;\\2" xz "${run}")
    list(GET xz 0 x)
    list(GET xz 1 z)
    math(EXPR d2 "(${x} - 400) * (${x} - 400) + ${z} * ${z}")
    if(d2 LESS 2304)
      message(FATAL_ERROR "the runner came within 48 of the standing player: ${run}")
    endif()
  endforeach()
  file(WRITE ${BAD_SCENARIO} "at 0 place 0 9 0 0\nat 5 fall 0 7 9\n")
  execute_process(COMMAND ${ZANT_MATCH} --scenario ${BAD_SCENARIO} RESULT_VARIABLE rc ERROR_VARIABLE err
                  OUTPUT_QUIET)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${BAD_SCENARIO}:2: a fall code is from 1 to 4")
    message(FATAL_ERROR "the bad scenario gave ${rc}: ${err}")
  endif()
elseif(CHECK STREQUAL "kicks")
  # A seed whose open play leaves the ball in play when the scenario places its carrier.
  run_match(text --seed 2 --ticks 1900 --scenario ${KICKS_SCENARIO})
  foreach(line "event 72, team 0 slot 9 kicks: class 3"
               "event 72, team 1 slot 9 kicks: class 2"
               "kick 0 7 19\n  request: animation " "event 72, team 0 slot 7 kicks: class 3"
               "decide 1 10\n" "  passes: slot class target" "  shots: aim x")
    string(FIND "${text}" "${line}" at)
    if(at LESS 0)
      message(FATAL_ERROR "missing \"${line}\" in\n${text}")
    endif()
  endforeach()
  # The shot aims inside the goal mouth (the interim goalkeeper may still be
  # in its way).
  if(NOT text MATCHES "team 0 slot 9 kicks: class 3, [^\n]*target \\((-?[0-9]+), ([0-9]+), -2832\\)")
    message(FATAL_ERROR "the shot aims at no point of the goal line:\n${text}")
  endif()
  set(x ${CMAKE_MATCH_1})
  set(y ${CMAKE_MATCH_2})
  if(x GREATER 201 OR x LESS -201 OR y GREATER 134)
    message(FATAL_ERROR "the shot aims outside the goal mouth at (${x}, ${y})")
  endif()
  # Every kick of the scenario's kickers comes within 48 of its target (the
  # others play on in open play); the clearance lands 1920 toward the halfway
  # line.
  string(REGEX MATCHALL "team (0 slot 9|1 slot 9|0 slot 7) kicks: [^\n]*, ([0-9]+) from the target" kicks
         "${text}")
  list(LENGTH kicks count)
  if(count LESS 3)
    message(FATAL_ERROR "only ${count} kicks in\n${text}")
  endif()
  foreach(kick ${kicks})
    string(REGEX REPLACE ".*, ([0-9]+) from the target" "\\1" d "${kick}")
    if(d GREATER 48)
      message(FATAL_ERROR "a flight missed its target by ${d}: ${kick}")
    endif()
  endforeach()
  if(NOT text MATCHES "team 0 slot 7 kicks: [^\n]*target \\(300, 240, -1620\\)")
    message(FATAL_ERROR "the clearance's target is not 1920 toward the halfway line:\n${text}")
  endif()
  if(NOT text MATCHES "decide 1 10\n  [a-z ]+\n  rule [0-9.]+: ")
    message(FATAL_ERROR "the decision names no rule:\n${text}")
  endif()
  file(WRITE ${BAD_SCENARIO} "at 0 carrier 0 9\nat 5 set 0 captain 0 9\n")
  execute_process(COMMAND ${ZANT_MATCH} --scenario ${BAD_SCENARIO} RESULT_VARIABLE rc ERROR_VARIABLE err
                  OUTPUT_QUIET)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${BAD_SCENARIO}:2: \"captain\" is not a word \"set\" takes")
    message(FATAL_ERROR "the bad scenario gave ${rc}: ${err}")
  endif()
elseif(CHECK STREQUAL "openplay")
  # A few seeds of whole matches: each shows the ball changing hands,
  # completed passes by both teams and a shot, and plays the same bits twice
  # (seeds whose eight minutes hold a shot).
  foreach(seed 3 8 12)
    run_match(a --seed ${seed} --halves 4 --json)
    run_match(b --seed ${seed} --halves 4 --json)
    string(REGEX MATCH "{\"seed\"[^\n]*}" a "${a}")
    string(REGEX MATCH "{\"seed\"[^\n]*}" b "${b}")
    string(JSON hashA GET "${a}" hash)
    string(JSON hashB GET "${b}" hash)
    if(NOT hashA STREQUAL hashB)
      message(FATAL_ERROR "seed ${seed} played twice gave ${hashA} and ${hashB}")
    endif()
    set(changes 0)
    set(shots 0)
    foreach(side 0 1)
      string(JSON won GET "${a}" stats ${side} possessionChanges)
      string(JSON completed GET "${a}" stats ${side} passesCompleted)
      string(JSON received GET "${a}" stats ${side} passesReceived)
      string(JSON shot GET "${a}" stats ${side} shots)
      # The meant receiver's takes are among the team's: a count of the
      # wrong passes would break the order.
      if(received GREATER completed OR received LESS 1)
        message(FATAL_ERROR "seed ${seed}: team ${side} received ${received} of ${completed} completed passes\n${a}")
      endif()
      math(EXPR changes "${changes} + ${won}")
      math(EXPR shots "${shots} + ${shot}")
      if(completed LESS 1)
        message(FATAL_ERROR "seed ${seed}: team ${side} completed no pass\n${a}")
      endif()
    endforeach()
    if(changes LESS 1 OR shots LESS 1)
      message(FATAL_ERROR "seed ${seed}: ${changes} changes of possession, ${shots} shots\n${a}")
    endif()
    string(JSON waited GET "${a}" restartsTimedOut)
    if(NOT waited EQUAL 0)
      message(FATAL_ERROR "seed ${seed}: ${waited} restarts waited out their players\n${a}")
    endif()
  endforeach()
  # A traced player's state every tick; a player who is not one is refused.
  run_match(t --ticks 50 --trace 1 9)
  if(NOT t MATCHES "trace 50: team 1 slot 9 at \\([-0-9]+, [-0-9]+\\) state [0-9]+ step ")
    message(FATAL_ERROR "no trace of team 1 slot 9 at tick 50 in\n${t}")
  endif()
  execute_process(COMMAND ${ZANT_MATCH} --trace 1 11 RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "--trace takes a team 0 or 1 and a slot 0 to 10")
    message(FATAL_ERROR "--trace 1 11 gave ${rc}: ${err}")
  endif()
elseif(CHECK STREQUAL "input")
  # script, scenario, then the lines its run must print (regular expressions).
  set(cases
      "pass|pass|command 0 by team 0 slot 9: state 768, request 1, kick kind 4|event 72, team 0 slot 9 kicks: class"
      "shoot|shoot|command 2 by team 0 slot 9: state 768, request 1, kick kind 6, meter 33782|event 72, team 0 slot 9 kicks: class 3"
      "switch|defend|command 12 by team 0 slot 5: [^\n]*user at slot [0-9]"
      "slide|defend|command 17 by team 0 slot 5: state 256,"
      "trap|defend|command 38 by team 0 slot 5: [^\n]*trap 1,"
      "pause|defend|tick 30[0-9] event 35\n"
      "pausemenu|defend|tick 301 event 35\ntick 301 event 116 [0-9]+\ntick 301 event 120\ntick 301 screen pmpausg\ntick 301 event 131\n|ended at tick 1000,"
      "corner|corner|corner at \\(2024, -2804\\), receiver slot|command 47 by team 0 slot 9: [^\n]*meter 28956"
      "keeperthrow|keeperthrow|command 40 by team 0 slot 0: state 513|tick 76[0-9] event 75 0 |event 72 0 0 10 "
      "keeperkick|keeperkick|command 42 by team 0 slot 0: state 513|tick 76[0-9] event 75 0 |event 72 0 0 1 "
      "keeperdrop|keeperthrow|command 46 by team 0 slot 0: state 513|tick 76[0-9] event 51 0 "
      "penalty|penalty|restart penalty for team 1|command [0-9]+ by team 0 slot 0: state 515, [^\n]*user at slot 0|penalty kicked, the user's goalkeeper \\(team 0\\) dives to zone 4\n"
      "throwin|throwin|restart throw-in for team 0|event 23\n|command 47 by team 0 slot [0-9]+: state 386|tick 8[0-9][0-9]: throw-in by team 0 slot [0-9]+ toward \\(1800, 1928\\), 416 long, cursor at \\(1800, 1928\\)")
  foreach(case ${cases})
    string(REPLACE "|" ";" parts "${case}")
    list(POP_FRONT parts script scenario)
    # A seed whose open play keeps the ball in play until the scripts take it.
    set(args --seed 3 --ticks 1000 --user 0 --scenario ${INPUT_DIR}/${scenario}.scn --input ${INPUT_DIR}/${script}.txt)
    run_match(text ${args} --print-events)
    foreach(line ${parts})
      if(NOT text MATCHES "${line}")
        message(FATAL_ERROR "${script}: no \"${line}\" in\n${text}")
      endif()
    endforeach()
    if(script STREQUAL "switch" AND text MATCHES "user at slot 5\n")
      message(FATAL_ERROR "the switch left the user on slot 5:\n${text}")
    endif()
    # Dropped to dribble, the ball does not go back into his hands.
    if(script STREQUAL "keeperdrop" AND text MATCHES "tick (7[6-9][0-9]|[89][0-9][0-9]) event 136 0 ")
      message(FATAL_ERROR "the dropped ball went back into his hands:\n${text}")
    endif()
    match_hash(a ${args})
    match_hash(b ${args})
    if(NOT a STREQUAL b)
      message(FATAL_ERROR "${script} twice: ${a} ${b}")
    endif()
  endforeach()
  # The shot's speed follows the latched charge: a shorter charge, a slower shot.
  set(speeds "")
  foreach(script shoot shootsoft)
    run_match(text --seed 3 --ticks 1000 --user 0 --scenario ${INPUT_DIR}/shoot.scn --input ${INPUT_DIR}/${script}.txt)
    if(NOT text MATCHES "kick by team 0 slot 9 leaves at ([0-9]+)")
      message(FATAL_ERROR "${script}: no kick in\n${text}")
    endif()
    list(APPEND speeds ${CMAKE_MATCH_1})
  endforeach()
  list(GET speeds 0 full)
  list(GET speeds 1 soft)
  if(NOT full GREATER soft)
    message(FATAL_ERROR "the longer charge shot no faster: ${full} against ${soft}")
  endif()
  # Each sprint tap raises his wanted speed, toward his sprint speed (in the
  # state he is in: a new state wants a speed of its own).
  run_match(text --seed 3 --ticks 1000 --user 0 --scenario ${INPUT_DIR}/defend.scn --input ${INPUT_DIR}/sprint.txt)
  string(REGEX MATCHALL "command 3 by team 0 slot 5: state [0-9]+[^\n]*speed [0-9]+" taps "${text}")
  list(LENGTH taps count)
  if(count LESS 5)
    message(FATAL_ERROR "only ${count} sprint taps in\n${text}")
  endif()
  set(last 0)
  set(lastState -1)
  set(raised 0)
  foreach(tap ${taps})
    string(REGEX REPLACE ".*speed ([0-9]+)" "\\1" speed "${tap}")
    string(REGEX REPLACE ".*: state ([0-9]+),.*" "\\1" state "${tap}")
    if(NOT state STREQUAL lastState)
      set(last 0)
    elseif(NOT speed GREATER last)
      message(FATAL_ERROR "a tap did not raise the speed (${speed} after ${last}):\n${text}")
    else()
      math(EXPR raised "${raised} + 1")
    endif()
    set(last ${speed})
    set(lastState ${state})
  endforeach()
  if(raised LESS 3)
    message(FATAL_ERROR "only ${raised} taps raised the speed in one state:\n${text}")
  endif()
  # Each bad line is refused with its file, line and reason (a good line first).
  foreach(bad "12 0.4 U|\"0.4\" is not PORT.SLOT" "x 0.0|\"x\" is not TICK" "5+0 0.0|\"5\\+0\" is not TICK"
              "5 0.0 b12|a button is b0 to b11" "5 0.0 q4|a quadrant is q0 to q3" "5 0.0 k0|a special key is k1"
              "5 0.0 Z|an item is U, D" "5|a line is" "5 0.0 K0000|a key word is K0001" "5 0.0 K12|a key word is"
              "5 0.0 K12G4|a key word is")
    string(REPLACE "|" ";" parts "${bad}")
    list(GET parts 0 line)
    list(GET parts 1 why)
    file(WRITE ${BAD_SCENARIO} "# a bad line\n10+4 0.0 b2\n${line}\n")
    execute_process(COMMAND ${ZANT_MATCH} --input ${BAD_SCENARIO} RESULT_VARIABLE rc ERROR_VARIABLE err
                    OUTPUT_QUIET)
    if(NOT rc EQUAL 2 OR NOT err MATCHES "${BAD_SCENARIO}:3: [^\n]*${why}")
      message(FATAL_ERROR "the bad script line \"${line}\" gave ${rc}: ${err}")
    endif()
  endforeach()
  # Through the pause menu's team screens the user's team changes from the
  # 4-3-3 it began with to the next formation, 4-4-2: after play resumes its
  # players stand on the lanes of four defenders, four midfielders and two
  # forwards.
  run_match(before --seed 3 --ticks 700 --user 0 --scenario ${INPUT_DIR}/teamform.scn)
  run_match(text --seed 3 --ticks 700 --user 0 --scenario ${INPUT_DIR}/teamform.scn
            --input ${INPUT_DIR}/teamform.txt --print-events)
  if(NOT before MATCHES "team 0, side [01]: tactic set 0 of 1-4-3-3 " OR NOT text MATCHES "screen pmform\n"
     OR NOT text MATCHES "team 0, side [01]: tactic set 0 of 1-4-4-2 ")
    message(FATAL_ERROR "the formation screen in the match did not give a 4-4-2:\n${text}")
  endif()
  string(REGEX MATCH "team 0, side[^\n]*\n[^\n]*\n[^t]*" block "${text}")
  string(REGEX MATCHALL " +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +-?[0-9]+ " rows "${block}")
  set(lanes "")
  foreach(row ${rows})
    string(REGEX REPLACE "^ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +([0-9]+) .*" "\\1" lane "${row}")
    if(lane EQUAL 0)
      list(APPEND lanes k)
    elseif(lane LESS 6)
      list(APPEND lanes d)
    elseif(lane LESS 11)
      list(APPEND lanes m)
    else()
      list(APPEND lanes f)
    endif()
  endforeach()
  list(SORT lanes)
  if(NOT lanes STREQUAL "d;d;d;d;f;f;k;m;m;m;m")
    message(FATAL_ERROR "the 4-4-2's lanes are ${lanes}:\n${block}")
  endif()
  # In practice the chooser opens at the start: the team match of 8 against
  # 9 chosen on it plays an 8-man and a 9-man outfield with their keepers.
  run_match(text --seed 3 --ticks 400 --game-mode 4 --user 0 --scenario ${INPUT_DIR}/teammatch.scn
            --input ${INPUT_DIR}/teammatch.txt --print-events)
  foreach(line "screen pmscene\ntick 1 screen pmnumber\ntick 1 screen pmobject\n"
               "team 0, side [01]: tactic set 0 of 1-([0-9])-([0-9])-([0-9]) [^\n]*, 9 on the pitch"
               "team 1, side [01]: tactic set 0 of 1-([0-9])-([0-9])-([0-9]) [^\n]*, 10 on the pitch")
    if(NOT text MATCHES "${line}")
      message(FATAL_ERROR "the practice chooser's team match: no \"${line}\" in\n${text}")
    endif()
    if(CMAKE_MATCH_COUNT EQUAL 3)
      math(EXPR outfield "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2} + ${CMAKE_MATCH_3}")
      list(APPEND outfields ${outfield})
    endif()
  endforeach()
  if(NOT outfields STREQUAL "8;9")
    message(FATAL_ERROR "the practice's shapes hold ${outfields} outfield players, not 8 and 9:\n${text}")
  endif()
  # Set pieces, then the corner, on the same chooser: a corner for the
  # user's side with the ball on the corner arc.
  run_match(text --seed 3 --ticks 100 --game-mode 4 --user 0 --input ${INPUT_DIR}/setpiececorner.txt --print-events)
  foreach(line "screen pmscene\ntick 1 screen pmspsel\ntick 1 screen pmobject\n"
               "tick [0-9]+ restart corner for team 0 at \\(-?2024, -?2804\\)\n")
    if(NOT text MATCHES "${line}")
      message(FATAL_ERROR "the practice chooser's corner: no \"${line}\" in\n${text}")
    endif()
  endforeach()
  execute_process(COMMAND ${ZANT_MATCH} --user 2:0.0 RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "\"2:0.0\" is not TEAM")
    message(FATAL_ERROR "the bad user gave ${rc}: ${err}")
  endif()
elseif(CHECK STREQUAL "replay")
  get_filename_component(folder ${FRAME} DIRECTORY)
  set(ENV{ZANT_USER_DIR} ${folder}/replay-user)
  file(REMOVE_RECURSE ${folder}/replay-user)
  file(MAKE_DIRECTORY ${folder}/replay-user)
  match_hash(plain --seed 5 --ticks 3000)
  match_hash(replayed --seed 5 --ticks 3000 --replay 2000:300)
  match_hash(slow --seed 5 --ticks 3000 --replay 2000:300:0.5)
  if(NOT plain STREQUAL replayed OR NOT plain STREQUAL slow)
    message(FATAL_ERROR "a playback changed the hash: ${plain}, ${replayed} and ${slow}")
  endif()
  run_match(text --seed 5 --ticks 2100 --replay 2000:300 --print-events --save-highlight 3)
  if(NOT text MATCHES "tick 2000 event 113\n" OR NOT text MATCHES "tick 2000 event 114\n")
    message(FATAL_ERROR "--replay raised no start and stop events:\n${text}")
  endif()
  if(NOT EXISTS ${folder}/replay-user/hilite03.sav)
    message(FATAL_ERROR "--save-highlight 3 wrote no hilite03.sav")
  endif()
  file(SIZE ${folder}/replay-user/hilite03.sav bytes)
  if(NOT bytes EQUAL 397353)
    message(FATAL_ERROR "hilite03.sav holds ${bytes} bytes")
  endif()
  run_match(text --seed 5 --ticks 50 --highlight 3 --print-events)
  if(NOT text MATCHES "event 113\n" OR NOT text MATCHES "event 114\n")
    message(FATAL_ERROR "--highlight 3 played nothing:\n${text}")
  endif()
  file(WRITE ${folder}/replay-user/hilite04.sav "short")
  foreach(case "4|highlight 4 is corrupt" "5|highlight 5 could not be loaded")
    string(REPLACE "|" ";" parts "${case}")
    list(POP_FRONT parts slot why)
    execute_process(COMMAND ${ZANT_MATCH} --seed 5 --ticks 50 --highlight ${slot}
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 1 OR NOT err MATCHES "${why}")
      message(FATAL_ERROR "--highlight ${slot} gave ${rc}: ${err}")
    endif()
  endforeach()
elseif(CHECK STREQUAL "render")
  # The overlay toggles take five switches, each 0 or 1.
  foreach(bad "1,1,1,1" "1,1,2,1,1" "1,1,1,1,1,1" "on")
    execute_process(COMMAND ${ZANT_MATCH} --hud ${bad} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 2 OR NOT err MATCHES "--hud takes five switches 0 or 1")
      message(FATAL_ERROR "--hud ${bad} gave ${rc}: ${err}")
    endif()
  endforeach()
  # Writing a frame changes nothing the match plays.
  file(REMOVE ${FRAME})
  match_hash(plain --seed 5 --ticks 3000)
  match_hash(drawn --seed 5 --ticks 3000 --render ${FRAME} --at 1500)
  if(NOT plain STREQUAL drawn)
    message(FATAL_ERROR "a rendered frame changed the hash: ${plain} and ${drawn}")
  endif()
  # Nor does the HUD read over a user's charged shot (the power meter is
  # read as the scene takes it).
  set(user --seed 3 --ticks 900 --user 0 --scenario ${INPUT_DIR}/shoot.scn --input ${INPUT_DIR}/shoot.txt)
  match_hash(userplain ${user})
  match_hash(userdrawn ${user} --hud 1,1,1,1,1 --render ${FRAME} --at 705)
  if(NOT userplain STREQUAL userdrawn)
    message(FATAL_ERROR "a frame with the HUD changed the hash: ${userplain} and ${userdrawn}")
  endif()
  if(NOT EXISTS ${FRAME})
    message(FATAL_ERROR "--render wrote no ${FRAME}")
  endif()
  # A relative path is taken from where the runner starts; a picture that is
  # not written (no such folder, or its tick never comes) fails the run.
  get_filename_component(folder ${FRAME} DIRECTORY)
  file(REMOVE ${folder}/relative.png)
  execute_process(COMMAND ${ZANT_MATCH} --seed 5 --ticks 300 --render relative.png --at 200
                  WORKING_DIRECTORY ${folder} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${folder}/relative.png)
    message(FATAL_ERROR "--render relative.png from ${folder} gave ${rc}: ${err}")
  endif()
  foreach(case "no-such-folder/x.png 200|cannot create [^\n]*no-such-folder/x.png"
               "late.png 900|no frame at tick 900: the match ended at tick 300")
    string(REGEX REPLACE "^([^ ]+) ([0-9]+)[|](.*)$" "\\1;\\2;\\3" parts "${case}")
    list(POP_FRONT parts picture at why)
    execute_process(COMMAND ${ZANT_MATCH} --seed 5 --ticks 300 --render ${folder}/${picture} --at ${at}
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 1 OR NOT err MATCHES "${why}")
      message(FATAL_ERROR "--render ${picture} --at ${at} gave ${rc}: ${err}")
    endif()
  endforeach()
  # A size the driver lacks draws at its nearest listed one (read from the
  # picture's header: width and height, big-endian, at bytes 16 and 20).
  foreach(case "1000x700 0000040000000300" "1280x960 0000050000000400" "700x500 00000280000001e0")
    string(REPLACE " " ";" parts "${case}")
    list(POP_FRONT parts size want)
    run_match(text --seed 5 --ticks 120 --render ${folder}/sized.png --at 110 --size ${size})
    file(READ ${folder}/sized.png header OFFSET 16 LIMIT 8 HEX)
    if(NOT header STREQUAL want)
      message(FATAL_ERROR "--size ${size} drew ${header}, not ${want}")
    endif()
  endforeach()
elseif(CHECK STREQUAL "window")
  # In a window (SDL's dummy video here) the match plays the same bits; with
  # no display at all the run is refused.
  match_hash(plain --seed 5 --ticks 200)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy ${ZANT_MATCH} --seed 5 --ticks 200 --window
                          --json RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT text MATCHES "\"hash\":\"${plain}\"")
    message(FATAL_ERROR "--window gave ${rc} and not the hash ${plain}:\n${text}${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SDL_VIDEODRIVER --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          ${ZANT_MATCH} --window --ticks 10 RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "--window needs a display")
    message(FATAL_ERROR "--window without a display gave ${rc}: ${err}")
  endif()
elseif(CHECK STREQUAL "scenes")
  run_match(text --seed 5 --ticks 400 --scenes on --print-events)
  # The scene is prepared at the period start and started by the kick-off's
  # decision; it plays once the screen has faded out.
  string(CONCAT order "tick 0 event 43\n.*tick 1 event 43\n.*tick 1 event 123\n.*tick 2 event 42\n.*tick 3 faces on\n"
            ".*tick 11 event 47\n.*tick 122 event 44\n.*tick 123 event 45\n.*tick 123 event 46\n"
            ".*tick [0-9]+ faces off\n.*tick 124 restart kick-off")
  string(REGEX MATCHALL "faces [a-z]+" faces "${text}")
  if(NOT text MATCHES "${order}" OR NOT faces STREQUAL "faces on;faces off")
    message(FATAL_ERROR "the walk-out did not play in order:\n${text}")
  endif()
  match_hash(a --seed 5 --halves 2 --scenes on)
  match_hash(b --seed 5 --halves 2 --scenes on)
  match_hash(c --seed 5 --halves 2)
  if(NOT a STREQUAL b OR a STREQUAL c)
    message(FATAL_ERROR "with scenes twice and without: ${a} ${b} ${c}")
  endif()
  run_match(text --seed 5 --ticks 400 --print-events)
  if(text MATCHES "event 4[2-7]\n")
    message(FATAL_ERROR "a scene without --scenes on:\n${text}")
  endif()
elseif(CHECK STREQUAL "chore")
  # The director's log of a match with a goal and its action replay, line
  # for line; printing it changes no bit of the match.
  run_match(text --seed 4 --halves 2 --print-chore)
  string(REGEX MATCHALL "tick [0-9]+ chore [^\n]*\n" lines "${text}")
  string(JOIN "" log ${lines})
  file(READ ${CHORE_LOG} want)
  if(NOT log STREQUAL want)
    file(WRITE ${BAD_SCENARIO} "${log}")
    message(FATAL_ERROR "the director's log differs from ${CHORE_LOG} (written to ${BAD_SCENARIO})")
  endif()
  foreach(line "chore replay start\n" "chore opcode 11\n" "chore replay stop\n" "chore fade kind 0 time 15 out\n"
               "chore camera 22 forced 1\n" "chore request 3 |chore request 18 0\n")
    if(NOT log MATCHES "${line}")
      message(FATAL_ERROR "no \"${line}\" in the director's log")
    endif()
  endforeach()
  match_hash(a --seed 4 --halves 2)
  match_hash(b --seed 4 --halves 2 --print-chore)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "--print-chore changed the match: ${a} ${b}")
  endif()
elseif(CHECK STREQUAL "practice")
  run_match(text --practice 0 --attackers 10 --defenders 10 --ticks 3000 --hash)
  foreach(line "practice scenario 0: 4-3-3 against 5-3-2\n"
               "practice score total [0-9]+, goals [0-9]+-[1-9][0-9]*, goal total [1-9]"
               "goal history 0: side [01], [a-z]")
    if(NOT text MATCHES "${line}")
      message(FATAL_ERROR "missing \"${line}\" in\n${text}")
    endif()
  endforeach()
  set(attack 0-0-0 0-0-1 0-2-0 0-1-2 0-2-2 0-3-2)
  set(defence 2-2-1 2-2-0 1-2-0 0-2-0 0-1-0 0-0-0)
  foreach(n RANGE 5)
    math(EXPR d "5 - ${n}")
    math(EXPR type "${n} % 5")
    list(GET attack ${n} a)
    list(GET defence ${n} b)
    run_match(text --practice ${type} --attackers ${n} --defenders ${d} --ticks 1500)
    if(NOT text MATCHES "practice scenario ${type}: ${a} against ${b}\n" OR text MATCHES "4-4-2")
      message(FATAL_ERROR "--practice ${type} --attackers ${n} --defenders ${d}: not ${a} against ${b}\n${text}")
    endif()
  endforeach()
  match_hash(a --practice 0 --ticks 3000)
  match_hash(b --practice 0 --ticks 3000)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "the practice twice: ${a} ${b}")
  endif()
elseif(CHECK STREQUAL "ends")
  foreach(seed 43)
    execute_process(COMMAND ${ZANT_MATCH} --seed ${seed} --halves 4 --tie-type 0 --json TIMEOUT 120
                    RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "seed ${seed} did not end (${rc})\n${err}")
    endif()
    string(REGEX MATCH "{\"seed\"[^\n]*}" json "${text}")
    string(JSON clock GET "${json}" periods 1 clock)
    if(clock LESS 5400)
      message(FATAL_ERROR "seed ${seed} ended at clock ${clock}")
    endif()
  endforeach()
  # A friendly level after the second half asks for its decision; the draw
  # it keeps ends the match through the end-of-match menu.
  execute_process(COMMAND ${ZANT_MATCH} --seed 3 --halves 2 --game-mode 2 --print-events TIMEOUT 120
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT text MATCHES "event 130\ntick [0-9]+ screen pmendg\n.*screen pmpostg\n"
     OR NOT text MATCHES "score 0-0 after")
    message(FATAL_ERROR "the drawn friendly (${rc}): ${err}\n${text}")
  endif()
else()
  message(FATAL_ERROR "CHECK is halves, determinism, scenario, players, kicks, openplay, input, render, window, scenes, practice or ends")
endif()
