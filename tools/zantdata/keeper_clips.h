// The goalkeeper's clip family: one script line of parameters (where the
// hands meet the ball, how high, how he gets there, what he does with it)
// made into a whole clip, so that the save tables' reach is the motion data's.
//
//   keeper NAME LEVEL SIDE AHEAD KIND STANCE [hold] [fromhold] [over]
//     LEVEL   low, middle, high, top: the hands' height at contact
//     SIDE    hands' travel to his left (+x) at contact, negative to his right
//     AHEAD   hands' travel forward at contact
//     KIND    catch, parry, smother: what the hands do, and his last pose
//     STANCE  stand (barely moves), dive (ends lying), slide (feet first, ends
//             lying), jump (off the ground and back)
//     hold    the touch window stays open past the clip's end (the next
//             clip continues the hold); so it does for a catch or smother
//     fromhold the touch window opens at frame 0 (continues a hold)
//     over    a jumping parry follows through up and back (a tip over the
//             bar), not up and forward (a punch)
#pragma once

#include "tools/zantdata/motion_script.h"

#include <string>
#include <vector>

// The clip of one keeper line (words after "keeper"); false with a reason.
bool KEEPERCLIP_make(const std::vector<std::string> &words, MotionClipSource *clip, std::string *why);
