// Interim abort handler: reports on standard error and exits non-zero. The
// print service's full handler (message box, hooks, thread rules) replaces it.
#include "engine/debug/abort.h"

#include "engine/sys/sys.h"

#include <cstdarg>
#include <cstdio>

namespace {

struct AbortState {
    DbgAbortHandler slot = DBG_abort;
    const char *file = nullptr;
    int line = 0;
    bool inAbort = false;
};
AbortState g_abort;

} // namespace

void DBG_init()
{
    g_abort.slot = DBG_abort;
}

void DBG_abort(const char *format, ...)
{
    if (g_abort.inAbort)
        return;
    g_abort.inAbort = true;
    char message[512] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    std::fprintf(stderr, "Abort Message\n%s\n", message);
    SYS_exit(1);
}

DbgAbortHandler DBG_setabort(DbgAbortHandler handler)
{
    DbgAbortHandler previous = g_abort.slot;
    g_abort.slot = handler ? handler : DBG_abort;
    return previous;
}

void DBG_fail(const char *file, int line, const char *format, ...)
{
    g_abort.file = file;
    g_abort.line = line;
    char message[512] = "";
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    g_abort.slot("%s", message);
}
