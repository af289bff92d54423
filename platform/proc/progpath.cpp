// The program's path from the process's own link.
#include "platform/proc/progpath.h"

#include <unistd.h>

int PROC_programpath(char *out, size_t size)
{
    if (!out || size == 0)
        return 0;
    // readlink fills the buffer without a terminator and says nothing of a
    // cut: a link that filled all of it may have been longer.
    ssize_t length = readlink("/proc/self/exe", out, size);
    if (length <= 0 || (size_t)length >= size) {
        out[0] = 0;
        return 0;
    }
    out[length] = 0;
    return 1;
}
