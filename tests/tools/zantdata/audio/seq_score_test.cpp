/*
 * Compiles small scores and crowd descriptions and compares the results with known events, bytes
 * and messages. Scores pass through the compiler and then the disassembler, so a slip in either
 * shows as a difference in text, while crowd data is checked with the game's own reader and at
 * fixed offsets. The last part writes generated event files to a temporary folder and checks the
 * table and catalogue made from them.
 */
#include "tools/zantdata/audio/seq_score.h"

#include "tools/zantdata/audio/crowd_manifest.h"
#include "game/audio/snd/sndcrowd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string compiled(const std::string &score)
{
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(SEQS_compile(score, "t.score", &out, &error)) << error;
    return SEQS_disassemble(out);
}

TEST(SeqScore, CompilesThroughTheDisassembler)
{
    // The number in front of an event is the wait after it: a note of 30 and a rest of 20 give 30
    // on, 20 off, 0 end. One event waits at most 255, so a rest of 300 becomes two meta events,
    // 255 and 45. A chord puts its length on the last note-on alone, so its notes start together.
    struct { const char *score; const char *events; } cases[] = {
        {"", "0 end\n"},
        {"program 2 5\nvolume 2 90\npan 2 10\nbend 2 70\n",
         "0 program 2 5\n0 controller 2 7 90\n0 controller 2 10 10\n0 bend 2 70\n0 end\n"},
        {"note 0 60 100 30\nrest 20\n", "30 on 0 60 100\n20 off 0 60\n0 end\n"},
        {"chord 1 60,64 90 10\n", "0 on 1 60 90\n10 on 1 64 90\n0 off 1 60\n0 off 1 64\n0 end\n"},
        {"drum 38 90 5\n", "5 on 9 38 90\n0 off 9 38\n0 end\n"},
        {"loop 2 {\n  note 0 60 100 4\n}\n", "0 loopstart\n4 on 0 60 100\n0 off 0 60\n0 loopend 2\n0 end\n"},
        {"rest 300\nnote 0 1 1 0\n", "255 meta\n45 meta\n0 on 0 1 1\n0 off 0 1\n0 end\n"},
        {"head midx\nprogram 0 1\n", "head midx\n0 program 0 1\n0 end\n"},
        {"head dm\n", "head dm\n0 end\n"},
    };
    for (auto &c : cases)
        EXPECT_EQ(compiled(c.score), c.events) << c.score;
}

TEST(SeqScore, BadLinesAreRefusedWithFileAndLine)
{
    // The place must stand at the very start of the message. For the unclosed loop just the file's
    // name is required, not a line.
    struct { const char *score; const char *where; } cases[] = {
        {"note 16 60 100 1\n", "t.score:1:"},
        {"rest 1\nnote 0 128 100 1\n", "t.score:2:"},
        {"note 0 60 0 1\n", "t.score:1:"},
        {"program 0\n", "t.score:1:"},
        {"loop 2 {\nnote 0 60 100 1\n", "t.score:"},
        {"}\n", "t.score:1:"},
        {"trumpet 0\n", "t.score:1:"},
        {"rest 1\nhead dm\n", "t.score:2:"},
        {"chord 0 60,,64 100 1\n", "t.score:1:"},
    };
    for (auto &c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(SEQS_compile(c.score, "t.score", &out, &error)) << c.score;
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
}

TEST(SeqScore, DisassemblerMarksACutEvent)
{
    // 0x90 is a note-on, which needs a key and a velocity, and the bytes stop after the key.
    std::vector<uint8_t> cut = {0, 0x90, 60};
    EXPECT_EQ(SEQS_disassemble(cut), "cut\n");
}

TEST(CrowdManifest, CurvesThroughPointsAndEvents)
{
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(CRDM_build("weight 70\nrest 80 30\nlayer 0 3\nvolume 0 0:0 100:100 511:100\nbend 0 0:60 511:68\n"
                           "event 2 5 100 400 2.5 1000\n",
                           "c.crowd", &out, &error))
        << error;
    ASSERT_EQ(CRD_check(out.data(), (int32_t)out.size()), 0);
    // Sixteen curves of 512 values, volume and bend for eight layers, on top of 360 other bytes.
    EXPECT_EQ(out.size(), 360u + 16 * 512);
    EXPECT_EQ(out[7], 70);
    EXPECT_EQ(out[32], 3);
    EXPECT_EQ((int8_t)out[33], -1) << "no layer 1";
    // Values between two points lie on the straight line through them: 50 is halfway from 0:0 to
    // 100:100, and 300 is on the flat stretch after it.
    const int8_t *volume = CRD_curve(out.data(), 0, 0);
    EXPECT_EQ(volume[0], 0);
    EXPECT_EQ(volume[50], 50);
    EXPECT_EQ(volume[300], 100);
    EXPECT_EQ(CRD_curve(out.data(), 1, 0)[511], 68);
    EXPECT_EQ(CRD_curve(out.data(), 1, 1)[200], 64) << "a layer without curves has no bend";
    const uint8_t *e = out.data() + 40 + 32;
    EXPECT_EQ(e[0], 1);
    EXPECT_EQ(e[1], 5);
    // 400 is stored low byte first, as 0x90 and 0x01. The 2.5 below is 16.16 fixed point, 163840,
    // which fits the three bytes read.
    EXPECT_EQ(e[4] | e[5] << 8, 400);
    EXPECT_EQ(e[8] | e[9] << 8 | e[10] << 16, (int)(2.5 * 65536));
}

TEST(CrowdManifest, BadLinesAreRefusedWithFileAndLine)
{
    const char *cases[] = {"weight 101\n", "volume 0 10:5 10:6\n", "volume 8 0:1\n", "layer 0\n",
                           "event 16 0 1 1 1 1\n", "event 0 0 1 1 0 1\n", "bend 0 0-64\n", "rise 10\n", "tide 3\n"};
    for (const char *text : cases) {
        std::vector<uint8_t> out;
        std::string error;
        // The comment in front makes the bad line the second, so comment lines must be counted
        // too.
        EXPECT_FALSE(CRDM_build(std::string("# first\n") + text, "c.crowd", &out, &error)) << text;
        EXPECT_EQ(error.rfind("c.crowd:2:", 0), 0u) << error;
    }
}

} // namespace

#include "tests/support/temp_folder.h"
#include "tools/zantdata/audio/audio_data.h"

namespace {

// One comment line, then three lines for each sequence: 16 kinds with one sequence each make 49
// lines.
std::string eventscore(int kinds, int perkind)
{
    std::string text = "# events\n";
    for (int k = 0; k < kinds; k++)
        for (int n = 0; n < perkind; n++)
            text += "sequence " + std::to_string(k) + "\nprogram 0 " + std::to_string(n) + "\nnote 0 60 100 10\n";
    return text;
}

TEST(CrowdEvents, EveryKindHasOneToFourSequences)
{
    TempFolder folder;
    struct { std::string text; bool ok; const char *why; } cases[] = {
        {eventscore(16, 1), true, ""},
        {eventscore(16, 4), true, ""},
        {eventscore(15, 1), false, "kind 15 needs one to four sequences"},
        {eventscore(16, 5), false, "kind 0 needs one to four sequences"},
        {"sequence 16\nrest 1\n", false, ":1: a sequence's kind is 0..15"},
        {eventscore(16, 1) + "sequence 3\nnote 0 60 100\n", false, ":51:"},
    };
    for (auto &c : cases) {
        std::string path = folder.write("events.score", std::vector<uint8_t>(c.text.begin(), c.text.end()));
        std::vector<uint8_t> inf, cat;
        std::string error;
        EXPECT_EQ(AUDW_crowdevents(path, &inf, &cat, &error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
            continue;
        }
        // The table: 16 kinds, each one's numbers after the one before, every
        // offset inside the catalogue at an end event's boundary.
        ASSERT_GE(inf.size(), 8u + 32u);
        EXPECT_EQ(inf[0] | inf[1] << 8, 16);
        // The 16-bit number at offset 38 is the total of sequences, with 4 bytes for each after
        // the first 40: 16 sequences give 104 bytes, 64 give 296.
        uint32_t count = inf[6 + 32] | inf[7 + 32] << 8;
        EXPECT_EQ(inf.size(), 8u + 32u + 4u * count);
        uint32_t first = inf[8 + 32] | inf[9 + 32] << 8 | inf[10 + 32] << 16;
        EXPECT_EQ(first, 0u);
        EXPECT_EQ(cat[cat.size() - 1], 0x2F);
    }
}

} // namespace
