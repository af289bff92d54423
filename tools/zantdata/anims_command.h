// zantdata anims: the animate table "aiseqs.tbi" from its text source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One row of the text table:
//   ID MOTION FOLLOW FALLBACK HEADING BLEND LEAD FLAGS
// FLAGS is "-", a hex number, or words joined by ',': loco (0x4), start
// (0x10), always (0x80), mirror (0x8000). '#' starts a comment.
//
// Builds the table file. Refused with a reason: a bad or repeated row, a
// missing id (every id 0..524 needs a row), an id, follow-up or fallback of
// 525 or more, a motion name of more than 9 characters, and an id whose
// fallback chain never reaches an always-playable row. With clips (the names
// of the motion archive) non-null, a motion not among them is refused too.
bool ANIMSW_build(const std::string &text, const std::vector<std::string> *clips, std::vector<uint8_t> *table,
                  std::string *error);

// For "zantdata data": root/data/cmn/be/aiseqs.tbi from the game's table,
// "assets/anims/aiseqs.txt" below the current folder, else in the source tree.
bool ANIMS_writeInstall(const std::string &root, std::string *error);

// "zantdata anims TABLE OUT [ARCHIVE]": ARCHIVE is the motion archive whose
// names every motion must be among.
int ANIMS_command(int argc, char **argv);
