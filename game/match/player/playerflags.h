// The player's flag word (MatchPlayer::flags): the state machine's and the
// movement code's bits. The team records' own word is playerFlags.
#pragma once

#include <cstdint>

enum : uint32_t {
    PFLAG_HURT = 1u << 0,        // down hurt or lying injured; kept only into state 129
    PFLAG_EXCLUDED = 1u << 1,    // left out of one nearest-player search
    PFLAG_HOOK_MODE = 3u << 4,   // the movement hook: 0 none, 1 hook A, 2 hook B waiting
    PFLAG_HOOK_A = 1u << 4,
    PFLAG_HOOK_B = 2u << 4,      // no state handler runs
    PFLAG_CHANGED = 1u << 6,     // set by every state change
    PFLAG_LOCKED = 1u << 7,      // every state change is refused
    PFLAG_HELD = 1u << 8,        // held at a restart
    PFLAG_BIT9 = 1u << 9,        // cleared by every state change
    PFLAG_BIT13 = 1u << 13,
    PFLAG_BIT14 = 1u << 14,
    PFLAG_BIT15 = 1u << 15,
    PFLAG_SHIELD = 1u << 17,     // the dribbler hands over to shielding
    PFLAG_INVOLVED = 1u << 18,   // involved in play
    PFLAG_STEERED = 1u << 19,    // an analogue speed request: user-steered this step
    PFLAG_TRAP = 1u << 20,       // takes part in his team's offside trap
    PFLAG_HOLDING = 1u << 21,    // holding near his target this step
    PFLAG_AT_FEET = 1u << 22,    // dribbling: the ball at his feet
    PFLAG_MOVE_HELD = 1u << 23,  // neither moves nor looks
    PFLAG_SPEED_LIMIT = 1u << 24, // the wanted speed is capped by an attribute this step
    PFLAG_MOVE_REQUEST = 1u << 25, // cleared by every movement request
    PFLAG_INTERRUPTIBLE = 1u << 26,
    PFLAG_OWN_CONTACT = 1u << 27, // handles his own ball contact
};
