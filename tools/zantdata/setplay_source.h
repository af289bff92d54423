// The set plays' text sources (assets/setplays/, one file per play) and the
// "stplay.dti" archive built from them: 18 packed play files in entry order.
//
// A source: "play N" (the entry, 0..17), then per variant "variant V origin
// CODE mirror FLAGS", its "director" and its "track role CODE" or "track
// nearest POINT [relative] [opponents]" blocks (each may add "flags F"),
// each holding path points and commands:
//   point NAME offset X Z | point NAME polar DISTANCE TURN, each with
//     [a CODE] [b CODE] [c CODE] [next NAME]
//   move POINT [walk] [reference] [turn T]
//   raise BITS, wait-events BITS, hold FLAGS ON, stop, end, done,
//   wait-done BITS, callback SLOT SET, wait TICKS, anim SET CLEAR SPEED
// "#" starts a comment. Points are named within their block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SetPlaySource {
    int entry = -1;
    std::vector<uint8_t> play; // the unpacked play file
};

// Reads one source (file names the errors "FILE:LINE: why").
bool SPSRC_parse(const std::string &text, const std::string &file, SetPlaySource *out, std::string *error);
// Every "*.txt" of the folder; exactly one source per entry 0..17.
bool SPSRC_readFolder(const std::string &folder, std::vector<SetPlaySource> *out, std::string *error);
// The archive: each play packed, in entry order.
bool SPSRC_archive(const std::vector<SetPlaySource> &plays, std::vector<uint8_t> *archive, std::string *error);
