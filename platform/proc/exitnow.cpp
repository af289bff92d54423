// Immediate process end through _exit.
#include "platform/proc/exitnow.h"

#include <unistd.h>

void SYS_exitnow(int code)
{
    _exit(code);
}
