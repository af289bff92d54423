// Sessions of the lobby: the session description, the protocol rows, the
// lobby thread and its game list, hosting, joining, pending machines, index
// assignment and the "eman" name exchange. Machines find each other through
// the gathering server; their game records then travel on a link-layer
// connection through the same service.
#include "game/comm/netstate.h"

#include "game/comm/netgame.h"

#include "engine/debug/print.h"
#include "engine/net/localaddr.h"
#include "engine/net/netgathr.h"
#include "engine/net/netmsg.h"
#include "engine/net/netreg.h"
#include "engine/net/netsvc.h"
#include "engine/net/udp.h"
#include "engine/sys/poll.h"
#include "engine/timer/timer.h"
#include "platform/registry/registry.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Application GUIDs: the star of mode 3 and the direct link of mode 4; a
// game announced under one is not found under the other.
const uint8_t APP_STAR[16] = {0x20, 0x60, 0x1F, 0x7C, 0xB7, 0xAC, 0xD3, 0x11,
                              0xB0, 0x98, 0x00, 0xA0, 0xC9, 0x81, 0xB0, 0xFC};
const uint8_t APP_DIRECT[16] = {0xA0, 0xC2, 0x43, 0x7A, 0x7F, 0x89, 0xD4, 0x11,
                                0x89, 0xC4, 0x00, 0xB0, 0xD0, 0x20, 0xDC, 0xB9};
constexpr int MAX_GAMES = 32;
// One budget of this many ticks covers both opening a connection and, on a joiner, waiting for the
// host to assign an index.
constexpr int ACCEPT_TICKS = 500;
constexpr const char *DEFAULT_PASSWORD = "VEXMOR";

// One game in the browse list. The address is its identity: a second answer from the same address
// only updates the player count.
struct Announcement {
    NetSessionDesc desc;
    uint8_t address[NET_ADDRESSBYTES];
    uint32_t players;
};

// Two mutexes with separate duties: lock guards stopping and pairs with wake, while gameslock
// guards games, which the lobby thread fills and the front end reads.
struct LobbyState {
    int32_t probed = -1; // -1 not yet, else whether UDP is usable
    bool open = false;
    GatherService *service = nullptr;
    std::thread thread;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    bool running = false;
    int32_t acceptdeadline = 0;
    int32_t namesdue = 0; // 0 = not due
    std::mutex gameslock;
    std::vector<Announcement> games;
    std::vector<NetPlayerRecord> players;
};
LobbyState g_lobby;

// Hosting, browsing and joining all get their password here, so a game and its seekers agree as
// long as their registry values do. A missing or empty value falls back to the default.
void password(char *out, size_t size)
{
    if (REGFILE_get("Net Password", out, size) <= 0)
        std::snprintf(out, size, "%s", DEFAULT_PASSWORD);
}

// The block is zeroed first, so the 13 characters of the name end in a zero and every byte not set
// below travels as zero.
void describe(NetSessionDesc *desc, uint32_t maximum)
{
    std::memset(desc, 0, sizeof *desc);
    std::memcpy(desc->bytes, "ZANT NET GAME", 13);
    desc->bytes[36] = 4;
    desc->bytes[38] = 250;
    // Four-character codes kept as little-endian words of their characters.
    NETREC_putu32(desc->bytes + 40, 0x514F5820u); // 'QOX '
    NETREC_putu32(desc->bytes + 44, 0x4F555453u); // 'OUTS'
    NETREC_putu32(desc->bytes + 48, maximum);
}

// UTF-16 with every zero high byte marked 0x0F, as the lobby carries 8-bit
// text; and back.
void markName(const uint8_t *utf16, int units, char *out)
{
    int n = 0;
    for (; n < units && (utf16[2 * n] || utf16[2 * n + 1]); n++) {
        out[2 * n] = (char)utf16[2 * n];
        // A zero high byte would end the 8-bit string early: the pair 0x41 0x00 goes out as 0x41
        // 0x0F. The output needs 2 * units + 1 bytes, 33 for 16 units.
        out[2 * n + 1] = (char)(utf16[2 * n + 1] ? utf16[2 * n + 1] : 0x0F);
    }
    out[2 * n] = 0;
}

// Stops at the first zero low byte and writes no terminator, so the caller must have zeroed utf16
// beforehand.
void restoreName(const char *marked, uint8_t *utf16, int units)
{
    for (int n = 0; n < units; n++) {
        uint8_t lo = (uint8_t)marked[2 * n];
        // The high byte is read only after a nonzero low byte, so the scan does not run past the
        // string's terminator.
        uint8_t hi = lo ? (uint8_t)marked[2 * n + 1] : 0;
        if (!lo)
            break;
        utf16[2 * n] = lo;
        utf16[2 * n + 1] = hi == 0x0F ? 0 : hi;
    }
}

// Rebuilds the player info from the lobby record: the name as 25 UTF-16 units in bytes 0..49, the
// id from byte 50. The id is cut to 19 characters, so the zeroed byte after it still ends it.
void infoFromLobby(MachineRecord &m)
{
    NetPlayerRecord record;
    NETMSG_getrecord(m.lobby, &record);
    std::memset(m.info, 0, NET_INFOBYTES);
    restoreName(record.name, m.info, 25);
    std::memcpy(m.info + 50, record.id, std::min<size_t>(19, std::strlen(record.id)));
}

// Runs as the browse callback and is also called directly for a direct link. It takes gameslock
// itself, so the caller must not hold it. With the list full, a new game is passed over and the
// answer is still 1.
int32_t browsed(GatherService *, const NetSessionDesc *desc, int32_t players, const uint8_t *address)
{
    std::lock_guard<std::mutex> hold(g_lobby.gameslock);
    for (Announcement &a : g_lobby.games) {
        if (std::memcmp(a.address, address, NET_ADDRESSBYTES) == 0) {
            a.players = (uint32_t)players;
            return 1;
        }
    }
    if ((int)g_lobby.games.size() >= MAX_GAMES)
        return 1;
    Announcement a{*desc, {}, (uint32_t)players};
    std::memcpy(a.address, address, NET_ADDRESSBYTES);
    g_lobby.games.push_back(a);
    return 1;
}

// Blocks until the refresh in progress has finished. Do not call it holding gameslock: the thread
// needs that lock to finish its pass, and the join would wait forever. Once stopped, the thread
// starts again only when the lobby is closed and reopened.
void stopThread()
{
    if (!g_lobby.running)
        return;
    {
        std::lock_guard<std::mutex> hold(g_lobby.lock);
        g_lobby.stopping = true;
    }
    g_lobby.wake.notify_all();
    g_lobby.thread.join();
    g_lobby.running = false;
    g_lobby.stopping = false;
}

void lobbyThread()
{
    std::unique_lock<std::mutex> hold(g_lobby.lock);
    while (!g_lobby.stopping) {
        // The lock is released during the refresh so that stopThread can set its flag meanwhile.
        // The wait's predicate then sees a flag raised before the wait began, and no wake is lost.
        hold.unlock();
        NETGAME_refreshGames();
        hold.lock();
        g_lobby.wake.wait_for(hold, std::chrono::milliseconds(1000), [] { return g_lobby.stopping; });
    }
}

// Decides whether a machine may join the hosted game. Outside mode 4 the game's callback must
// agree, and having no callback counts as a refusal. An accepted machine goes on the pending list,
// and 0 also comes back when no machine record is free.
int32_t joinCheck(GatherService *service, const NetPlayerRecord *record, int32_t, int32_t)
{
    NetGameState &g = NETSTATE();
    if (g.mode != 4 && (!g.callback || g.callback(4, 0, 0) == 0))
        return 0;
    uint8_t bytes[NET_LOBBYRECORDBYTES];
    NETMSG_putrecord(bytes, *record);
    return NETGAME_addPending(bytes, service);
}

int32_t timeoutZero(Connection *)
{
    return 0;
}

// Serves both as the connection's abort check and as a direct test in the index wait. Any error
// flag ends the wait as surely as the deadline does.
int32_t pastAccept(Connection *)
{
    return TIMER_since(TIMER_ticks(), g_lobby.acceptdeadline) > 0 || NETSTATE().errors.load() ? 1 : 0;
}

// Holds a host only while g_hostFound is set; NETGAME_join clears that flag before each listing.
NetPlayerRecord g_hostRecord;
bool g_hostFound = false;

int32_t listPlayer(GatherService *, const NetPlayerRecord *record, int32_t, int32_t ishost)
{
    // The cap limits only what is stored; the host is still recognised when it is listed after the
    // 32nd player. The first host reported wins.
    if ((int)g_lobby.players.size() < 32)
        g_lobby.players.push_back(*record);
    if (ishost && !g_hostFound) {
        g_hostRecord = *record;
        g_hostFound = true;
    }
    return 1;
}

} // namespace

// Probes once and remembers the answer, whereas NETGAME_probeProtocols tests again on every call.
int32_t NETLOBBY_available()
{
    if (g_lobby.probed < 0)
        NETGAME_probeProtocols();
    return g_lobby.probed;
}

int32_t NETGAME_probeProtocols()
{
    // Our lobby runs on UDP alone; the rows for TCP and IPX stay unselected.
    g_lobby.probed = UDP_probe() ? 1 : 0;
    return g_lobby.probed;
}

int32_t NETGAME_openLobby()
{
    NetGameState &g = NETSTATE();
    if (g_lobby.open)
        return 1;
    if (!NETLOBBY_available())
        return 0;
    NETGAME_enterMain();
    char name[40] = {};
    markName(g.local->info, 16, name);
    char id[21] = {};
    // Twenty bytes go into a zeroed buffer of 21, so the id is terminated even when it fills its
    // field.
    std::memcpy(id, g.local->info + 50, 20);
    g_lobby.service = NETGATHR_open(g.mode == 3 ? APP_STAR : APP_DIRECT, UDP_methods.guid, NETREG_port(), name, id);
    g_lobby.open = g_lobby.service != nullptr;
    if (g_lobby.open) {
        char text[LOCALADDR_TEXTMAX] = {};
        if (NETGAME_findLocalAddress(text))
            std::snprintf(g.localaddress, sizeof g.localaddress, "%s", text);
        // Games left from an earlier opening are dropped before the thread starts, so none of them
        // can be joined through the new service.
        if (!g_lobby.running) {
            std::lock_guard<std::mutex> hold(g_lobby.gameslock);
            g_lobby.games.clear();
        }
        if (!g_lobby.running) {
            g_lobby.stopping = false;
            g_lobby.running = true;
            g_lobby.thread = std::thread(lobbyThread);
        }
    } else {
        PRINT_printf(PRINT_NET, "net: the lobby did not open on port %u\n", NETREG_port());
    }
    NETGAME_leaveMain();
    return g_lobby.open ? 1 : 0;
}

void NETGAME_closeLobby()
{
    if (!g_lobby.open)
        return;
    // The thread uses the service in its refreshes, so it must be gone before the game and then
    // the service are closed.
    stopThread();
    NETGAME_enterMain();
    NETGATHR_closegame(g_lobby.service, 1);
    g_lobby.players.clear();
    g_lobby.open = false;
    NETGATHR_close(g_lobby.service);
    g_lobby.service = nullptr;
    NETGAME_leaveMain();
}

int32_t NETGAME_refreshGames()
{
    NetGameState &g = NETSTATE();
    // Until the network game is started the thread's passes end here: the list stays as it was and
    // the answer is 0.
    if (!g_lobby.open || !g.started)
        return 0;
    // Emptying the list first makes games that no longer answer disappear. While the browse runs
    // the list is partial, so a game's position can change from one refresh to the next.
    std::vector<Announcement> before;
    {
        std::lock_guard<std::mutex> hold(g_lobby.gameslock);
        before.swap(g_lobby.games);
    }
    if (g.mode == 4) {
        uint8_t address[NET_ADDRESSBYTES];
        NetSessionDesc desc;
        uint32_t mask = 0;
        // A direct link has one known address, so it is asked outright instead of browsing. The
        // player count is the mask's set bits plus one: mask 0 gives 1, mask 5 gives 3.
        if (g.target[0] && UDP_texttoaddress(g.target, NETREG_port(), address) &&
            NETGATHR_info(g_lobby.service, address, &desc, &mask))
            browsed(g_lobby.service, &desc, std::popcount(mask) + 1, address);
    } else {
        char pass[17];
        password(pass, sizeof pass);
        NETGATHR_browse(g_lobby.service, browsed, 50, pass);
    }
    std::lock_guard<std::mutex> hold(g_lobby.gameslock);
    return (int32_t)g_lobby.games.size();
}

// The summary must have room for 865 words: the count, then 32 entries of 27 words (108 bytes).
// MAX_GAMES is tied to this size, and raising it alone would overrun the buffer.
int32_t NETGAME_gameList(uint32_t *summary)
{
    std::memset(summary, 0, 865 * 4);
    std::lock_guard<std::mutex> hold(g_lobby.gameslock);
    summary[0] = (uint32_t)g_lobby.games.size();
    uint8_t *entries = reinterpret_cast<uint8_t *>(summary + 1);
    for (size_t i = 0; i < g_lobby.games.size(); i++) {
        uint8_t *entry = entries + i * 108;
        restoreName(reinterpret_cast<const char *>(g_lobby.games[i].desc.bytes), entry, 16);
        NETREC_putu32(entry + 32, g_lobby.games[i].players);
    }
    return (int32_t)g_lobby.games.size();
}

int32_t NETGAME_host()
{
    NetGameState &g = NETSTATE();
    if (!g_lobby.open)
        return 0;
    stopThread();
    // Set before hosting begins, because NETGAME_addPending, reached through joinCheck, would
    // otherwise treat this machine as a joiner and move its index.
    g.originator = 1;
    NETGAME_enterMain();
    NetSessionDesc desc;
    describe(&desc, g.mode == 3 ? 8 : 2);
    char pass[17];
    password(pass, sizeof pass);
    int32_t hosted = NETGATHR_host(g_lobby.service, &desc, pass, joinCheck);
    // Zero means not due, so the low bit is forced on to keep a tick count of 0 from cancelling
    // the exchange. The time moves by one tick at most.
    g_lobby.namesdue = TIMER_ticks() | 1;
    if (hosted) {
        g.hostindex = g.local->index;
        g.insession.store(1);
    }
    NETGAME_leaveMain();
    return hosted ? 1 : 0;
}

int32_t NETGAME_addPending(const uint8_t *lobbyrecord, GatherService *service)
{
    NetGameState &g = NETSTATE();
    NetLockHold hold;
    MachineRecord *one = NETGAME_machine(1);
    // A joiner moves to index 1 when a free record holds it. This has to precede the choice of a
    // free record, since the swap changes which index that record carries.
    if (!g.originator && g.local->index != 1 && one && one->list == NETLIST_FREE)
        NETGAME_swapIndexes(g.local, one);
    MachineRecord *m = NETGAME_lowestOn(NETLIST_FREE);
    if (!m)
        return 0;
    NETGAME_resetConnection(m);
    m->connection.disconnect = NETGAME_onDisconnect;
    m->connection.receive = NETGAME_receive;
    m->connection.timeout = timeoutZero;
    m->connection.service = service ? NETGATHR_base(service) : nullptr;
    std::memcpy(m->connection.peer, lobbyrecord, NET_ADDRESSBYTES);
    std::memcpy(m->lobby, lobbyrecord, NET_LOBBYRECORDBYTES);
    infoFromLobby(*m);
    m->barrier = 0;
    m->assigned = false;
    // The record is put on the pending list last, once its callbacks, peer address and info are
    // filled in, because NETGAME_acceptPending picks its work from that list.
    m->list = NETLIST_PENDING;
    return 1;
}

int32_t NETGAME_join(int32_t game)
{
    NetGameState &g = NETSTATE();
    Announcement target;
    {
        std::lock_guard<std::mutex> hold(g_lobby.gameslock);
        if (game < 0 || game >= (int32_t)g_lobby.games.size())
            return 0;
        // Copied under the lock, since the thread is still running and may replace the list at any
        // moment.
        target = g_lobby.games[(size_t)game];
    }
    stopThread();
    g.originator = 0;
    NETGAME_enterMain();
    char pass[17];
    password(pass, sizeof pass);
    int32_t answer = NETGATHR_join(g_lobby.service, target.address, pass);
    if (answer > 0) {
        g_lobby.players.clear();
        g_hostFound = false;
        NETGATHR_players(g_lobby.service, listPlayer);
        if (g_hostFound) {
            uint8_t bytes[NET_LOBBYRECORDBYTES];
            NETMSG_putrecord(bytes, g_hostRecord);
            if (NETGAME_addPending(bytes, g_lobby.service)) {
                NetLockHold hold;
                MachineRecord *host = NETGAME_lowestOn(NETLIST_PENDING);
                // The connection goes to the address the join was answered from, in place of the
                // one in the host's own player record.
                std::memcpy(host->connection.peer, target.address, NET_ADDRESSBYTES);
                g.hostindex = host->index;
            }
        }
        NETGAME_acceptPending();
    } else {
        PRINT_printf(PRINT_NET, "net: join refused (%d)\n", answer);
    }
    NETGAME_leaveMain();
    // The answer is whether a session now stands, not whether the host agreed: an accepted join
    // whose connection or index assignment fails clears or never sets the flag.
    return g.insession.load();
}

// Works through the pending machines one at a time and blocks meanwhile. Each ends up connected,
// freed when its connection does not open, or marked for closing when a joiner gets no index.
void NETGAME_acceptPending()
{
    NetGameState &g = NETSTATE();
    for (;;) {
        MachineRecord *m;
        {
            NetLockHold hold;
            m = NETGAME_lowestOn(NETLIST_PENDING);
        }
        if (!m)
            return;
        g_lobby.acceptdeadline = TIMER_after(TIMER_ticks(), ACCEPT_TICKS);
        m->connection.abortcheck = pastAccept;
        // NETGAME_receive discards records while there is neither a session nor a started game, so
        // this is set before the connection can deliver any.
        g.started = 1;
        int32_t opened = NETGATHR_connect(g_lobby.service, &m->connection, 250, 4);
        {
            NetLockHold hold;
            m->opened = opened != 0;
            if (!opened) {
                m->list = NETLIST_FREE;
                continue;
            }
            m->list = NETLIST_CONNECTED;
            g.insession.store(1);
            // Each machine owns the bit of its index: index 3 adds 0x08.
            g.peermask = (uint8_t)(g.peermask | 1u << m->index);
            NETGAME_recomputeMask();
        }
        if (!g.originator) {
            // Backdated by one interval so the first request goes out at once; it is then repeated
            // every 20 ticks until the host's answer sets indexassigned.
            int32_t asked = TIMER_ticks() - 20;
            while (!g.indexassigned.load()) {
                if (TIMER_since(TIMER_ticks(), asked) >= 20) {
                    NETGAME_hostCommand(NETHOST_INDEX, m->index);
                    asked = TIMER_ticks();
                }
                if (pastAccept(&m->connection) || m->list != NETLIST_CONNECTED) {
                    PRINT_printf(PRINT_NET, "net: no index from the host\n");
                    g.insession.store(0);
                    NetLockHold hold;
                    // A machine dropped during the wait has already left the connected list, and
                    // its state must not be overwritten.
                    if (m->list == NETLIST_CONNECTED)
                        m->list = NETLIST_CLOSE;
                    break;
                }
                NETGAME_waitTurn();
            }
        } else {
            m->assigned = false;
        }
        {
            NetLockHold hold;
            g.indexassigned.store(0);
            NETGAME_recomputeMask();
        }
        // Each machine accepted moves the name exchange to 100 ticks from now, so a group arriving
        // together is announced in one block.
        g_lobby.namesdue = TIMER_after(TIMER_ticks(), 100) | 1;
        g_lobby.acceptdeadline = TIMER_after(TIMER_ticks(), ACCEPT_TICKS);
        // Removed because the accept deadline soon passes and would then abort a connection that
        // is in use.
        m->connection.abortcheck = nullptr;
    }
}

// Meant to be called repeatedly: it returns 1 only on the call that produced a list, and infos
// needs room for eight entries. The host builds and sends the list when it is due; the others take
// it from the reliable blocks.
int32_t NETGAME_exchangeNames(uint8_t *infos, int32_t *count)
{
    NetGameState &g = NETSTATE();
    NETGAME_closeList();
    NETGAME_acceptPending();
    constexpr int32_t BLOCK = 8 + 8 * NET_INFOBYTES;
    if (g.local->index != g.hostindex) {
        uint8_t block[BLOCK];
        int32_t length = NETGAME_takeBlock(1, block, BLOCK);
        // One block is taken per call, and one of another kind is consumed here too.
        if (length < 8 || std::memcmp(block, "eman", 4) != 0)
            return 0;
        // The block is the tag, this count and then the infos of 70 bytes each, so a count of 3
        // needs at least 218 bytes.
        uint32_t n = NETREC_u32(block + 4);
        // A count the block cannot hold is consumed and ignored.
        if (n < 1 || n > 8 || (uint32_t)length < 8 + n * NET_INFOBYTES)
            return 0;
        if (infos)
            std::memcpy(infos, block + 8, n * NET_INFOBYTES);
        if (count)
            *count = (int32_t)n;
        return 1;
    }
    if (g_lobby.namesdue == 0 || TIMER_since(TIMER_ticks(), g_lobby.namesdue) < 0)
        return 0;
    g_lobby.namesdue = 0;
    uint8_t block[BLOCK] = {};
    // The host's own info always fills slot 0; connected machines follow in index order without
    // gaps, so a slot number is not a machine index.
    uint32_t n = 1;
    {
        NetLockHold hold;
        std::memcpy(block + 8, g.local->info, NET_INFOBYTES);
        for (uint32_t index = 0; index < NET_MACHINES; index++) {
            MachineRecord *m = NETGAME_machine(index);
            if (!m || m->list != NETLIST_CONNECTED)
                continue;
            infoFromLobby(*m);
            std::memcpy(block + 8 + n * NET_INFOBYTES, m->info, NET_INFOBYTES);
            n++;
        }
    }
    std::memcpy(block, "eman", 4);
    NETREC_putu32(block + 4, n);
    if (infos)
        std::memcpy(infos, block + 8, n * NET_INFOBYTES);
    if (count)
        *count = (int32_t)n;
    // The length is fixed by the kind of link, not by the count: 148 bytes between two machines,
    // otherwise 568 with the unused slots zero.
    if (g.insession.load())
        NETGAME_control(33, block, g.twomachine ? 8 + 2 * NET_INFOBYTES : BLOCK);
    return 1;
}
