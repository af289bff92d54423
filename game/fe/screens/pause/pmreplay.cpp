// The replay menu: the instant replay runs behind it, its buttons set the
// playback's speed and lead to saving the replay as a highlight. A layout
// cannot name a speed or a menu to open, so the buttons are read here.
#include "game/fe/screens/pause/pause.h"

#include "game/fe/screens/screenkit.h"
#include "game/match/replay.h"
#include "game/match/shell.h"

namespace {

constexpr uint32_t KIND_SAVE = 15;
constexpr intptr_t CODE_PAUSE = 1;
constexpr int32_t NORMAL = 1 << 16; // 16.16 frames a frame

struct SpeedButton {
    uint32_t id;
    int32_t speed;
};
constexpr SpeedButton SPEEDS[] = {{FEID("RWND"), -2 * NORMAL}, {FEID("PAUS"), 0},
                                  {FEID("SLOW"), NORMAL / 4},  {FEID("PLAY"), NORMAL},
                                  {FEID("FFWD"), 2 * NORMAL}};

} // namespace

int32_t PAUSE_replaySpeed(uint32_t button)
{
    for (const SpeedButton &b : SPEEDS) {
        if (b.id == button)
            return b.speed;
    }
    return PAUSE_NOSPEED;
}

int32_t PAUSE_replayScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        PAUSE_setupScreen(screen);
        return SCREEN_defaultHandler(screen, message, object, value);
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        int32_t speed = PAUSE_replaySpeed(id);
        if (speed != PAUSE_NOSPEED) {
            MATCH_setReplaySpeed(speed);
        } else if (id == FEID("SAVE")) {
            MATCH_setReplaySpeed(0);
            MATCH_openMenu(KIND_SAVE, 0);
        } else if (id == FEID("IBAC")) {
            PAUSE_close();
        }
        return 1;
    }
    case SMSG_SPECIALKEY:
        if (value == CODE_PAUSE && PAUSE_fromOwner())
            PAUSE_close();
        return 1;
    case SMSG_ACTION: return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}
