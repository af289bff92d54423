// Sequence scores: the text a note sequence is compiled from, and a
// disassembler that prints a sequence's events back one to a line.
//
// '#' starts a comment; words are separated by blanks. Lines run in order,
// each waiting its length (in steps, 100 a second at the default tempo)
// before the next:
//   head dm|midx                  an optional head before the events
//   program CH P                  channel CH (0..15) plays program P
//   volume CH V | pan CH P | bend CH B   controllers 7 and 10, the bend 0..127
//   note CH KEY VEL LEN           a note held LEN steps, then released
//   chord CH KEY,KEY.. VEL LEN    notes started together
//   drum KEY VEL LEN              a note on channel 9 (the drum channel)
//   rest LEN
//   loop N {   ...   }            the lines between repeat N + 1 times
//                                 (N 128 or more: for ever)
// The sequence ends with the end event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False with *error "FILE:LINE: why" for a line it cannot compile.
bool SEQS_compile(const std::string &text, const std::string &file, std::vector<uint8_t> *out, std::string *error);
bool SEQS_compilefile(const std::string &path, std::vector<uint8_t> *out, std::string *error);
// One line per event: "DELTA name args", the head first; a cut event ends
// the listing with "cut".
std::string SEQS_disassemble(const std::vector<uint8_t> &data);
