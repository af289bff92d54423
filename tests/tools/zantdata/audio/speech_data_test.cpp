// The speech data builder: the phrase file's refusals, the archive's index
// over the sample files, the same bytes from every build and the cache, the
// index's limits, and espeak-ng's recordings through the speech encoder.
#include "tools/zantdata/audio/speech_data.h"

#include "game/audio/speechstate.h"
#include "tools/zantdata/audio/speech_archive.h"
#include "tools/zantdata/stream_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/file/big.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <sstream>

namespace {

// The ids are out of order and 799 has two variants. The four texts are the four samples the index
// test expects.
const char *const TEXTS = "# a comment\n"
                          "799 0 That's all from us.\n"
                          "799 1 Goodbye.\n"
                          "1380 0 Well.\n"
                          "10 0 What a save!\n";

// A refusal is reported but does not stop the caller, which goes on with whatever was read.
std::vector<SpeechText> parsed(const std::string &text = TEXTS)
{
    std::vector<SpeechText> out;
    std::string error;
    EXPECT_TRUE(SPEECHD_parse(text, "phrases.txt", &out, &error)) << error;
    return out;
}

// Players 1000 and 1002 share a name, which the index test needs to see one recording serve both.
SpeechNames names()
{
    SpeechNames n;
    n.teams = {{7, "Rovers"}, {9, "United"}};
    n.players = {{1000, "Smith"}, {1001, "Jones"}, {1002, "Smith"}};
    return n;
}

// Runs the whole build with the built-in voice, so the tests that use it do not need espeak-ng.
// The number of jobs and the cache must not change the bytes, while the loudness does.
SpeechFiles build(int32_t jobs, const std::string &cache = "", const SpeechLoudness &loudness = {})
{
    SpeechFiles f;
    std::string error;
    EXPECT_TRUE(SPEECHD_build(parsed(), names(), SPEECHV_builtin(), 0, jobs, cache, &f, &error, loudness)) << error;
    return f;
}

// Looks a file up by name in the built archive. The pointer leads into f.archive, so f must
// outlive it. A missing name gives null and leaves size as it was.
const uint8_t *member(const SpeechFiles &f, const char *name, int32_t *size)
{
    uint32_t offset = 0, bytes = 0;
    const void *a = f.archive.data();
    if (!BIG_findentry(a, f.archive.size(), f.archive.size(), name, 0, &offset, &bytes))
        return nullptr;
    *size = (int32_t)bytes;
    return f.archive.data() + offset;
}

TEST(SpeechData, PhraseFilesThatCannotBeBuiltAreRefusedWithTheirLine)
{
    // Ids run from 0 to 1471 and variants from 0 to 126, so the first two cases are one past each
    // end. A mistake within a line is reported with that line's number. One that shows only when
    // the whole file is known, such as a variant 1 without a variant 0, names the file alone.
    // Messages are compared whole, so a change of wording has to be made here too.
    struct Case {
        const char *text, *why;
    } cases[] = {
        {"1472 0 Too far.\n", "phrases.txt:1: phrase id 1472 is not 0..1471"},
        {"5 127 Too many.\n", "phrases.txt:1: variant 127 is not 0..126"},
        {"5 0 One.\n5 0 Again.\n", "phrases.txt:2: phrase 5 variant 0 given twice"},
        {"5 1 Second.\n", "phrases.txt: phrase 5 has variant 1 but no variant 0"},
        {"5 0\n", "phrases.txt:1: phrase 5 has no text"},
        {"\nfive 0 Text.\n", "phrases.txt:2: a line is \"ID VARIANT TEXT\""},
        {"unsaid 3 4\n", "phrases.txt:1: an unsaid line is \"unsaid IDS: WHY\""},
        {"unsaid 3-4:  \n", "phrases.txt:1: an unsaid line is \"unsaid IDS: WHY\""},
        {"unsaid : no ids\n", "phrases.txt:1: an unsaid line is \"unsaid IDS: WHY\""},
        {"unsaid 3x: bad\n", "phrases.txt:1: an unsaid id is ID or FIRST-LAST"},
        {"unsaid 1470-1472: past the end\n",
         "phrases.txt:1: an unsaid range lies inside 0..1471, its first id not above its last"},
        {"unsaid 9-8: backwards\n",
         "phrases.txt:1: an unsaid range lies inside 0..1471, its first id not above its last"},
        {"unsaid 3-5: one\nunsaid 5: again\n", "phrases.txt:2: phrase 5 is listed unsaid twice"},
        {"5 0 Text.\nunsaid 6: late\n", "phrases.txt:2: the unsaid ids come before the first phrase"},
        {"unsaid 4-6: none\n5 0 Text.\n", "phrases.txt: phrase 5 has a text but is listed unsaid"},
    };
    for (const Case &c : cases) {
        std::vector<SpeechText> out;
        std::string error;
        EXPECT_FALSE(SPEECHD_parse(c.text, "phrases.txt", &out, &error));
        EXPECT_EQ(error, c.why);
    }
}

TEST(SpeechData, EveryPhraseTheCommentarySaysHasAText)
{
    // The result lists ids that the commentary says and that have no text. With two texts given it
    // can't be empty, and 1380 must stand in it exactly once.
    std::vector<uint16_t> untold = SPEECHD_untold(parsed("0 0 Penalties.\n2 0 Thunder.\n"));
    ASSERT_FALSE(untold.empty());
    EXPECT_EQ(untold.front(), 159) << "0 and 2 have texts";
    EXPECT_EQ(std::count(untold.begin(), untold.end(), 1380), 1);
    std::ifstream in(std::string(ZANT_ASSETS_DIR) + "/audio/speech/english/phrases.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(SPEECHD_untold(parsed(text.str())), std::vector<uint16_t>{});
}

// Every id but the last few has a text; the set's file holds no gap.
TEST(SpeechData, AGapInThePhraseSetIsRefusedUnlessListedUnsaid)
{
    std::string head, body;
    // Texts for 0 to 1469 leave 1470 and 1471 open, the two ids the heads below deal with. The
    // head goes in front of the texts because an unsaid line after the first phrase is refused.
    for (int id = 0; id < 1470; id++)
        body += std::to_string(id) + " 0 Line " + std::to_string(id) + ".\n";
    struct Case {
        const char *head, *why;
    } cases[] = {
        {"unsaid 1470-1471: never chosen\n", ""},
        {"unsaid 1470 1471: never chosen\n", ""},
        {"unsaid 1471: never chosen\n", "phrases.txt: no text and not listed unsaid: 1470"},
        {"", "phrases.txt: no text and not listed unsaid: 1470, 1471"},
    };
    for (const Case &c : cases) {
        std::vector<SpeechText> texts;
        std::vector<uint16_t> unsaid;
        std::string error;
        ASSERT_TRUE(SPEECHD_parse(c.head + body, "phrases.txt", &texts, &error, &unsaid)) << error;
        // An empty reason means that the set must pass; the message is compared only where it must
        // not.
        EXPECT_EQ(SPEECHD_checkgaps(texts, unsaid, "phrases.txt", &error), *c.why == 0) << c.head;
        EXPECT_EQ(*c.why ? error : "", c.why);
    }
    // A long run of gaps is named by its first eight; an id the commentary says
    // (1380, the link) cannot be listed away.
    std::vector<SpeechText> few = {{799, 0, "Goodbye."}}, all;
    std::string error;
    EXPECT_FALSE(SPEECHD_checkgaps(few, {}, "phrases.txt", &error));
    // 1472 ids less the one with a text leave 1471 gaps, and naming eight of them leaves 1463.
    EXPECT_EQ(error, "phrases.txt: no text and not listed unsaid: 0, 1, 2, 3, 4, 5, 6, 7 and 1463 more");
    for (int id = 0; id < 1472; id++)
        if (id != 1380)
            all.push_back({id, 0, "Line."});
    EXPECT_FALSE(SPEECHD_checkgaps(all, {1380}, "phrases.txt", &error));
    EXPECT_EQ(error, "phrases.txt: said by the commentary but listed unsaid: 1380");

    std::ifstream in(std::string(ZANT_ASSETS_DIR) + "/audio/speech/english/phrases.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<SpeechText> texts;
    std::vector<uint16_t> unsaid;
    ASSERT_TRUE(SPEECHD_parse(text.str(), "phrases.txt", &texts, &error, &unsaid)) << error;
    EXPECT_TRUE(SPEECHD_checkgaps(texts, unsaid, "phrases.txt", &error)) << error;
}

TEST(SpeechData, TheIndexGivesEveryTextAVariantInsideThePhraseFile)
{
    SpeechFiles f = build(1);
    int32_t size = 0, language = -1, samples = 0;
    const uint8_t *idx = member(f, "phrase.idx", &size), *index = nullptr, *table = nullptr;
    ASSERT_NE(idx, nullptr);
    // The game's own reader has to accept the file first, as it sets the index pointer that the
    // counts below are read through.
    ASSERT_EQ(SPEECH_checkindex(idx, size, f.phrases.size(), &language, &index, &samples, &table), 1);
    EXPECT_EQ(samples, 4);
    // The index holds a 16-bit start for each id, low byte first, and the next id's start ends its
    // run. So entry 800 less entry 799 is 2, and equal entries mean no variants.
    auto variants = [index](int id) { return (index[2 * id + 2] | index[2 * id + 3] << 8) - (index[2 * id] | index[2 * id + 1] << 8); };
    EXPECT_EQ(variants(799), 2);
    EXPECT_EQ(variants(1380), 1);
    EXPECT_EQ(variants(10), 1);
    EXPECT_EQ(variants(11), 0) << "an id without a text has no variants";
    int32_t tsize = 0, psize = 0;
    SpeechOffsets teams, players;
    const uint8_t *teamsoff = member(f, "teams.off", &tsize), *playersoff = member(f, "players.off", &psize);
    ASSERT_EQ(SPEECH_checkoffsets(teamsoff, tsize, 3, &teams), 1);
    ASSERT_EQ(SPEECH_checkoffsets(playersoff, psize, 2, &players), 1);
    EXPECT_EQ(teams.count, 2u);
    EXPECT_EQ(players.count, 3u);
    // One recording per distinct spoken name.
    const uint8_t *smith = SPEECH_findoffsets(&players, 1000), *again = SPEECH_findoffsets(&players, 1002);
    ASSERT_NE(smith, nullptr);
    ASSERT_NE(again, nullptr);
    // The eight bytes found for the two Smiths agree, while Jones differs within the first four.
    EXPECT_EQ(std::memcmp(smith, again, 8), 0);
    EXPECT_NE(std::memcmp(smith, SPEECH_findoffsets(&players, 1001), 4), 0);
    EXPECT_NE(member(f, "voice.txt", &size), nullptr);
}

TEST(SpeechData, EveryBuildAndTheCacheGiveTheSameBytes)
{
    std::string cache = (std::filesystem::temp_directory_path() / "zant-speech-cache-test").string();
    // A folder left behind by a broken run would already hold the recordings, and the cold build
    // would then speak nothing.
    std::filesystem::remove_all(cache);
    // The builds run in the order written: cold fills the folder, then warm reads from it with
    // another number of jobs. The first two show that the number of jobs alone changes nothing.
    SpeechFiles one = build(1), six = build(6), cold = build(6, cache), warm = build(3, cache);
    for (const SpeechFiles *f : {&six, &cold, &warm}) {
        EXPECT_EQ(f->archive, one.archive);
        EXPECT_EQ(f->phrases, one.phrases);
        EXPECT_EQ(f->teams, one.teams);
        EXPECT_EQ(f->players, one.players);
    }
    EXPECT_GT(cold.spoken, 0);
    EXPECT_EQ(warm.spoken, 0) << "nothing changed, nothing spoken";
    std::filesystem::remove_all(cache);
}

// Recordings levelled another way are not taken from the cache: each
// setting of the levelling makes its own recordings, the same as without a
// cache.
TEST(SpeechData, RecordingsLevelledOtherwiseAreNotTakenFromTheCache)
{
    std::string cache = (std::filesystem::temp_directory_path() / "zant-speech-level-cache-test").string();
    std::filesystem::remove_all(cache);
    SpeechLoudness quieter;
    quieter.rmsDb -= 6;
    // The first build fills the cache at the default level, so the second meets recordings of the
    // same phrases at another level and has to speak them again. The third, made without that
    // folder, is what the second must equal. The last comparison shows that 6 dB less does change
    // the bytes.
    SpeechFiles before = build(3, cache), after = build(3, cache, quieter), fresh = build(1, "", quieter);
    EXPECT_GT(after.spoken, 0);
    EXPECT_EQ(after.phrases, fresh.phrases);
    EXPECT_EQ(after.players, fresh.players);
    EXPECT_NE(after.phrases, before.phrases);
    std::filesystem::remove_all(cache);
}

TEST(SpeechData, TheIndexRefusesWhatItsBitsCannotHold)
{
    std::vector<uint8_t> out;
    std::string error;
    SpeechPhraseSet many;
    many.variants[3] = std::vector<uint32_t>(128, 0);
    EXPECT_FALSE(SPCA_index(many, &out, &error));
    EXPECT_EQ(error, "phrase 3 has 128 variants, more than 127");
    SpeechPhraseSet full;
    // 65 ids of 127 variants are 8255 samples, over the limit although no single id is. With 64
    // ids it would be 8128.
    for (int id = 0; id < 65; id++)
        full.variants[(size_t)id] = std::vector<uint32_t>(127, 0);
    EXPECT_FALSE(SPCA_index(full, &out, &error));
    EXPECT_EQ(error, "more than 8192 phrase samples in all");
    SpeechPhraseSet odd;
    // One sample is well within both counts, so it is the value 33 itself that is refused.
    odd.variants[0] = {33};
    EXPECT_FALSE(SPCA_index(odd, &out, &error));
}

// The level in 20 ms windows.
std::vector<double> envelope(const std::vector<float> &x)
{
    std::vector<double> out;
    // 441 samples are 20 ms at 22050 a second. A shorter piece at the end is dropped: 1000 samples
    // give two windows, and fewer than 441 give none.
    for (size_t at = 0; at + 441 <= x.size(); at += 441) {
        double sum = 0;
        for (size_t i = at; i < at + 441; i++)
            sum += (double)x[i] * x[i];
        out.push_back(std::sqrt(sum / 441));
    }
    return out;
}

// Pearson's correlation over the length both share. Taking off the means and dividing by the
// spreads makes it blind to overall loudness, so a quieter copy with the same rise and fall still
// comes near 1. A flat or empty input gives NaN, which fails a greater-than check.
double correlation(const std::vector<double> &a, const std::vector<double> &b)
{
    size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; i++)
        ma += a[i], mb += b[i];
    ma /= (double)n, mb /= (double)n;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; i++)
        ab += (a[i] - ma) * (b[i] - mb), aa += (a[i] - ma) * (a[i] - ma), bb += (b[i] - mb) * (b[i] - mb);
    return ab / std::sqrt(aa * bb);
}

// Every phrase is spoken, which takes minutes on one core: the phrases are
// dealt round eight cases, which ctest runs side by side.
constexpr size_t SPEECH_SHARDS = 8;
// The parameter is the case's number, 0 to 7, and the place in the list where it starts.
class SpeechRecordings : public ::testing::TestWithParam<size_t> {};

TEST_P(SpeechRecordings, EncodedRecordingsLastAndMoveAsEspeakSpokeThem)
{
    SpeechSynth espeak;
    std::string error;
    // Without a working espeak-ng there is nothing to compare with, so the case is skipped, not
    // failed.
    if (!SPEECHV_espeak(&espeak, &error))
        GTEST_SKIP() << error;
    std::vector<uint8_t> bytes;
    std::ifstream in(std::string(ZANT_ASSETS_DIR) + "/audio/speech/english/phrases.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::pair<std::string, SpeakStyle>> spoken;
    for (const SpeechText &t : parsed(text.str()))
        spoken.push_back({t.text, SPEECHD_variantstyle(t.variant)});
    // If the phrase file could not be read, the loop below would run over the names alone and
    // could still pass.
    ASSERT_FALSE(spoken.empty());
    // Ten of the database's names, each in its emphatic form too.
    SpeechNames names;
    ASSERT_TRUE(SPEECHD_names(std::string(ZANT_ASSETS_DIR) + "/db", &names, &error)) << error;
    // Takes players 0, 50 and so on up to 450, or fewer from a small database.
    for (size_t i = 0; i < names.players.size() && i < 500; i += 50)
        for (int32_t k = 0; k < 2; k++) {
            SpeakStyle style;
            // The call returns the words to say and fills in the style that goes with them, so the
            // two are kept as a pair.
            std::string said = SPEECHD_nametext(names.players[i].second, k, 2, &style);
            spoken.push_back({said, style});
        }
    // The cases build the same list in the same order, and each takes every eighth entry from its
    // own number: case 3 speaks 3, 11, 19 and so on. Together they speak each entry once.
    for (size_t i = GetParam(); i < spoken.size(); i += SPEECH_SHARDS) {
        const auto &[said, style] = spoken[i];
        SCOPED_TRACE(said);
        std::vector<int16_t> wav;
        ASSERT_TRUE(espeak.speak(said, style, &wav, &error)) << error;
        StreamSpec wanted;
        wanted.format = StreamSpec::SPEECH;
        wanted.channels = {wav};
        std::vector<std::vector<float>> decoded;
        ASSERT_TRUE(STRW_write(wanted, &bytes, &error, &decoded)) << error;
        // The codec need not give back the same samples, so what is compared is the length, within
        // a fifth, and below it how the level rises and falls.
        EXPECT_NEAR((double)decoded[0].size() / (double)wav.size(), 1.0, 0.2);
        std::vector<float> original(wav.begin(), wav.end());
        EXPECT_GT(correlation(envelope(original), envelope(decoded[0])), 0.9);
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, SpeechRecordings, ::testing::Range<size_t>(0, SPEECH_SHARDS));

// espeak-ng's phrases as the game plays them: each variant levelled,
// encoded and decoded comes out near one loudness, none far quieter than
// the rest, none above the decoded ceiling. "He wins it out near the
// touchline." in the first voice makes the codec ring on a frame whatever
// its level, which once turned the whole phrase 20 dB down.
TEST(SpeechData, EveryRecordingIsPlayedAboutAsLoudAsTheOthers)
{
    SpeechSynth espeak;
    std::string error;
    if (!SPEECHV_espeak(&espeak, &error))
        GTEST_SKIP() << error;
    const char *const said[] = {"He wins it out near the touchline.", "He's lost it straight away.", "Won in midfield.",
                                "What a save!", "Smith!"};
    SpeechLoudness loudness;
    // Five texts in three variants make 15 recordings, each held to the same limits on its own.
    for (const char *text : said)
        for (int32_t variant = 0; variant < 3; variant++) {
            SCOPED_TRACE(std::string(text) + " variant " + std::to_string(variant));
            std::vector<int16_t> pcm;
            ASSERT_TRUE(espeak.speak(text, SPEECHD_variantstyle(variant), &pcm, &error)) << error;
            std::vector<uint8_t> region;
            std::vector<float> played;
            ASSERT_TRUE(SPEECHD_record(pcm, loudness, &region, &played, &error)) << error;
            std::vector<int16_t> heard;
            double peak = 0;
            // The peak is taken from the decoded values before clamping, so a swing above 32767
            // still shows. The clamped copy is for the level measure, which takes 16-bit samples.
            for (float v : played) {
                heard.push_back((int16_t)std::clamp(std::lround(v), -32768L, 32767L));
                peak = std::max(peak, (double)std::fabs(v));
            }
            // In decibels against a full scale of 32768. The window is lopsided: up to 9 dB under
            // the wanted level passes, but just half a decibel over it.
            double level = 20 * std::log10(SPEECHL_spokenrms(heard) / 32768);
            EXPECT_GT(level, loudness.rmsDb - 9);
            EXPECT_LT(level, loudness.rmsDb + 0.5);
            EXPECT_LE(20 * std::log10(peak / 32768), loudness.decodedDb + 0.05);
        }
}

} // namespace
