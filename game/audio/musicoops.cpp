// The match's jingles: "oop.inf" names them; a cut-scene asks for one by
// name on the event bus, and it takes the music stream over until it ends
// or the scene's end fades it out.
#include "game/audio/music.h"

#include "engine/mem/heap.h"
#include "engine/timer/timer.h"
#include "game/app/installfile.h"
#include "game/audio/audio.h"
#include "game/audio/audlayer.h"
#include "game/audio/musicstate.h"
#include "game/audio/snd/sndstreams.h"
#include "game/match/event.h"
#include "game/present/chore.h"

#include <cctype>
#include <initializer_list>

namespace {

// Plays named jingles on the shared music stream in answer to match events. MUSIC_loadoops reads
// the list and ties the handlers to the event bus; onjingle then starts a jingle, onfade begins a
// fade-out, and MUSIC_oopsupdate, called each frame, notices when either has run out and stops the
// stream. They share g_oops, whose loaded flag gates work on the stream and whose state tells a
// playing jingle from a fading one. MUSIC_freeoops stops the stream before it lets the list go.
const char *const LIST = "data/audio/music/oop.inf";
const char *const JINGLE = "data/audio/music/%.8s.str";
constexpr int32_t NAMELENGTH = 8;
constexpr int32_t FADEMS = 1500;

enum : uint32_t {
    EV_JINGLE = 146,
    EV_FADE_A = 45,
    EV_FADE_B = 135,
    EV_UNHOLD_A = 127,
    EV_UNHOLD_B = 114,
    EV_ASK_A = 42,
    EV_ASK_HOLD = 126,
};

// Put back to these defaults by a load and by a free. It owns list, the file image whose entries
// are read in place; level stays 0 until MUSIC_setvolume gives one.
struct Jingles {
    int32_t loaded = 0;
    uint8_t *list = nullptr;
    int32_t count = 0;
    int32_t level = 0;
    int32_t state = 0; // 0 idle, 1 playing, 2 fading out
    int32_t fadeEnd = 0;
    int32_t held = 0;
};
Jingles g_oops;

bool active()
{
    return AUD_enabled(AUD_ENABLE_MUSIC) && g_oops.loaded;
}

void setstreamvolume()
{
    if (MUSIC_slot() >= 0)
        SND_streamsetvolume(MUSIC_slot(), AUD_scalevolume(AUD_OPT_JINGLES, g_oops.level));
}

// Up to 8 characters, either side ending early at a 0.
bool samename(const char *entry, const char *name)
{
    for (int32_t i = 0; i < NAMELENGTH; i++) {
        // tolower takes unsigned char values, so the casts keep characters above 127 from going in
        // as negatives.
        unsigned char a = (unsigned char)entry[i], b = (unsigned char)name[i];
        if (std::tolower(a) != std::tolower(b))
            return false;
        // The two matched, so b is 0 as well and both names end here.
        if (a == 0)
            return true;
    }
    return true;
}

void playnamed(const char *name)
{
    if (!active() || AUD_getoption(AUD_OPT_JINGLES) == 0 || name[0] == 0)
        return;
    for (int32_t i = 0; i < g_oops.count; i++) {
        // The entries follow a two-byte count: entry 3 starts at 2 + 8 * 3 = 26. An 8-character
        // entry has no 0 behind it, hence the limit of 8 in samename and JINGLE.
        const char *entry = reinterpret_cast<const char *>(g_oops.list + 2 + NAMELENGTH * i);
        if (!samename(entry, name))
            continue;
        MUSIC_stopstream();
        if (MUSIC_queue(JINGLE, entry)) {
            // Set only once a request is queued, since MUSIC_oopsupdate takes state 1 with nothing
            // pending as the jingle's end.
            g_oops.state = 1;
            setstreamvolume();
        }
        return;
    }
}

void fadeout()
{
    if (!g_oops.loaded || MUSIC_slot() < 0)
        return;
    SND_streamfade(MUSIC_slot(), FADEMS, 0);
    g_oops.state = 2;
    // Leaves the fade its 1500 ms and half a second more before the stream is stopped: at 100
    // ticks a second, 150 + 50 = 200 ticks from now.
    g_oops.fadeEnd = TIMER_ticks() + FADEMS * AUD_tickrate() / 1000 + AUD_tickrate() / 2;
}

int32_t onjingle(uint32_t, void *payload)
{
    // A playing jingle is not interrupted, but one that is already fading out can be replaced.
    if (g_oops.state != 1 && !CHORE_isHoldingPlayers() && payload) {
        // A name may fill all 8 payload bytes without a 0; the ninth byte, zeroed here, ends the
        // copy.
        char name[NAMELENGTH + 1] = {};
        const char *p = static_cast<const char *>(payload);
        for (int32_t i = 0; i < NAMELENGTH && p[i]; i++)
            name[i] = p[i];
        playnamed(name);
    }
    return 0;
}

int32_t onfade(uint32_t id, void *)
{
    if (id == EV_UNHOLD_A || id == EV_UNHOLD_B)
        g_oops.held = 0;
    fadeout();
    return 0;
}

// Which jingle these moments should bring is not decided: they ask for
// none.
int32_t onask(uint32_t id, void *)
{
    if (id == EV_ASK_HOLD)
        g_oops.held = 1;
    playnamed("");
    return 0;
}

} // namespace

void MUSIC_loadoops()
{
    if (!AUD_enabled(AUD_ENABLE_MUSIC) || g_oops.loaded)
        return;
    int32_t size = 0;
    auto *list = static_cast<uint8_t *>(INSTALL_loadfile(LIST, nullptr, 0, AUD_heap(), 0, 0, &size));
    int32_t count = MUSIC_checklist(list, size, 0xFFFF);
    if (count == 0) {
        MEM_free(list);
        return;
    }
    EVENT_register(EV_JINGLE, NAMELENGTH, onjingle);
    for (uint32_t id : {EV_FADE_A, EV_FADE_B, EV_UNHOLD_A, EV_UNHOLD_B})
        EVENT_register(id, 0, onfade);
    for (uint32_t id : {EV_ASK_A, EV_ASK_HOLD})
        EVENT_register(id, 0, onask);
    g_oops = Jingles{};
    g_oops.list = list;
    g_oops.count = count;
    g_oops.loaded = 1;
    MUSIC_stopstream();
    setstreamvolume();
}

void MUSIC_oopsupdate()
{
    if (!active())
        return;
    if ((g_oops.state == 1 && SRM_pending(MUSIC_stream()->stream) == 0) ||
        (g_oops.state == 2 && TIMER_ticks() - g_oops.fadeEnd > 0)) {
        MUSIC_stopstream();
        g_oops.state = 0;
    }
}

void MUSIC_stopoops()
{
    if (!g_oops.loaded)
        return;
    MUSIC_stopstream();
    g_oops.state = 0;
}

void MUSIC_freeoops()
{
    if (!g_oops.loaded)
        return;
    MUSIC_stopstream();
    MEM_free(g_oops.list);
    g_oops = Jingles{};
}

void MUSIC_setvolume(int32_t level)
{
    if (!g_oops.loaded)
        return;
    // Kept as well as applied, because playnamed sets the next jingle's volume from it.
    g_oops.level = level;
    setstreamvolume();
}

// The duck counts timer ticks; the stream's fade counts milliseconds.
void MUSIC_oopsduck(int32_t ticks)
{
    // Only a playing jingle is touched; in state 2 a new fade would override the fade-out.
    if (!g_oops.loaded || MUSIC_slot() < 0 || g_oops.state != 1)
        return;
    // The fade ends at the kept level: 60 ticks at 100 a second take 60 * 1000 / 100 = 600 ms.
    SND_streamfade(MUSIC_slot(), ticks * 1000 / AUD_tickrate(), AUD_scalevolume(AUD_OPT_JINGLES, g_oops.level));
}

int32_t MUSIC_jinglestate()
{
    return g_oops.state;
}
