// The 22 kinds of sideline prop. Kinds 13-15 and 18 are placeholders of the
// list with nothing to show; 19-21 are lamps that only light a flare.
#include "game/present/props/props.h"

namespace {

// An idle of 5.0 +- 1.5: the loader scales the range by a phase of -1 to 1, so the people move at
// rates from 3.5 to 6.5.
constexpr PropKind figure(const char *name, int32_t entry, int32_t setting)
{
    return {name, "", entry, setting, false, true, 5.0f, 1.5f, true, false, -1};
}
constexpr PropKind still(const char *name, int32_t entry, int32_t setting)
{
    return {name, "", entry, setting, false, false, 0, 0, false, false, -1};
}
// Built like a still, with turnsToBall as the one difference, so the frame step places it again
// while the others keep their load heading.
constexpr PropKind turner(const char *name, int32_t entry, int32_t setting)
{
    return {name, "", entry, setting, false, false, 0, 0, false, true, -1};
}
// A model entry of -1 makes the loader stop before it creates an instance.
constexpr PropKind empty(int32_t setting, int32_t flare = -1)
{
    return {"", "", -1, setting, false, false, 0, 0, false, false, flare};
}
constexpr PropKind pole(int32_t setting)
{
    return {"fllh", "", 50, setting, false, true, 10.0f, 3.0f, false, false, -1};
}

} // namespace

// A row's index is the kind number stored in the prop list, so rows must keep their places: the
// loader also tests 16 and 17 as poles and counts lamps from 19.
constexpr PropKind PROPS_kinds[PROPS_KINDS] = {
    figure("secu", 37, 29),
    turner("came", 38, 30),
    turner("foto", 39, 31),
    figure("apla", 40, 32),
    figure("aspl", 41, 33),
    still("acch", 42, 34),
    still("gcan", 43, 36),
    figure("hcch", 44, 34),
    figure("hpla", 45, 32),
    still("hsch", 46, 35),
    {"hspl", "hspl", 47, 33, false, false, 0, 0, false, false, -1},
    still("botl", 48, 37),
    {"", "", 49, 38, true, false, 0, 0, false, false, -1},
    empty(38),
    empty(39),
    empty(37),
    pole(40),
    pole(40),
    empty(40),
    empty(41, 56),
    empty(41, 58),
    empty(41, 57),
};
