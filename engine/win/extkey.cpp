// Virtual keys to key codes; the codes are the BIOS ones (scan code in the
// high byte) that the keyboard layouts give for the same keys.
#include "engine/win/extkey.h"

#include "platform/sdl/winmsg.h"

namespace {

struct ExtKey {
    int virtualkey;
    int keycode;
};

const ExtKey g_extkeys[] = {
    {33, 18688}, {105, 18688}, // page up, keypad 9
    {34, 20736}, {99, 20736},  // page down, keypad 3
    {35, 20224}, {97, 20224},  // end, keypad 1
    {36, 18176}, {103, 18176}, // home, keypad 7
    {37, 19200}, {100, 19200}, // left, keypad 4
    {38, 18432}, {104, 18432}, // up, keypad 8
    {39, 19712}, {102, 19712}, // right, keypad 6
    {40, 20480}, {98, 20480},  // down, keypad 2
    {45, 20992}, {96, 20992},  // insert, keypad 0
    {46, 21248},               // delete
    {101, 19456},              // keypad 5
    {122, 34560},              // F11
    {123, 34816},              // F12
};

constexpr int VKEY_F1 = 112;
constexpr int VKEY_F10 = 121;
constexpr int KEYCODE_F1 = 15104;

} // namespace

int GRAPH_extkeycode(uint32_t message, int virtualkey)
{
    if (message != WINMSG_KEYDOWN && message != WINMSG_SYSKEYDOWN)
        return 0;
    if (virtualkey >= VKEY_F1 && virtualkey <= VKEY_F10)
        return KEYCODE_F1 + (virtualkey - VKEY_F1) * 256;
    for (const ExtKey &ext : g_extkeys) {
        if (ext.virtualkey == virtualkey)
            return ext.keycode;
    }
    return 0;
}
