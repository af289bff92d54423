// Checking the render-parameter text and putting it in the install tree.
#include "tools/zantdata/rparms_writer.h"

#include "game/present/scene/renderkeys.h"
#include "tools/zantdata/cli.h"

#include <vector>

// Checks the render-parameter text and copies it byte for byte into the install tree. The check
// reads group after group, marking each weather, time and key position it meets, then looks for
// combinations left unmarked. A repeated group only marks its place again. RPARMSW_writeinstall
// runs the check on the bytes it loaded before it creates any folder or file.
bool RPARMSW_check(const std::string &text, std::string *error)
{
    bool given[RENDER_WEATHERS][RENDER_TIMES][RENDER_KEYS] = {};
    RenderTextCursor in{text.data(), text.data() + text.size()};
    RenderGroup g;
    RenderTextCursor start = in;
    for (int group = 1; RENDER_readGroup(&in, &g); group++, start = in) {
        // The negative values must be refused before they are used as indexes into given.
        if (g.weather < 0 || g.time < 0 || g.position < 0 || !g.valid) {
            *error = "group " + std::to_string(group) + " names no value (weather, time, object, key, hex value)";
            return false;
        }
        given[g.weather][g.time][g.position] = true;
    }
    // A short last group was read whole before it was found short.
    if (!renderkeys::token(&start).empty()) {
        *error = "the text ends inside a group";
        return false;
    }
    // Reports the first combination missing, in order of weather, time and key.
    for (int32_t w = 0; w < RENDER_WEATHERS; w++)
        for (int32_t t = 0; t < RENDER_TIMES; t++)
            for (const RenderParamKey &key : RENDER_PARAM_KEYS)
                if (!given[w][t][key.position]) {
                    *error = std::string(RENDER_WEATHER_NAMES[w]) + " " + RENDER_TIME_NAMES[t] + " gives no " +
                             key.object + " " + key.key;
                    return false;
                }
    return true;
}

bool RPARMSW_writeinstall(const std::string &root, std::string *error)
{
    // The path is relative to the current folder; if it cannot be read, the copy under ZANT_ASSETS
    // is tried.
    std::string source = "assets/scene/rparms.txt";
    std::vector<uint8_t> text;
    if (!ZDCLI_readfile(source, &text))
        source = std::string(ZANT_ASSETS) + "/scene/rparms.txt";
    if (text.empty() && !ZDCLI_readfile(source, &text, error))
        return false;
    // The source's path is put before the reason, as either of the two files may have been read.
    if (!RPARMSW_check(std::string(text.begin(), text.end()), error)) {
        *error = source + ": " + *error;
        return false;
    }
    std::string folder = root + "/data/enviro";
    if (!ZDCLI_makefolders(folder) || !ZDCLI_writefile(folder + "/rparms.txt", text)) {
        *error = "cannot write " + folder + "/rparms.txt";
        return false;
    }
    return true;
}
