// The render: the library started on the WAV device's manual clock, the bank
// registered, the script run from a tick hook (so every line lands on its
// library tick), and the clock turned one tick's frames at a time.
#include "tools/sndrender/render.h"

#include "game/audio/snd/sndeffect.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndpitch.h"
#include "game/audio/snd/sndstreams.h"
#include "platform/audio/snddev.h"
#include "platform/audio/wav/sndwav.h"

#include <cmath>
#include <map>

namespace {

struct RenderState {
    const std::vector<RenderLine> *script = nullptr;
    size_t next = 0;
    int32_t bank = -1;
    std::map<std::string, int32_t> handles;
    int32_t slot = -1;
    std::vector<uint8_t> slotbuffer;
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
        g_render.handles[line.name] = SND_playsample(g_render.bank, line.sample, &params);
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
void tickhook()
{
    int64_t now = (int64_t)SND_library()->tickcount - 1;
    const std::vector<RenderLine> &script = *g_render.script;
    while (g_render.next < script.size() && script[g_render.next].tick <= now)
        runline(script[g_render.next++]);
}

void stop()
{
    SND_removetickhook(tickhook);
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
    SND_seteffect(0, 60, job.reverb >= 0 ? job.reverb : 0, -1, -1);
    if (!job.streams.empty() && !openstreams(job, error)) {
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
    stop();
    return true;
}
