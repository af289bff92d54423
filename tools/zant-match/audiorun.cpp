// The headless match's sound. On the WAV device's manual clock nothing moves
// but by the match: after each frame the device passes the frames of the
// ticks played (the running floor of rate x ticks / tick rate), the held tick
// timer runs its ticks for the same time, and a mix step after every
// mixer-thread period of it fills what the device will pass next. So a seed
// gives the same file on every machine.
#include "tools/zant-match/audiorun.h"

#include "engine/file/asyncfile.h"
#include "engine/file/filesys.h"
#include "engine/sys/rand.h"
#include "engine/timer/timer.h"
#include "game/audio/maud.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/srm.h"
#include "game/match/ai.h"
#include "game/match/matchtime.h"
#include "tools/zant-match/commlog.h"
#include "platform/audio/memory/sndmem.h"
#include "platform/audio/snddev.h"
#include "platform/audio/wav/sndwav.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct AudioRun {
    bool active;
    bool manual;
    int32_t rate;
    int64_t framesPassed;
    int64_t timerTicks;
    uint32_t startTick;
    std::FILE *cueLog;
    std::FILE *commentaryLog;
};
AudioRun g_audio;

} // namespace

bool ARUN_parseList(const char *text, int32_t n, int32_t max, int32_t *out)
{
    const char *p = text;
    for (int32_t i = 0; i < n; i++) {
        char *end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p || v < 0 || v > max)
            return false;
        out[i] = (int32_t)v;
        if (i + 1 < n) {
            if (*end != ',')
                return false;
            p = end + 1;
        } else if (*end) {
            return false;
        }
    }
    return true;
}

bool ARUN_start(const AudioRunOptions &o, std::string *error)
{
    g_audio = {};
    if (o.wavPath.empty() && !o.live && o.commentaryLog.empty())
        return true;
    if (!o.commentaryLog.empty()) {
        if (!CLOG_loadTexts(std::string(ZANT_ASSETS) + "/audio/speech/english/phrases.txt", error))
            return false;
        g_audio.commentaryLog = std::fopen(o.commentaryLog.c_str(), "w");
        if (!g_audio.commentaryLog) {
            *error = "cannot write the commentary log " + o.commentaryLog;
            return false;
        }
        CLOG_start(g_audio.commentaryLog);
    }
    if (!o.cueLog.empty()) {
        g_audio.cueLog = std::fopen(o.cueLog.c_str(), "w");
        if (!g_audio.cueLog) {
            *error = "cannot write the cue log " + o.cueLog;
            return false;
        }
        MAUD_setCueLog(g_audio.cueLog);
    }
    g_audio.manual = (!o.wavPath.empty() || !o.commentaryLog.empty()) && !o.live;
    // The cues' draws come from the engine's generator: each run starts it
    // where a fresh program does.
    RAND_seed(0);
    if (g_audio.manual && !o.wavPath.empty()) {
        SNDDEV_setwav(o.wavPath.c_str(), 1);
        SNDDEV_use(&SNDDEV_wav);
    } else if (g_audio.manual) {
        SNDDEV_memreset();
        SNDDEV_memswitches()->dropframes = 1;
        SNDDEV_use(&SNDDEV_memory);
    }
    SoundOptions options;
    if (SND_getoptions(&options) >= 0) {
        options.rate = o.rate;
        SND_setoptions(&options);
    }
    AUD_defaults();
    for (int32_t i = 0; i < AUD_PARTS; i++)
        AUD_getdefaults()->enable[i] = o.enable[i];
    // Chants, speech and jingles come through the stream request manager
    // and the asynchronous loader, as in the program.
    ASYNCFILE_init(8, 0);
    SRM_init();
    AUD_setheapsize(AUD_HEAPBYTES);
    AUD_startsystem();
    if (!AUD_isstarted()) {
        *error = "the sound system did not start";
        return false;
    }
    for (int32_t i = 0; i < AUD_OPTIONCOUNT; i++)
        AUD_setoption(i, o.options[i]);
    g_audio.active = true;
    g_audio.rate = SND_options()->rate;
    g_audio.startTick = AI_getTickCount();
    if (g_audio.manual)
        TIMER_hold();
    return true;
}

void ARUN_frame()
{
    if (!g_audio.active || !g_audio.manual)
        return;
    // The file threads' loads land before the frame looks at them, so the
    // same seed hears them on the same frame.
    FILESYS_waitidle();
    uint32_t tickRate = MATCH_getTickRate();
    tickRate = tickRate ? tickRate : 60;
    uint64_t ticks = AI_getTickCount();
    int64_t frames = (int64_t)((uint64_t)g_audio.rate * ticks / tickRate);
    int64_t timer = (int64_t)((uint64_t)TIMER_rate() * ticks / tickRate);
    for (; g_audio.timerTicks < timer; g_audio.timerTicks++)
        TIMER_simulatetick();
    // The device moves on as it would under the mixer thread, a fill every
    // mixsleep milliseconds, not a frame's worth at once: the driver's lead
    // grows to cover whatever the device passes between two fills, and a
    // frame's worth would keep every sound a frame later than the thread's.
    int64_t due = frames - g_audio.framesPassed;
    if (due <= 0) {
        SND_mixerstep();
        return;
    }
    int64_t period = std::max<int64_t>(1, (int64_t)g_audio.rate * SND_options()->mixsleep / 1000);
    int64_t pieces = (due + period - 1) / period;
    for (int64_t i = 0; i < pieces; i++) {
        SNDDEV_advance((int32_t)(due * (i + 1) / pieces - due * i / pieces));
        SND_mixerstep();
    }
    g_audio.framesPassed = frames;
}

bool ARUN_stop(std::string *error)
{
    if (!g_audio.active)
        return true;
    SRM_cancelall();
    AUD_stopsystem();
    SRM_shutdown();
    ASYNCFILE_shutdown();
    if (g_audio.manual) {
        TIMER_release();
        SNDDEV_use(nullptr);
    }
    MAUD_setCueLog(nullptr);
    if (g_audio.cueLog)
        std::fclose(g_audio.cueLog);
    CLOG_start(nullptr);
    if (g_audio.commentaryLog)
        std::fclose(g_audio.commentaryLog);
    bool ok = !(g_audio.manual && SNDDEV_wavfailed());
    if (!ok)
        *error = "the WAV file was not written whole";
    g_audio = {};
    return ok;
}

int32_t ARUN_active()
{
    return g_audio.active;
}
