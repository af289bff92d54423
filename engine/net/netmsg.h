// The gathering server's messages: each code's payload built and read field
// by field, numbers big-endian, addresses and player records as they are.
#pragma once

#include "engine/net/protocol.h"

#include <cstdint>

enum : uint8_t {
    NETMSG_QUERY = 'w',
    NETMSG_INFOREQUEST = 'r',
    NETMSG_INFO = 'd',
    NETMSG_JOIN = 'j',
    NETMSG_JOINANSWER = 'a',
    NETMSG_PLAYERREQUEST = 'g',
    NETMSG_PLAYER = 'p',
    NETMSG_NOPLAYER = '?',
    NETMSG_KEEPALIVE = '*',
    NETMSG_BYE = 'b',
    NETMSG_KILL = 'K',
    NETMSG_ANNOUNCE = '<',
};

// The fixed payloads.
constexpr int32_t NETMSG_INFOBYTES = 172;
constexpr int32_t NETMSG_JOINBYTES = 136;
constexpr int32_t NETMSG_JOINANSWERBYTES = 32;
constexpr int32_t NETMSG_PLAYERREQUESTBYTES = 28;
constexpr int32_t NETMSG_PLAYERBYTES = 120;
constexpr int32_t NETMSG_BYEBYTES = 24;
constexpr int32_t NETMSG_RECORDBYTES = 92;
constexpr int32_t NETMSG_NAMEMAX = 51;
constexpr int32_t NETMSG_IDMAX = 19;
constexpr int32_t NETMSG_PASSWORDBYTES = 16;
constexpr int32_t NETMSG_GAMEIDBYTES = 48;
constexpr int32_t NETMSG_DESCBYTES = 52;

// The fixed payload a code needs; 0 for codes with none or a free length.
int32_t NETMSG_payload(uint8_t code);

// A player record: texts always end in a zero.
struct NetPlayerRecord {
    uint8_t address[NET_ADDRESSBYTES];
    char name[NETMSG_NAMEMAX + 1];
    char id[NETMSG_IDMAX + 1];
};

void NETMSG_putrecord(uint8_t *out, const NetPlayerRecord &record);
// Reads 92 bytes; a name or id without an end is cut at its maximum.
void NETMSG_getrecord(const uint8_t *in, NetPlayerRecord *record);

// Session description: 13 little-endian words as the game keeps it (the
// game id text in bytes 0-31, four-character codes at 40 and 44, maximum
// players at 48).
struct NetSessionDesc {
    uint8_t bytes[NETMSG_DESCBYTES];
};

// The info answer's fields.
struct NetInfo {
    uint32_t requestid;
    uint8_t host[NET_ADDRESSBYTES];
    uint8_t guid[16];
    NetSessionDesc desc;
    uint32_t mask;
};
void NETMSG_putinfo(uint8_t *out, const NetInfo &info);
void NETMSG_getinfo(const uint8_t *in, NetInfo *info);

struct NetJoin {
    uint32_t requestid;
    uint8_t host[NET_ADDRESSBYTES];
    char password[NETMSG_PASSWORDBYTES + 1];
    NetPlayerRecord player;
};
void NETMSG_putjoin(uint8_t *out, const NetJoin &join);
void NETMSG_getjoin(const uint8_t *in, NetJoin *join);

struct NetJoinAnswer {
    uint32_t requestid;
    uint8_t host[NET_ADDRESSBYTES];
    int32_t result;
    uint32_t slot;
};
void NETMSG_putjoinanswer(uint8_t *out, const NetJoinAnswer &answer);
void NETMSG_getjoinanswer(const uint8_t *in, NetJoinAnswer *answer);

// 'g', '?' and the head of 'p'; 'b' is its first 24 bytes.
struct NetPlayerRequest {
    uint32_t requestid;
    uint8_t host[NET_ADDRESSBYTES];
    int32_t number;
};
void NETMSG_putplayerrequest(uint8_t *out, const NetPlayerRequest &request);
void NETMSG_getplayerrequest(const uint8_t *in, NetPlayerRequest *request);

// "QOGAME:%08x.%04x%04x.%02x..." from a GUID in the usual layout; out holds
// NETMSG_GAMEIDBYTES.
void NETMSG_gameid(const uint8_t guid[16], char *out);

uint32_t NETMSG_get32(const uint8_t *in);
void NETMSG_put32(uint8_t *out, uint32_t value);
