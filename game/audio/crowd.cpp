// The crowd of a match: the crowd layer on the crowd-layer player, the crowd
// event sequences picked from "crowd.inf" and "crowd.cat", and their loading,
// pause, resume and freeing with the rain ambience beside them.
#include "game/audio/crowd.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/sys/rand.h"
#include "game/audio/audio.h"
#include "game/audio/crowdrain.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndcrowd.h"
#include "game/audio/snd/sndseq.h"
#include "game/match/settings.h"

#include <cstring>

namespace {

// Runs two kinds of crowd sound: one continuous layer through the CRD calls and short event
// sequences through the SND calls. CROWD_load brings in their banks and tables, and events are
// enabled only after CROWD_checkevents has accepted the tables. CROWD_event takes a free record
// for each sequence it starts, and CROWD_update gives the records back once the sequences end. All
// state is in g_crowd, whose loaded, playing and paused flags decide which calls have an effect,
// until CROWD_free resets them.
constexpr int32_t FADE_IN_TICKS = 16;
constexpr int32_t PRACTICE = 1;
constexpr int32_t RAIN = 1;

// The level is kept as requested, before the volume option is applied, so that CROWD_fadeevents
// can scale it again when the option changes.
struct EventRecord {
    int active;
    uint16_t level;
    int32_t sequence;
};

// The inf and cat copies and the two bank blocks are owned here and freed in CROWD_free. A bank of
// -1 means none is loaded.
struct Crowd {
    uint32_t layerLoaded = 0, layerPlaying = 0, layerPaused = 0;
    int32_t layerLevel = 0;
    int32_t layerIntensity = 0;
    void *layerblock = nullptr;
    int32_t layerbank = -1;
    int eventsLoaded = 0;
    uint8_t *inf = nullptr;
    int32_t infsize = 0;
    uint8_t *cat = nullptr;
    int32_t catsize = 0;
    void *cmidiblock = nullptr;
    int32_t cmidibank = -1;
    // Active records in the order they started; the rest are free.
    EventRecord record[CROWD_RECORDS] = {};
    SoundPlayParams params = {};
};
Crowd g_crowd;

uint16_t u16(const uint8_t *p) { return (uint16_t)MEM_getle(p, 2); }
uint32_t u32(const uint8_t *p) { return MEM_getle(p, 4); }

int32_t matchtype() { return SETTINGS_getMatchType(SETTINGS_get()); }

// The inf table holds the number of kinds at byte 0, then from byte 6 one more 16-bit entry than
// there are kinds, then the 32-bit offsets. With 3 kinds the entries lie at 6, 8, 10 and 12 and
// the offsets start at 14. The extra entry is the total number of sequences.
uint16_t kinds() { return u16(g_crowd.inf); }
uint16_t first(int32_t k) { return u16(g_crowd.inf + 6 + 2 * k); }
uint32_t offsetof_(int32_t n) { return u32(g_crowd.inf + 8 + 2 * kinds() + 4 * n); }

// The data of sequence number n: from its offset to the next sequence's, or
// to the catalogue's end.
const uint8_t *sequence(int32_t n, int32_t *length)
{
    uint32_t at = offsetof_(n);
    uint32_t end = (uint32_t)g_crowd.catsize;
    if (n + 1 < first(kinds())) {
        uint32_t next = offsetof_(n + 1);
        // With offsets 100 and 180 the first sequence is 80 bytes long. A next offset that is not
        // larger, or lies past the catalogue, is ignored and the data runs to the catalogue's end.
        if (next > at && next <= end)
            end = next;
    }
    *length = (int32_t)(end - at);
    return g_crowd.cat + at;
}

EventRecord *freerecord()
{
    for (EventRecord &r : g_crowd.record)
        if (!r.active)
            return &r;
    return nullptr;
}

template <typename F>
void eachactive(F f)
{
    for (EventRecord &r : g_crowd.record)
        if (r.active)
            f(r);
}

void loadlayer()
{
    if (!AUD_getdefaults()->enable[AUD_ENABLE_CROWDLAYER] || g_crowd.layerLoaded)
        return;
    int32_t size = 0;
    const void *file = AUD_findresource(0, "crowd.crd", &size);
    if (!file)
        return;
    g_crowd.layerblock = AUD_loadresbank("crowd.bnk", &g_crowd.layerbank);
    // A failed open leaves the flag at 0, which keeps the other layer calls idle; CROWD_free still
    // unloads the bank, as it does not depend on this flag.
    g_crowd.layerLoaded = CRD_open(g_crowd.layerbank, file, size) >= 0;
    g_crowd.layerPaused = 0;
}

void loadevents()
{
    if (!AUD_getdefaults()->enable[AUD_ENABLE_CROWDEVENTS] || g_crowd.eventsLoaded)
        return;
    int32_t infsize = 0, catsize = 0;
    uint8_t *inf = static_cast<uint8_t *>(AUD_copyresource(1, "crowd.inf", &infsize));
    uint8_t *cat = static_cast<uint8_t *>(AUD_copyresource(1, "crowd.cat", &catsize));
    // A table that would send a start outside its files leaves the events
    // off for the match.
    if (!inf || !cat || !CROWD_checkevents(inf, infsize, catsize)) {
        MEM_free(inf);
        MEM_free(cat);
        return;
    }
    g_crowd.inf = inf;
    g_crowd.infsize = infsize;
    g_crowd.cat = cat;
    g_crowd.catsize = catsize;
    g_crowd.cmidiblock = AUD_loadresbank("cmidi.bnk", &g_crowd.cmidibank);
    for (EventRecord &r : g_crowd.record)
        r = EventRecord{0, 0, -1};
    SND_defaultparams(&g_crowd.params);
    // Sequences start silent; the fade in CROWD_event brings them up to their level.
    g_crowd.params.volume = 0;
    g_crowd.eventsLoaded = 1;
}

// Both arguments are references, so the caller's fields are reset and a second call finds no bank
// to unload. The bank is unloaded before its memory is freed.
void unloadbank(void *&block, int32_t &bank)
{
    if (bank >= 0)
        SND_bankunload(bank);
    bank = -1;
    MEM_free(block);
    block = nullptr;
}

} // namespace

int CROWD_checkevents(const uint8_t *inf, int32_t infsize, int32_t catsize)
{
    if (!inf || infsize < 8)
        return 0;
    // The sums are kept in 64 bits, so large counts cannot wrap past the size tests. With 3 kinds
    // and 5 sequences the file needs at least 8 + 6 + 20 = 34 bytes.
    int64_t k = u16(inf);
    int64_t table = 8 + 2 * k;
    if (table > infsize)
        return 0;
    // The first numbers may not fall from one kind to the next; equal ones are allowed and mean a
    // kind without sequences.
    for (int64_t i = 0; i < k; i++)
        if (u16(inf + 6 + 2 * i + 2) < u16(inf + 6 + 2 * i))
            return 0;
    // Read only now, because the test above has shown that this last entry lies within the file.
    int64_t count = u16(inf + 6 + 2 * k);
    if (table + 4 * count > infsize)
        return 0;
    // Each sequence must start inside the catalogue, since sequence() adds its offset to the base
    // without another check.
    for (int64_t n = 0; n < count; n++)
        if (u32(inf + table + 4 * n) >= (uint32_t)catsize)
            return 0;
    return 1;
}

void CROWD_load()
{
    if (!AUD_isstarted())
        return;
    loadlayer();
    CROWD_clearrain();
    if (SETTINGS_getMatchWeather(SETTINGS_get()) == RAIN)
        CROWD_loadrain();
    // A practice match has the layer but no events.
    if (matchtype() != PRACTICE)
        loadevents();
}

int CROWD_isloaded()
{
    return g_crowd.layerLoaded || g_crowd.eventsLoaded;
}

void CROWD_event(uint16_t kind, uint16_t level)
{
    if (!AUD_enabled(AUD_ENABLE_CROWDEVENTS) || !g_crowd.eventsLoaded || AUD_getoption(AUD_OPT_CROWDEVENTS) == 0)
        return;
    // The layer is told of the event first, so it can react even when no record is free or the
    // kind has no sequence.
    if (g_crowd.layerPlaying)
        CRD_event(kind);
    EventRecord *r = freerecord();
    if (!r || kind >= kinds())
        return;
    // Reading kind + 1 is valid for the last kind because of the extra entry. If the two entries
    // are 5 and 8, n is 3 and one of the sequences 5 to 7 is drawn.
    int32_t n = first(kind + 1) - first(kind);
    if (n <= 0)
        return;
    int32_t length = 0;
    const uint8_t *data = sequence(first(kind) + (int32_t)(RAND_next() % (uint32_t)n), &length);
    r->level = level;
    int32_t h = SND_seqstart(&g_crowd.params, data, length, g_crowd.cmidibank, -1);
    // The record is marked active only after a good start, so a failure leaves it free for the
    // next event.
    if (h < 0)
        return;
    SND_seqfade(h, FADE_IN_TICKS, AUD_scalevolume(AUD_OPT_CROWDEVENTS, level));
    r->sequence = h;
    r->active = 1;
}

void CROWD_update()
{
    eachactive([](EventRecord &r) {
        int32_t status = SND_seqstatus(r.sequence);
        // A stopped sequence and any status of 0 or below, errors included, both free the record.
        if (status == SND_SEQ_STOPPED || status <= 0)
            r.active = 0;
    });
}

int32_t CROWD_activeevents()
{
    int32_t n = 0;
    eachactive([&](EventRecord &) { n++; });
    return n;
}

void CROWD_fadeevents(int32_t ticks)
{
    if (!g_crowd.eventsLoaded)
        return;
    eachactive([&](EventRecord &r) {
        // Sequences that are not playing are passed over, so a volume change does not touch paused
        // ones.
        if (SND_seqstatus(r.sequence) == SND_SEQ_PLAYING)
            SND_seqfade(r.sequence, ticks, AUD_scalevolume(AUD_OPT_CROWDEVENTS, r.level));
    });
}

void CROWD_applyvolume()
{
    CROWD_applylayervolume();
    CROWD_fadeevents(FADE_IN_TICKS);
}

void CROWD_startlayer(uint16_t level)
{
    if (!g_crowd.layerLoaded || g_crowd.layerPlaying)
        return;
    g_crowd.layerLevel = level;
    CRD_start(AUD_scalevolume(AUD_OPT_CROWDEVENTS, level));
    // Practice holds the intensity at its top value, and CROWD_setlayerintensity ignores calls in
    // that match type.
    CRD_setintensity(matchtype() == PRACTICE ? 511 : 0);
    g_crowd.layerPlaying = 1;
}

void CROWD_setlayerintensity(uint16_t level)
{
    if (!g_crowd.layerLoaded || !g_crowd.layerPlaying || matchtype() == PRACTICE)
        return;
    // Maps 0 to 100 onto 0 to 511, rounding down: 50 gives 255, and anything above 100 counts as
    // 100.
    g_crowd.layerIntensity = (level > 100 ? 100 : level) * 511 / 100;
    CRD_setintensity(g_crowd.layerIntensity);
}

void CROWD_applylayervolume()
{
    // While paused, nothing is sent; a level set in the meantime is only stored, and CROWD_resume
    // applies it.
    if (g_crowd.layerPlaying && !g_crowd.layerPaused)
        CRD_setvolume(AUD_scalevolume(AUD_OPT_EFFECTS, g_crowd.layerLevel));
}

void CROWD_setlevel(uint16_t level)
{
    g_crowd.layerLevel = level;
    CROWD_applylayervolume();
}

void CROWD_pause()
{
    // Stands before the test, so the ambience fades even when no layer is playing.
    CROWD_fadeambience(-1, 100);
    if (!g_crowd.layerLoaded || !g_crowd.layerPlaying || g_crowd.layerPaused)
        return;
    CRD_pause(10);
    eachactive([](EventRecord &r) { SND_seqpause(r.sequence); });
    g_crowd.layerPaused = 1;
}

void CROWD_resume()
{
    CROWD_resumerain();
    if (!g_crowd.layerLoaded || !g_crowd.layerPlaying || !g_crowd.layerPaused)
        return;
    // Set before the layer resumes, so it comes back at the current level and option rather than
    // those from before the pause.
    CRD_setvolume(AUD_scalevolume(AUD_OPT_EFFECTS, g_crowd.layerLevel));
    CRD_resume(0);
    CRD_setintensity(g_crowd.layerIntensity);
    eachactive([](EventRecord &r) { SND_seqresume(r.sequence); });
    g_crowd.layerPaused = 0;
}

void CROWD_free()
{
    // The sequences are stopped before their bank and the catalogue they were started from are
    // released.
    eachactive([](EventRecord &r) {
        SND_seqstop(r.sequence);
        r.active = 0;
    });
    CROWD_fadeambience(-1, 100);
    unloadbank(g_crowd.cmidiblock, g_crowd.cmidibank);
    MEM_free(g_crowd.inf);
    MEM_free(g_crowd.cat);
    g_crowd.inf = g_crowd.cat = nullptr;
    g_crowd.infsize = g_crowd.catsize = 0;
    g_crowd.eventsLoaded = 0;
    if (g_crowd.layerLoaded) {
        // The layer is stopped and closed while its bank is still loaded; the bank goes only
        // afterwards.
        CRD_stop();
        CRD_close();
    }
    // With the flags back at 0, a later CROWD_load can load everything again.
    g_crowd.layerLoaded = g_crowd.layerPlaying = g_crowd.layerPaused = 0;
    unloadbank(g_crowd.layerblock, g_crowd.layerbank);
    CROWD_freerain();
}
