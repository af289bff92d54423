// The match audio cues' step: MAUD_tick once a match tick over a scripted
// half of play (the ball passed among both teams across the pitch, shots,
// bounces, the cues' listeners hearing kicks and touches), with the
// commentary's stand-ins and hooks that only count. Goal: under 10 us a tick.
// And the audio thread's work for a second of match sound at 22,050 Hz: the
// hooks of a recorded match's cue log (seed 5, both halves) replayed at their
// ticks into the built install's match sounds, with the game's 24 voices,
// crowd, chants, effects and reverb, on the memory device's manual clock; the
// mixer's fills, a mixer-thread period apart, are timed. Goal: under 20 ms a
// second of sound. And the same with the commentary: the phrases that
// match's commentary log has accepted, spoken at their ticks through the
// install's speech archive (goal: under 2 % of one core, 20 ms a second).
#include "engine/file/asyncfile.h"
#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "engine/timer/timer.h"
#include "game/app/install.h"
#include "game/audio/audio.h"
#include "game/audio/chant.h"
#include "game/audio/crowd.h"
#include "game/audio/sfx.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/speech.h"
#include "game/audio/srm.h"
#include "platform/audio/memory/sndmem.h"
#include "platform/audio/snddev.h"
#include "platform/registry/registry.h"
#include "engine/sys/rand.h"
#include "game/audio/maud.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/motion/animactor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

uint64_t g_calls;
AnimActor g_actors[MATCH_PLAYERS];
StatsPlayerRow g_rows[MATCH_PLAYERS];

void countSample(int32_t, int32_t, int32_t, int32_t) { g_calls++; }
void countEffect(int32_t, int32_t) { g_calls++; }
void countCrowd(uint16_t, uint16_t) { g_calls++; }
void countLevel(uint16_t) { g_calls++; }
void countChant(uint16_t, int32_t, int32_t, int32_t, uint16_t) { g_calls++; }
void countFade(int32_t) { g_calls++; }
void countDuck(int32_t, int32_t, int32_t, int32_t) { g_calls++; }

void heapOnce()
{
    static bool heap = false;
    if (!heap) {
        MEM_init(64 << 20);
        heap = true;
    }
}

void setUp()
{
    heapOnce();
    SETTINGS_selectMatchCopy(1);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    SETTINGS_setGameMode(SETTINGS_get(), 0);
    std::memset(PITCH_get(), 0, sizeof(PitchGeometry));
    PITCH_init(0);
    std::memset(AI_getState(), 0, sizeof(MatchStateBlock));
    BALL_clear();
    MATCH_clearRecords();
    for (uint32_t i = 0; i < (uint32_t)MATCH_PLAYERS; i++) {
        MatchPlayer *p = MATCH_getPlayer(i);
        p->actor = &g_actors[i];
        p->profile = &g_rows[i];
        p->position = i % 11;
        p->squadIndex = i % 11;
    }
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        team->side = t;
        team->onPitch = 11;
        team->goalkeeper = team->players[0];
    }
    AI_getState()->frameTicks = 1;
    AI_getState()->phase = PHASE_IN_PLAY;
    RAND_seed(3);
    MAUD_loadMatchAudio();
    MatchAudioHooks hooks = {countEffect, countSample, countCrowd, countLevel,
                             countLevel,  countChant,  countFade,  countDuck};
    MAUD_setHooks(&hooks);
    EVENT_reset();
    MAUD_registerListeners();
    MAUD_reset();
    AI_getState()->periodIndex = 2;
    MAUD_periodRestart();
}

// The scripted play of tick t: a new owner every 40 ticks, the ball loose
// and rising between, a kick at each change.
void play(uint32_t t)
{
    const PitchGeometry *g = PITCH_get();
    MatchBall *b = MATCH_getBall();
    uint32_t step = t % 40, pass = t / 40;
    MatchPlayer *owner = MATCH_getPlayer((pass * 7) % 22);
    int32_t z = (int32_t)((pass * 977) % (uint32_t)g->length) - g->halfLength;
    int32_t x = (int32_t)((pass * 613) % (uint32_t)g->width) - g->halfWidth;
    int32_t at[3] = {x << 16, 0, z << 16};
    std::memcpy(g_actors[MATCH_playerIndex(owner)].position, at, sizeof at);
    b->pos = {x, step < 20 ? 0 : (int32_t)(step - 20) * 6, z};
    b->apexHeight = step < 20 ? 0 : 120;
    b->owner = step < 20 ? owner : nullptr;
    b->prevOwner = owner;
    STATS_getFacts()->flagA = pass % 5 == 0 && step >= 20;
    if (step == 20) {
        int32_t payload[6] = {MATCH_playerIndex(owner), 0, 1 + (int32_t)(pass % 4)};
        owner->kickRequest.power = (int32_t)(pass * 331 % 2000);
        EVENT_raise(72, payload);
    }
    if (step == 39)
        EVENT_raise(59, nullptr);
}

} // namespace

static void BM_MaudTick(benchmark::State &state)
{
    setUp();
    uint32_t t = 0;
    for (auto _ : state) {
        play(t);
        AI_getState()->tickCount = ++t;
        MAUD_tick();
    }
    benchmark::DoNotOptimize(g_calls);
    state.counters["hook calls/tick"] = benchmark::Counter((double)g_calls / (double)(t ? t : 1));
    MAUD_setHooks(nullptr);
    MAUD_freeMatchAudio();
    EVENT_reset();
}
BENCHMARK(BM_MaudTick);

namespace {

struct LoggedCue {
    uint32_t tick;
    int32_t slot;
    int32_t a[5];
};

std::vector<LoggedCue> readCueLog()
{
    std::vector<LoggedCue> out;
    std::ifstream in(ZANT_AUDIO_LOGS "/matchaudio_cues.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        LoggedCue c{};
        words >> c.tick >> c.slot;
        for (int i = 0; i < 5 && words >> c.a[i]; i++) {
        }
        out.push_back(c);
    }
    return out;
}

void replay(const LoggedCue &c)
{
    const int32_t *a = c.a;
    switch (c.slot) {
    case 0: SFX_play(a[0], a[1]); break;
    case 1: SFX_playex(a[0], a[1], a[2], a[3]); break;
    case 2: CROWD_event((uint16_t)a[0], (uint16_t)a[1]); break;
    case 3: CROWD_startlayer((uint16_t)a[0]); break;
    case 4: CROWD_setlayerintensity((uint16_t)a[0]); break;
    case 5: CHANT_start((uint16_t)a[0], a[1], a[2], a[3], (uint16_t)a[4]); break;
    case 6: CHANT_fadeout(a[0]); break;
    case 7: SPEECH_setduck(a[0], a[1], a[2], a[3]); break;
    }
}

struct LoggedPhrase {
    uint32_t tick;
    uint16_t id;
    uint8_t variant, mode;
};

// The accepted lines of the commentary log: "TICK pP MM:SS ID vV QUEUE mM
// accepted TEXT".
std::vector<LoggedPhrase> readCommentaryLog()
{
    std::vector<LoggedPhrase> out;
    std::ifstream in(ZANT_AUDIO_LOGS "/matchaudio_commentary.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string period, clock, variant, queue, mode, verdict;
        LoggedPhrase p{};
        words >> p.tick >> period >> clock >> p.id >> variant >> queue >> mode >> verdict;
        if (verdict != "accepted" || variant.size() < 2 || mode.size() < 2)
            continue;
        p.variant = (uint8_t)std::atoi(variant.c_str() + 1);
        p.mode = (uint8_t)std::atoi(mode.c_str() + 1);
        out.push_back(p);
    }
    return out;
}

void audioThread(benchmark::State &state, bool commentary);

} // namespace

static void BM_AudioThreadPerSecondOfSound(benchmark::State &state)
{
    audioThread(state, false);
}
BENCHMARK(BM_AudioThreadPerSecondOfSound)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_AudioThreadPerSecondOfSoundWithCommentary(benchmark::State &state)
{
    audioThread(state, true);
}
BENCHMARK(BM_AudioThreadPerSecondOfSoundWithCommentary)->UseManualTime()->Unit(benchmark::kMillisecond);

namespace {

void audioThread(benchmark::State &state, bool commentary)
{
    std::vector<LoggedCue> log = readCueLog();
    std::vector<LoggedPhrase> phrases = commentary ? readCommentaryLog() : std::vector<LoggedPhrase>{};
    heapOnce();
    // A registry of the benchmark's own, so that the user's is never rewritten
    // and a missing language there cannot stop the run.
    std::string home = (std::filesystem::temp_directory_path() / "zant-bench-matchaudio-home").string();
    setenv("ZANT_USER_DIR", home.c_str(), 1);
    if (log.empty() || FILESYS_init(0, 0, 0) != 1 || !REGFILE_set("Language", "english") ||
        !REGFILE_set("Install Dir", ZANT_INSTALL_DIR)) {
        state.SkipWithError("no cue log or install");
        return;
    }
    INSTALL_locate();
    ASYNCFILE_init(8, 0);
    TIMER_reset();
    TIMER_hold();
    SNDDEV_memreset();
    SNDDEV_memswitches()->dropframes = 1;
    SNDDEV_use(&SNDDEV_memory);
    SoundOptions options;
    if (SND_getoptions(&options) >= 0) {
        options.rate = 22050;
        SND_setoptions(&options);
    }
    AUD_defaults();
    SETTINGS_selectMatchCopy(1);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    AUD_setheapsize(AUD_HEAPBYTES);
    SRM_init();
    AUD_startsystem();
    for (int n = 0; n < AUD_OPTIONCOUNT; n++)
        AUD_setoption(n, 100);
    AUD_matchstart();
    if (!SFX_isloaded() || (commentary && (phrases.empty() || !SPEECH_isopen()))) {
        state.SkipWithError(SFX_isloaded() ? "no commentary log or speech archive" : "the match sounds did not load");
        AUD_stopsystem();
        return;
    }
    const int32_t rate = SND_options()->rate;
    const int64_t period = std::max<int64_t>(1, (int64_t)rate * SND_options()->mixsleep / 1000);
    size_t next = 0, nextPhrase = 0, spoken = 0;
    uint32_t tick = 0;
    int64_t passed = 0, seconds = 0, timerTicks = 0;
    double busy = 0;
    for (auto _ : state) {
        // One iteration: a second of sound, sixty ticks of cues.
        double spent = 0;
        for (int k = 0; k < 60; k++, tick++) {
            if (next >= log.size()) {
                next = 0;
                nextPhrase = 0;
                tick = 0;
                passed = 0;
                timerTicks = 0;
            }
            for (; next < log.size() && log[next].tick <= tick; next++)
                replay(log[next]);
            for (; nextPhrase < phrases.size() && phrases[nextPhrase].tick <= tick; nextPhrase++)
                spoken += SPEECH_play(phrases[nextPhrase].id, phrases[nextPhrase].variant, phrases[nextPhrase].mode) ? 1 : 0;
            AUD_update();
            FILESYS_waitidle();
            int64_t frames = (int64_t)rate * (tick + 1) / 60;
            for (; passed < frames; passed += std::min(period, frames - passed)) {
                SNDDEV_advance((int32_t)std::min(period, frames - passed));
                auto from = std::chrono::steady_clock::now();
                SND_mixerstep();
                spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
            }
            for (; timerTicks < (int64_t)TIMER_rate() * (tick + 1) / 60; timerTicks++)
                TIMER_simulatetick();
        }
        state.SetIterationTime(spent);
        busy += spent;
        seconds++;
    }
    state.counters["ms a second of sound"] = seconds ? busy * 1000 / (double)seconds : 0;
    if (commentary)
        state.counters["phrases spoken"] = (double)spoken;
    AUD_matchstop();
    SRM_cancelall();
    AUD_stopsystem();
    SRM_shutdown();
    ASYNCFILE_shutdown();
    TIMER_release();
    SNDDEV_use(nullptr);
    FILESYS_shutdown();
}

} // namespace
