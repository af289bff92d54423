// The gathering server's messages byte by byte, and address texts.
#include "engine/net/netmsg.h"
#include "engine/net/netreg.h"
#include "engine/net/udp.h"
#include "platform/net/sock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const uint8_t MODE3[16] = {0x20, 0x60, 0x1F, 0x7C, 0xB7, 0xAC, 0xD3, 0x11,
                           0xB0, 0x98, 0x00, 0xA0, 0xC9, 0x81, 0xB0, 0xFC};
const uint8_t MODE4[16] = {0xA0, 0xC2, 0x43, 0x7A, 0x7F, 0x89, 0xD4, 0x11,
                           0x89, 0xC4, 0x00, 0xB0, 0xD0, 0x20, 0xDC, 0xB9};

// The text is not the bytes in their stored order: the first four are reversed as one number and
// the next two pairs are each reversed, while the last eight stay as they are. So 20 60 1F 7C
// becomes 7c1f6020, and B7 AC D3 11 becomes acb711d3.
TEST(NetmsgTest, GameIdsOfBothApplicationGuids)
{
    char id[NETMSG_GAMEIDBYTES];
    NETMSG_gameid(MODE3, id);
    EXPECT_STREQ(id, "QOGAME:7c1f6020.acb711d3.b09800a0.c981b0fc");
    NETMSG_gameid(MODE4, id);
    EXPECT_STREQ(id, "QOGAME:7a43c2a0.897f11d4.89c400b0.d020dcb9");
}

// The sizes leave out the code byte. They are sums of the parts: '?' is 4 for the request id, 20
// for the host address and 4 for the player number, 28 in all, and 'p' adds a 92-byte record to
// that for 120. A 0 means that no minimum is set, not that the message is empty: 'w' carries a
// text and '=' carries data.
TEST(NetmsgTest, EachCodeNeedsItsFixedPayload)
{
    const struct {
        char code;
        int32_t bytes;
    } cases[] = {{'r', 172}, {'d', 172}, {'j', 136}, {'a', 32}, {'g', 28}, {'p', 120},
                 {'?', 28},  {'b', 24},  {'w', 0},   {'*', 0},  {'K', 0},  {'=', 0}};
    for (const auto &c : cases)
        EXPECT_EQ(NETMSG_payload((uint8_t)c.code), c.bytes) << c.code;
}

TEST(NetmsgTest, InfoAnswerLayout)
{
    NetInfo info{};
    info.requestid = 0x01020304;
    // Each byte differs from its neighbour, so a shifted copy would show: the last is 0x40 + 19 =
    // 0x53, expected at offset 4 + 19 = 23.
    for (int i = 0; i < 20; i++)
        info.host[i] = (uint8_t)(0x40 + i);
    std::memcpy(info.guid, MODE3, 16);
    uint8_t *desc = info.desc.bytes;
    std::memcpy(desc, "GAME NAME", 9);
    // From here the description mixes plain bytes with numbers. These four keep their order on the
    // wire, while the 16-bit and 32-bit fields after them are turned to high byte first.
    desc[32] = 0xA1, desc[33] = 0xA2, desc[34] = 0xA3, desc[35] = 0xA4;
    desc[36] = 0x34, desc[37] = 0x12; // u16 0x1234
    desc[38] = 0x78, desc[39] = 0x56;
    std::memcpy(desc + 40, " XOQ", 4); // 'QOX ' kept little-endian
    std::memcpy(desc + 44, "STUO", 4);
    desc[48] = 8;
    info.mask = 0x80000005;
    // Left unset on purpose of the check: the zeros expected below have to be written by
    // NETMSG_putinfo itself, or whatever was on the stack would be sent.
    uint8_t out[NETMSG_INFOBYTES];
    NETMSG_putinfo(out, info);

    const uint8_t head[] = {1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(out, head, 4), 0);
    EXPECT_EQ(out[4], 0x40);
    EXPECT_EQ(out[23], 0x53);
    // The first three fields of the id are turned to high byte first, and the last eight bytes are
    // copied as they stand.
    const uint8_t guid[] = {0x7C, 0x1F, 0x60, 0x20, 0xAC, 0xB7, 0x11, 0xD3, 0xB0, 0x98, 0x00, 0xA0, 0xC9, 0x81, 0xB0, 0xFC};
    EXPECT_EQ(std::memcmp(out + 24, guid, 16), 0);
    EXPECT_EQ(std::memcmp(out + 40, "GAME NAME", 9), 0);
    const uint8_t middle[] = {0xA1, 0xA2, 0xA3, 0xA4, 0x12, 0x34, 0x56, 0x78, 'Q', 'O', 'X', ' ',
                              'O',  'U',  'T',  'S',  0,    0,    0,    8};
    // The description starts at 40, so its byte 32 lands at 72. From there 34 12 becomes 12 34, "
    // XOQ" becomes "QOX ", "STUO" becomes "OUTS", and the maximum 8 becomes 0 0 0 8.
    EXPECT_EQ(std::memcmp(out + 72, middle, sizeof middle), 0);
    for (int i = 92; i < 108; i++)
        EXPECT_EQ(out[i], 0) << i;
    const uint8_t mask[] = {0x80, 0, 0, 5};
    EXPECT_EQ(std::memcmp(out + 108, mask, 4), 0);
    for (int i = 112; i < 172; i++)
        EXPECT_EQ(out[i], 0) << i;

    // Reading back must undo every turn, so the description is compared whole in its stored order,
    // not field by field.
    NetInfo back;
    NETMSG_getinfo(out, &back);
    EXPECT_EQ(back.requestid, info.requestid);
    EXPECT_EQ(std::memcmp(back.guid, MODE3, 16), 0);
    EXPECT_EQ(std::memcmp(back.desc.bytes, info.desc.bytes, NETMSG_DESCBYTES), 0);
    EXPECT_EQ(back.mask, info.mask);
}

TEST(NetmsgTest, JoinRequestAndAnswerAtTheirSizes)
{
    NetJoin join{};
    join.requestid = 7;
    join.host[0] = 2;
    std::strcpy(join.password, "VEXMOR");
    std::strcpy(join.player.name, "Ann");
    std::strcpy(join.player.id, "id-1");
    uint8_t out[NETMSG_JOINBYTES + 1];
    // One byte beyond the message works as a marker: if the writer ran past NETMSG_JOINBYTES it
    // would overwrite the 0xEE.
    out[NETMSG_JOINBYTES] = 0xEE;
    NETMSG_putjoin(out, join);
    EXPECT_EQ(out[NETMSG_JOINBYTES], 0xEE);
    EXPECT_EQ(out[3], 7);
    EXPECT_EQ(out[4], 2);
    // The password follows the request id and the address, at 4 + 20 = 24. Seven bytes are
    // compared so that the terminating zero counts. The record starts at 40: its 20-byte address
    // puts the name at 60, and the name's 52 bytes put the id at 112.
    EXPECT_EQ(std::memcmp(out + 24, "VEXMOR\0", 7), 0);
    EXPECT_EQ(std::memcmp(out + 60, "Ann", 4), 0);  // the record's name after its address
    EXPECT_EQ(std::memcmp(out + 112, "id-1", 5), 0);
    NetJoin back;
    NETMSG_getjoin(out, &back);
    EXPECT_STREQ(back.password, "VEXMOR");
    EXPECT_STREQ(back.player.name, "Ann");

    NetJoinAnswer answer{9, {}, -2, 3};
    uint8_t bytes[NETMSG_JOINANSWERBYTES];
    NETMSG_putjoinanswer(bytes, answer);
    // The result is signed and goes out in two's complement, so -2 is FF FF FF FE, with slot 3
    // right behind it at offset 28.
    const uint8_t result[] = {0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 3};
    EXPECT_EQ(std::memcmp(bytes + 24, result, 8), 0);
}

TEST(NetmsgTest, PlayerRequestsAnswersAndByesAtTheirSizes)
{
    NetPlayerRequest request{0x0A0B0C0D, {}, -1};
    request.host[0] = 2;
    request.host[19] = 0x99;
    NetPlayerRecord record{};
    record.address[0] = 2;
    std::strcpy(record.name, "Bo");
    std::strcpy(record.id, "x");
    uint8_t out[NETMSG_PLAYERBYTES + 1];
    out[NETMSG_PLAYERBYTES] = 0xEE;
    // A player answer is the request followed by a record, 28 + 92 = 120 bytes, so two writers
    // fill one buffer back to back. The marker after it catches an overrun by the second.
    NETMSG_putplayerrequest(out, request);
    NETMSG_putrecord(out + NETMSG_PLAYERREQUESTBYTES, record);
    EXPECT_EQ(out[NETMSG_PLAYERBYTES], 0xEE);
    const uint8_t head[] = {0x0A, 0x0B, 0x0C, 0x0D, 2};
    EXPECT_EQ(std::memcmp(out, head, 5), 0);
    EXPECT_EQ(out[23], 0x99);
    // Number -1 is sent as four FF bytes. The fifth byte is already the record's, which shows that
    // no padding lies between the two parts.
    const uint8_t number[] = {0xFF, 0xFF, 0xFF, 0xFF, 2};
    EXPECT_EQ(std::memcmp(out + 24, number, 5), 0); // then the record's address
    EXPECT_EQ(std::memcmp(out + 28 + 20, "Bo", 3), 0);
    EXPECT_EQ(std::memcmp(out + 28 + 72, "x", 2), 0);
    NetPlayerRequest back;
    NETMSG_getplayerrequest(out, &back);
    EXPECT_EQ(back.requestid, request.requestid);
    EXPECT_EQ(back.number, -1);
    EXPECT_EQ(std::memcmp(back.host, request.host, NET_ADDRESSBYTES), 0);
    NetPlayerRecord readback;
    NETMSG_getrecord(out + NETMSG_PLAYERREQUESTBYTES, &readback);
    EXPECT_STREQ(readback.name, "Bo");
    EXPECT_STREQ(readback.id, "x");
    // A bye is the request id and the host address: the first 24 bytes.
    EXPECT_EQ(NETMSG_BYEBYTES, 24);
    EXPECT_EQ(NETMSG_RECORDBYTES, 20 + 52 + 20);
}

// The input has no zero byte anywhere, so the readers must cut each text at its limit and add the
// end themselves; otherwise strlen would run on past the field. The password keeps
// NETMSG_PASSWORDBYTES characters, so the array in NetJoin needs at least one more.
TEST(NetmsgTest, TextsWithoutAnEndAreCutAndEnded)
{
    uint8_t record[NETMSG_RECORDBYTES];
    std::memset(record, 'x', sizeof record);
    NetPlayerRecord read;
    NETMSG_getrecord(record, &read);
    EXPECT_EQ(std::strlen(read.name), (size_t)NETMSG_NAMEMAX);
    EXPECT_EQ(std::strlen(read.id), (size_t)NETMSG_IDMAX);
    uint8_t join[NETMSG_JOINBYTES];
    std::memset(join, 'y', sizeof join);
    NetJoin parsed;
    NETMSG_getjoin(join, &parsed);
    EXPECT_EQ(std::strlen(parsed.password), (size_t)NETMSG_PASSWORDBYTES);
}

// The default port of 2048 is used only when the text has no colon. A port that is given must be a
// number from 1 to 65535, and the host part may not be empty. Names are looked up: "localhost"
// must resolve, and the reserved ending ".invalid" never does.
TEST(UdpAddressTest, TextsToAddresses)
{
    const struct {
        const char *text;
        int ok;
        uint8_t ip[4];
        uint16_t port;
    } cases[] = {
        {"", 0, {}, 0},
        {"10.0.0.", 0, {}, 0},
        {"127.0.0.1", 1, {127, 0, 0, 1}, 2048},
        {"127.0.0.1:2049", 1, {127, 0, 0, 1}, 2049},
        {":0", 0, {}, 0},
        {":2049", 0, {}, 0},
        {"127.0.0.1:0", 0, {}, 0},
        {"127.0.0.1:65536", 0, {}, 0},
        {"127.0.0.1:x", 0, {}, 0},
        {"localhost", 1, {127, 0, 0, 1}, 2048},
        {"no-such-host.invalid", 0, {}, 0},
    };
    for (const auto &c : cases) {
        uint8_t address[NET_ADDRESSBYTES];
        ASSERT_EQ(UDP_texttoaddress(c.text, 2048, address), c.ok) << c.text;
        // After a failure the address is not examined, so callers cannot count on its contents.
        if (!c.ok)
            continue;
        uint8_t expected[NET_ADDRESSBYTES];
        SOCK_ipaddress(expected, c.ip, c.port);
        EXPECT_EQ(std::memcmp(address, expected, NET_ADDRESSBYTES), 0) << c.text;
        EXPECT_EQ(address[0], 2) << c.text;
    }
}

// A zero on either side matches any port, but only for the same host. The relation does not carry
// over: 2048 matches 0 and 0 matches 2049, yet 2048 does not match 2049, so addresses with a zero
// port cannot serve as unique keys.
TEST(UdpAddressTest, AZeroPortMatchesAnyPortOfTheSameHost)
{
    const uint8_t a[4] = {10, 0, 0, 1}, b[4] = {10, 0, 0, 2};
    const struct {
        const uint8_t *ip1;
        uint16_t port1;
        const uint8_t *ip2;
        uint16_t port2;
        int equal;
    } cases[] = {{a, 0, a, 2048, 1}, {a, 2049, a, 0, 1}, {a, 2048, a, 2048, 1},
                 {a, 2048, a, 2049, 0}, {a, 0, b, 0, 0}};
    for (const auto &c : cases) {
        uint8_t x[NET_ADDRESSBYTES], y[NET_ADDRESSBYTES];
        SOCK_ipaddress(x, c.ip1, c.port1);
        SOCK_ipaddress(y, c.ip2, c.port2);
        // Only zero or nonzero is compared, since a match need not be exactly 1.
        EXPECT_EQ(UDP_methods.compare(x, y) != 0, c.equal != 0) << c.port1 << " " << c.port2;
    }
}

} // namespace
