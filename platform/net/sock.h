// Sockets over POSIX: the calls the datagram and stream transports make,
// with IPv4 addresses in the 20-byte form the transports pass around
// (family 2 as a little-endian word, the port big-endian, the address, zero
// padding), a wait over several sockets, and a wake-up event a wait can
// watch beside them.
#pragma once

#include <cstdint>

using SockHandle = int;
constexpr SockHandle SOCK_INVALID = -1;

// Bytes of the address form; the system address length of an IPv4 address.
constexpr int SOCK_ADDRESSBYTES = 20;
constexpr int SOCK_IPLENGTH = 16;

// The errors the transports tell apart.
enum SockError : int {
    SOCK_OK = 0,
    SOCK_WOULDBLOCK,
    SOCK_NOBUFFERS,
    SOCK_REFUSED,
    SOCK_UNREACHABLE,
    SOCK_TIMEDOUT,
    SOCK_INPROGRESS,
    SOCK_OTHER,
};

// Counted start-up and clean-up; start-up answers 1.
int SOCK_startup();
void SOCK_cleanup();
int SOCK_users();

// The error of the calling thread's last failed call.
SockError SOCK_lasterror();

SockHandle SOCK_datagram();
SockHandle SOCK_stream();
// 1 when set.
int SOCK_nonblocking(SockHandle socket);
int SOCK_setbroadcast(SockHandle socket, int on);
int SOCK_setkeepalive(SockHandle socket);
int SOCK_setnodelay(SockHandle socket);
// The send buffer's size, 0 when unknown.
int SOCK_sendbuffer(SockHandle socket);

// Binds to the address (an all-zero address: every interface); 1 when bound.
int SOCK_bind(SockHandle socket, const uint8_t *address);
// The bound address and its system length; 1 when known.
int SOCK_boundaddress(SockHandle socket, uint8_t *address, int *length);
int SOCK_listen(SockHandle socket, int backlog);
// A new socket, the peer's address filled in; SOCK_INVALID when none.
SockHandle SOCK_accept(SockHandle socket, uint8_t *address);
// 1 when connected, 0 when refused at once or still in progress (see
// SOCK_lasterror).
int SOCK_connect(SockHandle socket, const uint8_t *address);
// The pending error of a connecting socket (SOCK_OK when connected).
SockError SOCK_pendingerror(SockHandle socket);

// Bytes moved, -1 on error (see SOCK_lasterror); 0 from a receive on a
// stream socket: the peer closed it.
int SOCK_sendto(SockHandle socket, const void *data, int length, const uint8_t *address);
int SOCK_recvfrom(SockHandle socket, void *buffer, int maximum, uint8_t *address, int *addresslength);
int SOCK_send(SockHandle socket, const void *data, int length);
int SOCK_recv(SockHandle socket, void *buffer, int maximum, bool peek);

void SOCK_shutdown(SockHandle socket);
// 1 when closed.
int SOCK_close(SockHandle socket);

// One socket or event watched by SOCK_wait.
struct SockWaitItem {
    int fd;
    bool read;
    bool write;
    bool readable; // out
    bool writable; // out
    bool failed;   // out: error or hang-up
};

// Waits up to ms milliseconds (negative: no limit) for any item; the
// number ready, 0 on time-out, -1 on error.
int SOCK_wait(SockWaitItem *items, int count, int ms);

// The first IPv4 address of a host name, in wire order; 1 when found.
int SOCK_resolve(const char *name, uint8_t ip[4]);

// The address form from an IPv4 address (wire order) and a port.
void SOCK_ipaddress(uint8_t *address, const uint8_t ip[4], uint16_t port);
uint16_t SOCK_ipport(const uint8_t *address);
void SOCK_setipport(uint8_t *address, uint16_t port);

// An eventfd: set makes it readable until cleared.
struct SockWake {
    int fd = -1;
};
int SOCK_wakecreate(SockWake *wake);
void SOCK_wakeset(SockWake *wake);
void SOCK_wakeclear(SockWake *wake);
void SOCK_wakeclose(SockWake *wake);
