// Test helper for whole matches: the controller screen that opens at each
// kick-off and the end-of-match menu wait for their user; a match without
// one has them closed as the user would: the controllers with the activate
// code, the end-of-match menu with its resume button (play resumes on the
// turntable, which ends the match).
#pragma once

#include "game/fe/core/screen.h"
#include "game/match/shell.h"

#include <cstring>

inline void closeKickoffControllers()
{
    Screen *top = SCREEN_depth() ? SCREEN_at(SCREEN_depth() - 1) : nullptr;
    if (!MATCH_isMenuActive() || !top)
        return;
    if (std::strcmp(top->name, "pmcontr") == 0) {
        SCREEN_send(top, SMSG_RELEASE, 0, 0x40000);
    } else if (std::strcmp(top->name, "pmpostg") == 0 && MATCH_requestCount() == 0) {
        MATCH_pushRequest(SHELLREQ_RESUME); // what its resume button does
    }
}
