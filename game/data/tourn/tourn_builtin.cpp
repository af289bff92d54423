// Look-ups in the generated script and schedule tables.
#include "game/data/tourn/tourn_builtin.h"

#include <cstring>

// Finds built-in scripts and schedules by a linear scan for the exact name, case included, and
// turns a schedule id back into its table.
const TournBuiltinScript *TOURN_findScript(const char *name)
{
    for (int32_t i = 0; i < TOURN_builtinScriptCount; ++i)
        if (std::strcmp(TOURN_builtinScripts[i].name, name) == 0)
            return &TOURN_builtinScripts[i];
    return nullptr;
}

int32_t TOURN_findSchedule(const char *name)
{
    for (int32_t i = 0; i < TOURN_scheduleTableCount; ++i)
        if (std::strcmp(TOURN_scheduleTables[i].name, name) == 0)
            return i + 1;
    return 0;
}

const ScheduleTable *TOURN_getSchedule(uint32_t id)
{
    // With three tables, ids 1 to 3 give entries 0 to 2, while 0 and 4 give null.
    if (id == 0 || id > (uint32_t)TOURN_scheduleTableCount)
        return nullptr;
    return &TOURN_scheduleTables[id - 1];
}
