// The network game layer's single control entry, through which the shell, the
// front end, the match and the input-device manager use the network.
#pragma once

#include <cstdint>

// Commands: 0 start, 1 shut down, 7 stop the network game, 11 whether this
// machine hosts (1 also without a session), 13 whether a network game is
// active, 10 this machine's index, 14 (value = index) whether that machine
// is present, 15 the number of connected machines, 18 whether the network holds
// the game clock, 21 whether the front end must draw without an update, 23
// the synchronisation barrier (returns once every machine reached it), 26
// (record, 9) send this machine's controller port record, 27 (buffer of 250
// bytes) fetch the next frame: the port table in bytes 5..76 (0 when none
// arrived), 31
// (block, length) post a block to every machine, this one included, 32
// (buffer, its size) take the next posted block: its length, 0 when none
// came or it was longer than the buffer (then dropped), 33
// (block, length) send a block reliably to the other machines, 34 and 35
// (buffer, its size) take the next reliable block: its length, 0 when none
// came or it was longer than the buffer (it is then dropped), 28 (value)
// send a control value to every machine, this one included, 29 (value)
// take the first received control value when it equals value (value, else
// 0), 30 peek the first received control value (0 when none), 36 (buffer
// of 256 bytes, modem number) copy the telephony modem's name: 1, or 0 when
// there is no such modem or it had a call when listed, 37 (number or null,
// modem number) the modem of a telephone session, dialling the number (this
// machine originates) or answering.
int32_t NETGAME_control(int32_t command, void *pointer, int32_t value);
// The machine index that sent the first received control value (the one
// command 30 peeks), -1 when none waits.
int32_t NETGAME_peekControlSender();
// The machine index that sent the data block commands 32, 34 or 35 took
// last, -1 before any.
int32_t NETGAME_lastBlockSender();
// 1 when the selected network protocol can be used on this machine.
int32_t NETGAME_protocolAvailable();
// The connect abort's check, whatever abort check the mode installed: past
// the connect deadline it sets error bit 0; the error flags.
int32_t NETGAME_connectAborted();
// The ticks from a start or stop to the connect deadline (30000 when 0 or
// less).
void NETGAME_setConnectTicks(int32_t ticks);
// The device a serial session (mode 1) opens in place of its COM port's.
void NETGAME_setSerialDevice(const char *device);

// What the layer has moved so far: records handed to connections and
// records taken from them, frames assembled or received, records in flight,
// the host lead and the error flags.
struct NetGameStats {
    uint32_t sent, received, frames;
    int32_t inflight, hostlead, errors;
};
void NETGAME_stats(NetGameStats *stats);
// The lobby's parts a program drives itself before any screen exists:
// hosting, joining game n of the list, the list's length and the name
// exchange (8 x 70 bytes of player info and their count).
int32_t NETGAME_host();
int32_t NETGAME_join(int32_t game);
int32_t NETGAME_refreshGames();
int32_t NETGAME_exchangeNames(uint8_t *infos, int32_t *count);
