// The movie scripts (assets/video/*.txt): a movie line with the frame size,
// rate, quantiser and key-frame spacing, then scenes played one after
// another and sounds placed on the time line:
//   movie width=320 height=240 rate=15 quantiser=4 key=30
//   logo SECONDS                     the maker's logo drawn and named
//   card SECONDS TITLE[|SUBTITLE]    a title card
//   pitch SECONDS PATTERN            an animated pitch diagram (pattern 1..4)
//   scroll SECONDS                   a scrolling list of the "line TEXT" lines after it
//   sound KIND AT [SECONDS [SEED]]   a synthesised sound (kick, whistle, bounce, crowd)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MovieScene {
    enum Kind { LOGO, CARD, PITCH, SCROLL } kind = LOGO;
    double seconds = 0;
    std::string title, subtitle;
    int32_t pattern = 1;
    std::vector<std::string> lines;
};

struct MovieSound {
    std::string kind;
    double at = 0, seconds = 0;
    uint32_t seed = 1;
};

struct MovieScript {
    int32_t width = 320, height = 240, rate = 15, quantiser = 4, key = 30;
    std::vector<MovieScene> scenes;
    std::vector<MovieSound> sounds;
};

// False with "FILE:LINE: why" for a line it cannot take, a movie line
// missing or repeated, or a script without a scene.
bool MOVIESCRIPT_parse(const std::string &text, const std::string &file, MovieScript *out, std::string *error);
// The movie's frame count.
int32_t MOVIESCRIPT_frames(const MovieScript &script);
