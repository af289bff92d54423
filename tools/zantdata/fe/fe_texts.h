// The front end's texts: one source per language, "assets/fe/texts/LANGUAGE.txt",
// lines "ID text" in UTF-8, written as each language's ".loc" file.
//
// A line "base english" first takes every id the file does not give from
// the English file (for a text not yet translated); the ids filled that way
// are reported. '#' starts a comment line. The text keeps "\n" (a line break
// for the splitter) and '_' (its hard space) as they are written.
#pragma once

#include "tools/zantdata/loc_writer.h"

#include <string>
#include <vector>

struct FeTextSource {
    std::string language;       // the registry's name: "english", "portbrzl", ...
    std::vector<LocText> texts; // in file order
    std::string base;           // "" or the language named by "base"
    std::string file;
};

// Reads one source; false with "FILE:LINE: why" for a line without an id and
// a text, an id that fails to parse or is given twice, text that is not
// UTF-8, or a "base" line that is not the first.
bool FETEXT_read(const std::string &file, const std::string &language, FeTextSource *out, std::string *error);

// Every language's texts, complete: each language gives every id English
// gives (or takes it from its base), and no id English lacks. filled gets
// "LANGUAGE: id N from english" for each text taken from a base.
bool FETEXT_readall(const std::string &folder, std::vector<FeTextSource> *out, std::vector<std::string> *filled,
                    std::string *error);

// Writes each language's ".loc" into DIR/data/cmn/fe/.
bool FETEXT_writeinstall(const std::string &root, const std::string &folder, std::string *error);

// The UTF-16 units of UTF-8 text; false for a malformed sequence.
bool FETEXT_utf16(const std::string &utf8, std::u16string *out);
