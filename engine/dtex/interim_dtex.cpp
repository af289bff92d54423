// INTERIM dynamic textures: no texture manager yet, so the current texture
// goes straight to the driver and releasing video memory resets the driver's
// textures; there is nothing to load back.
#include "engine/dtex/dtex.h"

#include "engine/blinth/blinth.h"

int32_t DTEX_settexture(intptr_t texture)
{
    return BLINTH_settexture((int32_t)texture);
}

void DTEX_releasevram()
{
    BLINTH_treset();
}

void DTEX_loadvram() {}
