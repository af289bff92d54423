// Speech playback: a phrase's region of the phrase file (with the team
// names after it for the phrases that name both sides) or a player's name
// region queued on the speech stream in one of three modes, the duck that
// lowers the rest of the match while speech plays, the hold of the pause
// menu, and the names of the match's teams and players.
#include "game/audio/speech.h"

#include "engine/debug/print.h"
#include "engine/file/big.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/sys/rand.h"
#include "engine/timer/timer.h"
#include "game/app/installfile.h"
#include "game/audio/audio.h"
#include "game/audio/audlayer.h"
#include "game/audio/chant.h"
#include "game/audio/crowd.h"
#include "game/audio/music.h"
#include "game/audio/snd/sndstreams.h"
#include "game/audio/speechstate.h"
#include "game/data/db/msetup.h"

namespace {

// Turns a phrase or player id into a byte offset in one of three sample files and queues it on a
// single stream through the request manager. SPEECH_load opens the resources and copies the name
// offsets of the match's two sides into g_speech, where SPEECH_play and SPEECH_playSample find
// them. SPEECH_update has to run regularly: it compares the stream's pending requests with
// playState to lower and restore the rest of the match, and it ends speech under a hold. Until the
// resources are open requests are refused, and SPEECH_free returns to that state.
const char *const ARCHIVE = "data\\audio\\spc\\audspc.big";
constexpr uint32_t PRIORITY = 1;
// Indexed by mode, in timer ticks: how long a request may wait before the manager drops it
// unplayed. Mode 1 waits behind other speech and has the longest time.
constexpr int32_t EXPIRY[3] = {300, 3000, 500};
constexpr int32_t NAMEEXPIRY = 300;
// The top three bits of an index entry. For a value other than these two SPEECH_play queues
// nothing and returns false.
constexpr int32_t KIND_PLAIN = 0;
constexpr int32_t KIND_TEAMS = 5;
constexpr int32_t SLOTS = 22;

SpeechState g_speech = {};

bool enabled()
{
    return g_speech.open && AUD_enabled(AUD_ENABLE_SPEECH);
}

int32_t slot()
{
    return g_speech.stream ? g_speech.stream->slot : -1;
}

void setstreamvolume()
{
    if (slot() >= 0)
        SND_streamsetvolume(slot(), g_speech.speechVolume);
}

// The stream's progress: requests still queued on its slot. It falls when
// the stream moves on to its next request.
uint32_t progress()
{
    uint32_t info[3] = {};
    if (slot() < 0 || SND_streaminfo(slot(), info) < 0)
        return 0;
    return info[0];
}

SrmPacket *queue(int32_t file, int64_t offset, int32_t expiry, bool cut)
{
    // An offset of -1 stands for a missing name sample and is refused here. The 64-bit type lets
    // signed name offsets and unsigned sample starts share this check.
    if (offset < 0 || offset > 0xFFFFFFFF)
        return nullptr;
    return SRM_queuefile(g_speech.stream, g_speech.file[file], (uint32_t)offset, PRIORITY, expiry, cut ? 1 : 0);
}

uint32_t samplestart(int32_t sample)
{
    // Entries are 24-bit big-endian counts of 32-byte units: the bytes 00 01 02 give 258, so the
    // sample starts at byte 8256. The index is not checked here; SPEECH_checkindex has done that
    // for the samples of a phrase's own variants.
    const uint8_t *p = g_speech.sampleTable + 3 * (size_t)sample;
    return ((uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2]) * 32;
}

void duckdown(int32_t t)
{
    // A duckPercent of 40 passes 60, the share of the match sound that stays.
    AUD_setduck(100 - g_speech.duckPercent, t);
    CROWD_fadeevents(t);
    CHANT_duck(t);
    MUSIC_oopsduck(t);
    SPEECH_applyvolume();
}

void duckrelease(int32_t t)
{
    AUD_setduck(100, t);
    CROWD_fadeevents(t);
    CHANT_unduck(t);
    MUSIC_oopsduck(t);
    SPEECH_applyvolume();
}

void stopstream()
{
    // State 0 disarms the duck: SPEECH_update leaves it alone until SPEECH_release or a new open
    // sets 1 again. The slot is stopped and flushed because the flush alone lets the current sound
    // play on, while a stop alone leaves requests waiting to start later.
    g_speech.playState = 0;
    if (slot() >= 0) {
        SND_streamstop(slot());
        SRM_flush(slot());
    }
}

// The player's name node, null when the match has none for him.
const SpeechNameNode *findnode(uint32_t key)
{
    for (int32_t i = 0; i < g_speech.named; i++) {
        const SpeechNameNode &n = g_speech.nodes[g_speech.order[i]];
        if (n.key == key)
            return &n;
        // The order is ascending, so a larger key means the player has no node.
        if (n.key > key)
            break;
    }
    return nullptr;
}

void insertnode(int32_t number)
{
    // The node must be filled before this call, since its key decides the place. Nodes stay where
    // they are and only their numbers move: with keys 10 and 30 listed, key 20 goes to place 1 and
    // 30 shifts to place 2.
    uint32_t key = g_speech.nodes[number].key;
    int32_t at = 0;
    while (at < g_speech.named && g_speech.nodes[g_speech.order[at]].key < key)
        at++;
    for (int32_t i = g_speech.named; i > at; i--)
        g_speech.order[i] = g_speech.order[i - 1];
    g_speech.order[at] = (uint8_t)number;
    g_speech.named++;
}

int32_t value(const uint8_t *values, int32_t i)
{
    return (int32_t)MEM_getle(values + 4 * i, 4);
}

void loadnames(const void *archive, int32_t size)
{
    SpeechOffsets teams = {}, players = {};
    uint32_t offset = 0, bytes = 0;
    const auto *base = static_cast<const uint8_t *>(archive);
    // A missing entry is passed over silently, one that fails its check is reported. Either way
    // the table stays empty and the lookups below find nothing.
    if (BIG_findentry(archive, (size_t)size, (uint64_t)size, "teams.off", 0, &offset, &bytes) &&
        !SPEECH_checkoffsets(base + offset, (int32_t)bytes, 3, &teams))
        PRINT_printf(PRINT_GENERAL, "SPEECH_load - \"teams.off\" does not fit its entry: no team names\n");
    if (BIG_findentry(archive, (size_t)size, (uint64_t)size, "players.off", 0, &offset, &bytes) &&
        !SPEECH_checkoffsets(base + offset, (int32_t)bytes, 2, &players))
        PRINT_printf(PRINT_GENERAL, "SPEECH_load - \"players.off\" does not fit its entry: no player names\n");
    // A later match starts with an empty order instead of adding to the last one's players.
    g_speech.named = 0;
    for (int32_t t = 0; t < 2; t++) {
        const MatchTeamSetup *side = MSETUP_getSide(t);
        if (!side)
            continue;
        if (side->teamRecord)
            if (const uint8_t *v = SPEECH_findoffsets(&teams, side->teamRecord->id))
                for (int32_t k = 0; k < 3; k++)
                    g_speech.teamNames[t][k] = value(v, k);
        for (int32_t p = 0; p < SLOTS; p++) {
            const KvdbPlayerRecord *player = side->squadPlayers[p];
            if (!player)
                continue;
            const uint8_t *v = SPEECH_findoffsets(&players, player->id);
            if (!v)
                continue;
            // Side 1, squad place 3 gets node 25. Empty places leave gaps among the nodes, but not
            // in the order; the highest number is 43, within SPEECH_NODES.
            int32_t number = t * SLOTS + p;
            g_speech.nodes[number] = {player->id, {value(v, 0), value(v, 1)}};
            insertnode(number);
        }
    }
}

} // namespace

SpeechState *SPEECH_state()
{
    return &g_speech;
}

int32_t SPEECH_phraseVariants(uint16_t phraseId)
{
    if (!g_speech.open || phraseId >= SPEECH_PHRASES)
        return 0;
    // Neighbouring entries hold first sample numbers, so their difference is the variant count,
    // and the mask removes the kind bits. 0xA010 followed by 0x0013 gives 3, from sample 16 up to
    // 19. The table has one entry more than there are phrases, so phraseId + 1 is valid for the
    // last one too.
    return (g_speech.phraseIndex[phraseId + 1] - g_speech.phraseIndex[phraseId]) & 0xFF;
}

bool SPEECH_play(uint16_t phraseId, uint8_t variant, uint8_t mode)
{
    if (!enabled() || mode > 2)
        return false;
    int32_t n = SPEECH_phraseVariants(phraseId);
    // A variant past the phrase's own would read another phrase's sample or
    // past the table.
    if (n == 0 || variant >= n)
        return false;
    if (mode == 0 && SRM_pending(g_speech.stream))
        return false;
    // Flushed only after the checks above, so a refused phrase does not disturb the speech already
    // queued.
    if (mode == 2)
        SRM_flush(slot());
    // Low 13 bits are the first sample, the top three the kind: 0xA010 with variant 2 means sample
    // 18 of kind 5.
    uint16_t e = g_speech.phraseIndex[phraseId];
    int32_t sample = (e & 0x1FFF) + variant;
    int32_t kind = e >> 13;
    int32_t expiry = EXPIRY[mode];
    bool ok = false;
    if (kind == KIND_PLAIN) {
        ok = queue(0, samplestart(sample), expiry, mode == 2) != nullptr;
    } else if (kind == KIND_TEAMS) {
        // The phrase and both names, or nothing at all.
        SrmPacket *phrase = queue(0, samplestart(sample), expiry, mode == 2);
        SrmPacket *home = nullptr, *away = nullptr;
        // The names are queued without the cut, which would silence the phrase they follow. Equal
        // priorities keep the three in the order they were queued.
        if (phrase && g_speech.teamNames[0][0] != -1)
            home = queue(1, g_speech.teamNames[0][0], expiry, false);
        if (home && g_speech.teamNames[1][1] != -1)
            away = queue(1, g_speech.teamNames[1][1], expiry, false);
        ok = away != nullptr;
        if (ok) {
            // The last of the three requests is remembered so that a hold waits for it instead of
            // stopping between phrase and names.
            g_speech.nameRequest = away;
        } else {
            SRM_cancel(home);
            SRM_cancel(phrase);
        }
    }
    setstreamvolume();
    return ok;
}

bool SPEECH_playSample(int32_t playerId, uint8_t kind)
{
    if (!enabled() || playerId < 0 || kind > 1)
        return false;
    // The crowd reacts before the silence check, so it does so even when the name itself is then
    // refused.
    if (playerId == 32024 || playerId == 32001)
        CROWD_event(RAND_next() % 2 == 0 ? 14 : 13, 100);
    else if (playerId == 32022)
        CROWD_event(RAND_next() % 2 == 0 ? 10 : 9, 100);
    if (SRM_pending(g_speech.stream))
        return false;
    setstreamvolume();
    const SpeechNameNode *node = findnode((uint32_t)playerId);
    if (!node || node->offset[kind] == -1)
        return false;
    return queue(2, node->offset[kind], NAMEEXPIRY, false) != nullptr;
}

int32_t SPEECH_busy()
{
    return enabled() ? SRM_pending(g_speech.stream) : 0;
}

int32_t SPEECH_active()
{
    return enabled() && g_speech.stream ? g_speech.stream->active : 0;
}

int32_t SPEECH_elapsed()
{
    uint32_t info[3] = {}, status[4] = {};
    if (!g_speech.open || slot() < 0 || SND_streaminfo(slot(), info) < 0 || info[0] == 0)
        return 0;
    // info[1] is the id of the request to ask about; a time is returned only in state 2, playing.
    if (SND_streamstatus(info[1], status) < 0 || status[0] != 2)
        return 0;
    return (int32_t)status[1];
}

void SPEECH_stop()
{
    if (g_speech.open)
        stopstream();
}

void SPEECH_hold()
{
    if (!g_speech.open)
        return;
    g_speech.holdState = 1;
    // The count is a mark: with 2 requests queued now, SPEECH_update stops speech once it reads 1.
    g_speech.holdPosition = progress();
}

void SPEECH_release()
{
    if (!g_speech.open)
        return;
    // A hold that ran its course has cleared holdState and left playState at 0 through stopstream,
    // so the duck needs arming again. A hold still standing is just lifted.
    if (g_speech.holdState == 1)
        g_speech.holdState = 0;
    else
        g_speech.playState = 1;
}

void SPEECH_setduck(int32_t attack, int32_t duckPercent, int32_t boostPercent, int32_t release)
{
    if (!g_speech.open)
        return;
    g_speech.boostPercent = boostPercent;
    g_speech.duckPercent = duckPercent;
    // Sixtieths of a second become timer ticks: 90 at a tick rate of 100 gives 150.
    g_speech.attackTicks = attack * AUD_tickrate() / 60;
    g_speech.releaseTicks = release * AUD_tickrate() / 60;
    if (g_speech.speechVolume != 0)
        duckdown(g_speech.attackTicks);
}

void SPEECH_applyvolume()
{
    int32_t v = AUD_getvolume(AUD_OPT_SPEECH);
    // A volume of 100 with a boost of 50 comes to 150 and is capped at 127. A result of 0 makes
    // SPEECH_update skip the ducking.
    int32_t boosted = v + v * g_speech.boostPercent / 100;
    g_speech.speechVolume = boosted > 127 ? 127 : boosted;
    setstreamvolume();
}

void SPEECH_update()
{
    if (!g_speech.open)
        return;
    if (g_speech.nameRequest) {
        int32_t state = SRM_requeststate(g_speech.nameRequest);
        uint32_t status[4] = {};
        // A request that has ended in some way counts as reached too; otherwise a failed or
        // expired name would block the hold for good.
        bool reached = state != SRM_WAITING && state != SRM_RUNNING;
        if (!reached && SND_streamstatus(SRM_streamrequest(g_speech.nameRequest), status) >= 0)
            reached = status[0] == 2 || status[0] == 3;
        if (reached) {
            g_speech.nameRequest = nullptr;
            // The count fell while the phrase and first name went by, so the mark is taken afresh.
            g_speech.holdPosition = progress();
        }
    }
    if (g_speech.holdState == 1 && !g_speech.nameRequest) {
        uint32_t p = progress();
        // Requests added during the hold raise the mark; a fall below it means the request being
        // spoken has ended.
        if (p >= g_speech.holdPosition) {
            g_speech.holdPosition = p;
        } else {
            // The match has to be restored here, because stopstream sets playState to 0 and the
            // release further down then never runs.
            if (g_speech.speechVolume != 0)
                duckrelease(g_speech.releaseTicks);
            stopstream();
            g_speech.holdState = 0;
        }
    }
    // Waiting requests count as well, so the match is lowered before the first sound. The state
    // changes once per stretch of speech, which keeps the fades from restarting on each update.
    bool busy = SRM_pending(g_speech.stream) != 0;
    if (g_speech.playState == 1 && busy) {
        if (g_speech.speechVolume != 0)
            duckdown(g_speech.attackTicks);
        g_speech.playState = 2;
    } else if (g_speech.playState == 2 && !busy) {
        if (g_speech.speechVolume != 0)
            duckrelease(g_speech.releaseTicks);
        g_speech.playState = 1;
    }
}

namespace {

// The archive image, opened when speech is closed; null when it cannot be
// had. With names, the match's teams and players are looked up in it.
void openandname(bool names)
{
    // With names wanted the archive is read even when speech is open, as the offsets are looked up
    // in the image.
    if (!AUD_enabled(AUD_ENABLE_SPEECH) || (!names && g_speech.open))
        return;
    int32_t size = 0;
    void *image = INSTALL_loadfile(ARCHIVE, nullptr, 0, 0, 0, 0, &size);
    if (!image)
        return;
    // SPEECH_open copies its tables and loadnames stores plain numbers, so nothing points into the
    // image once it is freed.
    if (SPEECH_open(image, size) && names)
        loadnames(image, size);
    MEM_free(image);
}

} // namespace

void SPEECH_load()
{
    openandname(true);
}

void SPEECH_openresources()
{
    openandname(false);
}

int32_t SPEECH_isopen()
{
    return (int32_t)g_speech.open;
}

int32_t SPEECH_language()
{
    return g_speech.open ? g_speech.language : 0;
}

void SPEECH_free()
{
    if (!g_speech.open)
        return;
    stopstream();
    // The nodes start the one block that also holds the phrase index and the sample table, so this
    // frees all three.
    MEM_free(g_speech.nodes);
    SRM_closestream(g_speech.stream);
    SpeechState cleared = {};
    g_speech = cleared;
}
