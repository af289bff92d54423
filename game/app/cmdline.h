// The command line: a registered table of known parameters, each argument
// matched against it, and questions about what was given. A malformed
// argument, or "?", shows the usage box and ends the program.
#pragma once

#include <cstdint>

constexpr int32_t CMDLINE_NAMESIZE = 16;
constexpr int32_t CMDLINE_VALUESIZE = 100;

struct CmdLineParam {
    char name[CMDLINE_NAMESIZE];      // upper case, zero-terminated
    const char *description;          // null: not listed in the usage box
    char value[CMDLINE_VALUESIZE];    // what followed the name in the argument
    int32_t present;
};

// The program's parameters, by index in its table.
constexpr int32_t CMDLINE_MVER = 0;  // the internal version box; the program ends
constexpr int32_t CMDLINE_DS3D = 1;  // recorded only
constexpr int32_t CMDLINE_AUDIO = 2; // every audio part off
constexpr int32_t CMDLINE_PROGRAMCOUNT = 3;

// The program's table, set back to its rows ("MVER", "DS3D", "AUDIO") and
// returned for CMDLINE_register.
CmdLineParam *CMDLINE_programtable();

// Keeps the table, clears every present flag and upper-cases every name.
void CMDLINE_register(CmdLineParam *table, int32_t count);

// CMDLINE_parsearg on every argument after the program's name.
void CMDLINE_parse(int32_t argc, char **argv);

// Matches one argument ('-' or '/', then a registered name, then its value);
// an argument that does not match shows the usage box with the reason.
void CMDLINE_parsearg(const char *argument);

// The present flag of a registered index (0 for an index outside the table).
int32_t CMDLINE_present(int32_t index);
// The value text when present, else null.
const char *CMDLINE_value(int32_t index);
// Reads the value as a decimal integer or a float into out when present;
// 1 when read, else 0.
int32_t CMDLINE_intvalue(int32_t index, int32_t *out);
int32_t CMDLINE_floatvalue(int32_t index, float *out);

// Forgets the registered table.
void CMDLINE_reset();

// Shows the usage box, with the error text (null: none) above the list of
// the parameters that have a description, and ends the program: with exit
// code 0 when asked for ("?"), non-zero after an error.
[[noreturn]] void CMDLINE_usage(const char *error);
