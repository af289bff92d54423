// The gathering server.
//
// Every message is handled on the socket's receive thread under the
// service's lock; requests wait on the calling thread until the handler
// marks them answered; the per-tick check runs on the secondary timer.
// Messages are read only once their code's whole payload is there: a short
// one is dropped and counted, and a player whose slot sends one is removed,
// so a broken or hostile peer cannot keep a slot with garbage.
#include "engine/net/netgathr.h"

#include "engine/debug/print.h"
#include "engine/net/netlink.h"
#include "engine/net/netpkt.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "engine/timer/timer2.h"
#include "engine/win/msgtable.h"
#include "platform/thread/syswake.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Runs both ends of a gathering: a host keeps its players in numbered slots, and a client asks a
// host for its session, its players or a place. A datagram enters through arrived, which offers it
// to the links first and then passes it to NETGATHR_handle, where the length is checked before
// handle picks the work by code. Calls that need a reply publish a Request in the service's
// waiting pointer, and the handlers fill it in. Where both locks are held, g_lock is taken before
// a service's lock, so code holding a service's lock must not take g_lock.
constexpr int32_t MAXPLAYERS = 32;
constexpr int32_t MAXREPORTED = 16;
constexpr int32_t MAXDATA = 281;

// A slot's contents count only while its bit in the game's mask is set; freeing the slot leaves
// the record behind.
struct Slot {
    NetPlayerRecord record;
    // Ticks left before the player is dropped for silence; a keepalive or data message from its
    // address sets it back to NETGATHR_LIFE.
    int32_t countdown;
    uint32_t number;
};

struct HostedGame {
    // A closed game keeps its players but answers neither queries nor joins, and the tick leaves
    // its countdowns alone.
    bool closed;
    char gameid[NETMSG_GAMEIDBYTES];
    char password[NETMSG_PASSWORDBYTES + 1];
    NetJoinCheck check;
    // Bit i is set while slot[i] is held. With at most 31 slots, bit 31 stays clear, and a shift
    // by a slot number stays in range.
    uint32_t mask;
    NetSessionDesc desc;
    int32_t slots; // maximum players minus 1
    Slot slot[MAXPLAYERS - 1];
};

// One question and the place for its answer. It lives on the stack of the calling function, so the
// service's waiting pointer must stop pointing at it, under the service's lock, before that
// function returns.
struct Request {
    uint32_t id = 0;
    uint8_t to[NET_ADDRESSBYTES]{};
    bool browse = false;
    // Atomic because the waiting thread reads it without the lock. The handler stores 1 after the
    // results are written, so a waiter that sees 1 also sees them.
    std::atomic<int32_t> answered{0};
    NetBrowseFn browsefn = nullptr;
    NetPlayerFn playerfn = nullptr;
    bool stopped = false; // a callback answered 0
    NetSessionDesc desc{};
    uint32_t mask = 0;
    NetJoinAnswer join{};
};

} // namespace

struct GatherService {
    NetService base; // first: the links reach the service through it
    std::recursive_mutex lock;
    NetQueryCheck querycheck;
    NetAnnounceFn announce;
    HostedGame *hosted;
    // The one request the handlers may answer. A newer request replaces it, after which answers to
    // the older one no longer match.
    Request *waiting;
    uint8_t server[NET_ADDRESSBYTES];
    NetPlayerRecord own;
    uint8_t guid[16];
    int32_t keepalive;
    // Ticks of membership left; above zero means joined. A host sets it too, which is why
    // joinedclient also tests hosted.
    int32_t joined;
    uint32_t dropped;
    uint8_t reported[MAXREPORTED][NET_ADDRESSBYTES];
    int32_t reportedcount;
};

namespace {

std::mutex g_lock; // the registry and the open services
struct Registered {
    const ProtocolMethods *protocol;
    NetServiceKind kind;
};
std::vector<Registered> g_protocols;
std::vector<GatherService *> g_services;
std::atomic<uint32_t> g_requestid{0};
bool g_exithandler = false;

GatherService *gatherof(NetService *service)
{
    return reinterpret_cast<GatherService *>(service);
}

const ProtocolMethods *protocolof(GatherService *service)
{
    return service->base.protocol;
}

bool sameaddress(GatherService *service, const uint8_t *a, const uint8_t *b)
{
    return protocolof(service)->compare(a, b) != 0;
}

void sendto(GatherService *service, const uint8_t *address, uint8_t code, const void *data, int32_t length)
{
    protocolof(service)->send(service->base.socket, address, code, data, length);
}

// The slot the address holds in the hosted game, -1 when none.
int32_t slotof(GatherService *service, const uint8_t *address)
{
    HostedGame *game = service->hosted;
    if (!game)
        return -1;
    for (int32_t i = 0; i < game->slots; i++) {
        // The mask is tested first, since a freed slot still holds its last player's address and
        // would otherwise match.
        if ((game->mask >> i & 1) && sameaddress(service, game->slot[i].record.address, address))
            return i;
    }
    return -1;
}

// Frees the slot by clearing its mask bit, without telling the player; killslot sends the message
// first. Needs a hosted game.
void freeslot(GatherService *service, int32_t slot)
{
    service->hosted->slot[slot].countdown = 0;
    service->hosted->mask &= ~(1u << slot);
}

void textof(GatherService *service, const uint8_t *address, char *text)
{
    uint16_t port = 0;
    char dotted[64] = "?";
    if (protocolof(service)->addresstotext)
        protocolof(service)->addresstotext(service->base.socket, address, dotted, &port);
    std::snprintf(text, 96, "%s:%u", dotted, port);
}

// Says once per sender that its messages are cut short.
void reportshort(GatherService *service, const uint8_t *address, uint8_t code, int32_t length)
{
    service->dropped++;
    for (int32_t i = 0; i < service->reportedcount; i++) {
        if (sameaddress(service, service->reported[i], address))
            return;
    }
    if (service->reportedcount < MAXREPORTED)
        std::memcpy(service->reported[service->reportedcount++], address, NET_ADDRESSBYTES);
    char text[96];
    textof(service, address, text);
    PRINT_printf(PRINT_NET, "netgathr: '%c' from %s dropped: %d bytes of %d\n", code, text, length,
                 NETMSG_payload(code));
}

void ownrecord(GatherService *service, NetPlayerRecord *record)
{
    *record = service->own;
    protocolof(service)->ownaddress(service->base.socket, record->address);
}

// Needs a hosted game, which both callers check. A requestid of 0 marks the reply to a browse
// query, as no request made by runrequest has that number.
void sendinfo(GatherService *service, const uint8_t *to, uint32_t requestid)
{
    NetInfo info{};
    info.requestid = requestid;
    protocolof(service)->ownaddress(service->base.socket, info.host);
    std::memcpy(info.guid, service->guid, 16);
    info.desc = service->hosted->desc;
    info.mask = service->hosted->mask;
    uint8_t payload[NETMSG_INFOBYTES];
    NETMSG_putinfo(payload, info);
    sendto(service, to, NETMSG_INFO, payload, sizeof payload);
}

// Late replies to an abandoned request fail on the number, and replies from another machine fail
// on the address. A browse is left out because it has no single address to compare with.
bool answers(GatherService *service, const uint8_t *from, uint32_t requestid)
{
    Request *request = service->waiting;
    return request && !request->browse && request->id == requestid && sameaddress(service, from, request->to);
}

void answered(Request *request)
{
    request->answered.store(1);
    SYS_wordwake(request->answered);
}

void handlejoin(GatherService *service, const uint8_t *from, const uint8_t *data)
{
    HostedGame *game = service->hosted;
    if (!game || game->closed)
        return;
    NetJoin join;
    NETMSG_getjoin(data, &join);
    // -2, no room, stands unless a branch below changes it. 1 means accepted, -1 a wrong password
    // and -3 a refusal by the game's check.
    NetJoinAnswer answer{join.requestid, {}, -2, 0};
    std::memcpy(answer.host, join.host, NET_ADDRESSBYTES);
    int32_t held = slotof(service, from);
    // A join is resent until answered, so one from a player who already has a slot gets the same
    // slot again rather than a second one.
    if (held >= 0) {
        answer.result = 1;
        answer.slot = (uint32_t)held;
    } else if (game->password[0] && std::strncmp(game->password, join.password, NETMSG_PASSWORDBYTES) != 0) {
        answer.result = -1;
    } else if (std::popcount(game->mask) < game->slots) {
        // The lowest free slot is the count of one bits from the bottom: mask 1011 in binary gives
        // slot 2. The test above ensures that the result is below game->slots.
        int32_t slot = std::countr_one(game->mask);
        Slot &taken = game->slot[slot];
        taken.record = join.player;
        // The sender's address replaces the one in the record, since later messages are matched to
        // the slot by where they come from.
        std::memcpy(taken.record.address, from, NET_ADDRESSBYTES);
        taken.countdown = NETGATHR_LIFE;
        taken.number = (uint32_t)slot;
        game->mask |= 1u << slot;
        // The slot is filled before the check so that the check sees the final record, and is
        // freed again on refusal. Player numbers passed to callbacks are slot + 1, because 0 is
        // the host.
        if (game->check && !game->check(service, &taken.record, slot + 1, 0)) {
            freeslot(service, slot);
            answer.result = -3;
        } else {
            answer.result = 1;
            answer.slot = (uint32_t)slot;
        }
    }
    uint8_t payload[NETMSG_JOINANSWERBYTES];
    NETMSG_putjoinanswer(payload, answer);
    sendto(service, from, NETMSG_JOINANSWER, payload, sizeof payload);
}

void handleplayerrequest(GatherService *service, const uint8_t *from, const uint8_t *data)
{
    HostedGame *game = service->hosted;
    if (!game)
        return;
    NetPlayerRequest request;
    NETMSG_getplayerrequest(data, &request);
    uint8_t payload[NETMSG_PLAYERBYTES];
    // The request is echoed at the front of either reply, so the asker can match its number;
    // without a player, just this part is sent.
    NETMSG_putplayerrequest(payload, request);
    NetPlayerRecord record;
    if (request.number == -1) {
        ownrecord(service, &record);
    } else if (request.number >= 0 && request.number < game->slots && (game->mask >> request.number & 1)) {
        record = game->slot[request.number].record;
    } else {
        sendto(service, from, NETMSG_NOPLAYER, payload, NETMSG_PLAYERREQUESTBYTES);
        return;
    }
    NETMSG_putrecord(payload + NETMSG_PLAYERREQUESTBYTES, record);
    sendto(service, from, NETMSG_PLAYER, payload, sizeof payload);
}

// Takes both replies to a player request. The one without a player still counts as an answer, so
// the asker goes on to the next number instead of resending.
void handleplayer(GatherService *service, const uint8_t *from, uint8_t code, const uint8_t *data)
{
    NetPlayerRequest head;
    NETMSG_getplayerrequest(data, &head);
    if (!answers(service, from, head.requestid))
        return;
    Request *request = service->waiting;
    service->keepalive = NETGATHR_KEEPALIVE;
    if (code == NETMSG_PLAYER && request->playerfn && !request->stopped) {
        NetPlayerRecord record;
        NETMSG_getrecord(data + NETMSG_PLAYERREQUESTBYTES, &record);
        // The number in the message is one below the player number: -1 becomes 0, the host, and
        // slot 4 becomes player 5.
        if (!request->playerfn(service, &record, head.number + 1, head.number == -1))
            request->stopped = true;
    }
    answered(request);
}

void handleinfo(GatherService *service, const uint8_t *from, const uint8_t *data)
{
    NetInfo info;
    NETMSG_getinfo(data, &info);
    Request *request = service->waiting;
    bool expected = answers(service, from, info.requestid);
    // Replies to a browse carry the number 0 and may come from any address; a reply with another
    // number is not reported as a game.
    bool browsing = request && request->browse && info.requestid == 0;
    if (!expected && !browsing)
        return;
    if (expected)
        service->keepalive = NETGATHR_KEEPALIVE;
    request->desc = info.desc;
    request->mask = info.mask;
    if (browsing && request->browsefn && !request->stopped) {
        // The mask holds the joined players only, and the 1 added is the host. Mask 101 in binary
        // means 3 players.
        int32_t players = std::popcount(info.mask) + 1;
        if (!request->browsefn(service, &info.desc, players, from))
            request->stopped = true;
    }
    answered(request);
}

void handlejoinanswer(GatherService *service, const uint8_t *from, const uint8_t *data)
{
    NetJoinAnswer answer;
    NETMSG_getjoinanswer(data, &answer);
    if (!answers(service, from, answer.requestid))
        return;
    Request *request = service->waiting;
    request->join = answer;
    if (answer.result == 1) {
        service->keepalive = NETGATHR_KEEPALIVE;
        std::memcpy(service->server, answer.host, NET_ADDRESSBYTES);
        service->joined = NETGATHR_LIFE;
    }
    answered(request);
}

// Removes the player in the slot as a kill does.
void killslot(GatherService *service, int32_t slot)
{
    sendto(service, service->hosted->slot[slot].record.address, NETMSG_KILL, nullptr, 0);
    freeslot(service, slot);
}

bool fromserver(GatherService *service, const uint8_t *from)
{
    return sameaddress(service, from, service->server);
}

void handle(GatherService *service, const uint8_t *from, uint8_t code, const uint8_t *data, int32_t length)
{
    HostedGame *game = service->hosted;
    // Stays -1 when no game is hosted, so a slot of 0 or more below also proves that game is not
    // null.
    int32_t slot = slotof(service, from);
    switch (code) {
    case NETMSG_KEEPALIVE:
        if (slot >= 0) {
            game->slot[slot].countdown = NETGATHR_LIFE;
        } else if (!game && service->joined > 0 && fromserver(service, from)) {
            // The client answers the host's keepalive and does not start one. The reply renews its
            // slot there, as this message renews the membership here.
            service->joined = NETGATHR_LIFE;
            sendto(service, from, NETMSG_KEEPALIVE, nullptr, 0);
        }
        break;
    case NETMSG_ANNOUNCE:
        if (service->announce)
            service->announce(service, data, length);
        break;
    case NET_CODEDATA:
        if (slot >= 0)
            game->slot[slot].countdown = NETGATHR_LIFE;
        else if (!game && fromserver(service, from))
            service->keepalive = NETGATHR_KEEPALIVE;
        break;
    case NETMSG_NOPLAYER:
    case NETMSG_PLAYER:
        handleplayer(service, from, code, data);
        break;
    case NETMSG_KILL:
    case NETMSG_BYE:
        // A host frees the sender's slot; a client ends its membership when the message comes from
        // its server. Neither sends a reply.
        if (game) {
            if (slot >= 0)
                freeslot(service, slot);
        } else if (fromserver(service, from)) {
            service->keepalive = 0;
            service->joined = 0;
        }
        break;
    case NETMSG_JOINANSWER:
        handlejoinanswer(service, from, data);
        break;
    case NETMSG_INFO:
        handleinfo(service, from, data);
        break;
    case NETMSG_PLAYERREQUEST:
        handleplayerrequest(service, from, data);
        break;
    case NETMSG_JOIN:
        handlejoin(service, from, data);
        break;
    case NET_CODEQUERY:
        if (service->querycheck && !service->querycheck(service, from))
            sendto(service, from, NET_CODEREFUSAL, nullptr, 0);
        break;
    case NETMSG_INFOREQUEST:
        // Answered even while the game is closed, unlike a query.
        if (game)
            sendinfo(service, from, NETMSG_get32(data));
        break;
    case NETMSG_QUERY: {
        if (!game || game->closed)
            break;
        // The 33rd byte stays zero, so a name of 32 bytes without a terminator still ends there.
        char query[33] = {};
        std::memcpy(query, data, (size_t)std::min<int32_t>(length, 32));
        if (std::strncmp(query, game->gameid, 32) == 0)
            sendinfo(service, from, 0);
        break;
    }
    default:
        break;
    }
}

// Waits up to ticks for the request's answer: on the main thread by running
// the system poll (false when the poll asks to stop), elsewhere asleep until
// the answer comes.
bool waitanswer(Request *request, int32_t ticks)
{
    if (THREAD_ismain(THREAD_MAIN) && TIMER_rate() > 0)
        return POLL_forticks(ticks) >= 0;
    int ms = ticks * 1000 / NETLINK_rate();
    if (!request->answered.load())
        SYS_wordwait(request->answered, 0, ms);
    return true;
}

// Sends the request until it is answered or the time-out passes; whether it
// was answered.
bool runrequest(GatherService *service, Request *request, uint8_t code, uint8_t *payload, int32_t length)
{
    {
        // The caller must not hold this lock already: it has to be free during the wait, because
        // the receive thread needs it to deliver the answer.
        std::lock_guard<std::recursive_mutex> hold(service->lock);
        uint32_t id = g_requestid.fetch_add(1) + 1;
        // 0 marks browse answers, so the counter passes over it when it wraps round.
        if (id == 0)
            id = g_requestid.fetch_add(1) + 1;
        request->id = id;
        // Each request's payload starts with its number, so the callers leave the first four bytes
        // for this line.
        NETMSG_put32(payload, id);
        request->answered.store(0);
        service->waiting = request;
    }
    int32_t rate = NETLINK_rate();
    // Rounded up so that a positive rate gives a step of at least 1. A rate of 60 gives 6 ticks
    // and a time-out of 120, so at most 20 sends; a rate of 25 gives 3 and 50, so 17.
    int32_t interval = (rate + 9) / 10;
    int32_t timeout = 2 * rate;
    for (int32_t elapsed = 0; elapsed < timeout && !request->answered.load(); elapsed += interval) {
        // Each resend carries the same number, so a slow answer to an earlier one is accepted too.
        sendto(service, request->to, code, payload, length);
        if (!waitanswer(request, interval))
            break;
    }
    std::lock_guard<std::recursive_mutex> hold(service->lock);
    // Another thread may have put its own request here since, and that one must stay.
    if (service->waiting == request)
        service->waiting = nullptr;
    return request->answered.load() != 0;
}

void arrived(void *context, NetSocket *socket, const uint8_t *address, uint8_t code)
{
    auto *service = static_cast<GatherService *>(context);
    if (net_dispatch(&service->base, address))
        return;
    uint8_t from[NET_ADDRESSBYTES];
    std::memcpy(from, address, sizeof from);
    uint8_t taken = code;
    uint8_t data[MAXDATA];
    int32_t count = service->base.protocol->receive(socket, from, &taken, data, sizeof data);
    if (taken)
        NETGATHR_handle(&service->base, from, taken, data, count);
}

void closeall()
{
    // NETGATHR_close takes g_lock itself and removes the service from the list, so the lock is
    // dropped before each call and the list looked at afresh.
    for (;;) {
        GatherService *service = nullptr;
        {
            std::lock_guard<std::mutex> hold(g_lock);
            if (g_services.empty())
                return;
            service = g_services.back();
        }
        NETGATHR_close(service);
    }
}

bool joinedclient(GatherService *service)
{
    return !service->hosted && service->joined > 0;
}

void freehosted(GatherService *service)
{
    delete service->hosted;
    service->hosted = nullptr;
}

} // namespace

void NETGATHR_register(const ProtocolMethods *protocol, NetServiceKind kind)
{
    std::lock_guard<std::mutex> hold(g_lock);
    for (const Registered &entry : g_protocols) {
        if (entry.protocol == protocol)
            return;
    }
    g_protocols.push_back({protocol, kind});
}

int32_t NETGATHR_enumerate(void (*found)(const uint8_t guid[16], void *context), void *context)
{
    std::vector<Registered> registered;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        // The copy lets found run without g_lock, so it may call the functions that take it.
        registered = g_protocols;
    }
    for (const Registered &entry : registered)
        found(entry.protocol->guid, context);
    return (int32_t)registered.size();
}

void NETGATHR_unregisterall()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_protocols.clear();
}

GatherService *NETGATHR_open(const uint8_t appguid[16], const uint8_t protocolguid[16], uint16_t port,
                             const char *name, const char *id)
{
    const ProtocolMethods *protocol = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        for (const Registered &entry : g_protocols) {
            if (std::memcmp(entry.protocol->guid, protocolguid, 16) == 0) {
                protocol = entry.kind == NETSERVICE_GATHERING ? entry.protocol : nullptr;
                break;
            }
        }
    }
    if (!protocol || !protocol->startup())
        return nullptr;
    auto *service = new GatherService();
    service->base.protocol = protocol;
    service->base.handler = NETGATHR_handle;
    std::memcpy(service->guid, appguid, 16);
    std::snprintf(service->own.name, sizeof service->own.name, "%s", name ? name : "");
    std::snprintf(service->own.id, sizeof service->own.id, "%s", id ? id : "");
    service->base.socket = protocol->opensocket(port, service, arrived);
    if (!service->base.socket) {
        protocol->cleanup();
        delete service;
        return nullptr;
    }
    protocol->ownaddress(service->base.socket, service->own.address);
    service->base.open = 1;
    bool first;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        first = g_services.empty();
        g_services.push_back(service);
    }
    // One tick serves all open services: the first to open adds it and the last to close removes
    // it.
    if (first) {
        GRAPH_lock();
        TIMER_addcallback(NETGATHR_tick);
        GRAPH_unlock();
    }
    // Registered after the timer has made what it keeps, so that at exit the
    // services close while the timer and the sockets' threads still stand.
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_exithandler) {
        g_exithandler = true;
        std::atexit(closeall);
    }
    return service;
}

void NETGATHR_close(GatherService *service)
{
    if (!service)
        return;
    // Must come while the socket is still open, since it sends the byes.
    NETGATHR_leave(service);
    bool last;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        auto at = std::find(g_services.begin(), g_services.end(), service);
        if (at == g_services.end())
            return;
        // Once out of the list the service is beyond the reach of the tick, which holds g_lock for
        // its whole pass, and can be taken apart.
        g_services.erase(at);
        last = g_services.empty();
    }
    if (last)
        TIMER_removecallback(NETGATHR_tick);
    service->base.open = 0;
    const ProtocolMethods *protocol = service->base.protocol;
    // The socket was opened with the service as its context, so it is closed before the service is
    // deleted.
    protocol->closesocket(service->base.socket);
    protocol->cleanup();
    freehosted(service);
    delete service;
}

NetService *NETGATHR_base(GatherService *service)
{
    return &service->base;
}

void NETGATHR_setquerycheck(GatherService *service, NetQueryCheck check)
{
    std::lock_guard<std::recursive_mutex> hold(service->lock);
    service->querycheck = check;
}

void NETGATHR_setannounce(GatherService *service, NetAnnounceFn announce)
{
    std::lock_guard<std::recursive_mutex> hold(service->lock);
    service->announce = announce;
}

void NETGATHR_browse(GatherService *service, NetBrowseFn callback, int32_t duration, const char *)
{
    char gameid[NETMSG_GAMEIDBYTES];
    NETMSG_gameid(service->guid, gameid);
    Request request;
    request.browse = true;
    request.browsefn = callback;
    {
        std::lock_guard<std::recursive_mutex> hold(service->lock);
        // From here on handleinfo runs the callback under the lock as replies arrive; the loop
        // below passes the time and watches for stopped.
        service->waiting = &request;
    }
    protocolof(service)->browse(service->base.socket, gameid);
    int32_t start = TIMER_freeticks();
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(duration * 1000 / NETLINK_rate());
    // With the timer running the deadline is in ticks; without it, in the
    // milliseconds the ticks stand for.
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> hold(service->lock);
            if (request.stopped)
                break;
        }
        if (TIMER_rate() > 0 ? TIMER_since(TIMER_freeticks(), start) >= duration
                             : std::chrono::steady_clock::now() >= until)
            break;
        if (THREAD_ismain(THREAD_MAIN) && TIMER_rate() > 0) {
            if (POLL_forticks(1) < 0)
                break;
        } else {
            THREAD_sleep(1);
        }
    }
    protocolof(service)->stopbrowse(service->base.socket);
    std::lock_guard<std::recursive_mutex> hold(service->lock);
    // Done under the lock, so the callback cannot run for this request after the function returns
    // and the request is gone.
    if (service->waiting == &request)
        service->waiting = nullptr;
}

int32_t NETGATHR_join(GatherService *service, const uint8_t *host, const char *password)
{
    {
        std::lock_guard<std::recursive_mutex> hold(service->lock);
        if (joinedclient(service) && sameaddress(service, host, service->server))
            return 1;
    }
    // Any other game, hosted or joined, is left before the new join is sent, so a failed join
    // leaves the service in none.
    NETGATHR_leave(service);
    Request request;
    std::memcpy(request.to, host, NET_ADDRESSBYTES);
    NetJoin join{};
    std::memcpy(join.host, host, NET_ADDRESSBYTES);
    std::snprintf(join.password, sizeof join.password, "%s", password ? password : "");
    {
        std::lock_guard<std::recursive_mutex> hold(service->lock);
        ownrecord(service, &join.player);
    }
    uint8_t payload[NETMSG_JOINBYTES];
    NETMSG_putjoin(payload, join);
    if (!runrequest(service, &request, NETMSG_JOIN, payload, sizeof payload))
        return 0;
    // This is the host's own result, so the 0 above is left to mean that no answer came.
    return request.join.result;
}

int32_t NETGATHR_info(GatherService *service, const uint8_t *address, NetSessionDesc *desc, uint32_t *mask)
{
    Request request;
    {
        std::lock_guard<std::recursive_mutex> hold(service->lock);
        std::memcpy(request.to, address ? address : service->server, NET_ADDRESSBYTES);
    }
    uint8_t payload[NETMSG_INFOBYTES] = {};
    if (!runrequest(service, &request, NETMSG_INFOREQUEST, payload, sizeof payload))
        return 0;
    if (desc)
        *desc = request.desc;
    if (mask)
        *mask = request.mask;
    return 1;
}

int32_t NETGATHR_host(GatherService *service, const NetSessionDesc *desc, const char *password, NetJoinCheck check)
{
    NETGATHR_leave(service);
    auto *game = new HostedGame{};
    game->desc = *desc;
    const uint8_t *field = desc->bytes + 48; // the description keeps it little-endian
    uint32_t maximum = (uint32_t)field[0] | (uint32_t)field[1] << 8 | (uint32_t)field[2] << 16 |
                       (uint32_t)field[3] << 24;
    // 0 and anything above 32 become 32. The host itself takes one place, so a maximum of 8 leaves
    // 7 slots, and a maximum of 1 leaves none and joins find no room.
    if (maximum == 0 || maximum > (uint32_t)MAXPLAYERS)
        maximum = MAXPLAYERS;
    game->slots = (int32_t)maximum - 1;
    game->check = check;
    std::snprintf(game->password, sizeof game->password, "%s", password ? password : "");
    NETMSG_gameid(service->guid, game->gameid);
    std::lock_guard<std::recursive_mutex> hold(service->lock);
    if (!protocolof(service)->registername(service->base.socket, game->gameid)) {
        delete game;
        return 0;
    }
    service->hosted = game;
    service->keepalive = NETGATHR_KEEPALIVE;
    protocolof(service)->ownaddress(service->base.socket, service->server);
    service->joined = NETGATHR_LIFE;
    return 1;
}

void NETGATHR_update(GatherService *service, const NetSessionDesc *desc)
{
    std::lock_guard<std::recursive_mutex> hold(service->lock);
    if (service->hosted)
        service->hosted->desc = *desc;
}

void NETGATHR_closegame(GatherService *service, int32_t forget)
{
    std::lock_guard<std::recursive_mutex> hold(service->lock);
    HostedGame *game = service->hosted;
    if (!game)
        return;
    if (!game->closed) {
        protocolof(service)->withdrawname(service->base.socket, game->gameid);
        std::memset(game->gameid, 0, sizeof game->gameid);
        game->closed = true;
    }
    // Without forget the game stays, closed, with its players in their slots, ready for
    // NETGATHR_reopen. No player is told in either case.
    if (forget)
        freehosted(service);
}

int32_t NETGATHR_reopen(GatherService *service)
{
    std::lock_guard<std::recursive_mutex> hold(service->lock);
    HostedGame *game = service->hosted;
    if (!game || !game->closed)
        return 0;
    NETMSG_gameid(service->guid, game->gameid);
    if (!protocolof(service)->registername(service->base.socket, game->gameid)) {
        std::memset(game->gameid, 0, sizeof game->gameid);
        return 0;
    }
    game->closed = false;
    // Makes the next tick with players send them keepalives at once.
    service->keepalive = 1;
    // No countdown ran while the game was closed, so each player gets the full time to answer
    // again.
    for (int32_t i = 0; i < game->slots; i++)
        game->slot[i].countdown = NETGATHR_LIFE;
    return 1;
}

void NETGATHR_leave(GatherService *service)
{
    std::lock_guard<std::recursive_mutex> hold(service->lock);
    if (HostedGame *game = service->hosted) {
        // A closed game has already withdrawn its name, and its players get no bye.
        if (!game->closed) {
            protocolof(service)->withdrawname(service->base.socket, game->gameid);
            std::memset(game->gameid, 0, sizeof game->gameid);
            uint8_t payload[NETMSG_BYEBYTES] = {};
            protocolof(service)->ownaddress(service->base.socket, payload + 4);
            for (int32_t i = 0; i < game->slots; i++) {
                if (game->mask >> i & 1) {
                    NETMSG_put32(payload, g_requestid.fetch_add(1) + 1);
                    sendto(service, game->slot[i].record.address, NETMSG_BYE, payload, sizeof payload);
                }
            }
            game->mask = 0;
        }
        freehosted(service);
    } else if (service->joined > 0) {
        // The bye is sent once; if it is lost, an open host drops the slot when its countdown runs
        // out.
        uint8_t payload[NETMSG_BYEBYTES] = {};
        NETMSG_put32(payload, g_requestid.fetch_add(1) + 1);
        std::memcpy(payload + 4, service->server, NET_ADDRESSBYTES);
        sendto(service, service->server, NETMSG_BYE, payload, sizeof payload);
    }
    service->keepalive = 0;
    service->joined = 0;
}

int32_t NETGATHR_players(GatherService *service, NetPlayerFn callback)
{
    {
        std::lock_guard<std::recursive_mutex> hold(service->lock);
        // A host answers from its own slots and returns the number of callbacks made; a client
        // asks over the network and returns 1 or 0.
        if (HostedGame *game = service->hosted) {
            NetPlayerRecord own;
            ownrecord(service, &own);
            int32_t calls = 1;
            if (!callback(service, &own, 0, 1))
                return calls;
            for (int32_t i = 0; i < game->slots; i++) {
                if (!(game->mask >> i & 1))
                    continue;
                calls++;
                if (!callback(service, &game->slot[i].record, i + 1, 0))
                    break;
            }
            return calls;
        }
    }
    Request info;
    {
        std::lock_guard<std::recursive_mutex> hold(service->lock);
        std::memcpy(info.to, service->server, NET_ADDRESSBYTES);
    }
    uint8_t payload[NETMSG_INFOBYTES] = {};
    if (!runrequest(service, &info, NETMSG_INFOREQUEST, payload, sizeof payload))
        return 0;
    bool last = false;
    // One request at a time, -1 for the host and then each slot set in the mask: mask 101 in
    // binary asks for -1, 0 and 2. The callback runs in handleplayer when the reply arrives, not
    // in this loop.
    for (int32_t number = -1; number < MAXPLAYERS - 1; number++) {
        if (number >= 0 && !(info.mask >> number & 1))
            continue;
        Request request;
        std::memcpy(request.to, info.to, NET_ADDRESSBYTES);
        request.playerfn = callback;
        NetPlayerRequest ask{0, {}, number};
        std::memcpy(ask.host, info.to, NET_ADDRESSBYTES);
        uint8_t askbytes[NETMSG_PLAYERREQUESTBYTES];
        NETMSG_putplayerrequest(askbytes, ask);
        last = runrequest(service, &request, NETMSG_PLAYERREQUEST, askbytes, sizeof askbytes);
        if (!last || request.stopped)
            break;
    }
    // 1 when the last request was answered, also when the callback then ended the list.
    return last ? 1 : 0;
}

void NET_killplayer(GatherService *service, const uint8_t *address)
{
    std::lock_guard<std::recursive_mutex> hold(service->lock);
    if (!service->hosted) {
        PRINT_printf(PRINT_CONNECTION, "NET_killplayer - ONLY THE GAME SERVER MAY CALL killnetplayer.\n");
        return;
    }
    int32_t slot = slotof(service, address);
    if (slot >= 0)
        killslot(service, slot);
}

int32_t NETGATHR_announce(GatherService *service, const void *data, int32_t length)
{
    return protocolof(service)->send(service->base.socket, nullptr, NETMSG_ANNOUNCE, data, length);
}

int32_t NETGATHR_handle(NetService *base, const uint8_t *address, uint8_t code, const void *data, int32_t length)
{
    GatherService *service = gatherof(base);
    {
        std::lock_guard<std::recursive_mutex> hold(service->lock);
        int32_t need = NETMSG_payload(code);
        // The handlers read their payloads without checking the length again, so this test must
        // stay ahead of handle.
        if (length < need || length < 0) {
            reportshort(service, address, code, length);
            int32_t slot = slotof(service, address);
            if (slot >= 0) {
                char text[96];
                textof(service, address, text);
                PRINT_printf(PRINT_NET, "netgathr: player %d at %s removed\n", slot, text);
                killslot(service, slot);
            }
        } else {
            handle(service, address, code, static_cast<const uint8_t *>(data), length);
        }
    }
    if (base->links.load() == 0)
        base->protocol->discard(base->socket, nullptr, NET_CODEDATA);
    // A data message gives 3, a refusal 0 and every other code 2.
    return (code == NET_CODEDATA ? 1 : 0) | (code != NET_CODEREFUSAL ? 2 : 0);
}

void NETGATHR_tick()
{
    // g_lock stays held for the whole pass, so no service can be closed and deleted during it.
    std::lock_guard<std::mutex> hold(g_lock);
    for (GatherService *service : g_services) {
        std::lock_guard<std::recursive_mutex> held(service->lock);
        HostedGame *game = service->hosted;
        if (!game) {
            // The membership runs down only while no link exists; at 0 the client no longer counts
            // as joined.
            if (service->base.links.load() == 0 && service->joined > 0)
                service->joined--;
            continue;
        }
        if (game->closed || game->mask == 0)
            continue;
        // A round comes once every NETGATHR_KEEPALIVE ticks. If that were 3, the ticks would leave
        // 2, then 1, then send and start at 3 again.
        bool round = service->keepalive <= 1;
        service->keepalive = round ? NETGATHR_KEEPALIVE : service->keepalive - 1;
        for (int32_t i = 0; i < game->slots; i++) {
            if (!(game->mask >> i & 1))
                continue;
            if (round)
                sendto(service, game->slot[i].record.address, NETMSG_KEEPALIVE, nullptr, 0);
            // Tested before counting down, so a player at 0 has until the next tick: a countdown
            // of 2 becomes 1, then 0, and the third tick frees the slot.
            if (game->slot[i].countdown == 0)
                freeslot(service, i);
            else
                game->slot[i].countdown--;
        }
    }
}

void NETGATHR_state(GatherService *service, NetGatherState *state)
{
    std::lock_guard<std::recursive_mutex> hold(service->lock);
    state->hosting = service->hosted != nullptr;
    state->gameopen = service->hosted && !service->hosted->closed;
    state->mask = service->hosted ? service->hosted->mask : 0;
    state->keepalive = service->keepalive;
    state->joined = service->joined;
    std::memcpy(state->server, service->server, NET_ADDRESSBYTES);
    state->dropped = service->dropped;
}

int32_t NETGATHR_countdown(GatherService *service, int32_t slot)
{
    std::lock_guard<std::recursive_mutex> hold(service->lock);
    HostedGame *game = service->hosted;
    // -1 means no player there, as distinct from 0, a player whom the next tick of an open game
    // frees.
    if (!game || slot < 0 || slot >= game->slots || !(game->mask >> slot & 1))
        return -1;
    return game->slot[slot].countdown;
}
