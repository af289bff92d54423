// zant-match's scenario commands on user control (T a team 0 or 1, S a
// slot 0..10):
//   control T S   the team's first user controller moves to him
//   corner T S    he takes a corner at the +x corner of the goal his team
//                 attacks: he holds the ball there, the phase is a corner
//                 for his team and receiver aiming starts (the receiver his
//                 nearest available team-mate)
// With users bound (--user), every joypad command a user's gesture runs is
// printed with its player, his state, the kind of the kick it asked for (-1
// none), his team's power meter, its trap state and his wanted speed; and
// each kick of a user's player with the ground speed the ball leaves at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UserCommand {
    const char *name;
    const char *usage;
};

const UserCommand *UCMD_find(const std::string &name);
const char *UCMD_check(const std::string &name, const std::vector<int32_t> &args);
void UCMD_run(const std::string &name, const std::vector<int32_t> &args);
// Prints the joypad commands from now on (false: no more).
void UCMD_trace(bool on);
// With --print-events: a user's throw-in as it goes (event 79) and the zone
// a user's goalkeeper chose as a penalty is kicked at him (event 72).
void UCMD_print(uint32_t id, const void *payload);
