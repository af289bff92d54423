// Interim interception race: with a resting ball there is no flight to race
// for. The team AI work (loose-ball chase and interception race) replaces
// this file.
#include "game/match/race.h"

void RACE_analyse() {}
