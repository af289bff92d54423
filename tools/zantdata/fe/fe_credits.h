// The credits file: "assets/fe/credits.txt" written as "credits.txt" in the
// front end's art folder, the UTF-16 TAB fields the credits screen reads.
//
// Source lines ('#' starts a comment line, blank lines are skipped):
//   = ID          opens a block whose title is FE text ID (1..65535)
//   any text      one credit line of the current block (UTF-8)
//
// Each line becomes a record "TITLE<TAB>-<TAB>LINE<TAB>" and a line break;
// TITLE is the block's id on its first line and 0 after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes from a source; false with "FILE:LINE: why" for a line
// before any block, a title that is no id, a line of 512 characters or more
// (the reader cuts it), a TAB in a line, the 131st block or a block's 101st
// line (the screen drops them), a block without lines, or text that is not
// UTF-8.
bool FECRED_build(const std::string &file, std::vector<uint8_t> *out, std::string *error);
// Writes DIR/data/feart/credits.txt from the assets' source.
bool FECRED_writeinstall(const std::string &root, const std::string &assets, std::string *error);
