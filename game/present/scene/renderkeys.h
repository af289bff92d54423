// "rparms.txt": its weathers, times of day and the 64 object-key pairs of a
// render-parameter record, each with the record position it fills, and the
// reading of its groups of five tokens (weather, time, object, key, value in
// hexadecimal, separated by blanks, tabs and line ends; names in any case).
// The game's reader and the data builder's check share this one header.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int32_t RENDER_WEATHERS = 4;
constexpr int32_t RENDER_TIMES = 3;
constexpr int32_t RENDER_KEYS = 64;

inline constexpr const char *RENDER_WEATHER_NAMES[RENDER_WEATHERS] = {"clear", "hot", "rain", "snow"};
inline constexpr const char *RENDER_TIME_NAMES[RENDER_TIMES] = {"day", "dusk", "night"};

struct RenderParamKey {
    const char *object;
    const char *key;
    uint8_t position;
};

// Row order is the file's; only the sky's rows fill other positions.
inline constexpr RenderParamKey RENDER_PARAM_KEYS[RENDER_KEYS] = {
    {"player", "ambclothes", 0},      {"player", "ambskin", 1},         {"player", "ambshoes", 2},
    {"player", "difclothes", 3},      {"player", "difskin", 4},         {"player", "difshoes", 5},
    {"player", "fog:mode", 6},        {"player", "fog:density", 7},     {"player", "fog:argb", 8},
    {"player", "argbshadow", 9},      {"player", "argbshadowfade", 10},
    {"ball", "ambient:min", 11},      {"ball", "ambient:max", 12},      {"ball", "ambient:argbmin", 13},
    {"ball", "ambient:argbmax", 14},  {"ball", "fog:mode", 15},         {"ball", "fog:density", 16},
    {"ball", "fog:argb", 17},         {"ball", "argbshadow", 18},
    {"pitch", "hsv:hueRot", 19},      {"pitch", "hsv:satGamma", 20},    {"pitch", "hsv:satMin", 21},
    {"pitch", "hsv:satMax", 22},      {"pitch", "hsv:valGamma", 23},    {"pitch", "hsv:valMin", 24},
    {"pitch", "hsv:valMax", 25},      {"pitch", "fog:mode", 26},        {"pitch", "fog:density", 27},
    {"pitch", "fog:argb", 28},        {"pitch", "nlinesargb", 29},      {"pitch", "flinesargb", 30},
    {"stadium", "hsv:hueRot", 31},    {"stadium", "hsv:satGamma", 32},  {"stadium", "hsv:satMin", 33},
    {"stadium", "hsv:satMax", 34},    {"stadium", "hsv:valGamma", 35},  {"stadium", "hsv:valMin", 36},
    {"stadium", "hsv:valMax", 37},    {"stadium", "fog:mode", 38},      {"stadium", "fog:density", 39},
    {"stadium", "fog:argb", 40},      {"stadium", "argblights", 41},
    {"net", "ambient:min", 42},       {"net", "ambient:max", 43},       {"net", "ambient:argbmin", 44},
    {"net", "ambient:argbmax", 45},   {"net", "fog:mode", 46},          {"net", "fog:density", 47},
    {"net", "fog:argb", 48},          {"net", "argb", 49},              {"net", "argbshadow", 50},
    {"flag", "ambient:min", 51},      {"flag", "ambient:max", 52},      {"flag", "ambient:argbmin", 53},
    {"flag", "ambient:argbmax", 54},  {"flag", "fog:mode", 55},         {"flag", "fog:density", 56},
    {"flag", "fog:argb", 57},         {"flag", "argbshadow", 58},
    {"sky", "argbtop", 59},           {"sky", "argbmiddle", 62},        {"sky", "argbbottom", 60},
    {"sky", "argbground", 61},        {"sky", "middleposition", 63},
};

// Record positions of the two pitch-line colours.
constexpr int32_t RENDER_NEARLINES = 29;
constexpr int32_t RENDER_FARLINES = 30;

// One group of the text: -1 for a weather, time or object-key pair it does
// not know; valid when the value is all hex (after an optional "0x") within
// 32 bits.
struct RenderGroup {
    int32_t weather, time, position;
    bool valid;
    uint32_t value;
};

struct RenderTextCursor {
    const char *at, *end;
};

namespace renderkeys {

inline bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

inline std::string_view token(RenderTextCursor *in)
{
    while (in->at < in->end && blank(*in->at))
        in->at++;
    const char *start = in->at;
    while (in->at < in->end && !blank(*in->at))
        in->at++;
    return std::string_view(start, (size_t)(in->at - start));
}

inline bool same(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

template <size_t N>
int32_t lookup(std::string_view word, const char *const (&names)[N])
{
    for (size_t i = 0; i < N; i++)
        if (same(word, names[i]))
            return (int32_t)i;
    return -1;
}

inline bool hex(std::string_view word, uint32_t *out)
{
    if (word.size() >= 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
        word.remove_prefix(2);
    if (word.empty())
        return false;
    uint64_t value = 0;
    for (char c : word) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0)
            return false;
        value = value << 4 | (uint64_t)digit;
        if (value > 0xFFFFFFFFu)
            return false;
    }
    *out = (uint32_t)value;
    return true;
}

} // namespace renderkeys

// The next group; false when fewer than five tokens are left (the text ends).
inline bool RENDER_readGroup(RenderTextCursor *in, RenderGroup *group)
{
    std::string_view words[5];
    for (std::string_view &word : words)
        if ((word = renderkeys::token(in)).empty())
            return false;
    group->weather = renderkeys::lookup(words[0], RENDER_WEATHER_NAMES);
    group->time = renderkeys::lookup(words[1], RENDER_TIME_NAMES);
    group->position = -1;
    for (const RenderParamKey &row : RENDER_PARAM_KEYS) {
        if (renderkeys::same(words[2], row.object) && renderkeys::same(words[3], row.key)) {
            group->position = row.position;
            break;
        }
    }
    group->value = 0;
    group->valid = renderkeys::hex(words[4], &group->value);
    return true;
}
