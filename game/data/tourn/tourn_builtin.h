// The built-in competition scripts and schedule tables, compiled from
// assets/tourn/ at build time.
#pragma once

#include <cstdint>

struct TournBuiltinScript {
    const char *name;
    const uint32_t *words;
    int32_t count;
};

// A group's fixture list with dates: 7-byte entries (home slot, away slot,
// weekday, month, day, light code, season year), ended by a byte 255.
struct ScheduleTable {
    const char *name;
    const uint8_t *entries;
    int32_t size;  // bytes, the end mark included
    int32_t teams; // slots the entries name
};

extern const TournBuiltinScript TOURN_builtinScripts[];
extern const int32_t TOURN_builtinScriptCount;
extern const ScheduleTable TOURN_scheduleTables[];
extern const int32_t TOURN_scheduleTableCount;

// The script of that name, or null.
const TournBuiltinScript *TOURN_findScript(const char *name);
// Table ids count from 1 in table order; 0 is none.
int32_t TOURN_findSchedule(const char *name);
const ScheduleTable *TOURN_getSchedule(uint32_t id);
