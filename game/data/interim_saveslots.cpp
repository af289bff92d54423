// Interim saved-game slots and highlight slots, replaced by the saved games
// and the highlight slot list of the user data file: the slots live in
// memory for the run. A save stores the match set-up's two team names as
// the slot's display block; a load answers by the slot's state and
// restores nothing. The interim hooks let the screens' tests lay out slots
// and make a save fail.
#include "game/data/save.h"
#include "game/data/interim_saveslots.h"

#include "game/data/db/msetup.h"

#include <cstring>

namespace {

struct Slot {
    int32_t status = SAVE_MISSING;
    uint8_t display[SAVE_DISPLAYBYTES] = {};
};

struct SlotState {
    Slot stored[SAVE_SLOTS];
    Slot directory[SAVE_SLOTS];
    uint8_t highlights[SAVE_SLOTS][SAVE_HIGHLIGHTHEADER] = {};
    int32_t highlightUsed[SAVE_SLOTS] = {};
    int32_t replayList = 0;
    int32_t status = 0;
    int32_t failSaves = 0;
};
SlotState g_slots;

bool validSlot(int32_t slot)
{
    return slot >= 0 && slot < SAVE_SLOTS;
}

void putName(uint8_t *display, int32_t field, const char16_t *name)
{
    for (int32_t i = 0; name && name[i] && i < 32; i++) {
        display[field * 66 + 2 * i] = (uint8_t)(name[i] & 0xFF);
        display[field * 66 + 2 * i + 1] = (uint8_t)(name[i] >> 8);
    }
}

} // namespace

int32_t SAVE_pollResult(int32_t)
{
    return 1;
}

void SAVE_clearDirectory()
{
    for (Slot &s : g_slots.directory)
        s = Slot{};
}

void SAVE_resetStatus()
{
    g_slots.status = 0;
}

int32_t SAVE_readDirectory(int32_t)
{
    for (int32_t i = 0; i < SAVE_SLOTS; i++)
        g_slots.directory[i] = g_slots.stored[i];
    return 1;
}

int32_t SAVE_getSlotEntry(int32_t slot, uint8_t buffer[SAVE_DISPLAYBYTES])
{
    if (!validSlot(slot))
        return SAVE_MISSING;
    const Slot &s = g_slots.directory[slot];
    if (s.status == SAVE_OK && buffer)
        std::memcpy(buffer, s.display, SAVE_DISPLAYBYTES);
    return s.status;
}

int32_t SAVE_isStorageOn()
{
    return 1;
}

int32_t SAVE_isPending()
{
    return 0;
}

int32_t SAVE_saveGame(int32_t, int32_t slot)
{
    if (!validSlot(slot))
        return SAVE_BADBLOCK;
    if (g_slots.failSaves)
        return SAVE_NOTWRITTEN;
    Slot s;
    s.status = SAVE_OK;
    putName(s.display, 0, MSETUP_getSideName(0));
    putName(s.display, 1, MSETUP_getSideName(1));
    g_slots.stored[slot] = s;
    return SAVE_OK;
}

int32_t SAVE_loadGame(int32_t, int32_t slot)
{
    if (!validSlot(slot) || g_slots.stored[slot].status == SAVE_MISSING)
        return SAVE_MISSING;
    return g_slots.stored[slot].status == SAVE_OK ? SAVE_OK : SAVE_BADBLOCK;
}

void SAVE_buildReplayList()
{
    g_slots.replayList = 1;
}

int32_t SAVE_getReplayEntry(int32_t slot, uint8_t *header)
{
    if (!g_slots.replayList)
        return SAVE_BADBLOCK;
    if (!validSlot(slot) || !g_slots.highlightUsed[slot])
        return SAVE_MISSING;
    if (header)
        std::memcpy(header, g_slots.highlights[slot], SAVE_HIGHLIGHTHEADER);
    return 1;
}

void SAVE_freeReplayList()
{
    g_slots.replayList = 0;
}

// The interim hooks.
void SAVE_interimSetSlot(int32_t slot, int32_t status, const uint8_t *display)
{
    if (!validSlot(slot))
        return;
    g_slots.stored[slot].status = status;
    std::memset(g_slots.stored[slot].display, 0, SAVE_DISPLAYBYTES);
    if (display)
        std::memcpy(g_slots.stored[slot].display, display, SAVE_DISPLAYBYTES);
}

void SAVE_interimSetHighlight(int32_t slot, const uint8_t *header)
{
    if (!validSlot(slot))
        return;
    g_slots.highlightUsed[slot] = header != nullptr;
    if (header)
        std::memcpy(g_slots.highlights[slot], header, SAVE_HIGHLIGHTHEADER);
}

void SAVE_interimFailSaves(int32_t fail)
{
    g_slots.failSaves = fail;
}

void SAVE_interimReset()
{
    g_slots = SlotState{};
}
