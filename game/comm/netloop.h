// The loopback network layer's table source: a driver without devices (the
// headless runner playing a script) supplies the eight controller port
// records that each fetch of the port table returns, in place of this
// machine's own record.
#pragma once

#include <cstdint>

// Fills the 72 bytes of the eight port records; null takes the source away.
using NetLoopSource = void (*)(uint8_t *table);
void NETLOOP_setSource(NetLoopSource source);

// A control value another machine sent: received after those queued before.
void NETLOOP_queueControl(int32_t value);
// Forgets every control value not taken yet.
void NETLOOP_clearControls();
// Whether a protocol is available (the interim layer offers none: 0).
void NETLOOP_setProtocolAvailable(int32_t available);

// In a session, a driver without devices may supply this machine's own
// record: it overwrites the length bytes each send is given.
using NetRecordSource = void (*)(uint8_t *record, int32_t length);
void NETLOOP_setRecordSource(NetRecordSource source);
