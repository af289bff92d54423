// The headless match heard: the WAV file of a seed is the same twice and
// leaves the match's bits alone, the cue log shows the whistles and kick
// sounds at their events' ticks, and no category alone clips.
#include "game/audio/audio.h"

#include "tests/support/temp_folder.h"
#include "tools/sndrender/measure.h"
#include "tools/zantdata/wav_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

struct Heard {
    std::string hash;
    uint32_t lastTick = 0;
    std::vector<uint8_t> wav;
    std::string cueLog;
    std::string events;
    std::string commentary; // the phrase log, when asked for
};

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string list(const int32_t *v, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += (i ? "," : "") + std::to_string(v[i]);
    return out;
}

// One run of the program, as a person would start it: each run a process of
// its own.
Heard play(const TempFolder &folder, bool audio, bool events = false, const int32_t *levels = nullptr,
           const int32_t *enable = nullptr, bool commentary = false, uint32_t seed = 5)
{
    std::string out = folder.file("stdout.txt");
    std::string command = std::string(ZANT_MATCH_PATH) + " --seed " + std::to_string(seed) + " --halves 2 --hash";
    if (events)
        command += " --print-events";
    if (audio)
        command += " --audio " + folder.file("match.wav") + " --cue-log " + folder.file("cues.txt");
    if (levels)
        command += " --audio-options " + list(levels, AUD_OPTIONCOUNT);
    if (enable)
        command += " --audio-enable " + list(enable, AUD_PARTS);
    if (commentary)
        command += " --commentary-log " + folder.file("commentary.txt");
    EXPECT_EQ(std::system((command + " > " + out).c_str()), 0) << command;
    Heard h;
    h.events = slurp(out);
    std::istringstream in(h.events);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("hash ", 0) == 0)
            h.hash = line.substr(5);
        if (line.rfind("tick ", 0) == 0)
            h.lastTick = (uint32_t)std::stoul(line.substr(5));
    }
    if (audio) {
        std::string w = slurp(folder.file("match.wav"));
        h.wav.assign(w.begin(), w.end());
        h.cueLog = slurp(folder.file("cues.txt"));
    }
    if (commentary)
        h.commentary = slurp(folder.file("commentary.txt"));
    return h;
}

// Peak and RMS of frames from..to of every channel.
struct Level {
    int32_t peak = 0;
    double rms = 0;
};
Level levelOf(const WavSound &sound, size_t from, size_t to)
{
    Level l;
    double sum = 0;
    size_t n = 0;
    for (const std::vector<int16_t> &c : sound.channels)
        for (size_t i = from; i < to && i < c.size(); i++, n++) {
            l.peak = std::max(l.peak, std::abs((int32_t)c[i]));
            sum += (double)c[i] * c[i];
        }
    l.rms = n ? std::sqrt(sum / (double)n) : 0;
    return l;
}

struct Cue {
    uint32_t tick;
    int slot;
    std::vector<int32_t> args;
};

std::vector<Cue> cues(const std::string &log)
{
    std::vector<Cue> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Cue c{};
        words >> c.tick >> c.slot;
        for (int32_t v; words >> v;)
            c.args.push_back(v);
        out.push_back(c);
    }
    return out;
}

// The ticks of an event and its payload words, from --print-events.
std::vector<std::pair<uint32_t, std::vector<int32_t>>> eventsOf(const std::string &text, uint32_t id)
{
    std::vector<std::pair<uint32_t, std::vector<int32_t>>> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string tickWord, eventWord;
        uint32_t tick = 0, event = 0;
        if (!(words >> tickWord >> tick >> eventWord >> event) || tickWord != "tick" || eventWord != "event" ||
            event != id)
            continue;
        std::vector<int32_t> payload;
        for (int32_t v; words >> v;)
            payload.push_back(v);
        out.push_back({tick, payload});
    }
    return out;
}

TEST(MatchHeard, TheSameBytesForTheSameSeedTheMatchUnchangedAndTheBedNeverSilent)
{
    TempFolder folder;
    Heard a = play(folder, true), b = play(folder, true), silent = play(folder, false);
    ASSERT_GT(a.wav.size(), 44u + 22050u * 4 * 200) << "over 200 seconds of sound";
    EXPECT_TRUE(a.wav == b.wav);
    EXPECT_EQ(a.cueLog, b.cueLog);
    EXPECT_FALSE(a.hash.empty());
    EXPECT_EQ(a.hash, silent.hash);
    // The crowd bed plays from the first resume to the end: no half second
    // after the first two is silent.
    WavSound sound;
    std::string error;
    ASSERT_TRUE(WAV_decode(a.wav, &sound, &error)) << error;
    size_t frames = sound.channels[0].size(), half = (size_t)sound.rate / 2;
    for (size_t from = 2 * half * 2; from + half < frames; from += half)
        ASSERT_GT(levelOf(sound, from, from + half).rms, 30.0)
            << "silent at " << (double)from / sound.rate << " s";
}

// Seed 1's match has kicks enough to check (32 over its two halves).
TEST(MatchHeard, WhistlesAndKicksAtTheirEventsTicks)
{
    TempFolder folder;
    Heard h = play(folder, true, true, nullptr, nullptr, false, 1);
    std::set<std::pair<uint32_t, int32_t>> effects; // slot 0: tick, effect
    std::map<uint32_t, std::vector<int32_t>> placed;  // slot 1, kind 0: tick, effects
    for (const Cue &c : cues(h.cueLog)) {
        if (c.slot == 0)
            effects.insert({c.tick, c.args[0]});
        else if (c.slot == 1 && c.args[0] == 0)
            placed[c.tick].push_back(c.args[1]);
    }
    auto longs = eventsOf(h.events, 86), shorts = eventsOf(h.events, 87);
    EXPECT_FALSE(longs.empty() && shorts.empty()) << "a match has its whistles";
    // The match may end before a whistle's last part.
    uint32_t end = h.lastTick;
    for (auto &[t, payload] : longs) {
        if (t + 90 >= end)
            continue;
        for (auto [dt, id] : {std::pair{0u, 35}, {30u, 35}, {90u, 34}})
            EXPECT_TRUE(effects.count({t + dt, id})) << "event 86 at " << t << ": " << id << " at +" << dt;
    }
    for (auto &[t, payload] : shorts) {
        if (t + 60 >= end)
            continue;
        for (auto [dt, id] : {std::pair{0u, 35}, {60u, 34}})
            EXPECT_TRUE(effects.count({t + dt, id})) << "event 87 at " << t << ": " << id << " at +" << dt;
    }
    const std::set<int32_t> kickEffects = {0, 17, 18, 19, 20, 21, 23, 24, 25, 44};
    auto kicks = eventsOf(h.events, 72);
    ASSERT_GT(kicks.size(), 20u);
    for (auto &[t, payload] : kicks) {
        int32_t kind = payload.size() > 2 ? payload[2] & 0xFF : -1;
        if (kind == 9 || kind == 10)
            continue;
        bool heard = false;
        for (int32_t e : placed[t])
            heard |= kickEffects.count(e) > 0;
        EXPECT_TRUE(heard) << "kick of kind " << kind << " at tick " << t;
    }
}

// With the match effects alone (no crowd layer, crowd events or chants),
// every effect cue that starts over silence is heard within 20 ms of its
// tick, at the onsets `sndrender --describe --onsets` lists. A sound that
// starts over another may rise too little to mark an onset: left out.
TEST(MatchHeard, EffectsStartWithinTwentyMillisecondsOfTheirTick)
{
    TempFolder folder;
    int32_t levels[AUD_OPTIONCOUNT] = {};
    levels[1] = 100;
    int32_t enable[AUD_PARTS] = {1, 1, 1, 0, 1, 1, 1};
    Heard h = play(folder, true, false, levels, enable);
    WavSound sound;
    std::string error;
    ASSERT_TRUE(WAV_decode(h.wav, &sound, &error)) << error;
    std::vector<SoundOnset> onsets = SNDR_onsets(sound);
    constexpr int32_t SILENT = 64; // the onset finder's floor
    auto frameAt = [&](double seconds) { return seconds > 0 ? (size_t)(seconds * sound.rate) : 0; };
    int checked = 0;
    for (const Cue &c : cues(h.cueLog)) {
        if (c.slot != 0 && c.slot != 1)
            continue;
        double at = c.tick / 60.0;
        // Over silence: nothing sounds from 70 ms to 10 ms before the tick
        // (a cue's own sound starts at most a tick's share early, when it
        // falls on the second tick of a frame).
        if (levelOf(sound, frameAt(at - 0.070), frameAt(at - 0.010)).peak >= SILENT)
            continue;
        checked++;
        double nearest = 1e9;
        for (const SoundOnset &o : onsets)
            if (std::abs(o.seconds - at) < std::abs(nearest))
                nearest = o.seconds - at;
        EXPECT_LE(std::abs(nearest), 0.020) << "slot " << c.slot << " cue at tick " << c.tick << ": the nearest onset "
                                            << nearest * 1000 << " ms off";
    }
    EXPECT_GT(checked, 50) << "cues over silence";
}

// The chant hook's call is heard: with the chants' level alone, the seconds
// after the first chant cue are not silent (the chant's bank is read through
// the stream request manager and the file threads, which the run must have).
TEST(MatchHeard, ChantsAreHeardAfterTheirCue)
{
    TempFolder folder;
    int32_t levels[AUD_OPTIONCOUNT] = {};
    levels[2] = 100;
    Heard h = play(folder, true, false, levels);
    const Cue *chant = nullptr;
    std::vector<Cue> all = cues(h.cueLog);
    for (const Cue &c : all)
        if (c.slot == 5 && !chant)
            chant = &c;
    ASSERT_TRUE(chant) << "the match calls the chant hook";
    WavSound sound;
    std::string error;
    ASSERT_TRUE(WAV_decode(h.wav, &sound, &error)) << error;
    size_t from = (size_t)((uint64_t)chant->tick * sound.rate / 60) + sound.rate;
    EXPECT_GT(levelOf(sound, from, from + 3 * (size_t)sound.rate).rms, 100.0)
        << "the chant of tick " << chant->tick << " is silent";
}

// The commentary is heard: with the speech level alone, the second after
// the first phrase the speech layer took is not silent; and the phrase log
// is the same with and without the WAV.
TEST(MatchHeard, TheFirstPhraseIsHeard)
{
    TempFolder folder;
    std::string log = folder.file("commentary.txt"), memoryLog = folder.file("memory.txt");
    std::string command = std::string(ZANT_MATCH_PATH) + " --seed 5 --halves 2 --audio " + folder.file("match.wav") +
                          " --audio-options 0,0,0,0,0,100,0,0,0 --commentary-log " + log + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The same levels: an enabled crowd draws from the engine generator the
    // phrase choice also draws from, so other levels may choose other lines.
    command = std::string(ZANT_MATCH_PATH) + " --seed 5 --halves 2 --audio-options 0,0,0,0,0,100,0,0,0 --commentary-log " +
              memoryLog + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string text = slurp(log);
    EXPECT_EQ(text, slurp(memoryLog));
    std::istringstream in(text);
    uint32_t tick = 0;
    bool found = false;
    for (std::string line; std::getline(in, line) && !found;) {
        std::istringstream words(line);
        std::string period, clock, id, variant, from, mode, verdict;
        words >> tick >> period >> clock >> id >> variant >> from >> mode >> verdict;
        found = verdict == "accepted";
    }
    ASSERT_TRUE(found) << "the commentary speaks:\n" << text;
    WavSound sound;
    std::string error;
    std::string wav = slurp(folder.file("match.wav"));
    ASSERT_TRUE(WAV_decode(std::vector<uint8_t>(wav.begin(), wav.end()), &sound, &error)) << error;
    size_t from = (size_t)((uint64_t)tick * sound.rate / 60) + sound.rate / 5;
    EXPECT_GT(levelOf(sound, from, from + (size_t)sound.rate).rms, 100.0) << "the phrase of tick " << tick;
}

TEST(MatchHeard, AnUnwritableCommentaryLogIsRefusedByName)
{
    TempFolder folder;
    std::string err = folder.file("stderr.txt");
    std::string command = std::string(ZANT_MATCH_PATH) + " --seed 5 --halves 2 --commentary-log " +
                          folder.file("missing/log.txt") + " 2> " + err + " > /dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(slurp(err).find("cannot write the commentary log"), std::string::npos) << slurp(err);
}

// Each category alone (every other option level 0); the match effects also
// without the crowd layer that shares their category.
TEST(MatchHeard, NoCategoryAloneClips)
{
    TempFolder folder;
    struct { const char *name; int option; bool crowdLayer; } cases[] = {
        {"effects with the crowd layer", 1, true}, {"effects alone", 1, false}, {"chants", 2, true},
        {"crowd events", 3, true}, {"speech", 5, true}, {"jingles", 8, true},
    };
    for (auto c : cases) {
        int32_t levels[AUD_OPTIONCOUNT] = {};
        levels[c.option] = 100;
        int32_t enable[AUD_PARTS] = {1, 1, 1, c.crowdLayer ? 1 : 0, 1, 1, 1};
        Heard h = play(folder, true, false, levels, enable);
        WavSound sound;
        std::string error;
        ASSERT_TRUE(WAV_decode(h.wav, &sound, &error)) << error;
        size_t frames = sound.channels[0].size();
        Level m = levelOf(sound, 0, frames);
        double peakDb = m.peak ? 20 * std::log10(m.peak / 32768.0) : -120;
        double rmsDb = m.rms > 0 ? 20 * std::log10(m.rms / 32768.0) : -120;
        std::printf("%-30s peak %6.1f dBFS, rms %6.1f dBFS\n", c.name, peakDb, rmsDb);
        EXPECT_LT(peakDb, -1.0) << c.name;
    }
}

} // namespace

namespace {

double dbfs(double level) { return level > 0 ? 20 * std::log10(level / 32768.0) : -120; }

} // namespace

// The first two minutes of play by category (every other option level 0)
// and the whole mix, printed; the commentary over the match it ducks. The
// crowd events draw from the generator the phrase choice draws from, so the
// speech is heard with them at level 1 (40 dB down) to say the same lines
// as the match heard under it, which has the speech at level 1: the speech
// still ducks it. The speech stands at least 6 dB over the ducked match in
// the 100 ms windows it is heard in, the whole mix never clips and what
// plays under the commentary never falls silent.
TEST(MatchHeard, TheFirstMinutesByCategoryAndTheSpeechOverTheDuckedMatch)
{
    TempFolder folder;
    struct Category {
        const char *name;
        int option;
        int32_t levels[AUD_OPTIONCOUNT];
        WavSound sound;
        std::string commentary;
    } cats[] = {{"effects and crowd layer", 1, {}, {}, {}},
                {"chants", 2, {}, {}, {}},
                {"crowd events", 3, {}, {}, {}},
                {"speech", 5, {0, 0, 0, 1, 0, 100, 0, 0, 0}, {}, {}},
                {"the match under speech", -1, {100, 100, 100, 100, 100, 1, 100, 100, 100}, {}, {}},
                {"whole mix", -1, {100, 100, 100, 100, 100, 100, 100, 100, 100}, {}, {}}};
    for (Category &c : cats) {
        if (c.option > 0 && c.option != 5)
            c.levels[c.option] = 100;
        int32_t enable[AUD_PARTS] = {1, 1, 1, 1, 1, 1, 1};
        Heard h = play(folder, true, false, c.levels, enable, true);
        c.commentary = h.commentary;
        std::string error;
        ASSERT_TRUE(WAV_decode(h.wav, &c.sound, &error)) << error;
    }
    const Category &speech = cats[3], &under = cats[4], &all = cats[5];
    ASSERT_EQ(speech.commentary, under.commentary) << "the same lines are said";
    ASSERT_EQ(speech.sound.channels[0].size(), under.sound.channels[0].size()) << "the same match";
    const size_t rate = (size_t)all.sound.rate, frames = std::min<size_t>(all.sound.channels[0].size(), 120 * rate);
    for (const Category &c : cats) {
        Level m = levelOf(c.sound, 0, frames);
        std::printf("%-24s peak %6.1f dBFS, rms %6.1f dBFS\n", c.name, dbfs(m.peak), dbfs(m.rms));
    }
    EXPECT_LT(levelOf(all.sound, 0, frames).peak, 32767) << "the whole mix clips";
    // 100 ms windows in which the speech is heard.
    const size_t window = rate / 10;
    double spoken = 0, beneath = 0;
    size_t windows = 0;
    for (size_t from = 0; from + window <= frames; from += window) {
        Level s = levelOf(speech.sound, from, from + window);
        if (s.rms < 300)
            continue;
        windows++;
        spoken += s.rms * s.rms;
        double u = levelOf(under.sound, from, from + window).rms;
        beneath += u * u;
    }
    ASSERT_GT(windows, 20u) << "the commentary speaks in the first two minutes";
    double over = 10 * std::log10(spoken / std::max(beneath, 1.0));
    std::printf("speech over the ducked match: %.1f dB in %zu windows of 100 ms\n", over, windows);
    EXPECT_GE(over, 6.0) << "the commentary drowns in the match";
    for (size_t from = 2 * rate; from + rate / 2 <= frames; from += rate / 2)
        ASSERT_GT(levelOf(under.sound, from, from + rate / 2).rms, 30.0)
            << "silent under the commentary at " << from / rate << " s";
}
