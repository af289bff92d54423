// The input-device manager's command entry: open and close, the input tick
// that packs and sends this machine's port record (the tick timer's
// thread), the receive of the table of eight port records and the readers
// of it (the main thread). The record mode is the one word both threads
// touch: written by the main thread, read by the tick, an atomic byte with
// relaxed order since nothing else hangs on it.
#include "game/app/ctrlmanager.h"

#include "game/comm/fenet.h"
#include "game/comm/netgame.h"
#include "game/fe/screens/controller.h"

#include <atomic>
#include <cstring>

namespace {

constexpr int TABLE_OFFSET = 5;
// The network hands over a whole 250-byte frame record; the table is its
// payload.
constexpr int RECEIVE_BUFFER = 250;
constexpr uint8_t SPECIAL_MASK = 0x3F;
constexpr int DIRECTION_SHIFT = 6;

struct FirstPressed {
    uint8_t port;
    uint8_t spare;
    uint8_t key;
};

struct CommandState {
    bool open = false;
    std::atomic<uint8_t> mode{CTRL_MODE_MENUS};
    uint8_t menuowner = 0;
    FirstPressed first = {};
    std::atomic<CtrlDirectionFn> direction{nullptr};
    uint8_t local[CTRL_PORTBYTES] = {};
    uint8_t ports[CTRL_PORTS][CTRL_PORTBYTES] = {};
};
CommandState g_command;

int32_t tick()
{
    uint8_t *record = g_command.local;
    std::memset(record, 0, CTRL_PORTBYTES);
    switch (g_command.mode.load(std::memory_order_relaxed)) {
    case CTRL_MODE_MENUS:
        CTRL_packMenus(record);
        break;
    case CTRL_MODE_SELECT:
        CTRL_packSelect(record);
        break;
    case CTRL_MODE_MATCH:
        CTRL_packMatch(record);
        if (CtrlDirectionFn direction = g_command.direction.load())
            record[0] = (uint8_t)((record[0] & SPECIAL_MASK) | ((direction() & 3) << DIRECTION_SHIFT));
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
    std::memcpy(g_command.ports, buffer + TABLE_OFFSET, sizeof g_command.ports);
    g_command.first = {};
    for (int port = 0; port < CTRL_PORTS; port++) {
        uint8_t key = g_command.ports[port][0] & SPECIAL_MASK;
        if (key) {
            g_command.first.port = (uint8_t)port;
            g_command.first.key = key;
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
    g_command.mode.store(CTRL_MODE_MENUS, std::memory_order_relaxed);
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

const uint8_t *ownport()
{
    int32_t port = NETGAME_control(10, nullptr, 0);
    return g_command.ports[port >= 0 && port < CTRL_PORTS ? port : 0];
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
            std::memcpy(bytes, g_command.ports[g_command.menuowner], CTRL_PORTBYTES);
            bytes[0] = (uint8_t)((bytes[0] & ~SPECIAL_MASK) | g_command.first.key);
        }
        return 0;
    case 5:
        if (bytes)
            std::memcpy(bytes, g_command.ports, sizeof g_command.ports);
        return 0;
    case 6:
        g_command.direction.store(reinterpret_cast<CtrlDirectionFn>(pointer));
        return 0;
    case 7:
        g_command.mode.store((uint8_t)value, std::memory_order_relaxed);
        return 0;
    case 8:
        return g_command.mode.load(std::memory_order_relaxed);
    case 9:
        g_command.menuowner = 0;
        return 0;
    case 10:
        // A peer's pause names its port: one outside the table keeps the owner.
        if (value >= 0 && value < CTRL_PORTS)
            g_command.menuowner = (uint8_t)value;
        return 0;
    case 11:
        return g_command.menuowner;
    case 12:
        return ownport()[0] & SPECIAL_MASK;
    case 13:
        if (bytes) {
            bytes[0] = g_command.first.port;
            bytes[1] = g_command.first.spare;
            bytes[2] = g_command.first.key;
        }
        return g_command.first.key;
    case 14:
        return g_command.first.port;
    case 15:
        return (uint16_t)(ownport()[1] | (ownport()[2] << 8));
    case 18:
        return value >= 0 && value < CTRL_MAXDEVICES ? CTRL_manager().updated[value].load(std::memory_order_relaxed) : 0;
    default:
        return 0;
    }
}
