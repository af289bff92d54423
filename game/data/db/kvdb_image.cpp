// Checking and attaching the database images. The module owns the
// reference block beside the attached images: table 0's league record
// addresses and the league name, team text and player text addresses.
#include "game/data/db/kvdb_image.h"

#include "engine/debug/print.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/data/db/kvdb_layout.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_text.h"

#include <cstring>

namespace {

// Checks the database images and lays fixed tables over them, leaving the records where they are
// in the image bytes. KVDB_attach drops the former attachment, has the images checked, compares
// their section counts and build stamps, then gathers object addresses into one array and sets up
// three tables. The helpers that run after the checks follow offsets without testing them, so that
// order must be kept. The text lookups read g_attach, whose addresses lead into the images, so the
// images must stay in memory until KVDB_detach.
constexpr const char *KINDNAMES[KVDB_IMAGEKINDS] = {"main", "language", "player-name"};

// One allocation holds four runs of addresses one after another. With 2 leagues, 3 teams and 5
// players it has 12 slots: leagues from 0, league names from 2, team texts from 4, player texts
// from 7. The array is owned here, the bytes it points to are not.
struct AttachState {
    const uint8_t **references = nullptr; // leagues, league names, team texts, player texts
    int32_t leagues = 0;
    int32_t teams = 0;
    int32_t players = 0;
    int32_t attached = 0;
};
AttachState g_attach;

// The bytes of one image under check, with every read bounded by its length.
struct ImageView {
    const uint8_t *bytes;
    // Starts as the bytes held and is narrowed to the image's stated length before any section is
    // checked.
    int64_t length;
    const char *kind;

    // Compares size with what is left instead of adding it to at, so a large value cannot
    // overflow. Size 0 at the very end of the image passes.
    bool holds(int64_t at, int64_t size) const { return at >= 0 && size >= 0 && at <= length && size <= length - at; }
    // Has no bound of its own; the range must be known to lie in the image.
    uint32_t u32(int64_t at) const { return MEM_getle(bytes + at, 4); }
};

// Returns 0 so that a check can report and fail in one statement.
int32_t refuse(const ImageView &view, const char *reason, int64_t where)
{
    PRINT_printf(PRINT_ALERT, "KVDB_attach - %s image refused: %s (byte %lld)\n", view.kind, reason, (long long)where);
    return 0;
}

// The same for functions that return a position, where 0 would not be negative and so would not
// read as a failure.
int64_t refuseSection(const ImageView &view, const char *reason, int64_t where)
{
    refuse(view, reason, where);
    return -1;
}

// A section's start after checking its header; -1 when refused.
int64_t sectionAt(const ImageView &view, int32_t slot, int64_t entrySize, uint32_t *count)
{
    int64_t at = view.u32(KVDB_SECTION[slot]);
    // The section's header must be inside the image before its count and flag are read.
    if (!view.holds(at, KVDB_SECTIONHEADER))
        return refuseSection(view, "section outside the image", KVDB_SECTION[slot]);
    *count = view.u32(at);
    // Entries are used as offsets from the section's start, and a section is taken in that form
    // only with the flag at 0.
    if (view.u32(at + 4) != 0)
        return refuseSection(view, "relocation flag not 0", at + 4);
    // The product is formed in 64 bits, so a huge count cannot wrap to a small size. A count of 0
    // passes.
    if (!view.holds(at + KVDB_SECTIONHEADER, (int64_t)*count * entrySize))
        return refuseSection(view, "entries outside the image", at);
    return at;
}

// The object of entry i of a pointer section (its offset checked to lie in the image), or -1.
int64_t objectAt(const ImageView &view, int64_t section, uint32_t i)
{
    // Offsets count from the section, not from the image: entry value 40 in a section at byte 64
    // means byte 104.
    int64_t at = section + view.u32(section + KVDB_SECTIONHEADER + 4 * (int64_t)i);
    // The second test excludes the end of the image, which holds accepts for size 0. Just the
    // object's first byte is assured, so callers still test its extent.
    return view.holds(at, 0) && at < view.length ? at : -1;
}

int32_t checkLeagues(const ImageView &view)
{
    uint32_t count = 0;
    int64_t section = sectionAt(view, 0, 4, &count);
    if (section < 0)
        return 0;
    // Starting below 0 lets the first id be 0.
    int64_t previous = -1;
    for (uint32_t i = 0; i < count; i++) {
        int64_t at = objectAt(view, section, i);
        // The record's first four bytes are tested before its count is read, since that count
        // decides how much more must be there.
        if (at < 0 || !view.holds(at, 4))
            return refuse(view, "league record outside the image", section);
        uint32_t ids = KVDB_getField(view.bytes + at, KvdbLeagueField::COUNT);
        // The ids take two bytes each, so a count of 20 needs 40 bytes from IDS on.
        if (!view.holds(at + KvdbLeagueField::IDS, 2 * (int64_t)ids))
            return refuse(view, "league list outside the image", at);
        int64_t id = KVDB_getField(view.bytes + at, KvdbLeagueField::ID);
        // Equal ids are refused too, so an id names one league.
        if (id <= previous)
            return refuse(view, "league ids not ascending", at);
        previous = id;
    }
    return 1;
}

// A record section of ascending u16 ids at byte 0 of each record.
int32_t checkRecords(const ImageView &view, int32_t slot, int32_t recordSize, uint32_t limit, const char *what)
{
    uint32_t count = 0;
    int64_t section = sectionAt(view, slot, recordSize, &count);
    if (section < 0)
        return 0;
    // For players the limit is the largest u32, so this test can refuse teams alone.
    if (count > limit)
        return refuse(view, what, section);
    int64_t previous = -1;
    for (uint32_t i = 0; i < count; i++) {
        // Records lie one after another behind the section header, and sectionAt has already
        // covered the whole run, so the read needs no further test.
        int64_t at = section + KVDB_SECTIONHEADER + (int64_t)i * recordSize;
        int64_t id = MEM_getle(view.bytes + at, 2);
        if (id <= previous)
            return refuse(view, "ids not ascending", at);
        previous = id;
    }
    return 1;
}

int32_t checkLeagueNames(const ImageView &view)
{
    uint32_t count = 0;
    int64_t section = sectionAt(view, 0, 4, &count);
    if (section < 0)
        return 0;
    for (uint32_t i = 0; i < count; i++) {
        int64_t at = objectAt(view, section, i);
        // An offset outside the image is reported with the same message as a name that does not
        // end in time.
        if (at < 0 || !KVDB_textEnds(view.bytes, view.length, at, KVDB_LEAGUENAMEUNITS))
            return refuse(view, "league name without its terminator", section);
    }
    return 1;
}

int32_t checkTeamTexts(const ImageView &view)
{
    uint32_t count = 0;
    int64_t section = sectionAt(view, 1, 4, &count);
    if (section < 0)
        return 0;
    for (uint32_t i = 0; i < count; i++) {
        int64_t at = objectAt(view, section, i);
        // Everything before the name area has a fixed place, so it is tested as one piece before
        // the first word is read.
        if (at < 0 || !view.holds(at, KvdbTeamText::NAMEAREA))
            return refuse(view, "team text outside the image", section);
        int64_t area = at + KvdbTeamText::NAMEAREA;
        // The first u16 is the distance from the name area to the alternative name in 16-bit
        // units: 12 means 24 bytes further on, 0 means both names share one text.
        int64_t alternative = area + 2 * (int64_t)MEM_getle(view.bytes + at, 2);
        if (!KVDB_textEnds(view.bytes, view.length, at + KvdbTeamText::ABBREVIATION, KvdbTeamText::ABBREVIATIONUNITS) ||
            !KVDB_textEnds(view.bytes, view.length, at + KvdbTeamText::SHORTNAME, KvdbTeamText::SHORTNAMEUNITS) ||
            !KVDB_textEnds(view.bytes, view.length, area, KvdbTeamText::NAMEUNITS) ||
            !KVDB_textEnds(view.bytes, view.length, alternative, KvdbTeamText::NAMEUNITS))
            return refuse(view, "team text without its terminator", at);
    }
    return 1;
}

int32_t checkPlayerTexts(const ImageView &view)
{
    uint32_t count = 0;
    int64_t section = sectionAt(view, 2, 4, &count);
    if (section < 0)
        return 0;
    for (uint32_t i = 0; i < count; i++) {
        int64_t at = objectAt(view, section, i);
        // The offset is tested first, so that -1 never reaches the text check.
        if (at < 0 || !KVDB_textEnds(view.bytes, view.length, at + KvdbPlayerText::NAME, KvdbPlayerText::NAMEUNITS))
            return refuse(view, "player text without its terminator", section);
    }
    return 1;
}

// Follows the offsets without tests; the image must have passed KVDB_checkImage.
uint32_t sectionCount(const KvdbImage *image, int32_t slot)
{
    return MEM_getle(image->bytes + MEM_getle(image->bytes + KVDB_SECTION[slot], 4), 4);
}

const uint8_t *sectionStart(const KvdbImage *image, int32_t slot)
{
    return image->bytes + MEM_getle(image->bytes + KVDB_SECTION[slot], 4);
}

// Fills references[0..count) with the objects of a pointer section.
void collect(const KvdbImage *image, int32_t slot, const uint8_t **references)
{
    // The caller provides room for the section's full count; KVDB_attach sizes the array from
    // these same counts.
    const uint8_t *section = sectionStart(image, slot);
    uint32_t count = MEM_getle(section, 4);
    for (uint32_t i = 0; i < count; i++)
        references[i] = section + MEM_getle(section + KVDB_SECTIONHEADER + 4 * i, 4);
}

// The whole entry is reset before it is filled, so nothing of an earlier attachment stays behind.
// Capacity equals count, and a negative override means the table has no edited counterpart.
void setImageTable(int32_t n, uint32_t type, uint32_t recordSize, uint32_t count, uint8_t *records, int32_t override)
{
    KvdbTable *table = KVDB_table(n);
    *table = KvdbTable{};
    table->type = type;
    table->fixed = 1;
    table->recordSize = recordSize;
    table->capacity = count;
    table->count = count;
    table->committedCount = count;
    table->records = records;
    table->override = override >= 0 ? KVDB_table(override) : nullptr;
}

// Texts are found by the position of the record in the main image, so the counts must agree: 18
// league names beside 20 leagues would leave positions 18 and 19 without one. The first mismatch
// found is the one reported.
bool parallel(const KvdbImage *main, const KvdbImage *language, const KvdbImage *names)
{
    const char *reason = nullptr;
    if (sectionCount(language, 0) != sectionCount(main, 0))
        reason = "league names";
    else if (sectionCount(language, 1) != sectionCount(main, 1))
        reason = "team texts";
    else if (sectionCount(names, 2) != sectionCount(main, 2))
        reason = "player texts";
    if (reason)
        PRINT_printf(PRINT_ALERT, "KVDB_attach - the %s are not parallel to the main image\n", reason);
    return reason == nullptr;
}

} // namespace

int32_t KVDB_imageLength(const uint8_t *bytes, int32_t size)
{
    if (!bytes || size < KVDB_IMAGEHEADER)
        return 0;
    // The length as the image states it, not compared with size; a caller must do that before
    // relying on it.
    return (int32_t)MEM_getle(bytes + KVDB_IMAGELENGTH, 4);
}

int32_t KVDB_checkImage(int32_t kind, const uint8_t *bytes, int32_t size)
{
    // Comes first because kind indexes the name and tag arrays.
    if (kind < 0 || kind >= KVDB_IMAGEKINDS)
        return 0;
    ImageView view = {bytes, size, KINDNAMES[kind]};
    if (!bytes || size < KVDB_IMAGEHEADER || std::memcmp(bytes, KVDB_IMAGETAGS[kind], KVDB_IMAGETAG) != 0)
        return refuse(view, "wrong kind tag", 0);
    uint32_t length = MEM_getle(bytes + KVDB_IMAGELENGTH, 4);
    if (length < (uint32_t)KVDB_IMAGEHEADER || length > (uint32_t)size)
        return refuse(view, "wrong length", KVDB_IMAGELENGTH);
    // From here on bytes behind the stated length, where a stamp may stand, count as outside the
    // image.
    view.length = length;
    switch (kind) {
    case KVDB_IMAGE_MAIN:
        // The checks stop at the first refusal. At most 511 teams gives positions 0 to 510, which
        // leaves 511 free to mean no team.
        return checkLeagues(view) &&
               checkRecords(view, 1, KVDB_TEAMRECORD, KVDB_MAXIMAGETEAMS, "more than 511 teams") &&
               checkRecords(view, 2, KVDB_PLAYERRECORD, 0xFFFFFFFFu, "too many players");
    case KVDB_IMAGE_LANGUAGE:
        return checkLeagueNames(view) && checkTeamTexts(view);
    default:
        return checkPlayerTexts(view);
    }
}

int32_t KVDB_checkOnce(int32_t kind, KvdbImage *image)
{
    if (!image || !image->bytes)
        return 0;
    // State 0 is unchecked, 1 accepted and -1 refused, and a verdict is kept. Whoever puts other
    // bytes into the slot must set the state back to 0, or the old verdict stands for them.
    if (image->state == 0)
        image->state = KVDB_checkImage(kind, image->bytes, image->size) ? 1 : -1;
    return image->state > 0;
}

void KVDB_detach()
{
    // The tables are emptied before the array is freed, because the league table's records are
    // that array.
    for (int32_t n = KVDB_LEAGUES; n <= KVDB_PLAYERS; n++) {
        KvdbTable *table = KVDB_table(n);
        *table = KvdbTable{};
        table->fixed = 1;
        table->type = (uint32_t)n;
    }
    if (g_attach.references)
        MEM_free(g_attach.references);
    // With the counts back at 0 the text lookups return null, and a second call finds nothing to
    // free.
    g_attach = AttachState{};
}

int32_t KVDB_imageStamp(const uint8_t *bytes, int32_t size, uint32_t *stamp)
{
    int32_t length = KVDB_imageLength(bytes, size);
    // The stamp follows the stated length: for length 1000 its tag is at byte 1000 and its value
    // at 1004. A length beyond size makes the difference negative and is refused by the same test.
    // Without a stamp *stamp is left as it was.
    if (length <= 0 || size - length < KVDB_STAMPSIZE || std::memcmp(bytes + length, KVDB_STAMPTAG, 4) != 0)
        return 0;
    *stamp = MEM_getle(bytes + length + 4, 4);
    return 1;
}

namespace {

// Parallel images of two builds can still disagree (one build's team names
// over the other's ratings): only a stamp tells them apart. An image without
// one (made by hand, or a peer's image in memory) cannot be told apart and
// is taken.
bool oneBuild(const KvdbImage *mainImage, const KvdbImage *languageImage, const KvdbImage *playerNameImage)
{
    const KvdbImage *images[] = {mainImage, languageImage, playerNameImage};
    bool seen = false, differ = false;
    uint32_t first = 0;
    for (const KvdbImage *image : images) {
        uint32_t stamp = 0;
        if (!KVDB_imageStamp(image->bytes, image->size, &stamp))
            continue;
        // Comparing with the first stamp found is enough to tell whether all agree. Stamps 5,
        // none, 7 differ; 5, none, 5 do not. This line must run before first and seen are updated.
        differ = differ || (seen && stamp != first);
        first = seen ? first : stamp;
        seen = true;
    }
    if (!differ)
        return true;
    PRINT_printf(PRINT_ALERT, "KVDB_attach - the database images come from different builds: refused as damaged\n");
    return false;
}

} // namespace

void KVDB_attach(KvdbImage *mainImage, KvdbImage *languageImage, KvdbImage *playerNameImage)
{
    // Done before any check, so a refused attach leaves nothing attached rather than the former
    // images.
    KVDB_detach();
    // The order counts: parallel reads section offsets that the three checks have to vouch for
    // first.
    if (!KVDB_checkOnce(KVDB_IMAGE_MAIN, mainImage) || !KVDB_checkOnce(KVDB_IMAGE_LANGUAGE, languageImage) ||
        !KVDB_checkOnce(KVDB_IMAGE_NAMES, playerNameImage) || !parallel(mainImage, languageImage, playerNameImage) ||
        !oneBuild(mainImage, languageImage, playerNameImage))
        return;
    int32_t leagues = (int32_t)sectionCount(mainImage, 0);
    int32_t teams = (int32_t)sectionCount(mainImage, 1);
    int32_t players = (int32_t)sectionCount(mainImage, 2);
    int64_t slots = 2 * (int64_t)leagues + teams + players;
    // At least one slot is asked for, so images without entries do not request an empty block.
    const uint8_t **references = static_cast<const uint8_t **>(
        MEM_alloc("kvdbref", (int32_t)((slots > 0 ? slots : 1) * (int64_t)sizeof(uint8_t *)), MEM_defaultflags));
    if (!references) {
        PRINT_printf(PRINT_ALERT, "KVDB_attach - no memory for the references\n");
        return;
    }
    // These four calls fix the order of the runs that the lookups below compute their indexes
    // from. With 20 leagues and 500 teams the player texts start at 540.
    collect(mainImage, 0, references);
    collect(languageImage, 0, references + leagues);
    collect(languageImage, 1, references + 2 * leagues);
    collect(playerNameImage, 2, references + 2 * leagues + teams);
    g_attach = {references, leagues, teams, players, 1};
    // Fixed tables are read-only views: nothing writes through these.
    setImageTable(KVDB_LEAGUES, KVDB_TYPE_LEAGUE, sizeof(uint8_t *), (uint32_t)leagues,
                  reinterpret_cast<uint8_t *>(references), -1);
    // Records are read straight from the image behind the section header, with the edited teams
    // linked as the override.
    setImageTable(KVDB_TEAMS, KVDB_TYPE_TEAM, KVDB_TEAMRECORD, (uint32_t)teams,
                  const_cast<uint8_t *>(sectionStart(mainImage, 1)) + KVDB_SECTIONHEADER, KVDB_EDITEDTEAMS);
    setImageTable(KVDB_PLAYERS, KVDB_TYPE_PLAYER, KVDB_PLAYERRECORD, (uint32_t)players,
                  const_cast<uint8_t *>(sectionStart(mainImage, 2)) + KVDB_SECTIONHEADER, KVDB_EDITEDPLAYERS);
}

int32_t KVDB_isAttached()
{
    return g_attach.attached;
}

// The index is the league's position in the main image, not its id. Null when out of range, and so
// for any index while nothing is attached.
const uint8_t *KVDB_leagueName(int32_t index)
{
    return index >= 0 && index < g_attach.leagues ? g_attach.references[g_attach.leagues + index] : nullptr;
}

const uint8_t *KVDB_teamText(int32_t index)
{
    return index >= 0 && index < g_attach.teams ? g_attach.references[2 * g_attach.leagues + index] : nullptr;
}

// Skips both league runs and the team texts, so it relies on the order in which KVDB_attach filled
// the array.
const uint8_t *KVDB_playerText(int32_t index)
{
    return index >= 0 && index < g_attach.players ? g_attach.references[2 * g_attach.leagues + g_attach.teams + index]
                                                   : nullptr;
}
