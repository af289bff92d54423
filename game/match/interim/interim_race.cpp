// Interim interception race: nobody races for a loose ball, and nobody
// moves to meet it. The team AI work (loose-ball chase and interception
// race) replaces this file.
#include "game/match/race.h"

void RACE_analyse() {}
