// The database's text sources under assets/db/: "countries.txt",
// "leagues.txt" and "teams.txt" (their formats are described at the top of
// each file). Text is UTF-8; '#' starts a comment.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct KvdbsCountry {
    uint16_t id = 0;
    std::string code;
    std::u16string name, frenchName;
    std::vector<std::u16string> given, stems, endings;
};

struct KvdbsLeague {
    uint16_t id = 0, parent = 0;
    bool group = false, listed = false;
    std::map<std::string, std::u16string> names; // by language code
    std::vector<uint16_t> ids;
};

enum class KvdbsKind { CLUB, NATIONAL, YOUTH };

struct KvdbsTeam {
    uint16_t id = 0;
    KvdbsKind kind = KvdbsKind::CLUB;
    std::string country; // its code
    int32_t strength = 1;
    int32_t kitClass = 0; // 1-5 for the youth teams that have one
    std::u16string name, shortName, abbreviation, altName;
};

struct KvdbSources {
    std::vector<KvdbsCountry> countries;
    std::vector<KvdbsLeague> leagues;
    std::vector<KvdbsTeam> teams;
};

// Reads the three files of the folder; false with "file:line: reason".
bool KVDBS_read(const std::string &folder, KvdbSources *sources, std::string *error);
// The same from the files' texts (for tests).
bool KVDBS_parse(const std::string &countries, const std::string &leagues, const std::string &teams,
                 KvdbSources *sources, std::string *error);

// UTF-8 to UTF-16 (invalid bytes become U+FFFD).
std::u16string KVDBS_utf16(const std::string &text);
// UTF-16 to UTF-8, a unit a character (the sources' names need no pairs).
std::string KVDBS_utf8(const std::u16string &text);
