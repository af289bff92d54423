// Serial devices over the terminal interface.
#include "platform/serial/comdev.h"

#include "platform/registry/registry.h"
#include "platform/serial/comspeed.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Maps speed values to baud rates and finds, opens and configures the terminal device behind a
// port. COMDEV_path yields the name, COMDEV_open turns it into an exclusively held descriptor, and
// COMDEV_setline then puts that descriptor into raw mode at the wanted rate. No state is kept
// here: the caller owns the descriptor and hands it to COMDEV_close.
constexpr int32_t RATES[16] = {300,  600,   1200,  1800,  2000,  2400,  3600,   4800,
                               7200, 9600, 14400, 19200, 28800, 57600, 115200, 230400};

// The rates the terminal interface names; others go through the kernel's
// arbitrary-rate call.
struct NamedRate {
    int32_t baud;
    speed_t constant;
};
constexpr NamedRate NAMED[] = {
    {300, B300},     {600, B600},     {1200, B1200},     {1800, B1800},     {2400, B2400},
    {4800, B4800},   {9600, B9600},   {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// Leaves *constant unset when the rate is not in the table, so it may be read only after a true
// result.
bool named(int32_t baud, speed_t *constant)
{
    for (const NamedRate &rate : NAMED) {
        if (rate.baud == baud) {
            *constant = rate.constant;
            return true;
        }
    }
    return false;
}

} // namespace

int32_t COMDEV_baud(int32_t speed)
{
    // Index 11 gives 19200, while 19200 itself passes through unchanged. A negative value passes
    // through too, and COMDEV_setline refuses it.
    if (speed >= 0 && speed < 16)
        return RATES[speed];
    return speed;
}

bool COMDEV_path(int port, char *out, size_t size)
{
    char name[32];
    std::snprintf(name, sizeof name, "COM%d Device", port + 1);
    if (REGFILE_get(name, out, size) > 0)
        return true;
    // snprintf returns the length the whole name needs, so a result of size or more means it was
    // cut off.
    int written = std::snprintf(out, size, "/dev/ttyS%d", port);
    return written > 0 && (size_t)written < size;
}

int COMDEV_open(const char *path, int *fd)
{
    *fd = -1;
    // O_NONBLOCK keeps the open from waiting for a carrier, and later reads and writes from
    // blocking; O_NOCTTY keeps the device from becoming our controlling terminal.
    int handle = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return errno == EBUSY ? COMDEV_INUSE : COMDEV_NODEVICE;
    if (!isatty(handle)) {
        ::close(handle);
        return COMDEV_NODEVICE;
    }
    // Another program of ours holding the device keeps its lock; the
    // terminal's own exclusive mode then keeps other programs out too.
    if (flock(handle, LOCK_EX | LOCK_NB) != 0 || ioctl(handle, TIOCEXCL) != 0) {
        ::close(handle);
        return COMDEV_INUSE;
    }
    *fd = handle;
    return COMDEV_OK;
}

void COMDEV_close(int fd)
{
    if (fd < 0)
        return;
    // Exclusive mode belongs to the terminal, not to this descriptor, so it is lifted before the
    // close.
    ioctl(fd, TIOCNXCL);
    ::close(fd);
}

int COMDEV_setline(int fd, const ComLine &line)
{
    struct termios settings;
    if (tcgetattr(fd, &settings) != 0)
        return COMDEV_BADLINE;
    cfmakeraw(&settings);
    settings.c_iflag &= ~(tcflag_t)(IXON | IXOFF | IXANY | INPCK | PARMRK | IGNPAR);
    settings.c_cflag |= CLOCAL | CREAD;
    // The size bits form one field and must be cleared first: CS6 put over a leftover CS8 would
    // still read as CS8.
    settings.c_cflag &= ~(tcflag_t)(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    static const tcflag_t sizes[4] = {CS5, CS6, CS7, CS8};
    // Anything outside 0..3 becomes 8 data bits; 2 selects CS7.
    int32_t bits = line.databits5 < 0 || line.databits5 > 3 ? 3 : line.databits5;
    settings.c_cflag |= sizes[bits];
    if (line.parity == 1)
        settings.c_cflag |= PARENB | PARODD;
    else if (line.parity == 3)
        settings.c_cflag |= PARENB;
    if (line.stopbits == 1)
        settings.c_cflag |= CSTOPB;
    // With both at zero a read returns at once, with 0 when nothing waits.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    int32_t baud = COMDEV_baud(line.speed);
    speed_t constant;
    bool isnamed = named(baud, &constant);
    if (isnamed) {
        cfsetispeed(&settings, constant);
        cfsetospeed(&settings, constant);
    }
    if (tcsetattr(fd, TCSANOW, &settings) != 0)
        return COMDEV_BADLINE;
    // Rates such as 14400 have no constant. They are set last because tcsetattr writes a speed of
    // its own; on COMDEV_BADSPEED the other settings are already in force.
    if (!isnamed && (baud <= 0 || COMSPEED_setarbitrary(fd, baud) != 0))
        return COMDEV_BADSPEED;
    return COMDEV_OK;
}

int COMDEV_carrier(int fd)
{
    int lines = 0;
    if (ioctl(fd, TIOCMGET, &lines) != 0)
        return 1;
    return (lines & TIOCM_CAR) ? 1 : 0;
}

int COMDEV_setdtr(int fd, int on)
{
    int bit = TIOCM_DTR;
    // TIOCMBIS and TIOCMBIC change just the bits in the mask, so RTS stays as it was.
    if (ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bit) != 0)
        return 1;
    return 0;
}

const char *COMDEV_text(int result)
{
    switch (result) {
    case COMDEV_OK:
        return "ok";
    case COMDEV_NODEVICE:
        return "no such serial device";
    case COMDEV_INUSE:
        return "serial device in use";
    case COMDEV_BADSPEED:
        return "unsupported speed";
    default:
        return "line settings refused";
    }
}
