// zant-match's input scripts: what users hold on their pads, tick by tick,
// as lines "TICK[+TICKS] PORT.SLOT [U D L R] [b0..b11] [q0..q3] [k1..k31]
// [KHHHH]": from that tick (the match's played ticks, and the frames spent
// under an in-match menu, where the ticks stand still) for TICKS ticks (1
// without), the pad of that port's slot holds the directions (up, down,
// left, right) and buttons named, the port's camera quadrant is q (3 when no
// line names one) and its special key k. K puts the key word HHHH (hex) in
// the slot's word, which a menu reads as the key its owner typed (K000D
// Return, K5000 down). Lines may overlap; what they hold adds up.
// "#" starts a comment line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct InputLine {
    uint32_t tick;
    uint32_t ticks;
    uint8_t port, slot;
    uint16_t pad;      // the slot's pad word: directions 0-3, buttons 4-15
    int8_t quadrant;   // -1 none
    uint8_t special;   // 0 none
};

constexpr int32_t INPUT_TABLE_BYTES = 72;

// Reads a script: true, or false with "FILE:LINE: reason".
bool INPUT_parse(const std::string &text, const std::string &fileName, std::vector<InputLine> *out,
                 std::string *error);
// The eight port records at a tick, in the match's layout.
void INPUT_table(const std::vector<InputLine> &lines, uint32_t tick, uint8_t table[INPUT_TABLE_BYTES]);
// "TEAM[:PORT.SLOT]": true with the parts (port and slot 0 without them).
bool INPUT_parseUser(const std::string &text, int32_t *team, int32_t *port, int32_t *slot);
