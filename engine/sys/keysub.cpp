// Key substitutions: owns the 64 function slots and the two key index tables.
#include "engine/sys/keysub.h"

#include "engine/debug/abort.h"

namespace {

constexpr int kSlots = 64;

// An index byte of 0 means unbound; n means function slot n - 1.
struct KeySubs {
    KeySubFunction slots[kSlots] = {};
    uint8_t keys[256] = {};     // keys 0..255, by key
    uint8_t extended[256] = {}; // keys 256..65535, by high byte
};
KeySubs g_keysubs;

// The key's index byte, or null for a key outside 0..65535.
uint8_t *indexByte(int32_t key)
{
    if (key < 0 || key > 0xFFFF)
        return nullptr;
    return key < 256 ? &g_keysubs.keys[key] : &g_keysubs.extended[key >> 8];
}

int findSlot(KeySubFunction function)
{
    int free = -1;
    for (int k = 0; k < kSlots; k++) {
        if (g_keysubs.slots[k] == function)
            return k;
        if (free < 0 && !g_keysubs.slots[k])
            free = k;
    }
    if (free < 0) {
        DBG_fail("cmn\\intprt", __LINE__, "interpretsub -- MAXIMUM 64 KEYSUBS");
        return -1;
    }
    g_keysubs.slots[free] = function;
    return free;
}

} // namespace

int32_t interpretsub(int32_t key, KeySubFunction function)
{
    if (key < 0)
        return 0;
    int k = findSlot(function);
    uint8_t *index = indexByte(key);
    if (k < 0 || !index)
        return 0;
    *index = (uint8_t)(k + 1);
    return *index;
}

int32_t interpretunsub(int32_t key)
{
    uint8_t *index = indexByte(key);
    if (!index)
        return key;
    *index = 0;
    return key < 256 ? key : key >> 8;
}

int interpretkey(int32_t key)
{
    const uint8_t *index = indexByte(key);
    if (!index || !*index)
        return 0;
    KeySubFunction function = g_keysubs.slots[*index - 1];
    if (!function)
        return 0;
    function();
    return 1;
}
