// The controller columns: per port an assigned and a free list of its four
// slots (thread-safe lists kept in slot order), the side counts, and the
// assignment table the match numbers its controllers by.
#include "game/fe/screens/controller.h"

#include "engine/drv/drv.h"
#include "engine/thread/list.h"
#include "game/app/ctrl.h"
#include "game/comm/netgame.h"
#include "game/fe/core/widget.h"
#include "game/match/controllers.h"

#include <cstring>

namespace {

// Turns the ports' event words into slot assignments and gives those out by controller number.
// CONTROLLER_assign looks a device up in its port's assigned list, then either takes a free slot
// for it or sends its slot back to the middle. Each path moves the slot between the lists and
// updates the counts and, for this machine's port, the CTRL device. Most queries read the slot
// arrays, not the lists, so a slot's side must agree with the list it is in. Numbers resolve only
// after CONTROLLER_forEachAssignment has filled the table.
constexpr int32_t NET_LOCALINDEX = 10;
constexpr int32_t CTRL_PORTTABLE = 5;
constexpr int32_t SOUND_MOVED = 2;
constexpr uint16_t EVENT = 1u << 0;
constexpr uint16_t PUSHED_LEFT = 1u << 15;
constexpr uint16_t PUSHED_RIGHT = 1u << 14;
constexpr int32_t TYPE_KEYBOARD = 1;
constexpr int32_t TYPE_MOUSE = 2;
constexpr int32_t NAMESIZE = 100;

// The link has to stay the first member: the lists take and return the slot's own address, which
// is cast straight to ControllerSlot.
struct ControllerSlot {
    ListNode link;
    int32_t port;
    int8_t slot;
    // 0 is home, 1 away and CONTROLLER_SIDENONE a free slot; the first two also index sideCounts.
    int8_t side;
    int8_t device;
    int8_t type;
    int8_t pad;
};

struct Column {
    List assigned;
    List free;
    ControllerSlot slots[CONTROLLER_SLOTS];
};

struct ControllerColumns {
    uint8_t initialised = 0;
    uint8_t refresh = 0;
    uint8_t sideCounts[2] = {};
    uint8_t reserved = 0;
    // Assigned slots over all ports. It moves together with sideCounts, so it stays the sum of the
    // two.
    int32_t total = 0;
    Column columns[CONTROLLER_COLUMNS];
    // Points into the slots arrays and owns nothing; null for a number that was not given out.
    ControllerSlot *table[CONTROLLER_MAXASSIGNED] = {};
    // This machine's recognised pads by slot number (0: none, keyboard or mouse).
    int32_t localPads[CONTROLLER_SLOTS] = {};
};
ControllerColumns g_columns;

// The sort key of both lists, so taking the head of the free list gives the lowest free slot
// number.
uint32_t slotKey(void *node, void *)
{
    return (uint32_t)static_cast<ControllerSlot *>(node)->slot;
}

int32_t localPort()
{
    return NETGAME_control(NET_LOCALINDEX, nullptr, 0);
}

int findDevice(void *node, void *arg)
{
    return static_cast<ControllerSlot *>(node)->device == *static_cast<int32_t *>(arg);
}

// The slot must already be out of the assigned list, as its one link can sit in one list at a
// time. Device -1 cannot match a device from an event word, which is 0 to 15.
void freeSlot(Column &column, ControllerSlot *slot)
{
    slot->side = CONTROLLER_SIDENONE;
    slot->device = -1;
    LIST_insertsorted(&column.free, slot);
}

int32_t recognisePad(int32_t device, int32_t type)
{
    // These have no joystick name to look up. The 0 is also the first table index, which is why
    // slotPicture treats 0 as no pad.
    if (type == TYPE_KEYBOARD || type == TYPE_MOUSE)
        return 0;
    char name[NAMESIZE] = {};
    DRV_getjoystickname(CTRL_getDeviceIndex(device), name, sizeof name);
    return CONTROLLER_findPad(name);
}

void newAssignment(Screen *screen, int32_t port, int32_t side, int32_t device, int32_t type)
{
    Column &column = g_columns.columns[port];
    // With all four slots of the port in use the list is empty and a fifth device is ignored.
    auto *slot = static_cast<ControllerSlot *>(LIST_removehead(&column.free));
    if (!slot)
        return;
    // The ports have 32 slots but there are only 20 numbers and 10 places a side. The slot has
    // already left the free list here, so a refusal must put it back.
    if (g_columns.total >= CONTROLLER_MAXASSIGNED || g_columns.sideCounts[side] >= CONTROLLER_MAXSIDE) {
        LIST_insertsorted(&column.free, slot);
        return;
    }
    WIDGET_playSound(SOUND_MOVED, 0);
    slot->port = port;
    slot->side = (int8_t)side;
    slot->device = (int8_t)device;
    slot->type = (int8_t)type;
    // Only this machine's pads can be named by its own driver, and only its devices are bound
    // through CTRL.
    bool local = port == localPort();
    if (local) {
        slot->pad = (int8_t)recognisePad(device, type);
        g_columns.localPads[slot->slot] = slot->pad;
    }
    g_columns.sideCounts[side]++;
    if (local)
        CTRL_assignDevice(device, slot->slot);
    g_columns.total++;
    LIST_insertsorted(&column.assigned, slot);
    CONTROLLER_redrawAll(screen);
}

void backToMiddle(Screen *screen, int32_t port, ControllerSlot *slot)
{
    Column &column = g_columns.columns[port];
    WIDGET_playSound(SOUND_MOVED, 0);
    // The count is an unsigned byte, so a decrement at 0 would wrap to 255.
    if (g_columns.sideCounts[slot->side])
        g_columns.sideCounts[slot->side]--;
    g_columns.localPads[slot->slot] = 0;
    slot->pad = 0;
    // This must come before freeSlot, which overwrites the device number.
    if (port == localPort())
        CTRL_removeDevice(slot->device, slot->slot);
    g_columns.total--;
    LIST_remove(&column.assigned, slot);
    freeSlot(column, slot);
    CONTROLLER_redrawAll(screen);
}

ControllerSlot *recorded(int32_t number)
{
    return number >= 0 && number < CONTROLLER_MAXASSIGNED ? g_columns.table[number] : nullptr;
}

ControllerSlot *localSlot(int32_t slot)
{
    int32_t port = localPort();
    if (port < 0 || port >= CONTROLLER_COLUMNS || slot < 0 || slot >= CONTROLLER_SLOTS)
        return nullptr;
    ControllerSlot *s = &g_columns.columns[port].slots[slot];
    return s->side != CONTROLLER_SIDENONE ? s : nullptr;
}

} // namespace

void CONTROLLER_initColumns()
{
    if (g_columns.initialised)
        return;
    for (Column &column : g_columns.columns) {
        LIST_init(&column.assigned, slotKey, nullptr);
        // The free list is set up with the assigned list as its partner, so the assigned list is
        // initialised first, and CONTROLLER_freeColumns frees it last.
        LIST_initshared(&column.free, slotKey, nullptr, &column.assigned);
        for (int32_t k = 0; k < CONTROLLER_SLOTS; k++) {
            // A zeroed slot has side 0, which means home, so the freeSlot below is what makes it
            // unassigned.
            column.slots[k] = ControllerSlot{};
            column.slots[k].slot = (int8_t)k;
            freeSlot(column, &column.slots[k]);
        }
    }
    // Set before the reset, because the reset calls this function whenever the flag is clear and
    // the two would recurse without end.
    g_columns.initialised = 1;
    CONTROLLER_resetAssignments();
}

void CONTROLLER_freeColumns()
{
    if (!g_columns.initialised)
        return;
    for (Column &column : g_columns.columns) {
        LIST_free(&column.free);
        LIST_free(&column.assigned);
    }
    g_columns.initialised = 0;
}

void CONTROLLER_resetAssignments()
{
    if (!g_columns.initialised)
        CONTROLLER_initColumns();
    for (Column &column : g_columns.columns) {
        while (auto *slot = static_cast<ControllerSlot *>(LIST_removehead(&column.assigned)))
            freeSlot(column, slot);
        for (ControllerSlot &slot : column.slots)
            slot.side = CONTROLLER_SIDENONE;
    }
    CTRL_flushDevices();
    g_columns.sideCounts[0] = g_columns.sideCounts[1] = 0;
    g_columns.reserved = 0;
    g_columns.total = 0;
    std::memset(g_columns.table, 0, sizeof g_columns.table);
    // No screen is at hand here, so the redraw is left to the controller screen's next tick.
    g_columns.refresh = 1;
}

// Numbers are handed out without gaps: with port 0 slot 1 and port 2 slots 0 and 3 assigned, they
// become 0, 1 and 2. The table is rebuilt on each call, so a number may mean another slot
// afterwards. An entry is written after its callback returns, so the callback cannot look its own
// number up yet.
void CONTROLLER_forEachAssignment(ControllerAssign callback)
{
    for (uint32_t n = 0; n < CONTROLLER_MAXASSIGNED; n++)
        callback(n, CONTROLLER_SIDENONE, 0, 0, 0);
    std::memset(g_columns.table, 0, sizeof g_columns.table);
    uint32_t number = 0;
    for (Column &column : g_columns.columns)
        for (ControllerSlot &slot : column.slots) {
            if (slot.side == CONTROLLER_SIDENONE || number >= CONTROLLER_MAXASSIGNED)
                continue;
            callback(number, (uint32_t)slot.side, 0, (uint32_t)slot.type, 0);
            g_columns.table[number++] = &slot;
        }
}

int32_t CONTROLLER_getAssignment(int32_t number, int32_t *port, int32_t *slot)
{
    ControllerSlot *s = recorded(number);
    if (!s)
        return 0;
    if (port)
        *port = s->port;
    if (slot)
        *slot = s->slot;
    return 1;
}

int32_t CONTROLLER_getPortState(int32_t number, void *pad)
{
    ControllerSlot *s = recorded(number);
    if (!s || !pad || s->port < 0 || s->port >= CTRL_PORTS)
        return 0;
    uint8_t table[CTRL_PORTS][CTRL_PORTBYTES] = {};
    CTRL_command(CTRL_PORTTABLE, table, 0);
    const uint8_t *port = table[s->port];
    // Byte 0 of a port's record holds the quadrant in its top two bits, and four little-endian pad
    // words follow. Slot 2 reads bytes 5 and 6: 0x34 and 0x12 make 0x1234, whose buttons are
    // 0x123.
    uint16_t word = (uint16_t)(port[1 + 2 * s->slot] | (port[2 + 2 * s->slot] << 8));
    auto *input = static_cast<CtrlPadInput *>(pad);
    *input = CtrlPadInput{};
    input->quadrant = (uint8_t)(port[0] >> 6);
    input->directions = word & PAD_DIRECTIONS;
    input->buttons = (uint16_t)(word >> 4);
    return 1;
}

int32_t CONTROLLER_sideCount(int32_t side)
{
    return side == 0 || side == 1 ? g_columns.sideCounts[side] : 0;
}

int32_t CONTROLLER_columnSide(int32_t port)
{
    if (port < 0 || port >= CONTROLLER_COLUMNS)
        return CONTROLLER_SIDENONE;
    // -1 means no assigned slot seen yet. Home and home gives 0; home and away stops at the second
    // slot and gives 2.
    int32_t side = -1;
    for (const ControllerSlot &slot : g_columns.columns[port].slots) {
        if (slot.side == CONTROLLER_SIDENONE)
            continue;
        if (side >= 0 && side != slot.side)
            return CONTROLLER_SIDENONE;
        side = slot.side;
    }
    return side < 0 ? CONTROLLER_SIDENONE : side;
}

// Does per slot what backToMiddle does for one, but without sound, and asks for a redraw through
// the refresh flag.
void CONTROLLER_releasePort(int32_t port)
{
    if (port < 0 || port >= CONTROLLER_COLUMNS || !g_columns.initialised)
        return;
    Column &column = g_columns.columns[port];
    bool local = port == localPort();
    while (auto *slot = static_cast<ControllerSlot *>(LIST_removehead(&column.assigned))) {
        if (g_columns.sideCounts[slot->side])
            g_columns.sideCounts[slot->side]--;
        g_columns.total--;
        if (local)
            CTRL_removeDevice(slot->device, slot->slot);
        freeSlot(column, slot);
    }
    g_columns.refresh = 1;
}

int32_t CONTROLLER_localSlotType(int32_t slot)
{
    ControllerSlot *s = localSlot(slot);
    return s ? s->type : 0;
}

int32_t CONTROLLER_localSlotSide(int32_t slot)
{
    ControllerSlot *s = localSlot(slot);
    return s ? s->side : CONTROLLER_SIDENONE;
}

int32_t CONTROLLER_localSlotPad(int32_t slot)
{
    // Read from localPads, not from the slot, so after CONTROLLER_forgetPads an assigned slot
    // reports 0.
    return slot >= 0 && slot < CONTROLLER_SLOTS ? g_columns.localPads[slot] : 0;
}

void CONTROLLER_forgetPads()
{
    std::memset(g_columns.localPads, 0, sizeof g_columns.localPads);
}

int32_t CONTROLLER_refreshWanted()
{
    return g_columns.refresh;
}

void CONTROLLER_clearRefresh()
{
    g_columns.refresh = 0;
}

void CONTROLLER_assign(Screen *screen, const uint8_t *table)
{
    if (!g_columns.initialised || !table)
        return;
    for (int32_t p = 0; p < CONTROLLER_COLUMNS; p++) {
        const uint8_t *record = table + p * CTRL_PORTBYTES;
        // The event word lies in bytes 7 and 8, where CONTROLLER_getPortState reads slot 3's pad
        // word.
        uint16_t word = (uint16_t)(record[7] | record[8] << 8);
        if (!(word & EVENT) || !(word & (PUSHED_LEFT | PUSHED_RIGHT)))
            continue;
        // Left wins if both bits are set. Word 0x8047 has the event bit, type 3, device 2 and the
        // left bit, so device 2 goes home.
        int32_t side = (word & PUSHED_LEFT) ? 0 : 1;
        int32_t type = (word >> 1) & 0xF;
        int32_t device = (word >> 5) & 0xF;
        Column &column = g_columns.columns[p];
        auto *slot = static_cast<ControllerSlot *>(LIST_find(&column.assigned, findDevice, &device));
        if (!slot)
            newAssignment(screen, p, side, device, type);
        else if (slot->side != side)
            backToMiddle(screen, p, slot);
    }
}
