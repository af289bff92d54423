/*
 * Opens, connects, reads, writes and polls IPv4 sockets for callers that know neither errno nor
 * sockaddr. Addresses are translated at the edge by tosystem and fromsystem, and transfers that a
 * signal interrupts are repeated through again. Most failing calls pass through failed, which
 * files a reduced error code for the calling thread and leaves the plain return value to say only
 * that something went wrong. Wake events are ordinary descriptors, so SOCK_wait can take them in
 * the same list as sockets.
 */
#include "platform/net/sock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::mutex g_usersLock;
int g_users = 0;
// One per thread, so a failure elsewhere cannot overwrite it. Success does not reset it: read it
// only after a call has reported failure.
thread_local SockError t_error = SOCK_OK;

SockError fromerrno(int code)
{
    switch (code) {
    case 0:
        return SOCK_OK;
    // Where both names have the same value, as on Linux, a second case label would not compile,
    // hence the condition around it.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return SOCK_WOULDBLOCK;
    case ENOBUFS:
    case ENOMEM:
        return SOCK_NOBUFFERS;
    case ECONNREFUSED:
    case ECONNRESET:
        return SOCK_REFUSED;
    case ENETUNREACH:
    case EHOSTUNREACH:
        return SOCK_UNREACHABLE;
    case ETIMEDOUT:
        return SOCK_TIMEDOUT;
    case EINPROGRESS:
        return SOCK_INPROGRESS;
    default:
        return SOCK_OTHER;
    }
}

// Must run straight after the failing call, before anything else can change errno. The -1 suits
// the byte-count calls; others discard it with a comma and return their own value.
int failed()
{
    t_error = fromerrno(errno);
    return -1;
}

sockaddr_in tosystem(const uint8_t *address)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    // Port and address are in network order on both sides, so the bytes are copied unswapped. The
    // family bytes at 0 and 1 are not looked at.
    std::memcpy(&out.sin_port, address + 2, 2);
    std::memcpy(&out.sin_addr, address + 4, 4);
    return out;
}

void fromsystem(const sockaddr_in &in, uint8_t *address)
{
    uint8_t ip[4];
    std::memcpy(ip, &in.sin_addr, 4);
    // The port goes to host order here because SOCK_ipaddress splits it into high and low byte
    // itself.
    SOCK_ipaddress(address, ip, ntohs(in.sin_port));
}

// A signal caught by a handler without SA_RESTART (a sanitizer's or a
// profiler's timer, the program's own stop signal) makes a blocking call fail
// with EINTR though nothing is wrong with the socket: such calls go again.
template <typename Call> auto again(Call call)
{
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

int setint(SockHandle socket, int level, int option, int value)
{
    return setsockopt(socket, level, option, &value, sizeof value) == 0 ? 1 : (failed(), 0);
}

} // namespace

int SOCK_startup()
{
    std::lock_guard<std::mutex> hold(g_usersLock);
    g_users++;
    return 1;
}

void SOCK_cleanup()
{
    std::lock_guard<std::mutex> hold(g_usersLock);
    // Surplus clean-ups stop at 0, so a later start-up still counts as 1.
    if (g_users > 0)
        g_users--;
}

int SOCK_users()
{
    std::lock_guard<std::mutex> hold(g_usersLock);
    return g_users;
}

SockError SOCK_lasterror()
{
    return t_error;
}

SockHandle SOCK_datagram()
{
    // SOCK_CLOEXEC keeps the descriptor from leaking into a program started by exec.
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return fd < 0 ? (failed(), SOCK_INVALID) : fd;
}

SockHandle SOCK_stream()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return fd < 0 ? (failed(), SOCK_INVALID) : fd;
}

int SOCK_nonblocking(SockHandle socket)
{
    // The present flags are read first so that adding O_NONBLOCK leaves the others set.
    int flags = fcntl(socket, F_GETFL);
    if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0)
        return failed(), 0;
    return 1;
}

int SOCK_setbroadcast(SockHandle socket, int on)
{
    return setint(socket, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0);
}

int SOCK_setkeepalive(SockHandle socket)
{
    return setint(socket, SOL_SOCKET, SO_KEEPALIVE, 1);
}

int SOCK_setnodelay(SockHandle socket)
{
    return setint(socket, IPPROTO_TCP, TCP_NODELAY, 1);
}

int SOCK_sendbuffer(SockHandle socket)
{
    int value = 0;
    socklen_t length = sizeof value;
    if (getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &value, &length) != 0)
        return 0;
    return value;
}

int SOCK_bind(SockHandle socket, const uint8_t *address)
{
    // Several processes may share a port: each lobby on one machine binds the
    // same one and hears the broadcasts sent to it.
    setint(socket, SOL_SOCKET, SO_REUSEADDR, 1);
    sockaddr_in in = tosystem(address);
    return bind(socket, reinterpret_cast<sockaddr *>(&in), sizeof in) == 0 ? 1 : (failed(), 0);
}

int SOCK_boundaddress(SockHandle socket, uint8_t *address, int *length)
{
    sockaddr_in in{};
    socklen_t size = sizeof in;
    if (getsockname(socket, reinterpret_cast<sockaddr *>(&in), &size) != 0)
        return failed(), 0;
    fromsystem(in, address);
    *length = (int)size;
    return 1;
}

int SOCK_listen(SockHandle socket, int backlog)
{
    return listen(socket, backlog) == 0 ? 1 : (failed(), 0);
}

SockHandle SOCK_accept(SockHandle socket, uint8_t *address)
{
    sockaddr_in in{};
    socklen_t size = sizeof in;
    int fd = again([&] { return accept4(socket, reinterpret_cast<sockaddr *>(&in), &size, SOCK_CLOEXEC); });
    if (fd < 0)
        return failed(), SOCK_INVALID;
    // A null address is allowed for callers that do not need the peer.
    if (address)
        fromsystem(in, address);
    return fd;
}

int SOCK_connect(SockHandle socket, const uint8_t *address)
{
    sockaddr_in in = tosystem(address);
    if (connect(socket, reinterpret_cast<sockaddr *>(&in), sizeof in) == 0)
        return 1;
    // On a non-blocking socket this is also the normal way out: 0, with SOCK_INPROGRESS as the
    // last error.
    if (errno != EINTR)
        return failed(), 0;
    // An interrupted connect goes on in the background, and connecting again
    // would only say so: wait for it to finish and take its own result.
    pollfd wait{socket, POLLOUT, 0};
    if (again([&] { return poll(&wait, 1, -1); }) < 0)
        return failed(), 0;
    SockError pending = SOCK_pendingerror(socket);
    if (pending == SOCK_OK)
        return 1;
    // The result came from the socket and not from errno, so it is stored directly; failed would
    // record the wrong thing.
    t_error = pending;
    return 0;
}

SockError SOCK_pendingerror(SockHandle socket)
{
    int value = 0;
    socklen_t length = sizeof value;
    // Reading SO_ERROR also clears it, so a failure is reported once and a second call may answer
    // SOCK_OK.
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &value, &length) != 0)
        return fromerrno(errno);
    return fromerrno(value);
}

int SOCK_sendto(SockHandle socket, const void *data, int length, const uint8_t *address)
{
    sockaddr_in in = tosystem(address);
    ssize_t sent = again([&] {
        // Without MSG_NOSIGNAL, sending on a connection the peer has broken could raise SIGPIPE,
        // which ends the process by default.
        return sendto(socket, data, (size_t)length, MSG_NOSIGNAL, reinterpret_cast<sockaddr *>(&in), sizeof in);
    });
    return sent < 0 ? failed() : (int)sent;
}

int SOCK_recvfrom(SockHandle socket, void *buffer, int maximum, uint8_t *address, int *addresslength)
{
    sockaddr_storage from{};
    socklen_t size = sizeof from;
    ssize_t got = again([&] {
        return recvfrom(socket, buffer, (size_t)maximum, 0, reinterpret_cast<sockaddr *>(&from), &size);
    });
    if (got < 0)
        return failed();
    *addresslength = (int)size;
    // Cleared first, so a sender that is missing or not IPv4 reads as all zero bytes and not as an
    // old address.
    std::memset(address, 0, SOCK_ADDRESSBYTES);
    if (from.ss_family == AF_INET && size == sizeof(sockaddr_in))
        fromsystem(*reinterpret_cast<sockaddr_in *>(&from), address);
    return (int)got;
}

int SOCK_send(SockHandle socket, const void *data, int length)
{
    ssize_t sent = again([&] { return send(socket, data, (size_t)length, MSG_NOSIGNAL); });
    return sent < 0 ? failed() : (int)sent;
}

int SOCK_recv(SockHandle socket, void *buffer, int maximum, bool peek)
{
    // A peek leaves the bytes queued, and the next receive returns them again.
    ssize_t got = again([&] { return recv(socket, buffer, (size_t)maximum, peek ? MSG_PEEK : 0); });
    return got < 0 ? failed() : (int)got;
}

void SOCK_shutdown(SockHandle socket)
{
    // Ends both directions but keeps the descriptor; SOCK_close must still follow.
    shutdown(socket, SHUT_RDWR);
}

int SOCK_close(SockHandle socket)
{
    return close(socket) == 0 ? 1 : (failed(), 0);
}

int SOCK_wait(SockWaitItem *items, int count, int ms)
{
    constexpr int MAXITEMS = 130;
    // The poll list is a fixed array on the stack, so a larger count is turned away before
    // anything is written to it.
    if (count < 0 || count > MAXITEMS)
        return -1;
    pollfd fds[MAXITEMS];
    for (int i = 0; i < count; i++) {
        fds[i].fd = items[i].fd;
        fds[i].events = (short)((items[i].read ? POLLIN : 0) | (items[i].write ? POLLOUT : 0));
        fds[i].revents = 0;
    }
    int ready = again([&] { return poll(fds, (nfds_t)count, ms); });
    if (ready < 0)
        return failed();
    for (int i = 0; i < count; i++) {
        items[i].readable = (fds[i].revents & POLLIN) != 0;
        items[i].writable = (fds[i].revents & POLLOUT) != 0;
        // poll reports these conditions even when neither read nor write was asked for, so an item
        // with both off still shows failure.
        items[i].failed = (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    }
    return ready;
}

int SOCK_resolve(const char *name, uint8_t ip[4])
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type; the
    // choice does not limit what the address is used for.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return 0;
    std::memcpy(ip, &reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr, 4);
    freeaddrinfo(found);
    return 1;
}

void SOCK_ipaddress(uint8_t *address, const uint8_t ip[4], uint16_t port)
{
    std::memset(address, 0, SOCK_ADDRESSBYTES);
    address[0] = 2; // AF_INET as the Windows form has it, low byte first
    SOCK_setipport(address, port);
    std::memcpy(address + 4, ip, 4);
}

uint16_t SOCK_ipport(const uint8_t *address)
{
    return (uint16_t)(address[2] << 8 | address[3]);
}

void SOCK_setipport(uint8_t *address, uint16_t port)
{
    // High byte first whatever the machine's order: port 0x1234 is stored as 0x12, 0x34, and
    // SOCK_ipport joins them again.
    address[2] = (uint8_t)(port >> 8);
    address[3] = (uint8_t)port;
}

int SOCK_wakecreate(SockWake *wake)
{
    // Non-blocking, so clearing a wake that was never set returns at once.
    wake->fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return wake->fd >= 0 ? 1 : (failed(), 0);
}

void SOCK_wakeset(SockWake *wake)
{
    uint64_t one = 1;
    if (wake->fd >= 0 && write(wake->fd, &one, sizeof one) < 0) {
        // A full counter is still readable: the wake is not lost.
    }
}

void SOCK_wakeclear(SockWake *wake)
{
    // One read takes the whole counter back to zero, so several sets before a clear count as a
    // single wake.
    uint64_t value;
    if (wake->fd >= 0 && read(wake->fd, &value, sizeof value) < 0) {
        // Nothing was set.
    }
}

void SOCK_wakeclose(SockWake *wake)
{
    if (wake->fd >= 0)
        close(wake->fd);
    // With -1 in place, a later set, clear or second close does nothing and cannot touch a reused
    // descriptor number.
    wake->fd = -1;
}
