/*
 * Plays short event streams, built byte by byte, through the sequence player and checks after a
 * counted number of ticks which voices sound and with what settings. Small builders make one event
 * each and seq joins them. The fixture starts the library, registers four banks and initialises
 * the sequencer in that order. Tests then start a stream, advance it with tick under the library
 * lock, and read the result out of the voice table rather than from rendered audio.
 */
#include "game/audio/snd/sndseq.h"

#include "tests/game/audio/snd/sndbankfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Event builders: {delta, status, data[, extra]}.
Bytes on(uint8_t delta, uint8_t ch, uint8_t note, uint8_t velocity = 100) { return {delta, (uint8_t)(0x90 | ch), note, velocity}; }
Bytes off(uint8_t delta, uint8_t ch, uint8_t note) { return {delta, (uint8_t)(0x80 | ch), note, 0}; }
Bytes ctl(uint8_t delta, uint8_t ch, uint8_t number, uint8_t value) { return {delta, (uint8_t)(0xB0 | ch), number, value}; }
// Three bytes where ctl gives four: the loop start carries no value byte, so the next event's
// delta follows the controller number directly.
Bytes loopstart(uint8_t delta) { return {delta, 0xB0, 20}; }
Bytes program(uint8_t delta, uint8_t ch, uint8_t p) { return {delta, (uint8_t)(0xC0 | ch), p}; }
// The low data byte stays 0, and the tests compare the voice's bend with the high byte alone. 64
// is the unbent middle.
Bytes bendby(uint8_t delta, uint8_t ch, uint8_t high) { return {delta, (uint8_t)(0xE0 | ch), 0, high}; }
// No length byte follows 0x2F, unlike the end-of-track event of a standard MIDI file.
Bytes end() { return {0, 0xFF, 0x2F}; }

Bytes seq(std::initializer_list<Bytes> events)
{
    Bytes out;
    for (const Bytes &e : events)
        out.insert(out.end(), e.begin(), e.end());
    return out;
}

// A copy of the voice fields the tests compare, so a result stays valid while later ticks change
// the voices.
struct Played {
    int32_t bank;
    int32_t sample;
    int32_t pitch;
    int32_t volume;
    int32_t bend;
};

class Sequencer : public SoundPlayTest {
protected:
    void SetUp() override
    {
        SoundPlayTest::SetUp();
        // 48 voices are twice the 24 notes a sequence can hold, so the full-table test runs into
        // the note table and not into a shortage of voices.
        ASSERT_EQ(start([](SoundOptions &o) { o.voices = 48; }), 0);
        for (int b = 0; b < 4; b++) {
            // Programs and drum notes pick samples by number. Drum note 38 is the highest used
            // here, so 40 samples cover them.
            std::vector<std::vector<BankLayer>> samples(40, {pcmlayer({sine(440, 22050, 8000, 64)})});
            banks.push_back(registerbank(bankof(samples)));
        }
        // Has to follow the library's start: without it SND_seqinit returns SND_ERR_NOTINIT.
        ASSERT_EQ(SND_seqinit(), 0);
    }
    // At the default tempo word of 4096 one tick is one step of the stream, so the deltas in the
    // tests can be read as ticks.
    void tick(int32_t n = 1)
    {
        SND_lock();
        for (int32_t i = 0; i < n; i++)
            SND_tick();
        SND_unlock();
    }
    int32_t startseq(const Bytes &data, uint16_t tempo = 4096, int32_t drumbank = -1)
    {
        // The player gets a bare pointer, so the bytes must outlive the call. When kept grows, the
        // inner vectors are moved and their buffers stay where they are, which leaves earlier
        // sequences' pointers valid.
        kept.push_back(data);
        SoundPlayParams p;
        SND_defaultparams(&p);
        p.tempo = tempo;
        return SND_seqstart(&p, kept.back().data(), (int32_t)kept.back().size(), banks[0], drumbank);
    }
    // The heads of the sounds playing now.
    std::vector<Played> playing()
    {
        std::vector<Played> out;
        SoundLibrary *lib = SND_library();
        for (int32_t i = 0; i < lib->voicetotal; i++) {
            const SoundVoice &v = lib->voices[i];
            // The low byte of a handle is the index of the voice heading the sound. Other voices
            // of the same sound fail the comparison, so a sound is counted once. The scan also
            // fixes the order of the result: rising voice index.
            if (v.state == SND_VOICE_PLAYING && v.handle != -1 && (v.handle & 255) == i)
                out.push_back({v.bank, v.sample, v.pitch, v.volume >> 16, v.bend});
        }
        return out;
    }
    std::vector<int32_t> banks;
    std::vector<Bytes> kept;
};

TEST(PanTables, EdgesAndCentre)
{
    // The index is the angle in 256ths of a turn: 0 is the front with the centre pan 64, and a
    // quarter turn (64) gives the edge 127.
    struct { int index; int pan; } angles[] = {{0, 64}, {64, 127}, {128, 63}, {192, 0}};
    for (auto c : angles)
        EXPECT_EQ(SND_angletopan[c.index], c.pan) << c.index;
    // The way back uses 65536 units a turn. Pan 0 gives 49152, three quarters of a turn (192 *
    // 256), and pan 127 stops one short of the quarter, 16384.
    struct { int pan; int angle; } pans[] = {{0, 49152}, {64, 0}, {127, 16383}};
    for (auto c : pans)
        EXPECT_EQ(SND_pantoangle[c.pan], c.angle) << c.pan;
}

TEST_F(Sequencer, TempoWordSetsStepsPerSecond)
{
    // A note every 10 steps: one second plays 10 of them at 100 steps a
    // second and 20 at 200.
    Bytes data = program(0, 0, 1);
    // No note is released and the numbers 30 to 59 all differ, so the sounding count equals the
    // notes started. Thirty notes are more than the faster case reaches, so the stream does not
    // run dry.
    for (int k = 0; k < 30; k++) {
        Bytes e = on(10, 0, (uint8_t)(30 + k));
        data.insert(data.end(), e.begin(), e.end());
    }
    // 100 ticks are 100 steps at 4096, with notes at steps 10 to 100, and 200 steps at 8192. The
    // last expected note falls on the final step, and 20 notes still fit the table of 24.
    struct { uint16_t tempo; size_t notes; } cases[] = {{4096, 10}, {8192, 20}};
    for (auto c : cases) {
        SND_stopall();
        int32_t h = startseq(data, c.tempo);
        ASSERT_GE(h, 0);
        tick(100);
        EXPECT_EQ(playing().size(), c.notes) << c.tempo;
        SND_seqstop(h);
    }
}

TEST_F(Sequencer, LoopRepeatsItsSectionValuePlusOneTimes)
{
    struct { uint8_t value; size_t notes; } cases[] = {{0, 1}, {1, 2}, {2, 3}};
    for (auto c : cases) {
        SND_stopall();
        // The note has no release, so each pass leaves one more sound and the count gives the
        // passes: value 2 plays the section once and jumps back twice, for 3 notes.
        int32_t h = startseq(seq({program(0, 0, 1), loopstart(0), on(1, 0, 60), ctl(0, 0, 30, c.value), program(1, 0, 1), end()}));
        tick(50);
        EXPECT_EQ(playing().size(), c.notes) << (int)c.value;
        SND_seqstop(h);
    }
}

TEST_F(Sequencer, LoopOfHighValueRepeatsUntilStopped)
{
    // The section releases its note, so the note table does not fill up. A pass takes 2 steps: 201
    // counted passes would be over after about 402 ticks, well inside the 1000 below.
    int32_t h = startseq(seq({program(0, 0, 1), loopstart(0), on(1, 0, 60), off(1, 0, 60), ctl(0, 0, 30, 200), end()}));
    tick(1000);
    EXPECT_EQ(SND_seqstatus(h), SND_SEQ_PLAYING);
    EXPECT_EQ(SND_seqstop(h), 0);
    // No tick runs in between: stopping the sequence silences its notes at once.
    EXPECT_TRUE(playing().empty());
}

TEST_F(Sequencer, FullNoteTableDropsTheNoteAndKeepsTheStreamAligned)
{
    Bytes data = seq({program(0, 0, 1)});
    // All 25 notes share step 0 and have different numbers, so each asks for an entry of its own.
    for (int k = 0; k < 25; k++) {
        Bytes e = on(0, 0, (uint8_t)(40 + k));
        data.insert(data.end(), e.begin(), e.end());
    }
    // The program change stands right behind the dropped note. Were that note's data bytes left
    // unread, it would be misread and the last note would not take sample 7. Releasing note 40
    // frees the entry that note 70 needs.
    Bytes rest = seq({program(1, 0, 7), off(1, 0, 40), on(1, 0, 70), end()});
    data.insert(data.end(), rest.begin(), rest.end());
    startseq(data);
    tick(1);
    EXPECT_EQ(playing().size(), 24u) << "the 25th note found no entry";
    tick(5);
    std::vector<Played> now = playing();
    ASSERT_EQ(now.size(), 24u) << "one released, one started";
    EXPECT_EQ(std::count_if(now.begin(), now.end(), [](const Played &p) { return p.sample == 7; }), 1)
        << "the program change after the dropped note was read as an event";
}

TEST_F(Sequencer, DrumChannelPlaysTheNoteOfTheDrumBank)
{
    Bytes data = seq({program(0, 9, 2), on(1, 9, 38), end()});
    // drumbank and bank are indices into banks, not handles, and -1 means no drum bank. With one,
    // note 38 selects the sample; without one, channel 9 plays program 2 of the melodic bank like
    // other channels.
    struct { int32_t drumbank; int32_t bank; int32_t sample; } cases[] = {{3, 3, 38}, {-1, 0, 2}};
    std::vector<int32_t> pitch;
    for (auto c : cases) {
        SND_stopall();
        int32_t h = startseq(data, 4096, c.drumbank >= 0 ? banks[(size_t)c.drumbank] : -1);
        tick(3);
        std::vector<Played> now = playing();
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now[0].bank, banks[(size_t)c.bank]);
        EXPECT_EQ(now[0].sample, c.sample);
        pitch.push_back(now[0].pitch);
        SND_seqstop(h);
    }
    // Pitch is in hundredths of a semitone: (60 - 38) * 100 = 2200.
    EXPECT_EQ(pitch[0] - pitch[1], 2200) << "the drum plays at note 60, the program at note 38";
}

TEST_F(Sequencer, ControllersFollowTheLiveNotes)
{
    // By step: 1 first note, 2 volume 64, 3 bend 100, 4 second note, 5 the note on channel 1. The
    // ticks below stop at steps 1, 2, 4 and 5.
    startseq(seq({program(0, 0, 1), program(0, 1, 1), on(1, 0, 60), ctl(1, 0, 7, 64), bendby(1, 0, 100), on(1, 0, 62),
                  on(1, 1, 60), end()}));
    tick(1);
    ASSERT_EQ(playing().size(), 1u);
    EXPECT_EQ(playing()[0].volume, 127);
    tick(1);
    EXPECT_EQ(playing()[0].volume, 64) << "the live note follows its channel's volume";
    tick(2);
    ASSERT_EQ(playing().size(), 2u);
    EXPECT_EQ(playing()[1].bend, 100) << "a note after the bend starts bent";
    EXPECT_EQ(playing()[1].volume, 64);
    tick(1);
    ASSERT_EQ(playing().size(), 3u);
    EXPECT_EQ(playing()[2].bend, 64) << "channel 1 keeps its own bend";
    EXPECT_EQ(playing()[2].volume, 127) << "and its own volume";
}

TEST_F(Sequencer, EndWaitsForTheLastNotesThenStops)
{
    int32_t h = startseq(seq({program(0, 0, 1), on(1, 0, 60), end()}));
    tick(20);
    EXPECT_EQ(SND_seqstatus(h), SND_SEQ_PLAYING) << "its note still sounds";
    // The end event was reached at step 1, so the sounding note alone keeps the sequence alive. It
    // notices the loss at its next tick, hence the tick before the status is read.
    SND_stopall();
    tick(1);
    EXPECT_LT(SND_seqstatus(h), 0) << "stopped frees the slot";
}

TEST_F(Sequencer, FadeMovesTheVolumeAndFadeOutStopsTheNotes)
{
    int32_t h = startseq(seq({program(0, 0, 1), on(1, 0, 60), end()}));
    tick(1);
    // The length is in ticks: going from 127 to 0 in 127 ticks loses 1 a tick, so 64 ticks leave
    // 63.
    EXPECT_EQ(SND_seqfade(h, 127, 0), 0);
    EXPECT_EQ(SND_seqstatus(h), SND_SEQ_FADING);
    tick(64);
    EXPECT_EQ(SND_seqgetvolume(h), 63);
    EXPECT_EQ(playing()[0].volume, 63);
    // A target of -1 fades to silence and then stops the sequence, whereas a target of 0 would
    // leave it running. Five ticks go one past the length of 4.
    EXPECT_EQ(SND_seqfade(h, 4, -1), 0);
    tick(5);
    EXPECT_LT(SND_seqstatus(h), 0);
    EXPECT_TRUE(playing().empty());
}

TEST_F(Sequencer, PauseStopsNotesAndResumeGoesOnWithTheNextEvents)
{
    int32_t h = startseq(seq({program(0, 0, 1), on(2, 0, 60), on(1, 0, 61), end()}));
    tick(1);
    EXPECT_EQ(SND_seqpause(h), SND_SEQ_PAUSED);
    EXPECT_TRUE(playing().empty());
    tick(10);
    EXPECT_EQ(SND_seqresume(h), SND_SEQ_PLAYING);
    tick(3);
    std::vector<Played> now = playing();
    ASSERT_EQ(now.size(), 1u) << "the held note does not sound again";
}

TEST_F(Sequencer, HandlesAndSlots)
{
    std::vector<int32_t> handles;
    // No tick runs while the slots fill, so no sequence can end and give its slot back before the
    // refusal is checked.
    for (int k = 0; k < SND_SEQSLOTS; k++)
        handles.push_back(startseq(seq({program(0, 0, 1), on(1, 0, 60), end()})));
    EXPECT_EQ(startseq(seq({end()})), SND_ERR_NOROOM);
    for (size_t k = 0; k < handles.size(); k++)
        EXPECT_EQ(handles[k] & 31, (int32_t)k);
    // The low 5 bits of a handle are its slot and the rest tells its uses apart. After the restart
    // the old handle names a busy slot, so the differing upper part is what gets it refused.
    int32_t old = handles[3];
    EXPECT_EQ(SND_seqstop(old), 0);
    int32_t again = startseq(seq({end()}));
    EXPECT_EQ(again & 31, 3) << "the freed slot is reused";
    EXPECT_NE(again, old) << "under a new generation";
    struct { int32_t handle; int32_t code; } cases[] = {{old, SND_ERR_BADHANDLE}, {16, SND_ERR_BADHANDLE}, {-1, SND_ERR_BADHANDLE}};
    for (auto c : cases) {
        EXPECT_EQ(SND_seqstop(c.handle), c.code) << c.handle;
        EXPECT_EQ(SND_seqpause(c.handle), c.code) << c.handle;
        EXPECT_EQ(SND_seqfade(c.handle, 1, 0), c.code) << c.handle;
    }
}

TEST_F(Sequencer, HeadsAreSkipped)
{
    Bytes body = seq({program(0, 0, 1), on(1, 0, 60), end()});
    Bytes dm = {0x4D, 0x44, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    Bytes midx = {'M', 'I', 'D', 'x'};
    // A head of 8 bytes, one of 4 and none at all stand before the same body. One sound after two
    // ticks shows that reading began right behind the head.
    for (const Bytes &head : {dm, midx, Bytes{}}) {
        SND_stopall();
        Bytes data = head;
        data.insert(data.end(), body.begin(), body.end());
        int32_t h = startseq(data);
        tick(2);
        EXPECT_EQ(playing().size(), 1u) << head.size();
        SND_seqstop(h);
    }
}

// Cut at every byte, a sequence ends at its length: it never reads past
// it (the sanitizer build sees every byte), and ends once its notes die.
TEST_F(Sequencer, CutAtEveryByteEndsAtItsLength)
{
    Bytes whole = seq({program(0, 0, 3), loopstart(0), on(1, 0, 60), ctl(1, 0, 7, 90), ctl(0, 0, 10, 20),
                       bendby(1, 0, 70), off(1, 0, 60), ctl(1, 0, 30, 1), on(0, 9, 38), end()});
    for (size_t cut = 0; cut <= whole.size(); cut++) {
        // Each cut gets an allocation of exactly its own length, so a read one byte too far leaves
        // the buffer. It is freed after the sequence has ended, since the player reads from it
        // until then.
        std::vector<uint8_t> *data = new std::vector<uint8_t>(whole.begin(), whole.begin() + (long)cut);
        SoundPlayParams p;
        SND_defaultparams(&p);
        int32_t h = SND_seqstart(&p, data->data(), (int32_t)data->size(), banks[0], banks[1]);
        ASSERT_GE(h, 0);
        // Enough for the whole stream: the loop takes 5 steps a pass and runs twice, 10 steps in
        // all.
        tick(40);
        SND_stopall();
        tick(2);
        EXPECT_LT(SND_seqstatus(h), 0) << "cut at " << cut;
        delete data;
    }
}

// A plain TEST, so no fixture starts the library. The stream is a valid end event, which leaves
// the missing library as the reason for the refusals.
TEST(SequencerOff, EveryCallNeedsTheLibrary)
{
    SoundPlayParams p;
    SND_defaultparams(&p);
    uint8_t data[3] = {0, 0xFF, 0x2F};
    EXPECT_EQ(SND_seqinit(), SND_ERR_NOTINIT);
    EXPECT_EQ(SND_seqstart(&p, data, 3, 0, -1), SND_ERR_NOTINIT);
    EXPECT_EQ(SND_seqstop(0), SND_ERR_NOTINIT);
    EXPECT_EQ(SND_seqstatus(0), SND_ERR_NOTINIT);
}

} // namespace
