// The database images: a world of leagues, teams and players laid out as the
// main image "kvdb.dbi", a language image "kvdb_%s.dbi" per language and a
// player-name image "kvdbp%s.dbi" (layouts in game/data/db/kvdb_image.h and
// kvdb_layout.h). Records are written in ascending id order whatever order
// the world gives them in.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A text per language code ("eng", "fre", ...); "eng" stands for every
// language the map does not name.
template <typename T> using KvdbwByLanguage = std::map<std::string, T>;

struct KvdbwLeague {
    uint16_t id = 0;
    uint16_t parent = 0;
    bool group = false;
    bool listed = false;
    std::vector<uint16_t> ids; // sub-leagues of a group, else teams
    KvdbwByLanguage<std::u16string> names;
};

struct KvdbwTeamText {
    std::u16string name, altName, shortName, abbreviation;
};

struct KvdbwTeam {
    uint16_t id = 0;
    uint32_t money = 0;
    uint16_t country = 0;
    uint8_t crest = 0;
    bool club = true;
    uint8_t info1 = 0, info2 = 0, info3 = 0, info4 = 0, info6 = 0, info15 = 0;
    std::array<uint8_t, 11> kit1{}, kit2{};
    uint8_t formationFamily = 0, style = 0, setting1 = 0, setting2 = 0, setting3 = 0, setting4 = 0;
    uint8_t defenceShape = 2, midfieldShape = 4, attackShape = 1;
    std::vector<uint16_t> squad; // at most 31
    KvdbwByLanguage<KvdbwTeamText> texts;
};

struct KvdbwPlayer {
    uint16_t id = 0;
    uint16_t country = 0;
    uint8_t pinfo3 = 0, nationalPosition = 0, clubPosition = 0, nationalRole = 0, clubRole = 0;
    uint16_t value = 0;
    uint8_t clubNumber = 0, nationalNumber = 0, pinfo4 = 0, pinfo5 = 0, pinfo6 = 0, pinfo7 = 0, pinfo8 = 0, pinfo9 = 0;
    uint16_t pinfo10 = 0;
    std::array<uint8_t, 12> attributes{}; // a1-a12
    uint8_t rating = 0, nameCode = 0, pinfo12 = 0;
    std::u16string firstName, surname; // an empty first name writes the surname alone
};

struct KvdbwWorld {
    std::vector<KvdbwLeague> leagues;
    std::vector<KvdbwTeam> teams;
    std::vector<KvdbwPlayer> players;
};

// The three images; false with the reason when the world does not fit their
// layouts (a name too long, a list too long, ids given twice, ...).
bool KVDBW_mainImage(const KvdbwWorld &world, std::vector<uint8_t> *out, std::string *error);
bool KVDBW_languageImage(const KvdbwWorld &world, const std::string &language, std::vector<uint8_t> *out,
                         std::string *error);
bool KVDBW_nameImage(const KvdbwWorld &world, std::vector<uint8_t> *out, std::string *error);

// The files' forms: each image followed by the world's build stamp, the main
// image packed, every file with its CRC trailer.
bool KVDBW_mainFile(const KvdbwWorld &world, std::vector<uint8_t> *out, std::string *error);
bool KVDBW_languageFile(const KvdbwWorld &world, const std::string &language, std::vector<uint8_t> *out,
                        std::string *error);
bool KVDBW_nameFile(const KvdbwWorld &world, std::vector<uint8_t> *out, std::string *error);
