// The text of savetool dump: a user data file's slots, team header, settings
// record and change areas, or a saved game's save-block fields, change
// blocks and entry copy; and the text of savetool highlight.
#include "tools/savetool/savecheck.h"

#include "engine/mem/byteorder.h"
#include "engine/util/crc.h"
#include "game/data/save/savelayout.h"
#include "game/data/tourn/cupsetup.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_saveblock.h"
#include "game/present/hilite.h"
#include "game/present/replay.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Turns the raw bytes of a user data file, a saved game or a highlight into readable text,
// appended piece by piece. Fields are read at fixed offsets by small readers that check no bounds,
// so the callers compare the file's size with a section's end before entering it, and a short file
// gives a shorter dump. The dumps print checksums as stored without testing them; the highlight
// text also carries a verdict and, for a sound file, runs a playback to find its first tick.
void add(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Formats into a fixed buffer, which cuts the text of one call at 511 characters, so a long run
// such as the settings bytes is appended in small pieces.
void add(std::string &out, const char *format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

uint32_t word(const uint8_t *p)
{
    return MEM_getle(p, 4);
}

// UTF-16 as 7-bit text (other characters as '?'), at most n characters.
std::string narrow(const uint8_t *p, int32_t n)
{
    std::string s;
    for (int32_t i = 0; i < n; i++) {
        // Each character takes two bytes, so p must have 2 * n of them readable unless a zero
        // comes earlier. A surrogate pair counts as two characters and gives two question marks.
        uint32_t c = MEM_getle(p + 2 * i, 2);
        if (!c)
            break;
        s += c >= 32 && c < 127 ? (char)c : '?';
    }
    return s;
}

void dumpEntry(std::string &out, const char *label, const uint8_t *e)
{
    // Only this word depends on the tag: an entry without it still has its fields printed.
    const char *state = word(e + SAVE_ENTRY_TAG) != SAVE_TAG_ZANT ? "empty" : "tagged";
    add(out, "%s: %s state %d home \"%s\" away \"%s\" competition \"%s\" cup type %u format %u/%u cup \"%s\"\n", label,
        state, (int)word(e + SAVE_ENTRY_STATE), narrow(e + SAVE_ENTRY_HOME, 33).c_str(),
        narrow(e + SAVE_ENTRY_AWAY, 33).c_str(), narrow(e + SAVE_ENTRY_COMPNAME, 33).c_str(), word(e + SAVE_ENTRY_CUPTYPE),
        word(e + SAVE_ENTRY_FORMAT), word(e + SAVE_ENTRY_FORMAT2), narrow(e + SAVE_ENTRY_CUPNAME, 22).c_str());
    add(out, "  sizes %u + %u data crc %04x header crc %04x\n", word(e + SAVE_ENTRY_TOURNSIZE), word(e + SAVE_ENTRY_DBSIZE),
        word(e + SAVE_ENTRY_DATACRC), word(e + SAVE_ENTRY_HEADERCRC));
}

// The tables lie back to back after the header, each as long as the length list says. Those
// lengths come from the file unchecked, so the length parameter bounds the reads of the record
// counts; the header itself must be readable.
void dumpChangeBlock(std::string &out, const uint8_t *b, int32_t length)
{
    add(out, "  tag %08x version %08x total %u\n", word(b + SAVE_DB_TAG), word(b + SAVE_DB_VERSION), word(b + SAVE_DB_TOTAL));
    static const int32_t tables[4] = {5, 6, 3, 4};
    // Held in 64 bits, since four unchecked 32-bit lengths can add up to more than 32 bits hold.
    int64_t at = SAVE_DB_HEADER;
    for (int32_t k = 0; k < 4; k++) {
        uint32_t bytes = word(b + SAVE_DB_LENGTHS + 4 * k);
        // A table opens with a word whose low 24 bits are its record count: 0x02000005 gives 5. A
        // table under four bytes, or one starting too near the end of the area, shows 0 records
        // instead of being read.
        uint32_t count = bytes >= 4 && at + 4 <= length ? word(b + at) & 0xFFFFFF : 0;
        add(out, "  table %d: %u bytes, %u records\n", (int)tables[k], bytes, count);
        at += bytes;
    }
}

std::string dumpUser(const SaveBytes &file)
{
    std::string out;
    add(out, "user data file, %zu bytes\n", file.size());
    for (int32_t slot = 0; slot < SAVE_SLOTS && (size_t)(slot + 1) * SAVE_ENTRY_SIZE <= file.size(); slot++) {
        char label[16];
        std::snprintf(label, sizeof label, "slot %02d", (int)slot);
        dumpEntry(out, label, file.data() + slot * SAVE_ENTRY_SIZE);
    }
    if (file.size() >= (size_t)SAVE_AREA_AT + SAVE_TEAMHEADER_SIZE) {
        const uint8_t *h = file.data() + SAVE_AREA_AT;
        // Team numbers are signed 16-bit values, so 0xFFFF prints as -1, while the leagues print
        // unsigned.
        add(out, "teams: crc %04x tag %08x side 0 league %u team %d side 1 league %u team %d\n", word(h), word(h + 4),
            MEM_getle(h + 8, 2), (int)(int16_t)MEM_getle(h + 10, 2), MEM_getle(h + 12, 2),
            (int)(int16_t)MEM_getle(h + 14, 2));
    }
    if (file.size() >= (size_t)SAVE_AREA_AT + SAVE_CHANGES_AT) {
        const uint8_t *s = file.data() + SAVE_AREA_AT + SAVE_SETTINGS_AT;
        add(out, "settings: crc %04x tag %08x bytes", word(s), word(s + 4));
        for (int32_t i = 8; i < SAVE_SETTINGS_SIZE; i++)
            add(out, " %02x", s[i]);
        out += "\n";
    }
    for (const SaveChangeArea &a : SAVE_CHANGEAREAS) {
        if (file.size() < (size_t)SAVE_AREA_AT + a.at + a.size)
            break;
        const uint8_t *p = file.data() + SAVE_AREA_AT + a.at;
        add(out, "changes %d: crc %04x\n", (int)a.maskBit, word(p));
        dumpChangeBlock(out, p, a.size);
    }
    return out;
}

std::string dumpGame(const SaveBytes &file)
{
    std::string out;
    add(out, "saved game, %zu bytes\n", file.size());
    if (file.size() < (size_t)SAVE_GAMEFILE_SIZE)
        return out;
    TournSaveHeader h{};
    TOURN_readSaveHeader(file.data(), &h);
    CupSetup setup{};
    TOURN_readSaveSetup(file.data(), &setup);
    add(out, "save block: cup type %u round %u processed %u scores %u history %u draws %u\n", h.cupType, h.roundCounter,
        h.processedCount, h.scoreCount, h.historyCursor, h.drawCount);
    add(out, "  record counts %u %u %u %u, set-up type %u users %u first %u seeds %u %u %u %u %u %u\n", h.recordCounts[0],
        h.recordCounts[1], h.recordCounts[2], h.recordCounts[3], setup.cupType, setup.userTeamCount, setup.userTeams[0],
        setup.seeds[0], setup.seeds[1], setup.seeds[2], setup.seeds[3], setup.seeds[4], setup.seeds[5]);
    add(out, "database part:\n");
    dumpChangeBlock(out, file.data() + SAVE_TOURN_SIZE, SAVE_DBPART_MAX);
    add(out, "entry copy of slot %u:\n", word(file.data() + SAVE_COPY_SLOT));
    dumpEntry(out, "  copy", file.data() + SAVE_COPY_ENTRY);
    return out;
}

std::string tickText(const uint8_t *snapshot)
{
    // A cut's frame keeps its tick negated.
    int32_t tick = (int32_t)word(snapshot + REPLAY_TICK);
    char text[32];
    std::snprintf(text, sizeof text, tick < 0 ? "%d (cut)" : "%d", tick < 0 ? -tick : tick);
    return text;
}

// The oldest frame a playback of the block shows: the block is copied so the
// file's bytes stay as they were read.
std::string firstTick(const uint8_t *block, int32_t records)
{
    // The block must have passed HILITE_verify, since REPLAY_MATCHBYTES bytes are copied from it
    // without a size check.
    SaveBytes copy(block, block + REPLAY_MATCHBYTES);
    if (!REPLAY_start(copy.data(), -1, REPLAY_MATCHBYTES))
        return "unknown (no playback)";
    // Goes back by the whole record count, passed in the upper 16 bits: 3 records become 196608.
    REPLAY_rewind(records << 16);
    std::string text = tickText(REPLAY_getCurrent());
    REPLAY_stop(-1);
    return text;
}

} // namespace

// Appends to the text without clearing it and returns the verdict of HILITE_verify unchanged; the
// branches at the end only put that verdict into words.
int32_t SAVETOOL_highlight(const SaveBytes &file, std::string *text)
{
    std::string &out = *text;
    const int32_t whole = HILITE_fileSize();
    const int32_t size = file.size() < (size_t)whole ? (int32_t)file.size() : whole;
    const uint8_t *f = file.data();
    add(out, "highlight file, %zu bytes\n", file.size());
    // The header is the 48 bytes before the crc word, its tag included.
    if (size >= HILITE_CRC)
        add(out, "header: name \"%s\" game mode %u leagues %u/%u teams %u/%u tag %08x\n",
            narrow(f + SAVE_HILITE_NAME, SAVE_HILITE_NAMECHARS).c_str(), word(f + SAVE_HILITE_MODE),
            MEM_getle(f + SAVE_HILITE_LEAGUES, 2), MEM_getle(f + SAVE_HILITE_LEAGUES + 2, 2),
            MEM_getle(f + SAVE_HILITE_TEAMS, 2), MEM_getle(f + SAVE_HILITE_TEAMS + 2, 2), word(f + HILITE_TAG));
    const int32_t verdict = HILITE_verify(f, size);
    // Leaves before the crc and body are read, as a short file may not hold them.
    if (size < whole) {
        add(out, "bad: short file, %zu of %d bytes\n", file.size(), whole);
        return verdict;
    }
    const uint32_t stored = word(f + HILITE_CRC);
    // The body's crc is cut to 16 bits but the stored word is compared in full, so a stored
    // 0x00011234 does not match a body crc of 0x1234.
    const uint32_t body = CRC_calc16(f + HILITE_BODY, HILITE_bodySize()) & 0xFFFF;
    add(out, "crc: stored %04x body %04x\n", stored, body);
    if (verdict == 1) {
        const uint8_t *block = f + HILITE_BODY;
        const int32_t records = (int32_t)word(block);
        add(out, "records: %d\n", (int)records);
        // The block starts with its record count, and the snapshot right behind it at byte 4
        // supplies the last tick.
        add(out, "ticks: first %s last %s\n", firstTick(block, records).c_str(), tickText(block + 4).c_str());
        out += "sound\n";
    } else if (verdict == -1) {
        out += "bad: not a highlight file (no ZANT tag)\n";
    } else if (stored != body) {
        out += "bad: the crc does not match the body\n";
    } else {
        out += "bad: the block's record count or record lengths do not fit its area\n";
    }
    return verdict;
}

std::string SAVETOOL_dump(SaveFileKind kind, const SaveBytes &file)
{
    return kind == SaveFileKind::GAME ? dumpGame(file) : dumpUser(file);
}
