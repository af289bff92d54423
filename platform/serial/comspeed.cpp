// The kernel's second terminal record carries the rate as a number; a device
// that cannot run at it refuses the call or answers another rate.
#include "platform/serial/comspeed.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

int COMSPEED_setarbitrary(int fd, int32_t baud)
{
    struct termios2 settings;
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return -1;
    settings.c_cflag &= ~(tcflag_t)CBAUD;
    settings.c_cflag |= BOTHER;
    settings.c_cflag &= ~(tcflag_t)(CBAUD << IBSHIFT);
    settings.c_cflag |= BOTHER << IBSHIFT;
    settings.c_ispeed = (speed_t)baud;
    settings.c_ospeed = (speed_t)baud;
    if (ioctl(fd, TCSETS2, &settings) != 0)
        return -1;
    if (ioctl(fd, TCGETS2, &settings) != 0 || settings.c_ospeed != (speed_t)baud)
        return -1;
    return 0;
}
