// The save system's state record, its life cycle and the status calls the
// save and load prompts poll. No operation is ever left running: every call
// has finished its file work when it returns, so the prompts' job calls
// answer as for a job already done.
#include "game/data/save/save.h"
#include "game/data/save/saveint.h"
#include "game/data/save/savelayout.h"

#include "engine/mem/byteorder.h"
#include "engine/file/file.h"
#include "engine/mem/heap.h"
#include "engine/util/crc.h"
#include "game/match/settings.h"

#include <cstdio>
#include <cstring>

namespace {

// Keeps one shared save record and answers status questions about it, along with the checks that
// tell a valid save block from a missing or damaged one. SAVE_init resets the record and allocates
// the directory and settings blocks; SAVE_shutdown frees the directory, and SAVE_initFrontEnd can
// then allocate it again. The check routines work on the bytes passed in: they look at the tag
// first and compare the checksum after that.
SaveState g_save;

uint8_t *zeroedBlock(const char *name, int32_t size)
{
    uint8_t *block = static_cast<uint8_t *>(MEM_alloc(name, size, MEM_defaultflags));
    // A failed allocation is passed on as null, so the directory and settings pointers may be null
    // after SAVE_init.
    if (block)
        std::memset(block, 0, (size_t)size);
    return block;
}

} // namespace

SaveState &SAVE_state()
{
    return g_save;
}

void SAVE_setNames()
{
    std::snprintf(g_save.folder, sizeof g_save.folder, "user");
    std::snprintf(g_save.userFile, sizeof g_save.userFile, "user\\ZANT01");
}

void SAVE_init()
{
    g_save = SaveState{};
    g_save.ready = 1;
    g_save.result = SAVE_DONE;
    SAVE_setNames();
    g_save.disk = 1;
    g_save.directory = zeroedBlock("gamelist", SAVE_USERFILE_SIZE);
    g_save.area = zeroedBlock("settings", SAVE_AREA_SIZE);
}

int32_t SAVE_initFrontEnd()
{
    // Nothing is touched while the system is ready; the 1 returned below tells the caller that a
    // restart took place.
    if (g_save.ready)
        return 0;
    g_save.ready = 1;
    g_save.applyRequested = 0;
    g_save.result = SAVE_DONE;
    SAVE_setNames();
    if (!g_save.directory)
        g_save.directory = zeroedBlock("gamelist", SAVE_USERFILE_SIZE);
    return 1;
}

void SAVE_shutdown()
{
    if (!g_save.ready)
        return;
    if (g_save.directory)
        MEM_free(g_save.directory);
    // The null makes SAVE_initFrontEnd allocate a new directory. The settings area stays in place,
    // as that call does not allocate one.
    g_save.directory = nullptr;
    g_save.ready = 0;
}

void SAVE_requestApply()
{
    g_save.applyRequested = 1;
}

int32_t SAVE_isApplyRequested()
{
    return g_save.applyRequested;
}

uint8_t *SAVE_getSettingsArea()
{
    return g_save.area;
}

int32_t SAVE_getResult()
{
    return g_save.result;
}

int32_t SAVE_pollResult(int32_t)
{
    g_save.result = SAVE_DONE;
    return 1;
}

int32_t SAVE_isPending()
{
    return 0;
}

int32_t SAVE_isStorageOn()
{
    return g_save.disk;
}

void SAVE_setJobArgument(int32_t) {}

void SAVE_resetStatus() {}

int32_t SAVE_fileExists(int32_t, const char *name)
{
    return name && FILE_exists(name) ? 1 : 0;
}

int32_t SAVE_getFileCapacity()
{
    return SAVE_USERFILE_SIZE;
}

const char *SAVE_getUserFileName()
{
    return "user\\ZANT01";
}

uint32_t SAVE_checksum(const uint8_t *bytes, int32_t length)
{
    return CRC_calc16(bytes, length) & 0xFFFF;
}

uint32_t SAVE_settingsChecksum(const uint8_t *record)
{
    // The checksum field lies inside the bytes it covers, so it is zeroed in a copy before
    // summing; the caller's record stays unchanged.
    SettingsRecord copy;
    std::memcpy(copy.bytes, record, SETTINGS_SIZE);
    SETTINGS_setChecksum(&copy, 0);
    return SAVE_checksum(copy.bytes, SETTINGS_SIZE);
}

int32_t SAVE_checkTeamHeader(const uint8_t *header)
{
    if (MEM_getle(header + 4, 4) != SAVE_TAG_ZANT)
        return SAVE_MISSING;
    // The sum covers bytes 4 to 15, tag included, so the header must have at least 16 bytes.
    return MEM_getle(header, 4) == SAVE_checksum(header + 4, 12) ? SAVE_DONE : SAVE_BADCRC;
}

int32_t SAVE_checkSettings(const uint8_t *record)
{
    SettingsRecord copy;
    std::memcpy(copy.bytes, record, SETTINGS_SIZE);
    if (SETTINGS_getTag(&copy) != SAVE_TAG_ZANT)
        return SAVE_MISSING;
    return SETTINGS_getChecksum(&copy) == SAVE_settingsChecksum(record) ? SAVE_DONE : SAVE_BADCRC;
}

int32_t SAVE_checkChangeArea(const uint8_t *area, int32_t size)
{
    if (MEM_getle(area + SAVE_DB_TAG, 4) != SAVE_TAG_KVDB || MEM_getle(area + SAVE_DB_VERSION, 4) != SAVE_DBVERSION)
        return SAVE_MISSING;
    // The first four bytes hold the checksum and are left out of it: an area of 100 bytes is
    // summed over 96.
    return MEM_getle(area, 4) == SAVE_checksum(area + 4, size - 4) ? SAVE_DONE : SAVE_BADCRC;
}
