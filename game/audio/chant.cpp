// The crowd's chants: "chant.inf" names the generic chants, which are
// shuffled once per match and walked in that order; a chant's bank is read
// from "chant.cat" into the one record's buffer by the stream request
// manager, so that the read never stalls a frame, and then plays through
// "chant.eam" until its fade-out ends it.
#include "game/audio/chant.h"

#include "engine/debug/print.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/sys/rand.h"
#include "engine/timer/timer.h"
#include "game/app/install.h"
#include "game/audio/audio.h"
#include "game/audio/audlayer.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndseq.h"
#include "game/audio/srm.h"

namespace {

// Bit in a chant's 16-bit flag word that puts it on the generic list.
constexpr uint16_t GENERIC = 0x4000;
constexpr int32_t LOADEXPIRY = 400;
constexpr uint32_t PRIORITY = 5;
// Ticks allowed beyond the end of a fade-out before CHANT_update ends the chant anyway.
constexpr int32_t FADEOUTGRACE = 200;
constexpr int32_t SILENTTICKS = 10;
const char *const CATALOGUE = "data\\audio\\sndmisc\\chant.cat";

enum : int32_t { FREE = 0, LOADING = 1, PLAYING = 2, FADING = 3 };

// The single chant in flight. It goes from FREE to LOADING in CHANT_start, to PLAYING in begin, to
// FADING and back to FREE in CHANT_update. Times are in timer ticks, and -1 in sequence or bank
// means none.
struct ChantRecord {
    int32_t state;
    uint16_t volume;
    int32_t deadline;
    int32_t fadeIn, fadeOut, hold;
    int32_t sequence;
    int32_t bank;
    SrmPacket *request;
    uint8_t *buffer;
};

struct Chants {
    int32_t loaded = 0;
    int32_t held = 0;
    // Points into archive 0 and is not a copy, so that archive must stay loaded while chants can
    // play.
    const void *eam = nullptr;
    int32_t eamsize = 0;
    uint32_t stride = 0;
    uint16_t *generic = nullptr;
    int32_t count = 0;
    int32_t remaining = 0;
    int32_t drawn = -1;
    char path[INSTALL_PATHSIZE] = {};
    SoundPlayParams params = {};
    ChantRecord *record = nullptr;
};
Chants g_chant;

bool enabled()
{
    return AUD_enabled(AUD_ENABLE_CHANTS) && g_chant.loaded;
}

bool due(int32_t deadline)
{
    return TIMER_ticks() - deadline >= 0;
}

int32_t level(const ChantRecord &r)
{
    return AUD_scalevolume(AUD_OPT_CHANTS, r.volume);
}

// Only forgets the handles. A registered bank has to go through unloadbank first, or its handle is
// lost while the library still holds it. The buffer stays for the next chant.
void release(ChantRecord &r)
{
    r.state = FREE;
    r.sequence = -1;
    r.bank = -1;
    r.request = nullptr;
}

void unloadbank(ChantRecord &r)
{
    if (r.bank >= 0)
        SND_bankunload(r.bank);
    r.bank = -1;
}

// The shuffled list is walked from its end, round and round.
int32_t nextgeneric()
{
    if (g_chant.count == 0)
        return -1;
    // With three chants the draws are list entries 2, 1, 0, then 2 again, so nothing repeats
    // within a round.
    if (g_chant.remaining == 0)
        g_chant.remaining = g_chant.count;
    g_chant.remaining--;
    g_chant.drawn = g_chant.generic[g_chant.remaining];
    return g_chant.drawn;
}

void begin(ChantRecord &r)
{
    // The load finished while chants were held, so it is dropped. Nothing is registered yet and
    // release is enough.
    if (g_chant.held) {
        release(r);
        return;
    }
    // The buffer's own size bounds the bank: offsets past it are refused by
    // the library instead of read.
    if (SND_bankregister(&r.bank, r.buffer, CHANT_BANKBYTES) < 0) {
        r.bank = -1;
        release(r);
        return;
    }
    r.sequence = SND_seqstart(&g_chant.params, g_chant.eam, g_chant.eamsize, r.bank, -1);
    if (r.sequence < 0) {
        unloadbank(r);
        release(r);
        return;
    }
    // The sequence was started at volume 0 through params, so this fade brings it in from silence.
    SND_seqfade(r.sequence, r.fadeIn, level(r));
    // The deadline marks the start of the fade-out. At tick 1000 with a fade-in of 100 and a hold
    // of 500 it is 1600.
    r.deadline = TIMER_ticks() + r.fadeIn + r.hold;
    r.state = PLAYING;
}

// The fade-in still to run, when the sequence is still fading in.
int32_t fadeinleft(const ChantRecord &r, int32_t t)
{
    // Deadline less hold is the tick where the fade-in ends: 1600 - 500 = 1100, so at tick 1040
    // there are 60 ticks left. Using that remainder keeps a volume change from stretching or
    // cutting the fade-in.
    if (SND_seqstatus(r.sequence) == SND_SEQ_FADING)
        return r.deadline - r.hold - TIMER_ticks();
    return t;
}

} // namespace

int32_t CHANT_checkinfo(const uint8_t *inf, int32_t size)
{
    // Six header bytes come before one 16-bit flag word per chant, so 10 chants need at least 26
    // bytes. The sum is 64-bit and cannot overflow.
    return inf && size >= 6 && 6 + 2 * (int64_t)MEM_getle(inf + 4, 2) <= size ? 1 : 0;
}

// Needs both archives loaded, since "chant.inf" comes from the temporary one. The loaded flag is
// set last, so a failure on the way leaves chants off and the call can be repeated.
void CHANT_load()
{
    if (!AUD_isstarted() || g_chant.loaded)
        return;
    g_chant.eam = AUD_findresource(0, "chant.eam", &g_chant.eamsize);
    if (!g_chant.eam)
        return;
    SND_defaultparams(&g_chant.params);
    g_chant.params.volume = 0;
    int32_t size = 0;
    const auto *inf = static_cast<const uint8_t *>(AUD_findresource(1, "chant.inf", &size));
    if (!inf)
        return;
    if (!CHANT_checkinfo(inf, size)) {
        PRINT_printf(PRINT_GENERAL, "CHANT_load - \"chant.inf\" is shorter than its flags: no chants\n");
        return;
    }
    g_chant.stride = MEM_getle(inf, 4);
    int32_t n = (int32_t)MEM_getle(inf + 4, 2);
    int32_t count = 0;
    for (int32_t c = 0; c < n; c++)
        if (MEM_getle(inf + 6 + 2 * c, 2) & GENERIC)
            count++;
    // The extra two bytes keep the block from being empty when no chant is generic.
    auto *list = static_cast<uint16_t *>(MEM_alloc("chtgeneric", 2 * count + 2, AUD_heap()));
    auto *record = static_cast<ChantRecord *>(MEM_alloc("chtinstance", (int32_t)sizeof(ChantRecord), AUD_heap()));
    auto *buffer = static_cast<uint8_t *>(MEM_alloc("bnkbuf", CHANT_BANKBYTES, AUD_heap()));
    if (!list || !record || !buffer || !INSTALL_makepath(g_chant.path, CATALOGUE)) {
        MEM_free(list);
        MEM_free(record);
        MEM_free(buffer);
        return;
    }
    count = 0;
    for (int32_t c = 0; c < n; c++)
        if (MEM_getle(inf + 6 + 2 * c, 2) & GENERIC)
            list[count++] = (uint16_t)c;
    // Swapping only reorders the list, so each generic chant stays on it exactly once.
    for (int32_t i = 0; i < count; i++) {
        int32_t j = (int32_t)(RAND_next() % (uint32_t)count);
        uint16_t swap = list[i];
        list[i] = list[j];
        list[j] = swap;
    }
    g_chant.generic = list;
    g_chant.count = g_chant.remaining = count;
    *record = {};
    record->buffer = buffer;
    // Sets the handles to -1, because the zeros of a cleared record would count as valid ones.
    release(*record);
    g_chant.record = record;
    g_chant.held = 0;
    g_chant.loaded = 1;
}

int32_t CHANT_isloaded()
{
    return g_chant.loaded;
}

void CHANT_start(uint16_t kind, int32_t fadeIn, int32_t fadeOut, int32_t hold, uint16_t volume)
{
    (void)kind;
    if (!enabled() || AUD_getoption(AUD_OPT_CHANTS) == 0 || volume == 0 || g_chant.count == 0)
        return;
    // The draw comes before the busy check, so the walk moves on even when the record is taken and
    // no chant starts.
    int32_t chant = nextgeneric();
    ChantRecord &r = *g_chant.record;
    if (r.state != FREE)
        return;
    int32_t rate = AUD_tickrate();
    // Times arrive in sixtieths of a second: 120 at 100 ticks a second becomes 200 ticks.
    r.fadeIn = fadeIn * rate / 60;
    r.fadeOut = fadeOut * rate / 60;
    r.hold = hold * rate / 60;
    r.volume = volume;
    r.sequence = r.bank = -1;
    r.state = LOADING;
    // Banks sit at a fixed stride in the catalogue, so chant 3 at stride 40000 starts at byte
    // 120000. The 64-bit product lets an offset beyond 32 bits be refused instead of wrapping.
    uint64_t at = (uint64_t)chant * g_chant.stride;
    r.request = at <= 0xFFFFFFFFu ? SRM_loadregion(g_chant.path, (uint32_t)at, r.buffer, CHANT_BANKBYTES, LOADEXPIRY,
                                                   PRIORITY)
                                  : nullptr;
    if (!r.request)
        release(r);
}

// Has to be called regularly, since finished loads, due fade-outs and the return to FREE are
// noticed only here.
void CHANT_update()
{
    if (!enabled())
        return;
    ChantRecord &r = *g_chant.record;
    switch (r.state) {
    case LOADING: {
        int32_t state = SRM_requeststate(r.request);
        if (state == SRM_DONE)
            begin(r);
        else if (state != SRM_WAITING && state != SRM_RUNNING)
            release(r);
        break;
    }
    case PLAYING:
        if (due(r.deadline)) {
            SND_seqfade(r.sequence, r.fadeOut, -1);
            // At tick 1000 a fade-out of 150 gives 1350, a limit in case the sequence never
            // reports that it stopped.
            r.deadline = TIMER_ticks() + FADEOUTGRACE + r.fadeOut;
            r.state = FADING;
        }
        break;
    case FADING: {
        int32_t status = SND_seqstatus(r.sequence);
        // A sequence that faded out and stopped has let its handle go.
        if (due(r.deadline) || status == SND_SEQ_STOPPED || status == SND_SEQ_UNUSED || status < 0) {
            if (status == SND_SEQ_PLAYING)
                SND_seqstop(r.sequence);
            // The bank goes first, as release overwrites its handle.
            unloadbank(r);
            release(r);
        }
        break;
    }
    default:
        break;
    }
}

void CHANT_fadeout(int32_t time)
{
    if (!g_chant.loaded)
        return;
    ChantRecord &r = *g_chant.record;
    int32_t t = time * AUD_tickrate() / 60;
    int32_t now = TIMER_ticks();
    if (r.state == LOADING) {
        // A chant still loading is not cancelled here. It will play at volume 0 and reach its
        // fade-out after 20 ticks.
        r.fadeIn = r.fadeOut = r.hold = SILENTTICKS;
        r.volume = 0;
    } else if (r.state == PLAYING || (r.state == FADING && r.deadline - (now + FADEOUTGRACE + t) >= 0)) {
        r.deadline = now + FADEOUTGRACE + t;
        r.state = FADING;
        SND_seqfade(r.sequence, t, 0);
    }
}

void CHANT_duck(int32_t ticks)
{
    if (!g_chant.loaded)
        return;
    ChantRecord &r = *g_chant.record;
    if (r.state == PLAYING) {
        // The level already includes the duck target, so that must be set before this call.
        SND_seqfade(r.sequence, fadeinleft(r, ticks), level(r));
    } else if (r.state == FADING) {
        // A fade-out already below the ducked level is left alone, as fading to that level would
        // make it louder.
        if (SND_seqgetvolume(r.sequence) < level(r))
            return;
        int32_t now = TIMER_ticks();
        // Keeps the unplayed part of the fade-out: a deadline of 1350 at tick 1000 leaves 150. The
        // chant goes back to PLAYING until the duck ends, then CHANT_update fades it out over
        // those 150 ticks.
        r.fadeOut = (r.deadline - now) - FADEOUTGRACE;
        r.deadline = now + ticks;
        r.state = PLAYING;
        SND_seqfade(r.sequence, ticks, level(r));
    }
}

void CHANT_unduck(int32_t ticks)
{
    if (!g_chant.loaded)
        return;
    ChantRecord &r = *g_chant.record;
    // Only a playing chant is raised again; one that is fading out carries on to its end.
    if (r.state == PLAYING)
        SND_seqfade(r.sequence, fadeinleft(r, ticks), level(r));
}

void CHANT_applyvolume()
{
    if (!g_chant.loaded)
        return;
    ChantRecord &r = *g_chant.record;
    if (r.state == PLAYING || r.state == FADING)
        SND_seqfade(r.sequence, r.fadeIn, level(r));
}

void CHANT_stop(int32_t hold)
{
    if (!enabled())
        return;
    ChantRecord &r = *g_chant.record;
    if (r.state == LOADING) {
        // The cancelled request frees the record at the next update; a held
        // load goes on and its chant is thrown away when it arrives.
        if (!hold) {
            SRM_cancel(r.request);
            unloadbank(r);
        }
    } else if (r.state == PLAYING || r.state == FADING) {
        SND_seqstop(r.sequence);
        unloadbank(r);
        release(r);
    }
    // The flag is looked at only when a load completes, so it discards chants that arrive before
    // CHANT_release and does not refuse new starts.
    if (hold)
        g_chant.held = 1;
}

void CHANT_release()
{
    g_chant.held = 0;
}

void CHANT_free()
{
    if (!g_chant.loaded)
        return;
    // Stops the sequence and unloads the bank before the buffer under them is freed. CHANT_stop
    // does nothing once the sound system has stopped, so this call belongs before AUD_stopsystem.
    CHANT_stop(0);
    MEM_free(g_chant.record->buffer);
    MEM_free(g_chant.record);
    MEM_free(g_chant.generic);
    g_chant = Chants{};
}

int32_t CHANT_state()
{
    return g_chant.loaded ? g_chant.record->state : 0;
}

int32_t CHANT_sequence()
{
    return g_chant.loaded ? g_chant.record->sequence : -1;
}

int32_t CHANT_drawn()
{
    return g_chant.drawn;
}
