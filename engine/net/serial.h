// The serial cable transport, and the record both the serial and the AT
// modem transports keep for a connection (its device pointer).
#pragma once

#include "engine/net/conn.h"
#include "platform/serial/comdev.h"

#include <cstdint>

constexpr int32_t SERIAL_NUMBERMAX = 60;
constexpr int32_t SERIAL_STRINGMAX = 49;

struct SerialLink {
    int32_t port; // 0..15: COM1..COM16
    ComLine line;
    // A device to use in place of the port's configured one (tools, tests).
    char device[256];
    // The AT modem's part.
    uint8_t speakeroff;
    uint8_t tonedial; // else pulse
    char init[3][SERIAL_STRINGMAX + 1]; // the first defaults to "AT"
    char prefix[SERIAL_STRINGMAX + 1];  // default "ATD"
    char number[SERIAL_NUMBERMAX + 1];  // empty: answer
    // Set while the link is up.
    int32_t open;
    ConnDataReady ready;
};

// 57600 baud, 8 data bits, no parity, one stop bit on port.
void SERIAL_defaults(SerialLink *link, int32_t port);

extern const TransportMethods SERIAL_methods;

// Opens the link's port and sets its line; 1, or 0 with the reason on
// channel "net" and the port closed.
int SERIAL_openport(SerialLink *link);

// Slots 3 to 6, shared with the AT modem transport.
int32_t SERIAL_writable(Connection *connection);
int32_t SERIAL_readable(Connection *connection);
int32_t SERIAL_read(Connection *connection, void *buffer, int32_t maximum);
int32_t SERIAL_write(Connection *connection, const void *buffer, int32_t length);

// The data-ready callback wired to the port's receive hook while open.
void SERIAL_hook(SerialLink *link, Connection *connection, ConnDataReady ready);
// Calls the data-ready callback when bytes wait.
void SERIAL_notify(Connection *connection);
