// Interim match-time listeners: the commentary, match facts, choreography and
// assistant referees are not built yet, so their registrations add nothing.
// Each goes when its module arrives with the real registration.
#include "game/match/listeners.h"

void MAUD_registerListeners() {}

void STATS_registerFactsListeners() {}

void CHORE_registerEvents() {}

void LINESMAN_registerListener() {}
