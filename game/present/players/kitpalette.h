// The kit colours as the team editor offers them: a kit's colour bytes
// index this table. The editor's swatches show these colours and the data
// builder's jersey ramps are made from them, so a kit recoloured from its
// colour bytes wears the colour its swatch showed.
#pragma once

#include <cstdint>

constexpr int32_t KIT_PALETTE_COLOURS = 23;

constexpr uint32_t KIT_PALETTE[KIT_PALETTE_COLOURS] = {
    0xFFE65986, 0xFFB8212E, 0xFF83062E, 0xFFE4B059, 0xFFE66728, 0xFFD95E05, 0xFFECEC40, 0xFFEDD425,
    0xFFDF9F0C, 0xFF6CC473, 0xFF2FA418, 0xFF156F31, 0xFF79AED5, 0xFF3D71C2, 0xFF293C9A, 0xFF25246E,
    0xFF9A49C6, 0xFF7D248A, 0xFF4F1D7B, 0xFFFFFFFF, 0xFFC6C6C6, 0xFF3F5050, 0xFF000000};

// The shade of a ramp that carries the colour itself: the middle of the
// cloth shades a recoloured kit's pixels use.
constexpr int32_t KIT_RAMP_TRUE = 16;
