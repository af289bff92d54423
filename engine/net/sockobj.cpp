// The socket object and its two threads.
//
// Both threads block: the receive thread on the socket and the stop event,
// the send thread on its wake-up event and the stop event, so a message
// moves as soon as it can and closing never waits out a time-out.
#include "engine/net/sockobj.h"

#include "engine/debug/print.h"
#include "engine/win/msgtable.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// The receive thread looks at its run flag at least this often.
constexpr int RECEIVE_TIMEOUT_MS = 25;

// A buffer is on one list at a time, linked by next, or held by the one thread working on it.
struct SockBuffer {
    SockBuffer *next;
    uint8_t peer[NET_ADDRESSBYTES];
    uint8_t broadcast;
    uint8_t message[SOCKOBJ_MESSAGEMAX];
    // Includes the code byte, so 10 bytes of data make a length of 11.
    int32_t length; // code and data
};

} // namespace

struct SockObject {
    void *context;
    uint8_t own[NET_ADDRESSBYTES];
    SockHandle handle;
    NetMessageFn callback;
    // Atomic because it may be changed while the send thread runs.
    std::atomic<NetDataHook> hook;
    std::atomic<bool> run;
    const SockobjFamily *family;
    // The size of the socket's own bound address; a datagram whose sender address has another size
    // is dropped.
    int addresslength;
    uint16_t port;
    char browsename[SOCKOBJ_NAMEMAX];
    // The first half serves receiving and the second half sending. They never mix, so a flood of
    // arrivals cannot use up the send buffers.
    SockBuffer buffers[2 * SOCKOBJ_BUFFERS];
    std::mutex lock; // the lists below and the browse name
    SockBuffer *receivefree;
    SockBuffer *sendfree;
    SockBuffer *received; // newest first
    SockBuffer *queue;    // oldest first
    SockWake wake;        // the send thread's
    SockWake stop;
    std::thread receiver;
    std::thread sender;
};

namespace {

SockObject *objectof(NetSocket *socket)
{
    return reinterpret_cast<SockObject *>(socket);
}

NetSocket *socketof(SockObject *object)
{
    return reinterpret_cast<NetSocket *>(object);
}

// Takes a free receive buffer, or the oldest received message's.
SockBuffer *takereceivebuffer(SockObject *object)
{
    std::lock_guard<std::mutex> hold(object->lock);
    if (SockBuffer *buffer = object->receivefree) {
        object->receivefree = buffer->next;
        return buffer;
    }
    SockBuffer **at = &object->received;
    if (!*at)
        return nullptr;
    // The list is newest first, so the oldest message is the last one. Under overload that message
    // is lost and the new one is kept.
    while ((*at)->next)
        at = &(*at)->next;
    SockBuffer *oldest = *at;
    *at = nullptr;
    return oldest;
}

void givereceivebuffer(SockObject *object, SockBuffer *buffer)
{
    std::lock_guard<std::mutex> hold(object->lock);
    buffer->next = object->receivefree;
    object->receivefree = buffer;
}

void receiveloop(SockObject *object)
{
    SockWaitItem items[2] = {{object->handle, true, false, false, false, false},
                             {object->stop.fd, true, false, false, false, false}};
    while (object->run.load()) {
        // Time-outs and the stop event both go back to the test of the run flag, which is what
        // ends the loop.
        if (SOCK_wait(items, 2, RECEIVE_TIMEOUT_MS) <= 0 || items[1].readable)
            continue;
        if (!items[0].readable && !items[0].failed)
            continue;
        // Taken before the read so that the datagram lands straight in it. Each path below must
        // either give it back or put it on the received list.
        SockBuffer *buffer = takereceivebuffer(object);
        if (!buffer)
            continue;
        uint8_t wire[NET_ADDRESSBYTES];
        int addresslength = 0;
        int got = SOCK_recvfrom(object->handle, buffer->message, SOCKOBJ_MESSAGEMAX, wire, &addresslength);
        bool usable = got >= 1 && addresslength == object->addresslength;
        // The advertising answers begin with a zero byte: they are looked
        // at before the code is.
        if (usable && object->family->inspect &&
            object->family->inspect(socketof(object), wire, buffer->message, got))
            usable = false;
        // Code 0 is never handed over, which lets SOCKOBJ_receive use it to say that nothing was
        // found.
        usable = usable && buffer->message[0] != 0;
        if (!usable) {
            givereceivebuffer(object, buffer);
            continue;
        }
        object->family->fromwire(wire, buffer->peer);
        buffer->length = got;
        buffer->broadcast = 0;
        {
            std::lock_guard<std::mutex> hold(object->lock);
            buffer->next = object->received;
            object->received = buffer;
        }
        // Called without the lock, so the callback may call SOCKOBJ_receive. Even if another
        // thread has already taken the message, the peer and code here stay intact, because only
        // this thread takes buffers from the free list.
        if (object->callback)
            object->callback(object->context, socketof(object), buffer->peer, buffer->message[0]);
    }
}

SockBuffer *takequeued(SockObject *object)
{
    std::lock_guard<std::mutex> hold(object->lock);
    SockBuffer *buffer = object->queue;
    if (buffer)
        object->queue = buffer->next;
    // The buffer now belongs to the send thread, which can send it without holding the lock.
    return buffer;
}

void sendloop(SockObject *object)
{
    SockWaitItem items[2] = {{object->wake.fd, true, false, false, false, false},
                             {object->stop.fd, true, false, false, false, false}};
    while (object->run.load()) {
        while (SockBuffer *buffer = takequeued(object)) {
            uint8_t wire[NET_ADDRESSBYTES];
            if (buffer->broadcast)
                object->family->broadcast(socketof(object), wire);
            else
                object->family->towire(buffer->peer, wire);
            // The result is not looked at: a datagram that fails to go out is not queued again.
            SOCKOBJ_sendraw(object->handle, wire, buffer->message, buffer->length);
            std::lock_guard<std::mutex> hold(object->lock);
            buffer->next = object->sendfree;
            object->sendfree = buffer;
        }
        // Runs each time the queue has been drained, with the lock free, so the hook may queue
        // more with SOCKOBJ_send. The queue is looked at again afterwards, and the thread sleeps
        // only if it is still empty.
        if (NetDataHook hook = object->hook.load())
            hook(socketof(object));
        {
            std::lock_guard<std::mutex> hold(object->lock);
            if (object->queue)
                continue;
        }
        SOCK_wait(items, 2, -1);
        // Cleared before the queue is drained again. A message queued just before the clear loses
        // its wake-up but is found by that drain; clearing after the drain could leave it waiting.
        SOCK_wakeclear(&object->wake);
    }
}

} // namespace

// Takes over the handle: on failure it is closed here, and the caller must not close it again.
NetSocket *SOCKOBJ_open(SockHandle handle, const SockobjFamily *family, void *context, NetMessageFn callback)
{
    if (handle == SOCK_INVALID)
        return nullptr;
    auto *object = new (std::nothrow) SockObject{};
    if (!object) {
        SOCK_close(handle);
        return nullptr;
    }
    object->handle = handle;
    object->family = family;
    object->context = context;
    object->callback = callback;
    // Both are set before the tests below, whose failure path closes the two events however far
    // the creation got.
    object->wake.fd = -1;
    object->stop.fd = -1;
    uint8_t wire[NET_ADDRESSBYTES];
    if (!SOCK_nonblocking(handle) || !SOCK_boundaddress(handle, wire, &object->addresslength) ||
        !SOCK_wakecreate(&object->wake) || !SOCK_wakecreate(&object->stop)) {
        SOCK_wakeclose(&object->wake);
        SOCK_wakeclose(&object->stop);
        SOCK_close(handle);
        delete object;
        return nullptr;
    }
    family->fromwire(wire, object->own);
    object->port = SOCK_ipport(wire);
    // Puts one receive and one send buffer on their free lists per round.
    for (int i = 0; i < SOCKOBJ_BUFFERS; i++) {
        object->buffers[i].next = object->receivefree;
        object->receivefree = &object->buffers[i];
        object->buffers[SOCKOBJ_BUFFERS + i].next = object->sendfree;
        object->sendfree = &object->buffers[SOCKOBJ_BUFFERS + i];
    }
    // Without a context no thread starts: the socket can give its port, handle and address, but
    // queued messages are not sent and none arrive. The threads come last because they use
    // everything set up above.
    if (context) {
        object->run.store(true);
        object->receiver = std::thread(receiveloop, object);
        object->sender = std::thread(sendloop, object);
    }
    return socketof(object);
}

// Must not be called from the message callback or the data hook, as those run on the threads
// joined here. Messages still queued may go unsent.
void SOCKOBJ_close(NetSocket *socket)
{
    SockObject *object = objectof(socket);
    if (!object)
        return;
    // Goes false before the events are set, so a thread they wake finds it false at its next test
    // and leaves.
    object->run.store(false);
    SOCK_wakeset(&object->stop);
    SOCK_wakeset(&object->wake);
    // A socket opened without a context has no threads to join.
    if (object->receiver.joinable())
        object->receiver.join();
    if (object->sender.joinable())
        object->sender.join();
    if (!SOCK_close(object->handle))
        PRINT_printf(PRINT_NET, "Yag! bad socket?\n");
    SOCK_wakeclose(&object->wake);
    SOCK_wakeclose(&object->stop);
    delete object;
}

uint16_t SOCKOBJ_port(NetSocket *socket)
{
    return objectof(socket)->port;
}

SockHandle SOCKOBJ_handle(NetSocket *socket)
{
    return objectof(socket)->handle;
}

int32_t SOCKOBJ_ownaddress(NetSocket *socket, uint8_t *address)
{
    std::memcpy(address, objectof(socket)->own, NET_ADDRESSBYTES);
    return 1;
}

void SOCKOBJ_setownaddress(NetSocket *socket, const uint8_t *address)
{
    std::memcpy(objectof(socket)->own, address, NET_ADDRESSBYTES);
}

void SOCKOBJ_setbrowsename(NetSocket *socket, const char *name)
{
    SockObject *object = objectof(socket);
    std::lock_guard<std::mutex> hold(object->lock);
    // Clearing all and copying at most one byte less than the size keeps the name terminated. A
    // null name leaves it empty.
    std::memset(object->browsename, 0, sizeof object->browsename);
    if (name)
        std::strncpy(object->browsename, name, sizeof object->browsename - 1);
}

// The out buffer must hold SOCKOBJ_NAMEMAX bytes, since the whole array is copied whatever the
// name's length. The copy is made under the lock, so a name being changed is never seen half
// written.
void SOCKOBJ_browsename(NetSocket *socket, char *out)
{
    SockObject *object = objectof(socket);
    std::lock_guard<std::mutex> hold(object->lock);
    std::memcpy(out, object->browsename, sizeof object->browsename);
}

int32_t SOCKOBJ_sendempty(NetSocket *socket)
{
    SockObject *object = objectof(socket);
    std::lock_guard<std::mutex> hold(object->lock);
    // Looks at the queue alone; the last message may still be on its way out in the send thread.
    return object->queue == nullptr;
}

int32_t SOCKOBJ_received(NetSocket *socket)
{
    SockObject *object = objectof(socket);
    std::lock_guard<std::mutex> hold(object->lock);
    int32_t count = 0;
    for (SockBuffer *buffer = object->received; buffer; buffer = buffer->next)
        count++;
    return count;
}

int32_t SOCKOBJ_send(NetSocket *socket, const uint8_t *address, uint8_t code, const void *data, int32_t length)
{
    SockObject *object = objectof(socket);
    // One byte of the message is kept for the code, so the data can be at most SOCKOBJ_MESSAGEMAX
    // - 1 bytes.
    if (length < 0 || length > SOCKOBJ_MESSAGEMAX - 1 || (length > 0 && !data))
        return 0;
    {
        std::lock_guard<std::mutex> hold(object->lock);
        SockBuffer *buffer = object->sendfree;
        // With all send buffers in use the message is refused at once; the call does not wait for
        // one to come free.
        if (!buffer)
            return 0;
        object->sendfree = buffer->next;
        buffer->message[0] = code;
        if (length > 0)
            std::memcpy(buffer->message + 1, data, (size_t)length);
        buffer->length = length + 1;
        buffer->broadcast = address == nullptr;
        if (address)
            std::memcpy(buffer->peer, address, NET_ADDRESSBYTES);
        buffer->next = nullptr;
        // Added at the end, so messages leave in the order they were queued.
        SockBuffer **tail = &object->queue;
        while (*tail)
            tail = &(*tail)->next;
        *tail = buffer;
    }
    // Set after the message is on the queue, so the woken thread is sure to find it. A message
    // without data is queued too, and returns 0.
    SOCK_wakeset(&object->wake);
    return length;
}

int32_t SOCKOBJ_receive(NetSocket *socket, uint8_t *address, uint8_t *code, void *buffer, int32_t maximum)
{
    SockObject *object = objectof(socket);
    uint8_t wanted = *code;
    std::lock_guard<std::mutex> hold(object->lock);
    for (SockBuffer **at = &object->received; *at; at = &(*at)->next) {
        SockBuffer *message = *at;
        // The address limits only the wanted code: with *code 5, a 5 from another address is
        // passed over, while a 7 from anyone is taken.
        if (message->message[0] == wanted && !object->family->compare(message->peer, address))
            continue;
        int32_t count = message->length - 1;
        // Data beyond maximum is lost, because the whole message leaves the list below.
        if (count > maximum)
            count = maximum < 0 ? 0 : maximum;
        if (count > 0)
            std::memcpy(buffer, message->message + 1, (size_t)count);
        // The address is both input and output, so it is overwritten only once the search is over;
        // when nothing is found it keeps its value.
        std::memcpy(address, message->peer, NET_ADDRESSBYTES);
        *code = message->message[0];
        *at = message->next;
        message->next = object->receivefree;
        object->receivefree = message;
        return count;
    }
    *code = 0;
    return 0;
}

void SOCKOBJ_discard(NetSocket *socket, const uint8_t *address, uint8_t code)
{
    SockObject *object = objectof(socket);
    std::lock_guard<std::mutex> hold(object->lock);
    for (SockBuffer **at = &object->received; *at;) {
        SockBuffer *message = *at;
        if (message->message[0] == code && (!address || object->family->compare(message->peer, address))) {
            *at = message->next;
            message->next = object->receivefree;
            object->receivefree = message;
        } else {
            at = &message->next;
        }
    }
}

void SOCKOBJ_setdatahook(NetSocket *socket, NetDataHook hook)
{
    // Does not wake the send thread; a new hook is first called when that thread next finishes
    // draining its queue.
    objectof(socket)->hook.store(hook);
}

// The address is in wire form, as the family's towire gives it, not the 20-byte form the other
// calls take. It bypasses the queue, so the SAP advertiser can use it with a bare handle.
int32_t SOCKOBJ_sendraw(SockHandle handle, const uint8_t *wire, const void *data, int32_t length)
{
    GRAPH_lock();
    int sent = SOCK_sendto(handle, data, length, wire);
    GRAPH_unlock();
    return sent;
}
