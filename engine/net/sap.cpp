// The advertiser thread blocks on its socket and a stop event until data
// comes or the next broadcast is due; stopping wakes it at once.
#include "engine/net/sap.h"

#include "engine/net/sockobj.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr int32_t REPEAT_MS = 60000;
constexpr int32_t RESPONSEBYTES = 2 + SAP_ENTRYBYTES;

// Values travel high byte first whatever the machine's own order: bytes 08 BE read as 0x08BE,
// which is 2238, the game type.
uint16_t get16(const uint8_t *in)
{
    return (uint16_t)(in[0] << 8 | in[1]);
}

void put16(uint8_t *out, uint16_t value)
{
    out[0] = (uint8_t)(value >> 8);
    out[1] = (uint8_t)value;
}

} // namespace

// Between SAP_start and the join in SAP_stop the thread alone uses the socket and the response, so
// neither needs a lock. The count is atomic because SAP_broadcasts may read it from another thread
// meanwhile.
struct SapAdvertiser {
    // Kept as a pointer, so the table must outlive the advertiser.
    const SapWire *wire;
    SockHandle handle;
    SockWake stop;
    uint8_t response[RESPONSEBYTES];
    std::atomic<int32_t> broadcasts{0};
    int32_t firstms;
    std::thread thread;
};

namespace {

// The count goes up whether or not the send succeeded; a lost broadcast is simply made good by the
// next one.
void broadcast(SapAdvertiser *advertiser)
{
    uint8_t to[NET_ADDRESSBYTES];
    advertiser->wire->broadcast(to);
    SOCKOBJ_sendraw(advertiser->handle, to, advertiser->response, RESPONSEBYTES);
    advertiser->broadcasts.fetch_add(1);
}

void advertise(SapAdvertiser *advertiser)
{
    using Clock = std::chrono::steady_clock;
    auto due = Clock::now() + std::chrono::milliseconds(advertiser->firstms);
    SockWaitItem items[2] = {{advertiser->handle, true, false, false, false, false},
                             {advertiser->stop.fd, true, false, false, false, false}};
    for (;;) {
        // The wait is worked out anew on each round, so queries do not put off the broadcast: with
        // firstms 500 and a query answered at 200, the next wait is 300.
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
        if (wait < 0)
            wait = 0;
        if (SOCK_wait(items, 2, (int)wait) < 0 || items[1].readable)
            break;
        if (items[0].readable) {
            uint8_t data[512];
            uint8_t from[NET_ADDRESSBYTES];
            int length;
            int got = SOCK_recvfrom(advertiser->handle, data, sizeof data, from, &length);
            if (got < 0 && SOCK_lasterror() != SOCK_WOULDBLOCK)
                break;
            // A query is answered to its sender alone and leaves the broadcast schedule as it was.
            if (got >= 0 && SAP_isgamequery(data, got))
                SOCKOBJ_sendraw(advertiser->handle, from, advertiser->response, RESPONSEBYTES);
        }
        if (Clock::now() >= due) {
            broadcast(advertiser);
            // Counted from now and not from the old due time, so a thread that was held up does
            // not send a burst to catch up.
            due = Clock::now() + std::chrono::milliseconds(REPEAT_MS);
        }
    }
    // Browsers that never heard of the game need no withdrawal. The response is patched in place:
    // 2 bytes of packet type, then the hops at byte 62 of the entry.
    if (advertiser->broadcasts.load() > 0) {
        put16(advertiser->response + 2 + 62, SAP_HOPSDOWN);
        broadcast(advertiser);
    }
}

} // namespace

// An entry is the type at 0, the name at 2, the address at 50 and the hops at 62, 64 bytes in all.
// Clearing first pads a short name with zeros; a name of 48 characters goes out without a
// terminator.
void SAP_putresponse(uint8_t *out, const SapEntry &entry)
{
    std::memset(out, 0, RESPONSEBYTES);
    put16(out, 2);
    uint8_t *at = out + 2;
    put16(at, entry.servertype);
    std::memcpy(at + 2, entry.name, strnlen(entry.name, SAP_NAMEBYTES));
    std::memcpy(at + 50, entry.address, 12);
    put16(at + 62, entry.hops);
}

void SAP_putquery(uint8_t *out)
{
    put16(out, 1);
    put16(out + 2, SAP_GAMETYPE);
}

int SAP_isgamequery(const uint8_t *data, int32_t length)
{
    if (length != SAP_QUERYBYTES || get16(data) != 1)
        return 0;
    uint16_t type = get16(data + 2);
    return type == SAP_GAMETYPE || type == SAP_ANYTYPE;
}

int32_t SAP_entries(const uint8_t *data, int32_t length)
{
    if (length < 2 || get16(data) != 2)
        return -1;
    // Bytes after the last whole entry are ignored: 66 bytes hold one entry, and so do 100, since
    // 98 / 64 is 1.
    return (length - 2) / SAP_ENTRYBYTES;
}

// Does not check the index, which must be below the count from SAP_entries. Only 12 address bytes
// are on the wire; the other 8 stay zero.
void SAP_getentry(const uint8_t *data, int32_t index, SapEntry *entry)
{
    const uint8_t *at = data + 2 + index * SAP_ENTRYBYTES;
    *entry = {};
    entry->servertype = get16(at);
    std::memcpy(entry->name, at + 2, SAP_NAMEBYTES);
    entry->name[SAP_NAMEBYTES] = 0;
    std::memcpy(entry->address, at + 50, 12);
    entry->hops = get16(at + 62);
}

int32_t SAP_matches(const uint8_t *data, int32_t length, const char *name, SapMatchFn match, void *context)
{
    int32_t entries = SAP_entries(data, length);
    int32_t matched = 0;
    for (int32_t i = 0; i < entries; i++) {
        SapEntry entry;
        SAP_getentry(data, i, &entry);
        // Comparing 48 characters lets a longer name still match, because SAP_start cuts it at the
        // same place. Hops are not tested, so a withdrawal with hops 16 reaches match too.
        if (entry.servertype == SAP_GAMETYPE && std::strncmp(entry.name, name, SAP_NAMEBYTES) == 0) {
            // The entry is a local of this loop, so match must copy what it wants to keep.
            match(context, entry);
            matched++;
        }
    }
    return entries < 0 ? -1 : matched;
}

SapAdvertiser *SAP_start(const SapWire *wire, const char *name, const uint8_t *gameaddress, int32_t firstms)
{
    SockHandle handle = wire->open();
    if (handle == SOCK_INVALID)
        return nullptr;
    auto *advertiser = new SapAdvertiser();
    advertiser->wire = wire;
    advertiser->handle = handle;
    advertiser->firstms = firstms;
    if (!SOCK_wakecreate(&advertiser->stop)) {
        SOCK_close(handle);
        delete advertiser;
        return nullptr;
    }
    SapEntry entry{};
    entry.servertype = SAP_GAMETYPE;
    std::memcpy(entry.name, name, std::min(std::strlen(name), (size_t)SAP_NAMEBYTES));
    std::memcpy(entry.address, gameaddress, NET_ADDRESSBYTES);
    entry.hops = SAP_HOPSUP;
    // The response must be complete before the thread starts, as the thread may send it at once.
    SAP_putresponse(advertiser->response, entry);
    advertiser->thread = std::thread(advertise, advertiser);
    return advertiser;
}

void SAP_stop(SapAdvertiser *advertiser)
{
    if (!advertiser)
        return;
    // The thread makes its last broadcast after this wake-up, so the socket can be closed only
    // once the join returns.
    SOCK_wakeset(&advertiser->stop);
    advertiser->thread.join();
    SOCK_close(advertiser->handle);
    SOCK_wakeclose(&advertiser->stop);
    delete advertiser;
}

int32_t SAP_broadcasts(SapAdvertiser *advertiser)
{
    return advertiser->broadcasts.load();
}
