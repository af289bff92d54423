// The sound library's spine: start-up on the client's block and shutdown,
// the library lock, and the tick, poll and sample-header hook lists.
#include "game/audio/snd/sndlib.h"

#include "engine/debug/print.h"
#include "game/audio/snd/snddriver.h"
#include "game/audio/snd/sndvoice.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Keeps the one SoundLibrary and brings it up and down around a memory block the client hands in.
// SND_init lays the heap on the block, applies options when voicetotal is still 0, makes the
// tables and the lock, then starts the driver, undoing the earlier steps when one fails.
// SND_shutdown silences what plays before it frees what was played from. Tick hooks need a running
// library and change under the lock, while poll and header hooks are changed without it. SND_poll
// and SND_runtickhooks call the hooks from a copy of their list.
SoundLibrary g_lib;

// The same hook can be added twice and is then called twice; removehook takes out the first entry
// only.
int32_t addhook(SndHookList *list, int32_t capacity, SndHook hook)
{
    if (!hook)
        return SND_ERR_BADHANDLE;
    if (list->count >= capacity)
        return SND_ERR_NOROOM;
    list->hook[list->count++] = hook;
    return 0;
}

int32_t removehook(SndHookList *list, SndHook hook)
{
    for (int32_t i = 0; i < list->count; i++) {
        if (list->hook[i] != hook)
            continue;
        for (int32_t j = i + 1; j < list->count; j++)
            list->hook[j - 1] = list->hook[j];
        list->count--;
        return 0;
    }
    return 0;
}

// Both tables come from the sound heap; 0 when either does not fit.
int32_t maketables(SoundLibrary *lib, int32_t blocksize)
{
    const SoundOptions *o = SND_options();
    int32_t voices = lib->voicetotal > 0 ? lib->voicetotal : 1;
    int32_t voicebytes = voices * (int32_t)sizeof(SoundVoice);
    int32_t bankbytes = (o->banks > 0 ? o->banks : 1) * (int32_t)sizeof(SndBankEntry);
    lib->voices = static_cast<SoundVoice *>(SND_alloc(voicebytes));
    lib->banks = static_cast<SndBankEntry *>(SND_alloc(bankbytes));
    if (!lib->voices || !lib->banks) {
        // Names the voice table when both failed. A table that did fit is not freed here: SND_init
        // answers the 0 with forgettables, which lets go of the whole heap.
        SND_report("SND_init - the %d-byte block has no room for the %s (%d bytes)\n", blocksize,
                   lib->voices ? "bank table" : "voice table", lib->voices ? bankbytes : voicebytes);
        return 0;
    }
    std::memset(lib->voices, 0, (size_t)voicebytes);
    std::memset(lib->banks, 0, (size_t)bankbytes);
    for (int32_t i = 0; i < voices; i++) {
        lib->voices[i].handle = -1;
        lib->voices[i].owner = 0xFFFF;
    }
    return 1;
}

void forgettables(SoundLibrary *lib)
{
    lib->voices = nullptr;
    lib->banks = nullptr;
    SND_heapforget();
}

} // namespace

SoundLibrary *SND_library()
{
    return &g_lib;
}

void SND_report(const char *format, ...)
{
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // Passed through %s so that a percent sign in the finished text is not read as a format again;
    // text past 255 characters has been cut.
    PRINT_printf(PRINT_ALERT, "%s", text);
}

int32_t SND_init(void *block, int32_t size)
{
    SoundLibrary *lib = &g_lib;
    if (lib->initialised)
        return 0;
    if (block && size > 0)
        std::memset(block, 0, (size_t)size);
    if (!SND_heapinit(block, size)) {
        SND_report("SND_init - a %d-byte block cannot hold the sound heap\n", size);
        return SND_ERR_NOROOM;
    }
    if (lib->voicetotal == 0) {
        SoundOptions own;
        int32_t code = SND_getoptions(&own);
        if (code < 0) {
            SND_heapforget();
            return code;
        }
        SND_setoptions(&own);
    }
    if (!maketables(lib, size)) {
        forgettables(lib);
        return SND_ERR_NOROOM;
    }
    if (!lib->tickcallback)
        lib->tickcallback = SND_tick;
    lib->lock = LOCK_create();
    if (!lib->lock) {
        forgettables(lib);
        return SND_ERR_NOROOM;
    }
    lib->tickcount = 0;
    lib->mastervolume = 127;
    // Emptied before the driver starts, so poll and header hooks added ahead of SND_init are lost
    // and those added during the start stay.
    lib->tickhooks.count = lib->pollhooks.count = lib->headerhooks.count = 0;
    // initialised is still 0 while the driver starts, so SND_lock and SND_addtickhook return
    // SND_ERR_NOTINIT to code that runs in it.
    int32_t code = SND_driverstart();
    if (code < 0) {
        SND_driverstop();
        LOCK_delete(lib->lock);
        lib->lock = nullptr;
        forgettables(lib);
        return code;
    }
    lib->initialised = 1;
    SND_buildpans();
    return 0;
}

int32_t SND_shutdown()
{
    SoundLibrary *lib = &g_lib;
    if (!lib->initialised)
        return SND_ERR_NOTINIT;
    if (SND_driver()->effect)
        SND_driver()->effect(0xA0, 0);
    if (lib->streamshutdown)
        lib->streamshutdown();
    if (lib->sequenceshutdown)
        lib->sequenceshutdown();
    // Voices stop before the banks are unloaded and before the driver goes, so that none is still
    // playing from a bank's samples.
    SND_stopall();
    if (lib->bankunloadall)
        lib->bankunloadall(-1);
    SND_driverstop();
    SND_free(lib->voices);
    SND_free(lib->banks);
    lib->initialised = 0;
    LOCK_delete(lib->lock);
    lib->lock = nullptr;
    // Read before forgettables, which drops the heap the figure comes from.
    int32_t peak = SND_heapusage();
    forgettables(lib);
    return peak;
}

int32_t SND_isinit()
{
    return g_lib.initialised;
}

int32_t SND_lock()
{
    if (!g_lib.initialised)
        return SND_ERR_NOTINIT;
    LOCK_enter(g_lib.lock);
    g_lib.locknesting++;
    return 0;
}

int32_t SND_unlock()
{
    if (!g_lib.initialised)
        return SND_ERR_NOTINIT;
    g_lib.locknesting--;
    LOCK_leave(g_lib.lock);
    return 0;
}

// The mixer thread walks the tick hooks under the lock, so both changes
// take it too.
int32_t SND_addtickhook(SndHook hook)
{
    if (!g_lib.initialised)
        return SND_ERR_NOTINIT;
    LockHold hold(g_lib.lock);
    return addhook(&g_lib.tickhooks, SND_TICKHOOKS, hook);
}

int32_t SND_removetickhook(SndHook hook)
{
    if (!g_lib.initialised)
        return SND_ERR_NOTINIT;
    LockHold hold(g_lib.lock);
    return removehook(&g_lib.tickhooks, hook);
}

int32_t SND_addpollhook(SndHook hook)
{
    return addhook(&g_lib.pollhooks, SND_POLLHOOKS, hook);
}

int32_t SND_removepollhook(SndHook hook)
{
    return removehook(&g_lib.pollhooks, hook);
}

int32_t SND_addheaderhook(SndHook hook)
{
    return addhook(&g_lib.headerhooks, SND_HEADERHOOKS, hook);
}

int32_t SND_removeheaderhook(SndHook hook)
{
    return removehook(&g_lib.headerhooks, hook);
}

// A hook that removes itself does not make the next one be skipped.
int32_t SND_poll()
{
    // The copy also means that a hook removed by an earlier one still runs in this pass, and one
    // added waits for the next.
    SndHookList list = g_lib.pollhooks;
    for (int32_t i = 0; i < list.count; i++)
        list.hook[i]();
    return 0;
}

void SND_runtickhooks()
{
    SndHookList list = g_lib.tickhooks;
    for (int32_t i = 0; i < list.count; i++)
        list.hook[i]();
}

uint64_t SND_mul64(uint32_t a, uint32_t b)
{
    return (uint64_t)a * b;
}

// Long division, one bit of the 64-bit dividend at a time, highest first. Only the low 32 bits of
// the quotient come back: high 3, low 0 and divisor 2 give 0x180000000, returned as 0x80000000. A
// divisor of 0 does not trap; each step sets its bit and the result is 0xFFFFFFFF.
uint32_t SND_div64(uint32_t low, uint32_t high, uint32_t divisor)
{
    uint64_t dividend = (uint64_t)high << 32 | low;
    uint64_t remainder = 0, quotient = 0;
    for (int32_t bit = 63; bit >= 0; bit--) {
        remainder = remainder << 1 | ((dividend >> bit) & 1);
        quotient <<= 1;
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
    }
    return (uint32_t)quotient;
}
