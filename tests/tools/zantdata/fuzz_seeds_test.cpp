// The fuzz runners' seed corpus (tests/fuzz/corpus/) is made here, from the
// writers and from hand-made bytes for the forms no writer makes. The test
// fails when a committed seed differs from what this makes;
// ZANT_WRITE_SEEDS=1 writes them afresh.
#include "tools/zantdata/bank_writer.h"
#include "tests/game/data/kvdb_edits.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/game/data/kvdb_sample.h"
#include "tests/support/source_tree.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/face_writer.h"
#include "tools/zantdata/kittype_writer.h"
#include "tools/zantdata/scene_writer.h"
#include "tools/zantdata/fsh_writer.h"
#include "tools/zantdata/motion_writer.h"
#include "tools/zantdata/pack_writer.h"
#include "tools/zantdata/camera_writer.h"
#include "tools/zantdata/rav_shapes.h"
#include "tools/zantdata/scenery/nets.h"
#include "tools/zantdata/tpl_writer.h"
#include "tools/zantdata/txb_writer.h"
#include "tools/zantdata/padconfig_command.h"
#include "tools/zantdata/setplay_source.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/fe/fe_keys.h"

#include "engine/file/big.h"
#include "engine/mem/byteorder.h"
#include "game/data/db/kvdb_changes.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/xchg.h"
#include "engine/file/pack.h"
#include "engine/shape/shapefile.h"
#include "tests/game/match/test_side.h"
#include "tests/support/heap_zero.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::filesystem::path corpusFolder()
{
    return sourcetree("tests/fuzz/corpus");
}

Bytes bytesOf(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

Bytes joined(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Escape 'z'; four 2-bit codes for 'w', 'x', 'y' and the escape; data "wxyw",
// three repeats, a literal 'z', the end: "wxywwwwz". Bits packed by hand.
Bytes codedSeed(uint8_t type)
{
    // 01111010 100 01000 00001111011 100 100 100 00011000 11 111 11 100 0 01111010 11 100 1
    const Bytes stream = {0x7A, 0x88, 0x0F, 0x72, 0x41, 0x8F, 0xF0, 0xF5, 0xC8};
    return joined({type, 0xFB, 0, 0, 8}, stream);
}

std::map<std::string, Bytes> unpackSeeds()
{
    std::map<std::string, Bytes> seeds;
    Bytes text = bytesOf("The striker turns, the keeper comes off his line, the striker turns again. ");
    PACKW_pack(text.data(), text.size(), &seeds["lz_text.bin"]);
    seeds["lz_marker32.bin"] = seeds["lz_text.bin"];
    seeds["lz_marker32.bin"][1] = 0x32;
    // "kick", a match of 9 at distance 4 carrying '-': "kick-ick-ick-i".
    seeds["lz_long.bin"] = {0x11, 0xFB, 0xAB, 0xCD, 0xEF, 0x00, 0x00, 0x0E,
                            0xE0, 'k', 'i', 'c', 'k', 0x19, 0x03, '-', 0xFC};
    seeds["pixels.bin"] = {0x18, 0xFB, 0x00, 0x00, 0x40, 0x00, 0x00, 0x08,
                           0x00, 0xF8, 0x1F, 0x00, 0x1B, 0xE4, 0x55, 0xAA,
                           0x20, 0x00, 0x20, 0x00, 0xFF, 0x00, 0xFF, 0x00};
    seeds["codes30.bin"] = codedSeed(0x30);
    seeds["codes32.bin"] = codedSeed(0x32);
    seeds["codes34.bin"] = codedSeed(0x34);
    // Escape 0xFE; 0x90 is "go", 0x91 is 0x90 then 'a'; data "goal" then the end.
    seeds["pairs.bin"] = {0x46, 0xFB, 0x00, 0x00, 0x04, 0xFE, 0x02, 0x90, 'g', 'o',
                          0x91, 0x90, 'a', 0x91, 'l', 0xFE, 0x00};
    seeds["plain.bin"] = bytesOf("no packed header here");
    return seeds;
}

std::map<std::string, Bytes> bigSeeds()
{
    std::map<std::string, Bytes> seeds;
    std::vector<BigMember> members = {{"pitch.shp", bytesOf("grass")}, {"DATA\\KITS.DAT", bytesOf("red, blue")},
                                      {"empty", {}}};
    std::string error;
    BIGW_write(1, members, &seeds["kind1.big"], &error);
    BIGW_write(2, members, &seeds["kind2.big"], &error);
    seeds["empty1.big"] = {0xC0, 0xFB, 0x00, 0x02, 0x00, 0x00};
    seeds["hand2.big"] = {'B', 'I', 'G', 'F', 0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x00, 0x00, 0x01,
                          0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x03,
                          'n', 'e', 't', 0x00, 'b', 'a', 'r'};
    return seeds;
}

// Motions of a few keys: every channel's position and rotation in the
// reference pose, a delta-coded clip and a whole-key clip of root and
// rotations, as raw motion data and in archives under the names the fuzz
// entry installs.
MotionClipWords seedClip(int32_t keys, uint32_t posMask, uint32_t rotMask, bool whole)
{
    MotionClipWords clip;
    clip.posMask = posMask;
    clip.rotMask = rotMask;
    clip.wholeKeys = whole;
    clip.eventA = 1;
    clip.eventB = 2;
    int32_t size = MOTW_keySize(posMask, rotMask);
    for (int32_t n = 0; n < keys; n++) {
        std::vector<int16_t> key((size_t)size + 1, 0);
        for (int32_t k = 1; k <= size; k++)
            key[(size_t)k] = (int16_t)((k * 37 + n * n * 501) % 16384 - 8192);
        clip.keys.push_back(key);
    }
    return clip;
}

std::map<std::string, Bytes> motionSeeds()
{
    std::map<std::string, Bytes> seeds;
    std::string error;
    Bytes reference, delta, whole;
    MOTW_encode(seedClip(1, 0xFFFFF, 0xFFFFF, false), &reference, &error);
    MOTW_encode(seedClip(5, 0x1, 0xFFFFF, false), &delta, &error);
    MOTW_encode(seedClip(4, 0x3, 0x00F0F, true), &whole, &error);
    seeds["delta.mot"] = delta;
    seeds["whole.mot"] = whole;
    BIGW_write(2, {{"AAAAAA", reference}, {"RUN", delta}}, &seeds["pair.viv"], &error);
    BIGW_write(2, {{"RUN", whole}, {"!FACE", bytesOf("face")}}, &seeds["face.viv"], &error);
    return seeds;
}

// Shapes of several types with colour tables of each kind and the two data
// blocks; a packed shape; duplicate and short names under "SHPS".
std::map<std::string, Bytes> shapeSeeds()
{
    std::map<std::string, Bytes> seeds;
    auto shape = [](const char *name, int32_t type, int32_t w, int32_t h, std::vector<FshBlock> blocks = {},
                    bool packed = false) {
        std::vector<uint32_t> colours((size_t)w * h);
        for (size_t i = 0; i < colours.size(); i++)
            colours[i] = 0xFF000000u | (uint32_t)(i * 0x2F1D3B);
        FshShape s;
        s.name = name;
        s.type = type;
        s.width = w;
        s.height = h;
        s.pixels = FSHW_pixels(type, w, h, colours);
        s.blocks = std::move(blocks);
        s.packed = packed;
        return s;
    };
    const std::vector<uint32_t> four = {0xFF000000, 0x80FF0000, 0xFF00FF00, 0x000000FF};
    std::string error;
    FSHW_write("SHPI", "SEED",
               {shape("ix8a", 123, 5, 3, {FSHW_clut(36, four)}), shape("ix4b", 122, 7, 2, {FSHW_clut(41, four)}),
                shape("c565", 120, 3, 3, {FSHW_clut(35, four), FSHW_clut(45, four)}),
                shape("argb", 125, 2, 2, {{111, 0, 0, {1, 2, 3, 4}}, FSHW_clut(42, four), {124, 0, 0, {5, 6}}}),
                shape("c34x", 123, 2, 1, {FSHW_clut(34, four), FSHW_clut(44, four), FSHW_clut(46, four)})},
               &seeds["tables.fsh"], &error);
    FSHW_write("SHPI", "SEED", {shape("pack", 123, 32, 4, {FSHW_clut(42, four)}, true), shape("plain", 127, 3, 1)},
               &seeds["packed.fsh"], &error);
    FSHW_write("SHPS", "SEED", {shape("same", 123, 1, 1), shape("ab", 120, 1, 1), shape("same", 109, 2, 1)},
               &seeds["names.fsh"], &error);
    return seeds;
}

// Little banks for the bank runner: a 16-bit layer that sets every table it
// may point at, an 8-bit stereo loop layered over it, a streamed and an XA
// header, an empty slot; the short directory layout by hand; and a bank with
// one sample whose length passes its data.
Bytes frames(int32_t count, int32_t bytes, int32_t step)
{
    Bytes out;
    for (int32_t i = 0; i < count * bytes; i++)
        out.push_back((uint8_t)(i * step));
    return out;
}

BankLayer tablesLayer()
{
    BankLayer l;
    Bytes envelope = {2, 0, 0, 0, 127, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 60, 0, 0, 0};
    l.tags = {BANKW_value(1, 1),        BANKW_value(4, 100),     BANKW_value(14, 120),
              BANKW_value(16, -20),     BANKW_value(17, 30),     BANKW_value(10, 2),
              BANKW_offset(25, envelope), BANKW_value(9, 2),     BANKW_value(8, 1),
              BANKW_offset(18, frames(128, 1, 1)), BANKW_offset(23, frames(128, 1, 3)),
              BANKW_offset(29, {127, 90, 60, 90}), BANKW_value(30, 4), BANKW_value(31, 2),
              BANKW_offset(32, {64, 70, 58, 64}), BANKW_value(33, 4), BANKW_value(35, 1),
              BANKW_value(34, 40),      BANKW_value(132, 16000), BANKW_value(133, 64, 4),
              BANKW_channel(136, 0),    BANKW_value(160, 8)};
    l.channels = {frames(64, 2, 37)};
    return l;
}

std::map<std::string, Bytes> bankSeeds()
{
    std::map<std::string, Bytes> seeds;
    std::string error;
    BankLayer loop;
    loop.tags = {BANKW_value(130, 2),  BANKW_value(133, 48, 4), BANKW_value(134, 8), BANKW_value(135, 47),
                 BANKW_channel(136, 0), BANKW_channel(137, 1),  BANKW_value(160, 9), BANKW_data(20, {1, 2, 3})};
    loop.channels = {frames(48, 1, 5), frames(48, 1, 11)};
    BankLayer streamed;
    streamed.tags = {BANKW_value(160, 8), BANKW_value(37, -1)};
    BankLayer xa;
    xa.tags = {BANKW_value(133, 28, 4), BANKW_channel(136, 0)};
    xa.channels = {frames(15, 1, 9)};
    std::vector<BankSample> samples(4);
    samples[0] = {true, false, {tablesLayer()}};
    samples[2] = {true, true, {loop, tablesLayer()}};
    samples[3] = {true, false, {streamed, xa}};
    BANKW_write(samples, &seeds["small.bnk"], &error);
    BankLayer broken = tablesLayer();
    broken.tags[19] = BANKW_value(133, 1000, 4);
    std::vector<BankSample> refused(2);
    refused[0] = {true, false, {tablesLayer()}};
    refused[1] = {true, false, {broken}};
    BANKW_write(refused, &seeds["refused.bnk"], &error);
    // Layout byte 3: the table at 12; the sample's headers 8 bytes in.
    seeds["layout.bnk"] = {'Z', 'B', 'N', 'K', 3, 0, 1, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 2, 0xEE, 0xEE,
                           0xEE, 0xEE, 252, 14, 1, 100, 253, 133, 1, 2, 136, 1, 39, 160, 1, 9, 255, 0x40, 0xC0};
    return seeds;
}

Bytes readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void compareOrWrite(const std::string &target, const std::map<std::string, Bytes> &seeds)
{
    std::filesystem::path folder = corpusFolder() / target;
    bool rewrite = std::getenv("ZANT_WRITE_SEEDS") != nullptr;
    for (const auto &[name, bytes] : seeds) {
        ASSERT_FALSE(bytes.empty()) << name;
        std::filesystem::path path = folder / name;
        if (rewrite) {
            std::filesystem::create_directories(folder);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
        }
        EXPECT_EQ(readFile(path), bytes) << path << " differs; ZANT_WRITE_SEEDS=1 writes it afresh";
    }
}

// The small world's three images; a main image whose league groups list
// each other over and over; a language image whose other name lies far
// away; a statistics block of the small world's team list {2, 1, 3} and
// one with bits beyond the squads.
std::map<std::string, Bytes> kvdbImageSeeds()
{
    std::map<std::string, Bytes> seeds;
    std::string error;
    KvdbwWorld world = kvdbSmallWorld();
    KVDBW_mainImage(world, &seeds["main.dbi"], &error);
    KVDBW_languageImage(world, "eng", &seeds["language.dbi"], &error);
    KVDBW_nameImage(world, &seeds["names.dbi"], &error);
    world.leagues[1].group = true;
    world.leagues[1].ids = std::vector<uint16_t>(8, 10);
    KVDBW_mainImage(world, &seeds["groups.dbi"], &error);
    Bytes far = seeds["language.dbi"];
    uint32_t section = MEM_getle(far.data() + 16, 4);
    uint32_t text = section + MEM_getle(far.data() + section + 8, 4);
    MEM_putle(far.data() + text, 0x7FFF, 2);
    seeds["farname.dbi"] = far;
    return seeds;
}

std::map<std::string, Bytes> kvdbStatsSeeds()
{
    std::map<std::string, Bytes> seeds;
    // Team 2: player 217 (bit 16); team 1: 105 (bit 4), 118 (bit 17); team 3: none.
    seeds["block.bin"] = {3, 0, 2, 0, 0, 0, 1, 0, 0, 0xF8, 0xFF, 0, 1, 0, 0x10, 0, 2, 0, 0x2C, 0xA9, 0x12, 0,
                          1, 0, 0, 0, 3, 0, 0, 0, 0, 0};
    // Team 2: bit 23, beyond its 17; team 1: none; team 3: all four.
    seeds["beyond.bin"] = {3, 0, 2, 0, 0, 0, 0x80, 0, 1, 2, 3, 0, 1, 0, 0, 0, 0, 0, 3, 0, 0x0F, 0, 0, 0,
                           0, 0x80, 5, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0x10, 0};
    return seeds;
}

using FuzzSeeds = HeapZeroTest;

TEST_F(FuzzSeeds, KvdbSeedsAreCurrent)
{
    std::map<std::string, Bytes> images = kvdbImageSeeds();
    EXPECT_EQ(KVDB_checkImage(KVDB_IMAGE_MAIN, images["main.dbi"].data(), (int32_t)images["main.dbi"].size()), 1);
    EXPECT_EQ(KVDB_checkImage(KVDB_IMAGE_NAMES, images["names.dbi"].data(), (int32_t)images["names.dbi"].size()), 1);
    compareOrWrite("kvdbimage", images);
    compareOrWrite("kvdbstats", kvdbStatsSeeds());
}

// Change blocks of the small world's edits, each behind the byte that tells
// the runner what it is: the four table blocks, the transfers in bit-plane
// form, a saves' gathered block and a packed exchange block.
class FuzzSeedsOfEdits : public KvdbTest {};

TEST_F(FuzzSeedsOfEdits, KvdbChangeSeedsAreCurrent)
{
    attach(kvdbSmallWorld());
    ASSERT_TRUE(kvdbFillEdits());
    std::map<std::string, Bytes> seeds;
    const char *names[4] = {"transfers.bin", "squads.bin", "teams.bin", "players.bin"};
    const int32_t tables[4] = {KVDB_TRANSFERS, KVDB_SQUADS, KVDB_EDITEDTEAMS, KVDB_EDITEDPLAYERS};
    for (int32_t k = 0; k < 4; k++) {
        Bytes block(1 + (size_t)KVDB_tableChangesSize(tables[k]), (uint8_t)k);
        KVDB_writeTableChanges(tables[k], block.data() + 1);
        seeds[names[k]] = block;
    }
    // Two transfer records transposed bit by bit.
    Bytes planes(seeds["transfers.bin"].size(), 0);
    std::copy(seeds["transfers.bin"].begin(), seeds["transfers.bin"].begin() + 5, planes.begin());
    planes[4] |= 0x40;
    for (int32_t b = 0; b < 64; b++)
        for (int32_t r = 0; r < 2; r++)
            if (seeds["transfers.bin"][5 + 8 * r + b / 8] & (0x80 >> (b % 8)))
                planes[5 + (b * 2 + r) / 8] |= (uint8_t)(0x80 >> ((b * 2 + r) % 8));
    seeds["planes.bin"] = planes;
    int32_t length = 0;
    uint8_t *block = KVDB_buildChanges(KVDB_GATHER_SAVE, KVDB_MASK_ALL, &length);
    seeds["gathered.bin"] = joined({4}, Bytes(block, block + length));
    MEM_free(block);
    block = XCHG_buildExchangeBlock(&length, KVDB_MASK_ALL);
    seeds["exchange.bin"] = joined({5}, Bytes(block, block + length));
    MEM_free(block);
    compareOrWrite("kvdbchanges", seeds);
}

TEST_F(FuzzSeeds, UnpackSeedsAreCurrentAndUnpack)
{
    std::map<std::string, Bytes> seeds = unpackSeeds();
    // Every packed seed is a sound block, so mutations start from deep inside each unpacker.
    for (const auto &[name, bytes] : seeds) {
        int32_t size = PACK_size(bytes.data(), (int32_t)bytes.size());
        Bytes out((size_t)size + 1);
        int32_t result = PACK_unpack(bytes.data(), (int32_t)bytes.size(), out.data(), size);
        EXPECT_EQ(result, name == "plain.bin" ? 0 : size) << name;
    }
    Bytes out(8);
    PACK_unpack(seeds["codes30.bin"].data(), (int32_t)seeds["codes30.bin"].size(), out.data(), 8);
    EXPECT_EQ(out, bytesOf("wxywwwwz"));
    compareOrWrite("unpack", seeds);
}

// Model files: each primitive kind, skinning by one to four nodes, state
// lists, morph keys, and one cut short.
std::map<std::string, Bytes> ravSeeds()
{
    std::map<std::string, Bytes> seeds;
    std::string error;
    auto file = [](std::vector<RavMesh> meshes, RavModel model) {
        RavFile f;
        f.textures = {"skin", "logo"};
        f.materials = {{{180, 150, 120}, 30, 20, 10, 255}, {{60, 90, 200}, 10, 20, 40, 0x80}};
        f.models = {model};
        f.meshes = std::move(meshes);
        return f;
    };
    RavMesh box = RAVS_box("box", {1, 1, 1}, 0);
    box.groups[0].texture = 0;
    box.states = {{0x80000010u, 100}, {10, 0}};
    RAVW_write(file({box}, RAVS_model("crate")), &seeds["cube.rav"], &error);
    RAVW_write(file({RAVS_skinnedCylinder("bar", 0.5f, 4, 6, 2, 1, 2, 1)}, RAVS_bar("bar", 4)), &seeds["bar.rav"],
               &error);
    RavMesh grid = RAVS_grid("plane", 4, 4, 4, 2, 0, 1);
    grid.colours = 2;
    grid.groups[0].states = {{0x80000002u, 1}, {10, 2}, {2, 0}};
    RAVS_addWaves(&grid, 3, 0.5f);
    RAVW_write(file({grid, RAVS_strip("strip", 3, 1, 4, 1)}, RAVS_model("plane")), &seeds["plane.rav"], &error);
    // A chain of four nodes, its vertices blended over one to four of them.
    RavModel chain = RAVS_bar("chain", 4);
    chain.nodes.push_back({-1, RAV_IDENTITY, RAV_IDENTITY});
    RavMesh blend = RAVS_sphere("ball", 1, 6, 4, 0);
    for (size_t v = 0; v < blend.vertices.size(); v++) {
        uint32_t n = 1 + (uint32_t)v % 4;
        blend.vertices[v].influences.clear();
        for (uint32_t k = 0; k < n; k++)
            blend.vertices[v].influences.push_back({(uint8_t)k, 1.0f + (float)k});
    }
    RAVW_write(file({blend}, chain), &seeds["blend.rav"], &error);
    seeds["cut.rav"] = Bytes(seeds["cube.rav"].begin(), seeds["cube.rav"].begin() + seeds["cube.rav"].size() / 2);
    return seeds;
}

// The install's camera data and a copy cut inside its setups.
std::map<std::string, Bytes> cameraSeeds()
{
    std::map<std::string, Bytes> seeds;
    CameraSource source;
    std::string error;
    EXPECT_TRUE(CAMW_readDefault(&source, &error)) << error;
    seeds["camera.dat"] = CAMW_bytes(source);
    seeds["cut.dat"] = Bytes(seeds["camera.dat"].begin(), seeds["camera.dat"].begin() + 1000);
    return seeds;
}

TEST_F(FuzzSeeds, CameraSeedsAreCurrent)
{
    compareOrWrite("camera", cameraSeeds());
}

TEST_F(FuzzSeeds, ModelSeedsAreCurrent)
{
    compareOrWrite("rav", ravSeeds());
}

// The builder's net, one a vertex short (drawn without cloth), its bars
// (another mesh altogether) and a net cut in half.
std::map<std::string, Bytes> netSeeds()
{
    std::map<std::string, Bytes> seeds;
    std::string error;
    RavFile net = NETS_model();
    EXPECT_TRUE(RAVW_write(net, &seeds["net.rav"], &error)) << error;
    RavFile shorter = net;
    shorter.meshes[0].vertices.pop_back();
    for (RavOutput &o : shorter.meshes[0].outputs)
        if (o.vertex >= shorter.meshes[0].vertices.size())
            o.vertex = 0;
    EXPECT_TRUE(RAVW_write(shorter, &seeds["short.rav"], &error)) << error;
    EXPECT_TRUE(RAVW_write(NETS_bars(), &seeds["netp.rav"], &error)) << error;
    seeds["cut.rav"] = Bytes(seeds["net.rav"].begin(), seeds["net.rav"].begin() + seeds["net.rav"].size() / 2);
    return seeds;
}

TEST_F(FuzzSeeds, NetSeedsAreCurrent)
{
    compareOrWrite("nets", netSeeds());
}

TEST_F(FuzzSeeds, BigSeedsAreCurrent)
{
    std::map<std::string, Bytes> seeds = bigSeeds();
    for (const auto &[name, bytes] : seeds)
        EXPECT_EQ(BIG_check(bytes.data(), bytes.size(), bytes.size()), 0) << name;
    compareOrWrite("big", seeds);
}

// The default pad file as written, then records with out-of-range counts
// and map numbers, and a record cut off inside its name.
TEST_F(FuzzSeeds, PadFileSeedsAreCurrent)
{
    std::map<std::string, Bytes> seeds;
    seeds["default.txt"] = bytesOf(PADCONFIG_text());
    seeds["one.txt"] = bytesOf("\"Gravis GamePad Pro (USB)\" 10 \"Gravis GamePad Pro\" 0 1 2 3 4 5 6 7 8 9 10 0 0\n");
    seeds["clamped.txt"] = bytesOf("\"Other pad\" 40 \"PSX\" 0 200 -3 5\n\"gravis gamepad pro usb\" 1 \"N64\" 7 12 11\n");
    seeds["cut.txt"] = bytesOf("\"unterminated 4 \"PSX\" 0 1 2");
    compareOrWrite("padfile", seeds);
}

TEST_F(FuzzSeeds, ShapeFileSeedsAreCurrentAndPassTheCheck)
{
    std::map<std::string, Bytes> seeds = shapeSeeds();
    for (const auto &[name, bytes] : seeds)
        EXPECT_EQ(SHAPE_checkfile(bytes.data(), (int32_t)bytes.size()), 1) << name;
    compareOrWrite("shapefile", seeds);
}

// Key files: a few lines as the builder writes them, then the same without
// the closing line and cut inside a line.
TEST_F(FuzzSeeds, KeyTableSeedsAreCurrent)
{
    std::map<std::string, Bytes> seeds;
    Bytes keys = FEKEYS_bytes({{32, u' '}, {65, u'A'}, {68, u'D'}, {69, u'E'}, {78, u'N'}, {0xE9, 0xE9}});
    seeds["keys.txt"] = keys;
    seeds["noend.txt"] = Bytes(keys.begin(), keys.end() - 10);
    seeds["cut.txt"] = Bytes(keys.begin(), keys.begin() + 25);
    compareOrWrite("keytable", seeds);
}

// Group packages: two shape files and a layout, and the same archive cut so
// its last entry leaves it.
TEST_F(FuzzSeeds, PackageSeedsAreCurrent)
{
    std::map<std::string, Bytes> seeds = shapeSeeds();
    Bytes layout(64, 0);
    std::memcpy(layout.data() + 24, "MENU", 4);
    Bytes archive;
    std::string error;
    ASSERT_TRUE(BIGW_write(2, {{"tables.fsh", seeds["tables.fsh"]}, {"names.fsh", seeds["names.fsh"]},
                               {"menu.lbi", layout}},
                           &archive, &error))
        << error;
    std::map<std::string, Bytes> packages;
    packages["menu.abg"] = archive;
    packages["damaged.abg"] = Bytes(archive.begin(), archive.end() - 20);
    compareOrWrite("package", packages);
}

TEST_F(FuzzSeeds, BankSeedsAreCurrent)
{
    compareOrWrite("bank", bankSeeds());
}

TEST_F(FuzzSeeds, MotionSeedsAreCurrent)
{
    std::map<std::string, Bytes> seeds = motionSeeds();
    for (const char *name : {"pair.viv", "face.viv"})
        EXPECT_EQ(BIG_check(seeds[name].data(), seeds[name].size(), seeds[name].size()), 0) << name;
    compareOrWrite("motion", seeds);
}

// The builder's face clips, and one clip of four channels whose last key
// swings across the whole range.
TEST_F(FuzzSeeds, FaceSeedsAreCurrent)
{
    std::map<std::string, Bytes> seeds;
    std::string error;
    ASSERT_TRUE(FACEW_writeList(FACEW_defaultClips(), &seeds["faces.bin"], &error)) << error;
    FaceClipSource swing = {3, 2, {{0, 1, 2, 3}, {-32768, 1, 40, 3}, {32767, 0, 40, -3}}};
    ASSERT_TRUE(FACEW_writeList({swing}, &seeds["swing.bin"], &error)) << error;
    compareOrWrite("face", seeds);
}

// The authored walk-out, its scene list, and a script of the commands that
// move to a 4-byte boundary.
TEST_F(FuzzSeeds, SceneSeedsAreCurrent)
{
    std::map<std::string, Bytes> seeds;
    std::string error;
    ASSERT_TRUE(SCENEW_blob(SCENEW_walkout(), &seeds["walkout.scn"], &error)) << error;
    seeds["sctable.sti"] = SCENEW_table({{0, 0, 1, 0x1FF, "walkout.scn"}, {2, 8, 6, 0x41, "goal.scn"}});
    SceneScript script;
    script.key(0);
    script.actor(116, 0, 2);
    script.align4();
    for (uint32_t v : {0x8000000u, 64u, 0u, 4u, 0u})
        script.u32(v);
    script.op(206);
    script.align4();
    for (int i = 0; i < 6; i++)
        script.u32(i == 4 ? 1 : 0);
    script.u32(9);
    SceneScript stream(2);
    stream.key(0);
    stream.op(413);
    stream.align4();
    for (uint32_t v : {1u, 2u, 0x10000u})
        stream.u32(v);
    SceneBlobSource aligned;
    aligned.keyFrames = 2;
    aligned.script = script.bytes();
    aligned.streams = {stream.bytes(), {}};
    aligned.tracks = {SceneTrack{std::vector<SceneSplineSegment>(1)}};
    ASSERT_TRUE(SCENEW_blob(aligned, &seeds["aligned.scn"], &error)) << error;
    compareOrWrite("scenes", seeds);
}

// The builder's kit-type table for ids 1..250, and the same cut short.
TEST_F(FuzzSeeds, KitTypeSeedsAreCurrent)
{
    std::vector<uint16_t> ids;
    for (uint16_t id = 1; id <= 250; id++)
        ids.push_back(id);
    std::map<std::string, Bytes> seeds;
    seeds["table.dat"] = KITW_typeFile(KITW_typeRows(ids));
    seeds["cut.dat"] = Bytes(seeds["table.dat"].begin(), seeds["table.dat"].begin() + 30);
    compareOrWrite("kittypes", seeds);
}

// The test club's sheet as the match's tests lay it out, the same with a
// line row outside its table, and another club's with flexible lines.
TEST_F(FuzzSeeds, SheetSeedsAreCurrent)
{
    std::map<std::string, Bytes> seeds;
    TeamSheet sheet;
    layOutTestSheet(&sheet, testClub(7));
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&sheet);
    seeds["club.bin"] = Bytes(bytes, bytes + TEAM_SHEET_BYTES);
    seeds["badrow.bin"] = seeds["club.bin"];
    seeds["badrow.bin"][SHEET_SETS + SET_ROWS] = 40;
    TestTeam flexible = testClub(8);
    const uint8_t rows[3] = {4, 7, 1};
    std::memcpy(flexible.sets[0].rows, rows, 3);
    layOutTestSheet(&sheet, flexible);
    seeds["flexible.bin"] = Bytes(bytes, bytes + TEAM_SHEET_BYTES);
    compareOrWrite("sheet", seeds);
}

} // namespace

// The three richer shipped plays (a free kick round the wall, a throw-in
// with an arc, a corner with post runs), each behind its group byte.
TEST_F(FuzzSeeds, SetPlaySeedsAreCurrent)
{
    std::map<std::string, Bytes> seeds;
    std::filesystem::path folder = corpusFolder().parent_path().parent_path().parent_path() / "assets" / "setplays";
    const char *files[][2] = {{"00-fk-round-the-wall.txt", "freekick.bin"},
                              {"06-ti-arc-run.txt", "throwin.bin"},
                              {"12-ck-post-runs.txt", "corner.bin"}};
    for (const auto &f : files) {
        std::vector<uint8_t> text;
        SetPlaySource play;
        std::string error;
        ASSERT_TRUE(ZDCLI_readfile((folder / f[0]).string(), &text, &error)) << error;
        ASSERT_TRUE(SPSRC_parse(std::string(text.begin(), text.end()), f[0], &play, &error)) << error;
        seeds[f[1]] = joined({(uint8_t)(play.entry / 6)}, play.play);
    }
    compareOrWrite("setplay", seeds);
}

// A page layout, an animation block and a render parameter text, each also
// cut short.
TEST_F(FuzzSeeds, SceneTextSeedsAreCurrent)
{
    std::map<std::string, Bytes> seeds;
    std::string layout, error;
    ASSERT_TRUE(TPLW_text({{"kits", 256, 256, 0, "RGB_565", {{"pblb", 64, 128, 64, 0}, {"pblb", 64, 128, 128, 0}}},
                           {"eyes", 64, 16, 1, "ARGB_4444", {{"eyo1", 16, 16, 0, 0}, {"eyc1", 16, 16, 16, 0}}}},
                          &layout, &error))
        << error;
    seeds["layout.tpl"] = bytesOf(layout);
    seeds["layoutcut.tpl"] = bytesOf(layout.substr(0, layout.size() / 2));
    ASSERT_TRUE(TXBW_build("animation blink\ntrack eyes repeats=3 speed=300 bounce\nkey eyo1 0\nkey eyc1 1\n"
                           "key eyo1 2\ntrack mouth start=2 backward\nkey eyc1 0\nanimation still\n",
                           &seeds["blink.txb"], &error))
        << error;
    seeds["rparms.txt"] = bytesOf("rain night pitch nlinesargb ff808080\nCLEAR DAY sky argbtop 0x10203040\n"
                                  "hot dusk ball fog:mode 12g\nsnow day net argb");
    compareOrWrite("scenetext", seeds);
}
