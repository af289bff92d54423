// Fuzz entry for service advertising packets: the input as a datagram to a
// browsing socket (its entries matched against a name) and to an advertiser
// (a query or not).
#include "engine/net/sap.h"

#include <cstdlib>
#include <cstring>

namespace {

void matched(void *context, const SapEntry &entry)
{
    if (entry.servertype != SAP_GAMETYPE || std::strlen(entry.name) > SAP_NAMEBYTES)
        std::abort();
    ++*static_cast<int32_t *>(context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int32_t length = (int32_t)(size > 4096 ? 4096 : size);
    int32_t calls = 0;
    int32_t matches = SAP_matches(data, length, "QOGAME:7c1f6020.acb711d3.b09800a0.c981b0fc", matched, &calls);
    if (matches != (matches < 0 ? -1 : calls) || (matches >= 0 && matches > (length - 2) / SAP_ENTRYBYTES))
        std::abort();
    SAP_isgamequery(data, length);
    return 0;
}
