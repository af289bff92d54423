// Writes "aimain.ini" from the tuning defaults the game shares, so the file
// and the game's fallback for a value out of range are one table.
#include "tools/zantdata/aimain_command.h"

#include "game/match/aidefaults.h"
#include "tools/zantdata/cli.h"

#include <cstdio>
#include <vector>

// Renders the shared tuning defaults as "key = value" lines and writes them to a file, either
// under an install root or at a path given on the command line. Both writers take the text from
// the same routine, so the two copies cannot differ.
std::string AIMAINW_text()
{
    std::string text = "// Match tuning: lengths in 1/16 foot, speeds per tick (60 ticks a second)\n\n";
    char line[128];
    for (const AiTuningDefault &entry : AI_TUNING_DEFAULTS) {
        // The entry's type picks the form: a whole number is cast and printed bare, anything else
        // gets six decimals, so 0.5 becomes 0.500000.
        if (entry.type == INI_INT)
            std::snprintf(line, sizeof line, "%s = %d\n", entry.key, (int)entry.value);
        else
            std::snprintf(line, sizeof line, "%s = %f\n", entry.key, entry.value);
        text += line;
    }
    return text;
}

bool AIMAINW_writeinstall(const std::string &root, std::string *error)
{
    std::string text = AIMAINW_text();
    std::string path = root + "/aimain.ini";
    if (ZDCLI_writefile(path, std::vector<uint8_t>(text.begin(), text.end())))
        return true;
    *error = "cannot write " + path;
    return false;
}

int AIMAIN_command(int argc, char **argv)
{
    // The count leaves out the command's own name, so argv[0] is already OUT.
    if (argc > 1) {
        std::fputs("usage: zantdata aimain [OUT]\n", stderr);
        return ZDCLI_USAGE;
    }
    std::string output = argc == 1 ? argv[0] : "aimain.ini";
    std::string text = AIMAINW_text();
    if (!ZDCLI_writefile(output, std::vector<uint8_t>(text.begin(), text.end())))
        return ZDCLI_failed("cannot write " + output);
    return ZDCLI_DONE;
}
