// Fuzz entry for address texts: byte 0 picks UDP (even) or IPX (odd), the
// rest is the text. Host names resolve to a fixed address without asking
// the system, so no input waits on a name server.
#include "engine/net/ipx.h"
#include "engine/net/udp.h"
#include "platform/net/sock.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int fixedresolver(const char *, uint8_t ip[4])
{
    const uint8_t fixed[4] = {10, 0, 0, 9};
    std::memcpy(ip, fixed, 4);
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    UDP_setresolver(fixedresolver);
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    text = text.c_str(); // up to the first zero, as a caller's text ends
    uint8_t address[NET_ADDRESSBYTES + 4];
    std::memset(address, 0xEE, sizeof address);
    if (data[0] & 1) {
        if (IPX_texttoaddress(text.c_str(), 5, address)) {
            char back[64];
            IPX_methods.addresstotext(nullptr, address, back, nullptr);
            uint8_t again[NET_ADDRESSBYTES];
            // The text an address gives reads back as that address.
            if (!IPX_texttoaddress(back, 5, again) || std::memcmp(again, address, NET_ADDRESSBYTES) != 0)
                std::abort();
        }
    } else if (UDP_texttoaddress(text.c_str(), 2048, address)) {
        if (address[0] != 2 || address[1] != 0 || SOCK_ipport(address) == 0)
            std::abort();
    }
    if (address[NET_ADDRESSBYTES] != 0xEE)
        std::abort();
    return 0;
}
