// The pause menus of a network match: leaving it so that the peers learn
// of it, a machine's controllers handed back, the notices of a peer's
// pause or departure, and the pause that holds play while the chat is used.
#include "game/fe/screens/pause/pause.h"

#include "game/app/ctrl.h"
#include "game/comm/netgame.h"
#include "game/fe/screens/controller.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/match/ai.h"
#include "game/match/shell.h"

#include <cstring>

namespace {

constexpr uint32_t GROUP_PAUSE = 25;
constexpr uint32_t REQ_RESUME = 3;
constexpr uint32_t EXIT_ABANDON = 3, EXIT_LEAVEGAME = 4;
constexpr int32_t CTRL_CLEAROWNER = 9, CTRL_OWNERPORT = 11;
constexpr int32_t NET_STOP = 7, NET_HOST = 9, NET_MACHINE = 10, NET_MACHINES = 17, NET_BARRIER = 23;
constexpr int32_t TEXT_PEERPAUSED = 246, TEXT_WAITING = 243, TEXT_CONNECTIONLOST = 3925;
constexpr int32_t NAME_UNITS = 25;
constexpr int32_t NOTICE_UNITS = 256;

int32_t net(int32_t command)
{
    return NETGAME_control(command, nullptr, 0);
}

void endNetwork()
{
    CONTROLLER_resetAssignments();
    net(NET_STOP);
}

void resume()
{
    MATCH_pushRequest(REQ_RESUME);
}

bool named(const Screen *screen, const char *name)
{
    return screen && std::strcmp(screen->name, name) == 0;
}

void notice(Screen *screen)
{
    char16_t text[NOTICE_UNITS] = {};
    if (named(screen, "pmcomm1")) {
        // The pausing player's name leads the network pause block.
        char16_t name[NAME_UNITS + 1] = {};
        const uint8_t *block = MATCH_getNetPauseBlock();
        for (int32_t k = 0; block && k < NAME_UNITS; k++)
            name[k] = (char16_t)(block[2 * k] | block[2 * k + 1] << 8);
        SCREENKIT_formatText(LANG_text(TEXT_PEERPAUSED), name, text, NOTICE_UNITS);
    } else {
        SCREENKIT_formatText(LANG_text(named(screen, "pmcomm2") ? TEXT_WAITING : TEXT_CONNECTIONLOST), u"", text,
                             NOTICE_UNITS);
    }
    SCREENKIT_setText(screen, FEID("LIN1"), text);
}

} // namespace

void PAUSE_applyControllers(int32_t machine)
{
    CONTROLLER_releasePort(machine);
    CONTROLLER_forEachAssignment(AI_assignController);
    CTRL_command(CTRL_CLEAROWNER, nullptr, 0);
}

void PAUSE_leaveNetworkMatch(int32_t mode)
{
    int32_t owner = CTRL_command(CTRL_OWNERPORT, nullptr, 0);
    int32_t machines = net(NET_MACHINES);
    int32_t self = net(NET_MACHINE);
    int32_t host = net(NET_HOST);
    PAUSE_applyControllers(owner);
    // Every machine passes this point together.
    net(NET_BARRIER);
    if (owner == self) {
        if (mode == 1) {
            MATCH_setExitCode(EXIT_LEAVEGAME);
            endNetwork();
        } else {
            MATCH_setExitCode(EXIT_ABANDON);
            // The host abandoning its own match keeps the game up for the others.
            if (mode == 2 || self != host)
                endNetwork();
        }
        return;
    }
    if (owner == host) {
        if (mode != 0)
            endNetwork();
        MATCH_setExitCode(EXIT_ABANDON);
    }
    // Two machines and one left: the match cannot go on.
    if (machines <= 2) {
        CONTROLLER_resetAssignments();
        MATCH_setExitCode(EXIT_ABANDON);
    }
}

int32_t PAUSE_commScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER:
        PAUSE_setupScreen(screen);
        notice(screen);
        break;
    case SMSG_SPECIALKEY:
        if (value == 1 && PAUSE_fromOwner())
            resume();
        return 1;
    case SMSG_ACTION:
    case SMSG_BACK: resume(); return 1;
    case SMSG_NAVBUTTON: {
        uint32_t id = SCREENKIT_objectId(object);
        bool lost = named(screen, "pmcomm3");
        if (id == FEID("BUT1")) {
            if (lost)
                MATCH_setExitCode(EXIT_ABANDON);
            resume();
        } else if (id == FEID("BUT2")) {
            PAUSE_leaveNetworkMatch(2);
            if (lost)
                MATCH_setExitCode(EXIT_ABANDON);
            resume();
        }
        return 1;
    }
    case SMSG_ACTIVATED: return 1;
    default: break;
    }
    return SCREEN_defaultHandler(screen, message, object, value);
}

int32_t PAUSE_chatScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER: PAUSE_setupScreen(screen); break;
    case SMSG_SPECIALKEY:
        // Any player's pause key ends the chat's hold on play.
        if (value == 1)
            resume();
        return 1;
    case SMSG_NAVBUTTON:
        if (SCREENKIT_objectId(object) == FEID("IBAC"))
            resume();
        return 1;
    case SMSG_ACTIVATED: return 1;
    default: break;
    }
    return SCREEN_defaultHandler(screen, message, object, value);
}

void PAUSE_registerCommentary()
{
    for (const char *name : {"pmcomm2", "pmcomm1", "pmcomm3"})
        SCREEN_register(name, PAUSE_commScreen, GROUP_PAUSE);
}
