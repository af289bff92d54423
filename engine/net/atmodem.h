// The AT modem transport: a Hayes modem on a COM port, dialling or answering
// with AT commands, and the dialogue pieces the serial open and the
// telephony transport use too.
#pragma once

#include "engine/net/conn.h"
#include "engine/net/serial.h"

#include <cstdint>

extern const TransportMethods ATMODEM_methods;

// The last response (the verbose text of its row), shared with the
// telephony transport's status text.
const char *AT_lastresponse();

// The result code that ended the last open's wait for the carrier (-1:
// none came).
int32_t AT_dialcode();

// Clears the abort flag that a failed poll during a wait sets.
void AT_clearabort();
int AT_aborted();

// Writes command and "\r" and checks its echo; 1 when the echo came. Fails
// at once with "command too long" for more than 49 characters.
int AT_sendcommand(int port, const char *command, bool purgetransmit);

// The next response within ticks: a result code, -1 (nothing known in time,
// or more than 40 characters), -3 (aborted).
int32_t AT_response(int port, int32_t ticks);

// Pause, "+++", pause, back to echoing commands and "AT": 1 when the modem
// answers "OK".
int AT_escape(int port);

// Reset ("ATZS7=60S11=55", "ATE1Q0X4"): 1 when both answer OK.
int AT_reset(int port);

// The dial command for the link: prefix, "T" or "P", number; 0 when it would
// exceed 49 characters.
int AT_dialcommand(const SerialLink *link, char *out, int32_t size);

// Ports marked for the background hang-up (bit n: port n).
uint32_t AT_hangupmask();

// Waits ticks (scaled): the system poll on the main thread, else sleep.
void AT_wait(int32_t ticks);
