// A match's sound rendered as the match would drive the audio layer: the
// layer started over an install tree on the WAV device's manual clock, the
// match audio start, timed calls of the cue routines, speech, pause and
// resume from a script, the layer's step every frame, and the stop.
//
// Script lines, "SECONDS OP ARGS" ('#' starts a comment), in time order:
//   layer LEVEL | intensity LEVEL | crowd KIND LEVEL    the crowd's routines
//   chant FADEIN FADEOUT HOLD VOLUME | fadechants TIME  (times in 1/60 s)
//   effect ID VOLUME                                    a match effect
//   duck ATTACK DUCK BOOST RELEASE                      speech's duck
//   phrase ID VARIANT MODE                              SPEECH_play
//   pause | resume | option N VALUE
// The match audio starts at 0 and stops at the end of the render.
#pragma once

#include <string>
#include <vector>

struct MatchScriptJob {
    std::string script; // its text
    std::string name;   // for messages
    std::string install;
    std::string out;
    double seconds = 0; // 0: a second past the last line
    std::vector<std::pair<int, int>> options; // option values set at the start
};

bool SNDR_matchscript(const MatchScriptJob &job, std::string *error);
