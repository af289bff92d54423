/*
 * Checks the core of the sound library against an in-memory device whose switches decide what
 * hardware it offers: starting and stopping, options, the heap, pan gains, hooks, processor flags
 * and wide arithmetic. Options are probed once and then remembered, so a test that changes a
 * device switch after a probe must call SND_forgetoptions before reading them again. Options take
 * effect when set before the start; while the library runs, the applied ones stand. The heap tests
 * use a block of their own and need no running library.
 */
#include "game/audio/snd/snd.h"

#include "game/audio/snd/sndcpu.h"
#include "game/audio/snd/sndlib.h"
#include "tests/game/audio/snd/sndfixture.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using SoundSpine = SoundLibraryTest;

TEST_F(SoundSpine, StartsOnceAndStopsOnlyWhenRunning)
{
    EXPECT_EQ(SND_shutdown(), SND_ERR_NOTINIT);
    EXPECT_EQ(SND_lock(), SND_ERR_NOTINIT);
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(SND_isinit(), 1);
    // The same table address after the second start shows that the running library was not laid
    // out anew in the block.
    SoundVoice *voices = SND_library()->voices;
    EXPECT_EQ(SND_init(block, sizeof block), 0) << "a second start changes nothing";
    EXPECT_EQ(SND_library()->voices, voices);
    EXPECT_GE(SND_shutdown(), 0);
    EXPECT_EQ(SND_isinit(), 0);
    EXPECT_EQ(SND_shutdown(), SND_ERR_NOTINIT);
}

TEST_F(SoundSpine, SettingsWhileRunningLeaveTheAppliedOnes)
{
    ASSERT_EQ(start([](SoundOptions &o) { o.rate = 44100; }), 0);
    SoundOptions o;
    SND_getoptions(&o);
    o.rate = 11025;
    o.voices = 4;
    SND_setoptions(&o);
    // Overwrites the 11025 and 4 just written into o, so the checks see what the library holds. 24
    // is the default voice count, which start left alone.
    SND_getoptions(&o);
    EXPECT_EQ(o.rate, 44100);
    EXPECT_EQ(o.voices, 24);
}

TEST_F(SoundSpine, SettingsAreClampedToWhatTheDeviceOffers)
{
    // change spoils one option and holds states what must come back. Lambdas without captures
    // convert to these plain function pointers.
    struct Case {
        const char *what;
        void (*change)(SoundOptions &);
        bool (*holds)(const SoundOptions &);
    } cases[] = {
        {"rate 8000", [](SoundOptions &o) { o.rate = 8000; }, [](const SoundOptions &o) { return o.rate == 11025; }},
        {"rate 60000", [](SoundOptions &o) { o.rate = 60000; }, [](const SoundOptions &o) { return o.rate == 48000; }},
        {"voices 200", [](SoundOptions &o) { o.voices = 200; }, [](const SoundOptions &o) { return o.voices == 128; }},
        {"mixsleep 0", [](SoundOptions &o) { o.mixsleep = 0; }, [](const SoundOptions &o) { return o.mixsleep == 1; }},
        {"mixsleep 250", [](SoundOptions &o) { o.mixsleep = 250; },
         [](const SoundOptions &o) { return o.mixsleep == 200; }},
        {"channels 0", [](SoundOptions &o) { o.channels = 0; }, [](const SoundOptions &o) { return o.channels == 1; }},
        {"channels 4 interleaved", [](SoundOptions &o) { o.channels = 4; },
         [](const SoundOptions &o) { return o.channels == 2; }},
        {"speaker buffers without 3D hardware", [](SoundOptions &o) { o.speakerbuffers = 1; },
         [](const SoundOptions &o) { return o.speakerbuffers == 0; }},
        {"hardware voices without 3D buffers", [](SoundOptions &o) { o.hwvoices = 8; },
         [](const SoundOptions &o) { return o.hwvoices == 0; }},
        {"reverb without the property set", [](SoundOptions &o) { o.useeax = 1; },
         [](const SoundOptions &o) { return o.useeax == 0; }},
    };
    for (const Case &c : cases) {
        SoundOptions o;
        SND_getoptions(&o);
        c.change(o);
        SND_setoptions(&o);
        SND_getoptions(&o);
        EXPECT_TRUE(c.holds(o)) << c.what;
        // Drops the remembered options, so the next case begins from a fresh probe and not from
        // this case's clamped values.
        SND_forgetoptions();
    }
}

TEST_F(SoundSpine, ProbeOffersTheSoftwareKindAloneWithoutThreeDHardware)
{
    SoundOptions o;
    ASSERT_EQ(SND_getoptions(&o), 0);
    EXPECT_EQ(o.devkindcount, 1);
    EXPECT_EQ(o.devkinds[0], 0x24);
    EXPECT_EQ(o.maxchannels, 2);
    EXPECT_EQ(o.eaxpresent, 0);
    EXPECT_EQ(o.banks, 16);
    EXPECT_EQ(o.rate, 22050);
    EXPECT_EQ(o.kindcount, 1);
    EXPECT_EQ(o.kinds[0], 0x24);

    // Without this the first probe's answer would be returned again and the new switches would go
    // unseen.
    SND_forgetoptions();
    SNDDEV_memswitches()->hw3dbuffers = 8;
    SNDDEV_memswitches()->propertyset = 1;
    ASSERT_EQ(SND_getoptions(&o), 0);
    EXPECT_EQ(o.devkindcount, 3);
    // The software kind stays first and the two hardware kinds follow it.
    EXPECT_EQ(std::vector<int>(o.devkinds, o.devkinds + 3), (std::vector<int>{0x24, 0x91, 0x92}));
    EXPECT_EQ(o.maxchannels, 4);
    EXPECT_EQ(o.hw3dbuffers, 8);
    EXPECT_EQ(o.eaxpresent, 1);
    EXPECT_EQ(o.useeax, 1);
}

TEST_F(SoundSpine, VoiceTotalIsAtMost256AndHardwareKindsGoWithoutHardwareVoices)
{
    SNDDEV_memswitches()->hw3dbuffers = 200;
    // 128 software and 200 hardware voices would be 328. The hardware share gives way: 256 - 128
    // leaves 128, although the device offers 200 buffers.
    ASSERT_EQ(start([](SoundOptions &o) {
                  o.voices = 128;
                  o.hwvoices = 200;
                  o.kindcount = 2;
                  o.kinds[1] = 0x91;
              }),
              0);
    SoundOptions o;
    SND_getoptions(&o);
    EXPECT_EQ(SND_library()->voicetotal, 256);
    EXPECT_EQ(o.hwvoices, 128);
    EXPECT_EQ(SND_library()->hwendpoll, 1);
    SND_shutdown();

    SoundOptions k;
    SND_getoptions(&k);
    // The device still offers 3D buffers, so it is the missing hardware voices that make 0x91 and
    // 0x92 drop out. The kinds left close up in their old order.
    k.hwvoices = 0;
    k.kindcount = 4;
    const uint8_t kinds[4] = {0x91, 0x24, 0x92, 0x44};
    std::memcpy(k.kinds, kinds, 4);
    SND_setoptions(&k);
    SND_getoptions(&k);
    EXPECT_EQ(k.kindcount, 2);
    EXPECT_EQ(k.kinds[0], 0x24);
    EXPECT_EQ(k.kinds[1], 0x44);
    EXPECT_EQ(SND_library()->hwvoices, 0);
}

TEST_F(SoundSpine, TheDevicesOpenCodesComeThrough)
{
    for (int32_t code : {-18, -10, -1}) {
        // A remembered probe would answer without opening the device, and the new failure code
        // would not show.
        SND_forgetoptions();
        SNDDEV_memswitches()->openfail = code;
        SoundOptions o;
        EXPECT_EQ(SND_getoptions(&o), code);
        SND_setoptions(&o);
        // Starting must return the device's own code rather than replace it with one of the
        // library's.
        EXPECT_EQ(SND_init(block, sizeof block), code);
        EXPECT_EQ(SND_isinit(), 0);
    }
}

TEST_F(SoundSpine, ABlockTooSmallForTheTablesIsReportedAndStaysOff)
{
    // The capture has to be running before the failing start, whose message is read back below.
    startprintcapture(PRINT_ALERT);
    SoundOptions o;
    SND_getoptions(&o);
    SND_setoptions(&o);
    EXPECT_EQ(SND_init(block, 2048), SND_ERR_NOROOM);
    EXPECT_TRUE(printedline("no room for the voice table")) << "what did not fit is said";
    EXPECT_EQ(SND_isinit(), 0);
    EXPECT_EQ(SND_init(block, 32), SND_ERR_NOROOM);
    EXPECT_EQ(SND_init(nullptr, 204800), SND_ERR_NOROOM);
    EXPECT_EQ(SND_isinit(), 0);
    // The same block that was refused as too short: the failed attempts left nothing behind that
    // hinders a proper start.
    EXPECT_EQ(SND_init(block, sizeof block), 0) << "and starts once given room";
    PRINT_shutdown();
}

// --- the heap ---

class SoundHeap : public ::testing::Test {
protected:
    // The heap's state is global, so it is dropped here before the next test sets one up.
    void TearDown() override { SND_heapforget(); }
    // Aligned to 16, so the heap's first block lies at a fixed offset and the byte counts in the
    // tests come out exactly.
    alignas(16) uint8_t block[4096];
};

TEST_F(SoundHeap, BlocksAreAlignedAndTheFirstFittingGapIsTaken)
{
    ASSERT_EQ(SND_heapinit(block, 1024), 1);
    uint8_t *a = static_cast<uint8_t *>(SND_alloc(100));
    uint8_t *b = static_cast<uint8_t *>(SND_alloc(20));
    uint8_t *c = static_cast<uint8_t *>(SND_alloc(40));
    ASSERT_TRUE(a && b && c);
    for (uint8_t *p : {a, b, c})
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    // Sizes are rounded up to 16: 100 takes 112 bytes and 20 takes 32.
    EXPECT_EQ(b - a, 112);
    EXPECT_EQ(c - b, 32);
    EXPECT_EQ(SND_free(b), 0);
    EXPECT_EQ(SND_alloc(20), b) << "the freed middle gap is the first candidate";
    EXPECT_EQ(SND_free(b), 0);
    // The gap at b is 32 bytes, too small for 48 but large enough for the 16 asked for afterwards,
    // which therefore lands at b although memory above is free too.
    uint8_t *d = static_cast<uint8_t *>(SND_alloc(48));
    EXPECT_GT(d, c) << "a block that does not fit the gap goes above";
    EXPECT_EQ(SND_alloc(16), b);
}

TEST_F(SoundHeap, AFullHeapGivesNothingAndLosesNothing)
{
    ASSERT_EQ(SND_heapinit(block, 1024), 1);
    std::vector<uint8_t *> blocks;
    while (uint8_t *p = static_cast<uint8_t *>(SND_alloc(64)))
        blocks.push_back(p);
    // Makes sure the loop really filled the heap and that blocks[2] exists. Each block costs its
    // 64 bytes and an 8-byte descriptor.
    ASSERT_GT(blocks.size(), 8u);
    EXPECT_EQ(SND_alloc(64), nullptr);
    EXPECT_EQ(SND_free(blocks[2]), 0);
    EXPECT_EQ(SND_alloc(64), blocks[2]);
}

// The descriptors grow down from the end of the block, 8 bytes a block: a
// block that reaches the limit must not be grown into by a later one's.
TEST_F(SoundHeap, ABlockAtTheTopKeepsItsBytesWhenAGapBelowIsAskedFor)
{
    ASSERT_EQ(SND_heapinit(block, 1024), 1);
    void *a = SND_alloc(64);
    void *b = SND_alloc(64);
    ASSERT_TRUE(a && b);
    SND_free(a);
    // The rest up to the limit: 1024 less the header (32), the data below
    // (128) and the room of two descriptors (16).
    const int32_t rest = 1024 - 32 - 128 - 16;
    uint8_t *top = static_cast<uint8_t *>(SND_alloc(rest));
    ASSERT_NE(top, nullptr);
    // Filled before the next request, so a descriptor written over the block's last bytes would
    // show in the comparison.
    std::memset(top, 0x5A, rest);
    // The 64 bytes at a are free, but a third descriptor would have to lie in the last 8 bytes of
    // top. Freeing top gives that room back, and the same request then gets a.
    EXPECT_EQ(SND_alloc(64), nullptr) << "no room is left for another descriptor";
    for (int k = 0; k < rest; k++)
        ASSERT_EQ(top[k], 0x5A) << k;
    SND_free(top);
    EXPECT_EQ(SND_alloc(64), a);
}

TEST_F(SoundHeap, PeakUseAndForeignPointers)
{
    ASSERT_EQ(SND_heapinit(block, 4000), 1); // used up to 3984 bytes
    EXPECT_EQ(SND_heapusage(), 0);
    void *a = SND_alloc(1024);
    void *b = SND_alloc(1024);
    // Peak = (size - smallest room left above the newest block) / size; the
    // room is what is left past the header (32 bytes), the two blocks and
    // the descriptors of three blocks (the two and the next one's).
    int32_t room = 3984 - 32 - 2048 - 24;
    // room is 3984 - 32 - 2048 - 24 = 1880, so the peak is 2104 * 100 / 3984 = 52 percent, rounded
    // down.
    EXPECT_EQ(SND_heapusage(), (3984 - room) * 100 / 3984);
    SND_free(a);
    SND_free(b);
    EXPECT_EQ(SND_heapusage(), (3984 - room) * 100 / 3984) << "the peak stays";
    int local = 0;
    EXPECT_EQ(SND_free(&local), SND_ERR_BADHANDLE);
    // A pointer into the middle of a block is refused like a foreign one: a block is known by its
    // start address alone.
    EXPECT_EQ(SND_free(static_cast<uint8_t *>(b) + 16), SND_ERR_BADHANDLE);
    EXPECT_EQ(SND_free(b), SND_ERR_BADHANDLE) << "freed already";
    EXPECT_EQ(SND_alloc(-5), nullptr);
}

// --- pans ---

int32_t law(int32_t x)
{
    // Bends the straight share upwards while keeping both ends: 0 gives 0, 127 gives 127, and the
    // halfway share 63 gives 126 - 3969 / 127 = 95.
    return 2 * x - x * x / 127;
}

// The gains of an angle worked out speaker by speaker: the two speakers
// around it share it by their distances along the circle.
std::vector<int32_t> pangains(const uint16_t *speaker, int32_t n, int32_t a)
{
    std::vector<int32_t> gain((size_t)n, 0);
    if (n == 1) {
        gain[0] = 127;
        return gain;
    }
    for (int32_t i = 0; i < n; i++)
        if (speaker[i] == a) {
            gain[(size_t)i] = 127;
            return gain;
        }
    // The speakers must be listed in order round the circle, so that i and its successor enclose
    // an arc with no other speaker in it.
    for (int32_t i = 0; i < n; i++) {
        int32_t j = (i + 1) % n;
        // The added turn keeps differences across zero positive. From 49152 to 16384 the arc is
        // 32768; angle 0 lies 16384 into it, so both shares are 63 and both gains 95.
        int32_t arc = (speaker[j] - speaker[i] + 65536) % 65536;
        int32_t d = (a - speaker[i] + 65536) % 65536;
        if (d < arc) {
            gain[(size_t)i] = law((arc - d) * 127 / arc);
            gain[(size_t)j] = law(d * 127 / arc);
        }
    }
    return gain;
}

TEST_F(SoundSpine, EveryPanRowSharesAnAngleBetweenItsTwoSpeakers)
{
    for (int32_t n = 1; n <= 4; n++) {
        SND_forgetoptions();
        // More than two channels need speaker buffers, and those need 3D hardware. Without this
        // switch the count would be clamped and the check of o.channels below would fail.
        SNDDEV_memswitches()->hw3dbuffers = 8;
        ASSERT_EQ(start([n](SoundOptions &o) {
                      o.speakerbuffers = 1;
                      o.channels = (uint8_t)n;
                  }),
                  0);
        SoundOptions o;
        SND_getoptions(&o);
        ASSERT_EQ(o.channels, n);
        // The angles are the starts of the 256 rows, 256 units apart. got must match the
        // independent calculation exactly, rounding included.
        for (int32_t r = 0; r < 256; r++) {
            uint8_t got[4] = {};
            SND_pangains((uint16_t)(r * 256), got);
            std::vector<int32_t> want = pangains(o.panangles[n], n, r * 256);
            for (int32_t k = 0; k < n; k++)
                ASSERT_EQ(got[k], want[(size_t)k]) << n << " speakers, row " << r << ", speaker " << k;
        }
        SND_shutdown();
    }
}

TEST_F(SoundSpine, StereoPansAtTheFrontAndTheRight)
{
    ASSERT_EQ(start(), 0);
    uint8_t gains[4] = {};
    SND_pangains(0, gains);
    EXPECT_EQ(gains[0], 95);
    EXPECT_EQ(gains[1], 95);
    // A quarter turn is exactly a speaker's place, so that speaker gets the full gain and the
    // other none.
    SND_pangains(16384, gains);
    EXPECT_EQ(gains[0], 127);
    EXPECT_EQ(gains[1], 0);
    const SoundLibrary *lib = SND_library();
    EXPECT_EQ(lib->sourceangles[2][0], 49152) << "stereo sources on stereo output sit at the speakers";
    EXPECT_EQ(lib->sourceangles[2][1], 16384);
    // 24576 is three eighths of a turn, behind the quarter turn.
    EXPECT_EQ(lib->sourceangles[4][3], 24576);
}

// --- hooks ---

std::vector<int> g_order;
// Hooks are plain functions without arguments, so each one leaves its mark in the global g_order
// to show who ran and in what order.
void hookone()
{
    g_order.push_back(1);
}
void hooktwo()
{
    g_order.push_back(2);
}
void hookthree()
{
    g_order.push_back(3);
}
// Changes the poll list while SND_poll is running through it.
void removeself()
{
    g_order.push_back(9);
    SND_removepollhook(removeself);
}

TEST_F(SoundSpine, HookListsRefuseEntriesPastTheirRoom)
{
    EXPECT_EQ(SND_addtickhook(hookone), SND_ERR_NOTINIT) << "ignored while not running";
    ASSERT_EQ(start(), 0);
    // The refused call above must not have left an entry behind for the later start.
    EXPECT_EQ(SND_library()->tickhooks.count, 0);
    // The same function may be entered repeatedly and each entry takes a place. Tick and poll
    // lists hold 6, the header list 4.
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(SND_addtickhook(hookone), 0);
    EXPECT_EQ(SND_addtickhook(hookone), SND_ERR_NOROOM);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(SND_addpollhook(hookone), 0);
    EXPECT_EQ(SND_addpollhook(hookone), SND_ERR_NOROOM);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(SND_addheaderhook(hookone), 0);
    EXPECT_EQ(SND_addheaderhook(hookone), SND_ERR_NOROOM);
}

TEST_F(SoundSpine, HooksRunInListOrderAndRemovalClosesTheGap)
{
    ASSERT_EQ(start(), 0);
    for (SndHook h : {hookone, hooktwo, hookthree})
        SND_addtickhook(h);
    SND_removetickhook(hooktwo);
    g_order.clear();
    SND_lock();
    SND_tick();
    SND_unlock();
    EXPECT_EQ(g_order, (std::vector<int>{1, 3}));
    SND_addpollhook(removeself);
    SND_addpollhook(hooktwo);
    g_order.clear();
    // In the first poll the removal moves hooktwo into the place just visited. Simply stepping on
    // would skip it and leave 9, 2 after both polls; the list must read 9, 2, 2.
    SND_poll();
    SND_poll();
    EXPECT_EQ(g_order, (std::vector<int>{9, 2, 2})) << "a hook that removes itself skips no other";
}

// --- processor test and arithmetic ---

struct FakeCpu {
    int has;
    uint32_t maxleaf, edx1, edx81;
};
// Global because the probe takes bare function pointers, which cannot carry the case with them.
FakeCpu g_cpu;
int fakehas()
{
    return g_cpu.has;
}
void fakecpuid(uint32_t leaf, uint32_t out[4])
{
    // Leaf 0 reports the highest basic leaf. Leaves without an entry here read as 0.
    out[0] = leaf == 0 ? g_cpu.maxleaf : 0;
    out[1] = out[3] = 0;
    out[2] = leaf == 1 ? g_cpu.edx1 : leaf == 0x80000001u ? g_cpu.edx81 : 0;
}

TEST(SoundCpu, FlagsFromTheProcessorAndTheSystem)
{
    // Bit 0 is set in all rows, 2 stands for SSE (bit 25 of leaf 1) and 4 for bit 31 of the
    // extended leaf, so 7 has all three. oldsystem takes away the 2 but leaves the 4. Without
    // CPUID, or with a highest leaf of 0, the feature bits supplied must not count.
    struct Case {
        FakeCpu cpu;
        int32_t oldsystem;
        uint8_t flags;
    } cases[] = {
        {{0, 1, 1u << 25, 1u << 31}, 0, 1}, // no CPUID
        {{1, 0, 1u << 25, 0}, 0, 1},        // no leaf 1
        {{1, 1, 1u << 25, 0}, 0, 3},        // SSE
        {{1, 1, 1u << 25, 0}, 1, 1},        // SSE on a system that cannot save its state
        {{1, 1, 1u << 25, 1u << 31}, 1, 5},
        {{1, 1, 0, 1u << 31}, 0, 5},
        {{1, 1, 1u << 25, 1u << 31}, 0, 7},
    };
    for (const Case &c : cases) {
        g_cpu = c.cpu;
        const SndCpuProbe probe = {fakehas, fakecpuid, c.oldsystem};
        EXPECT_EQ(SND_cpuflagsfrom(&probe), c.flags);
    }
    // Asks the real processor; the mask leaves out the flag that differs between machines.
    EXPECT_EQ(SND_cpuflags() & 3, 3) << "every processor this runs on has SSE";
}

TEST(SoundArithmetic, WideProductAndQuotient)
{
    EXPECT_EQ(SND_mul64(0xFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFE00000001ull);
    // The dividend is high * 2^32 + low, so {0, 1, 2} is 2^32 / 2 = 0x80000000. The third row
    // undoes the product above, and a divisor of 0 gives all ones instead of trapping.
    struct Case {
        uint32_t low, high, divisor, quotient;
    } cases[] = {{1000, 0, 7, 142},
                 {0, 1, 2, 0x80000000u},
                 {0x00000001u, 0xFFFFFFFEu, 0xFFFFFFFFu, 0xFFFFFFFFu},
                 {5, 0, 0, 0xFFFFFFFFu}};
    for (const Case &c : cases)
        EXPECT_EQ(SND_div64(c.low, c.high, c.divisor), c.quotient) << c.low << " " << c.high << " " << c.divisor;
}

} // namespace
