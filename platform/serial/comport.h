// The COM port driver: up to 16 open ports, each with a 512-byte receive and
// transmit ring, and one I/O thread that is the only reader and writer of the
// devices. The transports only ever touch the rings.
#pragma once

#include "platform/serial/comdev.h"

#include <cstdint>

constexpr int COM_PORTS = 16;
constexpr int32_t COM_RINGSIZE = 512;

// Told on the I/O thread after bytes came into the receive ring.
using ComReceived = void (*)(void *context);

// Opens port n (0..15) on its configured device; a port already open is left
// as it is. A ComdevResult.
int COM_open(int port);
// The same on a named device.
int COM_openpath(int port, const char *path);
// Takes over a device opened elsewhere as the highest free port; its number,
// or -1 when every port is taken.
int COM_adopt(int fd);
// Frees the port without closing its device; the descriptor, or -1.
int COM_release(int port);
// Purges everything, closes the device and frees the port.
void COM_close(int port);
// Whether the caller is the driver's I/O thread, where the receive hooks
// run.
bool COM_iothread();
int COM_isopen(int port);

int COM_setline(int port, const ComLine &line);
void COM_purgereceive(int port);
void COM_purgetransmit(int port);

int32_t COM_readable(int port);
// 512 minus the transmit ring's count.
int32_t COM_writable(int port);

// Up to n bytes that are there now.
int32_t COM_read(int port, void *buffer, int32_t n);
// n bytes when n are there, else nothing.
int32_t COM_readexact(int port, void *buffer, int32_t n);
// Waits up to ms (negative: without end) until n bytes are there; returns
// what was read, fewer when the time ran out or the line hung up.
int32_t COM_readwait(int port, void *buffer, int32_t n, int32_t ms);
// n bytes when all fit, else nothing.
int32_t COM_write(int port, const void *buffer, int32_t n);
// As many as fit.
int32_t COM_writesome(int port, const void *buffer, int32_t n);

// 1 once the device hung up (the other side of a pseudo-terminal closed).
int COM_hungup(int port);
// 1 while the carrier is up; 0 once the device hung up.
int COM_carrier(int port);
// 1 when the line has no modem lines (nothing done).
int COM_setdtr(int port, int on);

// The receive hook of a port (null: none). Clearing it waits for a call
// that is running on another thread.
void COM_sethook(int port, ComReceived hook, void *context);
