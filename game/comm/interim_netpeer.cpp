// Interim scripted session: the queue of messages from the other machines
// and the record of this machine's messages. Everything runs on the main
// thread.
#include "game/comm/netpeer.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

using Message = std::vector<uint8_t>;

// Blocks in queue and posted disappear as they are taken; those in sent stay readable by index
// until the state is replaced.
struct PeerState {
    int32_t session = 0;
    int32_t host = 0;
    int32_t machines = 0;
    std::deque<Message> queue;
    std::deque<Message> posted;
    std::vector<Message> sent;
    std::string steps;
};
PeerState g_peer;

// Null data or a length of zero or less gives an empty message, which the callers still append as
// an entry.
Message copyOf(const void *data, int32_t length)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    return data && length > 0 ? Message(bytes, bytes + length) : Message();
}

// Returns the message's length, 0 for an empty queue or an empty message, and -1 when the buffer
// is null or too small. The message leaves the queue before the size check: with 12 bytes waiting
// and a capacity of 8, the block is dropped and the next call sees the one behind it.
int32_t takeFrom(std::deque<Message> &queue, void *buffer, int32_t capacity)
{
    if (queue.empty())
        return 0;
    Message message = std::move(queue.front());
    queue.pop_front();
    if (!buffer || (int64_t)message.size() > capacity)
        return -1;
    if (!message.empty())
        std::memcpy(buffer, message.data(), message.size());
    return (int32_t)message.size();
}

} // namespace

void NETPEER_start(int32_t host, int32_t machines)
{
    // Assigning a fresh state also clears the queues, so messages have to be queued after the
    // start.
    g_peer = PeerState{};
    g_peer.session = 1;
    g_peer.host = host ? 1 : 0;
    g_peer.machines = machines;
}

void NETPEER_stop()
{
    g_peer = PeerState{};
}

int32_t NETPEER_inSession()
{
    return g_peer.session;
}

int32_t NETPEER_isHost()
{
    return g_peer.host;
}

int32_t NETPEER_machines()
{
    return g_peer.machines;
}

void NETPEER_queue(const void *data, int32_t length)
{
    g_peer.queue.push_back(copyOf(data, length));
}

int32_t NETPEER_take(void *buffer, int32_t capacity)
{
    return takeFrom(g_peer.queue, buffer, capacity);
}

void NETPEER_post(const void *data, int32_t length)
{
    g_peer.posted.push_back(copyOf(data, length));
}

int32_t NETPEER_takePosted(void *buffer, int32_t capacity)
{
    return takeFrom(g_peer.posted, buffer, capacity);
}

int32_t NETPEER_localIndex()
{
    return g_peer.host ? 0 : 1;
}

void NETPEER_record(const void *data, int32_t length)
{
    g_peer.sent.push_back(copyOf(data, length));
}

int32_t NETPEER_sentCount()
{
    return (int32_t)g_peer.sent.size();
}

// The pointer refers to the stored message, not a copy; NETPEER_start and NETPEER_stop end its
// life.
const uint8_t *NETPEER_sent(int32_t i, int32_t *length)
{
    if (i < 0 || i >= (int32_t)g_peer.sent.size()) {
        if (length)
            *length = 0;
        return nullptr;
    }
    if (length)
        *length = (int32_t)g_peer.sent[(size_t)i].size();
    return g_peer.sent[(size_t)i].data();
}

void NETPEER_step(char step)
{
    g_peer.steps += step;
}

const char *NETPEER_steps()
{
    return g_peer.steps.c_str();
}
