// What makes the machines ready for one match: hosting or joining with the
// name exchange, and the pre-match synchronisation (seed, player blocks,
// build check, team selection, settings, database changes). Everything a
// peer sends is checked before it is used.
#include "game/comm/fenetstate.h"

#include "game/comm/netgame.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/db/msetup.h"
#include "game/data/db/xchg.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/core/fe.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/screens/controller.h"
#include "game/match/matchtime.h"
#include "game/match/teamai.h"
#include "game/sim/rng.h"

#include "engine/file/fileload.h"
#include "engine/input/inputstate.h"
#include "engine/input/key.h"
#include "engine/sys/poll.h"
#include "engine/timer/timer.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t VERSION_TAG[4] = {'S', 'R', 'E', 'V'};
// The 14 words and the crest take 32 bytes, which leaves 256 for the two names. MSETUP_NAMEUNITS
// can therefore be at most 64 before writeSetup() runs past the block.
constexpr int32_t SETUP_BYTES = 288;
constexpr int32_t VERSION_WAIT_SECONDS = 60;
constexpr int32_t EXCHANGE_ALL = 15;
// Must equal SLOW_RATE in fenet.cpp, because pump() recognises the network rate by that value when
// it puts the normal one back.
constexpr uint32_t NETWORK_RATE = 15;

enum : int32_t {
    NET_MODE = 2,
    NET_START = 6,
    NET_STOP = 7,
    NET_LOCALINDEX = 10,
    NET_AMHOST = 11,
    NET_ERRORS = 12,
    NET_INSESSION = 13,
    NET_CONNECTED = 15,
    NET_BARRIER = 23,
    NET_SENDRELIABLE = 33,
    NET_TAKERELIABLE = 34,
    NET_WAITRELIABLE = 35,
    NET_GAMELIST = 41,
    NET_TARGET = 43,
    NET_ALLINFO = 44,
};

std::string g_versionOverride;
// A flag apart from the text, so that an override with no characters still replaces the modules'
// versions.
bool g_overridden = false;

void putU32(uint8_t *p, uint32_t v)
{
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01, and getU32() reads it back the same
    // on any machine.
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

uint32_t getU32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void putU16(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

uint16_t getU16(const uint8_t *p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

bool inSession()
{
    return NETGAME_control(NET_INSESSION, nullptr, 0) != 0;
}

bool hosting()
{
    return NETGAME_control(NET_AMHOST, nullptr, 0) != 0;
}

bool barrier()
{
    return NETGAME_control(NET_BARRIER, nullptr, 0) != 0;
}

std::string versionText()
{
    if (g_overridden)
        return g_versionOverride;
    std::string text;
    // The parts are joined without separators and a null part adds nothing. The order is part of
    // the comparison, so changing it makes this machine differ from one that keeps the old order.
    for (const char *part : {FE_versionText(), AI_getVersion(), KVDB_getVersion(), TOURN_getVersion()})
        text += part ? part : "";
    return text;
}

void writeVersionFile(int32_t index, const uint8_t *text, int32_t length)
{
    char name[32];
    // The index must be a checked slot number, as it becomes part of the file name: 3 gives
    // user\vers3.dat. The result of the save is not looked at, so a failed write doesn't stop the
    // check.
    std::snprintf(name, sizeof name, "user\\vers%d.dat", index);
    FILE_trysave(name, text, (uint32_t)length);
}

// The team selection as one 288-byte block, field by field.
void writeSetup(const MsetupState *s, uint8_t *out)
{
    uint8_t *p = out;
    // Writes one word and moves p on, so the order of the calls is the layout. readSetup() must
    // follow the same order field for field.
    auto u16 = [&p](uint32_t v) {
        putU16(p, v);
        p += 2;
    };
    u16(s->restoreRequest);
    for (int i = 0; i < 2; i++)
        u16(s->teamIds[i]);
    for (int i = 0; i < 2; i++)
        u16(s->leagueIds[i]);
    for (int i = 0; i < 2; i++)
        u16(s->altTeamIds[i]);
    for (int i = 0; i < 2; i++)
        u16(s->altLeagueIds[i]);
    u16(s->preferredLeague);
    u16(s->preferredTeam);
    for (int i = 0; i < 2; i++)
        u16(s->spareWords[i]);
    u16(s->regionText);
    putU32(p, s->sideCrest);
    p += 4;
    for (int side = 0; side < 2; side++)
        for (int i = 0; i < MSETUP_NAMEUNITS; i++)
            u16(s->sideNames[side][i]);
}

void readSetup(const uint8_t *in, MsetupState *s)
{
    const uint8_t *p = in;
    auto u16 = [&p]() {
        uint16_t v = getU16(p);
        p += 2;
        return v;
    };
    s->restoreRequest = u16();
    for (int i = 0; i < 2; i++)
        s->teamIds[i] = u16();
    for (int i = 0; i < 2; i++)
        s->leagueIds[i] = u16();
    for (int i = 0; i < 2; i++)
        s->altTeamIds[i] = u16();
    for (int i = 0; i < 2; i++)
        s->altLeagueIds[i] = u16();
    s->preferredLeague = u16();
    s->preferredTeam = u16();
    for (int i = 0; i < 2; i++)
        s->spareWords[i] = u16();
    s->regionText = u16();
    s->sideCrest = getU32(p);
    p += 4;
    for (int side = 0; side < 2; side++) {
        for (int i = 0; i < MSETUP_NAMEUNITS; i++)
            s->sideNames[side][i] = u16();
        // The name came from another machine and may fill every unit, so the last one is forced to
        // be the terminator.
        s->sideNames[side][MSETUP_NAMEUNITS - 1] = 0;
    }
}

void exchangeSeed()
{
    uint8_t seed[4];
    // Every machine draws a number, but a client's is replaced by the host's in FENET_share. The
    // host seeds with the number it sent as well, so that both generators start from the same
    // state.
    putU32(seed, RNG_next());
    FENET_share(seed, 4);
    RNG_seed(getU32(seed));
}

void exchangePlayers()
{
    FenetState &f = FENET_state();
    uint8_t block[FENET_PLAYERBYTES];
    // In mode 3 the host hands out the whole table of eight 70-byte blocks, 560 bytes in one
    // piece. In the other modes two machines swap their own blocks directly.
    if (NETGAME_control(3, nullptr, 0) == 3) {
        uint8_t all[FENET_SLOTS * FENET_PLAYERBYTES] = {};
        if (hosting())
            NETGAME_control(NET_ALLINFO, all, 0);
        FENET_share(all, (int32_t)sizeof all);
        for (int32_t i = 0; i < FENET_SLOTS; i++)
            FENET_readPlayer(all + i * FENET_PLAYERBYTES, &f.slots[i]);
        return;
    }
    // The host is always slot 0 and the joiner slot 1, so both machines fill the table alike and 1
    // - mine is the other side.
    int32_t mine = hosting() ? 0 : 1;
    f.slots[mine] = f.local;
    FENET_writePlayer(&f.local, block);
    // The same buffer is used for the answer, so this machine's block must be sent before the wait
    // overwrites it.
    NETGAME_control(NET_SENDRELIABLE, block, FENET_PLAYERBYTES);
    if (NETGAME_control(NET_WAITRELIABLE, block, FENET_PLAYERBYTES) == FENET_PLAYERBYTES)
        FENET_readPlayer(block, &f.slots[1 - mine]);
}

// The host compares every other machine's text with its own; the flag that
// the host settles reaches everyone.
int32_t versionCheck()
{
    FenetState &f = FENET_state();
    int32_t local = NETGAME_control(NET_LOCALINDEX, nullptr, 0);
    uint8_t mine[FENET_VERSIONHEADER + FENET_VERSIONMAX];
    int32_t mineLength = FENET_buildVersion(local, mine);
    int32_t mineText = mineLength - FENET_VERSIONHEADER;
    if (mineText > 0)
        writeVersionFile(local, mine + FENET_VERSIONHEADER, mineText);
    // Starts as a match, and only a message that differs or can't be read properly clears it.
    f.buildMatch = 1;
    if (!hosting()) {
        NETGAME_control(NET_SENDRELIABLE, mine, mineLength);
    } else {
        int32_t expected = NETGAME_control(NET_CONNECTED, nullptr, 0);
        int32_t received = 0;
        int32_t start = TIMER_ticks();
        uint8_t block[FENET_VERSIONHEADER + FENET_VERSIONMAX + 1];
        // The wait ends when every expected block has come, after 60 seconds, or when the session
        // ends, whichever is first.
        while (received < expected && TIMER_since(TIMER_ticks(), start) < VERSION_WAIT_SECONDS * TIMER_rate() &&
               inSession()) {
            POLL_system(0);
            int32_t got = NETGAME_control(NET_TAKERELIABLE, block, (int32_t)sizeof block);
            if (got <= 0) {
                POLL_forticks(1);
                continue;
            }
            // Counts blocks, not good messages: one that is skipped below still uses up one of
            // those expected.
            received++;
            // The version file is named by the machine the message came
            // from, never by an index the message gives.
            int32_t sender = NETGAME_lastBlockSender();
            int32_t textLength = 0;
            int32_t read = FENET_readVersion(block, got, sender, &textLength);
            // From here on sender is a slot number other than this machine's, which both the file
            // name and the message below rely on.
            if (read == 0 || sender < 0 || sender >= FENET_SLOTS || sender == local)
                continue;
            // An empty text on either side counts as the same build. Otherwise length and bytes
            // must agree, and the length is compared first so that memcmp stays within both texts.
            // A result of -1 is never the same.
            bool same = read == 1 && (textLength == 0 || mineText == 0 ||
                                      (textLength == mineText &&
                                       std::memcmp(block + FENET_VERSIONHEADER, mine + FENET_VERSIONHEADER,
                                                   (size_t)textLength) == 0));
            if (read == 1 && textLength > 0)
                writeVersionFile(sender, block + FENET_VERSIONHEADER, textLength);
            if (!same) {
                f.buildMatch = 0;
                FENET_queueOut(FENET_message(FENET_MSG_BUILD, (uint32_t)sender));
                break;
            }
        }
    }
    // A client gets here straight after sending its text, while the host comes only after its
    // collecting loop.
    barrier();
    uint8_t flag[4];
    putU32(flag, f.buildMatch);
    FENET_share(flag, 4);
    // Only an exact 1 counts as a match, so an odd value in the block can't reach the callers of
    // command 20.
    f.buildMatch = getU32(flag) == 1 ? 1 : 0;
    return (int32_t)f.buildMatch;
}

void exchangeSetup()
{
    uint8_t block[SETUP_BYTES];
    writeSetup(MSETUP_getState(), block);
    FENET_share(block, SETUP_BYTES);
    // The host's state is the source of the block and needs no reading back.
    if (!hosting())
        readSetup(block, MSETUP_getState());
}

// This machine's own choices that the host's record must not change.
struct OwnChoices {
    int32_t language, camera, hud[5], detail, music, noCommentary, commentary, effects, frontEnd;
};

OwnChoices remember(const SettingsRecord *s)
{
    // The values are matched to the struct by position and all are int32_t, so the compiler won't
    // notice two in the wrong order. Keep this list in step with OwnChoices.
    return {SETTINGS_getLanguage(s),
            SETTINGS_getCamera(s),
            {SETTINGS_getHudFlagA(s), SETTINGS_getHudFlagB(s), SETTINGS_getHudFlagC(s), SETTINGS_getHudFlagD(s),
             SETTINGS_getHudFlagE(s)},
            SETTINGS_getDetailLevel(s),
            SETTINGS_getMusicVolume(s),
            SETTINGS_getNoCommentary(s),
            SETTINGS_getCommentaryVolume(s),
            SETTINGS_getEffectsVolume(s),
            SETTINGS_getFrontEndVolume(s)};
}

void putBack(SettingsRecord *s, const OwnChoices &c)
{
    SETTINGS_setLanguage(s, c.language);
    SETTINGS_setCamera(s, c.camera);
    SETTINGS_setHudFlagA(s, c.hud[0]);
    SETTINGS_setHudFlagB(s, c.hud[1]);
    SETTINGS_setHudFlagC(s, c.hud[2]);
    SETTINGS_setHudFlagD(s, c.hud[3]);
    SETTINGS_setHudFlagE(s, c.hud[4]);
    SETTINGS_setDetailLevel(s, c.detail);
    SETTINGS_setMusicVolume(s, c.music);
    SETTINGS_setNoCommentary(s, c.noCommentary);
    SETTINGS_setCommentaryVolume(s, c.commentary);
    SETTINGS_setEffectsVolume(s, c.effects);
    SETTINGS_setFrontEndVolume(s, c.frontEnd);
}

// Runs on host and client alike, so neither plays with these options even if its record had them
// set. The user's values survive in the copy made by FENET_saveSettings.
void clearExtraFlags(SettingsRecord *s)
{
    SETTINGS_setBoundaryWalls(s, 0);
    SETTINGS_setRulesSpare(s, 0);
    SETTINGS_setWildSpin(s, 0);
    SETTINGS_setModeSpare0(s, 0);
    SETTINGS_setRandomStoppage(s, 0);
    SETTINGS_setModeSpare2(s, 0);
    SETTINGS_setModeSpare3(s, 0);
    SETTINGS_setContactTurn(s, 0);
}

// A client leaves a session whose host sent settings it cannot play by.
void leaveRefused()
{
    // Stopping comes first, as FENET_restoreSettings returns at once while a session is on.
    NETGAME_control(NET_STOP, nullptr, 0);
    FENET_restoreSettings();
    CONTROLLER_resetAssignments();
}

bool syncSettings()
{
    // The copy is taken before anything is changed; it is what leaveRefused() and the later
    // restores put back.
    FENET_saveSettings();
    SettingsRecord *active = SETTINGS_get();
    if (hosting()) {
        NETGAME_control(NET_SENDRELIABLE, active->bytes, SETTINGS_SIZE);
    } else {
        OwnChoices own = remember(active);
        SettingsRecord host{};
        int32_t got = NETGAME_control(NET_WAITRELIABLE, host.bytes, SETTINGS_SIZE);
        // A block of another size or without the tag is ignored and the own record stays. One that
        // passes here but has a byte out of range ends the session instead.
        if (got == SETTINGS_SIZE && SETTINGS_getTag(&host) == SETTINGS_TITLE_WORD) {
            if (!FENET_settingsInRange(&host)) {
                leaveRefused();
                return false;
            }
            // The record is received in a local one and copied only after the checks, so the
            // active settings never hold unchecked bytes.
            std::memcpy(active->bytes, host.bytes, SETTINGS_SIZE);
        }
        putBack(active, own);
    }
    // Applied after putBack(), so that what takes effect is the host's match rules with this
    // user's language, camera and volumes.
    SETTINGS_apply(active);
    clearExtraFlags(active);
    FE_applyAudioSettings(active);
    return true;
}

} // namespace

int32_t FENET_buildVersion(int32_t sender, uint8_t *out)
{
    std::string text = versionText();
    // A longer text is cut at 1023 bytes, which keeps the message within the 1035 bytes the caller
    // must provide. A 40-byte text from machine 2 gives the tag, 2, 40 and the text, 52 bytes in
    // all.
    int32_t length = (int32_t)std::min<size_t>(text.size(), FENET_VERSIONMAX);
    std::memcpy(out, VERSION_TAG, 4);
    putU32(out + 4, (uint32_t)sender);
    putU32(out + 8, (uint32_t)length);
    std::memcpy(out + FENET_VERSIONHEADER, text.data(), (size_t)length);
    return FENET_VERSIONHEADER + length;
}

int32_t FENET_readVersion(const uint8_t *message, int32_t length, int32_t sender, int32_t *textLength)
{
    *textLength = 0;
    // The length is tested before the tag, so that the reads below stay inside the 12-byte header.
    if (!message || length < FENET_VERSIONHEADER || std::memcmp(message, VERSION_TAG, 4) != 0)
        return 0;
    if ((int32_t)getU32(message + 4) != sender)
        return 0;
    uint32_t text = getU32(message + 8);
    // Compared as unsigned, so a huge length can't pass as a negative one. In a 52-byte message 40
    // is the largest length allowed and 41 gives -1; a smaller one is accepted and the bytes after
    // it are ignored.
    if (text > (uint32_t)FENET_VERSIONMAX || text > (uint32_t)(length - FENET_VERSIONHEADER))
        return -1;
    *textLength = (int32_t)text;
    return 1;
}

void FENET_setVersionOverride(const char *text)
{
    g_overridden = text != nullptr;
    // The text is copied, so the caller need not keep it.
    g_versionOverride = text ? text : "";
}

int32_t FENET_settingsInRange(const SettingsRecord *record)
{
    struct Range {
        uint8_t offset, high;
    };
    // Language, match options, rules, camera, overlays, volumes, game mode
    // and detail level: every byte the options and the match read by value.
    static const Range ranges[] = {
        {12, 14}, {13, 6},  {14, 2},  {15, 2},  {16, 1},  {18, 2},  {20, 5},  {21, 2},  {22, 3},
        {23, 1},  {24, 10}, {25, 1},  {26, 1},  {27, 1},  {29, 3},  {32, 1},  {33, 1},  {35, 1},
        {36, 1},  {37, 1},  {39, 10}, {41, 1},  {42, 10}, {43, 10}, {44, 10}, {45, 10}, {46, 18},
        {84, 100},
    };
    if (SETTINGS_getTag(record) != SETTINGS_TITLE_WORD)
        return 0;
    for (const Range &r : ranges) {
        // The bytes are unsigned, so only the upper limit, which is itself allowed, needs a test:
        // byte 13 may be 6 but not 7.
        if (record->bytes[r.offset] > r.high)
            return 0;
    }
    return 1;
}

// The blocks carry no label, so every machine must make the same calls in the same order with the
// same length. Two steps of equal size, such as the seed and the build flag, could be swapped
// without being noticed. The answer is 0 only when there is no session.
int32_t FENET_share(void *buffer, int32_t length)
{
    if (!inSession())
        return 0;
    if (!buffer || length <= 0)
        return 1;
    if (hosting()) {
        NETGAME_control(NET_SENDRELIABLE, buffer, length);
        return 1;
    }
    // Only a block of the buffer's own length replaces its bytes.
    std::string received((size_t)length, '\0');
    if (NETGAME_control(NET_WAITRELIABLE, received.data(), length) == length)
        std::memcpy(buffer, received.data(), (size_t)length);
    return 1;
}

// There is one copy only: saving again before a restore replaces the earlier record.
void FENET_saveSettings()
{
    FenetState &f = FENET_state();
    std::memcpy(f.saved.bytes, SETTINGS_get()->bytes, SETTINGS_SIZE);
    f.savedFlag = 1;
}

void FENET_restoreSettings()
{
    FenetState &f = FENET_state();
    // During a session the host's settings must stay. Several paths call this when a session ends,
    // and the flag lets only the first of them copy the record back.
    if (inSession() || !f.savedFlag)
        return;
    SettingsRecord *active = SETTINGS_get();
    std::memcpy(active->bytes, f.saved.bytes, SETTINGS_SIZE);
    SETTINGS_apply(active);
    f.savedFlag = 0;
    KVDB_setLanguage(SETTINGS_getLanguage(active));
    FE_applyAudioSettings(active);
    KVDB_reloadLanguageImage(SETTINGS_getLanguage(active));
}

// Every machine runs these steps in this order, since each one waits for a block the host or the
// other machine sends in the same step. The result of versionCheck() doesn't stop the sequence:
// another build is reported through the queue and the flag.
int32_t FENET_synchronise()
{
    barrier();
    exchangeSeed();
    exchangePlayers();
    versionCheck();
    exchangeSetup();
    // A refused record has already ended the session, so the database exchange and the last
    // barrier, which need the other machines, are left out.
    if (!syncSettings())
        return 0;
    XCHG_exchangeDatabase(EXCHANGE_ALL);
    KVDB_reloadLanguageImage(SETTINGS_getLanguage(SETTINGS_get()));
    CONTROLLER_resetAssignments();
    barrier();
    return 1;
}

namespace {

constexpr int SCAN_ESCAPE = 1;

// The waits of a host or join end on a network error, on Escape, and at the
// connect deadline. Mode 4 installs the error abort from the start, so the
// connect abort's own check runs here: a join with no host to find would
// otherwise wait for ever.
bool meetGoesOn()
{
    if (NETGAME_connectAborted() != 0)
        return false;
    const auto *keys = static_cast<const KeyStateTable *>(KEY_getstate(INPUT_STATE_DEVICE));
    // Without a key table there is no Escape to see and the wait goes on. Bit 0x80 of a key's byte
    // means that it is held down.
    return !keys || !(keys->keys[SCAN_ESCAPE] & 0x80);
}

bool join(const char *address)
{
    char target[64] = {};
    // An address longer than 63 characters is cut to fit with its terminator.
    if (address)
        std::snprintf(target, sizeof target, "%s", address);
    NETGAME_control(NET_TARGET, target, 0);
    // Asks again every 10 ticks until at least one game is listed, then the first on the list is
    // the one joined.
    while (NETGAME_refreshGames() < 1) {
        if (!meetGoesOn())
            return false;
        POLL_forticks(10);
    }
    while (!NETGAME_join(0)) {
        if (!meetGoesOn())
            return false;
        POLL_forticks(10);
        // The list is refreshed between attempts, so that a retry doesn't use an outdated entry.
        NETGAME_refreshGames();
    }
    return true;
}

} // namespace

int32_t FENET_meet(const char *address, int32_t host)
{
    // A join that names no host has nobody to wait for.
    if (!host && (!address || !address[0]))
        return 0;
    NETGAME_control(NET_MODE, nullptr, 4);
    if (!NETGAME_control(NET_START, nullptr, 0))
        return 0;
    // An attempt that fails further down leaves this rate set; pump() returns it to 30 when it
    // finds no session.
    MATCH_setInputRate(NETWORK_RATE);
    bool made = host ? NETGAME_host() != 0 : join(address);
    if (!made)
        return 0;
    uint8_t infos[FENET_SLOTS * FENET_PLAYERBYTES];
    int32_t known = 0;
    for (;;) {
        int32_t count = 0;
        // A pass without a result keeps the last known count, so the names need not arrive in the
        // same pass as the other condition.
        if (NETGAME_exchangeNames(infos, &count))
            known = count;
        // Both sides need at least two machines known. The host must also get 0 from command 16,
        // which a joiner doesn't ask.
        if (known >= 2 && (!host || NETGAME_control(16, nullptr, 0) == 0))
            break;
        if (!meetGoesOn())
            return 0;
        POLL_forticks(5);
    }
    return barrier() ? 1 : 0;
}
