// Debug print service: the channel and device tables, the environment lists
// that switch them, and the three built-in devices.
#include "engine/debug/print.h"

#include "engine/debug/dbgcon.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Routes formatted debug text from a channel to the enabled devices. Apart from PRINT_init and
// PRINT_shutdown, the public calls go through ensureinit, so the first one sets up the tables. A
// call that changes a table then runs that table's environment list again, where bestmatch turns
// abbreviated names into slots and the switch functions set or clear the ENABLED bit. All state
// sits in g_print; PRINT_shutdown just clears its initialised mark, so the next call sets up
// afresh.
enum : unsigned {
    ENABLED = 1u << 0,
    DEFINED = 1u << 1,
};

struct PrintChannel {
    const char *name;
    unsigned flags;
};

struct PrintDevice {
    const char *name;
    PrintOutput output;
    unsigned flags;
};

constexpr int PREDEFINED_CHANNELS = 16;
constexpr int PREDEFINED_DEVICES = 3;
constexpr int TEXT_SIZE = 2048;
constexpr int LIST_SIZE = 256;

// DBG_puts drops the text while the console's level is below 2, so enabling this device alone
// shows nothing.
void monooutput(int, const char *text)
{
    DBG_puts(text);
}

// The text is printed as text: a '%' in a message is no format directive.
void erroroutput(int, const char *text)
{
    std::fputs(text, stderr);
}

struct PrintState {
    bool initialised = false;
    PrintChannel channels[PRINT_CHANNELS] = {
        {"all", DEFINED},     {"real", DEFINED},     {"alert", DEFINED},    {"general", DEFINED},
        {"memory", DEFINED},  {"connection", DEFINED}, {"graphics", DEFINED}, {"file", DEFINED},
        {"input", DEFINED},   {"system", DEFINED},   {"3d", DEFINED},       {"font", DEFINED},
        {"codec", DEFINED},   {"math", DEFINED},     {"qogl", DEFINED},     {"capture", DEFINED},
        {"camera", DEFINED},  {"net", DEFINED},
    };
    PrintDevice devices[PRINT_DEVICES] = {
        {"mono", monooutput, 0},
        {"console", erroroutput, 0},
        {"debugger", erroroutput, 0},
    };
};
PrintState g_print;

void ensureinit()
{
    if (!g_print.initialised)
        PRINT_init();
}

void setflag(unsigned &flags, unsigned flag, bool on)
{
    flags = on ? flags | flag : flags & ~flag;
}

// PRINT_ALL reaches all 64 slots, named or not; PRINT_REAL just those marked DEFINED. A number
// outside the table is ignored.
void switchchannel(int channel, bool on)
{
    if (channel == PRINT_ALL || channel == PRINT_REAL) {
        for (auto &entry : g_print.channels)
            if (channel == PRINT_ALL || (entry.flags & DEFINED))
                setflag(entry.flags, ENABLED, on);
    } else if (channel > 0 && channel < PRINT_CHANNELS) {
        setflag(g_print.channels[channel].flags, ENABLED, on);
    }
}

// A slot without an output is left as it is, so a free slot needs PRINT_setdeviceentry before it
// can be switched on.
void switchdevice(int device, bool on)
{
    if (device >= 0 && device < PRINT_DEVICES && g_print.devices[device].output)
        setflag(g_print.devices[device].flags, ENABLED, on);
}

// Length of the leading run two names share, ignoring case.
int sharedrun(const char *token, const char *name)
{
    int run = 0;
    while (token[run] && name[run] && std::tolower((unsigned char)token[run]) == std::tolower((unsigned char)name[run]))
        run++;
    return run;
}

// The entry whose name shares the longest leading run with the token (the
// lower slot on a tie); -1 when none shares a first character.
template <typename Entry, int N> int bestmatch(const Entry (&entries)[N], const char *token)
{
    int best = -1;
    int bestrun = 0;
    for (int i = 0; i < N; i++) {
        if (!entries[i].name)
            continue;
        int run = sharedrun(token, entries[i].name);
        // Strictly greater keeps the lower slot: "al" shares two letters with both "all" and
        // "alert" and picks "all", while "ale" picks "alert". An empty token scores 0 and matches
        // nothing.
        if (run > bestrun) {
            best = i;
            bestrun = run;
        }
    }
    return best;
}

// Applies a list such as "-alert,gen" from the environment: each token
// switches the entry it names on, or off behind an off mark.
void applylist(const char *variable, const char *separators, const char *offmarks, void (*apply)(const char *, bool))
{
    const char *value = std::getenv(variable);
    if (!value)
        return;
    // A private copy, since the loop writes terminators into it and getenv's string must not be
    // changed. Text past 255 bytes is cut off.
    char buffer[LIST_SIZE];
    int n = 0;
    for (; value[n] && n < LIST_SIZE - 1; n++) {
        char c = value[n];
        buffer[n] = c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
    }
    buffer[n] = 0;
    for (char *token = buffer; *token;) {
        token += std::strspn(token, separators);
        size_t length = std::strcspn(token, separators);
        if (length == 0)
            break;
        // Noted before the separator is overwritten. In "-alert,gen" the first token has length 6
        // and a comma after it, so the next starts at offset 7; "gen" ends the text, so token
        // stops on the terminator instead of passing it.
        bool last = token[length] == 0;
        token[length] = 0;
        bool on = !std::strchr(offmarks, *token);
        apply(on ? token : token + 1, on);
        token += last ? length : length + 1;
    }
}

void applychannels()
{
    // Tokens apply from left to right, so "-all,gen" switches every channel off and then "general"
    // alone back on.
    applylist("PRINT_CHANNEL", " \t,;", "-!", [](const char *token, bool on) {
        int channel = bestmatch(g_print.channels, token);
        if (channel >= 0)
            switchchannel(channel, on);
    });
}

void applydevices()
{
    applylist("PRINT_DEVICE", " \t,", "-", [](const char *token, bool on) {
        int device = bestmatch(g_print.devices, token);
        if (device >= 0)
            switchdevice(device, on);
    });
}

} // namespace

void PRINT_init()
{
    if (g_print.initialised)
        return;
    // Set before the calls below, because PRINT_setchannel and PRINT_setdevice go through
    // ensureinit, which would otherwise come back here without end.
    g_print.initialised = true;
    for (auto &device : g_print.devices)
        device.flags = 0;
    for (int i = PREDEFINED_DEVICES; i < PRINT_DEVICES; i++)
        g_print.devices[i] = {nullptr, nullptr, 0};
    for (auto &channel : g_print.channels)
        channel.flags &= ~ENABLED;
    for (int i = PREDEFINED_CHANNELS; i < PRINT_CHANNELS; i++)
        g_print.channels[i] = {nullptr, 0};
    PRINT_setchannel(PRINT_ALERT, 1);
    PRINT_setdevice(PRINT_CONSOLE, 1);
}

void PRINT_shutdown()
{
    g_print.initialised = false;
}

void PRINT_printf(int channel, const char *format, ...)
{
    if (!PRINT_ischannelon(channel))
        return;
    char text[TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The output is tested as well as the flag, since PRINT_setdeviceentry can put a null output
    // in a slot that is already enabled.
    for (int i = 0; i < PRINT_DEVICES; i++)
        if ((g_print.devices[i].flags & ENABLED) && g_print.devices[i].output)
            g_print.devices[i].output(channel, text);
}

void PRINT_setdevice(int device, int on)
{
    ensureinit();
    switchdevice(device, on != 0);
    applydevices();
}

void PRINT_setdeviceentry(int device, const char *name, PrintOutput output)
{
    ensureinit();
    if (device < 0 || device >= PRINT_DEVICES)
        return;
    // The pointer is kept, not the text, so the name has to outlive the entry. The flags are
    // untouched: a device put in a free slot stays off until PRINT_setdevice or PRINT_DEVICE
    // switches it on.
    g_print.devices[device].name = name;
    g_print.devices[device].output = output;
    applydevices();
}

int PRINT_isdeviceon(int device)
{
    ensureinit();
    return device >= 0 && device < PRINT_DEVICES && (g_print.devices[device].flags & ENABLED);
}

void PRINT_setchannel(int channel, int on)
{
    ensureinit();
    switchchannel(channel, on != 0);
    applychannels();
}

void PRINT_namechannel(int channel, const char *name)
{
    ensureinit();
    if (channel < 0 || channel >= PRINT_CHANNELS)
        return;
    g_print.channels[channel].name = name;
    applychannels();
}

int PRINT_ischannelon(int channel)
{
    ensureinit();
    return channel >= 0 && channel < PRINT_CHANNELS && (g_print.channels[channel].flags & ENABLED);
}

void PRINT_deviceoutput(int device, int channel, const char *text)
{
    ensureinit();
    if (device >= 0 && device < PRINT_DEVICES && g_print.devices[device].output)
        g_print.devices[device].output(channel, text);
}
