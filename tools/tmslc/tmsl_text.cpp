/*
 * Cuts source text into lines, trims them and their parts, and reads bounded decimal numbers; the
 * calls share no state, and the readers clean a line first, then split it and test its parts as
 * numbers.
 */
#include "tools/tmslc/tmsl_text.h"

#include <cstdlib>

std::string TMSLC_clean(const std::string &line)
{
    std::string s = line.substr(0, line.find('#'));
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> TMSLC_lines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at <= text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) {
            if (at < text.size())
                lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return lines;
}

std::vector<std::string> TMSLC_split(const std::string &text, char sep)
{
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        size_t next = text.find(sep, at);
        std::string part = TMSLC_clean(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        // Empty parts count at commas, so "a,,b" gives three, but vanish at blanks.
        if (!(sep == ' ' && part.empty()))
            parts.push_back(part);
        if (next == std::string::npos)
            break;
        at = next + 1;
    }
    return parts;
}

bool TMSLC_number(const std::string &text, int64_t lo, int64_t hi, int64_t &value)
{
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // At most twelve digits get here, so strtoll cannot overflow. value is written even when it
    // misses the range: use it only after true.
    value = std::strtoll(text.c_str(), nullptr, 10);
    return value >= lo && value <= hi;
}

std::string TMSLC_where(const std::string &file, int32_t line)
{
    return file + ":" + std::to_string(line) + ": ";
}
