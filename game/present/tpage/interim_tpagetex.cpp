// INTERIM page textures: the dynamic texture manager is not built yet, so
// no page becomes a texture and nothing is drawn into one. Replaced by the
// page uploads once the texture manager exists.
#include "game/present/tpage/tpagestate.h"

namespace {

DtexTexture *nocreate(int32_t, int32_t, int32_t, int32_t, int32_t, const char *)
{
    return nullptr;
}
int32_t noinfo(const DtexTexture *, intptr_t *)
{
    return 0;
}
void noupdate(DtexTexture *, const void *, const void *) {}
void nomark(DtexTexture *) {}
int32_t noload()
{
    return 0;
}
void noreset() {}
int32_t samechoice(int32_t *, int32_t *)
{
    return 1;
}
void noparam(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

} // namespace

const TpageTextureServices &TPAGE_dtexServices()
{
    static const TpageTextureServices services = {nocreate, noinfo, noupdate, nomark, noload, noreset, samechoice, noparam};
    return services;
}

void TPAGE_createPages() {}
void TPAGE_upload() {}
void TPAGE_loadTextures() {}
