// The cues' shared record and their eight hook slots: what the match audio
// start installs, masked by the match type, and the cue log that shows every
// call with its tick.
#include "game/audio/maud/maudstate.h"

#include "game/match/ai.h"
#include "game/match/settings.h"

namespace {

// The module's version text, which nothing reads.
constexpr char kVersion[] = "$ZANTVER$AUDIOCMNV4-10-7      ";
static_assert(sizeof kVersion == 31, "the version text is 30 characters");

// These stubs fill each slot that has no handler, so the calls below need no null test.
void noEffect(int32_t, int32_t) {}
void noCrowd(uint16_t, uint16_t) {}
void noSample(int32_t, int32_t, int32_t, int32_t) {}
void noLevel(uint16_t) {}
void noChant(uint16_t, int32_t, int32_t, int32_t, uint16_t) {}
void noFade(int32_t) {}
void noDuck(int32_t, int32_t, int32_t, int32_t) {}

// The stubs go in by position, so their order must follow the struct's members; the slot numbers
// in the cue log run 0 to 7 in the same order.
constexpr MatchAudioHooks kNone = {noEffect, noSample, noCrowd, noLevel, noLevel, noChant, noFade, noDuck};

// The set that is called, after masking by match type; g_given keeps what the caller passed,
// unmasked.
MatchAudioHooks g_hooks = kNone;
MatchAudioHooks g_given = {};
std::FILE *g_log = nullptr;
MaudState g_state = {};

// A null handler leaves the stub in place.
template <typename F> void take(F *slot, F given)
{
    if (given)
        *slot = given;
}

// Writes one line a call: tick, slot, arguments. Effect 34 at volume 80 on tick 1200 gives "1200 0
// 34 80".
void log(int slot, int n, const int32_t *args)
{
    if (!g_log)
        return;
    std::fprintf(g_log, "%u %d", AI_getTickCount(), slot);
    for (int i = 0; i < n; i++)
        std::fprintf(g_log, " %d", args[i]);
    std::fputc('\n', g_log);
}

} // namespace

const char *MAUD_getVersion()
{
    return kVersion;
}

MaudState &MAUD_state()
{
    return g_state;
}

// Starts again from the stubs, so nothing is left from an earlier install. Type 1 gets effects and
// samples only, and type 3 adds the crowd slots but not chants, fades or the duck. The type is
// read here once, so if it changes later the hooks must be set again.
void MAUD_setHooks(const MatchAudioHooks *hooks)
{
    g_hooks = kNone;
    g_given = hooks ? *hooks : MatchAudioHooks{};
    if (!hooks)
        return;
    take(&g_hooks.playEffect, hooks->playEffect);
    take(&g_hooks.playSample, hooks->playSample);
    uint32_t type = MAUD_matchType();
    if (type != 1) {
        take(&g_hooks.crowdEvent, hooks->crowdEvent);
        take(&g_hooks.startLayer, hooks->startLayer);
        take(&g_hooks.layerIntensity, hooks->layerIntensity);
    }
    if (type != 1 && type != 3) {
        take(&g_hooks.startChant, hooks->startChant);
        take(&g_hooks.fadeChants, hooks->fadeChants);
        take(&g_hooks.speechDuck, hooks->speechDuck);
    }
}

// Gives the hooks before masking, so an entry here can be set while its calls go to a stub.
const MatchAudioHooks *MAUD_hooks()
{
    return &g_given;
}

int32_t MAUD_matchAudioLoaded()
{
    return MAUD_state().timerList != nullptr;
}

// Null turns the log off. The file isn't closed here, neither when replaced nor when dropped.
void MAUD_setCueLog(std::FILE *file)
{
    g_log = file;
}

// Like the other hook calls, this logs before calling, so cues masked by the match type still show
// in the log.
void MAUD_hookEffect(uint16_t id, uint16_t volume)
{
    int32_t a[] = {id, volume};
    log(0, 2, a);
    g_hooks.playEffect(id, volume);
}

void MAUD_hookSample(int32_t kind, int32_t sample, int32_t pan, int32_t volume)
{
    int32_t a[] = {kind, sample, pan, volume};
    log(1, 4, a);
    g_hooks.playSample(kind, sample, pan, volume);
}

void MAUD_hookCrowdEvent(uint16_t kind, uint16_t level)
{
    int32_t a[] = {kind, level};
    log(2, 2, a);
    g_hooks.crowdEvent(kind, level);
}

void MAUD_hookCrowdStart(uint16_t level)
{
    int32_t a[] = {level};
    log(3, 1, a);
    g_hooks.startLayer(level);
}

void MAUD_hookIntensity(uint16_t level)
{
    int32_t a[] = {level};
    log(4, 1, a);
    g_hooks.layerIntensity(level);
}

// Kind and volume are cut to 16 bits for the handler, while the log shows them in full.
void MAUD_hookChant(int32_t kind, int32_t fadeIn, int32_t fadeOut, int32_t hold, int32_t volume)
{
    int32_t a[] = {kind, fadeIn, fadeOut, hold, volume};
    log(5, 5, a);
    g_hooks.startChant((uint16_t)kind, fadeIn, fadeOut, hold, (uint16_t)volume);
}

void MAUD_hookFadeChants(int32_t time)
{
    int32_t a[] = {time};
    log(6, 1, a);
    g_hooks.fadeChants(time);
}

void MAUD_hookDuck(int32_t attack, int32_t duck, int32_t boost, int32_t release)
{
    int32_t a[] = {attack, duck, boost, release};
    log(7, 4, a);
    g_hooks.speechDuck(attack, duck, boost, release);
}

uint32_t MAUD_matchType()
{
    return (uint32_t)SETTINGS_getMatchType(SETTINGS_get());
}

int32_t MAUD_inRain()
{
    return SETTINGS_getMatchWeather(SETTINGS_get()) == 1;
}
