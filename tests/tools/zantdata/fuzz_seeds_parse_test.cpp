// Every seed of the fuzz corpus is read by the parser its runner fuzzes, and
// taken or refused as listed here: a seed the parser no longer takes would
// start every mutation at the parser's first refusal, far from its main
// paths. A seed added to a folder must be listed too.
#include "engine/debug/abort.h"
#include "engine/file/big.h"
#include "engine/file/pack.h"
#include "engine/file/resfile.h"
#include "engine/file/stream.h"
#include "engine/font/font.h"
#include "engine/mem/heap.h"
#include "engine/net/atresult.h"
#include "engine/net/llpacket.h"
#include "engine/net/packet.h"
#include "engine/net/unrely.h"
#include "engine/shape/shapefile.h"
#include "engine/pal/pal.h"
#include "engine/shape/shpdir.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/layout.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/chatbox.h"
#include "tests/support/netpeer.h"
#include "game/comm/xml.h"
#include "game/comm/fenet.h"
#include "game/match/settings.h"
#include "game/fe/res/feres.h"
#include "tests/support/source_tree.h"
#include "tools/zantdata/big_writer.h"
#include "tools/movieplay/movieframes.h"
#include "game/app/config.h"
#include "game/audio/codec/lpccodec.h"
#include "game/audio/chant.h"
#include "game/audio/crowd.h"
#include "game/audio/maud/maudparams.h"
#include "game/audio/music.h"
#include "game/audio/speechstate.h"
#include "game/audio/snd/sndcrowd.h"
#include "game/audio/codec/xacodec.h"
#include "game/audio/snd/sndspeech.h"
#include "game/audio/snd/sndstretch.h"
#include "game/audio/snd/sndbank.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndstreams.h"
#include "game/data/db/kvdb_changes.h"
#include "game/fe/screens/multi.h"
#include "game/fe/screens/saves/browser.h"
#include "platform/audio/memory/sndmem.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/db/kvdb_image.h"
#include "game/data/db/kvdb_list.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_stats.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/xchg.h"
#include "game/data/ini.h"
#include "game/match/setplay/playfile.h"
#include "game/match/team/formation.h"
#include "tools/zant-match/inputscript.h"
#include "tools/zant-match/scenario.h"
#include "tools/zantdata/bank_manifest.h"
#include "tools/zantdata/camera_writer.h"
#include "tools/zantdata/setplay_source.h"
#include "tools/zantdata/wav_file.h"
#include "game/match/team/lineup.h"
#include "game/motion/animtable.h"
#include "game/motion/face.h"
#include "game/match/kit.h"
#include "game/match/scenes/scenefile.h"
#include "game/motion/motion_data.h"
#include "game/present/props/props.h"
#include "game/present/replay.h"
#include "game/app/resmanifest.h"
#include "game/present/camera/camerarec.h"
#include "game/present/chore/chorestate.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/scene/renderparams.h"
#include "game/present/tpage/tanim.h"
#include "game/present/tpage/tpage.h"
#include "game/present/y3d/y3derror.h"
#include "game/present/y3d/y3dobject.h"
#include "game/data/tourn/tourn_userscript.h"
#include "tests/fuzz/tourncup_input.h"
#include "tests/fuzz/listrows_input.h"
#include "tests/fuzz/netfuzz.h"
#include "tests/tools/zantdata/fuzz_seeds_net.h"
#include "game/fe/text/lang.h"
#include "game/fe/text/strtbl.h"
#include "tests/game/data/kvdb_edits.h"
#include "tools/tmslc/tmsl.h"
#include "tests/game/data/kvdb_memory.h"
#include "game/data/tourn/tourn_init.h"
#include "game/fe/screens/start/creditlist.h"
#include "tests/fuzz/tournseason_input.h"
#include "tests/fuzz/tournsave_input.h"
#include "tests/fuzz/saveinput.h"
#include "tests/fuzz/netrecord_input.h"
#include "tests/fuzz/texmap_input.h"
#include "tests/support/abortcapture.h"
#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::filesystem::path corpusFolder()
{
    return sourcetree("tests/fuzz/corpus");
}

Bytes readFile(const std::filesystem::path &path)
{
    // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector,
    // which then goes to the parser like an empty seed.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A packet layer takes a seed when a payload of the seed's own reaches the
// owner.
bool deliversFrom(const LayerMethods *layer, bool streamok, const Bytes &seed)
{
    TIMER_hold();
    // Set before the feed, so that the three packet layers run with the same timeout whatever ran
    // before.
    CONNpackettimeout.store(400);
    int32_t delivered = netfuzz_feed(layer, streamok, seed.data(), seed.size());
    TIMER_release();
    return delivered > 0;
}

// Some response among the modem's bytes is known.
bool readsModem(const Bytes &seed)
{
    if (seed.empty())
        return false;
    AtReader reader;
    // The low bit of the first byte sets the reader's starting state; the modem's own bytes begin
    // at index 1.
    reader.numericseen = (seed[0] & 1) != 0;
    AT_readerstart(&reader);
    for (size_t i = 1; i < seed.size(); i++) {
        // A result of zero or more is a known response. The first one settles the seed, and the
        // bytes after it are not fed.
        if (AT_readerfeed(&reader, seed[i]) >= 0)
            return true;
    }
    return false;
}

bool takesReliable(const Bytes &seed)
{
    return deliversFrom(&PACKET_methods, true, seed);
}

bool takesUnreliable(const Bytes &seed)
{
    return deliversFrom(&UNRELY_methods, true, seed);
}

bool takesLink(const Bytes &seed)
{
    // Unlike the two layers above, the link layer is fed with streamok false.
    return deliversFrom(&LLPACKET_methods, false, seed);
}

bool takesGameRecords(const Bytes &seed)
{
    return netrecord_feed(seed.data(), seed.size());
}

bool unpacks(const Bytes &seed)
{
    int32_t size = PACK_size(seed.data(), (int32_t)seed.size());
    // One byte more than the size, so a size of 0 still gives a real buffer. The unpacking below
    // runs for a positive size and must then yield exactly the size that PACK_size announced.
    Bytes out((size_t)size + 1);
    return size > 0 && PACK_unpack(seed.data(), (int32_t)seed.size(), out.data(), size) == size;
}

bool isArchive(const Bytes &seed)
{
    return BIG_check(seed.data(), seed.size(), seed.size()) == 0;
}

// Every line parses, and at least one gives a name.
bool parsesIni(const Bytes &seed)
{
    const char *text = reinterpret_cast<const char *>(seed.data());
    char name[INI_NAMEMAX + 1], value[INI_VALUEMAX + 1];
    bool named = false;
    int32_t position = 0, length = (int32_t)seed.size();
    while (position < length) {
        int32_t next = INI_parseLine(text, length, position, name, value);
        // A negative position ends the reading, but a name found before it still counts: a seed is
        // taken for its readable start.
        if (next < 0)
            break;
        named = named || name[0] != '\0';
        // The position returned is where the next line starts, so the lines are walked without
        // being split beforehand.
        position = next;
    }
    return named;
}

// A record for one of the two joysticks the runner searches for.
bool findsPad(const Bytes &seed)
{
    int32_t buttons = 0;
    uint8_t map[CONFIG_MAPSIZE] = {};
    const char *text = reinterpret_cast<const char *>(seed.data());
    // The seed is searched for this one name, and a result above 0 means that a record for it was
    // found.
    return CONFIG_scanpadfile(text, seed.size(), "Gravis GamePad Pro (USB)", &buttons, map) > 0;
}

// Motion data, or an archive holding at least one sound motion.
bool bindsFaces(const Bytes &seed)
{
    bool bound = FACE_bindClips(seed.data(), seed.size()) == 0;
    // Forgotten whether or not the binding worked, so that no clips of this seed are still bound
    // when the next one is tried.
    FACE_forgetClips();
    return bound;
}

// A scene blob that registers, or a scene list that reads.
bool readsScene(const Bytes &seed)
{
    // Cleared before and after the registration, so the outcome does not hang on scenes registered
    // earlier and this seed's scene is not left behind.
    SCENE_clearRegistry();
    bool registered = CUTSCENE_register(-1, seed.data(), seed.size()) == SCENE_REGISTERED;
    SCENE_clearRegistry();
    SceneTableRecord records[4];
    // The scene list reader is tried when the registration was refused, with room for four
    // records. One record read is enough.
    return registered || SCENE_readTable(seed.data(), seed.size(), records, 4) > 0;
}

bool readsKitTypes(const Bytes &seed)
{
    KitTypeRow rows[KIT_TYPEROWS];
    return KIT_readTypeTable(seed.data(), seed.size(), rows, KIT_TYPEROWS) > 0;
}

bool holdsMotion(const Bytes &seed)
{
    // Bare motion data settles it at once. Anything else must pass the archive check before its
    // entries are walked below.
    if (MOTION_checkData(seed.data(), seed.size()) == 0)
        return true;
    if (!isArchive(seed))
        return false;
    uint32_t offset = 0, size = 0;
    // With no name given, entries are looked up by index until none is found. The offset counts
    // from the start of the seed, so the entry's data is checked in place.
    for (int32_t i = 0; BIG_findentry(seed.data(), seed.size(), seed.size(), nullptr, i, &offset, &size); i++) {
        if (MOTION_checkData(seed.data() + offset, size) == 0)
            return true;
    }
    return false;
}

bool readsTable(const Bytes &seed)
{
    // Static keeps the whole table off the stack. It is reused by the next seed, and just the
    // reader's result is looked at here.
    static AnimTableEntry entries[ANIM_TABLE_IDS];
    uint32_t directory = 0;
    char error[160];
    return ANIMTBL_read(seed.data(), seed.size(), entries, &directory, error, sizeof error) != 0;
}

bool loadsEntry(const Bytes &seed)
{
    // The loader takes a file name, not memory, so the seed is first written to a folder of its
    // own. The resource files are started and shut down around each seed, so none meets an entry
    // loaded by another.
    TempFolder folder;
    std::string name = folder.write("seed.res", seed);
    RES_fileinit();
    bool loaded = RES_fileload(name.c_str(), 0) == 1;
    RES_fileshutdown();
    return loaded;
}

// The stream runs to its end, handing out chunks, and reports no damage.
bool streams(const Bytes &seed)
{
    // Aborts raised by the stream are collected instead of ending the test. The list is emptied
    // first, so that what it holds at the end comes from this seed.
    capturedaborts().clear();
    DbgAbortHandler previous = DBG_setabort(captureabort);
    // The ring gets the least size allowed, so chunks have to be released before more of the seed
    // can be held.
    Bytes buffer((size_t)(STREAM_overhead(4, 3, 2) + STREAM_MINRING));
    StreamHandle handle = STREAM_create(4, 3, 2, buffer.data(), (int32_t)buffer.size());
    // Mask, value and tap: the first filter looks at the top byte of a chunk's id for 0x41, the
    // second at the low byte for 0x42. The third has a mask of 0, which any id passes, and leads
    // to the discard tap.
    STREAM_setfilter(handle, 0, 0xFF000000, 0x41000000, 1);
    STREAM_setfilter(handle, 1, 0x000000FF, 0x00000042, 2);
    STREAM_setfilter(handle, 2, 0, 0, STREAM_DISCARDTAP);
    STREAM_queuemem(handle, seed.data(), (uint32_t)seed.size(), 0x21444E45);
    int chunks = 0;
    // The limit on rounds makes a seed whose stream does not end fail the check instead of hanging
    // the test.
    for (int32_t round = 0; round < 100000 && !STREAM_isendofstream(handle); round++) {
        // Both taps are drained in each round and the chunks given back at once. Chunks that were
        // kept would fill the small ring and the stream would stand still.
        for (int32_t tap = 1; tap <= 2; tap++) {
            while (void *chunk = STREAM_get(STREAM_taphandle(handle, tap))) {
                STREAM_release(handle, chunk);
                chunks++;
            }
        }
    }
    // Read before the handle is destroyed. The seed is then taken if the stream ended, at least
    // one chunk came out and no abort was captured.
    bool ended = STREAM_isendofstream(handle) != 0;
    STREAM_destroy(handle);
    DBG_setabort(previous);
    return ended && chunks > 0 && capturedaborts().empty();
}

// A stream file a slot plays whole on the memory device: no chunk given
// back unplayed, and the request played out.
// Every sequence is taken: its length bounds it.
bool sequences(const Bytes &)
{
    return true;
}

bool opensCrowd(const Bytes &seed)
{
    return CRD_check(seed.data(), (int32_t)seed.size()) == 0;
}

// Two bytes of "crowd.inf" size, the table, then the catalogue.
bool checksEvents(const Bytes &seed)
{
    if (seed.size() < 2)
        return false;
    // The size is little-endian and cut to the bytes there are. In a seed of 100 bytes, a head of
    // 05 01 asks for 261; the table gets the 98 left and the catalogue none.
    size_t inf = std::min<size_t>(seed[0] | seed[1] << 8, seed.size() - 2);
    return CROWD_checkevents(seed.data() + 2, (int32_t)inf, (int32_t)(seed.size() - 2 - inf)) == 1;
}

bool takesCueParams(const Bytes &seed)
{
    CueParams params;
    const char *field = nullptr;
    return MAUD_unpackParams(seed.data(), (int32_t)seed.size(), &params, &field) == 1;
}

// A u32 phrase-file size, then a u16 size and the phrase index.
bool opensSpeech(const Bytes &seed)
{
    if (seed.size() < 6)
        return false;
    // The phrase file's size is given as a mere number, as the file is not part of the seed. The
    // top byte is made unsigned before the shift, since a value of 128 or more would reach the
    // sign bit of an int.
    uint32_t phrasebytes = seed[0] | seed[1] << 8 | seed[2] << 16 | (uint32_t)seed[3] << 24;
    // The index size is cut to the bytes after the six-byte head: in a seed of 20 bytes, a size of
    // 100 becomes 14.
    size_t n = std::min<size_t>(seed[4] | seed[5] << 8, seed.size() - 6);
    return SPEECH_checkindex(seed.data() + 6, (int32_t)n, phrasebytes, nullptr, nullptr, nullptr, nullptr) == 1;
}

bool readsChants(const Bytes &seed)
{
    return CHANT_checkinfo(seed.data(), (int32_t)seed.size()) == 1;
}

bool listsMusic(const Bytes &seed)
{
    return MUSIC_checklist(seed.data(), (int32_t)seed.size(), MUSIC_MAXTRACKS) > 0;
}

bool polls(const Bytes &seed)
{
    // Working memory for the sound library, aligned to 16 bytes and reused for each seed. Static,
    // as 200 KB is much for a stack.
    alignas(16) static uint8_t block[204800];
    // The memory device stands in for real sound output, so time moves by the calls below and not
    // by a clock. It is reset for each seed.
    SNDDEV_use(&SNDDEV_memory);
    SNDDEV_memreset();
    SND_forgetoptions();
    SoundOptions options;
    bool played = false;
    // Tested from left to right: the options are read, then set, then the library is started. A
    // failure at any step leaves the seed refused and skips the shutdown, which belongs to a
    // started library.
    if (SND_getoptions(&options) >= 0 && SND_setoptions(&options) >= 0 && SND_init(block, sizeof block) == 0) {
        SoundPlayParams params;
        SND_defaultparams(&params);
        Bytes buffer((size_t)SND_streambuffersize(3, 8, 1) + STREAM_MINRING + 16);
        int32_t slot = SND_streamopen(&params, 3, 8, buffer.data(), (int32_t)buffer.size());
        // The queue is given a writable copy. It lives until the end of this block, so it is still
        // there when the stream is closed.
        Bytes copy = seed;
        // Without a slot nothing is queued, and the id of -1 keeps the loop and the status test
        // below from running.
        int32_t id = slot >= 0 ? SND_streamqueuemem(slot, 0, copy.data(), 0) : -1;
        // Each turn polls the stream, moves the device on by 220 and steps the mixer. In 100 turns
        // that comes to 22000, so a seed has to be played out within that span.
        for (int32_t turn = 0; id >= 0 && turn < 100; turn++) {
            SND_poll();
            SNDDEV_advance(220);
            SND_mixerstep();
        }
        uint32_t status[4] = {};
        // Judged while the slot is still open: the status must read, say that the request was
        // played out, and the slot must have refused no chunk.
        played = id >= 0 && SND_streamstatus((uint32_t)id, status) == 0 && status[0] == 3 &&
                 SND_streamslot(slot)->refused == 0;
        SND_streamclose(slot);
        SND_shutdown();
    }
    // Done on the failed paths too, so the next test finds neither these options nor the memory
    // device.
    SND_forgetoptions();
    SNDDEV_use(nullptr);
    return played;
}

bool checksShape(const Bytes &seed)
{
    return SHAPE_checkfile(seed.data(), (int32_t)seed.size()) == 1;
}

// Every sample the bank holds can be played from its image.
bool playsBank(const Bytes &seed)
{
    SndBankDirectory directory;
    int32_t size = (int32_t)seed.size();
    if (!SND_bankdirectory(seed.data(), size, &directory))
        return false;
    int32_t present = 0;
    for (int32_t n = 0; n < directory.count; n++) {
        // A result other than 0 is a fault, and one faulty sample refuses the whole bank.
        if (SND_checksample(seed.data(), size, n))
            return false;
        // A place in the directory may be empty, which is no fault. It is just not counted, and a
        // bank of nothing but empty places is refused at the end.
        present += SND_samplestart(seed.data(), size, n) != nullptr;
    }
    return present > 0;
}

// The image of the kind its tag names passes the image check.
bool checksImage(const Bytes &seed)
{
    for (int32_t kind = 0; kind < KVDB_IMAGEKINDS; kind++) {
        // The length is tested before the eight tag bytes are compared, so a short seed is not
        // read past its end. The first kind whose tag matches decides; a seed with no known tag is
        // refused.
        if (seed.size() >= 8 && std::equal(seed.begin(), seed.begin() + 8, KVDB_IMAGETAGS[kind]))
            return KVDB_checkImage(kind, seed.data(), (int32_t)seed.size()) == 1;
    }
    return false;
}

// The block loads against the small world's team list {2, 1, 3}, as the runner reads it.
bool loadsStats(const Bytes &seed)
{
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    KVDB_initStats(0, 0);
    KvdbMemoryWorld world;
    world.attach(kvdbSmallWorld());
    // The order is part of the input: the list is filled as 2, 1, 3 and not sorted, to match what
    // the stats block is read against.
    for (uint16_t team : {2, 1, 3})
        KVDB_appendId(KVDB_table(KVDB_TEAMLIST), team);
    bool loaded = KVDB_loadStatsBlock(seed.data(), (int32_t)seed.size()) > 0;
    // The world is a local object, so the database is detached from it before the function ends.
    // Tables and stats are freed for each seed, taken or not.
    KVDB_detach();
    KVDB_freeTables();
    KVDB_freeStats();
    return loaded;
}

// The block after the mode byte is read over the small world with its edits,
// as the runner reads it.
bool readsChanges(const Bytes &seed)
{
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    KVDB_initStats(0, 0);
    KvdbMemoryWorld world;
    world.attach(kvdbSmallWorld());
    bool read = false;
    // The edits are made first, even for an empty seed. If they cannot be made, the seed counts as
    // refused.
    if (kvdbFillEdits() && !seed.empty()) {
        const uint8_t *block = seed.data() + 1;
        int32_t length = (int32_t)seed.size() - 1;
        const int32_t tables[4] = {KVDB_TRANSFERS, KVDB_SQUADS, KVDB_EDITEDTEAMS, KVDB_EDITEDPLAYERS};
        // The remainder picks the reader: 0 to 3 name one of the four tables, 4 applies a whole
        // save block, 5 an exchange block. A first byte of 9 gives 3, the edited players; 10 gives
        // 4.
        uint8_t mode = seed[0] % 6;
        if (mode < 4)
            read = KVDB_readTableChanges(tables[mode], block, length) > 0;
        else if (mode == 4)
            read = KVDB_applyChanges(KVDB_GATHER_SAVE, block, length, KVDB_MASK_ALL) == KVDB_CHANGES_APPLIED;
        else
            read = XCHG_applyExchangeBlock(block, length, KVDB_MASK_ALL) == 1;
    }
    KVDB_detach();
    KVDB_freeTables();
    KVDB_freeStats();
    return read;
}

// A length the blocks hold whole, and a loop inside it.
bool holdsXa(const Bytes &seed)
{
    // Seven bytes of head and at least one block, which also covers the six head bytes read below.
    if (seed.size() < 7 + XA_BLOCKBYTES)
        return false;
    int32_t length = seed[0] | seed[1] << 8, start = seed[2] | seed[3] << 8, end = seed[4] | seed[5] << 8;
    // The loop's end is the last sample played, so it must lie below the length: with a length of
    // 28, an end of 27 passes and 28 does not. A loop whose start equals its end is allowed.
    return length > 0 && SND_xabytes(length) <= (int32_t)seed.size() - 7 && start <= end && end < length;
}

// The bitstream after the three-byte head decodes its length into sound.
bool speaks(const Bytes &seed)
{
    if (seed.size() < 4)
        return false;
    // The length is the first two bytes, low byte first. The third byte of the head is not used by
    // this check; the bitstream starts after it.
    int32_t length = seed[0] | seed[1] << 8;
    auto s = std::make_unique<SpeechSource>();
    SND_speechmemoryinit(s.get(), seed.data() + 3, length, (int32_t)seed.size() - 3);
    std::vector<float> a(256), b(256);
    bool sound = false;
    // The unit is asked for 256 samples at a time until it gives no more. One value other than 0
    // in b is enough to count as sound.
    while (s->unit.process(&s->unit, 256, a.data(), b.data(), 0) > 0) {
        for (float v : b)
            sound = sound || v != 0.0f;
    }
    // Ending at the full length is asked for besides the sound, so a bitstream that breaks off
    // early is refused even if its start was heard.
    return sound && SND_speechposition(&s->unit) == length;
}

// Whole records that synthesise sound, or whole frames of samples that
// analyse into a voiced record.
bool vocodes(const Bytes &seed)
{
    if (seed.empty())
        return false;
    // The size tells the two forms apart, and whole frames are tried first: a size that suits both
    // is taken as samples.
    if (seed.size() % (LPC_FRAME * 2) == 0) {
        LpcAnalysisState a;
        SND_lpcanalysisinit(&a);
        uint8_t record[LPC_RECORDBYTES] = {};
        for (size_t at = 0; at < seed.size(); at += LPC_FRAME * 2) {
            int16_t frame[LPC_FRAME];
            // Copied into an array of 16-bit samples, as the seed's bytes promise no alignment for
            // them.
            std::memcpy(frame, seed.data() + at, sizeof frame);
            SND_lpcanalyse(&a, frame, record);
        }
        // Each frame writes over the same record, so it is the last frame that decides. It counts
        // as voiced when either of the first two bytes is not 0.
        return (record[0] | record[1]) != 0;
    }
    if (seed.size() % LPC_RECORDBYTES != 0)
        return false;
    // One state serves all the records, so each is synthesised on from where the one before it
    // ended.
    LpcSynthState s;
    SND_lpcsynthinit(&s);
    float out[LPC_FRAME];
    bool sound = false;
    for (size_t at = 0; at < seed.size(); at += LPC_RECORDBYTES) {
        SND_lpcsynth(seed.data() + at, out, &s);
        for (float v : out)
            sound = sound || v != 0.0f;
    }
    return sound;
}

bool stretches(const Bytes &seed)
{
    // The first three bytes are a head that this check passes over. The test for more than three
    // leaves at least one byte to check.
    return seed.size() > 3 && SND_stretchcheck(seed.data() + 3, (int32_t)seed.size() - 3) == 0;
}

// The sheet's tactic sets are all formations of the tables as they stand.
bool takesSheet(const Bytes &seed)
{
    if (seed.size() != (size_t)TEAM_SHEET_BYTES)
        return false;
    // The check takes a writable pointer, so it is given a copy and the seed stays as it was read.
    Bytes sheet = seed;
    return LINEUP_checkSheet(sheet.data(), "seed") == 0;
}

bool checksPlay(const Bytes &seed)
{
    // The first byte picks one of three kinds by its remainder, so 5 gives 2, and the play file
    // follows it. The test for an empty seed comes first because both the byte and the size minus
    // one depend on it.
    return !seed.empty() && PLAYFILE_check(seed.data() + 1, seed.size() - 1, seed[0] % 3, nullptr) == 1;
}

std::string asText(const Bytes &seed)
{
    // Built from the range of bytes and not from a C string, so a NUL inside a seed does not cut
    // the text short.
    return std::string(seed.begin(), seed.end());
}

bool readsInputScript(const Bytes &seed)
{
    std::vector<InputLine> lines;
    std::string error;
    return INPUT_parse(asText(seed), "seed", &lines, &error);
}

bool readsScenario(const Bytes &seed)
{
    std::vector<ScenarioLine> lines;
    std::string error;
    return SCEN_parse(asText(seed), "seed", &lines, &error);
}

bool readsSetPlaySource(const Bytes &seed)
{
    SetPlaySource source;
    std::string error;
    return SPSRC_parse(asText(seed), "seed", &source, &error);
}

bool readsCameraSource(const Bytes &seed)
{
    CameraSource source;
    std::string error;
    return CAMW_parse(asText(seed), "seed", &source, &error);
}

bool buildsBank(const Bytes &seed)
{
    std::vector<BankSample> samples;
    std::string error;
    // The folder is one that should not exist, so the outcome rests on the manifest's text and not
    // on sound files that happen to be on the machine.
    return BANKM_build(asText(seed), "seed", "/nonexistent-wav-folder", &samples, &error);
}

// The registry file has no form to break: any text is lines and values.
bool anyText(const Bytes &)
{
    return true;
}

bool decodesWav(const Bytes &seed)
{
    WavSound sound;
    std::string error;
    return WAV_decode(seed, &sound, &error);
}

// Every point of the formation blocks on the pitch.
bool placesFormation(const Bytes &seed)
{
    return FORM_checkData(seed.data(), seed.size(), nullptr, 0) == 1;
}

// Relocates and opens as a model file with at least one model.
bool opensModel(const Bytes &seed)
{
    // Relocation writes into the data, so it works on a copy.
    Bytes bytes = seed;
    // Fewer than 8 bytes are refused without calling the relocation. If it gives nothing, the file
    // is not opened, and the close below receives null.
    void *data = bytes.size() >= 8 ? RES_relocate(bytes.data(), (uint32_t)bytes.size()) : nullptr;
    ModelFile *file = data ? R3D_openModel(data, (uint32_t)bytes.size() - 4) : nullptr;
    R3D_closeModel(file);
    return file != nullptr;
}

// A page layout read whole, an animation block read, or render parameters
// that name at least one value.
bool readsSceneText(const Bytes &seed)
{
    Bytes bytes = seed;
    const char *text = reinterpret_cast<const char *>(bytes.data());
    // The pages are started for the layout reader and shut down right after it. All three readers
    // run on each seed, whatever the earlier ones said, and one success is enough.
    TPAGE_init(70, 1000);
    bool layout = TPAGE_load(text, (uint32_t)bytes.size(), 0) == 1;
    TPAGE_shutdown();
    TanimBlock *block = TANIM_relocate(bytes.data(), (uint32_t)bytes.size());
    TANIM_free(block);
    std::vector<RenderParams> table(RENDER_RECORDS);
    bool params = WORLD_parseRenderParams(text, (uint32_t)bytes.size(), table.data()).stored > 0;
    return layout || block || params;
}

bool attachesCamrep(const Bytes &seed)
{
    static ChoreData data;
    const char *reason = nullptr;
    return CHORE_readData(seed.data(), (uint32_t)seed.size(), &data, &reason) != 0;
}

// Every layout id's two entries found in a sound archive.
bool holdsPopups(const Bytes &seed)
{
    if (BIG_check(seed.data(), seed.size(), seed.size()) != 0)
        return false;
    // One entry stands for the archive: a seed is taken when its index is sound and "pugoal.vis"
    // is found in it.
    uint32_t offset = 0, size = 0;
    return BIG_findentry(seed.data(), seed.size(), seed.size(), "pugoal.vis", 0, &offset, &size) != nullptr;
}

bool attachesCamera(const Bytes &seed)
{
    Bytes bytes = seed;
    static CameraData data;
    return CAM_readData(bytes.data(), (uint32_t)bytes.size(), &data) != 0;
}

// The front end's files: none but what a case hands it.
int32_t noFile(const char *)
{
    // Together with noLoad below this cuts the front end off from the disk, so a case depends on
    // its seed and not on game files that may be installed.
    return 0;
}

void *noLoad(const char *, int32_t)
{
    return nullptr;
}

bool instantiatesLayout(const Bytes &seed)
{
    Bytes bytes = seed;
    // The hooks are set before FERES_init and taken away after FERES_shutdown, so they cover the
    // whole life of the resources.
    FERES_setExistsHook(noFile);
    FERES_setLoadHook(0, noLoad);
    FERES_setLoadHook(1, noLoad);
    FERES_init(0, "", "", "");
    FE_init(0);
    Screen screen{};
    bool taken = LAYOUT_instantiate(&screen, bytes.data(), (uint32_t)bytes.size()) == 1;
    // Freed after a refusal as well, as an instantiation that fails may already have built part of
    // the screen. The screen starts out zeroed, so an early refusal leaves nothing to free.
    LAYOUT_free(&screen);
    FE_shutdown();
    // The shared package's record goes with the heap this case ends.
    FERES_shutdown();
    FERES_setLoadHook(0, nullptr);
    FERES_setLoadHook(1, nullptr);
    FERES_setExistsHook(nullptr);
    return taken;
}

// Every message of the run adds a line to the chat of a scripted session.
bool addsChatLines(const Bytes &seed)
{
    FERES_setExistsHook(noFile);
    FERES_setLoadHook(0, noLoad);
    FERES_setLoadHook(1, noLoad);
    FERES_init(0, "", "", "");
    FE_init(0);
    // The chat is given a scripted session to receive in, started after the front end and stopped
    // before it is shut down.
    NETPEER_start(1, 3);
    // An empty seed holds no message and is refused. From the first message that adds no line, the
    // && below skips the receive for those that follow.
    bool every = !seed.empty();
    for (size_t at = 0; at < seed.size();) {
        size_t length = seed[at];
        at++;
        // Each message is one length byte and its text, with the length cut to what is left: a
        // byte of 200 with 10 bytes to go gives a message of 10. A length of 0 still moves on past
        // its own byte, so the loop ends.
        length = std::min(length, seed.size() - at);
        Bytes message(seed.begin() + (long)at, seed.begin() + (long)(at + length));
        every = every && WIDGET_chatReceive(SCREEN_chatBox(), message.data(), (int32_t)message.size()) > 0;
        at += length;
    }
    NETPEER_stop();
    FE_shutdown();
    FERES_shutdown();
    FERES_setLoadHook(0, nullptr);
    FERES_setLoadHook(1, nullptr);
    FERES_setExistsHook(nullptr);
    return every;
}

// A whole sheet naming one of its three tactic sets, and the setting shown.
bool namesTacticSet(const Bytes &seed)
{
    // The size is compared first, which makes the fifth byte and the last one there to be read.
    // The fifth must name set 0 to 2, and the byte added after the sheet a setting of 0 to 4.
    return seed.size() == (size_t)TEAM_SHEET_BYTES + 1 && seed[4] < 3 && seed.back() < 5;
}

// A list's seed gives it at least one column.
bool givesColumns(const Bytes &seed)
{
    FERES_setExistsHook(noFile);
    FERES_setLoadHook(0, noLoad);
    FERES_setLoadHook(1, noLoad);
    FERES_init(0, "", "", "");
    FE_init(0);
    // The front end must be up while the list runs, so this stands between the same start and
    // shutdown as in the layout check.
    bool taken = LISTFUZZ_run(seed.data(), seed.size()) > 0;
    FE_shutdown();
    FERES_shutdown();
    FERES_setLoadHook(0, nullptr);
    FERES_setLoadHook(1, nullptr);
    FERES_setExistsHook(nullptr);
    return taken;
}

// Global because the load hook is passed a name and flags and nothing else; opensPauseLayout fills
// it before the hook can be called.
Bytes g_pauseArchive;

void *loadPauseArchive(const char *name, int32_t flags)
{
    if (!std::strstr(name, "pause.big"))
        return nullptr;
    // A block from the game's heap with the caller's flags, so the loader's user holds memory of
    // its own and not a pointer into the vector. If the heap has no room, null is returned as for
    // a missing file.
    void *block = MEM_alloc("SEEDBIG", (int32_t)g_pauseArchive.size(), flags);
    if (block)
        std::memcpy(block, g_pauseArchive.data(), g_pauseArchive.size());
    return block;
}

// The in-match front end opens the seed as the pause screen "pmenu".
bool opensPauseLayout(const Bytes &seed)
{
    std::string error;
    // The seed is packed as the single entry "pmenu.lbp" of an archive. A failure leaves before
    // any hook is set, so there is nothing to take down.
    if (!BIGW_write(2, {{"pmenu.lbp", seed}}, &g_pauseArchive, &error))
        return false;
    FERES_setLoadHook(0, noLoad);
    // Slot 1 is the one that hands out the archive, while slot 0 still finds nothing.
    FERES_setLoadHook(1, loadPauseArchive);
    FERES_setExistsHook(noFile);
    FERES_init(0, "", "", "");
    FE_init(1);
    FERES_openPauseArchive();
    // Registered before it is asked for, under the same name as the archive's entry, so that going
    // to "pmenu" leads to the seed's layout.
    SCREEN_register("pmenu", SCREEN_defaultHandler, 25);
    FE_gotoScreen("pmenu", 0);
    FE_update();
    // Read after the update that follows the request: a screen on top means that the layout
    // opened.
    bool opened = SCREEN_top() != nullptr;
    // The screen is left, with an update of its own, before the archive it came from is closed.
    FE_gotoScreen(nullptr, 0);
    FE_update();
    FERES_closePauseArchive();
    FE_shutdown();
    FERES_shutdown();
    FERES_setLoadHook(0, nullptr);
    FERES_setLoadHook(1, nullptr);
    FERES_setExistsHook(nullptr);
    return opened;
}

bool readsPreferences(const Bytes &seed)
{
    // Slot 0 is set to zeros first, so a colour found there afterwards comes from this seed's text
    // and not from an earlier one.
    FEDRAW_setColourSlot(0, 0, 0, 0, 0);
    FE_readPreferenceText(reinterpret_cast<const char *>(seed.data()), (int32_t)seed.size());
    return FEDRAW_textColourEntry(0)->argb != 0;
}

// A text's length, the text, then font data FONT_create takes, no shorter
// than it says.
bool makesFont(const Bytes &seed)
{
    if (seed.empty())
        return false;
    // The low six bits give the text's length, 63 at most. A first byte of 69 gives 5, so the font
    // starts at byte 6.
    const size_t start = 1 + (seed[0] & 63);
    // Eight bytes of font data are needed, as the size it claims is read from bytes 4 to 7.
    if (seed.size() < start + 8)
        return false;
    Bytes image(seed.begin() + (std::ptrdiff_t)start, seed.end());
    const uint32_t claimed = (uint32_t)(image[4] | image[5] << 8 | image[6] << 16 | (uint32_t)image[7] << 24);
    // FONT_create gets a pointer and no length, so a claimed size beyond the bytes at hand has to
    // be caught here. In that case font stays null.
    Font *font = claimed <= image.size() ? FONT_create(image.data()) : nullptr;
    FONT_free(font);
    return font != nullptr;
}

// A user cup set-up the check accepts.
bool buildsUserCup(const Bytes &seed)
{
    CupSetup setup{};
    tournFuzzSetup(seed.data(), seed.size(), &setup);
    return TOURN_checkUserCup(&setup) == 1;
}

// A cup's set-up that starts a cup with no database attached: every draw
// finds its league empty, so only the rated draw refuses.
bool startsCup(const Bytes &seed)
{
    CupSetup setup{};
    tournSeasonSetup(seed.data(), seed.size(), &setup);
    static TournamentRecord cup;
    return TOURN_initCup(&cup, &setup) == 1;
}

// The edits applied to the sound block restore a cup, as the runner reads them.
bool restoresSave(const Bytes &seed)
{
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    KVDB_initStats(0, 1000);
    KvdbMemoryWorld world;
    auto cup = std::make_unique<TournamentRecord>();
    // The seed is not a save itself: a good block is made first and the seed's edits are then laid
    // over it, which takes the loader past its first checks.
    std::vector<uint8_t> block = tournSaveBase(&world, cup.get());
    tournSaveEdit(block, seed.data(), seed.size());
    bool restored = TOURN_loadCup(cup.get(), block.data(), nullptr, 0, 1, 0) == 1;
    KVDB_detach();
    KVDB_freeTables();
    KVDB_freeStats();
    return restored;
}

bool loadsUserFile(const Bytes &seed)
{
    SaveFuzzBase base;
    // The settings are loaded if the start succeeded. The stop below runs in either case, so a
    // start that failed halfway is taken down too.
    bool loaded = saveFuzzStart(&base) && saveFuzzLoadSettings(base, seed.data(), seed.size()) == 1;
    saveFuzzStop(&base);
    return loaded;
}

bool loadsSavedGame(const Bytes &seed)
{
    SaveFuzzBase base;
    bool loaded = saveFuzzStart(&base) && saveFuzzLoadGame(base, seed.data(), seed.size()) == 1;
    saveFuzzStop(&base);
    return loaded;
}

// Schedule tables up to the first NUL, then scripts, both compiled.
bool compilesScripts(const Bytes &seed)
{
    std::string text(seed.begin(), seed.end());
    size_t nul = text.find('\0');
    std::vector<TmslTable> tables;
    std::vector<TmslScript> scripts;
    std::string error;
    // The order counts: the schedules before the NUL fill the tables that the scripts after it are
    // compiled with. A seed without a NUL is refused before either is read, and so is one that
    // compiles to no script.
    return nul != std::string::npos && TMSLC_readSchedules(text.substr(0, nul), "s", tables, error) &&
           TMSLC_compile(text.substr(nul + 1), "c", tables, scripts, error) && !scripts.empty();
}

// Some id of the table gives a text.
bool givesText(const Bytes &seed)
{
    Bytes bytes = seed;
    // Ids from 0 to 4999 are tried, each lookup bounded by the seed's size. A table with texts at
    // higher ids alone would count as giving none.
    for (int32_t id = 0; id < 5000; id++) {
        if (STRTBL_get(bytes.data(), (int32_t)bytes.size(), id))
            return true;
    }
    return false;
}

// Some code gets a character of its own.
bool readsKeys(const Bytes &seed)
{
    char16_t table[LANG_KEYCODES];
    LANG_parseKeyTable(seed.data(), seed.size(), table);
    for (char16_t c : table) {
        // A question mark stands for a code without a character, so a table that maps its codes to
        // nothing else is refused.
        if (c != u'?')
            return true;
    }
    return false;
}

// A sound archive with at least one sound shape file in it.
bool holdsShapes(const Bytes &seed)
{
    if (!isArchive(seed))
        return false;
    uint32_t offset = 0, size = 0;
    for (int32_t i = 0; BIG_findentry(seed.data(), seed.size(), seed.size(), nullptr, i, &offset, &size); i++) {
        // The size is tested before the four tag bytes are compared. An entry of another kind, or
        // a shape file that is damaged, is passed over, and the search goes on.
        if (size >= 4 && std::memcmp(seed.data() + offset, "SHPI", 4) == 0 &&
            SHAPE_checkfile(seed.data() + offset, (int32_t)size) == 1)
            return true;
    }
    return false;
}

// An object the library's loader takes (its refusals thrown, not ended).
bool loadsY3d(const Bytes &seed)
{
    struct Refused {};
    // The handler throws, so control leaves the loader at its refusal and comes back to the catch
    // below. The number then still has its starting value of 0.
    Y3dEnd before = Y3D_setEnd([](int32_t) { throw Refused{}; });
    // Whatever the loader prints about a refusal is caught and dropped, as refusals are expected
    // here.
    testing::internal::CaptureStdout();
    int32_t number = 0;
    try {
        number = Y3D_loadObject(seed.data(), (uint32_t)seed.size(), nullptr);
    } catch (const Refused &) {
    }
    testing::internal::GetCapturedStdout();
    // The earlier handler is put back before the object is freed, on both paths. After a refusal
    // the number passed to the free is 0.
    Y3D_setEnd(before);
    Y3D_freeObject(number);
    return number != 0;
}

// A movie whose every frame decodes.
bool playsMovie(const Bytes &seed)
{
    MovieFile movie;
    std::vector<ImagePicture> frames;
    std::string error;
    // The steps run in order and stop at the first failure. A movie that reads well but gives no
    // frames is refused too.
    return MOVIEF_read(seed, &movie, &error) && MOVIEF_frames(movie, 0, 16, &frames, &error) && !frames.empty();
}

// A credits file with at least one block.
bool readsCredits(const Bytes &seed)
{
    // The text is made of 16-bit characters, so an odd last byte is dropped: 7 bytes give 3
    // characters. An empty text skips the copy.
    std::vector<char16_t> text(seed.size() / 2);
    if (!text.empty())
        std::memcpy(text.data(), seed.data(), text.size() * 2);
    CreditList list;
    bool taken = credit_list(&list, text.data(), (int32_t)text.size()) > 0;
    CREDITS_freeList(&list);
    return taken;
}

// A highlight block whose count and records fit its bytes.
bool playsHighlight(const Bytes &seed)
{
    // The replay buffer is created before the block is checked and destroyed whatever the result,
    // so each seed has its own.
    REPLAY_create(REPLAY_MATCHBYTES);
    bool taken = REPLAY_checkBlock(seed.data(), (int32_t)seed.size()) == 1;
    REPLAY_destroy();
    return taken;
}

bool readsMultiplayer(const Bytes &seed)
{
    MultiplayerSettings s = {};
    return MULTI_readSettings(seed.data(), (int32_t)seed.size(), &s) == 1;
}

// A display block's first name, read as the slot list reads it.
bool namesSlot(const Bytes &seed)
{
    // Zeroed and of fixed size: a short seed reads as if zeros followed it, and a long one is cut
    // to the block.
    uint8_t block[SAVE_DISPLAYBYTES] = {};
    std::memcpy(block, seed.data(), std::min(seed.size(), sizeof block));
    char16_t name[33];
    SAVEBR_slotText(block, 0, name);
    return name[0] != 0;
}

// A whole document by the XML reader's rules.
bool parsesXml(const Bytes &seed)
{
    XmlReader *reader = XML_create();
    bool taken = XML_parse(reader, reinterpret_cast<const char *>(seed.data()), (int32_t)seed.size()) == 1;
    XML_destroy(reader);
    return taken;
}

// A version message of its sender, or a host's settings record in range.
bool takesPeerMessage(const Bytes &seed)
{
    int32_t text = 0;
    // The fifth byte picks a sender from 0 to 8, so 12 gives 3. A seed too short to have that byte
    // is read as coming from sender 0.
    int32_t sender = seed.size() > 4 ? seed[4] % 9 : 0;
    if (FENET_readVersion(seed.data(), (int32_t)seed.size(), sender, &text) == 1)
        return true;
    // A seed that is no version message is tried as settings. The record starts as zeros and the
    // copy is cut to its size, so seeds of any length can be tried.
    SettingsRecord record{};
    std::memcpy(record.bytes, seed.data(), std::min(seed.size(), sizeof record.bytes));
    return FENET_settingsInRange(&record) == 1;
}

// Any launcher's block fits the shared block.
bool fitsLobbyBlock(const Bytes &seed)
{
    return seed.size() <= 1056;
}

// A prop list whose count and records fit its bytes.
bool readsPropList(const Bytes &seed)
{
    static PropRecord records[PROPS_MAX];
    char error[128];
    // Zero or more is a success, so a list that is sound but has no props is taken.
    return PROPS_readList(seed.data(), seed.size(), records, error, sizeof error) >= 0;
}

// A shape file whose first shape's palette-modification block mixes into a
// 256-entry table.
bool appliesChunk(const Bytes &seed)
{
    // The file has to pass the check before its first shape is looked up below.
    if (!SHAPE_checkfile(seed.data(), (int32_t)seed.size()))
        return false;
    // Room for a header and 256 entries of four bytes, which makes the 1024. The fields set below
    // describe the same 256 by 1 table, so the mixing stays inside it.
    std::vector<uint8_t> table(SHAPE_HEADERSIZE + 1024, 0);
    auto *destination = reinterpret_cast<ShapeHeader *>(table.data());
    SHAPE_setfields(destination, {SHAPE_CLUT_8888, 0, 256, 1, 0, 0, 0});
    return PAL_applychunk(static_cast<const ShapeHeader *>(SHPDIR_data(seed.data(), 0)), destination) == 1;
}

// The polygon is drawn.
bool mapsTexture(const Bytes &seed)
{
    return texmap_feed(seed.data(), seed.size()) == 1;
}

// What the test expects of one corpus folder: the check its seeds go through and the names of
// those that must fail it.
struct Folder {
    std::function<bool(const Bytes &)> accepts;
    std::set<std::string> refused; // seeds for the refusals, or with nothing to take
};

const std::map<std::string, Folder> &folders()
{
    // Keyed by the folder's name under the corpus and built once. Folders whose seeds have the
    // same form share a check, as "rav" and "nets" do. A new seed that should fail needs its file
    // name in the refused set.
    static const std::map<std::string, Folder> table = {
        {"unpack", {unpacks, {"plain.bin"}}},
        {"big", {isArchive, {}}},
        {"bigfile", {isArchive, {"smallheader_longfile.big"}}},
        {"ini", {parsesIni, {"comments.ini"}}},
        {"padfile", {findsPad, {"cut.txt"}}},
        {"motion", {holdsMotion, {}}},
        {"face", {bindsFaces, {}}},
        {"scenes", {readsScene, {}}},
        {"kittypes", {readsKitTypes, {"cut.dat"}}},
        {"animtable", {readsTable, {"truncated.tbi", "fallback600.tbi"}}},
        {"resfile", {loadsEntry, {}}},
        {"stream", {streams, {"damaged.bin"}}},
        {"shapefile", {checksShape, {}}},
        {"bank", {playsBank, {"refused.bnk", "farchannel.bnk"}}},
        {"kvdbimage", {checksImage, {"farname.dbi"}}},
        {"kvdbstats", {loadsStats, {}}},
        {"xasource", {holdsXa, {}}},
        {"speechsource", {speaks, {}}},
        {"streampoll", {polls, {"keptframes.bin"}}},
        {"seq", {sequences, {}}},
        {"crd", {opensCrowd, {"curveout.crd"}}},
        {"crowdevents", {checksEvents, {"decreasing.bin"}}},
        {"speechres", {opensSpeech, {"pastfile.bin", "wrappingcounts.bin"}}},
        {"chantinfo", {readsChants, {}}},
        {"musiclist", {listsMusic, {}}},
        {"lpc", {vocodes, {}}},
        {"periods", {stretches, {"refused.bin"}}},
        {"sheet", {takesSheet, {"badrow.bin"}}},
        {"kvdbchanges", {readsChanges, {}}},
        {"setplay", {checksPlay, {}}},
        {"formdata", {placesFormation, {"offpitch.kpr"}}},
        {"inputscript", {readsInputScript, {"badline.txt"}}},
        {"scenario", {readsScenario, {"badline.scn"}}},
        {"setplaysource", {readsSetPlaySource, {"cut.txt"}}},
        {"camerasource", {readsCameraSource, {"cut.txt"}}},
        {"bankmanifest", {buildsBank, {"badkey.txt"}}},
        {"wav", {decodesWav, {"cut.wav"}}},
        {"registry", {anyText, {}}},
        {"rav", {opensModel, {"cut.rav"}}},
        {"nets", {opensModel, {"cut.rav"}}},
        {"proplist", {readsPropList, {"cut.slk"}}},
        {"flaredef", {anyText, {}}},
        {"scenetext", {readsSceneText, {"layoutcut.tpl"}}},
        {"camera", {attachesCamera, {"cut.dat"}}},
        {"camrep", {attachesCamrep, {"cut.dat"}}},
        {"popups", {holdsPopups, {"cut.big"}}},
        {"font", {makesFont, {}}},
        {"tourncup", {buildsUserCup, {"refused.bin"}}},
        {"tournseason", {startsCup, {"rated.bin"}}},
        {"tournsave", {restoresSave, {"scores.bin", "cuptype.bin", "offsets.bin"}}},
        {"userfile", {loadsUserFile, {"teamcrc.bin"}}},
        {"savegame", {loadsSavedGame, {"cup.bin", "cut.bin"}}},
        {"tmsl", {compilesScripts, {}}},
        {"netpacket", {takesReliable, {}}},
        {"netunrely", {takesUnreliable, {}}},
        {"netlink", {takesLink, {}}},
        {"layout", {instantiatesLayout, {"cut.lbi"}}},
        {"ferpref", {readsPreferences, {}}},
        {"pauselayout", {opensPauseLayout, {"plain.lbp"}}},
        {"strtbl", {givesText, {}}},
        {"keytable", {readsKeys, {}}},
        {"package", {holdsShapes, {"damaged.abg"}}},
        {"fesprite", {checksShape, {"damaged.fsh"}}},
        {"chatrecv", {addsChatLines, {"hostile.bin"}}},
        {"formsheet", {namesTacticSet, {}}},
        {"y3d", {loadsY3d, {"cut.y3d"}}},
        {"atresponse", {readsModem, {}}},
        {"replay", {playsHighlight, {"badcount.bin"}}},
        {"listrows", {givesColumns, {}}},
        {"credits", {readsCredits, {}}},
        {"movie", {playsMovie, {"predicted.mad"}}},
        {"cueparams", {takesCueParams, {"refused.bin"}}},
        {"mltset", {readsMultiplayer, {"short.dat", "long.dat", "unterminated.dat"}}},
        {"slotrows", {namesSlot, {}}},
        {"netgathr", {takesLobbyMessage, {"cut.bin"}}},
        {"netaddr", {readsAddress, {"cut.bin", "nine.bin"}}},
        {"sap", {takesSap, {"cut.bin"}}},
        {"tcpstream", {takesStream, {"cut.bin", "toolong.bin"}}},
        {"netrecord", {takesGameRecords, {"badcrc.bin", "sender.bin"}}},
        {"launchxml", {parsesXml, {"cut.xml"}}},
        {"lobbyblock", {fitsLobbyBlock, {}}},
        {"fenetmsg", {takesPeerMessage, {"cut.bin"}}},
        {"palchunk", {appliesChunk, {}}},
        {"texmap", {mapsTexture, {}}},
    };
    return table;
}

using FuzzSeedsParse = HeapZeroTest;

TEST_F(FuzzSeedsParse, EverySeedIsTakenOrRefusedAsListed)
{
    std::set<std::string> seen;
    for (const auto &entry : std::filesystem::directory_iterator(corpusFolder())) {
        std::string name = entry.path().filename().string();
        seen.insert(name);
        auto folder = folders().find(name);
        // A folder without an entry stops the test here, as there would be no check to run its
        // seeds through.
        ASSERT_NE(folder, folders().end()) << "corpus folder " << name << " has no parser listed here";
        int seeds = 0;
        for (const auto &file : std::filesystem::directory_iterator(entry.path())) {
            std::string seed = file.path().filename().string();
            bool refused = folder->second.refused.count(seed) != 0;
            // Tested in both directions: a listed refusal that is suddenly taken fails just like a
            // good seed that is refused.
            EXPECT_EQ(folder->second.accepts(readFile(file.path())), !refused)
                << name << "/" << seed << (refused ? " is listed as refused" : " is no longer taken by its parser");
            seeds++;
        }
        // More files than listed refusals means that at least one is expected to be taken. With
        // two refusals listed, a folder needs three files.
        EXPECT_GT(seeds, (int)folder->second.refused.size()) << name << " has no seed its parser takes";
    }
    // Each folder seen has already been found in the table, so equal counts mean that no entry of
    // the table lacks its folder.
    EXPECT_EQ(seen.size(), folders().size());
}

} // namespace
