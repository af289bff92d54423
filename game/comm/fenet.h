// The front end's network entry: the queue of front-end network messages,
// the players' blocks, the saved settings copy, hosting or joining, the
// pre-match synchronisation, the message pump and its boxes, the web page.
#pragma once

#include <cstdint>

struct SettingsRecord;

// Commands 0..24 (above 24 answer 0): 0 set up the queues and install the
// network callback, 1 release them, 2 empty them, 3 / 4 (block) the local
// player block out / in, 5 / 6 (block, index 0..7) a player slot in / out,
// 7 the pre-match synchronisation, 8 whether the controls' owner is this
// machine, 9 ... this machine or the host, 10 a gameplay random value
// while the multiplayer screen is not active, 11 (value) the frame byte,
// 12 announce the oldest outgoing message, 13 the per-frame pump, 14 peek /
// 16 take the first shown message, 15 messages waiting, 17 (message) its
// box, 18 (buffer, length) the host's buffer reaches every machine, 20 the
// build-match flag, 21 save / 22 restore the settings, 23 (address, 1 host
// or 0 join) make a session, 24 (address file name) open the web page.
int32_t FENET_control(uint32_t command, void *pointer, uint32_t value);
// Closing a box that ends the session: the user's own settings again, the
// statistics emptied and back to "matchsel".
void FENET_leaveToMatchSelect();
// The network game layer's callback (command, 0, value).
int32_t FENET_netCallback(int32_t command, int32_t unused, int32_t value);

// Message words: bit 31 set, the class in bits 16-30, the argument below.
constexpr uint32_t FENET_MSG_LEFT = 4;     // machine `argument` has left
constexpr uint32_t FENET_MSG_OUTOFSTEP = 5; // the machines are out of step
constexpr uint32_t FENET_MSG_BUILD = 6;    // machine `argument` has another build
constexpr uint32_t FENET_message(uint32_t kind, uint32_t argument)
{
    return 0x80000000u | (kind & 0x7FFF) << 16 | (argument & 0xFFFF);
}
constexpr uint32_t FENET_messageClass(uint32_t message)
{
    return message >> 16 & 0x7FFF;
}
// Whether a message word that came from machine `sender` may be shown on
// machine `local` of a session hosted by `host`: a class naming a slot
// names one of the eight, never this machine's own departure, and only the
// host says the machines are out of step.
int32_t FENET_acceptsMessage(uint32_t message, int32_t sender, int32_t local, int32_t host);

// The 70-byte player block: a 25-unit UTF-16 name, then a 20-byte id text.
constexpr int32_t FENET_PLAYERBYTES = 70;
constexpr int32_t FENET_NAMEUNITS = 25;
constexpr int32_t FENET_IDBYTES = 20;
struct NetPlayerInfo {
    char16_t name[FENET_NAMEUNITS];
    uint8_t id[FENET_IDBYTES];
};
void FENET_readPlayer(const uint8_t *bytes, NetPlayerInfo *info);
void FENET_writePlayer(const NetPlayerInfo *info, uint8_t *bytes);

// The version message: "SREV", the sender's index and the text's length
// (little-endian words), then the text.
constexpr int32_t FENET_VERSIONHEADER = 12;
constexpr int32_t FENET_VERSIONMAX = 1023;
// Builds this machine's message into out (FENET_VERSIONHEADER +
// FENET_VERSIONMAX bytes): its length.
int32_t FENET_buildVersion(int32_t sender, uint8_t *out);
// The text of a message of `length` bytes that machine `sender` sent: its
// length into *textLength and 1; 0 when it is no version message of that
// machine; -1 when its text runs past the block or over the limit (counted
// as another build).
int32_t FENET_readVersion(const uint8_t *message, int32_t length, int32_t sender, int32_t *textLength);
// Replaces this machine's version text (tests and the match runner's
// build-check rehearsal); null gives back the modules' own.
void FENET_setVersionOverride(const char *text);

// 1 when every option byte of a settings record another machine sent lies
// in its range and the record carries the title tag; 0 otherwise.
int32_t FENET_settingsInRange(const SettingsRecord *record);

// What the glue shows: the box's text, and whether closing it goes back to
// "matchsel". Tests install a recorder; null puts the message box back.
using FenetBoxHook = void (*)(const char16_t *text, int32_t toMatchSelect);
void FENET_setBoxHook(FenetBoxHook hook);

// Opens an address in the user's browser: 1 when the browser was started.
int32_t NETGAME_openBrowser(const char *address);
// Starts a program with its arguments without a shell: 1 when it ran and
// ended with status 0. Tests install a recorder; null restores the default.
using FenetSpawner = int32_t (*)(const char *program, const char *argument);
void FENET_setSpawner(FenetSpawner spawner);
