// Interim jobs and checks of the save and load prompt flow, replaced by the
// user data file's save layer: with no user data file yet, what a kind
// writes is kept in memory for the run, so that saving twice finds the
// first save; a load finds no file. Tests inject the save system's faults.
#include "game/data/save.h"

#include "engine/mem/heap.h"
#include "game/data/db/msetup.h"

#include <cstring>

namespace {

// Kinds index FlowSaves::stored, and KINDS, kept last, is that array's size.
enum : int32_t { KIND_SETTINGS, KIND_TEAMS, KIND_DB1, KIND_DB2, KIND_DB4, KIND_DB8, KINDS };

struct FlowSaves {
    int32_t result = 1;
    int32_t stored[KINDS] = {};
    // Eight words make the 16 bytes that read() copies out.
    uint16_t teamHeader[8] = {};
    int32_t pollFault = 0;
    int32_t resultFault = 0;
    int32_t fileExists = 0;
    int32_t loadResult = -7;
};
FlowSaves g_flow;

// A result fault of 0 or 1 lets the write succeed. Another value, say -6, becomes the result and
// is returned before the flag is set, so a failed write leaves an earlier save of that kind
// readable.
int32_t write(int32_t kind)
{
    if (g_flow.resultFault && g_flow.resultFault != 1)
        return g_flow.result = g_flow.resultFault;
    g_flow.stored[kind] = 1;
    return g_flow.result = 1;
}

// Whatever the kind, the new heap block holds the current team header. It is null for a kind not
// yet written or when the allocation gives none, and nothing here keeps the pointer.
void *read(int32_t kind)
{
    if (!g_flow.stored[kind])
        return nullptr;
    void *block = MEM_alloc("SAVECHK", 16, 0);
    if (block)
        std::memcpy(block, g_flow.teamHeader, 16);
    return block;
}

} // namespace

int32_t SAVE_pollResult(int32_t device)
{
    (void)device;
    return g_flow.pollFault && g_flow.pollFault != 1 ? g_flow.pollFault : 1;
}

int32_t SAVE_getResult()
{
    return g_flow.result;
}

int32_t SAVE_isPending()
{
    return 0;
}

void SAVE_resetStatus()
{
    // The stored flags and the injected faults outlive a reset.
    g_flow.result = 1;
}

void SAVE_setJobArgument(int32_t device)
{
    (void)device;
}

int32_t SAVE_fileExists(int32_t device, const char *name)
{
    (void)device;
    // The && turns a non-zero fileExists into exactly 1.
    return name && g_flow.fileExists;
}

const char *SAVE_userFileName()
{
    return "user\\ZANT01";
}

const char16_t *SAVE_getDeviceName(int32_t device)
{
    return device == 0 ? u"1" : u"";
}

void SAVE_buildTeamHeader()
{
    // Words 0, 1, 6 and 7 are left as they are. SAVE_writeTeamHeader just sets a flag, so a later
    // build also changes what an already stored header reads back as.
    g_flow.teamHeader[2] = (uint16_t)MSETUP_getLeague(0);
    g_flow.teamHeader[3] = (uint16_t)MSETUP_getTeam(0);
    g_flow.teamHeader[4] = (uint16_t)MSETUP_getLeague(1);
    g_flow.teamHeader[5] = (uint16_t)MSETUP_getTeam(1);
}

int32_t SAVE_writeSettings(int32_t) { return write(KIND_SETTINGS); }
int32_t SAVE_writeTeamHeader(int32_t) { return write(KIND_TEAMS); }
int32_t SAVE_writeDbChanges1(int32_t) { return write(KIND_DB1); }
int32_t SAVE_writeDbChanges2(int32_t) { return write(KIND_DB2); }
int32_t SAVE_writeDbChanges4(int32_t) { return write(KIND_DB4); }
int32_t SAVE_writeDbChanges8(int32_t) { return write(KIND_DB8); }
void *SAVE_readSettingsRecord(int32_t) { return read(KIND_SETTINGS); }
void *SAVE_readTeamHeader(int32_t) { return read(KIND_TEAMS); }
void *SAVE_readDbChanges1(int32_t) { return read(KIND_DB1); }
void *SAVE_readDbChanges2(int32_t) { return read(KIND_DB2); }
void *SAVE_readDbChanges4(int32_t) { return read(KIND_DB4); }
void *SAVE_readDbChanges8(int32_t) { return read(KIND_DB8); }

void SAVE_injectFaults(int32_t poll, int32_t result)
{
    g_flow.pollFault = poll;
    g_flow.resultFault = result;
    // Clearing both faults also forgets the stored kinds, while the last result and the team
    // header stay.
    if (!poll && !result)
        std::memset(g_flow.stored, 0, sizeof g_flow.stored);
}

void SAVE_injectUserFile(int32_t exists, int32_t loadResult)
{
    g_flow.fileExists = exists;
    g_flow.loadResult = loadResult;
}

int32_t SAVE_loadSettings(int32_t device)
{
    (void)device;
    // The answer bypasses g_flow.result, so SAVE_getResult does not show it.
    return g_flow.loadResult;
}
