// The link to the outside lobby launcher: the shared block in which it posts
// a command and the game a result, the once-a-second poll, and the launch
// file "ZANT2001.XML" that names the match a launch plays.
#pragma once

#include <cstdint>

// The block's layout, little-endian words.
constexpr int32_t LOBBY_BLOCKBYTES = 1056;
enum : int32_t {
    LOBBY_PRESENT = 0,
    LOBBY_GAMECOUNTER = 4,
    LOBBY_LAUNCHERCOUNTER = 8,
    LOBBY_WATCH = 12,
    LOBBY_STATE = 16,
    LOBBY_COMMAND = 20,
    LOBBY_RESULT = 24,
    LOBBY_LENGTH = 28,
    LOBBY_DATA = 32,
};
constexpr int32_t LOBBY_DATABYTES = 1024;
// States: idle, command posted, command taken, result ready, offer again.
enum : uint32_t { LOBBY_IDLE = 0, LOBBY_POSTED = 1, LOBBY_TAKEN = 2, LOBBY_READY = 3, LOBBY_AGAIN = 5 };

// The command handler: (command, 0, data, data length, user value).
using LobbyHandler = int32_t (*)(int32_t command, int32_t unused, const uint8_t *data, int32_t length, void *user);

// 1 when the block was made and mapped, else 0 (another game holds it).
int32_t LOBBY_openshared(const char *name, LobbyHandler handler, void *user);
void LOBBY_closeshared();
// The system poll's callback, every 100 ticks: always 0.
int32_t LOBBY_pollshared(int32_t argument, int32_t late);
// Posts a result code; only while a command is taken (states 2 and 5).
void LOBBY_setresult(int32_t code);
// Once every main-loop turn: in application mode 2, the launch.
void LOBBY_poll();
// The open block's bytes (null when closed), for the tests and the tools.
uint8_t *LOBBY_block();
// The clock the watch runs by; null gives back the monotonic clock.
using LobbyClock = uint32_t (*)();
void LOBBY_setClock(LobbyClock clock);

// The launch records a launch file fills; each launch keeps what its file
// does not name.
struct LaunchParty {
    uint16_t local;
    char address[64];
    char16_t name[32];
    uint8_t spare[6];
};
struct LaunchRecords {
    LaunchParty host, client;
    char versions[2][32];
    int32_t gameSettings[17];
    int32_t playerSettings[4];
};
const LaunchRecords *LOBBY_records();
// Every record back to its state at start-up.
void LOBBY_resetRecords();
// Walks a launch file's bytes into the records: the reader's result.
int32_t LOBBY_readLaunch(const char *buffer, int32_t length);
// The player block (70 bytes) of a party: its name cut to 25 units and an
// empty id text.
void LOBBY_partyBlock(const LaunchParty *party, uint8_t *block);
