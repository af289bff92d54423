// The front end's team selection.
#pragma once

// Outside a match, clears the team selection.
void TEAMSEL_resetSelection();
