// Whether the team-select screens' list boxes are wide enough for the rows
// they show: every league name, and every team by the name its list falls
// back to (the full name when it fits, else the short name), measured in the
// fonts the game draws them with.
#pragma once

#include "tools/zantdata/fe/layout_source.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct KvdbwWorld;

struct LayfitTeamName {
    std::u16string name, shortName;
};

// By league id: its names and its teams' names (a group's are its
// sub-leagues' teams), in every language they are given in.
struct LayfitRows {
    std::map<uint16_t, std::vector<std::u16string>> leagues;
    std::map<uint16_t, std::vector<LayfitTeamName>> teams;
};

// The game's font files of one language by layout font number (font 1
// falls back to font 0, as in the game); an empty entry is not checked. A
// refusal names the language when it is given.
struct LayfitFonts {
    std::vector<uint8_t> files[3];
    std::string language;
};

// The names of the database's leagues and of their teams: in every language
// they are given in, or, for a language code ("grk"), those that language
// shows (its own names, else the English ones).
LayfitRows LAYFIT_rows(const KvdbwWorld &world, const std::string &language = "");

// False with "FILE:LINE: the list box ID of SCREEN is W wide, but its row
// "TEXT" needs N [in the LANGUAGE fonts]" for the first list too narrow, or
// "... the row "TEXT" of the list box ID of SCREEN has "C", which the
// LANGUAGE fonts do not draw" (also when a font is refused).
bool LAYFIT_check(const LayoutSource &source, const std::string &screen, const LayfitRows &rows,
                  const LayfitFonts &fonts, std::string *error);
