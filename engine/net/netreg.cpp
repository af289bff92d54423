/*
 * Reads the lobby's port and broadcast address from stored text settings. The splitter checks the
 * shape of host and port, the address parser builds on it to give four bytes, and the broadcast
 * lookup passes its setting through both. The parsers write their outputs only once the whole text
 * is accepted, so callers can preload defaults.
 */
#include "engine/net/netreg.h"

#include "platform/registry/registry.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<uint16_t> g_broadcastport{0};

// A decimal port 1-65535 and nothing after it.
int readport(const char *text, uint16_t *port)
{
    // Five digits at most keeps the sum below 100000, so it cannot overflow before the range
    // check.
    if (!*text || std::strlen(text) > 5)
        return 0;
    long value = 0;
    for (const char *c = text; *c; c++) {
        if (*c < '0' || *c > '9')
            return 0;
        value = value * 10 + (*c - '0');
    }
    if (value < 1 || value > 65535)
        return 0;
    *port = (uint16_t)value;
    return 1;
}

} // namespace

int NETREG_splitport(const char *text, char *host, int size, uint16_t *port)
{
    if (!text || size < 1)
        return 0;
    const char *colon = std::strchr(text, ':');
    size_t hostlength = colon ? (size_t)(colon - text) : std::strlen(text);
    // The host must leave room for its terminating zero: a size of 32 takes 31 characters.
    if (hostlength == 0 || hostlength >= (size_t)size)
        return 0;
    uint16_t given = 0;
    if (colon && !readport(colon + 1, &given))
        return 0;
    std::memcpy(host, text, hostlength);
    host[hostlength] = 0;
    if (colon)
        *port = given;
    return 1;
}

int NETREG_parseip(const char *text, uint8_t ip[4], uint16_t *port)
{
    char host[32];
    uint16_t given = 0;
    bool hasport = text && std::strchr(text, ':');
    if (!NETREG_splitport(text, host, sizeof host, &given))
        return 0;
    in_addr address{};
    if (inet_pton(AF_INET, host, &address) != 1)
        return 0;
    std::memcpy(ip, &address, 4);
    if (hasport)
        *port = given;
    return 1;
}

uint16_t NETREG_port()
{
    char text[16];
    uint16_t port = 2048;
    // A stored 70000 passes the length check but not the range, so 2048 stays.
    if (REGFILE_get("Net Port", text, sizeof text) >= 0)
        readport(text, &port);
    return port;
}

void NETREG_setbroadcastport(uint16_t port)
{
    g_broadcastport.store(port);
}

void NETREG_broadcast(uint16_t port, uint8_t ip[4], uint16_t *portout)
{
    if (uint16_t given = g_broadcastport.load())
        port = given;
    char text[64];
    *portout = port;
    if (REGFILE_get("Net Broadcast", text, sizeof text) >= 0 && NETREG_parseip(text, ip, portout))
        return;
    *portout = port;
    std::memset(ip, 0xFF, 4);
}
