// The music of the install tree: each score of assets/audio/music compiled
// and played through the sound library on the music bank, offline, and
// written as a stereo XA stream file; the playlist "music.inf" naming them,
// and the jingle list "oop.inf" naming the jingles the scene files ask for
// (none yet).
#pragma once

#include <string>

bool SNDR_writemusic(const std::string &root, std::string *error);
