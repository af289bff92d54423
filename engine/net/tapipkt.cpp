// The telephony modem transport. Each open runs a telephony thread of its
// own: it sets the line up, places the call (or waits for one) and reads the
// thread's message queue until the link is hung up (message 1224). The
// opener waits on its own thread for the call's outcome.
#include "engine/net/tapipkt.h"

#include "engine/debug/print.h"
#include "engine/net/atmodem.h"
#include "engine/net/netlink.h"
#include "engine/net/nettime.h"
#include "engine/net/serial.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "platform/serial/comport.h"
#include "platform/tapi/tapi.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Carries a connection over a data modem found through the telephony interface, with one global
// state, so one line is in use at a time. tapiopen starts the line thread, which selects the
// modem, opens the line and dials or waits; callback turns line messages into a status and a
// finished flag that the opener polls. Once connected, the modem's device becomes a COM port, and
// reads, writes and the data hook go through that port. hangup ends the thread and waits for its
// clean-up, which must be over before the next open reuses the state.
constexpr uint32_t APIVERSION = 0x10004;
// Ends the loop when it comes as a thread message; a line message with the same number goes to
// callback instead.
constexpr uint32_t ENDLOOP = 1224;

// The values index both SLOTNAMES and the slots and failed arrays, so a new entry has to go in at
// the same place here and in the name table.
enum Slot : int {
    S_ANSWER, S_CLOSE, S_DEALLOCATE, S_DROP, S_GETDEVCAPS, S_GETDEVCONFIG, S_GETID, S_GETLINEDEVSTATUS,
    S_INITIALIZE, S_MAKECALL, S_NEGOTIATE, S_OPEN, S_SETDEVCONFIG, S_SETSTATUSMESSAGES, S_SHUTDOWN,
    S_TRANSLATE, SLOTS
};

const char *const SLOTNAMES[SLOTS] = {
    "lineAnswer", "lineClose", "lineDeallocateCall", "lineDrop", "lineGetDevCaps", "lineGetDevConfig",
    "lineGetID", "lineGetLineDevStatus", "lineInitialize", "lineMakeCall", "lineNegotiateAPIVersion",
    "lineOpen", "lineSetDevConfig", "lineSetStatusMessages", "lineShutdown", "lineTranslateAddress",
};

// Shared by the opener's thread and the line thread. The mutex covers the thread handle, the
// running and ready changes and the link's open word; status and finished are atomics, so the
// opener can poll them without it.
struct TapiState {
    TapiEntry slots[SLOTS] = {};
    bool failed[SLOTS] = {};
    bool listed = false;
    TapiModem modems[TAPI_MODEMS] = {};
    int count = 0;
    int selected = -1;
    uint32_t app = 0;
    uint32_t line = 0;
    uint32_t call = 0;
    // The connected device until COM_adopt takes it over; from then on port owns it and this is
    // -1, so that cleanup closes the device once.
    int modemhandle = -1;
    int32_t port = -1; // the COM port the connected device became
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<int32_t> status{0};
    std::atomic<int32_t> finished{1};
    std::atomic<bool> ready{false};
    std::atomic<bool> running{false};
    std::thread thread;
    TapiLink *link = nullptr;
    char statustext[128] = {};
    std::atomic<int32_t> *cancel = nullptr;
};

TapiState g_tapi;

void settext(const char *text)
{
    std::snprintf(g_tapi.statustext, sizeof g_tapi.statustext, "%s", text);
}

// The name is looked up on the first use of a slot; later calls take the stored pointer, and a
// failed lookup is remembered as well.
template <typename Fn> Fn bound(Slot slot)
{
    if (TAPI_bind(SLOTNAMES[slot], slot) != 0)
        return nullptr;
    return reinterpret_cast<Fn>(g_tapi.slots[slot]);
}

// Calls entry slot with the arguments, or answers LINEERR_OPERATIONUNAVAIL.
#define TAPICALL(slot, fn, ...)                                                                                       \
    ([&]() -> int32_t {                                                                                               \
        auto entry = bound<decltype(&fn)>(slot);                                                                      \
        return entry ? entry(__VA_ARGS__) : LINEERR_OPERATIONUNAVAIL;                                                 \
    }())

// The scale stretches or shortens the wait: with a scale of 0.5, 500 becomes 250.
void waitms(int32_t ms)
{
    THREAD_sleep((int)(ms * NETTIME_scale()));
}

void callback(uint32_t device, uint32_t message, uintptr_t instance, uintptr_t p1, uintptr_t p2, uintptr_t p3);

// Opens each data modem briefly to see whether its line can be had, then shuts the session down
// again; TapiSetup starts a new one for the call itself.
void listmodems()
{
    // Set before the first call, so a failed initialization counts as an empty list and is not
    // tried again until cleanup clears the flag.
    g_tapi.listed = true;
    g_tapi.count = 0;
    uint32_t devices = 0;
    if (TAPICALL(S_INITIALIZE, lineInitialize, &g_tapi.app, callback, 0, &devices) != 0)
        return;
    // Record numbers and device numbers can differ: if device 1 is no data modem, device 2 becomes
    // record 1. Callers pass record numbers, and the device is taken from the record.
    for (uint32_t device = 0; device < devices && g_tapi.count < TAPI_MODEMS; device++) {
        uint32_t version = 0;
        LineDevCaps caps;
        if (TAPICALL(S_NEGOTIATE, lineNegotiateAPIVersion, g_tapi.app, device, APIVERSION, APIVERSION, &version) != 0 ||
            TAPICALL(S_GETDEVCAPS, lineGetDevCaps, g_tapi.app, device, version, &caps) != 0 ||
            !(caps.mediamodes & LINEMEDIAMODE_DATAMODEM))
            continue;
        uint32_t line = 0;
        if (TAPICALL(S_OPEN, lineOpen, g_tapi.app, device, &line, version, LINECALLPRIVILEGE_NONE,
                     LINEMEDIAMODE_DATAMODEM) != 0)
            continue;
        LineDevStatus status;
        if (TAPICALL(S_GETLINEDEVSTATUS, lineGetLineDevStatus, line, &status) == 0) {
            TapiModem &modem = g_tapi.modems[g_tapi.count++];
            modem.device = device;
            modem.flags = status.activecalls == 0 ? 1 : 0;
            std::snprintf(modem.name, sizeof modem.name, "%s", caps.name);
        }
        TAPICALL(S_CLOSE, lineClose, line);
    }
    waitms(500);
    if (TAPICALL(S_SHUTDOWN, lineShutdown, g_tapi.app) != 0)
        settext("lineShutdown failed\n");
}

// Fills g_tapi.line, which cleanup closes. Answering needs owner privilege on the line, while
// placing a call does without it.
bool openline(bool answer)
{
    uint32_t device = g_tapi.modems[g_tapi.selected].device;
    uint32_t version = 0;
    LineDevCaps caps;
    if (TAPICALL(S_NEGOTIATE, lineNegotiateAPIVersion, g_tapi.app, device, APIVERSION, APIVERSION, &version) != 0 ||
        TAPICALL(S_GETDEVCAPS, lineGetDevCaps, g_tapi.app, device, version, &caps) != 0)
        return false;
    if (TAPICALL(S_OPEN, lineOpen, g_tapi.app, device, &g_tapi.line, version,
                 answer ? LINECALLPRIVILEGE_OWNER : LINECALLPRIVILEGE_NONE, LINEMEDIAMODE_DATAMODEM) != 0)
        return false;
    // Asks for every line state the device reports as supported; the result is not checked, so a
    // refusal does not stop the open.
    TAPICALL(S_SETSTATUSMESSAGES, lineSetStatusMessages, g_tapi.line, caps.linestates);
    return true;
}

// Runs on the line thread after Hangup. The order goes from the inside out: the call, the line,
// the device, then the session they belong to.
void cleanup()
{
    waitms(1000);
    if (g_tapi.call)
        TAPICALL(S_DEALLOCATE, lineDeallocateCall, g_tapi.call);
    g_tapi.call = 0;
    if (g_tapi.line && TAPICALL(S_CLOSE, lineClose, g_tapi.line) != 0)
        settext("lineClose failed\n");
    g_tapi.line = 0;
    // Either the COM driver owns the device or the raw handle is still here, for instance when the
    // link was given up before COM_adopt took it.
    if (g_tapi.port >= 0) {
        COM_close(g_tapi.port);
    } else if (g_tapi.modemhandle >= 0) {
        COMDEV_close(g_tapi.modemhandle);
    }
    g_tapi.port = -1;
    g_tapi.modemhandle = -1;
    // The next selection lists the modems afresh. With count at 0, TapiSetup refuses the old
    // selection until TapiSelectModem has run again.
    g_tapi.listed = false;
    g_tapi.count = 0;
    if (TAPICALL(S_SHUTDOWN, lineShutdown, g_tapi.app) != 0)
        settext("lineShutdown failed\n");
}

// Starts the call without waiting for it; the outcome comes later as LINE_REPLY and LINE_CALLSTATE
// messages.
bool placecall(const char *number)
{
    char dialable[128];
    uint32_t device = g_tapi.modems[g_tapi.selected].device;
    // lineMakeCall answers with a positive request number when the call is under way, so only a
    // negative value is a failure, unlike the other entries, where 0 is success.
    if (TAPICALL(S_TRANSLATE, lineTranslateAddress, g_tapi.app, device, APIVERSION, number, dialable,
                 sizeof dialable) != 0 ||
        TAPICALL(S_MAKECALL, lineMakeCall, g_tapi.line, &g_tapi.call, dialable) < 0) {
        g_tapi.status = TAPI_STATUSCALLFAILED;
        return false;
    }
    return true;
}

// The status is stored first: the opener stops waiting as soon as it sees finished, and then reads
// the status.
void finish(int32_t status)
{
    g_tapi.status = status;
    g_tapi.finished = 1;
}

// Run by the line thread's loop for line messages. It records the message as status text first,
// then acts on the few that change the call.
void callback(uint32_t, uint32_t message, uintptr_t, uintptr_t p1, uintptr_t p2, uintptr_t p3)
{
    char text[128];
    switch (message) {
    case LINE_CALLINFO:
        std::snprintf(text, sizeof text, "LINE_CALLINFO param1: %d param2: %d  param3: %d\n", (int)p1, (int)p2, (int)p3);
        break;
    case LINE_CALLSTATE:
        std::snprintf(text, sizeof text, "LINE_CALLSTATE  param1: %d param2: %d  param3: %d\n", (int)p1, (int)p2,
                      (int)p3);
        break;
    case LINE_LINEDEVSTATE:
        std::snprintf(text, sizeof text, "LINE_DEVSTATE param1: %d  param2: %d  param3: %d\n", (int)p1, (int)p2,
                      (int)p3);
        break;
    case LINE_REPLY:
        std::snprintf(text, sizeof text, "LINE_REPLY  param1: %d param2: %d  param3: %d\n", (int)p1, (int)p2, (int)p3);
        break;
    default:
        std::snprintf(text, sizeof text, "Unhandled message: %d param1: %d  param2: %d  param3: %d\n", (int)message,
                      (int)p1, (int)p2, (int)p3);
        break;
    }
    settext(text);
    if (message == LINE_CALLSTATE) {
        if (p1 == LINECALLSTATE_CONNECTED) {
            // The device handle has to be stored before finish, since the opener adopts it as soon
            // as the wait ends.
            int handle = -1;
            if (TAPICALL(S_GETID, lineGetID, g_tapi.call ? g_tapi.call : 1, "comm/datamodem", &handle) == 0)
                g_tapi.modemhandle = handle;
            finish(TAPI_STATUSCONNECTED);
        } else if (p1 == LINECALLSTATE_DISCONNECTED) {
            // The second parameter gives the reason for the disconnect; one that is not listed
            // here becomes the plain disconnected status.
            finish(p2 == LINEDISCONNECTMODE_BUSY       ? TAPI_STATUSBUSY
                   : p2 == LINEDISCONNECTMODE_NOANSWER ? TAPI_STATUSNOANSWER
                   : p2 == LINEDISCONNECTMODE_PICKUP   ? TAPI_STATUSPICKEDUP
                                                       : TAPI_STATUSDISCONNECTED);
        } else if (p1 == LINECALLSTATE_BUSY) {
            finish(TAPI_STATUSBUSY);
        } else if (p1 == LINECALLSTATE_IDLE) {
            // The call is given back here and zeroed, so Hangup and cleanup do not touch it again.
            // The status is left alone: a busy reported before stays busy, and a call still at
            // waiting ends the open as a failure.
            TAPICALL(S_DEALLOCATE, lineDeallocateCall, g_tapi.call);
            g_tapi.call = 0;
            g_tapi.finished = 1;
        } else if (p1 == LINECALLSTATE_OFFERING) {
            // Marks that there is a call, so that the later drop and deallocation are carried out
            // for an answered call too.
            g_tapi.call = 1;
            TAPICALL(S_ANSWER, lineAnswer, g_tapi.call);
        }
    } else if (message == LINE_LINEDEVSTATE) {
        LineDevStatus status;
        TAPICALL(S_GETLINEDEVSTATUS, lineGetLineDevStatus, g_tapi.line, &status);
    } else if (message == LINE_REPLY && p2 != 0) {
        // A non-zero second parameter is the error of an asynchronous request, such as the dial
        // that placecall started.
        finish(TAPI_STATUSCALLFAILED);
    }
}

// Sent on success and failure alike, since tapiopen blocks until the set-up is over. The flag
// changes under the lock, so the wake-up cannot slip in between the opener's test and its wait.
void signalready()
{
    std::lock_guard<std::mutex> hold(g_tapi.lock);
    g_tapi.ready = true;
    g_tapi.changed.notify_all();
}

// The line thread and the main thread's hang-up both change the link's open
// word: both do it under the lock, and the thread's loop reads it so.
void setopen(TapiLink *link, int32_t open)
{
    std::lock_guard<std::mutex> hold(g_tapi.lock);
    link->open = open;
}

bool isopen(const TapiLink *link)
{
    std::lock_guard<std::mutex> hold(g_tapi.lock);
    return link->open != 0;
}

// A failed set-up or dial leaves open at 0, so the loop is skipped and the thread goes straight to
// the clean-up. A later disconnect does not end the loop; it changes the status, and tapicheck
// then calls hangup.
void tapithread(TapiLink *link)
{
    if (!TapiSelectModem(link->modem)) {
        g_tapi.status = TAPI_STATUSBADMODEM;
    } else if (TapiSetup(link->number[0] == 0) == 0) {
        g_tapi.status = TAPI_STATUSWAITING;
        // An empty number means waiting for a call, which counts as open at once; otherwise the
        // link is open if the dial could be started.
        setopen(link, link->number[0] ? (placecall(link->number) ? 1 : 0) : 1);
        // Tells the opener that there is an outcome to wait for. If the dial failed, open is
        // already 0, and stop ends that wait.
        g_tapi.finished = 0;
    } else {
        g_tapi.status = TAPI_STATUSSETUPFAILED;
    }
    signalready();
    while (isopen(link)) {
        TapiMessage message;
        // The wait is bounded, so the loop also notices an open word cleared by hangup when no
        // message arrives.
        if (!TAPI_getmessage(&message, 100))
            continue;
        if (message.thread && message.message == ENDLOOP) {
            setopen(link, 0);
            break;
        }
        if (!message.thread)
            callback(message.device, message.message, 0, message.param1, message.param2, message.param3);
    }
    Hangup();
    cleanup();
    std::lock_guard<std::mutex> hold(g_tapi.lock);
    g_tapi.running = false;
    g_tapi.changed.notify_all();
}

// Can be called repeatedly: the first caller moves the thread out under the lock, and a later one
// finds nothing to join and returns. The lock is released before the join because the line thread
// needs it to read the open word and to finish.
void hangup(TapiLink *link)
{
    std::thread thread;
    bool running;
    {
        std::lock_guard<std::mutex> hold(g_tapi.lock);
        if (!g_tapi.thread.joinable())
            return;
        link->open = 0;
        thread = std::move(g_tapi.thread);
        running = g_tapi.running;
    }
    // A link lost in a receive hook runs on the COM driver's thread, and
    // the thread's clean-up closing the port would wait for this hook to
    // return: the port is closed here first, as that thread may.
    if (COM_iothread() && g_tapi.port >= 0) {
        COM_close(g_tapi.port);
        g_tapi.port = -1;
    }
    if (running)
        TAPI_postthreadmessage(ENDLOOP);
    thread.join();
    // The thread may have ended before it read the message, which would
    // end the next open's thread at once.
    TAPI_clearthreadmessages();
    link->port = -1;
}

// The abort check receives just the connection, so atdial passes its cancel flag through
// g_tapi.cancel for the length of the open.
int32_t cancelcheck(Connection *)
{
    return g_tapi.cancel && g_tapi.cancel->load() ? 1 : 0;
}

// The dialogue behind the telephony line: the AT open on a free COM port,
// whose device is then handed over.
int32_t atdial(const char *device, const char *number, std::atomic<int32_t> *cancel, int *fd)
{
    int port = -1;
    // Searches from the highest port down and takes the first that is not open; the port is
    // borrowed for the dialogue and released once connected.
    for (int n = COM_PORTS - 1; n >= 0 && port < 0; n--) {
        if (!COM_isopen(n))
            port = n;
    }
    if (port < 0)
        return TAPI_DIALERROR;
    SerialLink link;
    SERIAL_defaults(&link, port);
    std::snprintf(link.device, sizeof link.device, "%s", device);
    std::snprintf(link.number, sizeof link.number, "%s", number);
    Connection connection{};
    connection.device = &link;
    g_tapi.cancel = cancel;
    connection.abortcheck = cancelcheck;
    int32_t opened = ATMODEM_methods.open(&connection, nullptr);
    g_tapi.cancel = nullptr;
    if (opened) {
        *fd = COM_release(port);
        // fd holds a usable device only when the result is TAPI_DIALCONNECTED.
        return *fd >= 0 ? TAPI_DIALCONNECTED : TAPI_DIALERROR;
    }
    // The modem's last result code picks the outcome: 7 gives busy, 8 no answer, 4 an error, and
    // the rest count as no carrier.
    switch (AT_dialcode()) {
    case 7:
        return TAPI_DIALBUSY;
    case 8:
        return TAPI_DIALNOANSWER;
    case 4:
        return TAPI_DIALERROR;
    default:
        break;
    }
    return TAPI_DIALNOCARRIER;
}

void athangup()
{
    if (g_tapi.port < 0)
        return;
    AT_clearabort();
    // The modem has to leave data mode before it takes a command, so ATH0 is sent only if the
    // escape worked.
    if (AT_escape(g_tapi.port) && AT_sendcommand(g_tapi.port, "ATH0", false))
        AT_response(g_tapi.port, 2 * NETLINK_rate());
}

TapiLink *linkof(Connection *connection)
{
    return static_cast<TapiLink *>(connection->device);
}

// Called by the COM driver's hook and by tapicheck. It tells the owner that bytes are there and
// leaves reading them to tapiread.
void received(void *context)
{
    auto *connection = static_cast<Connection *>(context);
    TapiLink *link = linkof(connection);
    if (link && link->open && link->ready && link->port >= 0 && COM_readable(link->port) > 0)
        link->ready(connection);
}

// Ends the opener's wait on an abort, on a negative system poll, or when the link is no longer
// open. The system is polled on the main thread alone, and only while the timer runs.
bool stop(Connection *connection, TapiLink *link)
{
    if (connection->abortcheck && connection->abortcheck(connection))
        return true;
    if (THREAD_ismain(THREAD_MAIN) && TIMER_rate() > 0 && POLL_system(0) < 0)
        return true;
    return !link->open;
}

// Returns the open word, 1 once connected and adopted, and 0 after a failure, when hangup has
// already joined the thread.
int32_t tapiopen(Connection *connection, ConnDataReady ready)
{
    TapiLink *link = linkof(connection);
    if (!link)
        return 0;
    TAPI_setdialer(atdial, athangup);
    link->ready = ready;
    link->port = -1;
    link->open = 0;
    // Reset before the thread starts, or the outcome of the previous call would be taken for this
    // one. finished starts at 1, so a failed set-up is not waited on.
    g_tapi.status = 0;
    g_tapi.finished = 1;
    g_tapi.ready = false;
    g_tapi.link = link;
    {
        std::lock_guard<std::mutex> hold(g_tapi.lock);
        // Set before the thread exists, because the wait below takes a false value to mean that
        // the thread has ended.
        g_tapi.running = true;
        g_tapi.thread = std::thread(tapithread, link);
    }
    {
        std::unique_lock<std::mutex> hold(g_tapi.lock);
        g_tapi.changed.wait(hold, [] { return g_tapi.ready.load() || !g_tapi.running.load(); });
    }
    if (!g_tapi.finished) {
        // One turn in milliseconds: at a rate of 60 it is 16, and a rate above 1000 gives 0, which
        // is raised to 1.
        int32_t turn = 1000 / NETLINK_rate();
        while (!g_tapi.finished && !stop(connection, link))
            THREAD_sleep(turn > 0 ? turn : 1);
    }
    // An abort during the wait lands here too, as the status is then still waiting.
    if (g_tapi.status != TAPI_STATUSCONNECTED) {
        hangup(link);
    } else if (link->open) {
        link->port = COM_adopt(g_tapi.modemhandle);
        // The raw handle is still in modemhandle at this point, so the clean-up behind hangup
        // closes it.
        if (link->port < 0) {
            hangup(link);
        } else {
            g_tapi.port = link->port;
            g_tapi.modemhandle = -1;
            COM_sethook(link->port, received, connection);
        }
    }
    return link->open;
}

void tapiclose(Connection *connection)
{
    TapiLink *link = linkof(connection);
    if (link)
        hangup(link);
}

// Notices a disconnect that callback recorded on the line thread and does the hang-up for it.
// While connected, it offers waiting bytes again, in case the owner left some unread.
int32_t tapicheck(Connection *connection)
{
    TapiLink *link = linkof(connection);
    if (!link)
        return 0;
    if (g_tapi.status != TAPI_STATUSCONNECTED) {
        hangup(link);
        return link->open;
    }
    received(connection);
    return link->open;
}

int32_t tapiwritable(Connection *connection)
{
    TapiLink *link = linkof(connection);
    return link && link->port >= 0 ? COM_writable(link->port) : 0;
}

int32_t tapireadable(Connection *connection)
{
    TapiLink *link = linkof(connection);
    return link && link->port >= 0 ? COM_readable(link->port) : 0;
}

// A negative count from the driver is returned as its magnitude, so -5 becomes 5; without a port
// nothing is read.
int32_t tapiread(Connection *connection, void *buffer, int32_t maximum)
{
    TapiLink *link = linkof(connection);
    int32_t got = link && link->port >= 0 ? COM_read(link->port, buffer, maximum) : 0;
    return got < 0 ? -got : got;
}

int32_t tapiwrite(Connection *connection, const void *buffer, int32_t length)
{
    TapiLink *link = linkof(connection);
    return link && link->port >= 0 ? COM_write(link->port, buffer, length) : 0;
}

} // namespace

// A filled slot answers 0 without looking at the name again, so name and slot have to belong
// together.
int32_t TAPI_bind(const char *name, int slot)
{
    if (slot < 0 || slot >= SLOTS)
        return LINEERR_OPERATIONUNAVAIL;
    if (g_tapi.slots[slot])
        return 0;
    if (g_tapi.failed[slot])
        return LINEERR_OPERATIONUNAVAIL;
    g_tapi.slots[slot] = TAPI_entry(name);
    if (!g_tapi.slots[slot]) {
        g_tapi.failed[slot] = true;
        return LINEERR_OPERATIONUNAVAIL;
    }
    return 0;
}

// The pointer leads into the shared table, which a new listing overwrites. The first call after a
// hang-up lists again and takes the time of that.
const TapiModem *TAPI_modeminfo(int n)
{
    if (!g_tapi.listed)
        listmodems();
    if (n < 0 || n >= g_tapi.count)
        return nullptr;
    return &g_tapi.modems[n];
}

// Has to come before TapiSetup, and again after each hang-up, since cleanup empties the list.
int TapiSelectModem(int n)
{
    if (!g_tapi.listed)
        listmodems();
    if (n < 0 || n >= g_tapi.count) {
        PRINT_printf(PRINT_NET, "TapiSelectModem - invalid modem selected\n");
        return 0;
    }
    g_tapi.selected = n;
    return 1;
}

// Starts the session that the call runs in; a line that cannot be opened ends that session again
// before returning.
int32_t TapiSetup(int answer)
{
    if (g_tapi.selected < 0 || g_tapi.selected >= g_tapi.count) {
        PRINT_printf(PRINT_NET, "You must enumerate modems and select a line before calling TapiSetup\n");
        return TAPI_STATUSSETUPFAILED;
    }
    uint32_t devices = 0;
    if (TAPICALL(S_INITIALIZE, lineInitialize, &g_tapi.app, callback, 0, &devices) != 0)
        return TAPI_STATUSSETUPFAILED;
    if (!openline(answer != 0)) {
        TAPICALL(S_SHUTDOWN, lineShutdown, g_tapi.app);
        return TAPI_STATUSSETUPFAILED;
    }
    return 0;
}

// Asks for the drop only; the call, line and session are given back by cleanup, which the line
// thread runs next.
void Hangup()
{
    if (g_tapi.call)
        TAPICALL(S_DROP, lineDrop, g_tapi.call);
    settext("Hangup - lineDrop processed\n");
}

// The last outcome stays readable after the hang-up, until the next open sets it back to 0.
int32_t TAPI_status()
{
    return g_tapi.status.load();
}

const char *TAPI_statustext()
{
    return g_tapi.statustext;
}

const TransportMethods TAPIPKT_methods = {tapiopen,     tapiclose, tapicheck, tapiwritable, tapireadable,
                                          tapiread,     tapiwrite, 0,         0,            0};
