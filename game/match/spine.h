// What the match spine's own files share: the runner's hooks and the play count.
#pragma once

#include "game/match/match.h"

// The hook after the fixed settings, when one is set.
void MATCH_runAfterFixedSettings(SettingsRecord *settings);
// The hook after the kick-off reset's seeding, when one is set.
void MATCH_runAfterKickoffSeed();
void MATCH_countPlay();
const MatchHooks *MATCH_getHooks();
