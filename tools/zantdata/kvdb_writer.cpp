// Laying out the database images. Objects of pointer sections start on
// 4-byte boundaries; the readers do not need it, the layout stays tidy.
#include "tools/zantdata/kvdb_writer.h"

#include "engine/mem/byteorder.h"
#include "engine/util/crc.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_layout.h"
#include "tools/zantdata/byte_writer.h"
#include "tools/zantdata/crc_trailer.h"
#include "tools/zantdata/pack_writer.h"

#include <algorithm>
#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

// Bound checked by checkLeagues before anything is written. The error text there spells out 63
// itself, so the two have to change together.
constexpr int32_t LEAGUE_IDS = 63;
// At two bytes an id, a full squad takes 62 bytes of the team record. writeTeam has no bound of
// its own and relies on checkTeams having applied this one.
constexpr size_t SQUAD_IDS = 31;
// Stands between first name and surname in the name image, where a zero unit already means the end
// of the text.
constexpr uint16_t SEPARATOR = 0xFFFF;

// The items in ascending id order; false when an id is given twice.
template <typename T>
bool byId(const std::vector<T> &items, std::vector<const T *> *sorted, std::string *error, const char *what)
{
    // The list holds pointers into the caller's vector, so that vector must stay alive and
    // unchanged while the list is used. Entries are appended, so the list has to come in empty.
    for (const T &item : items)
        sorted->push_back(&item);
    // Sorting puts equal ids side by side, so comparing neighbours finds every duplicate: 5, 3, 5
    // becomes 3, 5, 5 and the last pair fails.
    std::stable_sort(sorted->begin(), sorted->end(), [](const T *a, const T *b) { return a->id < b->id; });
    for (size_t i = 1; i < sorted->size(); i++) {
        if ((*sorted)[i]->id == (*sorted)[i - 1]->id) {
            *error = std::string(what) + " id " + std::to_string((*sorted)[i]->id) + " given twice";
            return false;
        }
    }
    return true;
}

// Falls back from the asked language to "eng", then to an empty value, so a missing text is not an
// error. A national team built with "eng" and "fre" texts gives its English ones for "ger". The
// result is a reference into the map or to the static empty value, never a copy.
template <typename T> const T &inLanguage(const KvdbwByLanguage<T> &texts, const std::string &language)
{
    static const T none{};
    auto found = texts.find(language);
    if (found != texts.end())
        return found->second;
    found = texts.find("eng");
    return found != texts.end() ? found->second : none;
}

// Pads with zero bytes up to the next multiple of 4, counted from the start of the image: 10 bytes
// become 12, while 12 stay 12.
void align(Bytes *out)
{
    while (out->size() % 4)
        out->push_back(0);
}

// Writes two bytes a unit and closes with a zero unit, so an empty text still takes two bytes.
void appendText(Bytes *out, const std::u16string &text)
{
    for (char16_t unit : text)
        BYTEW_appendle(out, unit, 2);
    BYTEW_appendle(out, 0, 2);
}

// The limit counts the closing zero unit, hence the strict comparison: with 15 units, a text of 14
// fits and one of 15 is refused.
bool fits(const std::u16string &text, size_t units, const std::string &what, std::string *error)
{
    if (text.size() < units)
        return true;
    *error = what + " is longer than " + std::to_string(units - 1) + " characters";
    return false;
}

// The image's header; the caller fills the section offsets.
Bytes header(int32_t kind)
{
    // Everything but the tag starts as zero, so a section slot the image does not use keeps offset
    // 0; the name image, for one, fills only slot 2.
    Bytes out(KVDB_IMAGEHEADER, 0);
    std::memcpy(out.data(), KVDB_IMAGETAGS[kind], KVDB_IMAGETAG);
    return out;
}

// Has to run after the last section, since it records the size reached so far. The stamp and
// trailer that the file functions add later are not part of this length.
void finish(Bytes *out)
{
    MEM_putle(out->data() + KVDB_IMAGELENGTH, (uint32_t)out->size(), 4);
}

// A pointer section of the objects made by `object` (appended at the end).
template <typename F> void pointerSection(Bytes *out, int32_t slot, size_t count, F object)
{
    // A section is the count, a zero word, one 4-byte offset per object, then the objects. With
    // three objects the table ends 20 bytes in, which is where the first object starts.
    align(out);
    size_t section = out->size();
    MEM_putle(out->data() + KVDB_SECTION[slot], (uint32_t)section, 4);
    BYTEW_appendle(out, (uint32_t)count, 4);
    BYTEW_appendle(out, 0, 4);
    // The whole offset table is reserved before any object is appended, so objects of varying
    // length can follow it and each offset is patched in once known.
    out->resize(out->size() + 4 * count, 0);
    for (size_t i = 0; i < count; i++) {
        align(out);
        // Offsets count from the section's start, not the image's. The data pointer is fetched
        // anew on each pass because appending an object may move the buffer.
        MEM_putle(out->data() + section + KVDB_SECTIONHEADER + 4 * i, (uint32_t)(out->size() - section), 4);
        object(i, out);
    }
}

// Reserves zeroed records of one fixed size, which need no offset table, and returns where the
// first one starts. That is an offset into the image rather than a pointer, as later growth may
// move the buffer.
size_t recordSection(Bytes *out, int32_t slot, size_t count, size_t recordSize)
{
    align(out);
    size_t section = out->size();
    MEM_putle(out->data() + KVDB_SECTION[slot], (uint32_t)section, 4);
    BYTEW_appendle(out, (uint32_t)count, 4);
    BYTEW_appendle(out, 0, 4);
    out->resize(out->size() + count * recordSize, 0);
    return section + KVDB_SECTIONHEADER;
}

// Expects a zeroed record of KVDB_TEAMRECORD bytes; whatever is not set here stays zero.
void writeTeam(uint8_t *r, const KvdbwTeam &t)
{
    using namespace KvdbTeamField;
    KVDB_putField(r, ID, t.id);
    KVDB_putField(r, MONEY, t.money);
    KVDB_putField(r, COUNTRY, t.country);
    KVDB_putField(r, CREST, t.crest);
    KVDB_putField(r, ISCLUB, t.club ? 1 : 0);
    KVDB_putField(r, INFO1, t.info1);
    KVDB_putField(r, INFO2, t.info2);
    KVDB_putField(r, INFO3, t.info3);
    KVDB_putField(r, INFO4, t.info4);
    KVDB_putField(r, INFO6, t.info6);
    KVDB_putField(r, INFO15, t.info15);
    // The count tells how many squad entries are real, as the unused ones after them are left
    // zero.
    KVDB_putField(r, SQUADCOUNT, (uint32_t)t.squad.size());
    for (int32_t i = 0; i < 11; i++) {
        KVDB_putField(r, KIT1[i], t.kit1[(size_t)i]);
        KVDB_putField(r, KIT2[i], t.kit2[(size_t)i]);
    }
    KVDB_putField(r, FORMATIONFAMILY, t.formationFamily);
    KVDB_putField(r, DEFAULTSTYLE, t.style);
    KVDB_putField(r, DEFAULTSETTING1, t.setting1);
    KVDB_putField(r, DEFAULTSETTING2, t.setting2);
    KVDB_putField(r, DEFAULTSETTING3, t.setting3);
    KVDB_putField(r, DEFAULTSETTING4, t.setting4);
    KVDB_putField(r, DEFENCESHAPE, t.defenceShape);
    KVDB_putField(r, MIDFIELDSHAPE, t.midfieldShape);
    KVDB_putField(r, ATTACKSHAPE, t.attackShape);
    // Ids keep the order of the squad vector; they are not sorted here.
    for (size_t i = 0; i < t.squad.size(); i++)
        MEM_putle(r + SQUAD + 2 * i, t.squad[i], 2);
}

// Fills one zeroed player record. The names and pinfo12 are not stored here: nameImage writes
// them, so a change to those fields belongs there.
void writePlayer(uint8_t *r, const KvdbwPlayer &p)
{
    using namespace KvdbPlayerField;
    KVDB_putField(r, ID, p.id);
    KVDB_putField(r, COUNTRY, p.country);
    KVDB_putField(r, PINFO3, p.pinfo3);
    KVDB_putField(r, NATIONALPOSITION, p.nationalPosition);
    KVDB_putField(r, CLUBPOSITION, p.clubPosition);
    KVDB_putField(r, NATIONALROLE, p.nationalRole);
    KVDB_putField(r, CLUBROLE, p.clubRole);
    KVDB_putField(r, VALUE, p.value);
    KVDB_putField(r, CLUBNUMBER, p.clubNumber);
    KVDB_putField(r, NATIONALNUMBER, p.nationalNumber);
    KVDB_putField(r, PINFO4, p.pinfo4);
    KVDB_putField(r, PINFO5, p.pinfo5);
    KVDB_putField(r, PINFO6, p.pinfo6);
    KVDB_putField(r, PINFO7, p.pinfo7);
    KVDB_putField(r, PINFO8, p.pinfo8);
    KVDB_putField(r, PINFO9, p.pinfo9);
    KVDB_putField(r, PINFO10, p.pinfo10);
    for (int32_t a = 0; a < 12; a++)
        KVDB_putField(r, ATTRIBUTES[a], p.attributes[(size_t)a]);
    KVDB_putField(r, RATING, p.rating);
    KVDB_putField(r, NAMECODE, p.nameCode);
}

bool checkLeagues(const std::vector<const KvdbwLeague *> &leagues, std::string *error)
{
    for (const KvdbwLeague *league : leagues) {
        std::string what = "league " + std::to_string(league->id);
        // The limits come from the field definitions themselves, while the message names the width
        // in words: 12 bits hold ids up to 4095.
        if (league->id > KVDB_fieldMax(KvdbLeagueField::ID) || league->parent > KVDB_fieldMax(KvdbLeagueField::PARENT)) {
            *error = what + ": an id beyond 12 bits";
            return false;
        }
        if (league->ids.size() > (size_t)LEAGUE_IDS) {
            *error = what + " lists more than 63 ids";
            return false;
        }
    }
    return true;
}

// Must pass before writeTeam runs, because a longer squad would be written past its place in the
// record.
bool checkTeams(const std::vector<const KvdbwTeam *> &teams, std::string *error)
{
    if (teams.size() > (size_t)KVDB_MAXIMAGETEAMS) {
        *error = "more than 511 teams";
        return false;
    }
    for (const KvdbwTeam *team : teams) {
        if (team->squad.size() > SQUAD_IDS) {
            *error = "team " + std::to_string(team->id) + " lists more than 31 players";
            return false;
        }
    }
    return true;
}

} // namespace

bool KVDBW_mainImage(const KvdbwWorld &world, std::vector<uint8_t> *out, std::string *error)
{
    std::vector<const KvdbwLeague *> leagues;
    std::vector<const KvdbwTeam *> teams;
    std::vector<const KvdbwPlayer *> players;
    // Every check comes before the first byte is laid out, and the output is assigned only at the
    // end, so a failure leaves the caller's buffer as it was.
    if (!byId(world.leagues, &leagues, error, "league") || !byId(world.teams, &teams, error, "team") ||
        !byId(world.players, &players, error, "player") || !checkLeagues(leagues, error) || !checkTeams(teams, error))
        return false;
    Bytes image = header(KVDB_IMAGE_MAIN);
    pointerSection(&image, 0, leagues.size(), [&](size_t i, Bytes *o) {
        const KvdbwLeague &l = *leagues[i];
        // A league object is four bytes of packed fields followed by two bytes per listed id: 20
        // ids make 44 bytes, and an empty league is just the four.
        uint8_t head[4] = {};
        KVDB_putField(head, KvdbLeagueField::ID, l.id);
        KVDB_putField(head, KvdbLeagueField::PARENT, l.parent);
        KVDB_putField(head, KvdbLeagueField::GROUP, l.group ? 1 : 0);
        KVDB_putField(head, KvdbLeagueField::LISTED, l.listed ? 1 : 0);
        KVDB_putField(head, KvdbLeagueField::COUNT, (uint32_t)l.ids.size());
        o->insert(o->end(), head, head + 4);
        for (uint16_t id : l.ids)
            BYTEW_appendle(o, id, 2);
    });
    size_t at = recordSection(&image, 1, teams.size(), KVDB_TEAMRECORD);
    for (const KvdbwTeam *team : teams) {
        writeTeam(image.data() + at, *team);
        at += KVDB_TEAMRECORD;
    }
    // Appending this section may move the buffer, so it waits until the team records are filled;
    // the offset is then reused for the players.
    at = recordSection(&image, 2, players.size(), KVDB_PLAYERRECORD);
    for (const KvdbwPlayer *player : players) {
        writePlayer(image.data() + at, *player);
        at += KVDB_PLAYERRECORD;
    }
    finish(&image);
    *out = std::move(image);
    return true;
}

// Leagues and teams are sorted by id just as in the main image, so the same index means the same
// league or team in both.
bool KVDBW_languageImage(const KvdbwWorld &world, const std::string &language, std::vector<uint8_t> *out,
                         std::string *error)
{
    std::vector<const KvdbwLeague *> leagues;
    std::vector<const KvdbwTeam *> teams;
    if (!byId(world.leagues, &leagues, error, "league") || !byId(world.teams, &teams, error, "team"))
        return false;
    for (const KvdbwLeague *league : leagues) {
        if (!fits(inLanguage(league->names, language), KVDB_LEAGUENAMEUNITS,
                  "the name of league " + std::to_string(league->id), error))
            return false;
    }
    for (const KvdbwTeam *team : teams) {
        // The fallback to English covers the whole set of texts. A team that has an entry for the
        // language but an empty field in it keeps that field empty.
        const KvdbwTeamText &text = inLanguage(team->texts, language);
        std::string what = "team " + std::to_string(team->id);
        if (!fits(text.name, KvdbTeamText::NAMEUNITS, what + "'s name", error) ||
            !fits(text.altName, KvdbTeamText::NAMEUNITS, what + "'s other name", error) ||
            !fits(text.shortName, KvdbTeamText::SHORTNAMEUNITS, what + "'s short name", error) ||
            !fits(text.abbreviation, KvdbTeamText::ABBREVIATIONUNITS, what + "'s abbreviation", error))
            return false;
    }
    Bytes image = header(KVDB_IMAGE_LANGUAGE);
    pointerSection(&image, 0, leagues.size(),
                   [&](size_t i, Bytes *o) { appendText(o, inLanguage(leagues[i]->names, language)); });
    pointerSection(&image, 1, teams.size(), [&](size_t i, Bytes *o) {
        const KvdbwTeamText &text = inLanguage(teams[i]->texts, language);
        size_t start = o->size();
        o->resize(start + KvdbTeamText::NAMEAREA, 0);
        // Name length plus its closing zero, which is also the distance in units from the name to
        // the other name: a name of 4 units stores 5.
        MEM_putle(o->data() + start, (uint32_t)text.name.size() + 1, 2);
        // The two short texts sit at fixed places in the zeroed area. The checks above keep each
        // below its limit, so at least one zero unit remains to end it.
        for (size_t u = 0; u < text.abbreviation.size(); u++)
            MEM_putle(o->data() + start + KvdbTeamText::ABBREVIATION + 2 * u, text.abbreviation[u], 2);
        for (size_t u = 0; u < text.shortName.size(); u++)
            MEM_putle(o->data() + start + KvdbTeamText::SHORTNAME + 2 * u, text.shortName[u], 2);
        appendText(o, text.name);
        appendText(o, text.altName);
    });
    finish(&image);
    *out = std::move(image);
    return true;
}

bool KVDBW_nameImage(const KvdbwWorld &world, std::vector<uint8_t> *out, std::string *error)
{
    std::vector<const KvdbwPlayer *> players;
    if (!byId(world.players, &players, error, "player"))
        return false;
    for (const KvdbwPlayer *player : players) {
        // The two extra units are the separator and the closing zero: 6 and 8 letters make 16. As
        // the end is already counted, a sum equal to the limit still fits.
        size_t units = player->firstName.size() + 1 + player->surname.size() + 1;
        if (units > (size_t)KvdbPlayerText::NAMEUNITS) {
            *error = "the name of player " + std::to_string(player->id) + " is too long";
            return false;
        }
    }
    Bytes image = header(KVDB_IMAGE_NAMES);
    // Uses slot 2 and ascending ids, like the players of the main image, so an index found there
    // serves here too.
    pointerSection(&image, 2, players.size(), [&](size_t i, Bytes *o) {
        const KvdbwPlayer &p = *players[i];
        // A leading unit carries the masked bits of pinfo12 ahead of the text; the length check
        // above does not count it.
        BYTEW_appendle(o, p.pinfo12 & KvdbPlayerText::LEAD_PINFO12, 2);
        for (char16_t unit : p.firstName)
            BYTEW_appendle(o, unit, 2);
        // Written even when the first name is empty, so the surname always follows a separator.
        BYTEW_appendle(o, SEPARATOR, 2);
        appendText(o, p.surname);
    });
    finish(&image);
    *out = std::move(image);
    return true;
}

namespace {

// Every image file of one world carries the main image's CRC after the
// image, so the game can refuse a folder that mixes two builds.
bool stamp(const KvdbwWorld &world, Bytes *image, std::string *error)
{
    // The main image is built again from the world instead of being passed in. The same world
    // gives the same bytes, so the files agree without depending on the order they are written in.
    Bytes main;
    if (!KVDBW_mainImage(world, &main, error))
        return false;
    // Taken over the unpacked image, before any stamp or trailer is added.
    uint32_t crc = CRC_calc16(main.data(), (int32_t)main.size());
    image->insert(image->end(), KVDB_STAMPTAG, KVDB_STAMPTAG + 4);
    // Four bytes, lowest first: 0x1234 is stored as 34 12 00 00. With the tag, the stamp adds 8
    // bytes.
    for (int i = 0; i < 4; i++)
        image->push_back((uint8_t)(crc >> (8 * i)));
    return true;
}

} // namespace

bool KVDBW_mainFile(const KvdbwWorld &world, std::vector<uint8_t> *out, std::string *error)
{
    Bytes image;
    // The stamp goes on before packing and so ends up inside the packed data, while the trailer is
    // appended last, after the packed bytes.
    if (!KVDBW_mainImage(world, &image, error) || !stamp(world, &image, error))
        return false;
    if (!PACKW_pack(image.data(), image.size(), out)) {
        *error = "the main image cannot be packed";
        return false;
    }
    CRCW_append(out);
    return true;
}

// Unlike the main file this one is not packed. It works directly in the caller's buffer, which is
// to be used only when the result is true: if the stamp fails, the bare image is already in it.
bool KVDBW_languageFile(const KvdbwWorld &world, const std::string &language, std::vector<uint8_t> *out,
                        std::string *error)
{
    if (!KVDBW_languageImage(world, language, out, error) || !stamp(world, out, error))
        return false;
    CRCW_append(out);
    return true;
}

bool KVDBW_nameFile(const KvdbwWorld &world, std::vector<uint8_t> *out, std::string *error)
{
    // Stamping builds the main image, so the limits on leagues and teams can make this fail too,
    // although the names alone do not depend on them.
    if (!KVDBW_nameImage(world, out, error) || !stamp(world, out, error))
        return false;
    CRCW_append(out);
    return true;
}
