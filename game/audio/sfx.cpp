// One-shot effects: the front end's bank, the match's three banks (effects
// by id, distant crowd samples, in-match menu effects) and a short guard
// against the same effect repeating within a few timer ticks.
#include "game/audio/sfx.h"

#include "engine/file/big.h"
#include "engine/mem/heap.h"
#include "engine/timer/timer.h"
#include "game/app/installfile.h"
#include "game/audio/audio.h"
#include "game/audio/audlayer.h"
#include "game/audio/snd/snd.h"

#include <cstdio>

namespace {

// Loads effect banks, registers them with the sound library and plays single samples from them at
// the volume of their option category. The front end and the match keep separate sets, g_fe and
// g_match, each with its own loaded flag and its own record of the last effect. Match requests
// meet in SFX_playex, which picks the bank and category by kind; AUD_playeffect puts the repeat
// guard in front of it, while SFX_play goes straight through. Banks lie in the loaded memory, so
// they are unloaded before it is freed.
constexpr int32_t HOLD_TICKS = 10;
// Front-end effect n and in-match menu effect n are sample 80 + n.
constexpr int32_t MENU_SAMPLES = 80;
// What lastEffect holds after a load, before any effect has been asked for.
constexpr uint16_t NO_EFFECT = 0x7FE0;

struct FrontEndSet {
    int loaded = 0;
    void *image = nullptr;
    int32_t bank = -1;
    int32_t lastId = -1;
    int32_t holdUntil = 0;
};

// block is memory the slot owns. Slots 0 and 1 lie inside the match archive and leave it null;
// only slot 2 has a block of its own.
struct BankSlot {
    void *block = nullptr;
    int32_t bank = -1;
};

struct MatchSet {
    int loaded = 0;
    void *archive = nullptr;
    BankSlot slot[3];
    uint16_t lastEffect = NO_EFFECT;
    int32_t effectHoldUntil = 0;
};

FrontEndSet g_fe;
MatchSet g_match;

// True while the same id is asked for again before its hold ends.
bool held(int32_t id, int32_t last, int32_t until)
{
    // Only the last id is remembered, so A, B, A in quick succession all pass. With a hold until
    // tick 510, tick 509 is still held and tick 510 is not.
    return id == last && TIMER_since(TIMER_ticks(), until) < 0;
}

void unload(int32_t &bank)
{
    if (bank >= 0)
        SND_bankunload(bank);
    // The handle is cleared through the reference, so a second call unloads nothing.
    bank = -1;
}

} // namespace

int32_t AUD_loadfesfx()
{
    if (!AUD_enabled(AUD_ENABLE_EFFECTS) || g_fe.loaded)
        return 0;
    int32_t size = 0;
    g_fe.image = INSTALL_loadfile("data\\audio\\sndmisc\\fesfx.bnk", nullptr, 0, AUD_heap(), 0, 0, &size);
    if (!g_fe.image)
        return 0;
    AUD_registerbank(g_fe.image, size, &g_fe.bank);
    // Lets the first effect after a load play even if the same one was the last before it.
    g_fe.lastId = -1;
    g_fe.loaded = 1;
    return 1;
}

int32_t AUD_playfesfx(int32_t effect)
{
    if (!g_fe.loaded || held(effect, g_fe.lastId, g_fe.holdUntil))
        return 0;
    // A held request returned above without reaching this, so repeats do not lengthen the hold.
    g_fe.lastId = effect;
    g_fe.holdUntil = TIMER_after(TIMER_ticks(), HOLD_TICKS);
    SoundPlayParams p;
    SND_defaultparams(&p);
    p.volume = (uint8_t)AUD_getvolume(AUD_OPT_FRONTEND);
    SND_playsample(g_fe.bank, effect + MENU_SAMPLES, &p);
    return 1;
}

int32_t AUD_freefesfx()
{
    if (!g_fe.loaded)
        return 0;
    // The library reads samples from the image while the bank is registered, so the unload has to
    // come before the free.
    unload(g_fe.bank);
    MEM_free(g_fe.image);
    g_fe.image = nullptr;
    g_fe.loaded = 0;
    return 1;
}

void SFX_loadmatch()
{
    if (!AUD_enabled(AUD_ENABLE_EFFECTS) || g_match.loaded)
        return;
    char name[64];
    std::snprintf(name, sizeof name, "data\\audio\\sndmisc\\audsfx%d%d.big", 0, 0);
    int32_t size = 0;
    g_match.archive = INSTALL_loadfile(name, nullptr, 0, AUD_heap(), 0, 0, &size);
    if (!g_match.archive)
        return;
    for (int32_t n = 0; n < 2; n++) {
        uint32_t offset = 0, bytes = 0;
        // The bank is registered where it lies in the archive. An entry that is not found leaves
        // its handle at -1, and SFX_playex then drops requests of that kind.
        if (BIG_findentry(g_match.archive, (size_t)size, (uint64_t)size, nullptr, n, &offset, &bytes))
            AUD_registerbank(static_cast<uint8_t *>(g_match.archive) + offset, (int32_t)bytes, &g_match.slot[n].bank);
    }
    g_match.slot[2].block = AUD_loadresbank("besfx.bnk", &g_match.slot[2].bank);
    g_match.lastEffect = NO_EFFECT;
    g_match.loaded = 1;
}

void SFX_freematch()
{
    for (BankSlot &s : g_match.slot) {
        unload(s.bank);
        MEM_free(s.block);
        s.block = nullptr;
    }
    // Both archive banks were unloaded in the loop above, so nothing registered points into it any
    // more.
    MEM_free(g_match.archive);
    g_match.archive = nullptr;
    g_match.loaded = 0;
}

int SFX_isloaded()
{
    return g_match.loaded;
}

int32_t SFX_bank(int32_t slot)
{
    return slot >= 0 && slot < 3 ? g_match.slot[slot].bank : -1;
}

void SFX_playex(int32_t kind, int32_t sample, int32_t pan, int32_t volume)
{
    static const int CATEGORY[3] = {AUD_OPT_EFFECTS, AUD_OPT_EFFECTS, AUD_OPT_FRONTEND};
    if (!AUD_enabled(AUD_ENABLE_EFFECTS) || !g_match.loaded || kind < 0 || kind > 2)
        return;
    int category = CATEGORY[kind];
    if (AUD_getoption(category) == 0 || g_match.slot[kind].bank < 0)
        return;
    SoundPlayParams p;
    SND_defaultparams(&p);
    p.sample = sample;
    p.bank = (uint8_t)g_match.slot[kind].bank;
    // Maps -100..100 onto 0..127: -100 gives 0, 0 gives 12700 / 200 = 63 and 100 gives 127.
    p.pan = (uint8_t)((pan + 100) * 127 / 200);
    p.volume = (uint8_t)AUD_scalevolume(category, volume);
    SND_playsampleex(&p);
}

void SFX_play(int32_t id, int32_t volume)
{
    SFX_playex(0, id, 0, volume);
}

void AUD_playeffect(int32_t id, int32_t volume)
{
    if (held(id, g_match.lastEffect, g_match.effectHoldUntil))
        return;
    // The hold is noted before SFX_playex decides whether the effect can sound, so a dropped
    // request holds back its repeats too.
    g_match.lastEffect = (uint16_t)id;
    g_match.effectHoldUntil = TIMER_after(TIMER_ticks(), HOLD_TICKS);
    SFX_playex(2, id + MENU_SAMPLES, 0, volume);
}
