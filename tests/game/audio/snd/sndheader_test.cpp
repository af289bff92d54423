/*
 * Feeds hand-made tag streams and whole bank images to the sample header reader and checks the
 * fields, offsets and refusal reasons that come back. The header tests run SND_parseheader on bare
 * bytes, where the stream stands in for the image. The bank tests build an image with the bank
 * writer or HandBank and go through the directory, the sample's start and its headers, as
 * SND_eachheader and SND_checksample do. Refusals sit in a table of small image builders, with the
 * accepted neighbour of several limits beside the refused one. The voice kind tests write to the
 * shared sound options, which have to be forgotten again afterwards.
 */
#include "game/audio/snd/sndheader.h"

#include "game/audio/snd/sndbank.h"
#include "game/audio/snd/sndlib.h"
#include "tests/game/audio/snd/sndtags.h"
#include "tools/zantdata/bank_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Parses one header of a bare tag stream.
int32_t parse(const Bytes &tags, SampleHeader *h)
{
    // The stream is image and read position at once, so offsets inside the tags are measured
    // against its first byte and its end.
    SndTagReader r = {tags.data(), tags.data() + tags.size(), tags.data(), 0, 0, nullptr, 0};
    return SND_parseheader(&r, h);
}

// The header is left uninitialised on purpose: with no value element in the stream, each field
// checked here must have been written by the parser itself. The return of 0 says that no further
// header follows.
TEST(SampleHeaders, AStreamOfOnlyTheEndTagGivesEveryDefault)
{
    SampleHeader h;
    EXPECT_EQ(parse({252, 252, 255}, &h), 0);
    EXPECT_EQ(h.samplerate, 22050);
    EXPECT_EQ(h.channels, 1);
    EXPECT_EQ(h.format, SND_FMT_XA);
    EXPECT_EQ(h.keylow, 0);
    EXPECT_EQ(h.keyhigh, 127);
    EXPECT_EQ(h.velocitylow, 0);
    EXPECT_EQ(h.velocityhigh, 127);
    EXPECT_EQ(h.rootkey, 60);
    EXPECT_EQ(h.volume, 127);
    EXPECT_EQ(h.pan, 64);
    EXPECT_EQ(h.envelope, nullptr) << "the built-in envelope";
    EXPECT_EQ(h.envelopesegments, 1);
    EXPECT_EQ(h.releasesegment, -1);
    EXPECT_EQ(h.panspread, 1);
    EXPECT_EQ(h.loopstart, -1);
    EXPECT_EQ(h.loopend, -1);
}

// A value takes as many bytes as its element holds, and its top bit is the sign. So 32768 needs
// three bytes, 00 80 00, since 80 00 alone would be -32768. Three bytes 80 00 00 give 8388608 -
// 16777216 = -8388608, and an empty element gives 0.
TEST(SampleHeaders, ValuesReadBigEndianAndSignExtendBelowFourBytes)
{
    struct Case {
        Bytes data;
        int32_t value;
    } cases[] = {
        {{}, 0},
        {{0xFF}, -1},
        {{0xFF, 0xFF}, -1},
        {{0x00, 0x80, 0x00}, 32768},
        {{0x80, 0x00, 0x00}, -8388608},
        {{0x80, 0x00, 0x00, 0x00}, (int32_t)0x80000000u},
        {{0x12, 0x34, 0x56, 0x78}, 0x12345678},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SND_readbe(c.data.data(), (int32_t)c.data.size()), c.value);
        SampleHeader h;
        // The same bytes go through an element of tag 134 too, so the parser is held to the result
        // of SND_readbe.
        parse(cat({el(134, c.data), {255}}), &h);
        EXPECT_EQ(h.loopstart, c.value) << c.data.size() << " bytes";
    }
    SampleHeader h;
    parse(cat({el(133, {0x80, 0, 0, 0}), {255}}), &h);
    EXPECT_EQ(h.length, 0x80000000u) << "four bytes are not widened further";
}

// Tag 254 ends a header with more to come, which returns 1 and leaves the reader on the next
// header. Tag 255 ends the last one and returns 0. Tags 252 and 253 carry no length or data, so a
// reader that took the byte after them for a length would lose its place.
TEST(SampleHeaders, MarkersPaddingAndLongElements)
{
    // 16 data bytes behind an extended length, padding before every kind of
    // element, a 253 marker, then a second header after 254.
    Bytes hook(16, 0xAB);
    // Two padding bytes, tag 20, the length byte 255 and four big-endian length bytes take 2 + 1 +
    // 1 + 4 = 8 bytes, so the 16 data bytes start at offset 8.
    Bytes stream = cat({{252, 252, 20, 255, 0, 0, 0, 16}, hook, {252, 253, 252}, el(14, {90}), {252, 252, 254},
                        {252}, el(14, {30}), {252, 252, 255}});
    SndTagReader r = {stream.data(), stream.data() + stream.size(), stream.data(), 0, 0, nullptr, 0};
    SampleHeader first, second;
    EXPECT_EQ(SND_parseheader(&r, &first), 1);
    EXPECT_EQ(first.hookcount, 1);
    EXPECT_EQ(first.hooklength[0], 16u);
    EXPECT_EQ(first.hookentry[0], stream.data() + 8);
    EXPECT_EQ(first.volume, 90);
    EXPECT_EQ(SND_parseheader(&r, &second), 0);
    EXPECT_EQ(second.volume, 30);
    EXPECT_EQ(r.position, stream.data() + stream.size() - 1) << "left on the end tag";
    // The position is not moved past the end tag, so one call too many finds the same tag again
    // and reads nothing beyond the stream.
    EXPECT_EQ(SND_parseheader(&r, &second), 0) << "and stays there";
}

// An offset is relative to the first data byte of its own element, not to the element's tag or the
// image. Hook entries after the fourth are skipped with their data, so the elements behind them
// still parse.
TEST(SampleHeaders, AFifthHookEntryIsPassedOverAndOffsetsCountFromTheirOwnBytes)
{
    Bytes stream;
    // Five elements of tag, length and one data byte take bytes 0 to 14. Tag 18 then stands at 15,
    // its length at 16 and its data at 17.
    for (int i = 0; i < 5; i++)
        stream = cat({stream, el(20, {(uint8_t)i})});
    // Tag 18's data start at 17; a value of 3 points at byte 20. Tag 23's
    // start at 23; -23 points at byte 0.
    stream = cat({stream, el(18, be(3, 4)), el(23, be(-23, 4)), {255}});
    SampleHeader h;
    parse(stream, &h);
    EXPECT_EQ(h.hookcount, 4);
    EXPECT_EQ(*h.hookentry[3], 3);
    EXPECT_EQ(h.volumecurve, stream.data() + 20);
    EXPECT_EQ(h.bendcurve, stream.data());
    EXPECT_EQ(h.outside, 0);
    // Here the data start at byte 2, and 2 - 3 = -1 lies before the image. The pointer stays null
    // and outside records that an offset was dropped, which separates this from a header without a
    // curve.
    parse(cat({el(18, be(-3, 4)), {255}}), &h);
    EXPECT_EQ(h.volumecurve, nullptr) << "before the image";
    EXPECT_EQ(h.outside, 1);
}

// Bits 0, 1, 6 and 7 set in tag 161 come out as bits 0, 1, 5 and 6: 0xC3 becomes 0x63. Once tag
// 140 is present its value stands alone, with nothing merged in from the tag 161 before it.
TEST(SampleHeaders, KindFlagsComeFromTag140ElseTheAlternativeBits)
{
    SampleHeader h;
    parse(cat({el(161, {0xC3}), {255}}), &h);
    EXPECT_EQ(h.kindflags, 0x63);
    parse(cat({el(161, {0xC3}), el(140, {0x10}), {255}}), &h);
    EXPECT_EQ(h.kindflags, 0x10);
}

// The kinds a header gets from the options' list, in order.
std::vector<int32_t> kinds(std::vector<uint8_t> list, uint8_t flags, uint8_t channels)
{
    // This is the library's own options record, not a copy, so the list written here stays until
    // SND_forgetoptions.
    SoundOptions *o = SND_options();
    o->kindcount = (uint8_t)list.size();
    for (size_t i = 0; i < list.size(); i++)
        o->kinds[i] = list[i];
    SampleHeader h;
    // Parsing an empty header fills in the defaults first; flags and channels are then set by
    // hand, so they are the sole difference between the cases.
    parse({255}, &h);
    h.kindflags = flags;
    h.channels = channels;
    std::vector<int32_t> out;
    int32_t cursor = 0;
    // The cursor carries the place in the list from call to call, and a kind of 0 ends the walk.
    for (int32_t k = SND_nextvoicekind(&cursor, &h); k; k = SND_nextvoicekind(&cursor, &h))
        out.push_back(k);
    return out;
}

// Flags strike kinds from the list but never reorder it. For example 0x80 strikes 0x24, and a
// second channel strikes 0x91 and 0x92, so the two together leave nothing to play on.
TEST(SampleHeaders, VoiceKindsFollowTheHeadersRestrictions)
{
    struct Case {
        uint8_t flags;
        uint8_t channels;
        std::vector<int32_t> software, hardware; // over {0x24}, over {0x24, 0x91, 0x92}
    } cases[] = {
        {0x00, 1, {0x24}, {0x24, 0x91, 0x92}},
        {0x00, 2, {0x24}, {0x24}},               // hardware reverb is for one channel
        {0x10, 1, {}, {0x91, 0x92}},             // hardware only
        {0x04, 1, {0x24}, {0x24}},
        {0x01, 1, {0x24}, {0x24, 0x91}},         // static buffers among the hardware kinds
        {0x20, 1, {0x24}, {0x24}},
        {0x80, 1, {}, {0x91, 0x92}},
        {0x80, 2, {}, {}},
        {0x63, 1, {0x24}, {0x24}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(kinds({0x24}, c.flags, c.channels), c.software) << "flags " << (int)c.flags;
        EXPECT_EQ(kinds({0x24, 0x91, 0x92}, c.flags, c.channels), c.hardware) << "flags " << (int)c.flags;
    }
    // Drops the kind lists written by kinds(), so that later tests start from fresh options.
    SND_forgetoptions();
}

// Round trip through the bank writer with values picked at the edges of the encoding. 44100 is
// 0xAC44, which two sign-extended bytes would turn into -21436, 300 data bytes do not fit a
// one-byte length, and 70000 samples of two bytes make the 140000 bytes of channel data.
TEST(SampleHeaders, WrittenBanksReadBackFieldByField)
{
    BankSample sample;
    sample.present = true;
    sample.longhead = true;
    BankLayer first;
    first.tags = {BANKW_pad(3),
                  BANKW_value(3, 10),
                  BANKW_mark(),
                  BANKW_value(16, -300),
                  BANKW_value(132, 44100),
                  BANKW_value(133, 70000),
                  BANKW_data(20, Bytes(300, 7)), // an extended length
                  BANKW_offset(18, Bytes(128, 5)),
                  BANKW_channel(136, 0),
                  BANKW_pad(2),
                  BANKW_value(160, 8)};
    first.channels = {Bytes(140000, 1)};
    BankLayer second;
    second.tags = {BANKW_value(14, 99), BANKW_value(130, 2), BANKW_channel(136, 0), BANKW_channel(137, 1)};
    // Six and five bytes are no multiples of 4, so the writer has to pad between the channels to
    // keep the second one aligned, as checked below.
    second.channels = {Bytes(6, 2), Bytes(5, 3)};
    std::vector<BankSample> samples(3);
    samples[2] = sample;
    samples[2].layers = {first, second};
    Bytes image;
    std::string error;
    ASSERT_TRUE(BANKW_write(samples, &image, &error)) << error;
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "ZBNK");
    EXPECT_EQ(image[4], 4);
    EXPECT_EQ(image[6], 3);
    EXPECT_EQ(image[8], 1) << "version 1";
    // The total size is stored with its low byte first, unlike the big-endian values inside the
    // tags.
    EXPECT_EQ(image[12] | image[13] << 8 | image[14] << 16 | image[15] << 24, (int)image.size());
    EXPECT_EQ(image.size() % 4, 0u);
    EXPECT_EQ(SND_samplestart(image.data(), (int32_t)image.size(), 0), nullptr) << "an empty slot";
    std::vector<SampleHeader> read;
    SND_eachheader(image.data(), (int32_t)image.size(), 2, [&](const SampleHeader &h) { read.push_back(h); });
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].keylow, 10);
    EXPECT_EQ(read[0].finetune, -300);
    EXPECT_EQ(read[0].samplerate, 44100);
    EXPECT_EQ(read[0].length, 70000u);
    EXPECT_EQ(read[0].hooklength[0], 300u);
    EXPECT_EQ(read[0].hookentry[0][299], 7);
    ASSERT_NE(read[0].volumecurve, nullptr);
    EXPECT_EQ(read[0].volumecurve[127], 5);
    EXPECT_EQ(read[0].channeloffset[0] % 4, 0u);
    // Reads the last byte of the channel, which shows that the offset counts from the start of the
    // image and that the whole block was written.
    EXPECT_EQ(image[read[0].channeloffset[0] + 139999], 1);
    EXPECT_EQ(read[1].volume, 99);
    EXPECT_EQ(read[1].channels, 2);
    EXPECT_EQ(image[read[1].channeloffset[1]], 3);
    EXPECT_EQ(read[1].channeloffset[1] % 4, 0u);
    EXPECT_EQ(SND_checksample(image.data(), (int32_t)image.size(), 2), nullptr);
}

// A sample of pcm16 data: tags, then length, channel offset and format, then
// the data right after its end tag.
Bytes pcmsample(const HandBank &bank, const Bytes &tags, int32_t length, int32_t databytes, uint8_t format = 8)
{
    // Two elements with four data bytes take 6 bytes each and the format element takes 3. The data
    // offset has to be known before the tags are put together, so their size is counted by hand.
    int32_t tagbytes = (int32_t)tags.size() + 6 + 6 + 3;
    // Adds the sample's 4 head bytes and the end tag. Without extra tags the data start 4 + 15 + 1
    // = 20 bytes after the start of the sample.
    int32_t data = bank.next() + 4 + tagbytes + 1;
    return sampleof(
        cat({tags, el(133, be(length, 4)), el(136, be(data, 4)), el(160, {format}), {255}, Bytes((size_t)databytes, 0)}));
}

// One row of the refusal table. The image is a function, so it is built when its row is tested,
// and why is matched as a part of the reason, which leaves the full wording free to change.
struct Refusal {
    const char *name;
    std::function<Bytes()> image;
    const char *why; // part of the reason, or null when the sample plays
};

Bytes single(const Bytes &sample)
{
    HandBank bank(1);
    bank.add(0, sample);
    return bank.bytes;
}

// The bank has to exist before the sample, because the channel offset inside the tags depends on
// where the bank will place it.
Bytes pcm(const Bytes &tags, int32_t length, int32_t databytes, uint8_t format = 8)
{
    HandBank bank(1);
    bank.add(0, pcmsample(bank, tags, length, databytes, format));
    return bank.bytes;
}

const std::vector<Refusal> &refusals()
{
    // The numbers sit next to the limits. Ten 16-bit samples need 20 bytes, so 19 are refused. A
    // loop end names the last sample played, so 9 fits a length of 10 and 10 does not. An offset
    // of 5 steps over its own four bytes and the end tag to the data behind; a curve needs 128
    // bytes there. Envelope segments take 8 bytes, so 16 bytes hold two but not three, and a count
    // of 0 still needs the first.
    static const std::vector<Refusal> table = {
        {"a whole 16-bit sample", [] { return pcm({}, 10, 20); }, nullptr},
        {"16-bit data one byte short", [] { return pcm({}, 10, 19); }, "channel data leave"},
        {"8-bit data that just fit", [] { return pcm({}, 10, 10, 9); }, nullptr},
        {"data past the image's end",
         [] { return single(sampleof(cat({el(133, be(4, 4)), el(136, be(5000, 4)), el(160, {8}), {255}}))); },
         "channel data start outside"},
        {"no channels", [] { return pcm(el(130, {0}), 10, 20); }, "channel count"},
        {"five channels", [] { return pcm(el(130, {5}), 10, 100); }, "channel count"},
        {"a loop that ends before it starts", [] { return pcm(cat({el(134, {5}), el(135, {3})}), 10, 20); }, "loop"},
        {"a loop that ends past the data", [] { return pcm(cat({el(134, {0}), el(135, {10})}), 10, 20); }, "loop"},
        {"a loop without a start", [] { return pcm(el(135, {5}), 10, 20); }, "loop"},
        {"a loop over the whole data", [] { return pcm(cat({el(134, {0}), el(135, {9})}), 10, 20); }, nullptr},
        {"a stream whatever its loop says", [] { return single(sampleof(cat({el(135, {50}), {255}}))); }, nullptr},
        {"a sample that starts outside",
         [] {
             Bytes b = single(sampleof({255}));
             // Changes the directory entry of sample 0, so that the start it gives lies far beyond
             // this small image.
             b[20] = 0xF0;
             return b;
         },
         "starts outside"},
        {"no end tag", [] { return single(sampleof(cat({el(14, {100}), {254, 254}}))); }, "no end tag"},
        {"an element longer than the image", [] { return single(sampleof({14, 10, 1, 2})); }, "no end tag"},
        {"a curve offset before the image", [] { return single(sampleof(cat({el(18, be(-1000, 4)), {255}}))); },
         "offset leaves"},
        {"a volume curve of 10 bytes",
         [] { return single(sampleof(cat({el(18, be(5, 4)), {255}, Bytes(10, 0)}))); }, "volume curve"},
        {"a bend curve of 10 bytes",
         [] { return single(sampleof(cat({el(23, be(5, 4)), {255}, Bytes(10, 0)}))); }, "bend curve"},
        {"a whole bend curve", [] { return single(sampleof(cat({el(23, be(5, 4)), {255}, Bytes(128, 0)}))); },
         nullptr},
        {"three segments in a table of two",
         [] { return single(sampleof(cat({el(9, {3}), el(25, be(5, 4)), {255}, Bytes(16, 0)}))); },
         "envelope segments"},
        {"two segments in the built-in table", [] { return single(sampleof(cat({el(9, {2}), {255}}))); },
         "built-in"},
        {"no segments still read the first",
         [] { return single(sampleof(cat({el(9, {0}), el(25, be(5, 4)), {255}, Bytes(4, 0)}))); },
         "envelope segments"},
        {"a volume table shorter than its length",
         [] { return single(sampleof(cat({el(30, {5}), el(29, be(5, 4)), {255}, Bytes(3, 0)}))); },
         "volume modulation table"},
        {"a pitch table shorter than its length",
         [] { return single(sampleof(cat({el(33, {6}), el(32, be(5, 4)), {255}, Bytes(2, 0)}))); },
         "pitch modulation table"},
        {"a volume modulation start past its table",
         [] { return single(sampleof(cat({el(30, {4}), el(31, {5}), el(29, be(5, 4)), {255}, Bytes(4, 0)}))); },
         "starts past"},
        {"a random pitch start in no table", [] { return single(sampleof(cat({el(35, {1}), {255}}))); },
         "empty table"},
        {"a modulation table of length 0",
         [] { return single(sampleof(cat({el(30, {0}), el(29, be(5, 4)), {255}}))); }, nullptr},
    };
    return table;
}

// A null reason means that the sample may play.
TEST(SampleBanks, EachSampleThatWouldLeaveItsImageIsRefusedWithItsReason)
{
    for (const Refusal &r : refusals()) {
        Bytes image = r.image();
        const char *why = SND_checksample(image.data(), (int32_t)image.size(), 0);
        // The reason is streamed into the message just when the check fails, and then it is not
        // null.
        if (!r.why) {
            EXPECT_EQ(why, nullptr) << r.name << ": " << why;
            continue;
        }
        // This has to be an assertion that leaves the test, because a std::string cannot be made
        // from a null pointer.
        ASSERT_NE(why, nullptr) << r.name;
        EXPECT_NE(std::string(why).find(r.why), std::string::npos) << r.name << ": " << why;
    }
}

TEST(SampleBanks, TheLayoutByteAndTheSampleHeadSayWhereToRead)
{
    // Bytes 4..7 of the sample hold a header of its own that only a reader
    // at offset 4 would see.
    HandBank shortlayout(2, 3);
    // The head takes bytes 0 to 3, the decoy header with volume 11 bytes 4 to 7, and the header
    // with volume 22 starts at 8. Reading from 4 would give both volumes, so the list of one value
    // proves the start.
    shortlayout.add(1, cat({{0, 0, 0, 2}, el(14, {11}), {254}, el(14, {22}), {255}}));
    const Bytes &b = shortlayout.bytes;
    std::vector<int32_t> volumes;
    SND_eachheader(b.data(), (int32_t)b.size(), 1, [&](const SampleHeader &h) { volumes.push_back(h.volume); });
    EXPECT_EQ(volumes, std::vector<int32_t>{22}) << "byte 3 bit 1: the headers start at 8";
    EXPECT_EQ(SND_samplestart(b.data(), (int32_t)b.size(), 0), nullptr) << "entry 0 is empty";
    EXPECT_EQ(SND_samplestart(b.data(), (int32_t)b.size(), 2), nullptr) << "past the count";
    SndBankDirectory d;
    ASSERT_EQ(SND_bankdirectory(b.data(), (int32_t)b.size(), &d), 1);
    EXPECT_EQ(d.table, b.data() + 12) << "any layout byte but 4";
    EXPECT_EQ(d.count, 2);
    // From byte 12 on, 19 bytes leave 7 for the two entries, which is too few. The directory is
    // refused as a whole, although its first entry is still there.
    Bytes cut(b.begin(), b.begin() + 19);
    EXPECT_EQ(SND_bankdirectory(cut.data(), (int32_t)cut.size(), &d), 0) << "the directory leaves the image";
}

// A sample of length 0 has its channel offsets unchecked, so the room after
// a channel's data is told without letting a far offset overflow.
TEST(SampleHeaders, TheRoomAfterAChannelsDataNeverGoesNegative)
{
    // An offset at or past the end leaves a room of 0. Taken as signed, 0xFFFFFFFF would be -1 and
    // give a room of 568, and 567 minus 0x8000019C would overflow 32 bits, so the comparison has
    // to come before the subtraction.
    struct Case {
        uint32_t offset;
        int32_t bankbytes;
        int32_t room;
    } const cases[] = {
        {12, 567, 555}, {567, 567, 0}, {568, 567, 0}, {0x8000019Cu, 567, 0}, {0xFFFFFFFFu, 567, 0}, {0, 0, 0},
    };
    for (const Case &c : cases) {
        SampleHeader h = {};
        // Channel 1 is used so that a lookup stuck on channel 0, whose offset is 0, would give the
        // wrong room.
        h.channeloffset[1] = c.offset;
        EXPECT_EQ(SND_channelroom(&h, 1, c.bankbytes), c.room) << c.offset << " of " << c.bankbytes;
    }
}

} // namespace
