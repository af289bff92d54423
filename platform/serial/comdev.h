// One serial device: opened exclusively in raw mode, its line settings, its
// carrier detect and DTR. Pseudo-terminals stand in for serial lines in
// tests; they have no modem lines, so carrier counts as up there and DTR
// changes do nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// Line settings as the transports keep them: speed is an index 0..15 into
// the table of rates, or any larger value taken as the rate itself; parity
// 1 odd, 3 even, other none; stopbits 1 two, other one; databits minus 5.
struct ComLine {
    int32_t speed;
    int32_t parity;
    int32_t stopbits;
    int32_t databits5;
};

enum ComdevResult : int {
    COMDEV_OK = 0,
    COMDEV_NODEVICE = -1, // no such device, or not a terminal
    COMDEV_INUSE = -2,    // another program holds it
    COMDEV_BADSPEED = -3, // the rate is one the kernel cannot set
    COMDEV_BADLINE = -4,  // the settings were refused
};

// The rate in baud of a speed value.
int32_t COMDEV_baud(int32_t speed);

// The device of port n (0..15): the registry value "COMn Device" with n + 1,
// else "/dev/ttyS<n>". False when it does not fit.
bool COMDEV_path(int port, char *out, size_t size);

// Opens path for reading and writing, non-blocking, exclusively; the
// descriptor in *fd. A result of ComdevResult.
int COMDEV_open(const char *path, int *fd);
void COMDEV_close(int fd);

// Raw mode with the line settings: binary, no parity checking, no software
// flow control, no character translation, local (carrier read, not obeyed).
int COMDEV_setline(int fd, const ComLine &line);

// 1 while the carrier is up (always on a line without modem lines).
int COMDEV_carrier(int fd);

// Raises or lowers DTR; 1 when the line has no modem lines (nothing done).
int COMDEV_setdtr(int fd, int on);

// A text for a ComdevResult.
const char *COMDEV_text(int result);
