// The machine's own IPv4 address as text, shown to the user for a direct
// link and used to decide whether an IP network is there at all.
#pragma once

#include <cstddef>
#include <cstdint>

// Room the callers keep for the text.
constexpr size_t LOCALADDR_TEXTMAX = 64;

// Writes the address into text (LOCALADDR_TEXTMAX bytes); 1 when one was
// written. The registry's "Net Address", when set, is the address as given;
// else a dial-up (point-to-point) link's address, which the up, non-loopback
// interface addresses then replace: of at most 10, from the last to the
// first, the last whose reverse name was found, stopping at the first whose
// name holds "Provider Domain"; the first when no name was found.
int NETGAME_findLocalAddress(char *text);

// There is no automatic dialling to switch here: always -1, nothing written.
int32_t NET_setAutodial(int32_t value);

// 1 when a local address is found that starts neither with "127." (unless
// "Net Address" gives it, for tests on the loopback) nor with "0.", and a
// stream socket can be made.
int NET_hasNetwork();

// Tests put their own reverse lookup in place (null: the system's).
using LocaladdrResolver = int (*)(const uint8_t address[4], char *out, size_t size);
void LOCALADDR_setresolver(LocaladdrResolver resolver);
