// The team-management screens: the formation, positions, strategy and
// set-piece takers of one team, in the front end and inside a match.
#pragma once

#include <cstdint>

struct Screen;

// A competition went back to the front end: the screens edit a database
// team again.
void TMGMT_clearConfirmFlag();

// The family's registrations, in this order, at front-end start-up.
void tmmain();
void TMGMT_registerFormation();
void TMGMT_registerPositions();
void TMGMT_registerStrategy();
void tmstart();
void TMGMT_registerKickers();

// The pause menus: the family edits the menu owner's side of the match
// (the home side when his controller is on neither); fresh starts again
// even when a side is being edited already.
void TMGMT_beginMatch(int32_t fresh);
// The edited team's line-up in the screen's list "LST1" (none without it).
void TMGMT_showLineup(Screen *screen);

int32_t tmform(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t tmpositn(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t tmstrat(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t tmkick(Screen *screen, int32_t message, intptr_t object, intptr_t value);

// The language text of a player position code 0..18 (empty outside).
const char16_t *TMGMT_positionName(uint32_t code);
// Eight attribute headings in a list box, row 0 current.
void TMGMT_fillAttributeList(Screen *screen, uint32_t listBoxId, int32_t variant);
// The exit question's screen inside a match (0..6); none in the front end.
void TMGMT_setExitScreen(int32_t index);
