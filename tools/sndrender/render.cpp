// The render: the library started on the WAV device's manual clock, the bank
// registered, the script run from a tick hook (so every line lands on its
// library tick), and the clock turned one tick's frames at a time.
#include "tools/sndrender/render.h"

#include "game/audio/snd/sndcrowd.h"
#include "game/audio/snd/sndeffect.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndreverb.h"
#include "game/audio/snd/sndseq.h"
#include "game/audio/snd/sndstreams.h"
#include "platform/audio/snddev.h"
#include "platform/audio/wav/sndwav.h"

#include <cmath>
#include <map>
#include <string>

namespace {

struct RenderState {
    const std::vector<RenderLine> *script = nullptr;
    size_t next = 0;
    int32_t bank = -1;
    std::map<std::string, int32_t> handles;
    // The first play line whose sample the bank does not hold (-1: none).
    int32_t missing = -1;
    int32_t slot = -1;
    std::vector<uint8_t> slotbuffer;
    const RenderJob *job = nullptr;
    bool crowd = false;
};
RenderState g_render;

alignas(16) uint8_t g_block[204800];

void runline(const RenderLine &line)
{
    auto found = g_render.handles.find(line.name);
    int32_t handle = found == g_render.handles.end() ? -1 : found->second;
    switch (line.op) {
    case RenderLine::PLAY: {
        SoundPlayParams params = line.params;
        int32_t handle = SND_playsample(g_render.bank, line.sample, &params);
        if (handle == SND_ERR_BADHANDLE && g_render.missing < 0)
            g_render.missing = line.sample;
        g_render.handles[line.name] = handle;
        break;
    }
    case RenderLine::STOP: SND_voicestop(handle); break;
    case RenderLine::RELEASE: SND_voicerelease(handle); break;
    case RenderLine::PAN: SND_voicepan(handle, line.a); break;
    case RenderLine::VOLUME: SND_voicevolume(handle, line.a); break;
    case RenderLine::BEND: SND_voicebend(handle, line.a); break;
    case RenderLine::FADE: SND_voicefade(handle, line.a, line.b); break;
    }
}

// At library tick t (counted from 1) the lines of tick t - 1 run.
void steercrowd(int64_t now)
{
    const RenderJob &job = *g_render.job;
    int64_t span = (int64_t)std::llround(job.intensityseconds * 100);
    int64_t at = span > 0 ? (now < span ? now : span) : 1;
    int64_t level = job.intensityfrom + (job.intensityto - job.intensityfrom) * at / (span > 0 ? span : 1);
    CRD_setintensity((int32_t)level);
    for (const auto &e : job.events)
        if (e.second == now)
            CRD_event(e.first);
}

void tickhook()
{
    int64_t now = (int64_t)SND_library()->tickcount - 1;
    const std::vector<RenderLine> &script = *g_render.script;
    while (g_render.next < script.size() && script[g_render.next].tick <= now)
        runline(script[g_render.next++]);
    if (g_render.crowd)
        steercrowd(now);
}

// The sequence or the crowd file of the job on its bank.
bool startplayers(const RenderJob &job, std::string *error)
{
    if (!job.sequence.empty()) {
        SoundPlayParams params;
        SND_defaultparams(&params);
        if (SND_seqinit() < 0 ||
            SND_seqstart(&params, job.sequence.data(), (int32_t)job.sequence.size(), g_render.bank, g_render.bank) < 0) {
            *error = "the sequence player does not start";
            return false;
        }
    }
    if (!job.crowd.empty()) {
        int32_t code = CRD_open(g_render.bank, job.crowd.data(), (int32_t)job.crowd.size());
        if (code < 0 || CRD_start(127) < 0) {
            *error = "the crowd-layer player refuses the file (" + std::to_string(code) + ")";
            return false;
        }
        g_render.crowd = true;
    }
    return true;
}

void stop()
{
    SND_removetickhook(tickhook);
    if (g_render.crowd)
        CRD_close();
    if (g_render.slot >= 0)
        SND_streamclose(g_render.slot);
    if (g_render.bank >= 0)
        SND_bankunload(g_render.bank);
    SND_shutdown();
    SND_forgetoptions();
    SNDDEV_use(nullptr);
    g_render = {};
}

// One slot holds every stream file, each a request behind the one before.
bool openstreams(const RenderJob &job, std::string *error)
{
    SoundPlayParams params;
    SND_defaultparams(&params);
    int32_t capacity = (int32_t)job.streams.size();
    int32_t size = SND_streambuffersize(capacity, 16, 1) + 262144;
    g_render.slotbuffer.assign((size_t)size, 0);
    g_render.slot = SND_streamopen(&params, capacity, 16, g_render.slotbuffer.data(), size);
    if (g_render.slot < 0) {
        *error = "the library gives no stream slot";
        return false;
    }
    for (size_t i = 0; i < job.streams.size(); i++) {
        if (SND_streamqueuemem(g_render.slot, 0, job.streams[i].data(), 0) < 0) {
            *error = "stream " + std::to_string(i + 1) + " has no end chunk the reader can find";
            return false;
        }
    }
    return true;
}

bool streamsplayed()
{
    uint32_t info[3] = {};
    return g_render.slot >= 0 && SND_streaminfo(g_render.slot, info) == 0 && info[0] == 0;
}

} // namespace

bool SNDR_render(const RenderJob &job, std::string *error)
{
    g_render = {};
    g_render.script = &job.script;
    // Every render draws the same variations, whatever ran before it.
    SND_randomreset();
    SNDDEV_setwav(job.out.c_str(), 1);
    SNDDEV_use(&SNDDEV_wav);
    SND_forgetoptions();
    SoundOptions options;
    if (SND_getoptions(&options) < 0) {
        *error = "the WAV device cannot open " + job.out;
        stop();
        return false;
    }
    options.rate = (uint16_t)job.rate;
    options.channels = (uint8_t)job.channels;
    options.quality = (uint8_t)job.quality;
    options.voices = (uint8_t)job.voices;
    SND_setoptions(&options);
    if (SND_init(g_block, sizeof g_block) < 0) {
        *error = "the sound library cannot start on " + job.out;
        stop();
        return false;
    }
    if (!job.bank.empty() && SND_bankregister(&g_render.bank, job.bank.data(), (int32_t)job.bank.size()) < 0) {
        *error = "the library refuses the bank";
        stop();
        return false;
    }
    // The driver keeps the last effect for its next open: a render without
    // one switches it off, so no render hears the one before.
    // Preset 1 is the caller's own filter block: a render hands the library's
    // built-in one, as no block can come from the command line.
    intptr_t block = job.reverb == 1 ? reinterpret_cast<intptr_t>(SND_reverbpreset()) : -1;
    if (SND_seteffect(0, 60, job.reverb >= 0 ? job.reverb : 0, block, -1) < 0) {
        *error = "the library refuses reverb preset " + std::to_string(job.reverb);
        stop();
        return false;
    }
    if (!job.streams.empty() && !openstreams(job, error)) {
        stop();
        return false;
    }
    g_render.job = &job;
    if (!startplayers(job, error)) {
        stop();
        return false;
    }
    SND_addtickhook(tickhook);
    int32_t rate = SND_options()->rate;
    int64_t total = (int64_t)std::llround(job.seconds * rate);
    int32_t step = rate / 100;
    SND_mixerstep();
    for (int64_t done = 0; done < total;) {
        int32_t n = (int32_t)(total - done < step ? total - done : step);
        SND_poll();
        SNDDEV_advance(n);
        SND_mixerstep();
        done += n;
        // Played out: a second more for the reverb's tail.
        if (job.untilplayed && streamsplayed() && total > done + rate)
            total = done + rate;
    }
    int32_t missing = g_render.missing;
    stop();
    // A sound the bank cannot play, or a file that did not take every byte,
    // is no render of what was asked.
    if (missing >= 0) {
        *error = "the bank has no sample " + std::to_string(missing);
        return false;
    }
    if (SNDDEV_wavfailed()) {
        *error = "cannot write the whole of " + job.out;
        return false;
    }
    return true;
}
