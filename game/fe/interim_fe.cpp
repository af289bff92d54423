// Interim font manager: keeps only the text colour until the font manager
// arrives.
#include "game/fe/fontman.h"

#include <cstdint>

namespace {

struct FeState {
    uint32_t textcolour = 0xFFFFFFFFu;
};
FeState g_fe;

} // namespace

void FM_init(int fonts, int cache, int flag)
{
    (void)fonts;
    (void)cache;
    (void)flag;
}

void FM_setColour(uint32_t argb)
{
    g_fe.textcolour = argb;
}

uint32_t FM_colour()
{
    return g_fe.textcolour;
}
