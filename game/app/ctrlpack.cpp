// This machine's controller port record, packed by the record mode: in the
// menus the key and the mouse; on the controller-select screen also the
// select word of the first slot whose device was pushed left or right; in a
// match the pad words of the four slots. Byte 0 always carries the special
// key; 16- and 32-bit fields are little-endian, as the peers read them.
#include "game/app/ctrlmanager.h"

namespace {

constexpr uint8_t SPECIAL_MASK = 0x3F;
constexpr uint8_t SELECT_EDGES = PAD_LEFT | PAD_RIGHT;

void putu16(uint8_t *out, uint16_t value)
{
    out[0] = (uint8_t)value;
    out[1] = (uint8_t)(value >> 8);
}

void putu32(uint8_t *out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out[i] = (uint8_t)(value >> (8 * i));
}

uint16_t getu16(const uint8_t *in)
{
    return (uint16_t)(in[0] | (in[1] << 8));
}

void fillspecial(uint8_t *record, const PadSample &sample)
{
    if ((record[0] & SPECIAL_MASK) == 0)
        record[0] = (uint8_t)((record[0] & ~SPECIAL_MASK) | (sample.specialkey & SPECIAL_MASK));
}

void fillkeys(uint8_t *record, const PadSample &sample)
{
    fillspecial(record, sample);
    if (getu16(record + 1) == 0)
        putu16(record + 1, sample.key);
}

void setfilters(CtrlManager &m, bool directions, bool buttons)
{
    m.directionsallowed = directions;
    m.buttonsallowed = buttons;
}

int sampleinto(void *node, void *arg)
{
    CTRL_sampleDevice(static_cast<InputDevice *>(node), static_cast<PadSample *>(arg));
    return 1;
}

void mouseword(CtrlManager &m, uint8_t *record, PadSample *sample)
{
    if (m.mouse)
        putu32(record + 3, sample->mouse);
}

// The controller-select walk over the slots.
struct SelectWalk {
    CtrlManager *manager;
    uint8_t *record;
    uint16_t select;
    bool ended;
};

// Left and right are reported once, when released; up and down as held.
uint8_t directionedges(InputDevice *device, uint8_t directions)
{
    uint8_t held = directions & SELECT_EDGES;
    uint8_t released = device->directionlatch & (uint8_t)~held;
    device->directionlatch = held;
    return (uint8_t)((directions & ~SELECT_EDGES) | released);
}

int selectslot(void *node, void *arg)
{
    auto *walk = static_cast<SelectWalk *>(arg);
    if (walk->select & SELECT_FOUND) {
        walk->ended = true;
        return 0;
    }
    auto *slot = static_cast<InputSlot *>(node);
    InputDevice *device = slot->device;
    if (!device || device == walk->manager->mouse)
        return 1;
    PadSample sample{};
    CTRL_sampleDevice(device, &sample);
    uint8_t directions = directionedges(device, (uint8_t)(sample.padstate & PAD_DIRECTIONS));
    uint16_t select = walk->select & (uint16_t)~0x0FFEu;
    select |= (uint16_t)((device->padid & 0xF) << SELECT_PADID_SHIFT);
    select |= (uint16_t)((device->number & 0xF) << SELECT_DEVICE_SHIFT);
    select |= (uint16_t)((slot->number & 0x7) << SELECT_SLOT_SHIFT);
    select |= (uint16_t)(directions << SELECT_DIRECTION_SHIFT);
    if (select >> SELECT_DIRECTION_SHIFT)
        select |= SELECT_FOUND;
    walk->select = select;
    fillkeys(walk->record, sample);
    return 1;
}

struct MatchWalk {
    uint8_t *record;
};

int matchslot(void *node, void *arg)
{
    auto *walk = static_cast<MatchWalk *>(arg);
    auto *slot = static_cast<InputSlot *>(node);
    if (!slot->device)
        return 1;
    PadSample sample{};
    CTRL_sampleDevice(slot->device, &sample);
    fillspecial(walk->record, sample);
    putu16(walk->record + 1 + 2 * (slot->number & (CTRL_SLOTS - 1)), sample.padstate);
    return 1;
}

} // namespace

void CTRL_packMenus(uint8_t record[CTRL_PORTBYTES])
{
    CTRL_underLock([record](CtrlManager &m) {
        setfilters(m, false, false);
        PadSample sample{};
        LIST_foreachlocked(&m.unassigned, sampleinto, &sample);
        fillkeys(record, sample);
        LIST_foreachlocked(&m.assigned, sampleinto, &sample);
        fillkeys(record, sample);
        mouseword(m, record, &sample);
    });
}

void CTRL_packSelect(uint8_t record[CTRL_PORTBYTES])
{
    CTRL_underLock([record](CtrlManager &m) {
        setfilters(m, true, false);
        // Devices not yet bound show on the free slots, so that pushing one
        // names the slot it would take.
        uint32_t n = LIST_count(&m.free) < LIST_count(&m.unassigned) ? LIST_count(&m.free) : LIST_count(&m.unassigned);
        for (uint32_t i = 0; i < n; i++) {
            auto *device = static_cast<InputDevice *>(LIST_removehead(&m.unassigned));
            if (device != m.mouse)
                static_cast<InputSlot *>(LIST_getat(&m.free, (int)i))->device = device;
            LIST_addtail(&m.unassigned, device);
        }
        SelectWalk walk{&m, record, (uint16_t)(getu16(record + 7) & ~SELECT_FOUND), false};
        LIST_foreachlocked(&m.used, selectslot, &walk);
        if (!walk.ended)
            LIST_foreachlocked(&m.free, selectslot, &walk);
        putu16(record + 7, walk.select);
        if (m.mouse) {
            PadSample sample{};
            CTRL_sampleDevice(m.mouse, &sample);
            putu32(record + 3, sample.mouse);
        }
    });
}

void CTRL_packMatch(uint8_t record[CTRL_PORTBYTES])
{
    CTRL_underLock([record](CtrlManager &m) {
        setfilters(m, true, true);
        PadSample sample{};
        if (m.keyboard && !m.keyboardassigned) {
            CTRL_sampleDevice(m.keyboard, &sample);
            fillspecial(record, sample);
        }
        LIST_foreachlocked(&m.unassigned, sampleinto, &sample);
        fillspecial(record, sample);
        MatchWalk walk{record};
        LIST_foreachlocked(&m.used, matchslot, &walk);
    });
}
