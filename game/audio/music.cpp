// The music playlist: "music.inf" names up to ten tracks, all of which are
// queued on the music stream at once in one of three orders and queued again
// whenever the stream runs dry; the stream itself, which the jingles share.
#include "game/audio/music.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/sys/rand.h"
#include "engine/timer/timer.h"
#include "game/app/install.h"
#include "game/app/installfile.h"
#include "game/audio/audio.h"
#include "game/audio/audlayer.h"
#include "game/audio/musicstate.h"
#include "game/audio/snd/sndstreams.h"

#include <cstdio>

namespace {

// Room for a whole pass, so that no track waits out its expiry behind the
// stream's capacity.
constexpr int32_t CAPACITY = MUSIC_MAXTRACKS;
constexpr int32_t STREAMBYTES = 262144;
constexpr uint32_t PRIORITY = 10;
constexpr int32_t EXPIRYSECONDS = 100;
const char *const LIST = "data\\audio\\music\\music.inf";
const char *const TRACK = "data\\audio\\music\\%.8s.str";

enum : int32_t { SHUFFLE = 0, RANDOMSTART = 1, INORDER = 2 };

struct Playlist {
    // Owned by the playlist from MUSIC_init to MUSIC_shutdown: a two-byte count, then eight bytes
    // for each track name.
    uint8_t *list = nullptr;
    int32_t tracks = 0;
    uint16_t order[MUSIC_MAXTRACKS] = {};
    int32_t orderCount = 0;
    int32_t orderMode = 0;
    int32_t level = 0;
    int32_t fadeEnd = 0;
};
Playlist g_list;
MusicStream g_music = {0, nullptr, 0};

// Track 3 starts at byte 2 + 24 = 26. The name need not end in a zero, so it may only be printed
// with a limit of eight characters, as TRACK does.
const char *trackname(int32_t n)
{
    return reinterpret_cast<const char *>(g_list.list + 2 + 8 * n);
}

void inorder()
{
    for (int32_t i = 0; i < g_list.tracks; i++)
        g_list.order[i] = (uint16_t)i;
    g_list.orderCount = g_list.tracks;
}

void setorder(int32_t mode)
{
    g_list.orderMode = mode;
    int32_t t = g_list.tracks;
    // With a single track the order set by MUSIC_init stands; the shuffle below could never find a
    // different first track.
    if (t <= 1)
        return;
    if (mode == SHUFFLE) {
        // A pass never begins with the track that ended the last one.
        uint16_t last = g_list.order[g_list.orderCount > 0 ? g_list.orderCount - 1 : 0];
        inorder();
        do {
            for (int32_t i = 0; i < t; i++) {
                int32_t j = (int32_t)(RAND_next() % (uint32_t)t);
                uint16_t swap = g_list.order[i];
                g_list.order[i] = g_list.order[j];
                g_list.order[j] = swap;
            }
        } while (g_list.order[0] == last);
    } else if (mode == RANDOMSTART) {
        // Plays from a track picked by the clock to the end of the list. With ten tracks and a
        // tick count of 1237 the start is 7 and the order 7, 8, 9. The stored mode then becomes
        // INORDER, so the next pass plays all ten.
        int32_t start = (int32_t)((uint32_t)TIMER_ticks() % (uint32_t)t);
        for (int32_t i = start; i < t; i++)
            g_list.order[i - start] = (uint16_t)i;
        g_list.orderCount = t - start;
        g_list.orderMode = INORDER;
    } else if (mode == INORDER) {
        inorder();
    }
}

bool playing()
{
    return AUD_enabled(AUD_ENABLE_MUSIC) && g_music.loaded;
}

} // namespace

MusicStream *MUSIC_stream()
{
    return &g_music;
}

int32_t MUSIC_slot()
{
    return g_music.stream ? g_music.stream->slot : -1;
}

void MUSIC_stopstream()
{
    // The flush drops the tracks still queued, which stopping the sound alone is not relied on to
    // do. Without a slot only the state is cleared.
    if (MUSIC_slot() >= 0) {
        SND_streamstop(MUSIC_slot());
        SRM_flush(MUSIC_slot());
    }
    g_music.state = 0;
}

SrmPacket *MUSIC_queue(const char *format, const char *name)
{
    char relative[64], full[INSTALL_PATHSIZE];
    std::snprintf(relative, sizeof relative, format, name);
    if (!INSTALL_makepath(full, relative))
        return nullptr;
    return SRM_queuefile(g_music.stream, full, 0, PRIORITY, EXPIRYSECONDS * AUD_tickrate(), 0);
}

int32_t MUSIC_checklist(const uint8_t *list, int32_t size, int32_t limit)
{
    if (!list || size < 2)
        return 0;
    int32_t count = (int32_t)MEM_getle(list, 2);
    if (count > limit)
        count = limit;
    // A file too short for its count is refused whole. A count of 12 with a limit of 10 is cut to
    // 10 and needs 82 bytes.
    return 2 + 8 * (int64_t)count <= size ? count : 0;
}

void MUSIC_init()
{
    if (!AUD_enabled(AUD_ENABLE_MUSIC) || g_music.loaded)
        return;
    // Opened before the list is read, so the stream exists for the jingles even when there is no
    // playlist; a later call then reuses it.
    if (!g_music.stream) {
        SoundPlayParams params;
        SND_defaultparams(&params);
        g_music.stream = SRM_openstream(&params, CAPACITY, STREAMBYTES, AUD_heap());
    }
    int32_t size = 0;
    auto *list = static_cast<uint8_t *>(INSTALL_loadfile(LIST, nullptr, 0, AUD_heap(), 0, 0, &size));
    int32_t tracks = MUSIC_checklist(list, size, MUSIC_MAXTRACKS);
    if (tracks == 0) {
        MEM_free(list);
        return;
    }
    g_list = Playlist{};
    g_list.list = list;
    g_list.tracks = tracks;
    inorder();
    g_music.state = 0;
    g_music.loaded = 1;
}

void MUSIC_shutdown()
{
    if (g_music.loaded) {
        MUSIC_stopstream();
        MEM_free(g_list.list);
        g_list = Playlist{};
        g_music.loaded = 0;
    }
    // Outside the test above because the stream can be open without a loaded playlist.
    SRM_closestream(g_music.stream);
    g_music = {0, nullptr, 0};
}

void MUSIC_playlist(int32_t level, int32_t mode)
{
    if (!playing())
        return;
    // A fade under way is cut short, so the new tracks do not queue behind the one fading out.
    if (g_music.state == 2)
        MUSIC_stopstream();
    setorder(mode);
    for (int32_t i = 0; i < g_list.orderCount; i++)
        MUSIC_queue(TRACK, trackname(g_list.order[i]));
    g_list.level = level;
    g_music.state = 1;
    // Comes on every pass, which also undoes the zero volume an earlier fade left on the stream.
    if (MUSIC_slot() >= 0)
        SND_streamsetvolume(MUSIC_slot(), AUD_scalevolume(AUD_OPT_MUSIC, level));
}

void MUSIC_play()
{
    // A playlist already playing is left alone, but one that is fading out is replaced by a new
    // pass.
    if (g_music.state != 1)
        MUSIC_playlist(100, RANDOMSTART);
}

void MUSIC_fadeoutfast()
{
    MUSIC_fadeout(250);
}

void MUSIC_update()
{
    if (!playing())
        return;
    // The stored mode is used for the next pass, so a shuffled list is shuffled again each time
    // round.
    if (g_music.state == 1 && SRM_pending(g_music.stream) == 0) {
        MUSIC_stopstream();
        MUSIC_playlist(g_list.level, g_list.orderMode);
    } else if (g_music.state == 2 && TIMER_ticks() - g_list.fadeEnd > 0) {
        MUSIC_stopstream();
    }
}

void MUSIC_fadeout(int32_t ms)
{
    if (!g_music.loaded || MUSIC_slot() < 0 || g_music.state != 1)
        return;
    int32_t rate = AUD_tickrate();
    SND_streamfade(MUSIC_slot(), ms, 0);
    // With the level at zero, MUSIC_applyvolume cannot bring the music back up during the fade.
    g_list.level = 0;
    // Half a second is added so that the stream stops after the fade has finished. At 100 ticks a
    // second, 250 ms gives 25 + 50 = 75 ticks.
    g_list.fadeEnd = TIMER_ticks() + ms * rate / 1000 + rate / 2;
    g_music.state = 2;
}

void MUSIC_fadeto(int32_t level, int32_t ms)
{
    if (!g_music.loaded || MUSIC_slot() < 0 || g_music.state != 1)
        return;
    // The level is kept unscaled, so a changed music option and the next pass both work from it.
    g_list.level = level;
    SND_streamfade(MUSIC_slot(), ms, AUD_scalevolume(AUD_OPT_MUSIC, level));
}

void MUSIC_applyvolume()
{
    if (g_music.loaded && MUSIC_slot() >= 0)
        SND_streamsetvolume(MUSIC_slot(), AUD_scalevolume(AUD_OPT_MUSIC, g_list.level));
}

int32_t MUSIC_state()
{
    return g_music.state;
}

// The caller's array must have room for MUSIC_MAXTRACKS entries, since no size is passed.
int32_t MUSIC_order(uint16_t *order)
{
    for (int32_t i = 0; i < g_list.orderCount; i++)
        order[i] = g_list.order[i];
    return g_list.orderCount;
}
