// Pseudo-terminals for the null modem and the modem stand-in.
#include "tools/netlab/ptypair.h"

#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

bool PTY_make(PtyLine *line)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return false;
    const char *name = nullptr;
    if (grantpt(master) != 0 || unlockpt(master) != 0 || !(name = ptsname(master))) {
        close(master);
        return false;
    }
    int slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) {
        close(master);
        return false;
    }
    // Raw from the start, so nothing is echoed back before the program under
    // test sets its own line.
    struct termios settings;
    if (tcgetattr(slave, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(slave, TCSANOW, &settings);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    line->master = master;
    line->slave = slave;
    line->name = name;
    return true;
}

void PTY_free(PtyLine *line)
{
    if (line->master >= 0)
        close(line->master);
    if (line->slave >= 0)
        close(line->slave);
    line->master = line->slave = -1;
}
