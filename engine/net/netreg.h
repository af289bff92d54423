// The lobby's registry values: the port both IP rows use and where
// broadcasts go.
#pragma once

#include <cstdint>

// "Net Port": 1-65535, 2048 when unset or not a port.
uint16_t NETREG_port();

// "Net Broadcast": a dotted IPv4 address with an optional ":port"; the
// address 255.255.255.255 when unset or unreadable, the port the one given
// when the value names none. Wire order.
void NETREG_broadcast(uint16_t port, uint8_t ip[4], uint16_t *portout);

// A program whose socket is not on the lobby's port (a browser of its own
// on a machine that also hosts) names the port its broadcasts go to when
// "Net Broadcast" names none; 0 goes back to the socket's own.
void NETREG_setbroadcastport(uint16_t port);

// Reads "a.b.c.d" or "a.b.c.d:port" (port 1-65535) strictly; 1 when read.
// The port is left alone when the text names none.
int NETREG_parseip(const char *text, uint8_t ip[4], uint16_t *port);

// Splits "host" or "host:port" into the host text (size bytes) and a port
// (1-65535, left alone when none); 0 for an empty host, a bad port or a host
// that does not fit.
int NETREG_splitport(const char *text, char *host, int size, uint16_t *port);
