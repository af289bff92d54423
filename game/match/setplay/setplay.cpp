// The set-play selection: which play a team offers or runs at a restart,
// the 18 plays of "stplay.dti" checked once at load, and the launch that
// unpacks one into the set-play buffer and hands its variant to the runner.
#include "game/match/setplay.h"

#include "engine/debug/print.h"
#include "engine/file/big.h"
#include "engine/file/pack.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/practice.h"
#include "game/match/settings.h"
#include "game/match/setplay/runner.h"
#include "game/match/setplay/takers.h"
#include "game/match/team.h"
#include "game/match/wall.h"
#include "game/match/teamai.h"

#include <cstdlib>
#include <cstring>

namespace {

// Moves one shared set-play selection from none to offering to running, so only one play is
// offered or run at a time. Loading checks the plays, SETPLAY_start or SETPLAY_cycleChoice makes
// an offer, and SETPLAY_tick counts it down and launches it. The launch chooses a variant from the
// restart, unpacks the play into the single buffer and passes it to the runner. Cancelling or
// finishing a play frees its handle and returns the selection to none.
constexpr uint32_t kLaunchTicks = 180;
// A press of the choice allows this much more time, but not past kLaunchTicks: presses at timer 0,
// 50, 100 and 150 set nextStep to 60, 110, 160 and 210, and the launch still comes at 180.
constexpr uint32_t kCycleTicks = 60;
constexpr uint32_t kShownTicks = 300;

// The packed pointer goes into the archive given to SETPLAY_loadScripts and is no copy, so that
// memory must stay valid until SETPLAY_reset: a launch unpacks from it again.
struct Entry {
    const uint8_t *packed;
    int32_t length;
    int32_t usable;
};

// Loading clears the whole struct with memset, so its members must stay plain data. The started
// counts survive SETPLAY_reset and go back to zero only at the next load.
struct SetPlayState {
    Entry entries[SETPLAY_ENTRIES];
    SetPlaySelection selection;
    uint32_t started[2];
    alignas(4) uint8_t buffer[SETPLAY_BUFFER];
};

SetPlayState g_sp;

// Forgets the handle without freeing it, so a caller that holds one must free it first.
void clearSelection()
{
    SetPlaySelection &s = g_sp.selection;
    s = {};
    // Team 2 matches neither side, because the checks compare against index & 1.
    s.team = 2;
    s.offered = s.play = -1;
    s.handle = s.runner = -1;
}

// A practice match runs set plays only when its option allows them.
bool playsRefused()
{
    return SETTINGS_getMatchType(SETTINGS_get()) == 1 && !PRACT_setPlayOption();
}

// Plays 3..5 of a group serve the set-up's second side.
int32_t playIndex(const MatchTeam *team, int32_t offered)
{
    // An offered play 1 becomes play 1 for an even team index and play 4 for an odd one.
    return offered + ((team->index & 1) ? 3 : 0);
}

void cancel()
{
    SetPlaySelection &s = g_sp.selection;
    if (s.handle >= 0)
        RUNNER_freeHandle(s.handle, 1);
    clearSelection();
}

// Unpacks entry n into the buffer; its size, or 0.
int32_t unpack(int32_t n)
{
    const Entry &e = g_sp.entries[n];
    // The declared size is checked before unpacking, so an oversized play never reaches the
    // buffer. Whatever play the buffer held is overwritten, and a result of another length counts
    // as a failure.
    int32_t size = PACK_size(e.packed, e.length);
    if (size <= 0 || size > SETPLAY_BUFFER)
        return 0;
    int32_t got = PACK_unpack(e.packed, e.length, g_sp.buffer, SETPLAY_BUFFER);
    return got == size ? got : 0;
}

uint32_t groupOf(int32_t entry)
{
    return (uint32_t)entry / SETPLAY_GROUP_PLAYS;
}

// The free kick is central when the heading from the spot to the attacked
// goal's middle is within 171 of straight ahead.
bool central(const MatchTeam *team, const GamePoint &spot)
{
    int32_t attack = (team->side & 1) ? -1 : 1;
    GamePoint goal = {0, 0, attack * PITCH_get()->halfLength};
    GameDeltaHeading d;
    FX_deltaHeading(&spot, &goal, &d);
    // Straight ahead is heading 0 toward positive z and 512, half a turn, toward negative z. The
    // limit of 171 is a third of that half turn, about 60 degrees to either side.
    int32_t ahead = attack > 0 ? 0 : 512;
    int32_t off = std::abs(FX_wrapHeading(d.heading - ahead));
    return off <= 171;
}

} // namespace

// With no data, each entry stays unusable and no play can start. A refused entry is reported and
// the loop goes on, so one bad play does not cost the others.
void SETPLAY_loadScripts(const void *data, size_t size)
{
    std::memset(&g_sp, 0, sizeof g_sp);
    clearSelection();
    if (!data)
        return;
    const uint8_t *archive = static_cast<const uint8_t *>(data);
    for (int32_t n = 0; n < SETPLAY_ENTRIES; n++) {
        uint32_t offset = 0, length = 0;
        Entry &e = g_sp.entries[n];
        const char *why = nullptr;
        if (!BIG_findentry(archive, size, size, nullptr, n, &offset, &length)) {
            why = "it is missing from the archive";
        } else {
            e.packed = archive + offset;
            e.length = (int32_t)length;
            // The checks run from cheapest to deepest, and the contents are examined only once the
            // play has unpacked in full. The first failure sets why, which is also the verdict on
            // the entry.
            int32_t unpacked = PACK_size(e.packed, e.length);
            if (unpacked <= 0)
                why = "it is not a packed block";
            else if (unpacked > SETPLAY_BUFFER)
                why = "it unpacks to more than the set-play buffer holds";
            else if (!unpack(n))
                why = "it does not unpack";
            else
                PLAYFILE_check(g_sp.buffer, (size_t)unpacked, groupOf(n), &why);
        }
        e.usable = why == nullptr;
        if (why)
            PRINT_printf(PRINT_ALERT, "SETPLAY_loadScripts - set play %d of \"stplay.dti\" is refused: %s\n", (int)n,
                         why);
    }
}

void SETPLAY_prepareRunners()
{
    RUNNER_init();
}

// Any number may be passed; one out of range simply counts as not loaded.
int32_t SETPLAY_isLoaded(int32_t entry)
{
    return entry >= 0 && entry < SETPLAY_ENTRIES && g_sp.entries[entry].usable;
}

// Returns 0 and leaves the selection untouched when the offer is refused. The play counts from 0
// to 2 whichever side the team is; playIndex shifts it.
int32_t SETPLAY_start(MatchTeam *team, int32_t play)
{
    uint32_t phase = AI_getState()->phase;
    SetPlaySelection &s = g_sp.selection;
    if (playsRefused() || (phase != 1 && phase != 2 && phase != 5) || s.state == SETPLAY_RUNNING || play < 0 ||
        play > 2)
        return 0;
    // A play refused at load is never offered.
    uint32_t group = phase == 1 ? SETPLAY_GROUP_THROW_IN : phase == 2 ? SETPLAY_GROUP_CORNER : SETPLAY_GROUP_FREE_KICK;
    if (!SETPLAY_isLoaded((int32_t)group * SETPLAY_GROUP_PLAYS + playIndex(team, play)))
        return 0;
    s.state = SETPLAY_OFFERING;
    s.team = team->index & 1;
    s.offered = play;
    // Holds the place within the group only; the launch adds the group's base from the phase at
    // that moment.
    s.play = playIndex(team, play);
    // The timer starts at its limit, so the next SETPLAY_tick launches the play without the wait a
    // cycled choice gets.
    s.timer = kLaunchTicks;
    s.nextStep = kLaunchTicks;
    return 1;
}

void SETPLAY_cycleChoice(MatchTeam *team)
{
    SetPlaySelection &s = g_sp.selection;
    if (playsRefused() || s.state == SETPLAY_RUNNING)
        return;
    if (s.state == SETPLAY_NONE) {
        s.state = SETPLAY_OFFERING;
        s.team = team->index & 1;
        s.offered = 0;
        s.timer = 0;
        s.nextStep = kCycleTicks;
    } else {
        // Repeated presses go 0, 1, 2 and back to 0, each one pushing the launch back from the
        // present timer.
        s.offered = (s.offered + 1) % 3;
        s.nextStep = s.timer + kCycleTicks;
    }
    s.play = playIndex(team, s.offered);
}

// The selection is settled before the runner is ticked, so a play launched here gets its first
// runner tick in the same call and a cancelled one has already given up its handle.
void SETPLAY_tick()
{
    SetPlaySelection &s = g_sp.selection;
    const MatchStateBlock *b = AI_getState();
    if (s.state != SETPLAY_NONE)
        s.timer += AI_getFrameTicks();
    if (s.state == SETPLAY_OFFERING) {
        if (b->phase == 5 || b->phase == 1 || b->phase == 2) {
            if (s.timer >= kLaunchTicks || s.timer >= s.nextStep)
                SETPLAY_launch();
        } else {
            cancel();
        }
    } else if (s.state == SETPLAY_RUNNING) {
        const MatchPlayer *owner = MATCH_getBall()->owner;
        // The opponents having the ball ends the play, except while the ball is dead and the phase
        // before was open play. A ball without an owner does not end it.
        if ((b->phase == PHASE_IN_PLAY || b->previousPhase != PHASE_IN_PLAY) && owner &&
            (owner->team->index & 1) != s.team)
            cancel();
    }
    RUNNER_tick();
}

// Expects an offer in place. Any phase other than 1 or 2 is treated as a free kick.
void SETPLAY_launch()
{
    SetPlaySelection &s = g_sp.selection;
    const MatchStateBlock *b = AI_getState();
    MatchTeam *team = MATCH_getTeam(s.team & 1);
    const GamePoint &spot = MATCH_getBall()->restartSpot;
    int32_t base, variant;
    if (b->phase == 1) {
        int32_t attack = (team->side & 1) ? -1 : 1;
        base = SETPLAY_GROUP_THROW_IN * SETPLAY_GROUP_PLAYS;
        // Multiplying by the attack direction makes z count toward the attacked goal. On a pitch
        // 4000 long, a throw at z -1200 by a team attacking negative z gives 1200, over 1000, and
        // so variant 1.
        variant = spot.z * attack > PITCH_get()->length / 4 ? 1 : 0;
    } else if (b->phase == 2) {
        base = SETPLAY_GROUP_CORNER * SETPLAY_GROUP_PLAYS;
        variant = 0;
    } else {
        base = SETPLAY_GROUP_FREE_KICK * SETPLAY_GROUP_PLAYS;
        bool mid = central(team, spot);
        // Without a wall a wide spot gives 0 and a central one 2; with a wall they give 1 and 3.
        variant = (b->aiFlags & AIFLAG_WALL_FORMED) ? (mid ? 3 : 1) : (mid ? 2 : 0);
    }
    int32_t entry = base + s.play;
    // The play must be unpacked again, since the buffer holds just the last play put there.
    // SETPLAY_isLoaded comes first so that unpack sees only checked entries.
    if (s.play < 0 || !SETPLAY_isLoaded(entry) || !unpack(entry)) {
        cancel();
        return;
    }
    // The play's first word is the offset of a table of four-byte offsets, one per variant.
    // Variant 2 reads the word 8 bytes into that table.
    uint32_t at = PLAYFILE_u32(g_sp.buffer, PLAYFILE_u32(g_sp.buffer, 0) + 4 * (uint32_t)variant);
    s.handle = RUNNER_newHandle(g_sp.buffer, at);
    if (s.handle < 0) {
        cancel();
        return;
    }
    s.runner = RUNNER_start(team, SETPLAY_trackCallback, SETPLAY_finished, s.handle);
    // A play none of whose tracks can be filled does not start: its handle
    // goes back and the selection is cleared, so the team's next restart
    // may try again.
    if (s.runner < 0) {
        cancel();
        return;
    }
    s.state = SETPLAY_RUNNING;
    // From here the timer counts the time since the launch, which SETPLAY_getShownPlay uses.
    s.timer = 0;
    g_sp.started[s.team & 1]++;
}

// True once the running play's director track is done; the taker waits for this before he plays
// the ball.
int32_t SETPLAY_isReady()
{
    const SetPlayRunner *r = RUNNER_get();
    return g_sp.selection.state == SETPLAY_RUNNING && r->active && (r->director.flags & TRACK_DONE);
}

int32_t SETPLAY_isRunning()
{
    return g_sp.selection.state == SETPLAY_RUNNING;
}

// Gives 0 to 2 for an offer, 3 to 5 for a running play and -1 for nothing to show. Offered play 1
// shows as 1, then as 4 until 300 ticks after the launch, then as -1.
int32_t SETPLAY_getShownPlay(const MatchTeam *team)
{
    const SetPlaySelection &s = g_sp.selection;
    if (s.state == SETPLAY_NONE || !team || (team->index & 1) != s.team)
        return -1;
    if (s.state == SETPLAY_RUNNING)
        return s.timer > kShownTicks ? -1 : s.offered + 3;
    return s.offered;
}

void SETPLAY_reset()
{
    cancel();
    RUNNER_stopAll();
    // With the entries gone, no play can start until SETPLAY_loadScripts runs again.
    std::memset(g_sp.entries, 0, sizeof g_sp.entries);
}

void SETPLAY_stop()
{
    SETPLAY_reset();
}

void SETPLAY_onStoppage() {}

// Leaves out untouched when it returns 0, so the caller must test the result.
int32_t TEAMAI_wallPoint(int32_t which, GamePoint *out)
{
    const MatchStateBlock *b = AI_getState();
    if (!(b->aiFlags & AIFLAG_WALL_FORMED) || which < 0 || which > 2)
        return 0;
    *out = b->wall[which];
    return 1;
}

// A nonzero second argument puts the player in the receiver slot and a zero one puts back the
// receiver saved before. Once the ball is in play neither happens, so the slots stay as they are.
void SETPLAY_trackCallback(MatchPlayer *player, const uint32_t *arguments)
{
    if (AI_getState()->phase == PHASE_IN_PLAY)
        return;
    uint32_t slot = arguments[0] % 3;
    MatchTeam *team = player->team;
    if (arguments[1]) {
        // The old receiver must be saved before TEAMAI_setReceiver replaces him.
        g_sp.selection.slotPlayers[slot] = team->receivers[slot];
        TEAMAI_setReceiver(team, player, (int32_t)slot);
    } else {
        TEAMAI_setReceiver(team, g_sp.selection.slotPlayers[slot], (int32_t)slot);
    }
}

// Clearing the selection makes SETPLAY_isRunning false, which lets a taker still waiting on the
// play go on to an ordinary kick.
void SETPLAY_finished(int32_t handle, MatchTeam *team)
{
    (void)team;
    RUNNER_freeHandle(handle, 0);
    clearSelection();
}

const SetPlaySelection *SETPLAY_getSelection()
{
    return &g_sp.selection;
}

// Reads the team's live receiver slots, so the answer follows the changes SETPLAY_trackCallback
// makes during the play.
MatchPlayer *SETPLAY_runnerOf(MatchTeam *team, int32_t slot)
{
    const SetPlaySelection &s = g_sp.selection;
    if (s.state != SETPLAY_RUNNING || (team->index & 1) != s.team || slot < 0 || slot > 2)
        return nullptr;
    return team->receivers[slot];
}

void SETPLAY_postRunUp(MatchPlayer *taker)
{
    (void)taker;
    SETPIECE_getTaker()->runUpRequest = 1;
}

uint32_t SETPLAY_startedCount(uint32_t team)
{
    return g_sp.started[team & 1];
}
