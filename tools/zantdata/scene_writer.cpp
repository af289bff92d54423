// Lays out scene blobs and the scene list, and authors the walk-out scene.
#include "tools/zantdata/scene_writer.h"

#include "engine/mem/byteorder.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/byte_writer.h"
#include "tools/zantdata/cli.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

void pad4(std::vector<uint8_t> &out)
{
    while (out.size() % 4)
        out.push_back(0);
}

void putFloat(std::vector<uint8_t> &out, size_t at, float v)
{
    MEM_putle(out.data() + at, std::bit_cast<uint32_t>(v), 4);
}

} // namespace

bool SCENEW_splineTrack(const std::vector<SceneSplineKey> &keys, SceneTrack *out, std::string *error)
{
    if (keys.size() < 2) {
        *error = "camera track: a track needs two keys at least";
        return false;
    }
    for (size_t i = 1; i < keys.size(); i++) {
        if (!(keys[i].time > keys[i - 1].time)) {
            *error = "camera track: key " + std::to_string(i) + "'s time does not follow key " + std::to_string(i - 1) + "'s";
            return false;
        }
    }
    SceneTrack t;
    size_t last = keys.size() - 1;
    for (size_t i = 0; i < last; i++) {
        const SceneSplineKey &a = keys[i], &b = keys[i + 1];
        const SceneSplineKey &before = keys[i ? i - 1 : 0], &after = keys[i + 1 < last ? i + 2 : last];
        SceneSplineSegment g;
        g.start = a.time;
        g.duration = b.time - a.time;
        for (int k = 0; k < 3; k++) {
            // Tangents per unit of u: the neighbours' chord over their time, times this segment's time.
            float m0 = (b.point[k] - before.point[k]) / (b.time - before.time) * g.duration;
            float m1 = (after.point[k] - a.point[k]) / (after.time - a.time) * g.duration;
            float p0 = a.point[k], p1 = b.point[k];
            g.cubic[k][0] = 2 * p0 - 2 * p1 + m0 + m1;
            g.cubic[k][1] = -3 * p0 + 3 * p1 - 2 * m0 - m1;
            g.cubic[k][2] = m0;
            g.cubic[k][3] = p0;
        }
        t.segments.push_back(g);
    }
    *out = std::move(t);
    return true;
}

void SceneScript::key(uint16_t frame)
{
    BYTEW_appendle(&bytes_, frame, 2);
    countAt_ = bytes_.size();
    BYTEW_appendle(&bytes_, 0, 2);
}

void SceneScript::op(uint16_t opcode)
{
    MEM_putle(bytes_.data() + (countAt_), (uint32_t)(bytes_[countAt_] | bytes_[countAt_ + 1] << 8) + 1, 2);
    BYTEW_appendle(&bytes_, opcode, 2);
}

void SceneScript::u8(uint8_t v)
{
    bytes_.push_back(v);
}

void SceneScript::u16(uint16_t v)
{
    BYTEW_appendle(&bytes_, v, 2);
}

void SceneScript::u32(uint32_t v)
{
    BYTEW_appendle(&bytes_, v, 4);
}

void SceneScript::align4()
{
    while ((base_ + bytes_.size()) % 4)
        bytes_.push_back(0);
}

void SceneScript::actor(uint16_t opcode, uint8_t side, uint8_t slot)
{
    op(opcode);
    u8(side);
    u8(slot);
}

bool SCENEW_blob(const SceneBlobSource &s, std::vector<uint8_t> *out, std::string *error)
{
    if (s.script.size() > 0xFFFF || s.preamble.size() + 4 > 0xFFFF || s.streams.size() > 0xFFFF) {
        *error = "scene blob: a part too large";
        return false;
    }
    std::vector<uint8_t> b(64, 0);
    MEM_putle(b.data() + (0), s.sceneId, 2);
    MEM_putle(b.data() + (2), s.variant, 2);
    b[12] = s.version;
    MEM_putle(b.data() + (16), (uint32_t)s.tracks.size() & 0xFFFF, 2);
    MEM_putle(b.data() + (18), (uint32_t)s.tracks.size() >> 16, 2);
    MEM_putle(b.data() + (20), s.keyFrames, 2);
    MEM_putle(b.data() + (24), (uint32_t)s.anims.size(), 2);
    MEM_putle(b.data() + (26), (uint32_t)s.streams.size(), 2);
    MEM_putle(b.data() + (28), (uint32_t)s.script.size(), 2);
    b[30] = s.sideRule;
    if (s.jingle.size() > 8) {
        *error = "scene blob: jingle name " + s.jingle + " longer than 8";
        return false;
    }
    std::memcpy(b.data() + 32, s.jingle.data(), s.jingle.size());
    for (const std::string &name : s.anims) {
        if (name.size() > 11) {
            *error = "scene blob: animation name " + name + " longer than 11";
            return false;
        }
        BYTEW_appendle(&b, 0, 4);
        BYTEW_appendle(&b, 0, 4);
        char field[12] = {};
        std::memcpy(field, name.data(), name.size());
        b.insert(b.end(), field, field + 12);
    }
    for (size_t i = 0; i < s.streams.size(); i++)
        BYTEW_appendle(&b, (uint32_t)i, 4); // the slots hold indices, never addresses
    b.insert(b.end(), s.script.begin(), s.script.end());
    size_t preamble = b.size();
    BYTEW_appendle(&b, 0, 2);
    BYTEW_appendle(&b, (uint16_t)s.preambleCount, 2);
    b.insert(b.end(), s.preamble.begin(), s.preamble.end());
    pad4(b);
    MEM_putle(b.data() + (preamble), (uint32_t)(b.size() - preamble), 2);
    for (const auto &stream : s.streams) {
        size_t at = b.size();
        BYTEW_appendle(&b, 0, 2);
        b.insert(b.end(), stream.begin(), stream.end());
        pad4(b);
        if (b.size() - at > 0xFFFF) {
            *error = "scene blob: camera stream too large";
            return false;
        }
        MEM_putle(b.data() + (at), (uint32_t)(b.size() - at), 2);
    }
    // A track's record: its segment count and, at 8, the time its last
    // segment ends; then per track the index and the segments.
    for (const SceneTrack &t : s.tracks) {
        size_t at = b.size();
        BYTEW_appendle(&b, (uint32_t)t.segments.size(), 4);
        b.resize(b.size() + 44, 0);
        if (!t.segments.empty())
            putFloat(b, at + 8, t.segments.back().start + t.segments.back().duration);
    }
    for (const SceneTrack &t : s.tracks) {
        uint32_t frames = (uint32_t)t.segments.size();
        for (uint32_t i = 0; i <= frames; i++)
            BYTEW_appendle(&b, i * 4, 4);
        for (uint32_t f = 0; f < frames; f++) {
            const SceneSplineSegment &g = t.segments[f];
            std::vector<uint8_t> frame(148, 0);
            MEM_putle(frame.data() + (0), f, 2);
            for (int k = 0; k < 3; k++)
                for (int c = 0; c < 4; c++)
                    putFloat(frame, (size_t)(48 + 16 * k + 4 * c), g.cubic[k][c]);
            putFloat(frame, 140, g.start);
            putFloat(frame, 144, g.duration);
            b.insert(b.end(), frame.begin(), frame.end());
        }
    }
    *out = std::move(b);
    return true;
}

std::vector<uint8_t> SCENEW_table(const std::vector<SceneTableSource> &records)
{
    std::vector<uint8_t> t;
    BYTEW_appendle(&t, (uint32_t)records.size(), 4);
    for (const SceneTableSource &r : records) {
        std::vector<uint8_t> row(44, 0);
        row[15] = r.kind;
        std::vector<uint8_t> words;
        BYTEW_appendle(&words, r.sceneId, 4);
        BYTEW_appendle(&words, r.variantMask, 4);
        BYTEW_appendle(&words, r.situationMask, 4);
        std::memcpy(row.data() + 16, words.data(), 12);
        std::memcpy(row.data() + 28, r.name.data(), std::min<size_t>(r.name.size(), 15));
        t.insert(t.end(), row.begin(), row.end());
    }
    return t;
}

std::vector<SceneSplineKey> SCENEW_walkoutTrack()
{
    // From the wide start on the halfway line the eye swings out behind the
    // home team's end of the line and settles low beside the captain, 1.6 s
    // in all (the times count simulation ticks, as the camera's step does).
    return {{0, {-900, 200, 0}}, {32, {-860, 180, -200}}, {64, {-740, 155, -330}}, {96, {-600, 140, -350}}};
}

SceneBlobSource SCENEW_walkout()
{
    constexpr uint16_t kKeys = 30;
    SceneBlobSource s;
    s.sceneId = 0;
    s.variant = 0;
    s.keyFrames = kKeys;
    s.sideRule = 11;
    s.jingle = SCENEW_JINGLES[0];
    s.anims = {"RUN", "IDLE"};
    // The teams line up side by side at the halfway line and walk to their
    // halves; the captains look at each other and smile.
    SceneScript script;
    script.key(0);
    script.op(300);
    script.i16(0);
    script.i16(0);
    script.i16(0);
    for (uint8_t side = 0; side < 2; side++) {
        for (uint8_t slot = 0; slot < 11; slot++) {
            script.actor(104, side, slot);
            script.i16((int16_t)(side ? 60 : -60));
            script.i16((int16_t)(-300 + slot * 60));
            script.actor(100, side, slot);
            script.u16(side ? 270 : 90);
            script.u16(1);
            script.u8(0);
            script.u8(4);
        }
    }
    script.actor(104, 255, 0);
    script.i16(0);
    script.i16(-400);
    script.op(200);
    script.u16(20);
    for (uint16_t k = 2; k < kKeys - 2; k += 2) {
        script.key(k);
        for (uint8_t side = 0; side < 2; side++) {
            for (uint8_t slot = 0; slot < 11; slot++) {
                script.actor(103, side, slot);
                script.i16((int16_t)((side ? 1 : -1) * (60 + k * 30)));
                script.i16((int16_t)(-300 + slot * 60));
            }
        }
        if (k == 4) {
            script.actor(100, 0, 0);
            script.u16(90);
            script.u16(0);
            script.u8(0);
            script.u8(4);
            script.actor(101, 0, 0);
            script.i16(8);
        }
        if (k == 10) {
            script.actor(117, 0, 0);
            script.u16(1);
            script.u16(2);
            script.actor(117, 1, 0);
            script.u16(1);
            script.u16(2);
        }
    }
    script.key(kKeys - 2);
    script.op(201);
    script.u16(0);
    script.key(kKeys - 1);
    script.op(202);
    s.script = script.bytes();
    // Stadium rule for stream 0 (every stadium but 99), the captains marked,
    // the speed scale on, the end.
    s.preambleCount = 4;
    s.preamble = {1, 0, (uint8_t)-3, 99, 2, 2, 0, 11, 3, 1, 4};
    // The camera starts wide on the halfway line looking at the centre, then
    // runs along its track toward the home team over most of the scene,
    // turning to keep the home captain in view.
    SceneScript stream(2);
    stream.key(0);
    stream.op(401);
    stream.i16(-900);
    stream.i16(200);
    stream.i16(0);
    stream.op(403);
    stream.i16(0);
    stream.i16(40);
    stream.i16(0);
    stream.op(405); // the field of view, half the view's width in degrees
    stream.u16(25);
    stream.key(2);
    stream.op(414);
    stream.u16(0); // the eye's follower
    stream.i16(0); // along track 0
    stream.op(409);
    stream.u8(0);
    stream.u8(0);
    stream.op(412);
    stream.i16(0);
    stream.i16(40);
    stream.i16(0);
    s.streams = {stream.bytes()};
    s.tracks.resize(1);
    std::string error;
    SCENEW_splineTrack(SCENEW_walkoutTrack(), &s.tracks[0], &error); // rising times: never refused
    return s;
}

SceneBlobSource SCENEW_card(uint16_t sceneId, uint16_t variant)
{
    SceneBlobSource s;
    s.sceneId = sceneId;
    s.variant = variant;
    s.keyFrames = SCENEW_CARD_KEYS;
    s.sideRule = 1;
    s.anims = {"IDLE"};
    // The scene's origin is the foul: the referee stands over it, turned to
    // the offender's goal, while the players wait; once he has shown the
    // card the commentary says what it was for.
    SceneScript script;
    script.key(0);
    script.actor(104, 255, 0);
    script.i16(0);
    script.i16(-64);
    script.actor(100, 255, 0);
    script.u16(0);
    script.u16(0);
    script.u8(0);
    script.u8(4);
    script.key(SCENEW_CARD_KEYS - 4);
    script.op(200);
    script.u16(21);
    script.key(SCENEW_CARD_KEYS - 2);
    script.op(202);
    s.script = script.bytes();
    // Speed scale on, the end: the one camera stream plays in every stadium.
    s.preambleCount = 2;
    s.preamble = {3, 1, 4};
    // The camera stands off the foul at head height and watches the referee.
    SceneScript stream(2);
    stream.key(0);
    stream.op(401);
    stream.i16(-420);
    stream.i16(150);
    stream.i16(-300);
    stream.op(409);
    stream.u8(255);
    stream.u8(0);
    stream.op(412);
    stream.i16(0);
    stream.i16(60);
    stream.i16(0);
    stream.op(405);
    stream.u16(20);
    s.streams = {stream.bytes()};
    return s;
}

std::vector<SceneTableSource> SCENEW_cardRecords()
{
    // Scene 10 (a card with the star in it) comes in variant 0; a yellow
    // card's scene 11 and a red card's 12 in the three variants the match
    // chooses between.
    std::vector<SceneTableSource> rows;
    for (uint32_t id : {10u, 11u, 12u})
        for (uint32_t v = 0; v < (id == 10 ? 1u : 3u); v++)
            rows.push_back({0, id, 1u << v, 0x1FF, "card" + std::to_string(id) + "v" + std::to_string(v) + ".scn"});
    return rows;
}

bool SCENEW_archive(std::vector<uint8_t> *out, std::string *error)
{
    std::vector<SceneTableSource> rows = {{0, 0, 1, 0x1FF, "walkout.scn"}};
    std::vector<SceneTableSource> cards = SCENEW_cardRecords();
    rows.insert(rows.end(), cards.begin(), cards.end());
    std::vector<BigMember> members;
    members.push_back({"sctable.sti", SCENEW_table(rows)});
    BigMember walkout{"walkout.scn", {}};
    if (!SCENEW_blob(SCENEW_walkout(), &walkout.data, error))
        return false;
    members.push_back(std::move(walkout));
    for (const SceneTableSource &r : cards) {
        BigMember card{r.name, {}};
        uint16_t variant = (uint16_t)std::countr_zero(r.variantMask);
        if (!SCENEW_blob(SCENEW_card((uint16_t)r.sceneId, variant), &card.data, error))
            return false;
        members.push_back(std::move(card));
    }
    return BIGW_write(2, members, out, error);
}

bool SCENES_writedata(const std::string &root, std::string *error)
{
    std::string folder = root + "/data/cmn/be";
    std::vector<uint8_t> archive;
    if (!SCENEW_archive(&archive, error))
        return false;
    if (ZDCLI_makefolders(folder) && ZDCLI_writefile(folder + "/aiscript.viv", archive))
        return true;
    *error = "cannot write " + folder + "/aiscript.viv";
    return false;
}

int SCENES_command(int argc, char **argv)
{
    if (argc > 1)
        return ZDCLI_failed("usage: zantdata scenes [OUT]");
    std::string output = argc > 0 ? argv[0] : "aiscript.viv";
    std::vector<uint8_t> archive;
    std::string error;
    if (!SCENEW_archive(&archive, &error))
        return ZDCLI_failed(error);
    if (!ZDCLI_writefile(output, archive))
        return ZDCLI_failed("cannot write " + output);
    return 0;
}
