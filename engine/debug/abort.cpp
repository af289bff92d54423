// The abort slot and its default handler: the message box titled "Abort
// Message", the hooks around it, and the end of the process.
#include "engine/debug/abort.h"

#include "engine/debug/print.h"
#include "engine/sys/sys.h"
#include "engine/thread/thread.h"
#include "platform/msgbox/msgbox.h"
#include "platform/proc/exitnow.h"

#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr int MESSAGE_SIZE = 512;
// Any error end is non-zero; an orderly end alone exits 0.
constexpr int ABORT_EXIT_CODE = 1;

struct AbortState {
    std::atomic<DbgAbortHandler> slot{DBG_abort};
    std::atomic<const char *> file{nullptr};
    std::atomic<int> line{0};
    std::atomic<bool> inabort{false};
    std::atomic<DbgAbortHook> aborthook{nullptr};
    std::atomic<void (*)()> preboxhook{nullptr};
    std::atomic<DbgReleaseHook> releasehook{nullptr};
    std::atomic<bool> showposition{false};
    std::atomic<bool> printbreak{false};
};
AbortState g_abort;

void title(char *out, size_t size)
{
    const char *file = g_abort.file.load();
    if (g_abort.showposition.load() && file)
        std::snprintf(out, size, "Abort from file \"%s\", line %d", file, g_abort.line.load());
    else
        std::snprintf(out, size, "Abort Message");
}

// From the main thread through the runtime's exit, so at-exit functions
// (the modules' shutdowns) run; another thread cannot run them safely while
// the main thread goes on, so it ends the process at once.
[[noreturn]] void endprocess()
{
    if (THREAD_ismain(THREAD_MAIN))
        SYS_exit(ABORT_EXIT_CODE);
    SYS_exitnow(ABORT_EXIT_CODE);
}

} // namespace

void DBG_init()
{
    g_abort.slot.store(DBG_abort);
}

void DBG_abort(const char *format, ...)
{
    if (g_abort.inabort.exchange(true))
        return;
    char message[MESSAGE_SIZE] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    if (DbgAbortHook hook = g_abort.aborthook.load()) {
        if (hook(message) == 0) {
            g_abort.inabort.store(false);
            return;
        }
    }
    char heading[MESSAGE_SIZE];
    title(heading, sizeof heading);
    // The release hook's result could name a lock to leave after the box;
    // the display's hook names none, so it is not used.
    if (DbgReleaseHook release = g_abort.releasehook.load())
        release();
    if (void (*prebox)() = g_abort.preboxhook.load())
        prebox();
    SYS_msgbox(heading, message, SYS_MSG_OKCANCEL | SYS_MSG_ERROR);
    if (g_abort.printbreak.load()) {
        PRINT_printf(PRINT_ALERT, "%s\n  %s", heading, message);
        std::raise(SIGTRAP);
    }
    endprocess();
}

DbgAbortHandler DBG_setabort(DbgAbortHandler handler)
{
    return g_abort.slot.exchange(handler ? handler : DBG_abort);
}

void DBG_fail(const char *file, int line, const char *format, ...)
{
    g_abort.file.store(file);
    g_abort.line.store(line);
    char message[MESSAGE_SIZE] = "";
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    g_abort.slot.load()("%s", message);
}

void DBG_setaborthook(DbgAbortHook hook)
{
    g_abort.aborthook.store(hook);
}

void DBG_setpreboxhook(void (*hook)())
{
    g_abort.preboxhook.store(hook);
}

void DBG_setshowposition(int on)
{
    g_abort.showposition.store(on != 0);
}

void DBG_setprintbreak(int on)
{
    g_abort.printbreak.store(on != 0);
}

void DBG_setreleasehook(DbgReleaseHook hook)
{
    g_abort.releasehook.store(hook);
}
