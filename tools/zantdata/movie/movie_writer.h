// A ".mad" movie from its script: the frames drawn and encoded, the sound
// track synthesised and written as stream chunks (16-bit PCM), each audio
// chunk placed half a second ahead of the frames it plays with so the
// player's audio tap never runs dry.
#pragma once

#include "tools/zantdata/movie/movie_draw.h"
#include "tools/zantdata/movie/movie_script.h"

#include <cstdint>
#include <string>
#include <vector>

// False with why when the font cannot be opened or a frame does not encode.
bool MOVIEW_build(const MovieScript &script, MovieArtist *artist, std::vector<uint8_t> *out, std::string *error);

// "zantdata movie SCRIPT OUT.mad".
int MOVIEW_run(int argc, char **argv);
// The install tree's movies (data\video\*.mad) from assets/video/.
bool MOVIEW_writeinstall(const std::string &root, std::string *error);
