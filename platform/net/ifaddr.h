// The machine's IPv4 interface addresses, their reverse names, and whether a
// stream socket can be made: what the local address search asks of the
// system.
#pragma once

#include <cstddef>
#include <cstdint>

struct IfAddress {
    char name[32];
    uint8_t address[4]; // in wire order
    bool up;
    bool loopback;
    bool pointtopoint; // how a dial-up link shows on Linux
};

// Up to maximum IPv4 addresses in the system's order; how many.
int IFADDR_list(IfAddress *out, int maximum);

// The host name of an address by reverse lookup; 1 when one was found.
int IFADDR_reversename(const uint8_t address[4], char *out, size_t size);

// 1 when a stream socket can be created (and is closed again).
int IFADDR_canstream();

// Dotted text of an address.
void IFADDR_text(const uint8_t address[4], char *out, size_t size);
