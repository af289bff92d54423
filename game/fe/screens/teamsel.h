// The front end's team selection.
#pragma once

// Outside a match, clears the team selection.
void TEAMSEL_resetSelection();
// Builds both match sides from the team choice of the match set-up; a side
// without a team the database holds plays the default team of the text
// language (11 at home, 1 away).
void TEAMSEL_buildMatchSides();
