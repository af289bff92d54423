// The registration entries of the match-time listeners that the event bus
// calls at match load, in this order.
#pragma once

// Match audio and commentary.
void MAUD_registerListeners();
// Match facts.
void STATS_registerFactsListeners();
// Choreography.
void CHORE_registerEvents();
// Assistant referees.
void LINESMAN_registerListener();
