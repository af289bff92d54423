// The run executor. The plays it runs have passed PLAYFILE_check, so every
// offset it follows lies inside the play and every command list ends.
#include "game/match/setplay/runner.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/aiming.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/search.h"
#include "game/match/team.h"
#include "game/match/wall.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Interprets one play at a time as lists of commands, one for the play as a whole and one for each
// player it holds. RUNNER_newHandle names the play data, RUNNER_start settles the mirroring and
// finds the players, and RUNNER_tick advances the tracks until one stops the play or the player
// tracks are all done. The state lives in g_run, so a handle must exist before a start and a
// second start is refused while a run is active. Moves pass through startMove, which plans the
// target and arc, and stepMove, which gives the player his next point each tick.
constexpr int32_t kArrived = 54;
// Arc points closer to the player than this are passed over, so that he is not sent to a spot he
// has nearly reached.
constexpr int32_t kArcSpacing = 32;

// A chain of checked steps can still sum past the coordinate range: a path
// that long ends at the range's edge instead of wrapping to the far side.
int32_t saturated(int64_t v)
{
    return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}

// The play data is borrowed, not copied, and must stay in place until the handle is freed. The
// users count makes RUNNER_freeHandle refuse while a run still reads it.
struct Handle {
    const uint8_t *play;
    uint32_t variant;
    int32_t inUse;
    int32_t users;
};

struct RunnerState {
    SetPlayRunner runner;
    Handle handle;
    // Indexed by the low bit of the team's index, with one bit per player slot: slot 4 is 0x10.
    // Bits are set once a start has succeeded and cleared by finishTrack.
    uint32_t masks[2];
};

RunnerState g_run;

int32_t holdHook(MatchPlayer *player, uint32_t argument, uint32_t state, PlayerHookOut *out)
{
    (void)player;
    (void)argument;
    (void)state;
    out->hook = holdHook;
    return 3;
}

MatchTeam *chosenTeam(const MatchTeam *team, bool opponents)
{
    return opponents ? team->opponent : const_cast<MatchTeam *>(team);
}

MatchPlayer *goalkeeperOf(MatchTeam *team)
{
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        if (p->position == 0 && !(p->playerFlags & (PLAYERFLAG_EXCLUDED | PLAYERFLAG_OFF_PITCH)))
            return p;
    }
    return nullptr;
}

// The low bit of the code picks the side and the rest the role: 3 is role 1 with the low bit set,
// the opponents' goalkeeper.
MatchPlayer *rolePlayer(uint32_t code, const MatchTeam *team)
{
    MatchTeam *t = chosenTeam(team, code & 1);
    uint32_t phase = AI_getState()->phase;
    MatchPlayer *p = nullptr;
    switch (code >> 1) {
    case 1:
        p = goalkeeperOf(t);
        break;
    case 2:
        p = t->passReceiver;
        break;
    case 3:
        p = t->ballPlayer;
        break;
    case 4:
        p = MATCH_getBall()->owner;
        break;
    case 5:
        p = phase < 7 ? AI_getState()->restartTaker : nullptr;
        break;
    case 6:
        p = phase <= 6 ? SETPLAY_getReceiver() : nullptr;
        break;
    default:
        break;
    }
    // The ball's owner may belong to the other side, so the team is checked here for every role.
    // The flag test also drops a player whom an earlier track of the same start has taken.
    if (p && (p->team != t || (p->playerFlags & PLAYERFLAG_OFF_PITCH)))
        return nullptr;
    return p;
}

// The director's index of -1 has no bit, and shifting by a negative count is undefined, so it
// yields 0 and leaves doneMask alone.
uint32_t trackBit(const SetPlayTrack &t)
{
    return t.index < 0 ? 0 : 1u << t.index;
}

// May run twice for one track, at its end and again from RUNNER_stop. TRACK_DONE keeps the second
// call from touching the speed or hook of a player already handed back.
void finishTrack(SetPlayRunner &r, SetPlayTrack &t)
{
    // While TRACK_TAKEOVER is set the hook has not been installed and no command has run, so there
    // is nothing to undo.
    if (t.player && !(t.flags & (TRACK_DONE | TRACK_TAKEOVER))) {
        PLAYER_setRunSpeed(t.player, t.savedSpeed ? t.savedSpeed : t.walkSpeed);
        PLAYER_clearHook(t.player);
    }
    if (t.player)
        g_run.masks[t.player->team->index & 1] &= ~(1u << t.player->slot);
    r.doneMask |= trackBit(t);
    t.flags |= TRACK_DONE;
}

bool installHook(SetPlayTrack &t)
{
    // The flag is read only at installation, which is why PLAYOP_HOLD_FLAGS has to install the
    // hook again after changing it.
    bool interruptible = t.flags & TRACK_INTERRUPTIBLE;
    if (!PLAYER_setHook(t.player, holdHook, holdHook, 0, interruptible ? 0 : 1))
        return false;
    t.flags |= TRACK_HOOKED;
    return true;
}

const uint8_t *play()
{
    return g_run.handle.play;
}

uint32_t arg(const SetPlayTrack &t, uint32_t k)
{
    return PLAYFILE_u32(play(), t.command + PLAYFILE_COMMAND_SIZE + 4 * k);
}

// Runs once per move, because t.run stays nonzero from here until arrival. The target is built
// from where the player stands now, not from where the last move should have ended.
void startMove(SetPlayRunner &r, SetPlayTrack &t)
{
    uint32_t flags = PLAYFILE_u16(play(), t.command + 8);
    int32_t turn = PLAYFILE_i16(play(), t.command + 10);
    uint32_t first = PLAYFILE_u32(play(), t.command + 16);
    const GamePoint *at = MATCH_getPlayerIntPosition(t.player);
    RUNNER_buildPath(play(), r.variant, first, flags, r.team, r.mirror, at, &t.target);
    PITCH_clampToPitch(&t.target);
    // Mirroring across x reverses the sense of a turn. Mirror bit 0 is a half turn of the play,
    // which keeps it.
    if (r.mirror & 2)
        turn = -turn;
    GameDeltaHeading d;
    FX_deltaOctHeading(at, &t.target, &d);
    t.arcActive = 0;
    if (turn != 0 && !(d.distance < 50 && std::abs(turn) < 200)) {
        // The corner lies half the leg / cos(turn) out along the turned
        // heading; a quarter turn or more was refused at load.
        int32_t c = FIX_cos(turn);
        // A leg of 1000 with a cosine of one half (32768) gives 500 * 65536 / 32768 = 1000. The
        // shift is done in 64 bits because a half leg above 32767 would overflow 32.
        int32_t reach = (int32_t)(((int64_t)(d.distance / 2) << 16) / c);
        GamePoint corner;
        FX_offsetPolar(at, reach, d.heading + turn, &corner);
        // Longer legs get a larger step setting, up to 3: a distance of 200 gives 1, 600 gives 3,
        // and 1000 gives 4, which is cut to 3.
        int32_t k = d.distance / 256 + 1;
        FX_arcInit(at, &t.target, &corner, &t.arc, k > 3 ? 3 : k);
        t.arcActive = 1;
    }
    t.run = (flags & PLAYMOVE_WALK) ? 1 : 2;
}

// The next point of the move; true once he is there.
bool stepMove(SetPlayTrack &t)
{
    const GamePoint *at = MATCH_getPlayerIntPosition(t.player);
    GameDelta d;
    // Arrival is measured to the target and not along the arc, so a move can end with arc points
    // left over.
    if (FX_deltaOct(at, &t.target, &d) <= kArrived)
        return true;
    GamePoint next = t.target;
    // Each point drawn is used up, even when passed over. Once the arc runs out, next still holds
    // the target and he heads straight for it.
    while (t.arcActive) {
        GamePoint q;
        if (!FX_arcNext(&t.arc, &q)) {
            t.arcActive = 0;
            break;
        }
        GameDelta e;
        if (FX_deltaOct(at, &q, &e) >= kArcSpacing) {
            next = q;
            PITCH_clampToPitch(&next);
            break;
        }
    }
    if (t.run == 1)
        PLAYER_moveTo(t.player, &next);
    else
        PLAYER_goTo(t.player, &next);
    return false;
}

// 0 waiting, 1 done, 2 stop the play.
int32_t runCommands(SetPlayRunner &r, SetPlayTrack &t)
{
    // Commands run back to back within one tick until one has to wait. A waiting command keeps its
    // place and is entered again next tick, so its case must tell a first visit from a later one.
    for (;;) {
        uint32_t opcode = PLAYFILE_u32(play(), t.command);
        bool next = true;
        switch (opcode) {
        case PLAYOP_MOVE:
            if (!t.player)
                break;
            if (!t.run)
                startMove(r, t);
            if (!stepMove(t))
                return 0;
            t.run = 0;
            break;
        case PLAYOP_RAISE:
            // Collected apart from r.events, so that every track sees the event next tick whatever
            // the order of the tracks.
            r.nextEvents |= arg(t, 0);
            break;
        case PLAYOP_WAIT_EVENTS:
            // Zero means the wait has not begun. A wait for 0x5 that sees 0x1 keeps 0x4 and passes
            // once that arrives, so the events may come in different ticks.
            if (!t.waiting)
                t.waiting = (int32_t)arg(t, 0);
            t.waiting &= ~(int32_t)r.events;
            next = t.waiting == 0;
            break;
        case PLAYOP_HOLD_FLAGS: {
            uint32_t bits = arg(t, 0) & (TRACK_KEEP | TRACK_INTERRUPTIBLE);
            uint32_t before = t.flags;
            t.flags = arg(t, 1) ? t.flags | bits : t.flags & ~bits;
            if (t.player && (before ^ t.flags) & TRACK_INTERRUPTIBLE) {
                PLAYER_clearHook(t.player);
                installHook(t);
            }
            break;
        }
        case PLAYOP_STOP:
            return 2;
        case PLAYOP_END:
            finishTrack(r, t);
            return 1;
        case PLAYOP_DONE:
            r.doneMask |= trackBit(t);
            break;
        case PLAYOP_WAIT_DONE:
            // All the named bits must be set. Done bits count at once, unlike events: a later
            // track sees them in the same tick.
            next = (r.doneMask & arg(t, 0)) == arg(t, 0);
            break;
        case PLAYOP_CALLBACK:
            if (r.trackCallback && t.player) {
                uint32_t a[2] = {arg(t, 0), arg(t, 1)};
                r.trackCallback(t.player, a);
            }
            break;
        case PLAYOP_WAIT_TICKS:
            // A wait of 3 at one tick a frame loads 4, counts 3, 2, 1 and passes on the third
            // visit. A wait of 0 passes at once.
            if (!t.waiting)
                t.waiting = (int32_t)arg(t, 0) + 1;
            t.waiting -= (int32_t)AI_getFrameTicks();
            next = t.waiting <= 1;
            // A frame of several ticks can carry the count below zero, so it is reset for the next
            // wait to load its own.
            if (next)
                t.waiting = 0;
            break;
        case PLAYOP_ANIM_FLAGS:
            // Clearing comes after setting, so a bit named in both arguments ends up clear. A
            // speed of -1 leaves the speed as it is.
            t.animFlags = (t.animFlags | arg(t, 0)) & ~arg(t, 1);
            if ((int32_t)arg(t, 2) != -1 && t.player)
                PLAYER_setRunSpeed(t.player, (int32_t)arg(t, 2));
            break;
        default:
            break;
        }
        if (!next)
            return 0;
        // The second word of a command is its length in bytes, which leads to the next one.
        t.command += PLAYFILE_u32(play(), t.command + 4);
        t.step++;
    }
}

int32_t stepTrack(SetPlayRunner &r, SetPlayTrack &t)
{
    if (t.flags & TRACK_DONE)
        return 1;
    MatchPlayer *p = t.player;
    if (t.index >= 0) {
        if (!p || (p->playerFlags & PLAYERFLAG_OFF_PITCH)) {
            t.player = nullptr;
            finishTrack(r, t);
            return 1;
        }
        // Without TRACK_KEEP the play lets go of a player as soon as he has the ball, is under a
        // controller or is due to receive a pass. This comes before the takeover, so such a player
        // is not hooked first.
        if (!(t.flags & TRACK_KEEP) &&
            (MATCH_getBall()->owner == p || p->controller || p->team->passReceiver == p)) {
            finishTrack(r, t);
            return 1;
        }
        if (t.flags & TRACK_SUSPENDED)
            return 0;
        if (t.flags & TRACK_TAKEOVER) {
            // If the hook is refused, an interruptible track is suspended, while any other keeps
            // TRACK_TAKEOVER and tries again next tick.
            if (!installHook(t)) {
                if (t.flags & TRACK_INTERRUPTIBLE)
                    t.flags |= TRACK_SUSPENDED;
                return 0;
            }
            t.flags &= ~TRACK_TAKEOVER;
        } else if ((t.flags & TRACK_RESUMED) && t.run) {
            t.flags &= ~TRACK_RESUMED;
            // Makes the pending move plan again from the player's present position, since the old
            // arc began somewhere else.
            t.run = 0;
        } else if ((t.flags & TRACK_HOOKED) && !(p->flags & PFLAG_HOOK_MODE)) {
            // The player has dropped out of hook mode although the track still holds him, so the
            // hook and his saved speed are put back.
            installHook(t);
            PLAYER_setRunSpeed(p, t.savedSpeed);
        }
    }
    return runCommands(r, t);
}

void initTrack(SetPlayRunner &r, SetPlayTrack &t, int32_t index)
{
    std::memset(&t, 0, sizeof t);
    t.index = index;
    t.view = PLAYFILE_track(play(), r.variant, index);
    t.command = t.view.commands;
}

} // namespace

void RUNNER_init()
{
    std::memset(&g_run, 0, sizeof g_run);
    g_run.runner.handle = -1;
    g_run.runner.id = -1;
}

int32_t RUNNER_newHandle(const uint8_t *data, uint32_t variant)
{
    if (g_run.handle.inUse)
        return -1;
    g_run.handle = {data, variant, 1, 0};
    return 0;
}

int32_t RUNNER_freeHandle(int32_t handle, int32_t force)
{
    // A handle that is wrong or already free also reports 2, so freeing twice does no harm.
    if (handle != 0 || !g_run.handle.inUse)
        return 2;
    if (g_run.handle.users > 0) {
        if (!force)
            return 1;
        RUNNER_stopAll();
    }
    g_run.handle = {};
    return 2;
}

int32_t RUNNER_referencePoint(uint32_t code, const MatchTeam *team, uint32_t mirror, GamePoint *point)
{
    const PitchGeometry *pitch = PITCH_get();
    // A turn of the play (mirror along z with x) turns the sides with it.
    bool flip = ((mirror & 1) != 0) != ((mirror & 2) != 0);
    // With both mirror bits set x is turned twice and stays as it was, so only a single bit
    // changes the side.
    int32_t sx = ((code & 1) != 0) != flip ? -1 : 1;
    // Bit 1 picks the own side: the own goal, or the opposing team.
    bool own = code & 2;
    // The goal's z follows the side the team plays on and not the mirror bits.
    int32_t attack = (team->side & 1) ? -1 : 1;
    int32_t goalZ = (own ? -attack : attack) * pitch->halfLength;
    switch (code >> 2) {
    case 1:
    case 2: {
        // Filled apart from the result, so that a failed lookup leaves the caller's point
        // untouched.
        GamePoint wall;
        if (!TEAMAI_wallPoint((code >> 2) == 2 ? 0 : ((code & 1) ? 2 : 1), &wall))
            return 0;
        *point = wall;
        return 1;
    }
    case 3:
        *point = MATCH_getBall()->restartSpot;
        return 1;
    case 4:
        *point = MATCH_getBall()->pos;
        return 1;
    case 5:
        *point = {sx * pitch->goalHalfWidth, 0, goalZ};
        return 1;
    case 6:
        *point = {0, 0, goalZ};
        return 1;
    case 7: {
        MatchPlayer *p = chosenTeam(team, own)->ballPlayer;
        if (!p)
            return 0;
        *point = *MATCH_getPlayerIntPosition(p);
        return 1;
    }
    // Keeps the caller's z, as kind 9 keeps its x, so the point must hold a sensible value before
    // the call.
    case 8:
        *point = {sx * pitch->halfWidth, 0, point->z};
        return 1;
    case 9:
        *point = {point->x, 0, goalZ};
        return 1;
    case 10:
        *point = {sx * pitch->halfWidth, 0, goalZ};
        return 1;
    default:
        return 0;
    }
}

void RUNNER_buildPath(const uint8_t *data, uint32_t variant, uint32_t first, uint32_t moveFlags,
                      const MatchTeam *team, uint32_t mirror, const GamePoint *start, GamePoint *out)
{
    GamePoint previous = *start;
    uint32_t at = variant + first;
    for (;;) {
        uint32_t kind = PLAYFILE_u16(data, at);
        uint32_t refA = PLAYFILE_u16(data, at + 2), refB = PLAYFILE_u16(data, at + 4);
        uint32_t refC = PLAYFILE_u16(data, at + 6);
        int32_t a = PLAYFILE_i32(data, at + 12), b = PLAYFILE_i32(data, at + 16);
        GamePoint A = {0, 0, 0};
        // Codes 0 to 3 have kind 0 and name no point, so A stays at the centre of the pitch.
        if (refA > 3) {
            A = previous;
            RUNNER_referencePoint(refA, team, mirror, &A);
        }
        int32_t dx, dz;
        if (kind == 0) {
            dx = a;
            dz = b;
            // An offset of (100, 200) becomes (-100, -200) with bit 0, (-100, 200) with bit 1 and
            // (100, -200) with both.
            if (mirror & 1) {
                dx = -dx;
                dz = -dz;
            }
            if (mirror & 2)
                dx = -dx;
        } else {
            GamePoint B = A;
            RUNNER_referencePoint(refB, team, mirror, &B);
            GameDeltaHeading h;
            FX_deltaHeading(&A, &B, &h);
            // The heading is taken between points already placed for this side, so only the sense
            // of the turn is left to mirror.
            int32_t turn = (mirror & 2) ? -b : b;
            GamePoint d;
            FX_polarDelta(a, h.heading + turn, &d);
            dx = d.x;
            dz = d.z;
        }
        // By default each point adds to the one before. With PLAYMOVE_FROM_REFERENCE the sum
        // starts again from a reference, and the earlier points matter only where a reference
        // borrows a coordinate from them.
        GamePoint base = previous;
        if (moveFlags & PLAYMOVE_FROM_REFERENCE) {
            base = A;
            if (refC > 3)
                RUNNER_referencePoint(refC, team, mirror, &base);
        }
        previous = {saturated((int64_t)base.x + dx), 0, saturated((int64_t)base.z + dz)};
        uint32_t next = PLAYFILE_u32(data, at + 20);
        // Links are offsets from the variant, and 0 ends the chain.
        if (next == 0)
            break;
        at = variant + next;
    }
    *out = previous;
}

int32_t RUNNER_start(MatchTeam *team, SetPlayTrackCallback trackCallback, SetPlayFinishCallback finishCallback,
                     int32_t handle)
{
    SetPlayRunner &r = g_run.runner;
    if (r.active || handle != 0 || !g_run.handle.inUse)
        return -1;
    const uint8_t *data = play();
    uint32_t variant = g_run.handle.variant;
    std::memset(&r, 0, sizeof r);
    r.handle = handle;
    r.team = team;
    r.variant = variant;
    r.trackCount = PLAYFILE_u32(data, variant + 8);
    // Bits of tracks the play does not have stay set, so waiting on one cannot block.
    r.doneMask = 0xFFFFFFFFu;
    r.trackCallback = trackCallback;
    r.finishCallback = finishCallback;
    uint32_t mirrorFlags = PLAYFILE_u16(data, variant + 12);
    GamePoint origin = MATCH_getBall()->restartSpot;
    RUNNER_referencePoint(PLAYFILE_u16(data, variant + 14), team, 0, &origin);
    // Flag bit 0 tells which side the play is laid out for: with it set, the play is mirrored when
    // the origin's x is negative, otherwise when it is not.
    bool mirrorX = (mirrorFlags & 1) ? origin.x < 0 : origin.x >= 0;
    r.mirror = mirrorX ? 2 : 0;
    // Flipping both bits turns z and keeps the choice made for x: 0 becomes 3, where x is turned
    // twice, and 2 becomes 1, where x and z are both turned.
    if ((team->side & 1) != ((mirrorFlags >> 1) & 1))
        r.mirror ^= 3;
    initTrack(r, r.director, -1);
    MatchPlayer *chosen[SETPLAY_MAX_TRACKS] = {};
    bool found = true;
    for (uint32_t k = 0; k < r.trackCount && found; k++) {
        SetPlayTrack &t = r.tracks[k];
        initTrack(r, t, (int32_t)k);
        uint32_t rec = t.view.record;
        uint32_t kind = PLAYFILE_u16(data, rec + 12), code = PLAYFILE_u32(data, rec + 16);
        uint32_t flags = PLAYFILE_u32(data, rec + 20);
        MatchPlayer *p;
        // The code is a path offset for kind 0, whose end point is the spot to search from, and a
        // role code for any other kind.
        if (kind == 0) {
            GamePoint zero = {0, 0, 0}, spot;
            RUNNER_buildPath(data, variant, code, 0, team, r.mirror,
                             (flags & PLAYTRACK_POINT_RELATIVE) ? &origin : &zero, &spot);
            MatchTeam *from = chosenTeam(team, flags & PLAYTRACK_OPPONENTS);
            p = TEAM_nearestAvailable(&spot, from, TEAM_NO_ID, 0);
            if (!p)
                p = TEAM_nearestWithDistance(&spot, from, TEAM_NO_ID, nullptr);
        } else {
            p = rolePlayer(code, team);
        }
        // One player cannot serve two tracks. A repeat counts as no player found and the whole
        // start fails.
        for (uint32_t j = 0; j < k && p; j++)
            if (chosen[j] == p)
                p = nullptr;
        if (!p) {
            found = false;
            break;
        }
        chosen[k] = p;
        // A temporary mark that makes rolePlayer and goalkeeperOf pass over him for the later
        // tracks.
        p->playerFlags |= PLAYERFLAG_OFF_PITCH;
        t.player = p;
        t.walkSpeed = t.savedSpeed = PLAYER_getSpeed(p);
        r.doneMask &= ~(1u << k);
        // The hook waits for the first tick, so a start that fails has no hooks or speeds to
        // restore.
        t.flags |= TRACK_TAKEOVER | PLAYFILE_u16(data, rec + 14);
    }
    // Runs before the result is looked at, so the temporary mark comes off after a failed start
    // too.
    for (MatchPlayer *p : chosen)
        if (p)
            p->playerFlags &= ~PLAYERFLAG_OFF_PITCH;
    if (!found) {
        std::memset(&r, 0, sizeof r);
        r.handle = r.id = -1;
        return -1;
    }
    for (uint32_t k = 0; k < r.trackCount; k++) {
        MatchPlayer *p = r.tracks[k].player;
        g_run.masks[p->team->index & 1] |= 1u << p->slot;
    }
    r.active = 1;
    r.id = 0;
    g_run.handle.users++;
    return 0;
}

void RUNNER_tick()
{
    SetPlayRunner &r = g_run.runner;
    if (!r.active)
        return;
    // Events last for exactly one tick, and a track that is not waiting during it misses them.
    r.events = r.nextEvents;
    r.nextEvents = 0;
    if (stepTrack(r, r.director) == 2) {
        RUNNER_stop(r.id);
        // The finish callback may already have started another run in r, so nothing here may go on
        // stepping it.
        return;
    }
    bool allDone = true;
    for (uint32_t k = 0; k < r.trackCount; k++) {
        int32_t result = stepTrack(r, r.tracks[k]);
        if (result == 2) {
            RUNNER_stop(r.id);
            return;
        }
        // The director does not count: the play ends with its last player track even if the
        // director has commands left, and a play without player tracks ends on its first tick.
        allDone = allDone && result == 1;
    }
    if (allDone)
        RUNNER_stop(r.id);
}

void RUNNER_stop(int32_t id)
{
    SetPlayRunner &r = g_run.runner;
    if (!r.active || id != r.id)
        return;
    for (uint32_t k = 0; k < r.trackCount; k++)
        finishTrack(r, r.tracks[k]);
    finishTrack(r, r.director);
    if (g_run.handle.users > 0)
        g_run.handle.users--;
    // Copied out because the runner is released before the callback. With active already clear,
    // the callback can itself call RUNNER_start, which overwrites r.
    int32_t handle = r.handle;
    MatchTeam *team = r.team;
    SetPlayFinishCallback done = r.finishCallback;
    r.active = 0;
    r.handle = -1;
    if (done)
        done(handle, team);
}

// Drops the handle as well, so RUNNER_newHandle is needed before the next start.
void RUNNER_stopAll()
{
    RUNNER_stop(g_run.runner.id);
    g_run.handle = {};
}

const SetPlayRunner *RUNNER_get()
{
    return &g_run.runner;
}

uint32_t RUNNER_teamMask(uint32_t team)
{
    return g_run.masks[team & 1];
}
