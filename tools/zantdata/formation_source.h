// The formation source (assets/formation/units.txt): the line tables, the 48
// formation units and the base spot of every position the units use. One
// reader for both outputs, so the file the match loads and the tables the
// game is built with cannot disagree: "formdata.kpr" (a 104-byte block per
// unit member, in unit order, for a team defending the goal at negative z)
// and the built-in tables' C++ source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int FORMSRC_UNITS = 48;
constexpr int FORMSRC_MEMBERS = 5;
constexpr int FORMSRC_POSITIONS = 36;
constexpr int FORMSRC_CLASSES = 19;
constexpr int FORMSRC_LINES = 3; // defence, midfield, attack
constexpr int FORMSRC_ROLES = 4; // goalkeeper and the three lines
constexpr int FORMSRC_NONE = -1;
constexpr int FORMSRC_BLOCK_BYTES = 104;

struct FormSourceUnit {
    int members;
    int flag;
    int ids[FORMSRC_MEMBERS];
    int classes[FORMSRC_MEMBERS];
};

struct FormSourceLine {
    int id, count, flag, unitA, unitB, fewer; // unitB, fewer: FORMSRC_NONE for none
};

// Index 0 with the ball, 1 without.
struct FormSourcePlay {
    int spread[2], push[2], shareX[2], shareZ[2]; // percent, whole units, percent, percent
};

struct FormSourcePosition {
    bool given;
    int line; // 0 goalkeeper .. 3 attack
    int x, z;
};

struct FormSource {
    int layoutWidth, layoutLength;
    int insideWidth, insideLength, margin;
    FormSourceUnit units[FORMSRC_UNITS];
    std::vector<FormSourceLine> lines[FORMSRC_LINES];
    FormSourcePlay play[FORMSRC_ROLES];
    FormSourcePosition positions[FORMSRC_POSITIONS];
};

// Reads a whole source: true, or false with "FILE:LINE: reason".
bool FORMSRC_parse(const std::string &text, const std::string &fileName, FormSource *out, std::string *error);
// The default source, assets/formation/units.txt.
bool FORMSRC_readDefault(FormSource *out, std::string *error);

// "formdata.kpr": the members' blocks in unit order.
std::vector<uint8_t> FORMSRC_blocks(const FormSource &source);
// The game's built-in line and unit tables as a C++ source file.
std::string FORMSRC_tableSource(const FormSource &source);
