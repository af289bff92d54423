// The telephony modem transport: lists the data modems of the telephony
// interface, places or answers a data call, and once it is connected hands
// the modem's device to the COM port driver, through which the data flows.
#pragma once

#include "engine/net/conn.h"

#include <cstdint>

constexpr int TAPI_MODEMS = 20;

struct TapiModem {
    uint32_t device;
    uint32_t flags; // bit 0: the line had no active call when listed
    char name[256];
};

// Status codes of an open.
enum : int32_t {
    TAPI_STATUSNONE = 0,
    TAPI_STATUSNOTHREAD = 1,
    TAPI_STATUSWAITING = 2,
    TAPI_STATUSCONNECTED = 9,
    TAPI_STATUSSETUPFAILED = 10,
    TAPI_STATUSDISCONNECTED = 11,
    TAPI_STATUSBUSY = 12,
    TAPI_STATUSNOANSWER = 13,
    TAPI_STATUSPICKEDUP = 14,
    TAPI_STATUSCALLFAILED = 15,
    TAPI_STATUSBADMODEM = (int32_t)0x80000002,
};

// The connection's transport part (its device pointer).
struct TapiLink {
    int32_t port; // the COM driver's port once connected, else -1
    int32_t modem;
    char number[61]; // empty: answer
    int32_t open;
    ConnDataReady ready;
};

extern const TransportMethods TAPIPKT_methods;

// Resolves one entry point into its slot (0..15, in the order of the
// entries' names); 0, or LINEERR_OPERATIONUNAVAIL when it is missing.
int32_t TAPI_bind(const char *name, int slot);

// Record n, listing the modems on first use; null outside 0..count-1.
const TapiModem *TAPI_modeminfo(int n);
// Lists on first use and selects record n's device; 0 on failure.
int TapiSelectModem(int n);
// Opens the selected line; 0 or 10.
int32_t TapiSetup(int answer);
// Drops the call.
void Hangup();

int32_t TAPI_status();
// The last status text (shared with the AT modem's last response).
const char *TAPI_statustext();
