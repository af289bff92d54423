// The movies' pictures, drawn by the builder: the maker's logo, title cards,
// animated pitch diagrams and a scrolling list, with text set in a free
// font at data-build time.
#pragma once

#include "tools/zantdata/movie/movie_script.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MovieArtistFont;

struct MovieArtist {
    std::shared_ptr<MovieArtistFont> font;
};

// Opens the font (fonts-dejavu-core); false with why.
bool MOVIEDRAW_open(MovieArtist *artist, std::string *error);
// Frame n of the script as 0xRRGGBB pixels, width x height.
void MOVIEDRAW_frame(MovieArtist *artist, const MovieScript &script, int32_t n, std::vector<uint32_t> *rgb);
