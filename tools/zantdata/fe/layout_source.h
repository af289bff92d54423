// Layout sources: one text file per screen, read into the records the
// layout writer lays out. Lines ('#' starts a comment):
//
//   group NAME | focus ID | transition WORD SECONDS SECONDS     the header
//   object KIND ID                                               starts an object
//   rect X Y W H | z Z | flags N | clip X0 Y0 X1 Y1 | opacity F | state S
//   shapeflags N                                                 how its pictures are drawn (0x80 blends by alpha)
//   help TEXT... | nav WORD... | navgroup ID | link ID | sound N | mute MASK
//   on MESSAGE VALUE [state S] -> TARGET MESSAGE [A] VALUE [sound N]
//   anim ID x|y|z|opacity linear|cubic SECONDS [delay SECONDS] [relative] [idle] P0 P1 [P2 P3]
//   role button VALUE | role back | role list
//   focus up|down|left|right ID                                  a release that way focuses ID
//   FIELD VALUE                                                  the kind's own fields
//
// Numbers are decimal or 0x hex; ids are up to four characters (padded
// with spaces); messages and input words may be given by name (release,
// focus, activate, press, pointer, up, down, ...), words joined with '|';
// TARGET "screen" is the owner screen.
#pragma once

#include "tools/zantdata/fe/layout_kinds.h"

#include <cstdint>
#include <string>
#include <vector>

struct LayoutActionSource {
    int8_t state = -1;
    int8_t sound = -1;
    uint16_t trigger = 0;
    uint32_t triggerValue = 0;
    uint32_t target = 0;
    uint16_t message = 0;
    uint32_t argument = 0;
    uint32_t value = 0;
};

struct LayoutAnimSource {
    uint32_t id = 0;
    uint32_t flags = 0;
    float duration = 0.0f;
    float delay = 0.0f;
    float p[4] = {};
};

struct LayoutFieldValue {
    const LayoutField *field;
    double value;      // numbers and shape ids
    std::string text;  // texture names
    int line;
};

struct LayoutObjectSource {
    const LayoutKind *kind = nullptr;
    uint32_t id = 0;
    uint32_t flags = 1; // active
    float x = 0, y = 0, z = 0, width = 0, height = 0;
    float clip[4] = {};
    float opacity = 1.0f;
    uint32_t shapeFlags = 0;
    int8_t state = -1;
    std::vector<uint16_t> help;
    int helpLine = 0;
    uint32_t navWord = 0;
    uint32_t navGroup = 0;
    uint32_t link = 0;
    int8_t sound = -1;
    uint8_t mute = 0;
    std::vector<LayoutActionSource> actions;
    std::vector<LayoutAnimSource> animators;
    std::vector<LayoutFieldValue> fields;
    int line = 0;
};

struct LayoutSource {
    std::string file;
    std::string group = "COMMON";
    uint32_t focus = 0;
    uint32_t transition = 0;
    float durations[2] = {};
    // Other screens ("FOLDER/SCREEN") that share this layout whole.
    std::vector<std::string> also;
    std::vector<LayoutObjectSource> objects;
};

// Reads a source's text; false with "FILE:LINE: why" for an unknown kind,
// keyword or field, a value that fails to parse or lies outside its field,
// an id given twice or longer than four characters.
bool LAYOUTS_parse(const std::string &text, const std::string &file, LayoutSource *out, std::string *error);
bool LAYOUTS_read(const std::string &path, LayoutSource *out, std::string *error);

// The four-character id of a text (space padded); false past four.
bool LAYOUTS_id(const std::string &text, uint32_t *id);
