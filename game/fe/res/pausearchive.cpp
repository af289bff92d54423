// The pause menus' layouts: one archive, "pause.big" in the art folder,
// loaded at the end of the match load and freed at its unload.
#include "game/fe/res/feres.h"

#include "game/fe/core/fe.h"
#include "game/fe/res/tex.h"

namespace {

constexpr const char *PAUSE_ARCHIVE = "pause.big";

struct PauseState {
    void *archive = nullptr;
};
PauseState g_pause;

} // namespace

void FERES_openPauseArchive()
{
    if (!FE_isInMatch() || g_pause.archive)
        return;
    g_pause.archive = FERES_loadFile(FERES_ARTPATH, PAUSE_ARCHIVE, 0, 0, FERES_UNPACK);
}

void FERES_closePauseArchive()
{
    if (!g_pause.archive)
        return;
    TEX_forgetPending();
    FERES_free(g_pause.archive);
    g_pause.archive = nullptr;
}

const void *FERES_pauseArchive()
{
    return g_pause.archive;
}
