// The movie player. Everything happens inside the per-frame step on the
// main thread: frames are decoded one a step into a ring of six buffers and
// shown when due by a clock that the sound track's playing position pulls
// along. The file's bytes are outside input: a frame size the buffers cannot
// hold or a damaged frame ends the movie instead of being trusted.
#include "game/fe/movie/movie.h"

#include "engine/file/file.h"
#include "engine/file/stream.h"
#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/mem/heap.h"
#include "engine/movie/mad.h"
#include "engine/sys/poll.h"
#include "engine/sys/sysinfo.h"
#include "engine/timer/timer.h"
#include "game/app/install.h"
#include "game/audio/audio.h"
#include "game/audio/music.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndstreams.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/zone/zone.h"
#include "game/present/y3d/y3d.h"
#include "platform/timer/systime.h"

#include <chrono>
#include <cstdlib>

namespace {

// MOVIE_play allocates the buffers and has start() read the first chunk; MOVIE_step then drives
// runState until the movie finishes, starts again or is stopped. fetch() brings one video chunk at
// a time into g.chunk, decodeOne() turns it into a picture with a due time in the ring, and
// showDue() draws from the ring by the time now() gives. The states run in order: fill the ring,
// decode and show, show what is left, then wait for the sound to end. All of it shares the single
// Player g, so one movie plays at a time and MOVIE_free puts everything back to its initial
// values.
constexpr int32_t RING = 6;
constexpr int32_t STREAM_RING = 1 << 20;
// The movie index with rules of its own: it plays without sound, keeps the request's x and y, and
// starts again at its end even when repeat is 0.
constexpr int32_t CREDITS = 3;
constexpr int32_t MOVIE_VOLUME = 7;
constexpr uint32_t SOUND_TAG = 0x4353; // "SC"
constexpr int32_t NO_VOICE = 3;
// A marker, not memory: address 1 must never be read or released, so code tests for END before it
// looks at chunk bytes.
uint8_t *const END = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(1));

enum State { PRIMING, DECODING, DRAINING, WAITING };

// Decoded pictures not yet shown sit in frames[head] to frames[head + waiting - 1], indices modulo
// RING, each with its time in due. A real chunk in g.chunk belongs to the player until release()
// returns it to the stream. reference points into one of the frames and is not owned.
struct Player {
    bool initialised = false, playing = false, finished = false, failed = false;
    MovieRequest *request = nullptr;
    uint8_t *vidbuf = nullptr, *sndbuf = nullptr;
    StreamHandle stream = nullptr, audiotap = nullptr;
    int32_t slot = -1;
    int32_t sound = -1; // the sound track's request id, -1 without
    uint32_t queued = 0;
    uint8_t *chunk = nullptr; // null, a chunk, or END
    uint32_t *frames[RING] = {};
    int32_t due[RING] = {};
    int32_t head = 0, waiting = 0;
    uint32_t *reference = nullptr;
    int32_t nextdue = 0;
    uint32_t fraction = 0, duration = 0; // 16.16 ms
    int32_t width = 0, height = 0, x = 0, y = 0, zoom = 0;
    int32_t unreferenced = 0;
    MovieClock clock = {};
    State state = PRIMING;
    bool shown = false;
    SoundPlayParams params = {};
};
Player g;

// Kept apart from Player because MOVIE_free resets that whole; showDue takes position and zoom
// from here.
struct Output {
    int32_t x, y, width, height, zoom;
    bool open;
} g_output = {};

// The count is cut to 32 bits, so a single reading means nothing by itself; callers use the
// difference between two readings.
int32_t systemms()
{
    using namespace std::chrono;
    return (int32_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int32_t (*g_clock)() = systemms;

uint32_t u32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Gives 0 for no chunk and for END, so callers can compare tags without testing the pointer first.
uint32_t chunkTag()
{
    return g.chunk && g.chunk != END ? u32(g.chunk) : 0;
}

// Needs a real chunk, neither null nor END.
uint32_t chunkSize()
{
    return u32(g.chunk + 4) & 0xFFFFFF;
}

// The next video chunk, or END when the stream has delivered everything or
// has stalled for 2.5 seconds.
void fetch()
{
    // Overwrites g.chunk without releasing it, so the caller must have called release() first. On
    // return g.chunk is never null.
    WINDOW_setnone();
    int32_t rate = TIMER_rate();
    int32_t startticks = TIMER_ticks(), startms = systemms();
    for (;;) {
        // The wait blocks the main thread, so the system and the music are served on each turn.
        POLL_system(0);
        MUSIC_update();
        auto *c = static_cast<uint8_t *>(STREAM_get(g.stream));
        if (c) {
            uint32_t tag = u32(c), size = u32(c + 4);
            if (size >> 24 == 0 && (tag == MAD_KEY || tag == MAD_PREDICTED || tag == MAD_UNREFERENCED)) {
                g.chunk = c;
                return;
            }
            // Chunks with another tag, or with a nonzero top byte in the size word, go straight
            // back to the stream.
            STREAM_release(g.stream, c);
            continue;
        }
        // With a running timer the limit is in ticks: a rate of 60 gives 60 * 5 / 2 = 150. At rate
        // 0 ticks could not measure the wait, so the system clock does. A stall is then handled
        // just like the end of the file.
        bool stalled = rate > 0 ? TIMER_since(TIMER_ticks(), startticks) >= rate * 5 / 2
                                : systemms() - startms >= 2500;
        if (STREAM_isendofstream(g.stream) || stalled) {
            g.chunk = END;
            return;
        }
        SYS_sleepms(0);
    }
}

void release()
{
    if (g.chunk && g.chunk != END)
        STREAM_release(g.stream, g.chunk);
    g.chunk = nullptr;
}

// Adds one frame's duration to nextdue and carries the fraction, so rounding does not build up.
// With a duration of 66.5 ms (0x00428000), the first call gives 66 and keeps 0x8000; the second
// carries 1 and gives 133.
void advanceDue()
{
    uint32_t sum = g.fraction + (g.duration & 0xFFFF);
    g.nextdue += (int32_t)(g.duration >> 16) + (int32_t)(sum >> 16);
    g.fraction = sum & 0xFFFF;
}

// Movie time in ms. Without sound, or when its status cannot be read, position stays -1 and the
// clock runs on without correction.
int32_t now()
{
    int64_t position = -1;
    if (g.sound >= 0) {
        uint32_t status[4];
        if (SND_streamstatus((uint32_t)g.sound, status) >= 0)
            position = status[1];
    }
    return MOVIE_clocknow(&g.clock, g_clock(), position);
}

// A missing track or a failed status query counts as done, so the WAITING state cannot hold on to
// a request that no longer exists.
bool soundDone()
{
    if (g.sound < 0)
        return true;
    uint32_t status[4];
    return SND_streamstatus((uint32_t)g.sound, status) < 0 || status[0] == NO_VOICE;
}

void showDue(int32_t time)
{
    WINDOW_setnone();
    if (g.waiting == 0 || g.due[g.head] > time)
        return;
    // Of all the frames already due, only the newest is drawn and the older ones are dropped. With
    // due times 0, 67 and 133 at time 70, last becomes 1: the frame for 67 is drawn, the one for 0
    // is skipped, and one frame stays waiting.
    int32_t last = 0;
    for (int32_t k = 1; k < g.waiting; k++)
        if (g.due[(g.head + k) % RING] <= time)
            last = k;
    int32_t index = (g.head + last) % RING;
    FEDRAW_beginFrame();
    MOVIE_blit(g_output.x, g_output.y, g.frames[index], g.width, g.height, g_output.zoom);
    WINDOW_setnone();
    g.head = (g.head + last + 1) % RING;
    g.waiting -= last + 1;
    g.shown = true;
}

// Forgetting the reference makes a predicted frame count as damaged until a key frame has been
// decoded. The buffers themselves are kept.
void clearRing()
{
    g.head = 0, g.waiting = 0;
    g.reference = nullptr;
    g.nextdue = 0, g.fraction = 0;
    g.finished = false, g.failed = false, g.shown = false;
}

// Decodes the current chunk into the next free buffer; late (the clock
// running) lets frames that cannot be shown in time go.
void decodeOne(bool late)
{
    WINDOW_setnone();
    uint32_t tag = chunkTag();
    // An unreferenced frame never becomes g.reference, so it can be dropped without harm to later
    // frames. Its duration is still added, which keeps the following frames on time.
    if (tag == MAD_UNREFERENCED && (!g.unreferenced || (late && g.nextdue - now() < 133))) {
        release();
        advanceDue();
        fetch();
        return;
    }
    // A referenced frame cannot be dropped alone, because the predicted frames after it build on
    // it. With nextdue 500 and now() 450 the lead is 50, so chunks are skipped up to the next key
    // frame, each still moving nextdue on. A chunk that is already a key frame is decoded however
    // late it is.
    if (late && g.nextdue - now() < 67) {
        while (g.chunk != END && chunkTag() != MAD_KEY) {
            advanceDue();
            release();
            fetch();
        }
        if (g.chunk == END)
            return;
        tag = MAD_KEY;
    }
    // A full ring waits for its earliest frame on a later step rather than
    // spinning here: the front end's frame goes on meanwhile.
    if (g.waiting == RING)
        showDue(now());
    // The chunk stays in g.chunk, and the next step tries it again.
    if (g.waiting == RING)
        return;
    int32_t index = (g.head + g.waiting) % RING;
    uint32_t *out = g.frames[index];
    uint32_t size = chunkSize();
    const uint32_t *reference = tag == MAD_KEY ? nullptr : g.reference;
    // Tested before decoding: the size less MAD_BITS would wrap below zero for a short chunk, and
    // a predicted frame needs a picture to build on.
    bool damaged = size < (uint32_t)MAD_BITS || (tag != MAD_KEY && !reference);
    if (!damaged) {
        MOVIE_beginframe(g.chunk + MAD_BITS, size - MAD_BITS, tag != MAD_KEY, (int8_t)g.chunk[MAD_QUANTISER], g.width,
                         g.height);
        int32_t pairs = g.width / 2;
        bool shownBefore = g.shown;
        for (int32_t y = 0; y < g.height && !damaged; y += 16) {
            for (int32_t x = 0; x < g.width && !damaged; x += 16) {
                // Each 32-bit word holds two pixels, so a row is width / 2 words. At width 320,
                // the block at x 32, y 16 starts at word 16 * 160 + 16 = 2576.
                intptr_t at = (intptr_t)y * pairs + x / 2;
                damaged = MOVIE_decodemacroblock(reference ? reference + at : nullptr, out + at, g.width) != 0;
            }
            // Looking between block rows lets a frame appear on time during a long decode, at most
            // one per step. The buffer being filled is not yet counted in waiting, so it cannot be
            // picked. While priming, the clock has not been set.
            if (!shownBefore && !g.shown && g.state != PRIMING)
                showDue(now());
        }
    }
    if (damaged) {
        release();
        // failed makes MOVIE_step end the movie even when the request asks for repeats.
        g.failed = true;
        g.finished = true;
        return;
    }
    if (tag != MAD_UNREFERENCED)
        g.reference = out;
    release();
    // nextdue is this frame's own time here and moves to the next frame's only after it is stored.
    g.due[index] = g.nextdue;
    g.waiting++;
    advanceDue();
    // Until the sound starts its chunks wait on their tap; a movie without
    // sound lets them go.
    if (g.sound < 0 && g.state != PRIMING)
        while (void *c = STREAM_get(g.audiotap))
            STREAM_release(g.stream, c);
    fetch();
}

void runDraining()
{
    // Every frame moved nextdue on by its duration, so it now marks the end of the last one. The
    // movie is over only when the sound has ended too.
    if (now() >= g.nextdue) {
        g.state = WAITING;
        g.finished = soundDone();
        return;
    }
    showDue(now());
}

void runState()
{
    WINDOW_setnone();
    switch (g.state) {
    case PRIMING:
        // Fills the ring within one step, dropping nothing for lateness. It stops early at the end
        // of a short movie or at a damaged frame.
        while (g.waiting < RING && g.chunk != END && !g.finished)
            decodeOne(false);
        if (g.finished)
            return;
        if (g.request->movie != CREDITS && STREAM_tapbytes(g.audiotap) > 0 && g.slot >= 0) {
            int32_t id = SND_streamqueuerequest(g.slot, 0, g.queued);
            g.sound = id >= 0 ? id : -1;
        }

        // Movie time 0 is set only now, so the time spent filling the ring does not count and the
        // first frame, due at 0, is not late.
        g.clock = MovieClock{g_clock(), 0, 0};
        if (g.chunk == END) {
            g.state = DRAINING;
            runDraining();
        } else {
            g.state = DECODING;
            decodeOne(true);
        }
        return;
    case DECODING:
        if (g.chunk == END)
            g.state = DRAINING;
        else
            decodeOne(true);
        return;
    case DRAINING: runDraining(); return;
    case WAITING: g.finished = soundDone(); return;
    }
}

// Stops the track but leaves the slot open for the next movie; MOVIE_free closes it.
void stopSound()
{
    if (g.slot >= 0)
        SND_streamstop(g.slot);
    g.sound = -1;
}

// Queues the request's movie and reads its first frame: false when it
// cannot be played (the stream is left empty then).
bool start(const char *path)
{
    g.queued = STREAM_queuefile(g.stream, path, 0, 0);
    if (!g.queued)
        return false;
    clearRing();
    g.state = PRIMING;
    fetch();
    // The first video chunk must be a key frame at least MAD_BITS long, as the duration and
    // picture size are read from its header. END has tag 0 and fails here too.
    if (chunkTag() != MAD_KEY || chunkSize() < (uint32_t)MAD_BITS) {
        stopSound();
        STREAM_kill(g.stream);
        g.chunk = nullptr;
        return false;
    }
    g.duration = u32(g.chunk + MAD_DURATION);
    g.width = (int16_t)(g.chunk[MAD_WIDTH] | g.chunk[MAD_WIDTH + 1] << 8);
    g.height = (int16_t)(g.chunk[MAD_HEIGHT] | g.chunk[MAD_HEIGHT + 1] << 8);
    // Decoding goes in blocks of 16 by 16, so both sides must be positive multiples of 16, and at
    // two bytes a pixel the picture must fit one ring buffer.
    if (g.width <= 0 || g.height <= 0 || g.width % 16 || g.height % 16 ||
        (int64_t)g.width * g.height * 2 > MAD_FRAMEBYTES) {
        release();
        STREAM_kill(g.stream);
        return false;
    }
    return true;
}

// All or nothing for the memory and the stream: on failure everything obtained is given back and
// initialised stays false, so a later MOVIE_play tries again.
bool allocate()
{
    // The sound library lays its records out from a 16-byte boundary.
    int32_t vidsize = STREAM_overhead(2, 2, 2) + STREAM_RING, sndsize = SND_streambuffersize(1, 30) + 15;
    g.vidbuf = static_cast<uint8_t *>(MEM_alloc("vidbuf", vidsize, MEM_defaultflags));
    g.sndbuf = static_cast<uint8_t *>(MEM_alloc("sndbuf", sndsize, MEM_defaultflags));
    g.stream = g.vidbuf ? STREAM_create(2, 2, 2, g.vidbuf, vidsize) : nullptr;
    bool framesok = true;
    for (uint32_t *&f : g.frames) {
        f = static_cast<uint32_t *>(MEM_alloc("yuvbuf", MAD_FRAMEBYTES, MEM_defaultflags));
        framesok = framesok && f;
    }
    if (!g.stream || !g.sndbuf || !framesok) {
        if (g.stream)
            STREAM_destroy(g.stream);
        for (uint8_t *b : {g.vidbuf, g.sndbuf})
            if (b)
                MEM_free(b);
        for (uint32_t *&f : g.frames) {
            if (f)
                MEM_free(f);
            f = nullptr;
        }
        g.vidbuf = g.sndbuf = nullptr;
        g.stream = nullptr;
        return false;
    }
    g.audiotap = STREAM_taphandle(g.stream, 2);
    // The sound library's chunks to the audio tap, everything else to the
    // video tap (filters count from 0; the last takes every tag).
    STREAM_setfilter(g.stream, 0, 0xFFFF, SOUND_TAG, 2);
    STREAM_setfilter(g.stream, 1, 0, 0, 1);
    g.slot = SND_streamopentap(g.audiotap, &g.params, 1, 30, g.sndbuf, sndsize);
    // Not a failure: without a slot the movie plays silently.
    if (g.slot < 0)
        g.slot = -1;
    MOVIE_speed(SYS_cpuinfo(), &g.zoom, &g.unreferenced);
    g.initialised = true;
    return true;
}

} // namespace

const char *MOVIE_name(int32_t index, int32_t northamerica)
{
    static const char *const names[5] = {"data\\video\\qologo.mad", "data\\video\\intro.mad",
                                         "data\\video\\cross.mad", "data\\video\\credits.mad",
                                         "data\\video\\cross.mad"};
    if (index < 0 || index > 4)
        return nullptr;
    if (!northamerica && (index == 2 || index == 4))
        return "data\\video\\crosse.mad";
    return names[index];
}

// For a 320 wide movie on a 640 wide display, zoom 0 gives x = (640 - 320) / 2 = 160, and any
// other zoom gives x = 640 / 2 - 320 = 0.
void MOVIE_place(int32_t index, int32_t zoom, int32_t displaywidth, int32_t displayheight, int32_t width,
                 int32_t height, int32_t *x, int32_t *y)
{
    if (index == CREDITS)
        return;
    *x = zoom == 0 ? (displaywidth - width) / 2 : displaywidth / 2 - width;
    *y = zoom == 0 ? (displayheight - height) / 2 : displayheight / 2 - height;
}

void MOVIE_speed(int64_t hz, int32_t *zoom, int32_t *unreferenced)
{
    // The first row whose limit lies above hz wins, so the limits must ascend. 150000000 fails the
    // first row and matches the second: zoom 1, unreferenced frames off. Only clocks of 999000000
    // and up show them.
    static const struct {
        int64_t below;
        int32_t unreferenced, zoom;
    } rows[] = {{100000000, 0, 0}, {166000000, 0, 1}, {200000000, 0, 2}, {999999000, 0, 3}};
    for (const auto &r : rows)
        if (hz < r.below) {
            *zoom = r.zoom, *unreferenced = r.unreferenced;
            return;
        }
    *zoom = 3, *unreferenced = 1;
}

int32_t MOVIE_clocknow(MovieClock *clock, int32_t ms, int64_t position)
{
    int32_t t = ms - clock->base;
    // Only a position beyond the last one seen counts, so repeated readings between sound updates
    // do not add to the drift twice.
    if (position >= 0 && (uint32_t)position > clock->audio) {
        clock->audio = (uint32_t)position;
        // The sum loses an eighth of itself at each new position, so a steady lead of up to 33 ms
        // never passes 264. A sound 100 ms ahead gives 100, 188, then 265: the base moves back by
        // 265 / 8 = 33, movie time jumps forward by 33 and the sum starts again from 0.
        clock->drift += (int32_t)position - clock->drift / 8 - t;
        if (std::abs(clock->drift) > 264) {
            clock->base -= clock->drift / 8;
            clock->drift = 0;
            t = ms - clock->base;
        }
    }
    return t;
}

void MOVIE_setclock(int32_t (*ms)())
{
    // Null brings back the system clock. The stall limit in fetch() does not go through this
    // pointer.
    g_clock = ms ? ms : systemms;
}

void MOVIE_openoutput(int32_t x, int32_t y, int32_t width, int32_t height, int32_t zoom)
{
    g_output = Output{x, y, width, height, zoom, true};
}

void MOVIE_closeoutput()
{
    g_output = Output{};
}

// The return value is 0 in every case; success or failure is told in result. After a failed start
// the buffers stay allocated until MOVIE_stop, and MOVIE_step does nothing because playing is
// false.
int MOVIE_play(void *request)
{
    auto *r = static_cast<MovieRequest *>(request);
    if (!r)
        return 0;
    g.request = nullptr;
    SND_defaultparams(&g.params);
    // Must come before allocate(), which opens the sound slot with these parameters.
    g.params.volume = (uint8_t)AUD_getvolume(MOVIE_VOLUME);
    if (g.initialised) {
        // A movie already playing keeps the buffers and the stream: only
        // what it had queued goes.
        WINDOW_setnone();
        release();
        stopSound();
        STREAM_kill(g.stream);
    } else if (!allocate()) {
        g.playing = false;
        r->result = 1;
        return 0;
    }
    g.chunk = nullptr;
    g.playing = false;
    g.request = r;
    g.x = r->x, g.y = r->y;
    Y3D_setFpuPrecision();
    FEDRAW_beginFrame();
    WINDOW_clear(WINDOW_rgbtopixel(0xFF000000u));
    ZONE_addRect(0, 0, DISPLAY_width(), DISPLAY_height());
    WINDOW_setnone();
    const char *name = MOVIE_name(r->movie, INSTALL_isnorthamerica());
    char path[INSTALL_PATHSIZE];
    if (name && INSTALL_makepath(path, name) && FILE_exists(path) && start(path)) {
        MOVIE_place(r->movie, g.zoom, DISPLAY_width(), DISPLAY_height(), g.width, g.height, &g.x, &g.y);
        MOVIE_openoutput(g.x, g.y, g.width, g.height, g.zoom);
        g.playing = true;
        r->result = 0;
        return 0;
    }
    g.playing = false;
    r->result = 1;
    return 0;
}

int MOVIE_stop(void *request)
{
    (void)request;
    if (!g.initialised)
        return 0;
    // The chunk goes back while the stream still exists, and the sound is stopped before the
    // stream it reads from is emptied.
    WINDOW_setnone();
    release();
    stopSound();
    STREAM_kill(g.stream);
    MOVIE_closeoutput();
    MOVIE_free();
    return 0;
}

int MOVIE_step(void *request)
{
    (void)request;
    if (!g.initialised || !g.playing || !g.request)
        return 0;
    // Kept in a local because MOVIE_stop clears g.request, and the result is still written
    // afterwards.
    MovieRequest *r = g.request;
    WINDOW_setnone();
    POLL_system(0);
    g.shown = false;
    if (!g.finished)
        runState();
    if (g.finished) {
        if (g.failed || (r->repeat == 0 && r->movie != CREDITS)) {
            MOVIE_stop(r);
            FEDRAW_beginFrame();
            r->result = 1;
            return 0;
        }
        // Playing again keeps the buffers, the sound slot and the position on screen; only the
        // stream is emptied and the file queued anew. The ring fills on the next step.
        release();
        stopSound();
        STREAM_kill(g.stream);
        char path[INSTALL_PATHSIZE];
        const char *name = MOVIE_name(r->movie, INSTALL_isnorthamerica());
        if (!name || !INSTALL_makepath(path, name) || !start(path)) {
            MOVIE_stop(r);
            FEDRAW_beginFrame();
            r->result = 1;
            return 0;
        }
    }
    if (g.shown)
        ZONE_addRect(g.x, g.y, DISPLAY_width(), DISPLAY_height());
    r->result = 0;
    FEDRAW_beginFrame();
    return 0;
}

void MOVIE_free()
{
    if (!g.initialised)
        return;
    // The slot reads from a tap of the stream and uses sndbuf, so it is closed before either goes
    // away.
    if (g.slot >= 0)
        SND_streamclose(g.slot);
    STREAM_destroy(g.stream);
    MEM_free(g.vidbuf);
    MEM_free(g.sndbuf);
    for (uint32_t *&f : g.frames) {
        MEM_free(f);
        f = nullptr;
    }
    g = Player{};
}
