// The COM port driver. The I/O thread waits in poll() over the open devices
// and an eventfd that the transports signal after touching a ring; the
// 25 ms time-out of the wait is the read time-out a port is registered with.
// Every ring change happens under the driver lock.
#include "platform/serial/comport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Moves bytes between serial devices and per-port rings on one background thread, while callers on
// other threads work on the rings. A write fills the transmit ring and signals the eventfd; the
// thread wakes, lets service move data both ways, notifies waiting readers and then runs the
// receive hooks. The global driver record holds all ports under one lock, and each port has a
// second lock for its hook. A hook may call back into the driver, so the hook lock is taken before
// the driver lock, never while holding it. The thread starts with the first installed port and is
// stopped after the last one goes.
enum ComCommand : int { COMMAND_NONE = 0, COMMAND_WAKE = 1, COMMAND_CLOSE = 4 };

constexpr int READ_TIMEOUT_MS = 25;

// A circular buffer described by its oldest byte and a count, so full and empty stay distinct. It
// has no lock and no bounds checks of its own: callers pass at most room() to put and at most
// count to take or drop.
struct Ring {
    int32_t head = 0; // the oldest byte
    int32_t count = 0;
    uint8_t bytes[COM_RINGSIZE];

    int32_t room() const { return COM_RINGSIZE - count; }
    // The free part after the last byte, up to the ring's end.
    int32_t freerun() const
    {
        int32_t tail = (head + count) % COM_RINGSIZE;
        // With head 500 and count 5 the tail is 505: 507 bytes are free, but only 7 lie in one
        // piece before the end.
        return std::min(room(), COM_RINGSIZE - tail);
    }
    uint8_t *freestart() { return bytes + (head + count) % COM_RINGSIZE; }
    // With head 500 and count 20 this is 12; the other 8 bytes sit at the start and need a second
    // write.
    int32_t usedrun() const { return std::min(count, COM_RINGSIZE - head); }

    void put(const uint8_t *data, int32_t n)
    {
        for (int32_t i = 0; i < n; i++)
            bytes[(head + count + i) % COM_RINGSIZE] = data[i];
        count += n;
    }
    void take(uint8_t *data, int32_t n)
    {
        for (int32_t i = 0; i < n; i++)
            data[i] = bytes[(head + i) % COM_RINGSIZE];
        drop(n);
    }
    void drop(int32_t n)
    {
        head = (head + n) % COM_RINGSIZE;
        count -= n;
        // An empty ring starts over at 0, which gives the next device read the longest single run.
        if (count == 0)
            head = 0;
    }
};

struct ComPort {
    bool open = false;
    // A request left for the I/O thread, which carries it out after its next wait.
    int command = COMMAND_NONE;
    int fd = -1;
    // Once set it stays until the port is dropped, released or installed anew; meanwhile the
    // device is left out of the poll.
    bool hungup = false;
    Ring receive;
    Ring transmit;
    // Held while the hook runs, so that clearing it waits for the call.
    std::recursive_mutex hooklock;
    // The lock above is recursive because a hook may clear itself or close its own port from
    // inside the call.
    ComReceived hook = nullptr;
    void *context = nullptr;
};

struct ComDriver {
    std::mutex lock;
    std::condition_variable changed; // bytes came in, or a port closed
    // Created once and kept when the thread stops, so a later thread uses the same eventfd.
    int wake = -1;
    int openports = 0;
    std::thread thread;
    // A copy of the id, since stopthread moves the thread object away. It outlives the thread, so
    // COM_iothread checks running as well.
    std::thread::id threadid;
    bool running = false;
    ComPort ports[COM_PORTS];
};

ComDriver g_com;

bool valid(int port)
{
    return port >= 0 && port < COM_PORTS;
}

void signalwake()
{
    uint64_t one = 1;
    // Signals add up in the eventfd and one read clears them all. A write can fail for a full
    // counter only when the eventfd is already readable, so the result can be ignored.
    if (g_com.wake >= 0)
        (void)!write(g_com.wake, &one, sizeof one);
}

// Needs the driver lock and an open port. Bytes still queued in either direction are lost.
void dropport(ComPort &port)
{
    // Discarding the output first keeps the close from waiting for a stalled line to drain it.
    tcflush(port.fd, TCIOFLUSH);
    COMDEV_close(port.fd);
    port.fd = -1;
    port.open = false;
    port.hungup = false;
    port.command = COMMAND_NONE;
    port.receive = Ring();
    port.transmit = Ring();
    g_com.openports--;
}

// Under the lock: moves what the device has into the receive ring and what
// the transmit ring has out to the device. True when bytes came in.
bool service(ComPort &port, short revents)
{
    bool received = false;
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        while (port.receive.room() > 0) {
            // Reads straight into the ring. When the free space wraps round, the loop comes back
            // for the second piece.
            ssize_t got = read(port.fd, port.receive.freestart(), (size_t)port.receive.freerun());
            if (got > 0) {
                port.receive.count += (int32_t)got;
                received = true;
                continue;
            }
            // A raw terminal without waiting characters answers 0, not EOF.
            if (got == 0 || errno == EAGAIN || errno == EINTR)
                break;
            // Another read error counts as a hang-up. Bytes already in the ring stay readable.
            port.hungup = true;
            break;
        }
        // The other side of the line is gone once nothing more comes.
        if ((revents & (POLLHUP | POLLERR)) && !received)
            port.hungup = true;
    }
    if ((revents & POLLOUT) && !port.hungup) {
        while (port.transmit.count > 0) {
            ssize_t sent = write(port.fd, port.transmit.bytes + port.transmit.head, (size_t)port.transmit.usedrun());
            if (sent > 0) {
                // The device may take less than offered; just the bytes it accepted leave the
                // ring, and the rest keep their order.
                port.transmit.drop((int32_t)sent);
                continue;
            }
            if (sent < 0 && (errno == EAGAIN || errno == EINTR))
                break;
            port.hungup = true;
            break;
        }
    }
    return received;
}

void iothread()
{
    pollfd fds[COM_PORTS + 1];
    // Maps each poll entry back to its port number, as closed and idle ports are skipped. Entry 0
    // is the eventfd and has no port.
    int owners[COM_PORTS + 1];
    for (;;) {
        int count = 0;
        {
            std::lock_guard<std::mutex> hold(g_com.lock);
            if (!g_com.running)
                return;
            fds[count] = {g_com.wake, POLLIN, 0};
            owners[count++] = -1;
            for (int n = 0; n < COM_PORTS; n++) {
                ComPort &port = g_com.ports[n];
                if (!port.open || port.hungup)
                    continue;
                short events = 0;
                if (port.receive.room() > 0)
                    events |= POLLIN;
                if (port.transmit.count > 0)
                    events |= POLLOUT;
                // A port with a full receive ring and nothing to send waits
                // for a wake-up: a hang-up it would report without end.
                if (!events)
                    continue;
                fds[count] = {port.fd, events, 0};
                owners[count++] = n;
            }
        }
        // Waits without the lock, so callers can use the rings meanwhile. The port states may
        // change during the wait and are read again afterwards.
        poll(fds, (nfds_t)count, READ_TIMEOUT_MS);
        if (fds[0].revents & POLLIN) {
            // Reading resets the eventfd to zero; left unread, it would make every later poll
            // return at once.
            uint64_t value;
            (void)!read(g_com.wake, &value, sizeof value);
        }
        // Collected here so that the hooks can run after the driver lock is released.
        bool received[COM_PORTS] = {};
        bool any = false;
        {
            std::lock_guard<std::mutex> hold(g_com.lock);
            for (int i = 1; i < count; i++) {
                ComPort &port = g_com.ports[owners[i]];
                if (port.open && port.command != COMMAND_CLOSE && fds[i].revents)
                    received[owners[i]] = service(port, fds[i].revents);
            }
            for (int n = 0; n < COM_PORTS; n++) {
                ComPort &port = g_com.ports[n];
                // COM_close on another thread leaves the closing to this point, where the thread
                // is not inside poll with the descriptor.
                if (port.open && port.command == COMMAND_CLOSE) {
                    dropport(port);
                    any = true;
                }
                // Waiters are woken for new bytes, a close or a hang-up. The condition is shared
                // by all ports, so each waiter tests its own port again.
                any = any || received[n];
                if (port.open && port.hungup)
                    any = true;
            }
        }
        if (any)
            g_com.changed.notify_all();
        for (int n = 0; n < COM_PORTS; n++) {
            if (!received[n])
                continue;
            ComPort &port = g_com.ports[n];
            // The driver lock is free here, so the hook can call COM_read and the like. The hook
            // is looked up under its own lock, so one cleared since the bytes came in is not
            // called.
            std::lock_guard<std::recursive_mutex> hook(port.hooklock);
            if (port.hook)
                port.hook(port.context);
        }
    }
}

// Under the lock: the thread comes with the first open port.
void startthread()
{
    if (g_com.running)
        return;
    if (g_com.wake < 0)
        g_com.wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    g_com.running = true;
    // The new thread first waits for the driver lock, which the caller holds, so threadid is set
    // before the thread can compare against it.
    g_com.thread = std::thread(iothread);
    g_com.threadid = g_com.thread.get_id();
}

// Without the lock: the thread goes with the last port.
void stopthread()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> hold(g_com.lock);
        // The count is checked under the lock, so a port opened in the meantime keeps the thread
        // running.
        if (!g_com.running || g_com.openports > 0)
            return;
        g_com.running = false;
        // Moved out so that the join happens without the lock; the thread needs that lock to see
        // that running is false.
        thread = std::move(g_com.thread);
    }
    signalwake();
    // When a hook closes the last port this runs on the I/O thread itself, which cannot join
    // itself; it is detached and ends at the top of its loop.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
    else if (thread.joinable())
        thread.detach();
}

// Under the lock.
int install(int port, int fd)
{
    // The port must be free and the driver lock held. The hook is left alone, so one set before
    // the open stays in force.
    ComPort &record = g_com.ports[port];
    record.fd = fd;
    record.open = true;
    record.hungup = false;
    record.command = COMMAND_NONE;
    record.receive = Ring();
    record.transmit = Ring();
    g_com.openports++;
    startthread();
    return port;
}

} // namespace

int COM_openpath(int port, const char *path)
{
    if (!valid(port))
        return COMDEV_NODEVICE;
    {
        std::lock_guard<std::mutex> hold(g_com.lock);
        if (g_com.ports[port].open)
            return COMDEV_OK;
    }
    int fd = -1;
    int result = COMDEV_open(path, &fd);
    if (result != COMDEV_OK)
        return result;
    std::lock_guard<std::mutex> hold(g_com.lock);
    // The device was opened without the lock, so another caller may have filled the port
    // meanwhile; the spare descriptor is then closed and the call still succeeds.
    if (g_com.ports[port].open) {
        COMDEV_close(fd);
        return COMDEV_OK;
    }
    install(port, fd);
    return COMDEV_OK;
}

int COM_open(int port)
{
    char path[256];
    if (!valid(port) || !COMDEV_path(port, path, sizeof path))
        return COMDEV_NODEVICE;
    return COM_openpath(port, path);
}

// The descriptor should be non-blocking, because service reads until nothing is left while holding
// the driver lock. Its line settings are left as they are, and on -1 it still belongs to the
// caller.
int COM_adopt(int fd)
{
    std::lock_guard<std::mutex> hold(g_com.lock);
    for (int n = COM_PORTS - 1; n >= 0; n--) {
        if (!g_com.ports[n].open)
            return install(n, fd);
    }
    return -1;
}

// The counterpart of COM_adopt: nothing is flushed or closed, and the caller owns the descriptor
// again. Bytes still in the rings are discarded.
int COM_release(int port)
{
    if (!valid(port))
        return -1;
    COM_sethook(port, nullptr, nullptr);
    int fd;
    {
        std::lock_guard<std::mutex> hold(g_com.lock);
        ComPort &record = g_com.ports[port];
        if (!record.open)
            return -1;
        fd = record.fd;
        record.fd = -1;
        record.open = false;
        record.hungup = false;
        record.command = COMMAND_NONE;
        record.receive = Ring();
        record.transmit = Ring();
        g_com.openports--;
    }
    // Wakes a poll that may still be watching the released descriptor.
    signalwake();
    stopthread();
    return fd;
}

bool COM_iothread()
{
    std::lock_guard<std::mutex> hold(g_com.lock);
    return g_com.running && std::this_thread::get_id() == g_com.threadid;
}

void COM_close(int port)
{
    if (!valid(port))
        return;
    // Done before taking the driver lock: this may wait for a running hook, and that hook may
    // itself need the driver lock.
    COM_sethook(port, nullptr, nullptr);
    {
        std::unique_lock<std::mutex> hold(g_com.lock);
        ComPort &record = g_com.ports[port];
        if (!record.open)
            return;
        if (std::this_thread::get_id() == g_com.threadid) {
            // On the I/O thread a wait for the close would never end, since that same thread has
            // to carry it out.
            dropport(record);
        } else {
            record.command = COMMAND_CLOSE;
            signalwake();
            // Releases the lock while waiting and returns once the I/O thread has dropped the
            // port.
            g_com.changed.wait(hold, [&] { return !record.open; });
        }
    }
    stopthread();
}

int COM_isopen(int port)
{
    if (!valid(port))
        return 0;
    std::lock_guard<std::mutex> hold(g_com.lock);
    return g_com.ports[port].open ? 1 : 0;
}

int COM_setline(int port, const ComLine &line)
{
    if (!valid(port))
        return COMDEV_NODEVICE;
    std::lock_guard<std::mutex> hold(g_com.lock);
    ComPort &record = g_com.ports[port];
    if (!record.open)
        return COMDEV_NODEVICE;
    return COMDEV_setline(record.fd, line);
}

void COM_purgereceive(int port)
{
    if (!valid(port))
        return;
    std::lock_guard<std::mutex> hold(g_com.lock);
    ComPort &record = g_com.ports[port];
    if (!record.open)
        return;
    // Both places are emptied: bytes the system still holds and bytes already in the ring.
    tcflush(record.fd, TCIFLUSH);
    record.receive = Ring();
    // If the ring was full the device was out of the poll; the wake-up brings it back without
    // waiting for the time-out.
    signalwake();
}

void COM_purgetransmit(int port)
{
    if (!valid(port))
        return;
    std::lock_guard<std::mutex> hold(g_com.lock);
    ComPort &record = g_com.ports[port];
    if (!record.open)
        return;
    // No wake-up is needed, as an empty transmit ring gives the thread nothing to do.
    tcflush(record.fd, TCOFLUSH);
    record.transmit = Ring();
}

int32_t COM_readable(int port)
{
    if (!valid(port))
        return 0;
    std::lock_guard<std::mutex> hold(g_com.lock);
    return g_com.ports[port].open ? g_com.ports[port].receive.count : 0;
}

int32_t COM_writable(int port)
{
    if (!valid(port))
        return 0;
    std::lock_guard<std::mutex> hold(g_com.lock);
    return g_com.ports[port].open ? g_com.ports[port].transmit.room() : 0;
}

int32_t COM_read(int port, void *buffer, int32_t n)
{
    if (!valid(port) || n <= 0)
        return 0;
    int32_t taken;
    {
        std::lock_guard<std::mutex> hold(g_com.lock);
        ComPort &record = g_com.ports[port];
        if (!record.open)
            return 0;
        // Must be noted before take, which makes room.
        bool wasfull = record.receive.room() == 0;
        taken = std::min(n, record.receive.count);
        record.receive.take(static_cast<uint8_t *>(buffer), taken);
        if (!wasfull)
            return taken;
    }
    // A full ring had left the device out of the wait.
    signalwake();
    return taken;
}

int32_t COM_readexact(int port, void *buffer, int32_t n)
{
    // The count and the read take the lock separately, so this relies on one reader per port:
    // between the two steps the I/O thread can only add bytes. More than 512 bytes can never be
    // there at once, so such a request yields 0.
    if (COM_readable(port) < n)
        return 0;
    return COM_read(port, buffer, n);
}

// Not for use in a receive hook: the I/O thread fills the ring, so waiting on it would hold up the
// very bytes awaited.
int32_t COM_readwait(int port, void *buffer, int32_t n, int32_t ms)
{
    if (!valid(port) || n <= 0)
        return 0;
    {
        std::unique_lock<std::mutex> hold(g_com.lock);
        ComPort &record = g_com.ports[port];
        // Capped at the ring size, because a request for 600 bytes could otherwise never be met.
        auto ready = [&] { return !record.open || record.hungup || record.receive.count >= std::min(n, COM_RINGSIZE); };
        if (ms < 0)
            g_com.changed.wait(hold, ready);
        else
            g_com.changed.wait_for(hold, std::chrono::milliseconds(ms), ready);
    }
    int32_t got = COM_read(port, buffer, n);
    // For 600 bytes the first pass can read 512 and the next asks for the remaining 88.
    if (got < n && got > 0 && n > COM_RINGSIZE)
        got += COM_readwait(port, static_cast<uint8_t *>(buffer) + got, n - got, ms);
    return got;
}

int32_t COM_writesome(int port, const void *buffer, int32_t n)
{
    if (!valid(port) || n <= 0)
        return 0;
    int32_t put;
    {
        std::lock_guard<std::mutex> hold(g_com.lock);
        ComPort &record = g_com.ports[port];
        if (!record.open)
            return 0;
        // With 300 bytes queued and 400 offered, 212 are taken and the caller keeps the rest.
        put = std::min(n, record.transmit.room());
        record.transmit.put(static_cast<const uint8_t *>(buffer), put);
    }
    if (put > 0)
        signalwake();
    return put;
}

int32_t COM_write(int port, const void *buffer, int32_t n)
{
    if (!valid(port) || n <= 0)
        return 0;
    {
        std::lock_guard<std::mutex> hold(g_com.lock);
        ComPort &record = g_com.ports[port];
        // Checked under the same lock as the put, so a message goes in whole or not at all. More
        // than 512 bytes never fit.
        if (!record.open || record.transmit.room() < n)
            return 0;
        record.transmit.put(static_cast<const uint8_t *>(buffer), n);
    }
    signalwake();
    // Means queued, not sent: a later close or purge can still discard the bytes.
    return n;
}

int COM_hungup(int port)
{
    if (!valid(port))
        return 1;
    std::lock_guard<std::mutex> hold(g_com.lock);
    // A closed or invalid port counts as hung up, so a loop that runs until the hang-up ends there
    // too.
    return (!g_com.ports[port].open || g_com.ports[port].hungup) ? 1 : 0;
}

int COM_carrier(int port)
{
    if (!valid(port))
        return 0;
    std::lock_guard<std::mutex> hold(g_com.lock);
    ComPort &record = g_com.ports[port];
    if (!record.open || record.hungup)
        return 0;
    return COMDEV_carrier(record.fd);
}

int COM_setdtr(int port, int on)
{
    if (!valid(port))
        return 1;
    std::lock_guard<std::mutex> hold(g_com.lock);
    ComPort &record = g_com.ports[port];
    // A closed port gives the same answer as a line without modem lines.
    if (!record.open)
        return 1;
    return COMDEV_setdtr(record.fd, on);
}

void COM_sethook(int port, ComReceived hook, void *context)
{
    if (!valid(port))
        return;
    ComPort &record = g_com.ports[port];
    // Hook and context change together under this lock, so the I/O thread never calls one with the
    // other's partner. The port need not be open.
    std::lock_guard<std::recursive_mutex> hold(record.hooklock);
    record.hook = hook;
    record.context = context;
}
