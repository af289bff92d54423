// The dynamic texture manager's entries as the pages use them.
#include "game/present/tpage/tpagestate.h"

#include "engine/dtex/dtex.h"

const TpageTextureServices &TPAGE_dtexServices()
{
    static const TpageTextureServices services = {DTEX_create,  DTEX_getinfo, DTEX_update,
                                                  DTEX_markused, DTEX_loadvram, DTEX_reset,
                                                  DTEX_chooseformat, DTEX_settypeparam};
    return services;
}
