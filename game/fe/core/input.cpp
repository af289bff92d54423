// The input dispatcher: once a frame this machine's port record becomes
// screen messages for the top screen (press, release, pointer moved, special
// key), with held pointer presses on auto-repeat objects turned into a
// stream of synthetic press and release pairs. Times are frame-clock units.
#include "game/fe/core/input.h"

#include "game/app/ctrl.h"
#include "game/comm/fenet.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/screens/fevideo.h"

namespace {

constexpr int32_t CTRL_PORTRECORD = 4;
constexpr int32_t CTRL_INPUTMODE = 8;
constexpr int32_t INPUTMODE_NETWORK = 1;
constexpr int32_t FENET_MYINDEX = 10;
constexpr int32_t FENET_SETFRAME = 11;
constexpr int32_t FENET_PUMP = 13;
constexpr int32_t FENET_NOTICEWAITING = 14;
constexpr int32_t FENET_TAKENOTICE = 16;
constexpr int32_t FENET_SHOWNOTICE = 17;
constexpr int32_t SMSG_NETWORKINPUT = 32;
constexpr uint8_t SPECIAL_MASK = 0x3F;
constexpr uint32_t POINTER_LEFTBUTTON = 1u << 22;
constexpr uint32_t POINTER_RIGHTBUTTON = 1u << 23;
constexpr int32_t DEFAULT_DELAY = 6;
// The first release of a held press comes this much later than the delay,
// the first synthetic pair this much later again.
constexpr uint32_t FIRST_RELEASE_EXTRA = 10;
constexpr uint32_t FIRST_REPEAT_EXTRA = 20;
constexpr uint32_t INMATCH_REPEAT_EXTRA = 5;

// Everything remembered from one frame to the next. The initial values matter beyond start-up:
// FE_clearInputState assigns a fresh Dispatcher, so a new field needs its idle value here.
struct Dispatcher {
    int32_t lastX = 0;
    int32_t lastY = 0;
    uint32_t input = 0;
    uint32_t pointer = 0;
    bool keyHeld = false;
    bool pointerPending = false;
    bool heldRepeat = false;
    bool repeatArmed = false;
    bool syntheticRelease = false;
    bool firstRepeat = false;
    bool repeating = false;
    bool autoRepeatObject = false;
    uint32_t savedDirections = 0;
    uint32_t due = 0;
    int32_t delay = DEFAULT_DELAY;
    int32_t source = FE_SOURCE_KEY;
};
Dispatcher g_input;

uint32_t rdu32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Sign-extends an 11-bit field, giving -1024 to 1023: 0x3FF is 1023, 0x400 is -1024 and 0x7FF is
// -1.
int32_t signed11(uint32_t bits)
{
    bits &= 0x7FF;
    return bits & 0x400 ? (int32_t)bits - 0x800 : (int32_t)bits;
}

// Every message sent here counts as activity.
void sendTop(int32_t message, intptr_t object, uint32_t value)
{
    FE_noteActivity();
    SCREEN_send(nullptr, message, object, (intptr_t)value);
}

uint32_t buttonBits(uint32_t pointer)
{
    uint32_t bits = 0;
    if (pointer & POINTER_LEFTBUTTON)
        bits |= FE_POINTERLEFT;
    if (pointer & POINTER_RIGHTBUTTON)
        bits |= FE_POINTERRIGHT;
    return bits;
}

// A notice of the network glue takes the frame's input; true when it did.
bool networkNotice(const Screen *top)
{
    if (FE_isInMatch() || FEVIDEO_isOpen())
        return false;
    // The network glue is pumped on each frame that gets here, even when no notice can be shown. A
    // notice that meets a popup or a pending screen change simply waits for a later frame.
    FENET_control(FENET_SETFRAME, nullptr, FENET_control(FENET_MYINDEX, nullptr, 0));
    FENET_control(FENET_PUMP, nullptr, 0);
    if (!FENET_control(FENET_NOTICEWAITING, nullptr, 0) || top->popup || FE_requestsPending())
        return false;
    FENET_control(FENET_TAKENOTICE, nullptr, 0);
    FENET_control(FENET_SHOWNOTICE, nullptr, 0);
    return true;
}

// A held press on an auto-repeat object: true when a synthetic press went.
bool heldRepeat(uint32_t buttons, uint32_t now, float *position)
{
    if (!g_input.heldRepeat || g_input.pointerPending || !g_input.autoRepeatObject)
        return false;
    // Letting go ends the repeat, which makes the next left press count as a new one in
    // pressOrKey.
    if (!buttons) {
        g_input.heldRepeat = false;
        g_input.repeatArmed = false;
        return false;
    }
    // The comparison is strict: with due at 100 the synthetic press goes at 101 or later.
    if (!g_input.repeatArmed || now <= g_input.due)
        return false;
    g_input.source = FE_SOURCE_POINTER;
    g_input.input = buttons;
    g_input.savedDirections = buttons & FE_DIRECTIONBITS;
    sendTop(SMSG_PRESS, (intptr_t)position, g_input.input);
    // The matching release is sent by a later FE_dispatchInput, which then sets the time of the
    // next press.
    g_input.syntheticRelease = true;
    g_input.delay = DEFAULT_DELAY;
    g_input.input = 0;
    return true;
}

enum class Pending { None, Waiting, Released };

// Decides when a sent pointer press gets its release. On an ordinary object that is when the
// button goes up; on an auto-repeat object it also happens once due has passed, with the button
// still held.
Pending pendingPress(uint32_t buttons, uint32_t now, float *position)
{
    if (!g_input.pointerPending)
        return Pending::None;
    bool released = buttons == 0;
    if (!g_input.autoRepeatObject && !released)
        return Pending::Waiting;
    if (g_input.autoRepeatObject && !released && now <= g_input.due)
        return Pending::Waiting;
    g_input.pointerPending = false;
    g_input.source = FE_SOURCE_POINTER;
    sendTop(SMSG_RELEASE, (intptr_t)position, g_input.input);
    if (g_input.autoRepeatObject) {
        uint32_t delay = (uint32_t)g_input.delay;
        // With the delay at 6, a press at 100 is due at 116, so its release goes at 117. The first
        // synthetic press is then due at 117 + 20 + 6 = 143, and later ones follow their release
        // by the plain delay.
        if (g_input.firstRepeat) {
            g_input.due = now + FIRST_REPEAT_EXTRA + delay;
            g_input.firstRepeat = false;
        } else {
            g_input.due = now + delay + (FE_isInMatch() ? INMATCH_REPEAT_EXTRA : 0);
        }
    }
    return Pending::Released;
}

// A new press or the end of a held key: true when one was sent.
bool pressOrKey(uint32_t pointer, uint32_t key, uint32_t now, float *position)
{
    if (!g_input.keyHeld) {
        // The right button starts no press by itself and blocks one from the left. While
        // heldRepeat is set, a button still down belongs to the running repeat and is not a new
        // press.
        bool leftAlone = (pointer & POINTER_LEFTBUTTON) && !(pointer & POINTER_RIGHTBUTTON);
        if (leftAlone && !g_input.heldRepeat) {
            // The state is set before the message goes out, so a handler that calls
            // FE_resetInputState or FE_stopRepeat is not overruled afterwards.
            g_input.pointerPending = true;
            if (g_input.autoRepeatObject) {
                g_input.heldRepeat = g_input.repeating = g_input.firstRepeat = g_input.repeatArmed = true;
            }
            g_input.input = buttonBits(pointer);
            g_input.source = FE_SOURCE_POINTER;
            sendTop(SMSG_PRESS, (intptr_t)position, g_input.input);
            g_input.due = now + (uint32_t)g_input.delay + FIRST_RELEASE_EXTRA;
            return true;
        }
        if (key) {
            g_input.keyHeld = true;
            g_input.input = key;
            g_input.source = FE_SOURCE_KEY;
            sendTop(SMSG_PRESS, (intptr_t)position, g_input.input);
            return true;
        }
        return false;
    }
    // A held key is released only when the key field reads zero. Changing directly from one key to
    // another sends nothing.
    if (key)
        return false;
    g_input.keyHeld = false;
    g_input.source = FE_SOURCE_KEY;
    sendTop(SMSG_RELEASE, (intptr_t)position, g_input.input);
    // Cleared after the message, so a release handler can still read the key through
    // FE_currentInputWord, as the sound choice in FE_gotoScreen does.
    g_input.input = 0;
    return true;
}

void pointerMovement(int32_t x, int32_t y)
{
    if (x == g_input.lastX && y == g_input.lastY)
        return;
    g_input.lastX = x;
    g_input.lastY = y;
    g_input.source = FE_SOURCE_POINTER;
    // The argument points to the packed pointer word here, not to a pair of floats as with presses
    // and releases.
    sendTop(SMSG_POINTERMOVED, (intptr_t)&g_input.pointer, g_input.input);
}

} // namespace

// A frame that sends a press or an ordinary release ends there, so movement is held back. The last
// position is not updated in that case, and a later frame still reports the move.
void FE_dispatchInput()
{
    Screen *top = SCREEN_top();
    if (!top || (top->flags & SCREEN_LEAVING))
        return;
    // Byte 0 holds the special key, bytes 1 and 2 the key word and bytes 3 to 6 the pointer word,
    // low byte first. It starts zeroed, which reads as no input.
    uint8_t port[CTRL_PORTBYTES] = {};
    CTRL_command(CTRL_PORTRECORD, port, 0);
    uint32_t now = FE_frameTime();
    if (networkNotice(top))
        return;
    // A special key takes the whole frame and leaves held presses untouched, so their release is
    // worked out in a later frame.
    if (uint8_t special = port[0] & SPECIAL_MASK) {
        g_input.source = FE_SOURCE_KEY;
        sendTop(SMSG_SPECIALKEY, 0, special);
        return;
    }
    if (CTRL_command(CTRL_INPUTMODE, nullptr, 0) == INPUTMODE_NETWORK) {
        g_input.source = FE_SOURCE_NETWORK;
        // Sent directly rather than through sendTop, so it does not count as activity. Local input
        // is still handled afterwards.
        SCREEN_send(nullptr, SMSG_NETWORKINPUT, 0, 0);
    }
    uint32_t key = (uint32_t)port[1] | (uint32_t)port[2] << 8;
    g_input.pointer = rdu32(port + 3);
    int32_t x = FE_pointerX(g_input.pointer), y = FE_pointerY(g_input.pointer);
    // Handlers receive the address of this local array and must copy the values if they need them
    // after the call.
    float position[2] = {(float)x, (float)y};
    uint32_t buttons = buttonBits(g_input.pointer);
    if (g_input.syntheticRelease) {
        sendTop(SMSG_RELEASE, (intptr_t)position, g_input.input);
        g_input.syntheticRelease = false;
        // The delay is read after the release was handled, so a handler can change the pace of the
        // next repeat with FE_setRepeatDelay.
        g_input.due = now + (uint32_t)g_input.delay;
        g_input.firstRepeat = false;
    } else if (heldRepeat(buttons, now, position)) {
        return;
    }
    Pending pending = pendingPress(buttons, now, position);
    if (pending == Pending::Released)
        return;
    if (pending == Pending::None && pressOrKey(g_input.pointer, key, now, position))
        return;
    pointerMovement(x, y);
}

// Stops repeating but keeps a pending press or held key, whose release is still sent.
// FE_clearInputState forgets those too.
void FE_resetInputState()
{
    g_input.delay = DEFAULT_DELAY;
    g_input.heldRepeat = false;
    g_input.autoRepeatObject = false;
}

void FE_clearInputState()
{
    g_input = Dispatcher{};
}

void FE_setRepeatDelay(int32_t delay)
{
    // Holds until the next synthetic press, after which heldRepeat puts the default back.
    g_input.delay = delay;
}

int32_t FE_getRepeatDelay()
{
    return g_input.delay;
}

int32_t FE_isRepeating()
{
    return g_input.repeating;
}

// Lowers only the flag that FE_isRepeating reports. The repeat itself runs on heldRepeat, and the
// flag stays up after the button is let go until it is cleared here or by FE_clearInputState.
void FE_stopRepeat()
{
    g_input.repeating = false;
}

void FE_setInputSource(int32_t source)
{
    g_input.source = source;
}

int32_t FE_inputSource()
{
    return g_input.source;
}

uint32_t FE_pointerWord()
{
    return g_input.pointer;
}

uint32_t FE_currentInputWord()
{
    return g_input.input;
}

int32_t FE_pointerX(uint32_t word)
{
    return signed11(word);
}

int32_t FE_pointerY(uint32_t word)
{
    // The vertical position sits in bits 11 to 21, just above the horizontal one and below the two
    // button bits.
    return signed11(word >> 11);
}

void FE_setAutoRepeatObject(int32_t on)
{
    g_input.autoRepeatObject = on != 0;
}
