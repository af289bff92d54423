// The camera system's state and its operations: init and shutdown, selection,
// replay mode, the view and the custom setups the pause menu edits. The
// per-frame work of the data-defined cameras is in cameraupdate.cpp.
#include "game/present/cam.h"

#include "game/present/camera/cameraint.h"
#include "game/present/camera/camerarec.h"
#include "game/present/matchview.h"

#include "engine/mem/heap.h"
#include "game/match/event.h"

#include <atomic>
#include <cstring>

namespace {

constexpr uint32_t kCameraChanged = 147;

// A null state means the camera system is not running. The setups in data are held by value, and
// state->setup points into them.
struct CamModule {
    CameraState *state = nullptr;
    CameraData data = {};
    CameraCodeHooks hooks = {};
    // The quadrant as of the last update, for the control thread, which maps
    // the pad's directions by it while the main thread runs and ends the
    // camera: it never reads the state itself.
    std::atomic<int> shared{0};
};
CamModule g_cam;

// Called at the end of init, update and shutdown, but not by a switch, so after CAM_select the
// shared value changes only with the next update. Relaxed order is enough because the number
// stands alone and guards no other data.
void publishQuadrant()
{
    g_cam.shared.store(g_cam.state ? CAM_getQuadrant() : 0, std::memory_order_relaxed);
}

// Cameras 17 to 23 run through the code hooks and have no setup in the data.
bool codeCamera(int32_t id)
{
    return id >= 17 && id <= 23;
}

// A frozen system starts nothing. The extra value survives only a start of camera 20; for any
// other id it is cleared first. An id that is neither a code camera nor below CAM_SETUPS starts
// nothing more.
void start(int32_t id)
{
    CameraState *st = g_cam.state;
    if (st->flags & CAM_FROZEN)
        return;
    if (id != 20)
        st->extra = 0;
    if (codeCamera(id)) {
        if (g_cam.hooks.start)
            g_cam.hooks.start(id);
    } else if (id < CAM_SETUPS) {
        st->setup = &g_cam.data.setups[id];
        cam::startDataCamera(st, id);
    }
}

// One update with a zero step, as after every switch.
void settle()
{
    CameraState *st = g_cam.state;
    if (st->flags & CAM_FROZEN)
        return;
    // With no time passing, the update works out the new camera's view at once, so readers need
    // not wait for the next frame.
    st->step = 0;
    cam::dispatch(st);
}

// The current id is set first because dispatch reads it, and the event comes last so that
// listeners find the new camera settled. Ids below 8 are also remembered as the user's choice.
// While frozen, the id still changes and the event is still raised, but the view stays as it was.
void switchTo(int32_t id)
{
    CameraState *st = g_cam.state;
    st->current = (uint16_t)id;
    if (id < 8)
        st->userCamera = (uint16_t)id;
    start(id);
    settle();
    EVENT_raise(kCameraChanged, nullptr);
}

} // namespace

void cam::dispatch(CameraState *st)
{
    if (codeCamera(st->current)) {
        if (g_cam.hooks.update)
            g_cam.hooks.update(st->current);
        return;
    }
    cam::updateDataCamera(st, st->current);
}

CameraState *CAM_state()
{
    return g_cam.state;
}

CameraData *CAM_data()
{
    return &g_cam.data;
}

// The hooks are copied, and null clears them. CAM_init installs the set from CAM_codeHooks, so
// hooks set before it are replaced.
void CAM_setCodeHooks(const CameraCodeHooks *hooks)
{
    g_cam.hooks = hooks ? *hooks : CameraCodeHooks{};
}

uint32_t CAM_init(const void *block, uint32_t size, int32_t allocFlags)
{
    if (!block)
        return 0;
    if (!CAM_readData(block, size, &g_cam.data))
        return 0;
    if (g_cam.state)
        return 0;
    auto *st = (CameraState *)MEM_alloc("CamSystem", (int32_t)sizeof(CameraState), allocFlags);
    if (!st)
        return 0;
    // Cleared flags mean neither frozen nor in replay, so the switch to camera 0 below really
    // starts it. That start needs the setups read above.
    std::memset(st, 0, sizeof *st);
    g_cam.state = st;
    g_cam.hooks = *CAM_codeHooks();
    switchTo(0);
    publishQuadrant();
    return 1;
}

int CAM_isrunning()
{
    return g_cam.state != nullptr;
}

int32_t CAM_shutdown()
{
    if (g_cam.state) {
        std::memset(g_cam.state, 0, sizeof *g_cam.state);
        MEM_free(g_cam.state);
    }
    g_cam.state = nullptr;
    g_cam.data = {};
    publishQuadrant();
    return 1;
}

// The step is 16.16 ticks, chosen in this order: a negative argument gives 0, then the caller's
// step if that mode is on, then the replay step, then the frame's ticks. Three ticks give 196608.
void CAM_update(int32_t step)
{
    CameraState *st = g_cam.state;
    if (!st || (st->flags & CAM_FROZEN))
        return;
    const MatchView *view = MATCHVIEW_get();
    if (step < 0) {
        st->step = 0;
    } else if (st->flags & CAM_CALLERSTEP) {
        st->step = step;
    } else if (st->flags & CAM_REPLAY) {
        st->step = view->replayPlaying ? 2 << 16 : 0;
        if (st->step == 0)
            st->step = 2 << 16;
    } else {
        st->step = (int32_t)(view->ticks << 16);
    }
    cam::dispatch(st);
    publishQuadrant();
}

int CAM_sharedQuadrant()
{
    return g_cam.shared.load(std::memory_order_relaxed);
}

// Without force, a switch from a camera in 8..22 to one below 8 is put off during a replay or
// outside phase 9: the id is only stored as the user's camera and 0 is returned. With camera 18
// showing in a replay, asking for 3 leaves 18 on screen and stores 3.
int32_t CAM_select(int32_t id, int32_t force)
{
    CameraState *st = g_cam.state;
    if (!st || id < 0 || id >= CAM_CAMERAS)
        return 0;
    const MatchView *view = MATCHVIEW_get();
    bool special = st->current >= 8 && st->current <= 22;
    if (!force && ((st->flags & CAM_REPLAY) || view->phase != 9) && special && id < 8) {
        st->userCamera = (uint16_t)id;
        return 0;
    }
    switchTo(id);
    return 1;
}

// Entering replay saves the current camera and goes to the user's; leaving goes back to the saved
// one. With keep set, the flag and the saved id still change, but the camera on screen does not.
void CAM_setReplayMode(int32_t enable, int32_t keep)
{
    CameraState *st = g_cam.state;
    if (!st)
        return;
    int32_t id;
    if (enable) {
        st->flags |= CAM_REPLAY;
        // Cameras 17 and 23 are not returned to after a replay; the user's camera is saved in
        // their place.
        st->savedCamera = (st->current == 17 || st->current == 23) ? st->userCamera : st->current;
        id = st->userCamera;
    } else {
        st->flags &= ~CAM_REPLAY;
        id = st->savedCamera;
    }
    if (!keep && id < CAM_CAMERAS)
        switchTo(id);
}

void CAM_setFrozen(int32_t frozen)
{
    if (!g_cam.state)
        return;
    if (frozen)
        g_cam.state->flags |= CAM_FROZEN;
    else
        g_cam.state->flags &= ~CAM_FROZEN;
}

void CAM_setCallerStep(int32_t on)
{
    if (!g_cam.state)
        return;
    if (on)
        g_cam.state->flags |= CAM_CALLERSTEP;
    else
        g_cam.state->flags &= ~CAM_CALLERSTEP;
}

void CAM_getView(int32_t position[3], int32_t *heading, int32_t *pitch, int32_t *fov, int32_t *extra)
{
    // Stands in while nothing is running, so callers get zeros. Only extra may be null.
    static const CameraState kNone = {};
    const CameraState *st = g_cam.state ? g_cam.state : &kNone;
    for (int i = 0; i < 3; i++)
        position[i] = st->position[i];
    *heading = st->heading;
    *pitch = st->pitch;
    *fov = st->fov;
    if (extra)
        *extra = st->extra;
}

void CAM_getLook(int32_t look[3])
{
    for (int i = 0; i < 3; i++)
        look[i] = g_cam.state ? g_cam.state->look[i] : 0;
}

int32_t CAM_getCurrent()
{
    return g_cam.state ? g_cam.state->current : 0;
}

int32_t CAM_getUserCamera()
{
    return g_cam.state ? g_cam.state->userCamera : 0;
}

int32_t CAM_getHeading()
{
    return g_cam.state ? g_cam.state->heading : 0;
}

// A setup with bit 0x10 set fixes the quadrant in its low four bits, whatever the heading.
// Otherwise the heading is rounded to the nearest quarter turn: 10000 gives 1, and 60000 wraps
// round to 0.
int CAM_getQuadrant()
{
    const CameraState *st = g_cam.state;
    if (!st)
        return 0;
    if (st->current < CAM_SETUPS) {
        uint16_t q = g_cam.data.setups[st->current].quadrant;
        if (q & 0x10)
            return q & 0xF;
    }
    // Narrowing to 16 bits brings the heading into one turn, so -100 becomes 65436 and falls in
    // quadrant 0.
    uint16_t h = st->heading;
    if (h <= 8192)
        return 0;
    if (h <= 24576)
        return 1;
    if (h <= 40960)
        return 2;
    if (h <= 57344)
        return 3;
    return 0;
}

// More than a read for setups 0 to 3: it first resets their field of view, height and changed
// mark, and sets the live camera's field of view to that setup's base. CAM_readCustomSetup copies
// without these effects. An n out of range leaves out untouched.
void CAM_getCustomSetup(int32_t n, int32_t out[7])
{
    if (n < 0 || n >= CAM_SETUPS)
        return;
    CameraSetup *s = &g_cam.data.setups[n];
    if (n < 4) {
        s->adjust[CAM_CUSTOMFOV] = s->baseFov;
        s->adjust[CAM_CUSTOMHEIGHT] = 0;
        s->adjust[CAM_CHANGED] = 0;
        if (g_cam.state)
            g_cam.state->fov = s->baseFov;
    }
    std::memcpy(out, s->adjust, sizeof s->adjust);
}

void CAM_readCustomSetup(int32_t n, int32_t out[7])
{
    if (n >= 0 && n < 4)
        std::memcpy(out, g_cam.data.setups[n].adjust, sizeof g_cam.data.setups[n].adjust);
}

void CAM_setCustomSetup(int32_t n, const int32_t in[7])
{
    if (n < 0 || n >= 4)
        return;
    std::memcpy(g_cam.data.setups[n].adjust, in, sizeof g_cam.data.setups[n].adjust);
    // Written after the copy, so the setup counts as changed whatever the caller passed in that
    // element.
    g_cam.data.setups[n].adjust[CAM_CHANGED] = 1;
}

// Signed difference a - b, corrected when the two lie in opposite end quarters of the turn: 1000
// and 60000 give -59000 + 65536 = 6536. Other pairs are not wrapped, so 40000 and 1000 give 39000.
// Both arguments are expected in 0..65535.
int32_t CAM_headingDelta(int32_t a, int32_t b)
{
    int32_t d = a - b;
    if (a > 49152 && b < 16384)
        d -= 65536;
    else if (a < 16384 && b > 49152)
        d += 65536;
    return d;
}

const char *CAM_getVersion()
{
    return "$ZANTVER$CAMERAV3-4-3   ";
}
