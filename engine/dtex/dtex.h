// Dynamic textures as the display and the 3D object library use them: the
// current texture, and the release and reload of driver textures around a
// suspension.
#pragma once

#include <cstdint>

// Makes a texture current for the following draws (0: none); the driver's result.
int32_t DTEX_settexture(intptr_t texture);
// Drops every texture from the driver's memory; DTEX_loadvram brings them back.
void DTEX_releasevram();
void DTEX_loadvram();
