// The generated source: the scripts' word lists and the schedule tables as
// read-only arrays, with their name tables.
#include "tools/tmslc/tmsl.h"

#include <string>

namespace {

template <typename T> std::string list(const std::vector<T> &values)
{
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        out += (i % 16 == 0 ? "\n    " : " ") + std::to_string(values[i]) + "u,";
    }
    return out + "\n";
}

} // namespace

std::string TMSLC_emit(const std::vector<TmslScript> &scripts, const std::vector<TmslTable> &tables)
{
    std::string out = "// Written by tmslc from assets/tourn/: do not edit.\n"
                      "#include \"game/data/tourn/tourn_builtin.h\"\n\nnamespace {\n";
    for (size_t i = 0; i < scripts.size(); ++i)
        out += "const uint32_t script" + std::to_string(i) + "[] = {" + list(scripts[i].words) + "};\n";
    for (size_t i = 0; i < tables.size(); ++i)
        out += "const uint8_t table" + std::to_string(i) + "[] = {" + list(tables[i].bytes) + "};\n";
    out += "} // namespace\n\nconst TournBuiltinScript TOURN_builtinScripts[] = {\n";
    for (size_t i = 0; i < scripts.size(); ++i)
        out += "    {\"" + scripts[i].name + "\", script" + std::to_string(i) + ", " +
               std::to_string(scripts[i].words.size()) + "},\n";
    out += "};\nconst int32_t TOURN_builtinScriptCount = " + std::to_string(scripts.size()) + ";\n\n";
    out += "const ScheduleTable TOURN_scheduleTables[] = {\n";
    for (size_t i = 0; i < tables.size(); ++i)
        out += "    {\"" + tables[i].name + "\", table" + std::to_string(i) + ", " +
               std::to_string(tables[i].bytes.size()) + ", " + std::to_string(tables[i].teams) + "},\n";
    out += "};\nconst int32_t TOURN_scheduleTableCount = " + std::to_string(tables.size()) + ";\n";
    return out;
}
