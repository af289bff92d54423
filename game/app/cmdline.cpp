// The command line: the registered parameter table, argument matching and
// the usage box.
#include "game/app/cmdline.h"

#include "engine/sys/sys.h"
#include "game/app/appmessage.h"

#include <cstdio>
#include <cstring>

namespace {

// The usage text holds at most 6000 bytes of wide text.
constexpr int32_t kUsageUnits = 3000;

// The registered table is borrowed and not owned, and may or may not be the program array, which
// is the writable copy of the constant rows below. While registered is 0, nothing reads table or
// count.
struct CmdLineState {
    int32_t registered;
    CmdLineParam *table;
    int32_t count;
    CmdLineParam program[CMDLINE_PROGRAMCOUNT];
    char16_t usage[kUsageUnits];
};
CmdLineState g_cmdline;

const CmdLineParam kProgramTable[CMDLINE_PROGRAMCOUNT] = {
    {"MVER", nullptr, "", 0},
    {"DS3D", "Disable Direct3D Sound", "", 0},
    {"AUDIO", "Disable Audio", "", 0},
};

char upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 32) : c; }

// The length is bounded because a name may fill all 16 bytes without a closing zero.
size_t namelength(const CmdLineParam &param) { return strnlen(param.name, CMDLINE_NAMESIZE); }

// Length of the registered name when the text starts with it, else 0.
size_t matchlength(const CmdLineParam &param, const char *text)
{
    size_t length = namelength(param);
    // Only the argument is folded here, since CMDLINE_register has already upper-cased the names.
    // A text shorter than the name stops at its own zero, which equals no name character, so the
    // loop never reads past it.
    for (size_t i = 0; i < length; i++) {
        if (upper(text[i]) != param.name[i])
            return 0;
    }
    return length;
}

const CmdLineParam *entry(int32_t index)
{
    if (!g_cmdline.registered || index < 0 || index >= g_cmdline.count)
        return nullptr;
    return &g_cmdline.table[index];
}

// Appends a narrow text to the usage buffer, cut at its end.
void append(int32_t *used, const char *text, size_t most = (size_t)-1)
{
    // The cast through unsigned char stops a byte above 127 from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9. One unit is held back for the closing zero.
    for (size_t i = 0; text[i] && i < most && *used < kUsageUnits - 1; i++)
        g_cmdline.usage[(*used)++] = (char16_t)(unsigned char)text[i];
    g_cmdline.usage[*used] = 0;
}

} // namespace

CmdLineParam *CMDLINE_programtable()
{
    // Registration and parsing write into the rows, so the constant table is copied afresh, which
    // also drops earlier values and flags.
    std::memcpy(g_cmdline.program, kProgramTable, sizeof kProgramTable);
    return g_cmdline.program;
}

// The table is kept by pointer and changed in place, so it must be writable and outlive its
// registration. A null table or a negative count registers an empty one.
void CMDLINE_register(CmdLineParam *table, int32_t count)
{
    g_cmdline.registered = 1;
    g_cmdline.table = table;
    g_cmdline.count = table && count > 0 ? count : 0;
    for (int32_t i = 0; i < g_cmdline.count; i++) {
        table[i].present = 0;
        for (int32_t c = 0; c < CMDLINE_NAMESIZE && table[i].name[c]; c++)
            table[i].name[c] = upper(table[i].name[c]);
    }
}

void CMDLINE_parse(int32_t argc, char **argv)
{
    for (int32_t i = 1; i < argc; i++)
        CMDLINE_parsearg(argv[i]);
}

void CMDLINE_parsearg(const char *argument)
{
    if (argument[0] != '-' && argument[0] != '/')
        CMDLINE_usage("Command line parameters must be prefixed by '-' \n");
    const char *text = argument + 1;
    CmdLineParam *best = nullptr;
    size_t bestlength = 0;
    for (int32_t i = 0; g_cmdline.registered && i < g_cmdline.count; i++) {
        size_t length = matchlength(g_cmdline.table[i], text);
        // The longest name wins, so a name that begins another cannot hide it; of equal lengths
        // the first row stays. "-ds3d5" matches "DS3D" with length 4 and leaves "5" as the value.
        if (length > bestlength) {
            best = &g_cmdline.table[i];
            bestlength = length;
        }
    }
    // This must come before the no-match check, or asking for help would end as an error with exit
    // code 1. CMDLINE_usage does not return, so each check here ends the parse.
    if (text[0] == '?')
        CMDLINE_usage(nullptr);
    if (!best)
        CMDLINE_usage("ERROR: Invalid command line parameter\n");
    const char *value = text + bestlength;
    size_t valuelength = std::strlen(value);
    // At most 99 characters pass, leaving room for the closing zero copied below. A repeated
    // parameter overwrites its earlier value.
    if (valuelength >= (size_t)CMDLINE_VALUESIZE)
        CMDLINE_usage("ERROR: Command line parameters too long \n");
    std::memcpy(best->value, value, valuelength + 1);
    best->present = 1;
}

int32_t CMDLINE_present(int32_t index)
{
    const CmdLineParam *param = entry(index);
    return param ? param->present : 0;
}

const char *CMDLINE_value(int32_t index)
{
    const CmdLineParam *param = entry(index);
    return param && param->present ? param->value : nullptr;
}

// Only the start of the value has to be a number: "12ab" reads as 12. An empty or non-numeric
// value returns 0 and leaves out untouched.
int32_t CMDLINE_intvalue(int32_t index, int32_t *out)
{
    const char *value = CMDLINE_value(index);
    int number = 0;
    if (!value || std::sscanf(value, "%d", &number) != 1)
        return 0;
    *out = number;
    return 1;
}

int32_t CMDLINE_floatvalue(int32_t index, float *out)
{
    const char *value = CMDLINE_value(index);
    float number = 0;
    if (!value || std::sscanf(value, "%f", &number) != 1)
        return 0;
    *out = number;
    return 1;
}

void CMDLINE_reset()
{
    g_cmdline.registered = 0;
    g_cmdline.table = nullptr;
    g_cmdline.count = 0;
}

void CMDLINE_usage(const char *error)
{
    int32_t used = 0;
    g_cmdline.usage[0] = 0;
    if (error) {
        append(&used, error);
        append(&used, "\n");
    }
    append(&used, "Command Line Parameters : \n");
    for (int32_t i = 0; g_cmdline.registered && i < g_cmdline.count; i++) {
        const CmdLineParam &param = g_cmdline.table[i];
        // This keeps "MVER" out of the list although it is still accepted as an argument.
        if (!param.description)
            continue;
        append(&used, " \t-");
        append(&used, param.name, CMDLINE_NAMESIZE);
        append(&used, "\t: ");
        append(&used, param.description);
        append(&used, "            \n");
    }
    APP_messagebox(nullptr, g_cmdline.usage, APP_OK, APP_ENDALWAYS, error ? 1 : 0);
    // Severity 1 always ends the program.
    SYS_exit(error ? 1 : 0);
}
