// Test helper for whole matches: the controller screen that opens at each
// kick-off waits for its user; a match without one has it closed as the
// user would close it, with the activate code.
#pragma once

#include "game/fe/core/screen.h"
#include "game/match/shell.h"

#include <cstring>

inline void closeKickoffControllers()
{
    Screen *top = SCREEN_depth() ? SCREEN_at(SCREEN_depth() - 1) : nullptr;
    if (MATCH_isMenuActive() && top && std::strcmp(top->name, "pmcontr") == 0)
        SCREEN_send(top, SMSG_RELEASE, 0, 0x40000);
}
