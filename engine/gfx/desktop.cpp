// The desktop colour-depth check, read through the host's video layer.
#include "engine/gfx/desktop.h"

#include "engine/drv/drv.h"
#include "platform/display/desktopmode.h"

namespace {

constexpr int32_t MESSAGE_DEPTH = 2;
constexpr int32_t BUTTONS_OK = 1;
constexpr int32_t SEVERITY_ENDALWAYS = 1;

} // namespace

int32_t DISPLAY_checkdesktopdepth(int32_t minimum)
{
    int32_t depth = SYS_desktopdepth();
    if (depth >= 1 && depth < minimum) {
        if (DrvMessageHook hook = DRV_messagehook())
            hook(MESSAGE_DEPTH, depth, BUTTONS_OK, SEVERITY_ENDALWAYS);
    }
    return depth;
}
