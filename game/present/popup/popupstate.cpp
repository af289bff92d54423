// The running panel: the director's panel-in and panel-out events, the
// phases of a panel (in, shown, out, out before a follow-on) and the motion
// of its transitions frame by frame.
#include "game/present/popup/popuppanel.h"

#include "engine/gfx/display.h"
#include "engine/math/fix.h"
#include "game/match/event.h"
#include "game/match/settings.h"
#include "game/present/popup.h"
#include "game/present/popup/popuplayout.h"

#include <cstring>

namespace {

// Runs one panel at a time from a single global record. An event picks a phase through
// POPUP_setState, which works out a start, a step and a span of frames for each transition;
// POPUP_update then adds the steps and changes phase when the timer reaches 0. The timer counts
// down from total, so a transition's startFrame is the larger number and its endFrame the smaller.
// POPUP_init has to come first, since it clears the record, loads the layouts and registers the
// event handler.
PopupState g_popup;

// A layout's pixel value as a 16.16 position. Layouts come from files, so a
// value past the word wraps as a fixed-point walk does instead of being
// undefined.
int32_t fixed(int64_t pixels)
{
    return (int32_t)(uint32_t)((uint64_t)pixels << 16);
}

constexpr uint32_t EVENT_PANEL_IN = 115;
constexpr uint32_t EVENT_PANEL_OUT = 116;

void resetAnims()
{
    PopupState &p = g_popup;
    if (!p.layout)
        return;
    // There are ten animation records, so transitions of a layout beyond the tenth are left out
    // here and in transitionCount.
    for (int32_t k = 0; k < p.layout->transitionCount && k < 10; k++) {
        PopupAnim &a = p.anim[k];
        const PopupTransition &r = p.layout->transitions[k];
        a = PopupAnim{};
        // Points into the layout itself, so it must not be used once the layout has been released.
        a.transition = &p.layout->transitions[k];
        a.x = fixed(r.boxX);
        a.y = fixed(r.boxY);
        a.t = 1.0f;
    }
}

int32_t transitionCount()
{
    return g_popup.layout ? (g_popup.layout->transitionCount < 10 ? g_popup.layout->transitionCount : 10) : 0;
}

// Copies the director's information and takes the layout of its kind; false
// for a kind that names no layout.
bool takeInformation()
{
    PopupState &p = g_popup;
    // The checks come before any write, so a failure leaves the current panel untouched. The
    // layout may still be null on success; the panel then has no transitions to move.
    const ChorePopupInfo *info = CHORE_getPopupInfo();
    if (!info || info->kind >= (uint32_t)POPUP_LAYOUTS)
        return false;
    p.serial = (p.serial + 1) & 255;
    p.info = *info;
    p.layout = POPUP_getLayout((int32_t)info->kind);
    p.timer = 0;
    resetAnims();
    POPUP_computeKindValues();
    return true;
}

// Turns fractions of the whole phase into countdown values: with T 60, from 0.25 to 0.75 becomes
// startFrame 45 and endFrame 15.
void frameSpan(PopupAnim &a, float T, float from, float to)
{
    a.startFrame = (int32_t)(T - T * from);
    a.endFrame = (int32_t)(T - T * to);
}

int32_t steps(PopupAnim &a, float T)
{
    int32_t d = a.startFrame - a.endFrame;
    // An empty span is widened to one frame, so that callers never divide by zero and the
    // transition still gets its one step. It grows upwards unless it already starts at T: with T
    // 60, 30 and 30 become 31 and 30, but 60 and 60 become 60 and 59.
    if (d == 0) {
        if (a.startFrame < T)
            a.startFrame += 1;
        else
            a.endFrame -= 1;
        d = 1;
    }
    return d;
}

} // namespace

PopupState &POPUP_state()
{
    return g_popup;
}

void POPUP_init()
{
    std::memset(&g_popup, 0, sizeof g_popup);
    POPUP_loadAll();
    EVENT_register(EVENT_PANEL_IN, 4, POPUP_handleEvent);
    EVENT_register(EVENT_PANEL_OUT, 4, POPUP_handleEvent);
}

int32_t POPUP_getCurrent()
{
    return g_popup.state;
}

void POPUP_beginTransitionsIn()
{
    PopupState &p = g_popup;
    float T = (float)p.total;
    int32_t W = DISPLAY_width();
    for (int32_t k = 0; k < transitionCount(); k++) {
        PopupAnim &a = p.anim[k];
        const PopupTransition &r = *a.transition;
        frameSpan(a, T, r.start, r.end);
        int32_t d = steps(a, T);
        int32_t bx = r.boxX, by = r.boxY, bw = r.boxW;
        // Kind 0 rises from y 640, 2 enters from the left edge, 3 from the right edge, and 4 fades
        // in on the spot. Any other kind stays at rest where resetAnims put it.
        switch (r.kind) {
        case 0:
            a.x = fixed(bx), a.y = fixed(640), a.dx = 0;
            // The added 32768 is half a pixel in 16.16. From 640 to 440 in 20 steps the sum ends
            // near 440.5, and resetAnims sets the exact place once the panel is shown.
            a.dy = (int32_t)((((int64_t)by - 640) * 65536 + 32768) / d);
            // Visibility climbs from -0.5 to 1, so it passes 0 only after a third of the steps.
            a.t = -0.5f, a.dt = 1.5f / (float)d;
            break;
        case 2:
            a.x = fixed(-(int64_t)bw), a.y = fixed(by), a.dy = 0;
            a.dx = (int32_t)((((int64_t)bx + bw) * 65536 + 32768) / d);
            a.t = -0.5f, a.dt = 1.5f / (float)d;
            break;
        case 3:
            a.x = fixed(W), a.y = fixed(by), a.dy = 0;
            a.dx = (int32_t)((((int64_t)bx - W) * 65536 + 32768) / d);
            a.t = -0.5f, a.dt = 1.5f / (float)d;
            break;
        case 4:
            a.x = fixed(bx), a.y = fixed(by), a.dx = a.dy = 0;
            a.t = 0.0f, a.dt = 1.0f / (float)d;
            break;
        default:
            break;
        }
    }
}

void POPUP_beginTransitionsOut()
{
    PopupState &p = g_popup;
    float T = (float)p.total;
    int32_t W = DISPLAY_width();
    for (int32_t k = 0; k < transitionCount(); k++) {
        PopupAnim &a = p.anim[k];
        const PopupTransition &r = *a.transition;
        // Mirrors the order of the way in. With T 60, a transition from 0 to 0.5 moves between 60
        // and 30 coming in but between 30 and 0 going out, so the first in is the last out.
        a.startFrame = (int32_t)(T - (1.0f - r.end) * T);
        a.endFrame = (int32_t)(T - (1.0f - r.start) * T);
        int32_t d = steps(a, T);
        int32_t bx = r.boxX, by = r.boxY, bw = r.boxW;
        switch (r.kind) {
        case 0:
            a.dx = 0, a.dy = (int32_t)(((640 - (int64_t)by) * 65536 - 32768) / d);
            // The step starts from the visibility reached so far, so a panel taken out halfway in
            // does not jump to full first.
            a.dt = (-0.5f - a.t) / (float)d;
            break;
        case 2:
            a.dx = (int32_t)((-((int64_t)bx + bw) * 65536 - 32768) / d), a.dy = 0;
            a.dt = (-0.5f - a.t) / (float)d;
            break;
        case 3:
            a.dx = (int32_t)(((W - (int64_t)bx) * 65536 - 32768) / d), a.dy = 0;
            a.dt = (-0.5f - a.t) / (float)d;
            break;
        case 4:
            a.dx = a.dy = 0, a.dt = -a.t / (float)d;
            break;
        default:
            break;
        }
    }
}

void POPUP_setState(int32_t s, int32_t frames)
{
    PopupState &p = g_popup;
    // Set before the transitions begin, because they read total.
    p.timer = p.total = frames;
    // A phase without frames is skipped: an in phase goes straight to shown and an out phase
    // straight to idle.
    if (s == 1 || s == 5) {
        if (frames > 0)
            POPUP_beginTransitionsIn();
        else
            s = 2;
    } else if (s == 3 || s == 4) {
        if (frames > 0 && p.layout)
            POPUP_beginTransitionsOut();
        else
            s = 0;
    }
    // Only the pointer is dropped; the layout stays in the table for the next panel.
    if (s == 0)
        p.layout = nullptr;
    if (s == 2)
        resetAnims();
    p.state = s;
}

int32_t POPUP_handleEvent(uint32_t id, void *payload)
{
    if (SETTINGS_getMatchType(SETTINGS_get()) == 2)
        return 0;
    int32_t frames = 0;
    // Without a payload the count stays 0, which makes the change immediate.
    if (payload)
        std::memcpy(&frames, payload, 4);
    PopupState &p = g_popup;
    if (id == EVENT_PANEL_OUT) {
        // With no panel running there is nothing to take out.
        if (p.state != 0)
            POPUP_setState(3, frames);
        return 0;
    }
    if (id != EVENT_PANEL_IN)
        return 0;
    // A shown panel leaves first, in half the frames, and POPUP_update gives the follow-on the
    // same count: 60 frames become 30 out and 30 in. In any other phase the new panel replaces the
    // old one at once.
    if (p.state == 2) {
        POPUP_setState(4, frames / 2);
        return 0;
    }
    if (takeInformation())
        POPUP_setState(1, frames);
    return 0;
}

void POPUP_update()
{
    PopupState &p = g_popup;
    if (p.state == 0)
        return;
    if (p.timer > 0) {
        for (int32_t k = 0; k < transitionCount(); k++) {
            PopupAnim &a = p.anim[k];
            // The lower end is excluded, so the number of steps equals the divisor used for them:
            // a span of 45 to 15 moves at timer values 45 to 16, which is 30 steps.
            if (a.endFrame < p.timer && p.timer <= a.startFrame) {
                a.x = FIX_wrapadd(a.x, a.dx);
                a.y = FIX_wrapadd(a.y, a.dy);
                a.t += a.dt;
            }
        }
        p.timer -= 1;
    }
    if (p.timer > 0)
        return;
    switch (p.state) {
    case 1:
    case 5:
        POPUP_setState(2, 0);
        return;
    case 3:
        POPUP_setState(0, 0);
        return;
    // The information is fetched only now that the old panel is out, since taking it earlier would
    // replace the layout still being drawn out.
    case 4: {
        int32_t total = p.total;
        if (!takeInformation()) {
            POPUP_setState(0, 0);
            return;
        }
        p.state = 2;
        POPUP_setState(5, total);
        return;
    }
    // A shown panel has no time limit of its own and stays until an event.
    default:
        return;
    }
}
