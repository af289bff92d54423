// SDL scancodes to DirectInput scan codes and virtual keys, through one table.
#include "platform/sdl/sdlkeys.h"

#include <SDL.h>

namespace {

// Translates SDL scancodes through one table and handles the lock toggles and keyboard type.
// SDLKEY_dicode and SDLKEY_vkey both look a key up with find, so one row settles both codes of a
// key, and a key without a row gives 0 from both. The lock calls work on SDL's modifier state, and
// the keyboard type is worked out from the characters two keys give. Nothing here keeps state of
// its own.
struct KeyCodes {
    SDL_Scancode scancode;
    uint8_t dicode;
    uint8_t vkey;
    uint8_t padvkey; // the keypad's key while Num Lock is off, 0 elsewhere
};

// Several scancodes may share a code: both backslash keys give 43 and 220. Left and right Shift,
// Ctrl and Alt share a virtual key but differ in DirectInput code, so only the latter tells the
// sides apart. Codes from 0x80 up mark extended keys, which the key messages rely on: Enter is 28
// (0x1C) and keypad Enter 0x9C.
const KeyCodes g_keys[] = {
    {SDL_SCANCODE_A, 30, 'A', 0},
    {SDL_SCANCODE_B, 48, 'B', 0},
    {SDL_SCANCODE_C, 46, 'C', 0},
    {SDL_SCANCODE_D, 32, 'D', 0},
    {SDL_SCANCODE_E, 18, 'E', 0},
    {SDL_SCANCODE_F, 33, 'F', 0},
    {SDL_SCANCODE_G, 34, 'G', 0},
    {SDL_SCANCODE_H, 35, 'H', 0},
    {SDL_SCANCODE_I, 23, 'I', 0},
    {SDL_SCANCODE_J, 36, 'J', 0},
    {SDL_SCANCODE_K, 37, 'K', 0},
    {SDL_SCANCODE_L, 38, 'L', 0},
    {SDL_SCANCODE_M, 50, 'M', 0},
    {SDL_SCANCODE_N, 49, 'N', 0},
    {SDL_SCANCODE_O, 24, 'O', 0},
    {SDL_SCANCODE_P, 25, 'P', 0},
    {SDL_SCANCODE_Q, 16, 'Q', 0},
    {SDL_SCANCODE_R, 19, 'R', 0},
    {SDL_SCANCODE_S, 31, 'S', 0},
    {SDL_SCANCODE_T, 20, 'T', 0},
    {SDL_SCANCODE_U, 22, 'U', 0},
    {SDL_SCANCODE_V, 47, 'V', 0},
    {SDL_SCANCODE_W, 17, 'W', 0},
    {SDL_SCANCODE_X, 45, 'X', 0},
    {SDL_SCANCODE_Y, 21, 'Y', 0},
    {SDL_SCANCODE_Z, 44, 'Z', 0},
    {SDL_SCANCODE_1, 2, '1', 0},
    {SDL_SCANCODE_2, 3, '2', 0},
    {SDL_SCANCODE_3, 4, '3', 0},
    {SDL_SCANCODE_4, 5, '4', 0},
    {SDL_SCANCODE_5, 6, '5', 0},
    {SDL_SCANCODE_6, 7, '6', 0},
    {SDL_SCANCODE_7, 8, '7', 0},
    {SDL_SCANCODE_8, 9, '8', 0},
    {SDL_SCANCODE_9, 10, '9', 0},
    {SDL_SCANCODE_0, 11, '0', 0},
    {SDL_SCANCODE_RETURN, 28, 13, 0},
    {SDL_SCANCODE_ESCAPE, 1, 27, 0},
    {SDL_SCANCODE_BACKSPACE, 14, 8, 0},
    {SDL_SCANCODE_TAB, 15, 9, 0},
    {SDL_SCANCODE_SPACE, 57, 32, 0},
    {SDL_SCANCODE_MINUS, 12, 189, 0},
    {SDL_SCANCODE_EQUALS, 13, 187, 0},
    {SDL_SCANCODE_LEFTBRACKET, 26, 219, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 27, 221, 0},
    {SDL_SCANCODE_BACKSLASH, 43, 220, 0},
    {SDL_SCANCODE_NONUSHASH, 43, 220, 0},
    {SDL_SCANCODE_SEMICOLON, 39, 186, 0},
    {SDL_SCANCODE_APOSTROPHE, 40, 222, 0},
    {SDL_SCANCODE_GRAVE, 41, 192, 0},
    {SDL_SCANCODE_COMMA, 51, 188, 0},
    {SDL_SCANCODE_PERIOD, 52, 190, 0},
    {SDL_SCANCODE_SLASH, 53, 191, 0},
    {SDL_SCANCODE_CAPSLOCK, 58, 20, 0},
    {SDL_SCANCODE_F1, 59, 112, 0},
    {SDL_SCANCODE_F2, 60, 113, 0},
    {SDL_SCANCODE_F3, 61, 114, 0},
    {SDL_SCANCODE_F4, 62, 115, 0},
    {SDL_SCANCODE_F5, 63, 116, 0},
    {SDL_SCANCODE_F6, 64, 117, 0},
    {SDL_SCANCODE_F7, 65, 118, 0},
    {SDL_SCANCODE_F8, 66, 119, 0},
    {SDL_SCANCODE_F9, 67, 120, 0},
    {SDL_SCANCODE_F10, 68, 121, 0},
    {SDL_SCANCODE_F11, 87, 122, 0},
    {SDL_SCANCODE_F12, 88, 123, 0},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7, 44, 0},
    {SDL_SCANCODE_SCROLLLOCK, 70, 145, 0},
    {SDL_SCANCODE_PAUSE, 0xC5, 19, 0},
    {SDL_SCANCODE_INSERT, 0xD2, 45, 0},
    {SDL_SCANCODE_HOME, 0xC7, 36, 0},
    {SDL_SCANCODE_PAGEUP, 0xC9, 33, 0},
    {SDL_SCANCODE_DELETE, 0xD3, 46, 0},
    {SDL_SCANCODE_END, 0xCF, 35, 0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1, 34, 0},
    {SDL_SCANCODE_RIGHT, 0xCD, 39, 0},
    {SDL_SCANCODE_LEFT, 0xCB, 37, 0},
    {SDL_SCANCODE_DOWN, 0xD0, 40, 0},
    {SDL_SCANCODE_UP, 0xC8, 38, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69, 144, 0},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5, 111, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 55, 106, 0},
    {SDL_SCANCODE_KP_MINUS, 74, 109, 0},
    {SDL_SCANCODE_KP_PLUS, 78, 107, 0},
    {SDL_SCANCODE_KP_ENTER, 0x9C, 13, 0},
    {SDL_SCANCODE_KP_1, 79, 97, 35},
    {SDL_SCANCODE_KP_2, 80, 98, 40},
    {SDL_SCANCODE_KP_3, 81, 99, 34},
    {SDL_SCANCODE_KP_4, 75, 100, 37},
    {SDL_SCANCODE_KP_5, 76, 101, 12},
    {SDL_SCANCODE_KP_6, 77, 102, 39},
    {SDL_SCANCODE_KP_7, 71, 103, 36},
    {SDL_SCANCODE_KP_8, 72, 104, 38},
    {SDL_SCANCODE_KP_9, 73, 105, 33},
    {SDL_SCANCODE_KP_0, 82, 96, 45},
    {SDL_SCANCODE_KP_PERIOD, 83, 110, 46},
    {SDL_SCANCODE_NONUSBACKSLASH, 86, 226, 0},
    {SDL_SCANCODE_APPLICATION, 0xDD, 93, 0},
    {SDL_SCANCODE_LCTRL, 29, 17, 0},
    {SDL_SCANCODE_LSHIFT, 42, 16, 0},
    {SDL_SCANCODE_LALT, 56, 18, 0},
    {SDL_SCANCODE_LGUI, 0xDB, 91, 0},
    {SDL_SCANCODE_RCTRL, 0x9D, 17, 0},
    {SDL_SCANCODE_RSHIFT, 54, 16, 0},
    {SDL_SCANCODE_RALT, 0xB8, 18, 0},
    {SDL_SCANCODE_RGUI, 0xDC, 92, 0},
};

// A linear search that returns the first match, so a second row for the same scancode would have
// no effect.
const KeyCodes *find(int sdlscancode)
{
    for (const KeyCodes &key : g_keys) {
        if (key.scancode == sdlscancode)
            return &key;
    }
    return nullptr;
}

// Indexed by the lock number of SDLKEY_getlock and SDLKEY_setlock, so the order must stay Caps,
// Num, Scroll.
const SDL_Keymod g_lockmods[3] = {KMOD_CAPS, KMOD_NUM, KMOD_SCROLL};

} // namespace

int SDLKEY_dicode(int sdlscancode)
{
    const KeyCodes *key = find(sdlscancode);
    return key ? key->dicode : 0;
}

int SDLKEY_vkey(int sdlscancode, int numlock)
{
    const KeyCodes *key = find(sdlscancode);
    if (!key)
        return 0;
    // Keypad 4 gives 100 with Num Lock on and 37, the Left key's code, with it off. Keys with
    // padvkey 0, such as keypad divide, ignore Num Lock.
    if (key->padvkey && !numlock)
        return key->padvkey;
    return key->vkey;
}

int SDLKEY_getlock(int lock)
{
    // An unknown lock number reads as off, and SDLKEY_setlock ignores it; both checks keep the
    // index inside g_lockmods.
    if (lock < 0 || lock > 2)
        return 0;
    return (SDL_GetModState() & g_lockmods[lock]) ? 1 : 0;
}

void SDLKEY_setlock(int lock, int on)
{
    if (lock < 0 || lock > 2)
        return;
    // Starts from the current state so that held modifiers and the other two locks survive the
    // change. An int holds it because the bit operations on the enum give an int.
    int mods = SDL_GetModState();
    if (on)
        mods |= g_lockmods[lock];
    else
        mods &= ~g_lockmods[lock];
    // This changes the modifier state SDL reports, which SDLKEY_getlock reads back, and not the
    // keyboard's own lock or its light.
    SDL_SetModState((SDL_Keymod)mods);
}

void SDLKEY_typeoflayout(int rightofp, int leftofbackspace, int *type, int *subtype)
{
    // Both characters must match, since another layout may have one of them in that place. A US
    // layout gives '[' and '=', so the result is 4 and 0. Both pointers are written unchecked and
    // must not be null.
    const bool jis = rightofp == SDLK_AT && leftofbackspace == SDLK_CARET;
    *type = jis ? 7 : 4;
    *subtype = jis ? 3329 : 0;
}

void SDLKEY_keyboardtype(int *type, int *subtype)
{
    // Scancodes name positions by the US layout, so these two ask what the current layout puts on
    // the keys that are '[' and '=' there.
    SDLKEY_typeoflayout(SDL_GetKeyFromScancode(SDL_SCANCODE_LEFTBRACKET), SDL_GetKeyFromScancode(SDL_SCANCODE_EQUALS),
                        type, subtype);
}
