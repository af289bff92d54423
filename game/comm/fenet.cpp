// The front end's network entry: its sixteen message nodes on three lists
// (free, out to be announced, in to be shown), the players' blocks, the
// message pump and the boxes it shows. The network callback may run on the
// layer's threads, so the lists are moved under one lock.
#include "game/comm/fenetstate.h"

#include "game/app/ctrl.h"
#include "game/comm/netgame.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/msetup.h"
#include "game/data/save/save.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/controller.h"
#include "game/fe/screens/multi.h"
#include "game/fe/screens/tmgmt.h"
#include "game/fe/text/lang.h"
#include "game/match/matchtime.h"
#include "game/sim/rng.h"

#include "engine/timer/timer.h"

#include <cstring>
#include <mutex>

namespace {

constexpr int32_t NODES = 16;
constexpr uint32_t ANNOUNCE_TICKS = 100;
constexpr int32_t TEXT_NETNOTICE = 1045;
constexpr int32_t TEXT_OTHERBUILD = 1046;
constexpr int32_t TEXT_PLAYERLEFT = 1139;
constexpr int32_t BOX_CHARS = 256;
constexpr uint32_t SLOW_RATE = 15;
constexpr uint32_t NORMAL_RATE = 30;

// The numbers are commands of NETGAME_control and belong to this file alone. NET_MODE is 3 here,
// where the mode is read, but 2 in fenetsync.cpp, where it is set, so the two enums can't be
// merged as they stand.
enum : int32_t {
    NET_MODE = 3,
    NET_STARTED = 5,
    NET_STOP = 7,
    NET_HOSTINDEX = 9,
    NET_LOCALINDEX = 10,
    NET_INSESSION = 13,
    NET_FRAMEBYTE = 25,
    NET_SENDCONTROL = 28,
    NET_TAKECONTROL = 29,
    NET_PEEKCONTROL = 30,
    NET_CALLBACK = 45,
};
constexpr int32_t CTRL_CLEARREMOTE = 9;
constexpr int32_t CTRL_OWNER = 11;

// A list keeps its messages oldest first.
struct MessageList {
    uint32_t messages[NODES];
    int32_t count;
    // No bound check: the caller must hold a node from takeNode(). With NODES nodes in all,
    // neither list can then outgrow its array.
    void push(uint32_t m) { messages[count++] = m; }
    // The list must not be empty, or the decremented count becomes a huge size for the move.
    uint32_t popFront()
    {
        uint32_t m = messages[0];
        // The count drops before it is used, so with 3 messages the 2 left are moved down.
        std::memmove(messages, messages + 1, sizeof messages[0] * (size_t)--count);
        return m;
    }
    // Takes out the first equal word only; a second copy of the same message stays queued.
    bool remove(uint32_t m)
    {
        for (int32_t i = 0; i < count; i++) {
            if (messages[i] == m) {
                std::memmove(messages + i, messages + i + 1, sizeof messages[0] * (size_t)(count - i - 1));
                count--;
                return true;
            }
        }
        return false;
    }
};

// While built, freeNodes plus both counts is 16 whenever the lock is free. Nodes are only counted,
// not linked, so each push needs a takeNode() and each removal must give a node back or reuse it
// at once.
struct Queues {
    std::mutex lock;
    bool built = false;
    int32_t freeNodes = 0;
    MessageList out{}, in{};
};

Queues g_queues;
FenetState g_fenet;
FenetBoxHook g_boxHook = nullptr;

void buildLists()
{
    std::lock_guard<std::mutex> hold(g_queues.lock);
    g_queues.built = true;
    g_queues.freeNodes = NODES;
    g_queues.out.count = g_queues.in.count = 0;
}

void releaseLists()
{
    std::lock_guard<std::mutex> hold(g_queues.lock);
    g_queues.built = false;
    // With no free nodes and both lists empty takeNode() fails, so messages queued after a release
    // are dropped until the lists are built again.
    g_queues.freeNodes = 0;
    g_queues.out.count = g_queues.in.count = 0;
}

void emptyLists()
{
    std::lock_guard<std::mutex> hold(g_queues.lock);
    // Emptying lists that were never built must not create nodes, or messages would be queued
    // before the set-up.
    if (g_queues.built)
        g_queues.freeNodes = NODES;
    g_queues.out.count = g_queues.in.count = 0;
}

// A node from the free list, else the oldest waiting to be shown, else the
// oldest waiting to be announced; its message is lost.
bool takeNode()
{
    // The caller holds the lock already; std::mutex is not recursive, so locking here as well
    // would hang.
    if (g_queues.freeNodes > 0) {
        g_queues.freeNodes--;
        return true;
    }
    if (g_queues.in.count > 0) {
        g_queues.in.popFront();
        return true;
    }
    if (g_queues.out.count > 0) {
        g_queues.out.popFront();
        return true;
    }
    return false;
}

// Works out the node before the push, which keeps a full list within bounds. With 10 out and 6 in,
// a new outgoing message drops the oldest incoming one and leaves 11 and 5.
void queueOn(MessageList *list, uint32_t message)
{
    std::lock_guard<std::mutex> hold(g_queues.lock);
    if (takeNode())
        list->push(message);
}

bool multiplayerActive()
{
    return MULTI_isActive() != 0;
}

int32_t localIndex()
{
    return NETGAME_control(NET_LOCALINDEX, nullptr, 0);
}

void announce()
{
    uint32_t now = (uint32_t)TIMER_ticks();
    // The signed difference survives the wrap of the tick counter: with nextAnnounce at 0xFFFFFFF0
    // and now at 5 it is 21, so the time has come.
    if ((int32_t)(now - g_fenet.nextAnnounce) < 0)
        return;
    uint32_t first = 0;
    {
        // The lock covers only the copy of the word. The network calls below run without it,
        // because the callback takes the same lock when it queues a message.
        std::lock_guard<std::mutex> hold(g_queues.lock);
        if (g_queues.out.count == 0)
            return;
        // The message stays on the list after it is sent. pump() removes it when the value comes
        // back in the control stream; until then it is sent again every ANNOUNCE_TICKS.
        first = g_queues.out.messages[0];
    }
    NETGAME_control(NET_SENDCONTROL, nullptr, (int32_t)first);
    if (!NETGAME_control(NET_INSESSION, nullptr, 0) && NETGAME_control(NET_STARTED, nullptr, 0) &&
        FENET_messageClass(first) == FENET_MSG_LEFT) {
        NETGAME_control(NET_STOP, nullptr, 0);
        CONTROLLER_resetAssignments();
    }
    g_fenet.nextAnnounce = now + ANNOUNCE_TICKS;
}

// A control value with bit 31 is a message: every machine takes it in the
// order of the value stream, and the node that announced it is freed here.
void pump()
{
    // FENET_meet sets mode 4 and a rate of 15. Once either the mode or the session is gone, 15
    // goes back to 30; any other rate is left alone.
    if (NETGAME_control(NET_MODE, nullptr, 0) != 4 || !NETGAME_control(NET_INSESSION, nullptr, 0)) {
        if (MATCH_getInputRate() == SLOW_RATE)
            MATCH_setInputRate(NORMAL_RATE);
    }
    NETGAME_control(NET_FRAMEBYTE, nullptr, g_fenet.frameByte);
    uint32_t value = (uint32_t)NETGAME_control(NET_PEEKCONTROL, nullptr, 0);
    // A value without bit 31 is no message and is only peeked at, so it stays in the stream for
    // its own reader.
    if (!(value & 0x80000000u))
        return;
    // The sender is asked for before the value is taken, while the peeked value is still the
    // current one.
    int32_t sender = NETGAME_peekControlSender();
    NETGAME_control(NET_TAKECONTROL, nullptr, (int32_t)value);
    bool accepted = FENET_acceptsMessage(value, sender, localIndex(), NETGAME_control(NET_HOSTINDEX, nullptr, 0));
    std::lock_guard<std::mutex> hold(g_queues.lock);
    // Compares the word, not its origin. If several machines queued 0x80040003, the first to
    // arrive clears this machine's copy too, so it is not announced again. This happens even when
    // the message is refused for showing.
    if (g_queues.out.remove(value))
        g_queues.freeNodes++;
    // Runs after the node above is freed, so a full set of nodes reuses that one instead of losing
    // a waiting message.
    if (accepted && takeNode())
        g_queues.in.push(value);
}

// 0 can stand for an empty list because pump() puts only words with bit 31 set on it.
uint32_t firstIn(bool take)
{
    std::lock_guard<std::mutex> hold(g_queues.lock);
    if (g_queues.in.count == 0)
        return 0;
    if (!take)
        return g_queues.in.messages[0];
    g_queues.freeNodes++;
    return g_queues.in.popFront();
}

int32_t waiting()
{
    std::lock_guard<std::mutex> hold(g_queues.lock);
    return g_queues.out.count + g_queues.in.count;
}

// The slot's name as a terminated text.
void slotName(int32_t index, char16_t *name)
{
    // An index outside the eight slots leaves an empty name. The buffer needs FENET_NAMEUNITS + 1
    // units, since a full 25-unit name has no terminator of its own.
    name[0] = 0;
    if (index >= 0 && index < FENET_SLOTS) {
        std::memcpy(name, g_fenet.slots[index].name, sizeof g_fenet.slots[index].name);
        name[FENET_NAMEUNITS] = 0;
    }
}

// Each "%s" of the pattern in turn takes the next argument.
void format(char16_t *out, int32_t capacity, const char16_t *pattern, const char16_t *first, const char16_t *second)
{
    const char16_t *arguments[2] = {first, second};
    int32_t used = 0, next = 0;
    // One unit is kept for the terminator, so a 256-unit box holds at most 255 units of text; the
    // rest is cut.
    for (const char16_t *p = pattern; p && *p && used < capacity - 1; p++) {
        if (p[0] == u'%' && p[1] == u's' && next < 2) {
            // The argument is copied without being scanned, so a "%s" typed in a player's name is
            // shown as it is. A null argument adds nothing, and a third "%s" in the pattern is
            // copied literally.
            for (const char16_t *a = arguments[next++]; a && *a && used < capacity - 1; a++)
                out[used++] = *a;
            p++;
        } else if (p[0] == u'\\' && p[1] == u'n') {
            out[used++] = u'\n';
            p++;
        } else {
            out[used++] = *p;
        }
    }
    out[used] = 0;
}

void defaultBox(const char16_t *text, int32_t toMatchSelect)
{
    Screen *top = SCREEN_top();
    MsgBoxCallback leave = [](int32_t) { FENET_leaveToMatchSelect(); };
    // Set for every box, null included, so that the callback of an earlier box can't fire when
    // this one closes.
    MSGBOX_setCallback(toMatchSelect ? leave : nullptr);
    MSGBOX_show(top, text, 0, 0, 0, nullptr, 0);
}

int32_t showMessage(uint32_t message)
{
    // With neither a screen nor a recorder the message counts as shown and none of its effects
    // below take place.
    if (!SCREEN_top() && !g_boxHook)
        return 1;
    char16_t text[BOX_CHARS];
    format(text, BOX_CHARS, LANG_text(TEXT_NETNOTICE), nullptr, nullptr);
    int32_t toMatchSelect = 0;
    int32_t argument = (int32_t)(message & 0xFFFF);
    char16_t name[FENET_NAMEUNITS + 1];
    slotName(argument, name);
    switch (FENET_messageClass(message)) {
    case FENET_MSG_LEFT:
        FENET_restoreSettings();
        format(text, BOX_CHARS, LANG_text(TEXT_PLAYERLEFT), name, nullptr);
        CONTROLLER_releasePort(argument);
        toMatchSelect = argument == 0 && !multiplayerActive();
        break;
    case FENET_MSG_OUTOFSTEP:
        toMatchSelect = 1;
        // The network stops before the settings are restored, because FENET_restoreSettings does
        // nothing during a session.
        NETGAME_control(NET_STOP, nullptr, 0);
        FENET_restoreSettings();
        CONTROLLER_resetAssignments();
        break;
    case FENET_MSG_BUILD:
        format(text, BOX_CHARS, u"%s\n%s", name, LANG_text(TEXT_OTHERBUILD));
        break;
    default:
        break;
    }
    FENET_showBox(text, toMatchSelect);
    return 1;
}

// Accepting a joiner: the multiplayer screen's check while that screen is
// there (a launched game has none), then the top screen must not be covered
// by a popup.
int32_t acceptJoiner()
{
    if (MULTI_isActive() && !MULTI_canJoin())
        return 0;
    Screen *top = SCREEN_top();
    return !top || top->popup == 0 ? 1 : 0;
}

bool validSlot(void *pointer, uint32_t index)
{
    // The index is unsigned, so a negative number passed by the caller becomes large and fails
    // this test too.
    return pointer && index < (uint32_t)FENET_SLOTS;
}

} // namespace

FenetState &FENET_state()
{
    return g_fenet;
}

void FENET_queueOut(uint32_t message)
{
    queueOn(&g_queues.out, message);
}

void FENET_showBox(const char16_t *text, int32_t toMatchSelect)
{
    (g_boxHook ? g_boxHook : defaultBox)(text, toMatchSelect);
}

void FENET_setBoxHook(FenetBoxHook hook)
{
    g_boxHook = hook;
}

// For the word 0x80040003, class 4 and argument 3, machine 3 answers 0 and machine 1 answers 1.
// Classes not listed are accepted, and showMessage() gives them the general notice.
int32_t FENET_acceptsMessage(uint32_t message, int32_t sender, int32_t local, int32_t host)
{
    uint32_t argument = message & 0xFFFF;
    switch (FENET_messageClass(message)) {
    case FENET_MSG_LEFT:
        return argument < (uint32_t)FENET_SLOTS && (int32_t)argument != local ? 1 : 0;
    case FENET_MSG_OUTOFSTEP:
        return sender == host ? 1 : 0;
    case FENET_MSG_BUILD:
        return argument < (uint32_t)FENET_SLOTS ? 1 : 0;
    default:
        return 1;
    }
}

void FENET_readPlayer(const uint8_t *bytes, NetPlayerInfo *info)
{
    // The units are put together low byte first, whatever the machine's own byte order: 0x41 0x00
    // is 'A'. The name fills bytes 0 to 49 and the id bytes 50 to 69.
    for (int32_t i = 0; i < FENET_NAMEUNITS; i++)
        info->name[i] = (char16_t)(bytes[2 * i] | bytes[2 * i + 1] << 8);
    std::memcpy(info->id, bytes + 2 * FENET_NAMEUNITS, FENET_IDBYTES);
}

void FENET_writePlayer(const NetPlayerInfo *info, uint8_t *bytes)
{
    for (int32_t i = 0; i < FENET_NAMEUNITS; i++) {
        bytes[2 * i] = (uint8_t)(info->name[i] & 0xFF);
        bytes[2 * i + 1] = (uint8_t)(info->name[i] >> 8);
    }
    std::memcpy(bytes + 2 * FENET_NAMEUNITS, info->id, FENET_IDBYTES);
}

void FENET_leaveToMatchSelect()
{
    SAVE_requestApply();
    SAVE_applySettings();
    SAVE_loadSettings();
    KVDB_resetStats();
    TMGMT_clearConfirmFlag();
    MSETUP_getState()->restoreRequest = 0;
    SettingsRecord *settings = SETTINGS_get();
    FE_applyAudioSettings(settings);
    KVDB_setLanguage(SETTINGS_getLanguage(settings));
    FE_gotoScreen("matchsel", 0);
    // Cleared last, so that closing a later box doesn't leave the screen again.
    MSGBOX_setCallback(nullptr);
}

int32_t FENET_netCallback(int32_t command, int32_t, int32_t value)
{
    bool multi = multiplayerActive();
    switch (command) {
    case 1:
        return multi ? 0 : 1;
    case 2:
        if (!NETGAME_control(NET_INSESSION, nullptr, 0))
            CTRL_command(CTRL_CLEARREMOTE, nullptr, 0);
        // While the multiplayer screen is active only the departure of machine 0 is queued;
        // otherwise every departure is.
        if (!(multi && value != 0))
            FENET_queueOut(FENET_message(FENET_MSG_LEFT, (uint32_t)value));
        return multi ? 0 : 1;
    case 3:
        CTRL_command(CTRL_CLEARREMOTE, nullptr, 0);
        CONTROLLER_resetAssignments();
        // Each machine that gets this command queues the message, but FENET_acceptsMessage lets
        // only the host's copy be shown.
        FENET_queueOut(FENET_message(FENET_MSG_OUTOFSTEP, 0));
        return 1;
    case 4:
        return acceptJoiner();
    default:
        return 0;
    }
}

int32_t FENET_control(uint32_t command, void *pointer, uint32_t value)
{
    switch (command) {
    case 0:
        // The lists come first, since the callback can queue a message as soon as it is installed.
        buildLists();
        NETGAME_control(NET_CALLBACK, reinterpret_cast<void *>(FENET_netCallback), 0);
        return 0;
    case 1:
        releaseLists();
        return 0;
    case 2:
        emptyLists();
        return 0;
    case 3:
        if (pointer)
            FENET_writePlayer(&g_fenet.local, static_cast<uint8_t *>(pointer));
        return 0;
    case 4:
        if (pointer)
            FENET_readPlayer(static_cast<const uint8_t *>(pointer), &g_fenet.local);
        return 0;
    case 5:
        if (validSlot(pointer, value))
            FENET_readPlayer(static_cast<const uint8_t *>(pointer), &g_fenet.slots[value]);
        return 0;
    case 6:
        if (validSlot(pointer, value))
            FENET_writePlayer(&g_fenet.slots[value], static_cast<uint8_t *>(pointer));
        return 0;
    case 7:
        FENET_synchronise();
        return 0;
    case 8:
        return CTRL_command(CTRL_OWNER, nullptr, 0) == localIndex() ? 1 : 0;
    case 9: {
        int32_t owner = CTRL_command(CTRL_OWNER, nullptr, 0);
        return owner == localIndex() || owner == NETGAME_control(NET_HOSTINDEX, nullptr, 0) ? 1 : 0;
    }
    case 10:
        // While the multiplayer screen is active the answer is 0 and no number is drawn, so the
        // generator's sequence does not move.
        return multiplayerActive() ? 0 : (int32_t)RNG_next();
    case 11:
        g_fenet.frameByte = (uint8_t)value;
        return 0;
    case 12:
        announce();
        return 0;
    case 13:
        pump();
        return 0;
    case 14:
        return (int32_t)firstIn(false);
    case 15:
        return waiting();
    case 16:
        return (int32_t)firstIn(true);
    case 17:
        return showMessage(value);
    case 18:
        return FENET_share(pointer, (int32_t)value);
    case 20:
        return (int32_t)g_fenet.buildMatch;
    case 21:
        FENET_saveSettings();
        return 0;
    case 22:
        FENET_restoreSettings();
        return 0;
    case 23:
        return FENET_meet(static_cast<const char *>(pointer), (int32_t)value);
    case 24:
        return FENET_openPage(static_cast<const char *>(pointer));
    default:
        return 0;
    }
}
