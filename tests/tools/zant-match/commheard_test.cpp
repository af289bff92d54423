// The commentary heard in the WAV of a real match: two minutes of seed 5,
// once whole and once with the speech level at 1 (the same lines said and
// the match ducked under them, the commentator 40 dB down), and every phrase
// the log says the speech layer took is found in the difference from its
// tick on as its own recording, sample for sample, and no other of the
// log's, while the speech left over is only the name calls' cues. The same
// check fails a log whose line names another phrase and a pair of mixes
// without the commentator between them.
#include "tests/support/temp_folder.h"
#include "tools/sndrender/speechheard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Heard {
    WavSound sound;
    std::string phrases, cues;
};

Heard play(const TempFolder &folder, const std::string &name, const char *levels)
{
    std::string wav = folder.file(name + ".wav"), phrases = folder.file(name + ".txt"),
                cues = folder.file(name + ".cues");
    std::string command = std::string(ZANT_MATCH_PATH) + " --seed 5 --ticks 7200 --audio " + wav +
                          " --audio-options " + levels + " --cue-log " + cues + " --commentary-log " + phrases +
                          " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Heard r;
    std::string bytes = slurp(wav), error;
    EXPECT_TRUE(WAV_decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), &r.sound, &error)) << error;
    r.phrases = slurp(phrases);
    r.cues = slurp(cues);
    return r;
}

TEST(CommentaryHeard, EveryPhraseOfTwoMinutesIsItsRecordingAtItsTickAndTheRestIsNames)
{
    TempFolder folder;
    Heard whole = play(folder, "whole", "100,100,100,100,100,100,100,100,100");
    Heard quiet = play(folder, "quiet", "100,100,100,100,100,1,100,100,100");
    ASSERT_EQ(whole.phrases, quiet.phrases) << "the speech level changes what is said";
    HeardReport report;
    std::string error;
    ASSERT_TRUE(HEARD_check(whole.sound, quiet.sound, whole.phrases, whole.cues, ZANT_INSTALL_DIR, HeardLimits{},
                            &report, &error))
        << error;
    std::printf("%s", HEARD_describe(report, whole.sound.rate).c_str());
    EXPECT_TRUE(report.ok) << report.why;
    EXPECT_GE(report.phrases.size(), 10u) << "two minutes of commentary";
    EXPECT_EQ(report.speechTicks, report.explainedTicks);
    for (const HeardPhrase &p : report.phrases) {
        if (p.afterName)
            continue;
        EXPECT_LE(p.late, whole.sound.rate / 10) << "phrase " << p.id << " of tick " << p.tick << " starts late";
    }

    // A line that names another phrase than the one spoken, and a mix
    // without the commentator, are both told.
    std::string forged = whole.phrases;
    size_t at = forged.find(" 1430 v0 ");
    ASSERT_NE(at, std::string::npos);
    forged.replace(at, 9, " 1425 v0 ");
    HeardReport wrong;
    ASSERT_TRUE(HEARD_check(whole.sound, quiet.sound, forged, whole.cues, ZANT_INSTALL_DIR, HeardLimits{}, &wrong,
                            &error));
    EXPECT_FALSE(wrong.ok);
    EXPECT_NE(wrong.why.find("phrase 1425"), std::string::npos) << wrong.why;
    HeardReport mute;
    ASSERT_TRUE(HEARD_check(quiet.sound, quiet.sound, whole.phrases, whole.cues, ZANT_INSTALL_DIR,
                            HeardLimits{}, &mute, &error));
    EXPECT_FALSE(mute.ok);

    // Mixes of two lengths are not one match.
    WavSound shorter = quiet.sound;
    for (auto &c : shorter.channels)
        c.resize(c.size() / 2);
    EXPECT_FALSE(HEARD_check(whole.sound, shorter, whole.phrases, whole.cues, ZANT_INSTALL_DIR, HeardLimits{},
                             &mute, &error));
    EXPECT_NE(error.find("not of one match"), std::string::npos) << error;
}

} // namespace
