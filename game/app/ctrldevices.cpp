// The input devices and this machine's four slots: registration, binding a
// device to a slot and undoing it, and the sampling of one device with the
// button map, the packing's filters and the release edges.
#include "game/app/ctrlmanager.h"

#include "engine/input/key.h"

#include <cstring>
#include <thread>

namespace {

// Pad ids 1 and 2 are the ones CTRL_registerDevice records as the manager's keyboard and mouse; a
// later registration with the same id replaces the pointer.
constexpr uint8_t PAD_KEYBOARD = 1;
constexpr uint8_t PAD_MOUSE = 2;
// A device with a pad id above this can be registered and bound, but CTRL_sampleDevice returns 0
// for it before its reader runs and leaves the sample as it was.
constexpr uint8_t PAD_LAST_SAMPLED = 10;
constexpr uint32_t MOUSE_BUTTONS = 0x00C00000;
constexpr int MAP_BUTTONS = 12;

CtrlManager g_manager;

uint32_t slotkey(void *node, void *)
{
    return static_cast<InputSlot *>(node)->number;
}

int isnumber(void *node, void *arg)
{
    return static_cast<InputDevice *>(node)->number == *static_cast<int32_t *>(arg);
}

// A flush appends without sorting, so a slot is looked for along the whole list.
int isslot(void *node, void *arg)
{
    return static_cast<InputSlot *>(node)->number == *static_cast<int32_t *>(arg);
}

// The lock is made on first use. Shutdown exchanges the handle for null, so the next start makes a
// new one.
LockHandle managerlock()
{
    if (!g_manager.lock.load())
        g_manager.lock.store(LOCK_create());
    return g_manager.lock.load();
}

// Button i takes button map[i] - 1 of the buttons as the reader left them. A
// map byte beyond the twelve buttons names no button and keeps it.
void applymap(const InputDevice *device, PadSample *sample)
{
    uint16_t before = sample->padstate;
    uint16_t after = before;
    // Bits are tested in before and written to after, so a map can swap buttons: with map[0] = 2
    // and map[1] = 1, bit 4 takes the old bit 5 and bit 5 the old bit 4. Testing after instead
    // would copy one button onto both. The low four bits are never touched.
    for (int i = 0; i < MAP_BUTTONS; i++) {
        uint8_t from = device->buttonmap[i];
        if (from == 0 || from > MAP_BUTTONS)
            continue;
        uint16_t bit = (uint16_t)(0x10u << i);
        bool on = (before >> (4 + from - 1)) & 1;
        after = on ? (uint16_t)(after | bit) : (uint16_t)(after & ~bit);
    }
    sample->padstate = after;
}

// The keyboard's special key is reported once, when it is released; the
// first of several held is the one reported. Button 8 of every device
// likewise.
void releaseedges(InputDevice *device, PadSample *sample)
{
    // The latches live in the device, so the result depends on earlier samplings: a key read as 0,
    // K, K, 0 comes out as 0, 0, 0, K. Whichever caller samples the device first after the release
    // uses it up, CTRL_anyInput included.
    if (device == g_manager.keyboard) {
        uint8_t key = sample->specialkey;
        if (key != 0) {
            if (device->speciallatch == 0)
                device->speciallatch = key;
            sample->specialkey = 0;
        } else if (device->speciallatch != 0) {
            sample->specialkey = (uint8_t)device->speciallatch;
            device->speciallatch = 0;
        }
    }
    if (sample->padstate & PAD_BUTTON8) {
        device->buttonlatch = PAD_BUTTON8;
        sample->padstate &= (uint16_t)~PAD_BUTTON8;
    } else if (device->buttonlatch) {
        device->buttonlatch = 0;
        sample->padstate |= PAD_BUTTON8;
    }
}

// The devices of a list share one sample, each reader getting it as the device before left it. The
// result is 1 even for a skipped device, so that the walk goes on.
int sampleinto(void *node, void *arg)
{
    CTRL_sampleDevice(static_cast<InputDevice *>(node), static_cast<PadSample *>(arg));
    return 1;
}

} // namespace

CtrlManager &CTRL_manager()
{
    return g_manager;
}

// Must run before devices are registered, since it empties the table and the lists. A call while
// the manager is open changes nothing.
void CTRL_initDevices()
{
    if (g_manager.initialised.load())
        return;
    LockHold hold(managerlock());
    for (InputDevice &device : g_manager.devices)
        device = InputDevice{};
    g_manager.count = 0;
    g_manager.keyboard = nullptr;
    g_manager.mouse = nullptr;
    g_manager.keyboardassigned = false;
    for (std::atomic<uint8_t> &updated : g_manager.updated)
        updated.store(0, std::memory_order_relaxed);
    g_manager.directionsallowed = false;
    g_manager.buttonsallowed = false;
    LIST_init(&g_manager.assigned, nullptr, nullptr);
    LIST_init(&g_manager.unassigned, nullptr, nullptr);
    LIST_init(&g_manager.used, slotkey, nullptr);
    LIST_init(&g_manager.free, slotkey, nullptr);
    for (int s = 0; s < CTRL_SLOTS; s++) {
        g_manager.slots[s] = InputSlot{};
        g_manager.slots[s].number = (uint8_t)s;
        LIST_insertsorted(&g_manager.free, &g_manager.slots[s]);
    }
    // Set last: until then CTRL_underLock runs no pass, so none can meet half-built lists.
    g_manager.initialised.store(true);
}

// Must not be called from inside a pass: that pass would keep the inside count above zero and the
// wait below would never end.
void CTRL_shutdownDevices()
{
    if (!g_manager.initialised.load())
        return;
    {
        LockHold hold(g_manager.lock.load());
        // Cleared under the lock, so a pass already running finishes first, and one waiting for
        // the lock finds the manager shut on its second look and does nothing.
        g_manager.initialised.store(false);
        g_manager.count = 0;
    }
    // Passes are short: a pass inside has seen the manager open and is on
    // its way out.
    while (g_manager.inside.load() > 0)
        std::this_thread::yield();
    LIST_free(&g_manager.assigned);
    LIST_free(&g_manager.unassigned);
    LIST_free(&g_manager.used);
    LIST_free(&g_manager.free);
    LOCK_delete(g_manager.lock.exchange(nullptr));
}

void CTRL_registerDevice(int kind, int padid, int index, CtrlReader reader, const uint8_t *map)
{
    // The sampling thread walks the device lists and reads the keyboard's
    // record while a later device is registered: under the manager's lock.
    CTRL_underLock([&](CtrlManager &m) {
        // A device beyond the table's size is dropped, and the caller is not told.
        if (m.count >= CTRL_MAXDEVICES)
            return;
        InputDevice &device = m.devices[m.count];
        device = InputDevice{};
        // The number is the device's place in the table, and it is what CTRL_assignDevice and
        // CTRL_removeDevice search the lists for.
        device.number = (uint8_t)m.count;
        device.kind = (uint8_t)kind;
        device.padid = (uint8_t)padid;
        device.index = (uint8_t)index;
        device.reader = reader;
        if (map) {
            device.hasmap = 1;
            std::memcpy(device.buttonmap, map, sizeof device.buttonmap);
        }
        m.count++;
        LIST_addtail(&m.unassigned, &device);
        if (padid == PAD_KEYBOARD)
            m.keyboard = &device;
        else if (padid == PAD_MOUSE)
            m.mouse = &device;
    });
}

int32_t CTRL_assignDevice(int32_t device, int32_t slot)
{
    int32_t result = 0;
    CTRL_underLock([&](CtrlManager &m) {
        // The slot is taken first: if it is not free, the device stays on its list and the result
        // is 0.
        auto *s = static_cast<InputSlot *>(LIST_extract(&m.free, isslot, &slot));
        if (!s)
            return;
        auto *d = static_cast<InputDevice *>(LIST_extract(&m.unassigned, isnumber, &device));
        if (d) {
            LIST_addtail(&m.assigned, d);
            s->device = d;
            // CTRL_packMatch samples an unbound keyboard separately for its special key; this flag
            // stops that once the keyboard is read through its slot.
            if (d == m.keyboard)
                m.keyboardassigned = true;
            result = 1;
        }
        LIST_insertsorted(&m.used, s);
    });
    return result;
}

int32_t CTRL_removeDevice(int32_t device, int32_t slot)
{
    int32_t result = 0;
    CTRL_underLock([&](CtrlManager &m) {
        auto *s = static_cast<InputSlot *>(LIST_extract(&m.used, isslot, &slot));
        if (!s)
            return;
        auto *d = static_cast<InputDevice *>(LIST_extract(&m.assigned, isnumber, &device));
        if (d) {
            LIST_addtail(&m.unassigned, d);
            if (d == m.keyboard)
                m.keyboardassigned = false;
        }
        s->device = nullptr;
        LIST_insertsorted(&m.free, s);
        // The result reports the slot, not the device: it is 1 whenever the slot was in use.
        result = 1;
    });
    return result;
}

void CTRL_flushDevices()
{
    CTRL_underLock([](CtrlManager &m) {
        while (void *d = LIST_removehead(&m.assigned))
            LIST_addtail(&m.unassigned, d);
        // Freed slots go behind those already free: with 1 and 3 free and 0 and 2 used, the free
        // list becomes 1, 3, 0, 2.
        while (void *s = LIST_removehead(&m.used))
            LIST_addtail(&m.free, s);
        m.keyboardassigned = false;
    });
}

int32_t CTRL_getDeviceIndex(int32_t n)
{
    // A number out of range gives 0, which a caller cannot tell from a real index of 0.
    if (n < 0 || n >= CTRL_MAXDEVICES)
        return 0;
    return g_manager.devices[n].index;
}

int32_t CTRL_anyInput()
{
    // A waiting key answers at once, without sampling the devices or disturbing their latches.
    if (KEY_read() != 0)
        return 1;
    PadSample sample{};
    CTRL_underLock([&sample](CtrlManager &m) {
        LIST_foreachlocked(&m.assigned, sampleinto, &sample);
        LIST_foreachlocked(&m.unassigned, sampleinto, &sample);
    });
    // The pad state has been through the last packing's filters: after CTRL_packMenus only a
    // release of button 8 counts here, not directions or other buttons. With the manager shut the
    // sample stays zero.
    return (sample.mouse & MOUSE_BUTTONS) || sample.padstate ? 1 : 0;
}

int CTRL_sampleDevice(InputDevice *device, PadSample *sample)
{
    if (!device || device->padid > PAD_LAST_SAMPLED || !device->reader)
        return 0;
    device->reader(device, sample);
    // Mapping comes before the filters and the release edges, so both work on the buttons as
    // mapped.
    if (device->hasmap)
        applymap(device, sample);
    g_manager.updated[device->number & (CTRL_MAXDEVICES - 1)].store(sample->updated, std::memory_order_relaxed);
    if (!g_manager.directionsallowed)
        sample->padstate &= (uint16_t)~PAD_DIRECTIONS;
    // Button 8 passes even when buttons are filtered out, because releaseedges must see it held to
    // report its release.
    if (!g_manager.buttonsallowed)
        sample->padstate &= (uint16_t)(PAD_BUTTON8 | PAD_DIRECTIONS);
    releaseedges(device, sample);
    // After releaseedges, button 8 is set only in the sampling that reports its release, so escape
    // is given once per press. A special key already in the sample takes precedence.
    if ((sample->padstate & PAD_BUTTONS) && sample->specialkey == 0 && (sample->padstate & PAD_BUTTON8))
        sample->specialkey = CTRL_SPECIAL_ESCAPE;
    return 1;
}

int CTRL_deviceCount()
{
    return g_manager.count;
}
