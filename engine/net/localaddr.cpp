// The local address. The interface list stands where a host-name lookup
// would: on Debian the host name resolves to a 127.x line of /etc/hosts, so
// the lookup would find no network on a machine with a LAN.
#include "engine/net/localaddr.h"

#include "platform/net/ifaddr.h"
#include "platform/registry/registry.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// Each step overwrites the same text buffer: the registry setting ends the search at once,
// otherwise a point-to-point address is written first and then replaced by one picked from the
// interfaces that are up and not loopback. NET_hasNetwork runs the same search and judges the text
// by its first characters.
constexpr int MOST_ADDRESSES = 10;
constexpr int LISTED = 64;

std::atomic<LocaladdrResolver> g_resolver{nullptr};

int reversename(const uint8_t address[4], char *out, size_t size)
{
    LocaladdrResolver resolver = g_resolver.load();
    return resolver ? resolver(address, out, size) : IFADDR_reversename(address, out, size);
}

void dialupaddress(const IfAddress *list, int count, char *text)
{
    for (int i = 0; i < count; i++) {
        if (list[i].up && list[i].pointtopoint && !list[i].loopback) {
            IFADDR_text(list[i].address, text, LOCALADDR_TEXTMAX);
            return;
        }
    }
}

// 1 when at least one address was taken.
int interfaceaddress(const IfAddress *list, int count, char *text)
{
    const IfAddress *taken[MOST_ADDRESSES];
    int n = 0;
    for (int i = 0; i < count && n < MOST_ADDRESSES; i++) {
        if (list[i].up && !list[i].loopback)
            taken[n++] = &list[i];
    }
    if (n == 0)
        return 0;
    // Starts empty, and strstr finds an empty string in every name, so if no domain is filled in
    // the first name found from the end wins.
    char domain[256] = {};
    REGFILE_get("Provider Domain", domain, sizeof domain);
    const IfAddress *chosen = nullptr;
    for (int i = n - 1; i >= 0; i--) {
        char name[1025];
        if (!reversename(taken[i]->address, name, sizeof name))
            continue;
        // With names found for entries 3 and 1, this holds 3 and then moves to 1, unless the name
        // of 3 holds the domain.
        chosen = taken[i];
        if (std::strstr(name, domain))
            break;
    }
    if (!chosen)
        chosen = taken[0];
    IFADDR_text(chosen->address, text, LOCALADDR_TEXTMAX);
    return 1;
}

} // namespace

void LOCALADDR_setresolver(LocaladdrResolver resolver)
{
    g_resolver = resolver;
}

int32_t NET_setAutodial(int32_t)
{
    return -1;
}

int NETGAME_findLocalAddress(char *text)
{
    text[0] = 0;
    if (REGFILE_get("Net Address", text, LOCALADDR_TEXTMAX) > 0)
        return 1;
    // Clears whatever the registry call may have left, since the return value depends on the first
    // character.
    text[0] = 0;
    IfAddress list[LISTED];
    int count = IFADDR_list(list, LISTED);
    dialupaddress(list, count, text);
    int32_t previous = NET_setAutodial(0);
    interfaceaddress(list, count, text);
    if (previous != -1)
        NET_setAutodial(previous);
    return text[0] ? 1 : 0;
}

int NET_hasNetwork()
{
    char text[LOCALADDR_TEXTMAX];
    if (!NETGAME_findLocalAddress(text))
        return 0;
    char given[LOCALADDR_TEXTMAX];
    // Asks for the setting again because the text alone does not show where it came from.
    bool fromsetting = REGFILE_get("Net Address", given, sizeof given) > 0;
    if (std::strncmp(text, "0.", 2) == 0)
        return 0;
    if (std::strncmp(text, "127.", 4) == 0 && !fromsetting)
        return 0;
    return IFADDR_canstream();
}
