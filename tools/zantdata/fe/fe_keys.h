// The key table and the text colours of the front end, from their sources
// under assets/fe/: "keys/english.txt" becomes "engkdb.txt" (UTF-16LE lines
// of the code, two tabs and the character, closed by "END"), "ferpref.txt"
// the preferences file with the sixteen default colour slots, both in
// data/feart/.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using FeKeyEntry = std::pair<int32_t, char16_t>;

// Lines "CODE CHARACTER" (the character as itself in UTF-8, or U+XXXX); '#'
// starts a comment. False with "FILE:LINE: why" for a code outside 32..255
// or given twice, or a character that is not exactly one.
bool FEKEYS_read(const std::string &file, std::vector<FeKeyEntry> *out, std::string *error);
std::vector<uint8_t> FEKEYS_bytes(const std::vector<FeKeyEntry> &entries);

// Sixteen lines "A R G B" (0..255 each); false with "FILE:LINE: why" for a
// number that fails to parse, a line of another count, or more than sixteen.
bool FEPREF_read(const std::string &file, std::vector<uint32_t> *colours, std::string *error);
std::vector<uint8_t> FEPREF_bytes(const std::vector<uint32_t> &colours);

bool FEKEYS_writeinstall(const std::string &root, const std::string &assets, std::string *error);
