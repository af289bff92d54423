// Telephony entry points by name from our own table; no library is loaded.
// Without the registry value "Modem Device" (a tty path) there is no line
// device and every entry answers LINEERR_OPERATIONUNAVAIL. With it, there is
// one line device named by its path that supports the data-modem media mode;
// calls on it are made and answered by a dialer the caller installs (the AT
// modem dialogue), and their progress is posted as messages to a queue that
// the caller's telephony thread reads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr int32_t LINEERR_OPERATIONUNAVAIL = (int32_t)0x80000049;
constexpr int32_t LINEERR_INVALPARAM = (int32_t)0x80000032;
constexpr int32_t LINEERR_OPERATIONFAILED = (int32_t)0x80000048;

enum : uint32_t {
    LINE_CALLINFO = 1,
    LINE_CALLSTATE = 2,
    LINE_LINEDEVSTATE = 8,
    LINE_REPLY = 12,
};

enum : uint32_t {
    LINECALLSTATE_IDLE = 0x1,
    LINECALLSTATE_OFFERING = 0x2,
    LINECALLSTATE_BUSY = 0x40,
    LINECALLSTATE_CONNECTED = 0x100,
    LINECALLSTATE_DISCONNECTED = 0x4000,
};

enum : uint32_t {
    LINEDISCONNECTMODE_NORMAL = 0x1,
    LINEDISCONNECTMODE_UNKNOWN = 0x2,
    LINEDISCONNECTMODE_PICKUP = 0x8,
    LINEDISCONNECTMODE_BUSY = 0x20,
    LINEDISCONNECTMODE_NOANSWER = 0x40,
};

constexpr uint32_t LINEMEDIAMODE_DATAMODEM = 0x10;
constexpr uint32_t LINECALLPRIVILEGE_NONE = 0x1;
constexpr uint32_t LINECALLPRIVILEGE_OWNER = 0x4;
constexpr uint32_t TAPI_DEVCONFIGSIZE = 8000;

using LineCallback = void (*)(uint32_t device, uint32_t message, uintptr_t instance, uintptr_t param1,
                              uintptr_t param2, uintptr_t param3);

struct LineDevCaps {
    char name[256];
    uint32_t mediamodes;
    uint32_t linestates;
};

struct LineDevStatus {
    uint32_t activecalls;
};

// One posted message: a telephony message for the callback, or a message
// posted to the thread (TAPI_postthreadmessage).
struct TapiMessage {
    uint32_t device;
    uint32_t message;
    uintptr_t param1;
    uintptr_t param2;
    uintptr_t param3;
    bool thread; // posted to the thread, not a telephony message
};

// The dialer: runs the modem dialogue on device (an empty number answers);
// cancel set aborts it. Connected: 1 and the open device in *fd. Otherwise a
// TapiDialResult.
enum TapiDialResult : int32_t {
    TAPI_DIALCONNECTED = 1,
    TAPI_DIALBUSY = 2,
    TAPI_DIALNOANSWER = 3,
    TAPI_DIALNOCARRIER = 4,
    TAPI_DIALERROR = 5,
};
using TapiDialer = int32_t (*)(const char *device, const char *number, std::atomic<int32_t> *cancel, int *fd);
// Escapes to command mode and hangs up on a call's device that was handed
// over with lineGetID.
using TapiHangup = void (*)();
void TAPI_setdialer(TapiDialer dialer, TapiHangup hangup);

// Waits up to ms for the next posted message; true when one came.
bool TAPI_getmessage(TapiMessage *message, int32_t ms);
void TAPI_postthreadmessage(uint32_t message);
// Drops the messages posted to a thread that has ended.
void TAPI_clearthreadmessages();

using TapiEntry = void (*)();
// The entry point of that name, or null.
TapiEntry TAPI_entry(const char *name);

// The entries, under their telephony names.
int32_t lineInitialize(uint32_t *app, LineCallback callback, uintptr_t instance, uint32_t *devices);
int32_t lineShutdown(uint32_t app);
int32_t lineNegotiateAPIVersion(uint32_t app, uint32_t device, uint32_t low, uint32_t high, uint32_t *version);
int32_t lineGetDevCaps(uint32_t app, uint32_t device, uint32_t version, LineDevCaps *caps);
int32_t lineOpen(uint32_t app, uint32_t device, uint32_t *line, uint32_t version, uint32_t privileges,
                 uint32_t mediamodes);
int32_t lineClose(uint32_t line);
int32_t lineGetLineDevStatus(uint32_t line, LineDevStatus *status);
int32_t lineSetStatusMessages(uint32_t line, uint32_t linestates);
int32_t lineMakeCall(uint32_t line, uint32_t *call, const char *number);
int32_t lineAnswer(uint32_t call);
int32_t lineDrop(uint32_t call);
int32_t lineDeallocateCall(uint32_t call);
int32_t lineGetID(uint32_t call, const char *deviceclass, int *handle);
int32_t lineGetDevConfig(uint32_t device, uint8_t *config, uint32_t *size, const char *deviceclass);
int32_t lineSetDevConfig(uint32_t device, const uint8_t *config, uint32_t size, const char *deviceclass);
int32_t lineTranslateAddress(uint32_t app, uint32_t device, uint32_t version, const char *number, char *out,
                             size_t size);
