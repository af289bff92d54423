// Interface addresses through getifaddrs, names through getnameinfo.
#include "platform/net/ifaddr.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int IFADDR_list(IfAddress *out, int maximum)
{
    ifaddrs *all = nullptr;
    if (getifaddrs(&all) != 0)
        return 0;
    int count = 0;
    // The system lists one entry per address, so an interface with two IPv4 addresses fills two
    // records under the same name. Entries without an address or of another family use up no
    // record.
    for (ifaddrs *entry = all; entry && count < maximum; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        IfAddress &record = out[count++];
        std::memset(&record, 0, sizeof record);
        // A name over 31 characters is cut, and the terminator always fits.
        std::snprintf(record.name, sizeof record.name, "%s", entry->ifa_name ? entry->ifa_name : "");
        const auto *inet = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
        std::memcpy(record.address, &inet->sin_addr.s_addr, 4);
        record.up = (entry->ifa_flags & IFF_UP) != 0;
        record.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        record.pointtopoint = (entry->ifa_flags & IFF_POINTOPOINT) != 0;
    }
    freeifaddrs(all);
    return count;
}

int IFADDR_reversename(const uint8_t address[4], char *out, size_t size)
{
    sockaddr_in inet{};
    inet.sin_family = AF_INET;
    std::memcpy(&inet.sin_addr.s_addr, address, 4);
    // NI_NAMEREQD makes a missing name a failure; without it the call would succeed with the
    // dotted number as the name.
    if (getnameinfo(reinterpret_cast<const sockaddr *>(&inet), sizeof inet, out, (socklen_t)size, nullptr, 0,
                    NI_NAMEREQD) != 0) {
        // A failed lookup may leave anything in the buffer, so it is emptied when it has room for
        // the terminator.
        if (size)
            out[0] = 0;
        return 0;
    }
    return 1;
}

int IFADDR_canstream()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    close(fd);
    return 1;
}

void IFADDR_text(const uint8_t address[4], char *out, size_t size)
{
    std::snprintf(out, size, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
}
