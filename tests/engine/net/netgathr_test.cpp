// The gathering server over UDP on the loopback, in one process: every
// service binds a free port, broadcasts go to 127.255.255.255 at the host's
// port, and a plain socket plays the stranger or a hand-driven peer.
#include "engine/net/netgathr.h"
#include "engine/net/ipx.h"
#include "engine/net/tcp.h"
#include "engine/net/udp.h"
#include "platform/net/sock.h"
#include "platform/registry/registry.h"
#include "tests/support/env_value.h"
#include "tests/support/netsocket.h"
#include "tests/support/printcapture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every service here opens with this one id, so the browsers and the host belong to the same game.
// The raw peer that ends the browse test sends a different id text.
const uint8_t APP[16] = {0x20, 0x60, 0x1F, 0x7C, 0xB7, 0xAC, 0xD3, 0x11,
                         0xB0, 0x98, 0x00, 0xA0, 0xC9, 0x81, 0xB0, 0xFC};

// Copies at most 31 characters, so with the array zeroed first byte 31 stays 0 and the name always
// ends. The maximum goes in as one byte: 4 is stored as 4, and a value above 255 would lose its
// high bits.
NetSessionDesc description(const char *name, uint32_t maximum)
{
    NetSessionDesc desc{};
    std::strncpy(reinterpret_cast<char *>(desc.bytes), name, 31);
    desc.bytes[48] = (uint8_t)maximum;
    return desc;
}

// A plain datagram socket on the loopback.
struct RawPeer {
    SockHandle handle = SOCK_INVALID;
    uint8_t address[NET_ADDRESSBYTES]{};

    // Port 0 lets the system choose a free port. The bound address is read back over the requested
    // one, so `address` holds the real port and can be handed to a service as a peer to join or
    // kill.
    explicit RawPeer(uint16_t port = 0)
    {
        const uint8_t loop[4] = {127, 0, 0, 1};
        handle = SOCK_datagram();
        SOCK_ipaddress(address, loop, port);
        SOCK_bind(handle, address);
        int length;
        SOCK_boundaddress(handle, address, &length);
    }
    ~RawPeer() { SOCK_close(handle); }

    void send(const uint8_t *to, uint8_t code, const std::vector<uint8_t> &data)
    {
        // The braces build a vector holding one byte, the code, not a vector of `code` elements.
        // The payload then follows it directly, with no length field between.
        std::vector<uint8_t> message{code};
        message.insert(message.end(), data.begin(), data.end());
        SOCK_sendto(handle, message.data(), (int)message.size(), to);
    }

    // An empty result means that nothing came within ms; a message without a payload still has its
    // code byte, so it has size 1.
    std::vector<uint8_t> next(int ms = 1000) { return nextdatagram(handle, ms); }

    // Datagrams until one with the code comes; empty when none in time.
    std::vector<uint8_t> await(uint8_t code)
    {
        // Messages with other codes are thrown away, so a test can wait for an answer while
        // unrelated traffic arrives. The first silent second ends the wait, and the limit of 50
        // ends it when other messages keep coming.
        for (int i = 0; i < 50; i++) {
            std::vector<uint8_t> got = next();
            if (got.empty() || got[0] == code)
                return got;
        }
        return {};
    }
};

// The fixed request id 77 lets a test check that the answer echoes it. Both texts are copied
// without a length check, so callers must pass short ones; the player's address and id stay zero.
std::vector<uint8_t> joinpayload(const uint8_t *host, const char *password, const char *name)
{
    NetJoin join{};
    join.requestid = 77;
    std::memcpy(join.host, host, NET_ADDRESSBYTES);
    std::strcpy(join.password, password);
    std::strcpy(join.player.name, name);
    std::vector<uint8_t> out(NETMSG_JOINBYTES);
    NETMSG_putjoin(out.data(), join);
    return out;
}

class GatherTest : public ::testing::Test {
protected:
    // The address setting is written before the protocol is registered and before any service
    // opens. The connection channel is turned on beside the captured one, because the message
    // tests look for printed lines.
    void SetUp() override
    {
        ASSERT_TRUE(REGFILE_set("Net Address", "127.0.0.1"));
        NETGATHR_register(&UDP_methods);
        startprintcapture(PRINT_NET);
        PRINT_setchannel(PRINT_CONNECTION, 1);
    }

    // Services are closed while their protocol is still registered, and printing is shut down last
    // so that closing can still print.
    void TearDown() override
    {
        for (GatherService *service : services_)
            NETGATHR_close(service);
        NETGATHR_unregisterall();
        PRINT_shutdown();
    }

    // A service that opened is remembered and closed by TearDown, so a test must not close it
    // itself. A failed open returns null and is not remembered.
    GatherService *open(const char *name)
    {
        GatherService *service = NETGATHR_open(APP, UDP_methods.guid, 0, name, "id");
        if (service)
            services_.push_back(service);
        return service;
    }

    // A host of a game for maximum players, broadcasts aimed at its port.
    GatherService *host(const char *password, uint32_t maximum)
    {
        GatherService *service = open("host");
        if (!service)
            return nullptr;
        NetSessionDesc desc = description("GAME", maximum);
        if (!NETGATHR_host(service, &desc, password, nullptr))
            return nullptr;
        UDP_methods.ownaddress(NETGATHR_base(service)->socket, hostaddress_);
        std::string broadcast = "127.255.255.255:" + std::to_string(SOCK_ipport(hostaddress_));
        EXPECT_TRUE(REGFILE_set("Net Broadcast", broadcast.c_str()));
        return service;
    }

    // Returns a copy taken at the moment of the call. Messages are handled while the test runs, so
    // a test that waits for a change has to call this again, as the lambdas given to eventually()
    // do.
    static NetGatherState state(GatherService *service)
    {
        NetGatherState seen;
        NETGATHR_state(service, &seen);
        return seen;
    }

    // The order of these members matters: user_ takes its value from folder_, so the folder must
    // be built first and is destroyed after it. Both exist before SetUp writes its first setting.
    TempFolder folder_;
    EnvValue user_{"ZANT_USER_DIR", folder_.path().c_str()};
    std::vector<GatherService *> services_;
    uint8_t hostaddress_[NET_ADDRESSBYTES]{};
};

struct Seen {
    int32_t players;
    std::string name;
};

// The browse callback has no context argument, so its results go into a global, which each test
// must clear before it browses.
std::vector<Seen> g_seen;

// Reads the description as text, which works because description() leaves a zero after the name.
// Returning 1 lets the browse go on to further answers.
int32_t collect(GatherService *, const NetSessionDesc *desc, int32_t players, const uint8_t *)
{
    g_seen.push_back({players, std::string(reinterpret_cast<const char *>(desc->bytes))});
    return 1;
}

std::vector<std::string> g_players;

// Builds one line per player: number 0 with the host flag and the name "host" gives "0 host host",
// and number 1 without the flag gives "1 browser".
int32_t listplayer(GatherService *, const NetPlayerRecord *record, int32_t number, int32_t ishost)
{
    g_players.push_back(std::to_string(number) + (ishost ? " host " : " ") + record->name);
    return 1;
}

TEST_F(GatherTest, BrowsersFindTheGameAndJoinsCountAsPlayers)
{
    GatherService *server = host("", 4);
    ASSERT_NE(server, nullptr);
    GatherService *browser = open("browser");
    ASSERT_NE(browser, nullptr);
    g_seen.clear();
    NETGATHR_browse(browser, collect, 32, "");
    ASSERT_EQ(g_seen.size(), 1u);
    // The host counts as a player although it holds no slot: an empty mask is reported as 1
    // player, and one joined client as 2.
    EXPECT_EQ(g_seen[0].players, 1);
    EXPECT_EQ(g_seen[0].name, "GAME");

    EXPECT_EQ(NETGATHR_join(browser, hostaddress_, ""), 1);
    // Bit 0 is the slot of the first client to join. The host has no bit of its own.
    EXPECT_EQ(state(server).mask, 1u);
    // Already joined to that host: 1 again, without asking.
    EXPECT_EQ(NETGATHR_join(browser, hostaddress_, ""), 1);
    g_seen.clear();
    GatherService *third = open("third");
    NETGATHR_browse(third, collect, 32, "");
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].players, 2);

    g_players.clear();
    // Both sides list the same two rows, but the return values differ: 1 when the joined client
    // asks, 2 when the host asks itself.
    EXPECT_EQ(NETGATHR_players(browser, listplayer), 1);
    EXPECT_EQ(g_players, (std::vector<std::string>{"0 host host", "1 browser"}));
    g_players.clear();
    EXPECT_EQ(NETGATHR_players(server, listplayer), 2);
    EXPECT_EQ(g_players, (std::vector<std::string>{"0 host host", "1 browser"}));

    // A game with another id is not answered.
    RawPeer stranger;
    // The payload is the game id as text with its terminating zero. Silence is the expected
    // result, so the wait is cut to 200 ms to keep the test short.
    stranger.send(hostaddress_, 'w', {'Q', 'O', 'G', 'A', 'M', 'E', ':', '0', 0});
    EXPECT_TRUE(stranger.next(200).empty());
}

// The rows run in order against one host for two players, itself included, so one slot is open. A
// wrong password gives -1 and takes nothing, the first good join gets slot 0, the same peer asking
// again gets slot 0 again, and the second peer finds the game full, -2. Moving the last row up
// would change the results.
TEST_F(GatherTest, JoinResults)
{
    GatherService *server = host("VEXMOR", 2);
    ASSERT_NE(server, nullptr);
    RawPeer first, second, wrong;
    const struct {
        RawPeer *peer;
        const char *password;
        int32_t result;
        uint32_t slot;
    } cases[] = {{&wrong, "NOPE", -1, 0}, {&first, "VEXMOR", 1, 0}, {&first, "VEXMOR", 1, 0}, {&second, "VEXMOR", -2, 0}};
    for (const auto &c : cases) {
        c.peer->send(hostaddress_, 'j', joinpayload(hostaddress_, c.password, "p"));
        std::vector<uint8_t> answer = c.peer->await('a');
        // One code byte plus the 32 bytes of the answer. The size is checked before parsing,
        // because the parser is given no length.
        ASSERT_EQ(answer.size(), 1u + NETMSG_JOINANSWERBYTES) << c.password;
        NetJoinAnswer parsed;
        NETMSG_getjoinanswer(answer.data() + 1, &parsed);
        EXPECT_EQ(parsed.requestid, 77u);
        EXPECT_EQ(parsed.result, c.result) << c.password;
        EXPECT_EQ(parsed.slot, c.slot);
    }
    // One bit for four requests: the repeated join took no second slot and the refused ones left
    // none behind. With a refusal the slot field is 0 as well, so it means something only when the
    // result is 1.
    EXPECT_EQ(state(server).mask, 1u);
}

// A join check that turns everyone away: returning 0 is what makes the host answer -3.
int32_t refuse(GatherService *, const NetPlayerRecord *, int32_t, int32_t)
{
    return 0;
}

TEST_F(GatherTest, ARefusingJoinCheckAnswersMinusThreeAndFreesTheSlot)
{
    // Hosts by hand because the fixture's host() passes no join check. That is also why
    // hostaddress_ has to be filled here before a peer can send to it.
    GatherService *server = open("host");
    NetSessionDesc desc = description("GAME", 4);
    ASSERT_TRUE(NETGATHR_host(server, &desc, "", refuse));
    UDP_methods.ownaddress(NETGATHR_base(server)->socket, hostaddress_);
    RawPeer joiner;
    joiner.send(hostaddress_, 'j', joinpayload(hostaddress_, "", "p"));
    std::vector<uint8_t> answer = joiner.await('a');
    ASSERT_EQ(answer.size(), 33u);
    NetJoinAnswer parsed;
    NETMSG_getjoinanswer(answer.data() + 1, &parsed);
    EXPECT_EQ(parsed.result, -3);
    // The password and the player count were both fine, so only the check refused; the empty mask
    // shows that no slot stays taken after it.
    EXPECT_EQ(state(server).mask, 0u);
}

TEST_F(GatherTest, RequestsAreResentUntilTheyFail)
{
    GatherService *joiner = open("joiner");
    RawPeer silent;
    // Starts at a value that is none of the join results, so a call that never set it would show.
    int32_t result = -9;
    // The join blocks until it is answered or gives up, so it runs on its own thread while this
    // one plays the silent host and counts the requests.
    std::thread asking([&] { result = NETGATHR_join(joiner, silent.address, ""); });
    int sends = 0;
    uint32_t firstid = 0;
    bool sameid = true;
    // The loop ends at the first second without a request. That is far longer than the gap between
    // two resends, so it means the joiner has given up.
    for (std::vector<uint8_t> got; !(got = silent.next(1000)).empty();) {
        ASSERT_EQ(got[0], 'j');
        ASSERT_EQ(got.size(), 1u + NETMSG_JOINBYTES);
        uint32_t id = NETMSG_get32(got.data() + 1);
        if (sends++ == 0)
            firstid = id;
        // All resends carry the id of the first request, which lets a host or joiner treat them as
        // one question.
        sameid = sameid && id == firstid;
    }
    // Joining the thread first makes its write to result visible here.
    asking.join();
    EXPECT_EQ(result, 0);
    // (100 + 9) / 10 = 10 ticks apart, for 2 x 100 ticks.
    EXPECT_EQ(sends, 20);
    EXPECT_TRUE(sameid);
}

TEST_F(GatherTest, KeepAlivesEveryHundredTicksAndSilentPlayersDropAfterTheirLife)
{
    GatherService *server = host("", 4);
    ASSERT_NE(server, nullptr);
    RawPeer player;
    player.send(hostaddress_, 'j', joinpayload(hostaddress_, "", "p"));
    ASSERT_FALSE(player.await('a').empty());
    // Time for the service moves only with these calls, so 99 of them must send nothing and the
    // hundredth must send the keep-alive, however slow the machine is.
    for (int tick = 1; tick <= 99; tick++)
        NETGATHR_tick();
    EXPECT_TRUE(player.next(50).empty());
    NETGATHR_tick();
    std::vector<uint8_t> keepalive = player.next();
    ASSERT_EQ(keepalive, std::vector<uint8_t>{'*'});
    // The answer refreshes the slot.
    player.send(hostaddress_, '*', {});
    // The answer arrives in its own time, so the test polls until the countdown is back at its
    // full value. Ticking earlier would start the count below from an unknown number.
    ASSERT_TRUE(eventually([&] { return NETGATHR_countdown(server, 0) == NETGATHR_LIFE; }));
    for (int tick = 0; tick < NETGATHR_LIFE; tick++)
        NETGATHR_tick();
    // A countdown of 0 still holds the slot. It is freed by the tick after that, so a silent
    // player lasts NETGATHR_LIFE + 1 ticks.
    EXPECT_EQ(NETGATHR_countdown(server, 0), 0);
    EXPECT_EQ(state(server).mask, 1u);
    NETGATHR_tick();
    EXPECT_EQ(state(server).mask, 0u);
}

TEST_F(GatherTest, OnlyTheHostMayKillAPlayer)
{
    // This service has neither hosted nor joined, which is enough to be refused; the refusal shows
    // only as a printed line, as the call gives no result.
    GatherService *client = open("client");
    uint8_t nobody[NET_ADDRESSBYTES] = {};
    NET_killplayer(client, nobody);
    EXPECT_TRUE(printedline("NET_killplayer - ONLY THE GAME SERVER MAY CALL killnetplayer.\n"));

    GatherService *server = host("", 4);
    RawPeer player;
    player.send(hostaddress_, 'j', joinpayload(hostaddress_, "", "p"));
    ASSERT_FALSE(player.await('a').empty());
    NET_killplayer(server, player.address);
    // The removed player is told with a bare 'K', and its slot is freed at once, without waiting
    // for an answer.
    EXPECT_EQ(player.await('K'), std::vector<uint8_t>{'K'});
    EXPECT_EQ(state(server).mask, 0u);
}

// Codes with a fixed payload, each sent empty, one byte short, exact and
// long, by a stranger and by a player holding a slot, to the host.
TEST_F(GatherTest, HostileMessagesToTheHost)
{
    GatherService *server = host("", 8);
    ASSERT_NE(server, nullptr);
    // Only codes with a payload are listed, because need - 1 has to be a valid length.
    const char codes[] = {'r', 'd', 'j', 'a', 'g', 'p', '?', 'b'};
    for (char code : codes) {
        int32_t need = NETMSG_payload((uint8_t)code);
        for (int32_t length : {0, need - 1, need, need + 9}) {
            bool isshort = length < need;
            // Fresh sockets on each pass: the player joins and so holds a slot, while the stranger
            // is unknown to the host.
            RawPeer stranger, player;
            player.send(hostaddress_, 'j', joinpayload(hostaddress_, "", "p"));
            ASSERT_FALSE(player.await('a').empty());
            uint32_t held = state(server).mask;
            uint32_t dropped = state(server).dropped;
            // Zeros: a join from the stranger names an empty password and
            // takes a slot as any join would.
            std::vector<uint8_t> data((size_t)length, 0);
            stranger.send(hostaddress_, (uint8_t)code, data);
            player.send(hostaddress_, (uint8_t)code, data);
            if (isshort) {
                // Both short messages are counted, but only the player's has a further cost: it is
                // told 'K' and loses its slot. held & (held - 1) clears the lowest set bit, so
                // with the player alone in slot 0 the mask goes from 1 to 0.
                ASSERT_TRUE(eventually([&] { return state(server).dropped == dropped + 2; })) << code << length;
                EXPECT_EQ(player.await('K'), std::vector<uint8_t>{'K'}) << code << length;
                EXPECT_EQ(state(server).mask, held & (held - 1)) << code << length; // the player's slot only
            } else {
                // An exact or long message is read for its fixed part.
                player.send(hostaddress_, 'r', std::vector<uint8_t>(NETMSG_INFOBYTES, 0));
                ASSERT_FALSE(player.await('d').empty()) << code << length;
                EXPECT_EQ(state(server).dropped, dropped);
            }
            // Leaving and hosting again empties the slots for the next pass. hostaddress_ is not
            // read again, so the service has to keep its port through both calls.
            NETGATHR_leave(server);
            NetSessionDesc desc = description("GAME", 8);
            ASSERT_TRUE(NETGATHR_host(server, &desc, "", nullptr));
        }
    }
    EXPECT_TRUE(printedline("dropped"));
    EXPECT_TRUE(printedline("removed"));
}

TEST_F(GatherTest, AStrangerCannotDropAClientButItsServerCan)
{
    GatherService *server = host("", 4);
    GatherService *client = open("client");
    ASSERT_EQ(NETGATHR_join(client, hostaddress_, ""), 1);
    RawPeer stranger;
    uint8_t clientaddress[NET_ADDRESSBYTES];
    UDP_methods.ownaddress(NETGATHR_base(client)->socket, clientaddress);
    const char codes[] = {'K', 'b', 'a', 'd', 'p', '?'};
    for (char code : codes) {
        std::vector<uint8_t> data((size_t)NETMSG_payload((uint8_t)code), 0);
        stranger.send(clientaddress, (uint8_t)code, data);
        // Short ones are only dropped (a kill has no payload to miss).
        stranger.send(clientaddress, (uint8_t)code, {1});
    }
    // Six codes were sent short, but the kill needs no payload, so five are counted. Waiting for
    // the count also ensures the messages were handled before the checks below.
    ASSERT_TRUE(eventually([&] { return state(client).dropped == 5; }));
    EXPECT_TRUE(stranger.next(100).empty());
    // No tick has run since the join, so both counters must still be at their starting values;
    // anything lower would mean that a stranger's message had touched them.
    EXPECT_EQ(state(client).joined, NETGATHR_LIFE);
    EXPECT_EQ(state(client).keepalive, NETGATHR_KEEPALIVE);

    // Cut short by its own server: dropped and counted, still joined.
    for (char code : codes) {
        int32_t need = NETMSG_payload((uint8_t)code);
        if (need == 0)
            continue;
        std::vector<uint8_t> data((size_t)need - 1, 0);
        uint32_t dropped = state(client).dropped;
        // Handing the message straight to the handler lets the test name the host as its sender,
        // which a raw socket could not do. The call is synchronous, so the results can be checked
        // without polling.
        NETGATHR_handle(NETGATHR_base(client), hostaddress_, (uint8_t)code, data.data(), (int32_t)data.size());
        EXPECT_EQ(state(client).dropped, dropped + 1) << code;
        EXPECT_EQ(state(client).joined, NETGATHR_LIFE) << code;
    }
    // A kill needs no payload: from the server it drops the client.
    NETGATHR_handle(NETGATHR_base(client), hostaddress_, 'K', nullptr, 0);
    EXPECT_EQ(state(client).joined, 0);
    EXPECT_EQ(state(client).keepalive, 0);

    // The client left without the host knowing, so its old slot may still be held there; the join
    // must give 1 all the same. Then the host leaves, and the client learns of it by message,
    // hence the polling.
    ASSERT_EQ(NETGATHR_join(client, hostaddress_, ""), 1);
    NETGATHR_leave(server);
    ASSERT_TRUE(eventually([&] { return state(client).joined == 0; }));
}

// A browse takes every answer that comes in its time, several from one host
// among them.
int32_t g_answers = 0;

int32_t countanswer(GatherService *, const NetSessionDesc *, int32_t, const uint8_t *)
{
    g_answers++;
    return 1;
}

TEST_F(GatherTest, ABrowseTakesEveryAnswerInItsTime)
{
    ASSERT_NE(host("", 4), nullptr);
    GatherService *browser = open("browser");
    uint8_t browseraddress[NET_ADDRESSBYTES];
    UDP_methods.ownaddress(NETGATHR_base(browser)->socket, browseraddress);
    RawPeer other;
    std::vector<uint8_t> info(NETMSG_INFOBYTES, 0);
    g_answers = 0;
    // Two more unsolicited answers from another machine while the browse runs.
    std::thread answering([&] {
        // The browse below blocks this thread, so a second one sends the extra answers. The delay
        // gives the browse time to start, and 50 ms is well inside its time.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        other.send(browseraddress, 'd', info);
        other.send(browseraddress, 'd', info);
    });
    NETGATHR_browse(browser, countanswer, 32, "");
    answering.join();
    // One answer from the host and two from the other socket. Those two are the same bytes from
    // the same address, so repeated answers are not merged.
    EXPECT_EQ(g_answers, 3);
}

} // namespace

namespace {

// The length of 16 is given because an id may contain zero bytes, which would end a plain text
// early.
void listguid(const uint8_t guid[16], void *context)
{
    static_cast<std::vector<std::string> *>(context)->emplace_back(reinterpret_cast<const char *>(guid), 16);
}

// With "Net Address" given, the probes find a network on the loopback: UDP
// and IPX serve the gathering server, TCP/IP its own service.
TEST_F(GatherTest, TheProbesRegisterTheirProtocols)
{
    // Removes the row that SetUp registered, so that the count of 3 and the order below come from
    // the probes alone.
    NETGATHR_unregisterall();
    // The probes return a pointer to the id inside their own method table, and these checks
    // compare pointers, not the 16 bytes.
    ASSERT_EQ(UDP_probe(), UDP_methods.guid);
    ASSERT_EQ(IPX_probe(), IPX_methods.guid);
    ASSERT_EQ(TCP_probe(), TCP_methods.guid);
    std::vector<std::string> guids;
    EXPECT_EQ(NETGATHR_enumerate(listguid, &guids), 3);
    EXPECT_EQ(guids[2], std::string(reinterpret_cast<const char *>(TCP_methods.guid), 16));
    // The TCP/IP row has no gathering server to open.
    EXPECT_EQ(NETGATHR_open(APP, TCP_methods.guid, 0, "x", "y"), nullptr);
    // Opened without the fixture's open(), so TearDown does not know of it and it must be closed
    // here.
    GatherService *ipx = NETGATHR_open(APP, IPX_methods.guid, 0, "x", "y");
    ASSERT_NE(ipx, nullptr);
    NETGATHR_close(ipx);
}

} // namespace
