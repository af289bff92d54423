/*
 * Runs one lobby command over a chosen protocol and reports it as plain lines on stdout.
 * NETLAB_lobby takes the options NLLOBBY_parse filled, brings up the heap and the timer and
 * settles the port, then either goes to tcp() or opens a gathering service for host(), browse() or
 * join(). The gathering callbacks get no pointer of the caller's own, so found() and takepeer()
 * leave their results in globals that are cleared before each query. When a link test is asked
 * for, its outcome decides the status, unless a joined game drops afterwards.
 */
#include "tools/netlab/lobby.h"

#include "engine/mem/heap.h"
#include "engine/net/conn.h"
#include "engine/net/ipx.h"
#include "engine/net/tcp.h"
#include "engine/net/netgathr.h"
#include "engine/net/netreg.h"
#include "engine/net/udp.h"
#include "engine/sys/poll.h"
#include "engine/timer/timer.h"
#include "platform/net/sock.h"
#include "platform/proc/termsignal.h"
#include "tools/netlab/lobbylink.h"

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The application GUID of the lobby's browse mode.
const uint8_t APP[16] = {0x20, 0x60, 0x1F, 0x7C, 0xB7, 0xAC, 0xD3, 0x11,
                         0xB0, 0x98, 0x00, 0xA0, 0xC9, 0x81, 0xB0, 0xFC};

struct Game {
    std::string name;
    int32_t players;
    uint8_t address[NET_ADDRESSBYTES];
};

// The position in this list is the game number that browse() prints and target() accepts.
std::vector<Game> g_games;
const ProtocolMethods *g_protocol = nullptr;

const ProtocolMethods *protocolnamed(const std::string &name)
{
    if (name == "udp")
        return &UDP_methods;
    if (name == "ipx")
        return &IPX_methods;
    if (name == "tcp")
        return &TCP_methods;
    return nullptr;
}

std::string addresstext(GatherService *service, const uint8_t *address)
{
    // The text stays "?" and the port 0 if the protocol writes nothing. g_protocol has to be set
    // by then.
    char text[64] = "?";
    uint16_t port = 0;
    g_protocol->addresstotext(NETGATHR_base(service)->socket, address, text, &port);
    return std::string(text) + ":" + std::to_string(port);
}

int32_t found(GatherService *, const NetSessionDesc *desc, int32_t players, const uint8_t *address)
{
    // The name field is 32 bytes and may be full; the 33rd byte keeps the copy terminated.
    char name[33] = {};
    std::memcpy(name, desc->bytes, 32);
    // A host answers every query it hears: one entry per address, the
    // latest count.
    for (Game &game : g_games) {
        // A nonzero compare means the same address here, the reverse of memcmp. The entry keeps
        // its place, so game numbers do not shift when a host answers again.
        if (g_protocol->compare(game.address, address)) {
            game.players = players;
            return 1;
        }
    }
    Game game{name, players, {}};
    std::memcpy(game.address, address, NET_ADDRESSBYTES);
    g_games.push_back(game);
    return 1;
}

int32_t listed(GatherService *service, const NetPlayerRecord *record, int32_t number, int32_t ishost)
{
    std::printf("player %d %s%s %s\n", number, record->name, ishost ? " host" : "",
                addresstext(service, record->address).c_str());
    return 1;
}

bool stopped(std::chrono::steady_clock::time_point until, bool timed)
{
    // The signal is asked for first, so it ends an untimed wait as well; until is ignored when
    // timed is false.
    return TERMSIG_take() || (timed && std::chrono::steady_clock::now() >= until);
}

void printlink(bool ok, const LobbyLinkResult &result)
{
    std::printf("link sent %d received %d %s\n", result.sent, result.received,
                ok ? "in order" : (result.opened ? "incomplete" : "not opened"));
    std::fflush(stdout);
}

uint8_t g_peer[NET_ADDRESSBYTES];
bool g_peerfound = false;

int32_t takepeer(GatherService *, const NetPlayerRecord *record, int32_t, int32_t ishost)
{
    // The host is in the player list too and is passed over. The first other player is kept and
    // answered with 0, where the remaining callbacks return 1.
    if (ishost)
        return 1;
    std::memcpy(g_peer, record->address, NET_ADDRESSBYTES);
    g_peerfound = true;
    return 0;
}

// The first joined player's address, when one is there.
bool joinedpeer(GatherService *service, uint8_t *address)
{
    // Without the reset, a player found by an earlier call would be reported again after leaving.
    g_peerfound = false;
    NETGATHR_players(service, takepeer);
    if (g_peerfound)
        std::memcpy(address, g_peer, NET_ADDRESSBYTES);
    return g_peerfound;
}

int host(GatherService *service, const LobbyOptions &options)
{
    NetSessionDesc desc{};
    // At most 31 bytes go into the zeroed description, so the name stays terminated in its 32-byte
    // field.
    std::strncpy(reinterpret_cast<char *>(desc.bytes), options.name.c_str(), 31);
    // Fits a byte, as the parser limits the maximum to 32.
    desc.bytes[48] = (uint8_t)options.maximum;
    if (!NETGATHR_host(service, &desc, options.password.c_str(), nullptr)) {
        std::puts("host failed");
        return 1;
    }
    // The port is read back from the socket, so the line is right even when port 0 left the choice
    // to the system.
    std::printf("hosting %s port %u\n", options.name.c_str(), g_protocol->port(NETGATHR_base(service)->socket));
    std::fflush(stdout);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds((int64_t)(options.seconds * 1000));
    // The host alone counts as one, so nothing is printed until somebody joins.
    int32_t shown = 1;
    // Starts out true when no link test is wanted, which keeps the loop from looking for a peer.
    bool linked = options.link <= 0;
    int status = 0;
    while (!stopped(until, options.seconds > 0)) {
        POLL_forticks(5);
        NetGatherState state;
        NETGATHR_state(service, &state);
        // The mask has one bit for each joined player and none for the host: 0b101 makes 3
        // players.
        int32_t players = std::popcount(state.mask) + 1;
        if (players != shown) {
            shown = players;
            std::printf("players %d\n", players);
            std::fflush(stdout);
        }
        uint8_t peer[NET_ADDRESSBYTES];
        if (!linked && joinedpeer(service, peer)) {
            // Set before the run, so the test is made once, with the first player found, and is
            // not repeated after a failure. Hosting goes on until stopped, and the status is kept
            // for then.
            linked = true;
            LobbyLinkResult result;
            bool ok = LOBBYLINK_run(service, peer, options.link, 60, &result);
            printlink(ok, result);
            status = ok ? 0 : 1;
        }
    }
    std::puts("stopped");
    return status;
}

// The host named by a game number (a browse first) or an address text.
bool target(GatherService *service, const LobbyOptions &options, uint8_t *address)
{
    const std::string &text = options.target;
    // One or two digits are a game number and anything else is address text: "12" picks a game,
    // "192" is handed to the protocol to parse.
    bool number = !text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos;
    if (!number)
        return g_protocol->texttoaddress(NETGATHR_base(service)->socket, text.c_str(), NETREG_port(), address);
    g_games.clear();
    NETGATHR_browse(service, found, options.ticks, options.password.c_str());
    // Numbers follow the order in which hosts answered this browse, so they can differ from those
    // an earlier run printed.
    size_t index = (size_t)std::atoi(text.c_str());
    if (index >= g_games.size())
        return false;
    std::memcpy(address, g_games[index].address, NET_ADDRESSBYTES);
    return true;
}

int join(GatherService *service, const LobbyOptions &options, bool list)
{
    uint8_t address[NET_ADDRESSBYTES];
    if (!target(service, options, address)) {
        std::printf("no game %s\n", options.target.c_str());
        return 1;
    }
    int32_t result = NETGATHR_join(service, address, options.password.c_str());
    std::printf("join %d\n", result);
    std::fflush(stdout);
    if (result != 1)
        return 1;
    // The players command joins just to read the list and leaves again at once, skipping the link
    // test and the wait below.
    if (list) {
        int32_t answered = NETGATHR_players(service, listed);
        std::printf("players %s\n", answered ? "listed" : "not listed");
        NETGATHR_leave(service);
        return answered ? 0 : 1;
    }
    int status = 0;
    if (options.link > 0) {
        NetGatherState state;
        NETGATHR_state(service, &state);
        LobbyLinkResult linked;
        // The peer is the server address the service holds after the join, not the text the user
        // gave.
        bool ok = LOBBYLINK_run(service, state.server, options.link, 60, &linked);
        printlink(ok, linked);
        status = ok ? 0 : 1;
    }
    // The time starts after the link test, so a long test does not shorten the stay.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds((int64_t)(options.seconds * 1000));
    while (!stopped(until, options.seconds > 0)) {
        POLL_forticks(5);
        NetGatherState state;
        NETGATHR_state(service, &state);
        // A lost game gives status 1 even when the link test before it passed.
        if (state.joined == 0) {
            std::puts("dropped");
            return 1;
        }
    }
    return status;
}

int browse(GatherService *service, const LobbyOptions &options)
{
    g_games.clear();
    NETGATHR_browse(service, found, options.ticks, options.password.c_str());
    for (size_t i = 0; i < g_games.size(); i++)
        std::printf("game %zu %s players %d address %s\n", i, g_games[i].name.c_str(), g_games[i].players,
                    addresstext(service, g_games[i].address).c_str());
    std::printf("games %zu\n", g_games.size());
    // Finding no game is a result, not a failure, so the status is still 0.
    return 0;
}

// TCP/IP has no lobby: a host listens and takes links, a joiner connects
// one to an address; browsing finds nothing.
int tcp(const LobbyOptions &options, uint16_t port)
{
    // Browse and players get the answers a script expects from the other protocols, without
    // opening the service.
    if (options.command == "browse") {
        std::puts("games 0");
        return 0;
    }
    if (options.command == "players") {
        std::puts("join 0");
        return 1;
    }
    const uint8_t app[16] = {0};
    if (!TCPSVC_open(app, port, options.name.c_str(), "netlab")) {
        std::fprintf(stderr, "netlab: the tcp service did not open on port %u\n", port);
        return 1;
    }
    int status = 0;
    if (options.command == "host") {
        std::printf("listening port %u\n", TCPSVC_port());
        std::fflush(stdout);
    }
    if (options.link > 0) {
        uint8_t address[NET_ADDRESSBYTES];
        bool joining = options.command == "join";
        if (joining && !UDP_texttoaddress(options.target.c_str(), NETREG_port(), address)) {
            std::printf("no game %s\n", options.target.c_str());
            TCPSVC_close();
            return 1;
        }
        LobbyLinkResult result;
        // Only a joiner passes an address; a host hands over a null pointer, as it has nobody to
        // connect to.
        bool ok = LOBBYLINK_tcp(joining ? address : nullptr, options.link, 60, &result);
        printlink(ok, result);
        status = ok ? 0 : 1;
    } else if (options.command == "join") {
        // Without a link test there is nothing a joiner could do here, so it reports a failed
        // join.
        std::puts("join 0");
        status = 1;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds((int64_t)(options.seconds * 1000));
    // Only a host stays on for further links; a joiner closes as soon as its test is over.
    while (options.command == "host" && !stopped(until, options.seconds > 0))
        POLL_forticks(5);
    TCPSVC_close();
    return status;
}

} // namespace

bool NLLOBBY_parse(int argc, char **argv, LobbyOptions *options)
{
    if (argc < 3)
        return false;
    options->command = argv[2];
    int i = 3;
    // The word after the command is taken as the target whatever it looks like. In "join --name
    // x", "--name" becomes the target and the leftover "x" fails the parse.
    if ((options->command == "join" || options->command == "players") && i < argc)
        options->target = argv[i++];
    for (; i < argc; i++) {
        std::string word = argv[i];
        bool value = i + 1 < argc;
        // An option that is the last word has no value, matches no branch and ends in the refusal
        // below.
        if (word == "--name" && value)
            options->name = argv[++i];
        else if (word == "--max" && value)
            options->maximum = std::atoi(argv[++i]);
        else if (word == "--password" && value)
            options->password = argv[++i];
        else if (word == "--ticks" && value)
            options->ticks = std::atoi(argv[++i]);
        else if (word == "--protocol" && value)
            options->protocol = argv[++i];
        else if (word == "--port" && value)
            options->port = std::atoi(argv[++i]);
        else if (word == "--seconds" && value)
            options->seconds = std::strtod(argv[++i], nullptr);
        else if (word == "--link" && value)
            options->link = std::atoi(argv[++i]);
        else
            return false;
    }
    const std::string &c = options->command;
    bool known = c == "host" || c == "browse" || c == "join" || c == "players";
    bool needstarget = c == "join" || c == "players";
    // A port of -1 stands for none chosen. Text that is not a number becomes 0 through atoi, which
    // ticks refuses but port and maximum accept.
    return known && (!needstarget || !options->target.empty()) && options->port >= -1 && options->port <= 65535 &&
           options->maximum >= 0 && options->maximum <= 32 && options->ticks > 0;
}

int NETLAB_lobby(const LobbyOptions &options)
{
    // Set before anything else, because the callbacks and address helpers go through this global.
    g_protocol = protocolnamed(options.protocol);
    if (!g_protocol) {
        std::fprintf(stderr, "netlab: no protocol %s\n", options.protocol.c_str());
        return 2;
    }
    MEM_defaultflags = 0;
    if (MEM_init(16 << 20) <= 0 || !TIMER_init(100)) {
        std::fputs("netlab: no memory or no timer\n", stderr);
        return 1;
    }
    // Installed ahead of the waiting loops, which learn of a signal through stopped().
    TERMSIG_install();
    CONNpackettimeout.store(1500);
    // A host takes the lobby's port; the others a free one of their own, so
    // that several can run beside a host on one machine, broadcasting to
    // the lobby's port.
    bool hosting = options.command == "host";
    // A given port wins for every command, 0 included. Otherwise a host gets the lobby's port, and
    // the others pass 0 to let the system choose.
    uint16_t port = options.port >= 0 ? (uint16_t)options.port : hosting ? NETREG_port() : 0;
    if (!hosting && options.port < 0)
        NETREG_setbroadcastport(NETREG_port());
    // Branches off before the gathering service is opened, as TCP/IP does not use one, and stops
    // the timer itself.
    if (g_protocol == &TCP_methods) {
        int status = tcp(options, hosting || options.port >= 0 ? port : 0);
        TIMER_shutdown();
        return status;
    }
    // The open below names the protocol only by its guid, so the methods have to be registered
    // first.
    NETGATHR_register(g_protocol);
    GatherService *service = NETGATHR_open(APP, g_protocol->guid, port, options.name.c_str(), "netlab");
    if (!service) {
        std::fprintf(stderr, "netlab: the %s service did not open on port %u\n", options.protocol.c_str(), port);
        return 1;
    }
    int status;
    if (hosting)
        status = host(service, options);
    else if (options.command == "browse")
        status = browse(service, options);
    else
        status = join(service, options, options.command == "players");
    std::fflush(stdout);
    // Closed while the timer still runs, the reverse of the order in which they were started.
    NETGATHR_close(service);
    TIMER_shutdown();
    return status;
}
