// The one line device on "Modem Device". A call runs the dialer on a worker
// thread; its progress goes to the message queue as the telephony service
// would deliver it to the application's callback.
#include "platform/tapi/tapi.h"

#include "platform/registry/registry.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// The handles are fixed numbers because there is one application, one line and one call at a time;
// the entries check the handles they are given against these.
constexpr uint32_t APP = 1;
constexpr uint32_t LINE = 1;
constexpr uint32_t CALL = 1;

// The lock covers queue and fd, which the worker and the calling threads both touch. The cancel
// flag is atomic instead, because the dialer reads it on the worker while another thread raises
// it.
struct TapiState {
    std::mutex lock;
    std::condition_variable posted;
    std::deque<TapiMessage> queue;
    TapiDialer dialer = nullptr;
    TapiHangup hangup = nullptr;
    bool initialised = false;
    bool lineopen = false;
    bool owner = false;
    bool callmade = false;  // a call handle exists
    // Set once lineGetID has given the descriptor away: lineDrop then hangs up through the
    // installed hook.
    bool handedover = false;
    // The connected device, kept here until lineGetID or lineDeallocateCall takes it; -1 when
    // there is none.
    int fd = -1;
    std::atomic<int32_t> cancel{0};
    std::thread worker;
    uint8_t config[TAPI_DEVCONFIGSIZE] = {};
    // A call placed or answered and never dropped leaves its worker done
    // but joinable; a program ending then must not abort on it.
    ~TapiState()
    {
        // Raised before the join, so that a dialer still in its dialogue is told to stop rather
        // than waited out.
        cancel = 1;
        if (worker.joinable())
            worker.join();
    }
};

TapiState g_tapi;

bool modempath(std::string *path)
{
    char value[256];
    if (REGFILE_get("Modem Device", value, sizeof value) <= 0)
        return false;
    *path = value;
    return true;
}

// Without a configured modem every entry answers that the operation is
// not available, as with no telephony service at all.
bool nomodem()
{
    std::string path;
    return !modempath(&path);
}

// Takes the lock itself, so it must not be called with the lock held: std::mutex cannot be locked
// twice by one thread.
void post(uint32_t message, uintptr_t p1, uintptr_t p2, uintptr_t p3)
{
    std::lock_guard<std::mutex> hold(g_tapi.lock);
    g_tapi.queue.push_back({0, message, p1, p2, p3, false});
    g_tapi.posted.notify_one();
}

// The thread's messages, or the telephony ones.
void dropmessages(bool thread)
{
    std::lock_guard<std::mutex> hold(g_tapi.lock);
    g_tapi.queue.erase(std::remove_if(g_tapi.queue.begin(), g_tapi.queue.end(),
                                      [thread](const TapiMessage &m) { return m.thread == thread; }),
                       g_tapi.queue.end());
}

// Must be called without the lock: the worker needs it to store its descriptor and post, and would
// never finish. It waits for as long as the dialer runs, so callers wanting a quick end raise
// cancel first.
void joinworker()
{
    if (g_tapi.worker.joinable())
        g_tapi.worker.join();
}

// Body of the worker thread. It owns copies of both strings, since the caller's number may be gone
// before the dialer has finished with it.
void runcall(std::string device, std::string number, uint32_t request)
{
    int fd = -1;
    int32_t result = g_tapi.dialer ? g_tapi.dialer(device.c_str(), number.c_str(), &g_tapi.cancel, &fd)
                                   : TAPI_DIALERROR;
    switch (result) {
    case TAPI_DIALCONNECTED:
        {
            // The descriptor is stored before the messages are posted, so a reader that reacts to
            // the connected state with lineGetID finds it. The inner scope frees the lock before
            // post takes it again.
            std::lock_guard<std::mutex> hold(g_tapi.lock);
            g_tapi.fd = fd;
        }
        post(LINE_REPLY, request, 0, 0);
        post(LINE_CALLSTATE, LINECALLSTATE_CONNECTED, 0, 0);
        break;
    case TAPI_DIALBUSY:
        post(LINE_CALLSTATE, LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_BUSY, 0);
        break;
    case TAPI_DIALNOANSWER:
        post(LINE_CALLSTATE, LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NOANSWER, 0);
        break;
    case TAPI_DIALNOCARRIER:
        post(LINE_CALLSTATE, LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL, 0);
        break;
    default:
        // The cast through uint32_t stops sign extension: where uintptr_t has 64 bits, 0x80000048
        // stays that value instead of becoming 0xFFFFFFFF80000048.
        post(LINE_REPLY, request, (uintptr_t)(uint32_t)LINEERR_OPERATIONFAILED, 0);
        break;
    }
}

// Shared by lineMakeCall and lineAnswer; an empty number makes the dialer answer. It returns as
// soon as the worker is started, with a request number that a later LINE_REPLY repeats; the
// LINEERR codes are negative.
int32_t startcall(const char *number)
{
    std::string device;
    if (!modempath(&device))
        return LINEERR_OPERATIONUNAVAIL;
    // The old worker must be gone first. Lowering cancel earlier could hide the stop from it, and
    // assigning to a std::thread that is still joinable ends the program.
    joinworker();
    g_tapi.cancel = 0;
    g_tapi.callmade = true;
    g_tapi.handedover = false;
    static uint32_t requests = 0;
    uint32_t request = ++requests;
    g_tapi.worker = std::thread(runcall, device, std::string(number ? number : ""), request);
    return (int32_t)request;
}

} // namespace

void TAPI_setdialer(TapiDialer dialer, TapiHangup hangup)
{
    g_tapi.dialer = dialer;
    g_tapi.hangup = hangup;
}

bool TAPI_getmessage(TapiMessage *message, int32_t ms)
{
    std::unique_lock<std::mutex> hold(g_tapi.lock);
    // The predicate covers a message queued before the wait began and a wake with nothing queued.
    // On a time-out the caller's message is left as it was.
    if (!g_tapi.posted.wait_for(hold, std::chrono::milliseconds(ms), [] { return !g_tapi.queue.empty(); }))
        return false;
    *message = g_tapi.queue.front();
    g_tapi.queue.pop_front();
    return true;
}

void TAPI_postthreadmessage(uint32_t message)
{
    std::lock_guard<std::mutex> hold(g_tapi.lock);
    // Shares the queue with the telephony messages, so the reader gets both kinds in the order
    // they were posted; the last field tells them apart.
    g_tapi.queue.push_back({0, message, 0, 0, 0, true});
    g_tapi.posted.notify_one();
}

void TAPI_clearthreadmessages()
{
    dropmessages(true);
}

// The callback and its instance value are not kept; messages are fetched with TAPI_getmessage
// instead.
int32_t lineInitialize(uint32_t *app, LineCallback, uintptr_t, uint32_t *devices)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    g_tapi.initialised = true;
    *app = APP;
    *devices = 1;
    return 0;
}

int32_t lineShutdown(uint32_t app)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    if (app != APP || !g_tapi.initialised)
        return LINEERR_INVALPARAM;
    g_tapi.initialised = false;
    // Only telephony messages go; those posted to the thread stay queued.
    dropmessages(false);
    return 0;
}

int32_t lineNegotiateAPIVersion(uint32_t app, uint32_t device, uint32_t low, uint32_t high, uint32_t *version)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    // The one version spoken is 0x10004, so the caller's range must contain it: 0x10003 to 0x20000
    // is accepted, 0x10003 to 0x10003 is refused.
    if (app != APP || device != 0 || low > 0x10004 || high < 0x10004)
        return LINEERR_INVALPARAM;
    *version = 0x10004;
    return 0;
}

int32_t lineGetDevCaps(uint32_t, uint32_t device, uint32_t, LineDevCaps *caps)
{
    std::string path;
    if (!modempath(&path))
        return LINEERR_OPERATIONUNAVAIL;
    if (device != 0)
        return LINEERR_INVALPARAM;
    std::memset(caps, 0, sizeof *caps);
    std::snprintf(caps->name, sizeof caps->name, "%s", path.c_str());
    caps->mediamodes = LINEMEDIAMODE_DATAMODEM;
    caps->linestates = 0x1FF;
    return 0;
}

int32_t lineOpen(uint32_t, uint32_t device, uint32_t *line, uint32_t, uint32_t privileges, uint32_t mediamodes)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    // A second open is refused until lineClose. No device is opened here; its path goes to the
    // dialer when a call starts.
    if (device != 0 || !(mediamodes & LINEMEDIAMODE_DATAMODEM) || g_tapi.lineopen)
        return LINEERR_INVALPARAM;
    g_tapi.lineopen = true;
    g_tapi.owner = (privileges & LINECALLPRIVILEGE_OWNER) != 0;
    *line = LINE;
    // An owner waits for calls: one is offered at once, and answering it
    // puts the modem in answer mode.
    if (g_tapi.owner)
        post(LINE_CALLSTATE, LINECALLSTATE_OFFERING, 0, 0);
    return 0;
}

int32_t lineClose(uint32_t line)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    if (line != LINE || !g_tapi.lineopen)
        return LINEERR_INVALPARAM;
    // Cancel comes before the join, so that a running dialogue is cut short. The call handle and
    // any stored descriptor remain for lineDeallocateCall.
    g_tapi.cancel = 1;
    joinworker();
    g_tapi.lineopen = false;
    return 0;
}

int32_t lineGetLineDevStatus(uint32_t line, LineDevStatus *status)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    if (line != LINE || !g_tapi.lineopen)
        return LINEERR_INVALPARAM;
    // Counts the call handle, not the connection: it stays 1 after lineDrop until
    // lineDeallocateCall.
    status->activecalls = g_tapi.callmade ? 1 : 0;
    return 0;
}

int32_t lineSetStatusMessages(uint32_t line, uint32_t)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    return line == LINE && g_tapi.lineopen ? 0 : LINEERR_INVALPARAM;
}

int32_t lineMakeCall(uint32_t line, uint32_t *call, const char *number)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    if (line != LINE || !g_tapi.lineopen || !number || !*number)
        return LINEERR_INVALPARAM;
    *call = CALL;
    return startcall(number);
}

int32_t lineAnswer(uint32_t call)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    if (call != CALL || !g_tapi.lineopen || !g_tapi.owner)
        return LINEERR_INVALPARAM;
    return startcall("");
}

int32_t lineDrop(uint32_t call)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    if (call != CALL)
        return LINEERR_INVALPARAM;
    // Once the worker is joined no dialogue is running when the hangup hook is called. A connected
    // descriptor that was never handed over is left for lineDeallocateCall to close.
    g_tapi.cancel = 1;
    joinworker();
    if (g_tapi.handedover && g_tapi.hangup)
        g_tapi.hangup();
    g_tapi.handedover = false;
    return 0;
}

int32_t lineDeallocateCall(uint32_t call)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    if (call != CALL)
        return LINEERR_INVALPARAM;
    g_tapi.cancel = 1;
    // Joined before the lock is taken, since the worker may need it to finish. A dialer that
    // connected just before the cancel has then stored its descriptor, and it is closed below.
    joinworker();
    g_tapi.callmade = false;
    std::lock_guard<std::mutex> hold(g_tapi.lock);
    // A device never handed over is closed with the call.
    if (g_tapi.fd >= 0 && !g_tapi.handedover)
        close(g_tapi.fd);
    g_tapi.fd = -1;
    return 0;
}

int32_t lineGetID(uint32_t call, const char *deviceclass, int *handle)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    if (call != CALL || !deviceclass || std::strcmp(deviceclass, "comm/datamodem") != 0)
        return LINEERR_INVALPARAM;
    std::lock_guard<std::mutex> hold(g_tapi.lock);
    if (g_tapi.fd < 0)
        return LINEERR_OPERATIONFAILED;
    *handle = g_tapi.fd;
    // Ownership passes to the caller, who gets the descriptor once: a second call finds -1 and
    // fails.
    g_tapi.handedover = true;
    g_tapi.fd = -1;
    return 0;
}

int32_t lineGetDevConfig(uint32_t device, uint8_t *config, uint32_t *size, const char *)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    // On entry size is the room in config: 7999 is refused, 8000 or more is accepted and set to
    // 8000.
    if (device != 0 || !size || *size < TAPI_DEVCONFIGSIZE)
        return LINEERR_INVALPARAM;
    std::memcpy(config, g_tapi.config, TAPI_DEVCONFIGSIZE);
    *size = TAPI_DEVCONFIGSIZE;
    return 0;
}

int32_t lineSetDevConfig(uint32_t device, const uint8_t *config, uint32_t size, const char *)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    if (device != 0 || size > TAPI_DEVCONFIGSIZE)
        return LINEERR_INVALPARAM;
    // A shorter block replaces only its first size bytes; the rest keep their earlier values.
    std::memcpy(g_tapi.config, config, size);
    return 0;
}

int32_t lineTranslateAddress(uint32_t, uint32_t device, uint32_t, const char *number, char *out, size_t size)
{
    if (nomodem())
        return LINEERR_OPERATIONUNAVAIL;
    if (device != 0 || !number)
        return LINEERR_INVALPARAM;
    // The number is passed through without dialling rules, cut to size - 1 characters if it is
    // longer.
    std::snprintf(out, size, "%s", number);
    return 0;
}

TapiEntry TAPI_entry(const char *name)
{
    // Entries are stored under one common function type, so a caller must cast back to the real
    // signature before calling. The search is linear, so the order of rows does not matter.
    static const struct {
        const char *name;
        TapiEntry entry;
    } table[] = {
        {"lineAnswer", (TapiEntry)lineAnswer},
        {"lineClose", (TapiEntry)lineClose},
        {"lineDeallocateCall", (TapiEntry)lineDeallocateCall},
        {"lineDrop", (TapiEntry)lineDrop},
        {"lineGetDevCaps", (TapiEntry)lineGetDevCaps},
        {"lineGetDevConfig", (TapiEntry)lineGetDevConfig},
        {"lineGetID", (TapiEntry)lineGetID},
        {"lineGetLineDevStatus", (TapiEntry)lineGetLineDevStatus},
        {"lineInitialize", (TapiEntry)lineInitialize},
        {"lineMakeCall", (TapiEntry)lineMakeCall},
        {"lineNegotiateAPIVersion", (TapiEntry)lineNegotiateAPIVersion},
        {"lineOpen", (TapiEntry)lineOpen},
        {"lineSetDevConfig", (TapiEntry)lineSetDevConfig},
        {"lineSetStatusMessages", (TapiEntry)lineSetStatusMessages},
        {"lineShutdown", (TapiEntry)lineShutdown},
        {"lineTranslateAddress", (TapiEntry)lineTranslateAddress},
    };
    for (const auto &row : table) {
        if (std::strcmp(row.name, name) == 0)
            return row.entry;
    }
    return nullptr;
}
