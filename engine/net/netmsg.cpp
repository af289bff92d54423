/*
 * Converts the gathering server's messages between structs and fixed byte layouts, with each put
 * function matched by a get function that uses the same offsets. Numbers travel big-endian, while
 * GUIDs and session descriptions are little-endian in memory, so their numeric fields are swapped
 * on the way. The readers take no length: a caller must first make sure that the payload has the
 * size NETMSG_payload gives for its code. Texts sit in zero-filled fields and are bounded again
 * when read. Nothing here keeps state between calls.
 */
#include "engine/net/netmsg.h"

#include <cstdio>
#include <cstring>

namespace {

uint16_t get16(const uint8_t *in)
{
    return (uint16_t)(in[0] << 8 | in[1]);
}

void put16(uint8_t *out, uint16_t value)
{
    out[0] = (uint8_t)(value >> 8);
    out[1] = (uint8_t)value;
}

uint32_t getle32(const uint8_t *in)
{
    // Built byte by byte, so the result depends neither on the machine's byte order nor on the
    // alignment of in.
    return (uint32_t)in[0] | (uint32_t)in[1] << 8 | (uint32_t)in[2] << 16 | (uint32_t)in[3] << 24;
}

uint16_t getle16(const uint8_t *in)
{
    return (uint16_t)(in[0] | in[1] << 8);
}

void putle32(uint8_t *out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out[i] = (uint8_t)(value >> (8 * i));
}

void putle16(uint8_t *out, uint16_t value)
{
    out[0] = (uint8_t)value;
    out[1] = (uint8_t)(value >> 8);
}

// A text field of size bytes whose text may have no end: at most maximum
// characters kept.
void gettext(const uint8_t *in, int size, char *out, int maximum)
{
    // out needs room for maximum + 1 characters, because the ending zero is added after the text.
    // The size test comes before the byte is read, so the scan stays inside the field.
    int length = 0;
    while (length < size && length < maximum && in[length])
        length++;
    std::memcpy(out, in, (size_t)length);
    out[length] = 0;
}

void puttext(uint8_t *out, int size, const char *text)
{
    // A shorter text is padded with zeros. One that fills the field, such as a 16-character
    // password, goes out without an ending zero, and a longer one is cut; gettext copes with both.
    std::memset(out, 0, (size_t)size);
    size_t length = std::strlen(text);
    std::memcpy(out, text, length < (size_t)size ? length : (size_t)size);
}

} // namespace

uint32_t NETMSG_get32(const uint8_t *in)
{
    return (uint32_t)in[0] << 24 | (uint32_t)in[1] << 16 | (uint32_t)in[2] << 8 | in[3];
}

void NETMSG_put32(uint8_t *out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out[i] = (uint8_t)(value >> (24 - 8 * i));
}

int32_t NETMSG_payload(uint8_t code)
{
    // A 0 from the default means no fixed size to check, not that the message must be empty.
    switch (code) {
    case NETMSG_INFOREQUEST:
    case NETMSG_INFO:
        return NETMSG_INFOBYTES;
    case NETMSG_JOIN:
        return NETMSG_JOINBYTES;
    case NETMSG_JOINANSWER:
        return NETMSG_JOINANSWERBYTES;
    case NETMSG_PLAYERREQUEST:
    case NETMSG_NOPLAYER:
        return NETMSG_PLAYERREQUESTBYTES;
    case NETMSG_PLAYER:
        return NETMSG_PLAYERBYTES;
    case NETMSG_BYE:
        return NETMSG_BYEBYTES;
    default:
        return 0;
    }
}

void NETMSG_putrecord(uint8_t *out, const NetPlayerRecord &record)
{
    std::memcpy(out, record.address, NET_ADDRESSBYTES);
    // The name takes 52 bytes from 20 and the id 20 bytes from 72, which ends the record at 92,
    // NETMSG_RECORDBYTES.
    puttext(out + 20, NETMSG_NAMEMAX + 1, record.name);
    puttext(out + 72, NETMSG_IDMAX + 1, record.id);
}

void NETMSG_getrecord(const uint8_t *in, NetPlayerRecord *record)
{
    std::memcpy(record->address, in, NET_ADDRESSBYTES);
    gettext(in + 20, NETMSG_NAMEMAX + 1, record->name, NETMSG_NAMEMAX);
    gettext(in + 72, NETMSG_IDMAX + 1, record->id, NETMSG_IDMAX);
}

void NETMSG_putinfo(uint8_t *out, const NetInfo &info)
{
    // Bytes 92 to 107 and 112 to 171 have no field; clearing first sends them as zeros rather than
    // as leftover memory.
    std::memset(out, 0, NETMSG_INFOBYTES);
    NETMSG_put32(out, info.requestid);
    std::memcpy(out + 4, info.host, NET_ADDRESSBYTES);
    // The first three GUID parts are numbers and change order: 78 56 34 12 in memory goes out as
    // 12 34 56 78. The last eight bytes are plain bytes and are copied.
    NETMSG_put32(out + 24, getle32(info.guid));
    put16(out + 28, getle16(info.guid + 4));
    put16(out + 30, getle16(info.guid + 6));
    std::memcpy(out + 32, info.guid + 8, 8);
    const uint8_t *desc = info.desc.bytes;
    // The first 36 bytes, game id text included, go unchanged. The other 16 are swapped as two
    // 16-bit and three 32-bit numbers, and NETMSG_getinfo must split them the same way.
    std::memcpy(out + 40, desc, 36);
    put16(out + 76, getle16(desc + 36));
    put16(out + 78, getle16(desc + 38));
    NETMSG_put32(out + 80, getle32(desc + 40));
    NETMSG_put32(out + 84, getle32(desc + 44));
    NETMSG_put32(out + 88, getle32(desc + 48));
    NETMSG_put32(out + 108, info.mask);
}

void NETMSG_getinfo(const uint8_t *in, NetInfo *info)
{
    *info = {};
    info->requestid = NETMSG_get32(in);
    std::memcpy(info->host, in + 4, NET_ADDRESSBYTES);
    putle32(info->guid, NETMSG_get32(in + 24));
    putle16(info->guid + 4, get16(in + 28));
    putle16(info->guid + 6, get16(in + 30));
    std::memcpy(info->guid + 8, in + 32, 8);
    uint8_t *desc = info->desc.bytes;
    std::memcpy(desc, in + 40, 36);
    putle16(desc + 36, get16(in + 76));
    putle16(desc + 38, get16(in + 78));
    putle32(desc + 40, NETMSG_get32(in + 80));
    putle32(desc + 44, NETMSG_get32(in + 84));
    putle32(desc + 48, NETMSG_get32(in + 88));
    info->mask = NETMSG_get32(in + 108);
}

void NETMSG_putjoin(uint8_t *out, const NetJoin &join)
{
    // The player record ends at 132, so the last four of the 136 bytes are zero only because of
    // this.
    std::memset(out, 0, NETMSG_JOINBYTES);
    NETMSG_put32(out, join.requestid);
    std::memcpy(out + 4, join.host, NET_ADDRESSBYTES);
    puttext(out + 24, NETMSG_PASSWORDBYTES, join.password);
    NETMSG_putrecord(out + 40, join.player);
}

void NETMSG_getjoin(const uint8_t *in, NetJoin *join)
{
    join->requestid = NETMSG_get32(in);
    std::memcpy(join->host, in + 4, NET_ADDRESSBYTES);
    // The maximum equals the field size because a password may use all 16 bytes; the struct has a
    // 17th for the ending zero.
    gettext(in + 24, NETMSG_PASSWORDBYTES, join->password, NETMSG_PASSWORDBYTES);
    NETMSG_getrecord(in + 40, &join->player);
}

void NETMSG_putjoinanswer(uint8_t *out, const NetJoinAnswer &answer)
{
    NETMSG_put32(out, answer.requestid);
    std::memcpy(out + 4, answer.host, NET_ADDRESSBYTES);
    // Negative results survive the casts: -1 goes out as FF FF FF FF and NETMSG_getjoinanswer
    // turns it back into -1.
    NETMSG_put32(out + 24, (uint32_t)answer.result);
    NETMSG_put32(out + 28, answer.slot);
}

void NETMSG_getjoinanswer(const uint8_t *in, NetJoinAnswer *answer)
{
    answer->requestid = NETMSG_get32(in);
    std::memcpy(answer->host, in + 4, NET_ADDRESSBYTES);
    answer->result = (int32_t)NETMSG_get32(in + 24);
    answer->slot = NETMSG_get32(in + 28);
}

void NETMSG_putplayerrequest(uint8_t *out, const NetPlayerRequest &request)
{
    NETMSG_put32(out, request.requestid);
    std::memcpy(out + 4, request.host, NET_ADDRESSBYTES);
    NETMSG_put32(out + 24, (uint32_t)request.number);
}

void NETMSG_getplayerrequest(const uint8_t *in, NetPlayerRequest *request)
{
    // Reads 28 bytes, so the 24-byte payload of a 'b' message is too short for it.
    request->requestid = NETMSG_get32(in);
    std::memcpy(request->host, in + 4, NET_ADDRESSBYTES);
    request->number = (int32_t)NETMSG_get32(in + 24);
}

void NETMSG_gameid(const uint8_t guid[16], char *out)
{
    // The text is 42 characters long, so it fits with its ending zero, and the rest of the 48
    // bytes is zero as well. The first three GUID parts are printed as numbers: leading bytes 78
    // 56 34 12 give "QOGAME:12345678".
    std::memset(out, 0, NETMSG_GAMEIDBYTES);
    std::snprintf(out, NETMSG_GAMEIDBYTES, "QOGAME:%08x.%04x%04x.%02x%02x%02x%02x.%02x%02x%02x%02x", getle32(guid),
                  getle16(guid + 4), getle16(guid + 6), guid[8], guid[9], guid[10], guid[11], guid[12], guid[13],
                  guid[14], guid[15]);
}
