// The program's path from the process's own link.
#include "platform/proc/progpath.h"

#include <unistd.h>

int PROC_programpath(char *out, size_t size)
{
    if (!out || size == 0)
        return 0;
    ssize_t length = readlink("/proc/self/exe", out, size - 1);
    if (length <= 0) {
        out[0] = 0;
        return 0;
    }
    out[length] = 0;
    return 1;
}
