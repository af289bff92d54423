// Interim input-device manager: the commands the shell and the front-end loop
// use. Devices are never bound to slots yet (there is no controller-select
// screen), so every registered device stays unassigned and the menus' packing
// is the only one that carries input; the other record modes send the
// special key alone. The user control work (input devices and controller
// ports) replaces this file.
#include "game/match/ctrl.h"

#include "engine/thread/lock.h"
#include "game/comm/fenet.h"
#include "game/comm/netgame.h"
#include "game/fe/screens/controller.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Button 8 (pad bit 0x1000) is the menus' escape button.
constexpr uint16_t PAD_DIRECTIONS = 0x000F;
constexpr uint16_t PAD_BUTTON8 = 0x1000;
constexpr uint16_t PAD_BUTTONS = 0xFFF0;
constexpr uint8_t SPECIAL_ESCAPE = 1;
constexpr int RECEIVE_BUFFER = 5 + CTRL_PORTS * CTRL_PORTBYTES;

// The tick timer's thread samples the devices while the main thread opens
// and closes the manager. A sampling pass marks itself inside before it
// looks whether the manager is open, and a close marks it shut before it
// waits for the passes inside to leave (one total order for both), so the
// close can take the lock with it.
struct ManagerState {
    std::atomic<bool> initialised{false};
    std::atomic<LockHandle> lock{nullptr};
    std::atomic<int> inside{0};
    InputDevice devices[CTRL_MAXDEVICES];
    int count = 0;
    bool directionsallowed = false;
    bool buttonsallowed = false;
};

struct CommandState {
    bool open = false;
    std::atomic<uint8_t> mode{0};
    uint8_t menuowner = 0;
    uint8_t firstport = 0;
    uint8_t firstspare = 0;
    uint8_t firstkey = 0;
    uint8_t local[CTRL_PORTBYTES] = {};
    uint8_t ports[CTRL_PORTS][CTRL_PORTBYTES] = {};
};

ManagerState g_manager;
CommandState g_command;

void putU16(uint8_t *out, uint16_t value)
{
    out[0] = (uint8_t)value;
    out[1] = (uint8_t)(value >> 8);
}

void putU32(uint8_t *out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out[i] = (uint8_t)(value >> (8 * i));
}

uint16_t getU16(const uint8_t *in)
{
    return (uint16_t)(in[0] | (in[1] << 8));
}

void applyMap(const InputDevice *device, PadSample *sample)
{
    uint16_t before = sample->padstate;
    uint16_t after = before;
    for (int i = 0; i < 12; i++) {
        uint8_t from = device->buttonmap[i];
        if (from == 0 || from > 12)
            continue;
        uint16_t bit = (uint16_t)(0x10u << i);
        bool on = (before >> (4 + from - 1)) & 1;
        after = on ? (uint16_t)(after | bit) : (uint16_t)(after & ~bit);
    }
    sample->padstate = after;
}

// A keyboard special key is reported once, when it is released; button 8 of
// every device likewise.
void applyReleaseEdges(InputDevice *device, PadSample *sample)
{
    if (device->kind == 1) {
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

void fillKeys(uint8_t *record, const PadSample &sample)
{
    if ((record[0] & 0x3F) == 0)
        record[0] = (uint8_t)((record[0] & 0xC0) | (sample.specialkey & 0x3F));
    if (getU16(record + 1) == 0)
        putU16(record + 1, sample.key);
}

// Every device into one sample with the packing's filters (the lock is held);
// whether a mouse is among them.
bool sampleAll(PadSample *sample, bool directions, bool buttons)
{
    g_manager.directionsallowed = directions;
    g_manager.buttonsallowed = buttons;
    bool mouse = false;
    for (int i = 0; i < g_manager.count; i++) {
        CTRL_sampleDevice(&g_manager.devices[i], sample);
        mouse = mouse || g_manager.devices[i].padid == 2;
    }
    return mouse;
}

// Runs pass(sample) under the lock while the manager is open; false when
// it is shut.
template <typename Pass> bool sampling(Pass pass)
{
    g_manager.inside.fetch_add(1);
    bool open = g_manager.initialised.load();
    if (open) {
        LockHold hold(g_manager.lock.load());
        open = g_manager.initialised.load();
        if (open) {
            PadSample sample{};
            pass(sample);
        }
    }
    g_manager.inside.fetch_sub(1);
    return open;
}

// Menus: no directions, button 8 only.
void packMenus(uint8_t *record)
{
    sampling([record](PadSample &sample) {
        bool mouse = sampleAll(&sample, false, false);
        fillKeys(record, sample);
        if (mouse)
            putU32(record + 3, sample.mouse);
    });
}

// Controller select and match: the special key alone until devices can be bound.
void packSpecialKey(uint8_t *record, bool directions, bool buttons)
{
    sampling([=](PadSample &sample) {
        sampleAll(&sample, directions, buttons);
        record[0] = (uint8_t)(sample.specialkey & 0x3F);
    });
}

LockHandle managerlock()
{
    if (!g_manager.lock.load())
        g_manager.lock.store(LOCK_create());
    return g_manager.lock.load();
}

int32_t tick()
{
    uint8_t *record = g_command.local;
    std::memset(record, 0, CTRL_PORTBYTES);
    switch (g_command.mode.load()) {
    case 0:
        packMenus(record);
        break;
    case 1:
        packSpecialKey(record, true, false);
        break;
    case 2:
        packSpecialKey(record, true, true);
        break;
    default:
        return 0;
    }
    NETGAME_control(26, record, CTRL_PORTBYTES);
    return 1;
}

int32_t receive()
{
    FENET_control(12, nullptr, 0);
    uint8_t buffer[RECEIVE_BUFFER] = {};
    if (NETGAME_control(27, buffer, 0) == 0)
        return 0;
    std::memcpy(g_command.ports, buffer + 5, sizeof g_command.ports);
    g_command.firstport = 0;
    g_command.firstkey = 0;
    for (int port = 0; port < CTRL_PORTS; port++) {
        uint8_t key = g_command.ports[port][0] & 0x3F;
        if (key) {
            g_command.firstport = (uint8_t)port;
            g_command.firstkey = key;
            break;
        }
    }
    return 1;
}

void open()
{
    if (g_command.open)
        return;
    g_command.open = true;
    g_command.mode.store(0);
    CTRL_initDevices();
    CONTROLLER_initColumns();
    FENET_control(0, nullptr, 0);
}

void close()
{
    if (!g_command.open)
        return;
    g_command.open = false;
    FENET_control(1, nullptr, 0);
    CONTROLLER_freeColumns();
    CTRL_shutdownDevices();
}

} // namespace

int32_t CTRL_command(int32_t command, void *pointer, int32_t value)
{
    uint8_t *bytes = static_cast<uint8_t *>(pointer);
    switch (command) {
    case 0:
        open();
        return 0;
    case 1:
        close();
        return 0;
    case 2:
        return tick();
    case 3:
        return receive();
    case 4:
        if (bytes) {
            std::memcpy(bytes, g_command.ports[g_command.menuowner & 7], CTRL_PORTBYTES);
            bytes[0] = (uint8_t)((bytes[0] & 0xC0) | g_command.firstkey);
        }
        return 0;
    case 7:
        g_command.mode.store((uint8_t)value);
        return 0;
    case 8:
        return g_command.mode.load();
    case 13:
        if (bytes) {
            bytes[0] = g_command.firstport;
            bytes[1] = g_command.firstspare;
            bytes[2] = g_command.firstkey;
        }
        return g_command.firstkey;
    default:
        return 0;
    }
}

void CTRL_initDevices()
{
    if (g_manager.initialised.load())
        return;
    LockHold hold(managerlock());
    for (InputDevice &device : g_manager.devices)
        device = InputDevice{};
    g_manager.count = 0;
    g_manager.directionsallowed = false;
    g_manager.buttonsallowed = false;
    g_manager.initialised.store(true);
}

void CTRL_shutdownDevices()
{
    if (!g_manager.initialised.load())
        return;
    {
        LockHold hold(g_manager.lock.load());
        g_manager.initialised.store(false);
        g_manager.count = 0;
    }
    // Passes are short: a pass inside has seen the manager open and is on
    // its way out.
    while (g_manager.inside.load() > 0)
        std::this_thread::yield();
    LOCK_delete(g_manager.lock.exchange(nullptr));
}

void CTRL_registerDevice(int kind, int padid, int index, CtrlReader reader, const uint8_t *map)
{
    LockHold hold(managerlock());
    if (g_manager.count >= CTRL_MAXDEVICES)
        return;
    InputDevice &device = g_manager.devices[g_manager.count];
    device = InputDevice{};
    device.number = (uint8_t)g_manager.count;
    device.kind = (uint8_t)kind;
    device.padid = (uint8_t)padid;
    device.index = (uint8_t)index;
    device.reader = reader;
    if (map) {
        device.hasmap = 1;
        std::memcpy(device.buttonmap, map, sizeof device.buttonmap);
    }
    g_manager.count++;
}

int CTRL_sampleDevice(InputDevice *device, PadSample *sample)
{
    if (!device || device->padid >= 11 || !device->reader)
        return 0;
    device->reader(device, sample);
    if (device->hasmap)
        applyMap(device, sample);
    if (!g_manager.directionsallowed)
        sample->padstate &= (uint16_t)~PAD_DIRECTIONS;
    if (!g_manager.buttonsallowed)
        sample->padstate &= (uint16_t)(PAD_BUTTON8 | PAD_DIRECTIONS);
    applyReleaseEdges(device, sample);
    if ((sample->padstate & PAD_BUTTONS) && sample->specialkey == 0 && (sample->padstate & PAD_BUTTON8))
        sample->specialkey = SPECIAL_ESCAPE;
    return 1;
}

int CTRL_deviceCount()
{
    return g_manager.count;
}
