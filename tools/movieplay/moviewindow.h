// movieplay --window: a movie played by the game's own movie player in the
// game window, with its sound, as the front end plays its logo at start-up.
#pragma once

#include <string>

// Plays the file in place of the start-up logo over a private copy of the
// install tree (links to it); returns when the movie has ended or was
// skipped. false and the reason when the run could not be set up.
bool MOVIEWIN_play(const std::string &file, const std::string &install, std::string *error);
