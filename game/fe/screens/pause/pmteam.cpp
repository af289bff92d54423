// The team screens inside a match: the formation, set-piece takers and
// strategy screens of the front end over the still frame, editing the
// side of the controller that owns the menu.
#include "game/fe/screens/pause/pause.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/tmgmt.h"
#include "game/fe/screens/tmgmt/tmgmt_internal.h"

namespace {

constexpr uint32_t GROUP_PAUSE = 25;

int32_t twin(ScreenHandler handler, Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    if (message == SMSG_ENTER) {
        PAUSE_setupScreen(screen);
        TMGMT_beginMatch(0);
        // A machine watching another's player change his team shows only
        // the waiting notice.
        TMGMT_context()->overlay = PAUSE_ownsMenu() ? 0 : 1;
    }
    return handler(screen, message, object, value);
}

} // namespace

int32_t PAUSE_formationScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    return twin(tmform, screen, message, object, value);
}

int32_t PAUSE_kickersScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    return twin(tmkick, screen, message, object, value);
}

int32_t PAUSE_strategyScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    return twin(tmstrat, screen, message, object, value);
}

void PAUSE_teamButton(uint32_t id)
{
    struct Lead {
        uint32_t id;
        const char *screen;
    };
    static constexpr Lead LEADS[] = {
        {FEID("FORM"), "pmform"}, {FEID("KICK"), "pmkick"}, {FEID("STRA"), "pmstrat"}, {FEID("SUBS"), "pmsubs"}};
    for (const Lead &l : LEADS) {
        if (l.id == id)
            FE_gotoScreen(l.screen, 0);
    }
}
