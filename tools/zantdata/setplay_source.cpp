// Reading the set plays' sources and laying out their play files.
#include "tools/zantdata/setplay_source.h"

#include "game/match/setplay/playfile.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/pack_writer.h"
#include "tools/zantdata/source_reader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

// Turns the set plays' text sources into binary play files and packs them into one archive. Each
// source is read line by line into variants, each a director block followed by its player tracks.
// Bytes are laid out only after the whole text is read, so a point can be used before the line
// that defines it. Offsets inside a variant count from that variant's first byte. Reading and
// layout share one SourceReader, whose line is set to the source line being judged before a
// failure is reported.
struct Point {
    std::string name;
    uint16_t kind = 0, refA = 0, refB = 0, refC = 0;
    int32_t a = 0, b = 0;
    std::string next;
    int line = 0;
};

// A move leaves args empty and uses the point, flags and turn, while the other commands use only
// args. The point stays a name until layout, because its offset is not known while reading.
struct Command {
    uint32_t opcode = 0;
    std::vector<uint32_t> args; // words after the opcode and size
    std::string point;          // a move's first point
    uint16_t moveFlags = 0;
    int16_t turn = 0;
    int line = 0;
};

// A track of kind 1 carries a role code in code. Kind 0 names a point instead, and layout writes
// that point's offset where the code would go. For a director the kind, flags, code and bits are
// not written at all.
struct Block {
    bool director = true;
    uint16_t kind = 0, flags = 0;
    uint32_t code = 0, bits = 0;
    std::string point; // a nearest track's point
    std::vector<Point> points;
    std::vector<Command> commands;
    int line = 0;
};

struct Variant {
    int number = 0;
    int line = 0;
    uint16_t mirror = 0, origin = 0;
    std::vector<Block> blocks; // the director first
};

// Without a '#', find gives npos and substr keeps the whole line. A blank or comment-only line
// gives an empty list, which SPSRC_parse skips, so the parser can read w[0] unchecked.
std::vector<std::string> splitWords(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text.substr(0, text.find('#')));
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Stores the low byte first whatever the host's byte order, so 0x0118 becomes 18 01 00 00. It
// overwrites bytes that are already there and does not grow the vector, so callers resize first.
void put32(std::vector<uint8_t> &out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out[at + i] = (uint8_t)(v >> (8 * i));
}

void put16(std::vector<uint8_t> &out, size_t at, uint32_t v)
{
    out[at] = (uint8_t)v;
    out[at + 1] = (uint8_t)(v >> 8);
}

struct Parser {
    SourceReader r;
    std::vector<Variant> variants;
    // Stays -1 until the "play" line is read, so it also tells whether that line has been seen.
    int entry = -1;

    bool num(const std::string &w, long low, long high, long *out, const char *what)
    {
        if (!SRCR_number(w, low, high, out))
            return r.fail(std::string(what) + " must be from " + std::to_string(low) + " to " + std::to_string(high));
        return true;
    }

    // Points and commands join the newest block of the newest variant; null means no director has
    // opened one yet. The pointer holds only until another block or variant is added, since the
    // vectors may then move.
    Block *block()
    {
        return variants.empty() || variants.back().blocks.empty() ? nullptr : &variants.back().blocks.back();
    }

    bool point(const std::vector<std::string> &w)
    {
        Block *b = block();
        if (!b || w.size() < 5 || (w[2] != "offset" && w[2] != "polar"))
            return r.fail("expected \"point NAME offset X Z\" or \"point NAME polar DISTANCE TURN\" in a block");
        Point p;
        p.name = w[1];
        p.kind = w[2] == "polar" ? 1 : 0;
        p.line = r.line;
        long v;
        if (!num(w[3], -100000, 100000, &v, "a point's first value"))
            return false;
        p.a = (int32_t)v;
        if (!num(w[4], -100000, 100000, &v, "a point's second value"))
            return false;
        p.b = (int32_t)v;
        // The remaining words come in pairs, so a single word left at the end is refused. If a
        // pair is repeated, the later value wins.
        for (size_t i = 5; i < w.size(); i += 2) {
            if (i + 1 >= w.size())
                return r.fail("\"" + w[i] + "\" needs a value");
            if (w[i] == "next") {
                p.next = w[i + 1];
                continue;
            }
            uint16_t *ref = w[i] == "a" ? &p.refA : w[i] == "b" ? &p.refB : w[i] == "c" ? &p.refC : nullptr;
            if (!ref)
                return r.fail("unknown point word \"" + w[i] + "\"");
            if (!num(w[i + 1], 0, 65535, &v, "a reference code"))
                return false;
            *ref = (uint16_t)v;
        }
        // Names need to differ only within a block, because layVariant builds a new name table for
        // each one.
        for (const Point &q : b->points)
            if (q.name == p.name)
                return r.fail("point \"" + p.name + "\" is named twice in its block");
        b->points.push_back(p);
        return true;
    }

    bool command(const std::vector<std::string> &w)
    {
        // The second number is how many values the command takes. A move is handled apart because
        // its options are words that may come in any order.
        static const std::map<std::string, std::pair<uint32_t, size_t>> kOps = {
            {"raise", {PLAYOP_RAISE, 1}},         {"wait-events", {PLAYOP_WAIT_EVENTS, 1}},
            {"hold", {PLAYOP_HOLD_FLAGS, 2}},     {"stop", {PLAYOP_STOP, 0}},
            {"end", {PLAYOP_END, 0}},             {"done", {PLAYOP_DONE, 0}},
            {"wait-done", {PLAYOP_WAIT_DONE, 1}}, {"callback", {PLAYOP_CALLBACK, 2}},
            {"wait", {PLAYOP_WAIT_TICKS, 1}},     {"anim", {PLAYOP_ANIM_FLAGS, 3}},
        };
        Block *b = block();
        if (!b)
            return r.fail("a command outside a director or track block");
        Command c;
        c.line = r.line;
        long v;
        if (w[0] == "move") {
            if (w.size() < 2)
                return r.fail("expected \"move POINT [walk] [reference] [turn T]\"");
            c.opcode = PLAYOP_MOVE;
            c.point = w[1];
            for (size_t i = 2; i < w.size(); i++) {
                if (w[i] == "walk") {
                    c.moveFlags |= PLAYMOVE_WALK;
                } else if (w[i] == "reference") {
                    c.moveFlags |= PLAYMOVE_FROM_REFERENCE;
                } else if (w[i] == "turn" && i + 1 < w.size()) {
                    // A quarter turn or more has no arc corner ahead of him.
                    if (!num(w[++i], -255, 255, &v, "a move's turn"))
                        return false;
                    c.turn = (int16_t)v;
                } else {
                    return r.fail("unknown move word \"" + w[i] + "\"");
                }
            }
            b->commands.push_back(c);
            return true;
        }
        auto op = kOps.find(w[0]);
        if (op == kOps.end())
            return r.fail("unknown command \"" + w[0] + "\"");
        // The command's own word is counted too: "hold" takes 2 values and so needs 3 words.
        if (w.size() != op->second.second + 1)
            return r.fail("\"" + w[0] + "\" takes " + std::to_string(op->second.second) + " values");
        c.opcode = op->second.first;
        for (size_t i = 1; i < w.size(); i++) {
            // -1 is let through and becomes 0xFFFFFFFF when stored as an unsigned word.
            if (!num(w[i], -1, 0x7FFFFFFF, &v, "a command's value"))
                return false;
            c.args.push_back((uint32_t)v);
        }
        b->commands.push_back(c);
        return true;
    }

    bool track(const std::vector<std::string> &w)
    {
        if (variants.empty())
            return r.fail("a track before its variant");
        Variant &var = variants.back();
        if (var.blocks.empty() || !var.blocks[0].director)
            return r.fail("a variant's director comes before its tracks");
        // The director counts as a block too, hence the greater-than: with seven tracks there are
        // 8 blocks, and the next track is refused.
        if (var.blocks.size() > (size_t)SETPLAY_MAX_TRACKS)
            return r.fail("a variant has at most seven player tracks");
        Block b;
        b.director = false;
        b.line = r.line;
        long v;
        size_t i = 3;
        if (w.size() >= 3 && w[1] == "role") {
            b.kind = 1;
            if (!num(w[2], 0, 65535, &v, "a role code"))
                return false;
            b.code = (uint32_t)v;
        } else if (w.size() >= 3 && w[1] == "nearest") {
            b.point = w[2];
        } else {
            return r.fail("expected \"track role CODE\" or \"track nearest POINT\"");
        }
        for (; i < w.size(); i++) {
            // Both words fit only a track chosen by a point; on a role track they end in the error
            // below.
            if (w[i] == "relative" && b.kind == 0)
                b.bits |= PLAYTRACK_POINT_RELATIVE;
            else if (w[i] == "opponents" && b.kind == 0)
                b.bits |= PLAYTRACK_OPPONENTS;
            else if (w[i] == "flags" && i + 1 < w.size() && num(w[++i], 0, 3, &v, "track flags"))
                b.flags = (uint16_t)v;
            else
                return r.fail("unknown track word \"" + w[i] + "\"");
        }
        var.blocks.push_back(b);
        return true;
    }

    // The checks keep the order play, variant, director, tracks. Whatever is not one of the
    // structural words is taken for a command, so a misspelt keyword is reported from there.
    bool line(const std::vector<std::string> &w)
    {
        long v;
        if (w[0] == "play") {
            if (entry >= 0 || w.size() != 2)
                return r.fail("expected one \"play N\" line");
            if (!num(w[1], 0, SETPLAY_ENTRIES - 1, &v, "play"))
                return false;
            entry = (int)v;
            return true;
        }
        if (entry < 0)
            return r.fail("a source begins with \"play N\"");
        if (w[0] == "variant") {
            if (w.size() != 6 || w[2] != "origin" || w[4] != "mirror")
                return r.fail("expected \"variant V origin CODE mirror FLAGS\"");
            Variant var;
            if (!num(w[1], 0, 3, &v, "variant"))
                return false;
            var.number = (int)v;
            var.line = r.line;
            // Comparing with the count read so far makes the numbers run 0, 1, 2 with no gap or
            // repeat, so a variant's number is also its index.
            if ((size_t)var.number != variants.size())
                return r.fail("variants come in order from 0");
            if (!num(w[3], 0, 65535, &v, "origin"))
                return false;
            var.origin = (uint16_t)v;
            if (!num(w[5], 0, 3, &v, "mirror"))
                return false;
            var.mirror = (uint16_t)v;
            variants.push_back(var);
            return true;
        }
        if (w[0] == "director") {
            if (variants.empty() || !variants.back().blocks.empty() || w.size() != 1)
                return r.fail("one \"director\" opens each variant");
            // A new Block is a director by default, so only its line needs setting.
            Block b;
            b.line = r.line;
            variants.back().blocks.push_back(b);
            return true;
        }
        if (w[0] == "track")
            return track(w);
        if (w[0] == "point")
            return point(w);
        return command(w);
    }
};

// The variant's bytes at base (its offset in the file).
bool layVariant(SourceReader &r, const Variant &var, std::vector<uint8_t> &out)
{
    // The director is the first block; without it there are no tracks to
    // count and the record table would be sized from a wrapped count.
    if (var.blocks.empty()) {
        r.line = var.line;
        return r.fail("variant " + std::to_string(var.number) + " has no \"director\"");
    }
    // The header, the director's record and the track table come first, then each block's points
    // and commands in turn. The table is reserved now and filled later, once each block's place is
    // known. resize fills with zeros, so fields not written below stay 0.
    size_t base = out.size();
    size_t tracks = var.blocks.size() - 1;
    size_t records = base + PLAYFILE_VARIANT_SIZE + PLAYFILE_DIRECTOR_SIZE;
    out.resize(records + tracks * PLAYFILE_TRACK_SIZE);
    put32(out, base, PLAYFILE_VARIANT_SIZE);
    put32(out, base + 4, (uint32_t)(records - base));
    put32(out, base + 8, (uint32_t)tracks);
    put16(out, base + 12, var.mirror);
    put16(out, base + 14, var.origin);
    put32(out, base + PLAYFILE_VARIANT_SIZE + 8, PLAYFILE_DIRECTOR_SIZE);
    for (size_t k = 0; k < var.blocks.size(); k++) {
        const Block &b = var.blocks[k];
        r.line = b.line;
        // An empty list is tested first because back() needs at least one command.
        if (b.commands.empty() || (b.commands.back().opcode != PLAYOP_END && b.commands.back().opcode != PLAYOP_STOP))
            return r.fail("a block's commands end with \"end\" or \"stop\"");
        size_t path = out.size();
        // All offsets are worked out before any point is written, so a point's next may lie
        // further down. If the path begins 100 bytes after base, the third point gets 100 plus two
        // point sizes.
        std::map<std::string, uint32_t> at;
        for (size_t i = 0; i < b.points.size(); i++)
            at[b.points[i].name] = (uint32_t)(path + i * PLAYFILE_POINT_SIZE - base);
        // The line is set before the lookup, so a missing name is reported where it is used and
        // not where the block began.
        auto offsetOf = [&](const std::string &name, int line, uint32_t *o) {
            auto f = at.find(name);
            r.line = line;
            if (f == at.end())
                return r.fail("no point \"" + name + "\" in this block");
            *o = f->second;
            return true;
        };
        out.resize(path + b.points.size() * PLAYFILE_POINT_SIZE);
        for (size_t i = 0; i < b.points.size(); i++) {
            const Point &p = b.points[i];
            size_t q = path + i * PLAYFILE_POINT_SIZE;
            // 0 stands for a point without a next. It cannot be confused with a real offset, since
            // the variant's header lies at offset 0.
            uint32_t next = 0;
            if (!p.next.empty() && !offsetOf(p.next, p.line, &next))
                return false;
            put16(out, q, p.kind);
            put16(out, q + 2, p.refA);
            put16(out, q + 4, p.refB);
            put16(out, q + 6, p.refC);
            // Bytes 8 to 11 of the record are left at zero. Negative values are stored in two's
            // complement.
            put32(out, q + 12, (uint32_t)p.a);
            put32(out, q + 16, (uint32_t)p.b);
            put32(out, q + 20, next);
        }
        size_t commands = out.size();
        for (const Command &c : b.commands) {
            size_t q = out.size();
            // A move has a fixed 12 bytes after the command's head, the others 4 for each value,
            // so "anim" with its 3 values also takes 12. The stored size includes the head.
            size_t size = PLAYFILE_COMMAND_SIZE + (c.opcode == PLAYOP_MOVE ? 12 : 4 * c.args.size());
            out.resize(q + size);
            put32(out, q, c.opcode);
            put32(out, q + 4, (uint32_t)size);
            if (c.opcode == PLAYOP_MOVE) {
                uint32_t first;
                if (!offsetOf(c.point, c.line, &first))
                    return false;
                put16(out, q + 8, c.moveFlags);
                put16(out, q + 10, (uint16_t)c.turn);
                // The four bytes before this offset stay zero. A move has no args, so the loop
                // below adds nothing to it.
                put32(out, q + 16, first);
            }
            for (size_t i = 0; i < c.args.size(); i++)
                put32(out, q + 8 + 4 * i, c.args[i]);
        }
        // The points lie directly before the commands, so the distance between the two starts is
        // the path's size in bytes, 0 for a block without points.
        uint32_t commandsAt = (uint32_t)(commands - base), pathSize = (uint32_t)(commands - path);
        if (b.director) {
            put32(out, base + PLAYFILE_VARIANT_SIZE, commandsAt);
            put32(out, base + PLAYFILE_VARIANT_SIZE + 4, pathSize);
            continue;
        }
        // Block 0 is the director, which has its own record after the header, so block k fills
        // table record k - 1.
        size_t rec = records + (k - 1) * PLAYFILE_TRACK_SIZE;
        uint32_t code = b.code;
        // The name table still holds this block's points, so a nearest track must name one of its
        // own. A role code is written unchanged.
        if (b.kind == 0 && !offsetOf(b.point, b.line, &code))
            return false;
        put32(out, rec, commandsAt);
        put32(out, rec + 4, pathSize);
        put32(out, rec + 8, PLAYFILE_TRACK_SIZE);
        put16(out, rec + 12, b.kind);
        put16(out, rec + 14, b.flags);
        put32(out, rec + 16, code);
        put32(out, rec + 20, b.bits);
    }
    return true;
}

} // namespace

// Fills *out only when every check has passed, so a failed source leaves it untouched.
bool SPSRC_parse(const std::string &text, const std::string &file, SetPlaySource *out, std::string *error)
{
    Parser p;
    p.r.file = file;
    p.r.error = error;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        // Blank lines are counted as well, so that reported numbers match the text.
        p.r.line++;
        std::vector<std::string> w = splitWords(raw);
        if (!w.empty() && !p.line(w))
            return false;
    }
    // Something missing from the whole source is reported just past its last line.
    p.r.line++;
    if (p.entry < 0)
        return p.r.fail("no \"play N\" line");
    // Whole-number division puts each run of SETPLAY_GROUP_PLAYS plays in one group, and the group
    // decides how many variants a play must have.
    uint32_t group = (uint32_t)p.entry / SETPLAY_GROUP_PLAYS;
    if (p.variants.size() != PLAYFILE_variantCount(group))
        return p.r.fail("play " + std::to_string(p.entry) + " needs " + std::to_string(PLAYFILE_variantCount(group)) +
                        " variants");
    // The file opens with the offset of its variant table, 4, and then one offset per variant.
    // With two variants this takes 12 bytes, so the first variant starts at 12.
    std::vector<uint8_t> play(4 + 4 * p.variants.size());
    put32(play, 0, 4);
    for (size_t v = 0; v < p.variants.size(); v++) {
        // Each variant starts on a multiple of 4: at 94 bytes, two zeros are added and it starts
        // at 96.
        while (play.size() % 4)
            play.push_back(0);
        // This must come after the padding and before layVariant, which takes the current end of
        // the file as its base.
        put32(play, 4 + 4 * v, (uint32_t)play.size());
        if (!layVariant(p.r, p.variants[v], play))
            return false;
    }
    // The limit is checked on the unpacked bytes; packing happens later, in SPSRC_archive.
    if (play.size() > (size_t)SETPLAY_BUFFER)
        return p.r.fail("the play takes more than the " + std::to_string(SETPLAY_BUFFER) + " bytes of the set-play buffer");
    out->entry = p.entry;
    out->play = std::move(play);
    return true;
}

bool SPSRC_readFolder(const std::string &folder, std::vector<SetPlaySource> *out, std::string *error)
{
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty walk instead of an
    // exception, so the code is tested after the loop.
    for (const auto &e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".txt")
            files.push_back(e.path().string());
    if (ec) {
        *error = folder + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified. Sorting makes the same file get the blame each time when two
    // sources give one play.
    std::sort(files.begin(), files.end());
    // One slot per play, found by its number and not by the file's name. A negative entry marks a
    // slot still empty.
    out->assign(SETPLAY_ENTRIES, SetPlaySource{});
    for (const std::string &f : files) {
        std::vector<uint8_t> bytes;
        SetPlaySource s;
        if (!ZDCLI_readfile(f, &bytes, error) || !SPSRC_parse(std::string(bytes.begin(), bytes.end()), f, &s, error))
            return false;
        // The "play" line is limited to 0 up to SETPLAY_ENTRIES - 1, so the entry is a valid index
        // here.
        if ((*out)[s.entry].entry >= 0) {
            *error = f + ": play " + std::to_string(s.entry) + " has another source";
            return false;
        }
        (*out)[s.entry] = std::move(s);
    }
    // A missing play fails the whole folder, and the lowest missing number is the one reported.
    for (int n = 0; n < SETPLAY_ENTRIES; n++)
        if ((*out)[n].entry < 0) {
            *error = folder + ": no source for play " + std::to_string(n);
            return false;
        }
    return true;
}

// Members keep the order of plays, which from SPSRC_readFolder is the order of their numbers. One
// play that cannot be packed stops the archive before anything is put in it.
bool SPSRC_archive(const std::vector<SetPlaySource> &plays, std::vector<uint8_t> *archive, std::string *error)
{
    std::vector<BigMember> members;
    for (const SetPlaySource &s : plays) {
        BigMember m;
        char name[16];
        // Play 7 becomes "play07". The 16 bytes hold even the longest int, 11 characters, with the
        // prefix and the closing zero.
        std::snprintf(name, sizeof name, "play%02d", s.entry);
        m.name = name;
        if (!PACKW_pack(s.play.data(), s.play.size(), &m.data)) {
            *error = std::string(name) + " cannot be packed";
            return false;
        }
        members.push_back(std::move(m));
    }
    return BIGW_write(2, members, archive, error);
}
