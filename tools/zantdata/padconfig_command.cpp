// The default pad file: one text record per known joystick name.
#include "tools/zantdata/padconfig_command.h"

#include "tools/zantdata/cli.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct PadRecord {
    const char *joystick; // as the system names it
    int buttons;
    const char *pad;      // a name of the game's built-in pad list
};

// Map number m gives button i the joystick's button m - 1 (0: none); these
// pads keep their own order, so button i takes button i.
const PadRecord g_records[] = {
    {"Sony PLAYSTATION(R)3 Controller", 12, "PSX"},
    {"Sony Interactive Entertainment Wireless Controller", 12, "PSX"},
    {"Microsoft X-Box 360 pad", 10, "Microsoft Sidewinder Gamepad"},
    {"Logitech Dual Action", 12, "Gravis GamePad Pro"},
    {"Gravis GamePad Pro USB", 10, "Gravis GamePad Pro"},
};

constexpr int MAP_SIZE = 12;

} // namespace

std::string PADCONFIG_text()
{
    std::string text;
    char line[256];
    for (const PadRecord &record : g_records) {
        std::snprintf(line, sizeof line, "\"%s\" %d \"%s\" 0", record.joystick, record.buttons, record.pad);
        text += line;
        for (int i = 1; i <= MAP_SIZE; i++)
            text += " " + std::to_string(i <= record.buttons ? i : 0);
        text += "\n";
    }
    return text;
}

bool PADCONFIG_write(const std::string &path)
{
    std::string text = PADCONFIG_text();
    return ZDCLI_writefile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

int PADCONFIG_command(int argc, char **argv)
{
    if (argc != 1) {
        std::fputs("usage: zantdata padconfig OUT\n", stderr);
        return ZDCLI_USAGE;
    }
    if (!PADCONFIG_write(argv[0]))
        return ZDCLI_failed(std::string("cannot write ") + argv[0]);
    return ZDCLI_DONE;
}
