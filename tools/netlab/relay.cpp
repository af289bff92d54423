// Each client that writes to the listening port gets an upstream socket of
// its own, so the target sees every client as a peer of its own; what the
// target answers on that socket goes back to the client from the listening
// port. Every datagram passes the same seeded faults on the way.
#include "tools/netlab/relay.h"

#include "engine/net/udp.h"
#include "platform/net/sock.h"
#include "platform/proc/termsignal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MAXCLIENTS = 16;
constexpr int MAXDATAGRAM = 2048;

struct Client {
    uint8_t address[SOCK_ADDRESSBYTES];
    SockHandle upstream;
};

struct Flying {
    Clock::time_point due;
    SockHandle from;
    uint8_t to[SOCK_ADDRESSBYTES];
    std::vector<uint8_t> data;
    int32_t overtaken; // how many later datagrams may still pass it
};

struct Relay {
    const RelayOptions *options;
    uint64_t random;
    SockHandle listener = SOCK_INVALID;
    uint8_t target[SOCK_ADDRESSBYTES];
    Client clients[MAXCLIENTS];
    int clientcount = 0;
    std::deque<Flying> flying;
    long long carried = 0, lost = 0, duplicated = 0, corrupted = 0;
};

double draw(Relay *relay)
{
    // xorshift64*: the same faults for the same seed on every machine.
    relay->random ^= relay->random >> 12;
    relay->random ^= relay->random << 25;
    relay->random ^= relay->random >> 27;
    return (double)((relay->random * 2685821657736338717ull) >> 11) / (double)(1ull << 53) * 100.0;
}

void queue(Relay *relay, SockHandle from, const uint8_t *to, const uint8_t *data, int length)
{
    const RelayOptions &options = *relay->options;
    if (draw(relay) < options.loss) {
        relay->lost++;
        return;
    }
    int copies = draw(relay) < options.duplicate ? 2 : 1;
    relay->duplicated += copies - 1;
    for (int i = 0; i < copies; i++) {
        Flying flying{Clock::now() + std::chrono::milliseconds(10 * options.delay), from, {}, {data, data + length}, 0};
        std::memcpy(flying.to, to, SOCK_ADDRESSBYTES);
        if (length > 0 && draw(relay) < options.corrupt) {
            flying.data[(size_t)(draw(relay) / 100.0 * length) % (size_t)length] ^= 0x5A;
            relay->corrupted++;
        }
        if (options.reorder > 0)
            flying.overtaken = (int32_t)(draw(relay) / 100.0 * (options.reorder + 1));
        relay->flying.push_back(std::move(flying));
    }
}

// A held datagram waits until as many later ones as it lets pass have gone,
// or until it is this much overdue.
constexpr auto HOLD = std::chrono::milliseconds(100);

Clock::time_point sendtime(const Flying &flying)
{
    return flying.overtaken > 0 ? flying.due + HOLD : flying.due;
}

void flush(Relay *relay)
{
    auto now = Clock::now();
    for (size_t i = 0; i < relay->flying.size();) {
        Flying &flying = relay->flying[i];
        if (flying.due > now || sendtime(flying) > now) {
            i++;
            continue;
        }
        SOCK_sendto(flying.from, flying.data.data(), (int)flying.data.size(), flying.to);
        relay->carried++;
        for (size_t j = 0; j < i; j++)
            relay->flying[j].overtaken--;
        relay->flying.erase(relay->flying.begin() + (long)i);
    }
}

// Milliseconds until the next datagram is to go, at most 100.
int nextdue(const Relay *relay)
{
    auto now = Clock::now();
    int64_t ms = 100;
    for (const Flying &flying : relay->flying) {
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(sendtime(flying) - now).count() + 1;
        ms = std::min<int64_t>(ms, std::max<int64_t>(wait, 0));
    }
    return (int)ms;
}

Client *clientof(Relay *relay, const uint8_t *address)
{
    for (int i = 0; i < relay->clientcount; i++) {
        if (std::memcmp(relay->clients[i].address, address, SOCK_ADDRESSBYTES) == 0)
            return &relay->clients[i];
    }
    if (relay->clientcount == MAXCLIENTS)
        return nullptr;
    SockHandle upstream = SOCK_datagram();
    uint8_t any[SOCK_ADDRESSBYTES];
    const uint8_t zero[4] = {0, 0, 0, 0};
    SOCK_ipaddress(any, zero, 0);
    if (upstream == SOCK_INVALID || !SOCK_bind(upstream, any) || !SOCK_nonblocking(upstream)) {
        if (upstream != SOCK_INVALID)
            SOCK_close(upstream);
        return nullptr;
    }
    Client &client = relay->clients[relay->clientcount++];
    std::memcpy(client.address, address, SOCK_ADDRESSBYTES);
    client.upstream = upstream;
    return &client;
}

void receive(Relay *relay, SockHandle handle, Client *client)
{
    uint8_t data[MAXDATAGRAM];
    uint8_t from[SOCK_ADDRESSBYTES];
    int length;
    int got;
    while ((got = SOCK_recvfrom(handle, data, sizeof data, from, &length)) >= 0) {
        if (!client) {
            Client *sender = clientof(relay, from);
            if (sender)
                queue(relay, sender->upstream, relay->target, data, got);
        } else {
            queue(relay, relay->listener, client->address, data, got);
        }
    }
}

} // namespace

bool RELAY_parse(int argc, char **argv, RelayOptions *options)
{
    bool seeded = false;
    for (int i = 2; i < argc; i++) {
        std::string word = argv[i];
        bool value = i + 1 < argc;
        if (word == "--listen" && value)
            options->listen = std::atoi(argv[++i]);
        else if (word == "--to" && value)
            options->to = argv[++i];
        else if (word == "--seed" && value)
            options->seed = std::strtoull(argv[++i], nullptr, 10), seeded = true;
        else if (word == "--loss" && value)
            options->loss = std::strtod(argv[++i], nullptr);
        else if (word == "--dup" && value)
            options->duplicate = std::strtod(argv[++i], nullptr);
        else if (word == "--reorder" && value)
            options->reorder = std::atoi(argv[++i]);
        else if (word == "--delay" && value)
            options->delay = std::atoi(argv[++i]);
        else if (word == "--corrupt" && value)
            options->corrupt = std::strtod(argv[++i], nullptr);
        else if (word == "--seconds" && value)
            options->seconds = std::strtod(argv[++i], nullptr);
        else
            return false;
    }
    auto percent = [](double p) { return p >= 0 && p <= 100; };
    return seeded && options->listen > 0 && options->listen <= 65535 && !options->to.empty() &&
           percent(options->loss) && percent(options->duplicate) && percent(options->corrupt) &&
           options->reorder >= 0 && options->delay >= 0;
}

int NETLAB_relay(const RelayOptions &options)
{
    Relay relay;
    relay.options = &options;
    relay.random = options.seed * 0x9E3779B97F4A7C15ull + 1;
    if (!UDP_texttoaddress(options.to.c_str(), 0, relay.target) || SOCK_ipport(relay.target) == 0) {
        std::fprintf(stderr, "netlab: relay: %s is no ADDRESS:PORT\n", options.to.c_str());
        return 2;
    }
    relay.listener = SOCK_datagram();
    uint8_t any[SOCK_ADDRESSBYTES];
    const uint8_t zero[4] = {0, 0, 0, 0};
    SOCK_ipaddress(any, zero, (uint16_t)options.listen);
    if (relay.listener == SOCK_INVALID || !SOCK_bind(relay.listener, any) || !SOCK_nonblocking(relay.listener)) {
        std::fprintf(stderr, "netlab: relay: cannot listen on port %d\n", options.listen);
        return 1;
    }
    TERMSIG_install();
    std::printf("relaying %d to %s\n", options.listen, options.to.c_str());
    std::fflush(stdout);
    auto until = Clock::now() + std::chrono::milliseconds((int64_t)(options.seconds * 1000));
    while (!TERMSIG_take() && (options.seconds <= 0 || Clock::now() < until)) {
        SockWaitItem items[MAXCLIENTS + 1];
        items[0] = {relay.listener, true, false, false, false, false};
        for (int i = 0; i < relay.clientcount; i++)
            items[i + 1] = {relay.clients[i].upstream, true, false, false, false, false};
        SOCK_wait(items, relay.clientcount + 1, nextdue(&relay));
        if (items[0].readable)
            receive(&relay, relay.listener, nullptr);
        for (int i = 0; i < relay.clientcount; i++) {
            if (items[i + 1].readable)
                receive(&relay, relay.clients[i].upstream, &relay.clients[i]);
        }
        flush(&relay);
    }
    std::printf("carried %lld lost %lld duplicated %lld corrupted %lld\n", relay.carried, relay.lost,
                relay.duplicated, relay.corrupted);
    for (int i = 0; i < relay.clientcount; i++)
        SOCK_close(relay.clients[i].upstream);
    SOCK_close(relay.listener);
    return 0;
}
