// The match's state hash, FNV-1a over 32-bit words. Records are walked field
// by field (never as raw bytes, which would take padding and addresses in);
// a player pointer counts as his number 0..21 (-1 none), a team as 0 or 1.
// A module that adds fields to these records adds them here too.
#include "game/match/matchhash.h"

#include "game/match/ai.h"
#include "game/match/ball/ballflight.h"
#include "game/match/control/context.h"
#include "game/match/control/gesture.h"
#include "game/match/controllers.h"
#include "game/match/player/movement.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/playerstate.h"
#include "game/match/race.h"
#include "game/match/setplay/setpiecehash.h"
#include "game/match/referee.h"
#include "game/match/stoppage.h"
#include "game/match/setpiece/takers.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/match/team/formation.h"
#include "game/match/team/lineup.h"
#include "game/motion/animactor.h"
#include "game/motion/animsteer.h"
#include "game/motion/animtable.h"
#include "game/motion/motion.h"
#include "game/sim/rng.h"

#include <cstring>
#include <initializer_list>

namespace {

// Folds the match state into one 64-bit number, so that equal states give equal values.
// MATCH_stateHash makes a single Hasher and hands it by reference to one function per record or
// module, and each of them feeds its fields in a fixed order. Because every byte alters the
// running value, the order of calls and fields is part of the result: moving, adding or dropping
// one changes the hash of an unchanged match. Pointers are first turned into player or team
// numbers, table places or set/unset flags, which keeps memory addresses out of the value.
struct Hasher {
    // The standard 64-bit FNV offset basis, and so the result when nothing has been fed.
    uint64_t value = 0xCBF29CE484222325ull;
    void u32(uint32_t v)
    {
        // Shifts take the low byte first whatever the machine's byte order: 0x01020304 goes in as
        // 04, 03, 02, 01. The exclusive-or comes before the multiplication, which is what makes
        // this FNV-1a and not FNV-1.
        for (int i = 0; i < 4; i++) {
            value ^= (uint8_t)(v >> (8 * i));
            value *= 0x100000001B3ull;
        }
    }
    void i32(int32_t v) { u32((uint32_t)v); }
    void point(const GamePoint &p)
    {
        i32(p.x);
        i32(p.y);
        i32(p.z);
    }
    void words(const int32_t *v, int n)
    {
        for (int i = 0; i < n; i++)
            i32(v[i]);
    }
    void bytes(const uint8_t *b, int n)
    {
        // Widens each byte to a full word, so 4 bytes of input feed 16 bytes to the hash. Packing
        // them together would give a different value.
        for (int i = 0; i < n; i++)
            u32(b[i]);
    }
    void player(const MatchPlayer *p) { i32(MATCH_playerIndex(p)); }
    // No team becomes -1, which keeps it apart from team 0.
    void team(const MatchTeam *t) { i32(t ? (int32_t)t->index : -1); }
};

void hashBlock(Hasher &h, const MatchStateBlock &b)
{
    // Walks the entries in array order and includes their links, so the same timers held in
    // different slots give a different hash. The list heads follow, because the order of the
    // active list depends on them as well.
    for (const AiTimerEntry &e : b.queue.entries) {
        h.i32(e.delay);
        h.i32(e.prev);
        h.i32(e.next);
    }
    h.i32(b.queue.count);
    h.i32(b.queue.freeHead);
    h.i32(b.queue.activeHead);
    h.i32(b.queue.carry);
    // These arrays only gather fields of one type so that a loop can feed them in the written
    // order. A new clock word belongs in the list, and its position there becomes part of the
    // hash.
    const uint32_t clock[] = {b.periodDuration, b.matchSeconds, b.periodSeconds, b.addedTime, b.periodFrames,
                              b.tickCount, b.frameTicks, b.tickFraction, b.stoppage[0], b.stoppage[1],
                              b.clockFrames, b.clockFraction, b.tickCountdown, b.refereeWords[0],
                              b.refereeWords[1], b.thirtyTicks, b.fatigueInterval, b.fatigueCounter,
                              b.randomCountdown, b.periodKind, b.periodIndex, b.periodFlags};
    for (uint32_t v : clock)
        h.u32(v);
    for (const PeriodEntry &p : b.periods) {
        h.u32(p.kind);
        h.u32(p.duration);
        h.u32(p.flagA);
        h.u32(p.flagB);
    }
    const uint32_t tail[] = {b.phase, b.savedPhase, b.nextPhase, b.previousPhase, b.phaseTick, b.teamOrder,
                             b.alternatingTeam, b.attackingTeam, b.attackingTeamWord, b.possessionTeam,
                             b.possessionTicks, b.slowPossessionTicks, b.aiFlags, b.fastForwardSteps};
    for (uint32_t v : tail)
        h.u32(v);
    h.player(b.lastOwner);
    h.u32(b.ballNote);
    h.u32(b.ballSerial);
    h.i32(b.attach);
    h.words(b.setPieceCursor, 3);
    for (uint32_t v : b.cursorWords)
        h.u32(v);
    h.u32(b.kickoffTeam);
    h.u32(b.netPauseValue);
    h.i32(b.chaseTick);
    h.u32(b.resultKind);
    h.u32(b.resultTeam);
    h.player(b.currentPlayer);
    h.player(b.passMarker);
    h.u32(b.noContactBefore);
    h.u32(b.perTickWord);
    h.u32(b.fatigueWord);
    for (uint32_t v : b.challengeWords)
        h.u32(v);
    for (uint32_t v : b.possessionWords)
        h.u32(v);
    for (uint32_t v : b.teamWords)
        h.u32(v);
    h.u32(b.kickoffWord);
    h.player(b.restartTaker);
    h.player(b.takerOfRecord);
    h.player(b.scorer);
    h.player(b.ownGoalPlayer);
    h.u32(b.goalReaction[0]);
    h.u32(b.goalReaction[1]);
    h.player(b.incidentPlayer);
    h.player(b.substitutionPlayer);
    h.u32(b.restartNote);
    for (const GamePoint &p : b.wall)
        h.point(p);
    h.u32(b.skillAttempts);
    h.player(b.firstRunner);
    h.player(b.aimer);
    h.player(b.selectedReceiver);
    const ShootoutRecord &so = b.shootout;
    // Both teams' records go in whether or not a shoot-out is being played, so values left over in
    // them count too.
    for (uint32_t t = 0; t < 2; t++) {
        for (uint32_t i = 0; i < 5; i++) {
            h.u32(so.markers[t][i]);
            h.u32(so.labels[t][i]);
        }
        h.u32(so.goals[t]);
        h.u32(so.kicksLeft[t]);
        h.u32(so.kickerSlot[t]);
    }
    h.u32(so.pair);
    h.u32(so.firstTeam);
    h.u32(so.flags);
    h.player(b.currentKicker);
}

void hashTeam(Hasher &h, const MatchTeam &t)
{
    h.u32(t.index);
    h.u32(t.side);
    // Other records are named by number and not followed. The opponent has a hash of its own and
    // the players are covered by hashPlayer, so the walk cannot run in circles between teams and
    // players.
    h.team(t.opponent);
    h.bytes(t.sheet, TEAM_SHEET_BYTES);
    for (const MatchPlayer *p : t.players)
        h.player(p);
    h.player(t.chaser);
    h.u32(t.periodWord);
    h.player(t.calledPlayer);
    h.player(t.reserved);
    h.u32(t.periodWord4);
    h.player(t.ballPlayer);
    h.player(t.challenger);
    h.player(t.interceptor);
    for (const MatchPlayer *p : t.rolePlayers)
        h.player(p);
    h.player(t.passReceiver);
    h.player(t.ballHolder);
    h.player(t.pendingReceiver);
    h.player(t.passPartner);
    for (const auto &lane : t.partners)
        h.bytes(lane, 4);
    for (const MatchPlayer *p : t.forwardFirst)
        h.player(p);
    h.u32(t.forwardCount);
    h.u32(t.difficulty);
    h.u32(t.mentality);
    h.u32(t.formationCode);
    h.words(t.lineWords, 2);
    // Goes row by row, then point by point, which fixes the order in which the two-dimensional
    // array is fed.
    for (const auto &row : t.goalSpots)
        for (const GamePoint &p : row)
            h.point(p);
    h.point(t.goalSpotDeep);
    h.u32(t.onPitch);
    h.u32(t.userControllers);
    h.u32(t.injuryCounters[0]);
    h.u32(t.injuryCounters[1]);
    h.u32(t.flags);
    h.u32(t.allControllersFlagged);
    h.player(t.goalkeeper);
    const uint32_t words[] = {t.counters[0], t.counters[1], t.words[0], t.words[1], t.periodExtra[0],
                              t.periodExtra[1], t.periodBlock[0], t.periodBlock[1], t.periodBlock[2],
                              t.periodBlock[3], t.periodLast, t.netInput};
    for (uint32_t v : words)
        h.u32(v);
    h.player(t.breakawayRunner);
    h.player(t.mostAdvanced);
    h.player(t.lastDefender);
    h.player(t.shotTaker);
    h.u32(t.keeperReleased);
    h.u32(t.keeperLink);
    h.u32(t.style);
    for (const auto &row : t.skills)
        h.bytes(row, TEAM_SKILLS);
    h.u32(t.computerFlag);
    h.player(t.nearestToLanding);
    h.player(t.nearestToBall);
    h.player(t.previousPresser);
    h.u32(t.timedFlag);
    h.i32(t.timedFlagTicks);
    h.i32(t.secondTimer);
    for (const MatchPlayer *p : t.receivers)
        h.player(p);
    const uint32_t counts[] = {t.playersBehindBall, t.freeBehind, t.playersAheadOfBall, t.markingLinks};
    for (uint32_t v : counts)
        h.u32(v);
    h.player(t.designatedPartner);
    h.u32(t.defenderAllowance);
    h.u32(t.midfielderAllowance);
    h.u32(t.supportToggle);
    for (const MatchPlayer *r : t.runners)
        h.player(r);
    h.player(t.forcedReceiver);
    h.u32(t.trapState);
    h.u32(t.trapTimer);
    h.i32(t.trapLine);
    h.u32(t.trapOrders);
    h.player(t.pressedOpponent);
    h.player(t.presserToRelease);
    h.u32(t.pressers);
    h.u32(t.pressSlot);
    h.u32(t.trapHold);
    h.i32(t.pendingPassKind);
    h.u32(t.shotMode);
    h.player(t.runner);
    h.u32(t.runKind);
    h.u32(t.runCountdown);
    h.u32(t.tacticCountdown);
    h.u32(t.orderingController);
}

void hashKickRequest(Hasher &h, const KickRequest &r)
{
    h.player(r.player);
    h.player(r.receiver);
    const int32_t vector[] = {r.vector.distance, r.vector.dx, r.vector.dz, r.vector.heading};
    h.words(vector, 4);
    h.u32(r.operation);
    h.u32(r.hasTarget);
    h.point(r.target);
    const int32_t words[] = {r.power,          r.early,         r.spin,          r.kickKind,
                             r.animation,      r.contactDistance, r.contactHeading, r.kickHeading,
                             r.animHeading,    r.contactFrame,  r.startTick,     r.contactTick,
                             r.flightSerial,   r.kickClass,     r.turn,          r.style};
    // The count has to match the array above, which holds 16 values. When a field is added, raise
    // it too, or the new last value is left out; a count that is too large reads past the end.
    h.words(words, 16);
    h.u32(r.flags);
}

// The actor's chain as its place in the motion pool, -1 for none.
int32_t chainIndex(const MotionState *chain)
{
    if (!chain)
        return -1;
    int32_t count = MOTION_getStateCount();
    // Searches the pool for the address and returns its place, since the place can be compared
    // between runs and the address cannot.
    for (int32_t i = 0; i < count; i++)
        if (MOTION_getPoolState(i) == chain)
            return i;
    // A chain that is set but is not found in the pool gets its own value, so it is not mistaken
    // for the -1 of no chain.
    return -2;
}

void hashActor(Hasher &h, const AnimActor *a)
{
    if (!a) {
        // A missing actor feeds this one word and stops. An actor without an entry also starts
        // with -1, but goes on to feed all its other fields.
        h.i32(-1);
        return;
    }
    h.i32(a->entry ? a->entry->id : -1);
    // Records whether a chooser is set, not which one, as its address could differ between runs.
    // The pose below is treated in the same way.
    h.u32(a->chooser ? 1 : 0);
    h.i32(chainIndex(a->chain));
    h.u32(a->pose ? 1 : 0);
    h.i32(a->rate);
    h.i32(a->nextStart);
    const int16_t shorts[] = {a->turnStep, a->heightOffset, a->tiredPitch, a->headPitch,
                              a->lookPitch, a->lookYaw,     a->headYaw,   a->animHeading};
    // Widening from 16 bits keeps the sign, so a value of -1 goes in as 0xFFFFFFFF.
    for (int16_t v : shorts)
        h.i32(v);
    h.u32(a->control);
    h.words(a->drift, 3);
    h.i32(a->driftTicks);
    h.i32(a->speedMultiplier);
    h.u32(a->multiplierOn);
    h.words(a->intPosition, 3);
    h.words(a->position, 3);
    h.words(a->targetPoint, 3);
    h.words(a->goToPoint, 3);
    // The pointer is compared with two arrays inside the same actor: 0 means it points at
    // targetPoint, 1 at goToPoint, and -1 at neither, which includes null.
    h.i32(a->activePoint == a->targetPoint ? 0 : a->activePoint == a->goToPoint ? 1 : -1);
    h.u32(a->goToActive);
    const int32_t steering[] = {a->dx,          a->dz,          a->distance,   a->pointHeading, a->facing,
                                a->moveHeading, a->targetHeading, a->column,   a->moveSpeed,    a->velocityX,
                                a->velocityZ,   a->velocityHeading, a->previousSpeed, a->wantedSpeed,
                                a->sprintSpeed, a->runSpeed,    a->acceleration};
    for (int32_t v : steering)
        h.i32(v);
    h.u32(a->gaitFlags);
    const AnimArrivalPlan &p = a->plan;
    // The plan's fields are hashed even when it is switched off, so values left from an earlier
    // plan still count.
    h.u32(p.on);
    h.words(p.point, 3);
    const int32_t plan[] = {p.deadline, p.startSpeed, p.endSpeed, p.cleared, p.unused, p.heading, p.distance,
                            p.accelerateTicks, p.cruiseTicks, p.finalTicks, p.cruiseSpeed, p.phase, p.timer};
    for (int32_t v : plan)
        h.i32(v);
}

// The handler as the state whose row holds it (handlers shared by several
// rows count as the first); -1 for none.
int32_t stateHandlerOf(const MatchPlayer &p)
{
    if (!p.stateHandler)
        return -1;
    // Rows are numbered 128 to a group, so row 5 of group 2 comes back as 261. The search runs in
    // ascending order, which is why a shared handler settles on its first row.
    for (uint32_t g = 0; g < PLAYERSTATE_GROUPS; g++)
        for (uint32_t i = 0; i < PLAYER_stateRowCount(g); i++)
            if (PLAYER_stateRow(g * 128 + i)->handler == p.stateHandler)
                return (int32_t)(g * 128 + i);
    // A handler that is set but is in no row stays distinct from no handler at all.
    return -2;
}

void hashPlayer(Hasher &h, const MatchPlayer &p)
{
    h.u32(p.slot);
    h.u32(p.position);
    h.u32(p.id);
    h.team(p.team);
    // The profile is reduced to its squad index, and the record below to whether it is present;
    // what they point at is not walked here.
    h.i32(p.profile ? (int32_t)p.profile->squadIndex : -1);
    h.u32(p.record ? 1 : 0);
    h.u32(p.squadIndex);
    // Only tells whether someone controls the player. Which controller it is comes from
    // hashControllers, where each controller record feeds its player.
    h.i32(p.controller ? 1 : 0);
    h.u32(p.controlWords[0]);
    h.u32(p.controlWords[1]);
    h.u32(p.state);
    // Feeds the whole actor in place, so the number of words a player adds depends on whether he
    // has one.
    hashActor(h, p.actor);
    h.i32(p.pendingCommand);
    h.u32(p.playerFlags);
    h.u32(p.lane);
    h.u32(p.positionId);
    h.u32(p.roleClass);
    h.u32(p.actionCode);
    const uint32_t state[] = {p.prevState, p.stateWork, p.stateStep, p.stateTicks, p.stateArg, p.stateArg2};
    for (uint32_t v : state)
        h.u32(v);
    h.i32(stateHandlerOf(p));
    h.i32(p.downTicks);
    h.u32(p.flags);
    h.u32(p.contestKind);
    h.u32(p.contestPending);
    h.u32(p.contestTag);
    h.u32(p.skillMove);
    h.u32(p.injuryTick);
    h.u32(p.injuryWord);
    const int32_t sprint[] = {p.sprintFatigue, (int32_t)p.sprintTicks, p.sprintBoost, (int32_t)p.exhausted,
                              p.sprintTapGauge, p.steer[0], p.steer[1]};
    h.words(sprint, 7);
    // The hooks are reduced to set or unset for the same reason as other addresses, while their
    // argument goes in by value.
    h.u32(p.hookB ? 1 : 0);
    h.u32(p.hookA ? 1 : 0);
    h.u32(p.hookArgument);
    h.u32(p.formationSpot);
    h.i32(p.chaseSpeed);
    h.i32(p.markWord);
    for (uint32_t v : p.indicators)
        h.u32(v);
    h.u32(p.indicatorCount);
    h.u32(p.lineRole);
    h.u32(p.lineRole2);
    h.u32(p.contactBlockTick);
    h.i32(p.offsideAmount);
    h.point(p.offsidePosition);
    h.i32(p.receiverNumber);
    h.point(p.supportPoint);
    h.i32(p.markHold);
    h.u32(p.ticks2);
    h.u32(p.injuryHandled);
    h.i32(p.holdLine);
    h.u32(p.formationSlot);
    h.player(p.markingLink);
    hashKickRequest(h, p.kickRequest);
    h.i32(p.missedFlight);
    h.i32(p.aimHeading);
    h.i32(p.crossFactor);
    h.u32(p.lobFlag);
    h.u32(p.shieldedCount);
    h.u32(p.challengeReadyTick);
    h.i32(p.receptionTick);
    h.point(p.receptionPoint);
    h.i32(p.meetingTick);
    // The race plan is fed in several parts because its points and integers need different calls.
    // The counts 4 and 5 given below must keep step with their arrays.
    const RacePlan &r = p.racePlan;
    h.i32(r.arrival);
    h.u32(r.flight);
    h.point(r.point);
    const int32_t plan[] = {r.animation, r.startTick, r.plannedHeading, r.headingOffset};
    h.words(plan, 4);
    h.point(r.stand);
    const int32_t approach[] = {r.speed, r.chooser, r.program, r.timed, r.replans};
    h.words(approach, 5);
    h.u32(p.gaveUp[0]);
    h.u32(p.gaveUp[1]);
    h.u32(p.sprintTapTick);
    h.i32(p.sprintTapK);
}

// The controller records with their gestures, and the power meters.
void hashControllers(Hasher &h)
{
    for (int32_t n = 0; n < CTRL_RECORDS; n++) {
        const ControllerRecord &r = *CTRL_getRecord(n);
        const int32_t words[] = {(int32_t)r.direction, (int32_t)r.rawDirection, (int32_t)r.scheme, r.stepX, r.stepZ,
                                 r.rawStepX, r.rawStepZ, r.stickX, r.stickZ, r.stickMagnitude, r.stickRelHeading,
                                 r.stickHeading, (int32_t)r.analog, (int32_t)r.held, (int32_t)r.raw,
                                 (int32_t)r.pressed, (int32_t)r.released, CTRL_getContext(&r), (int32_t)r.flags};
        // The length is worked out from the array, so a word added to the list above is taken in
        // without changing a number here.
        h.words(words, sizeof words / sizeof words[0]);
        h.bytes(r.buttons, CTRL_BUTTONS);
        h.player(r.player);
        // The gesture block is looked up with the same number as the controller record, and the
        // two are fed side by side.
        const ButtonGestureBlock &g = *GESTURE_blockOf((uint32_t)n);
        h.u32(g.enabled);
        h.u32(g.count);
        // Stops at the block's own count, so triggers beyond it have no effect. The count was fed
        // just before, which keeps a shorter list from being read as a longer one whose next words
        // happen to match.
        for (uint32_t k = 0; k < g.count; k++) {
            const ButtonTrigger &t = g.triggers[k];
            const uint32_t trigger[] = {t.button, t.skip, t.gesture ? 1u : 0u, t.heldTicks, t.lastState, t.scratch};
            for (uint32_t v : trigger)
                h.u32(v);
            h.player(t.player);
        }
    }
    for (uint32_t team = 0; team < 2; team++) {
        h.u32((uint32_t)CTRL_powerBarActive(team));
        h.i32(CTRL_getPowerBar(team));
        int32_t charge = 0;
        for (uint32_t i = 0; i < (uint32_t)MATCH_PLAYERS; i++)
            if (CTRL_recentPower(MATCH_getPlayer(i), &charge))
                h.i32(charge + (int32_t)i);
    }
}

// The movement module's words beside the records.
void hashRace(Hasher &h)
{
    for (uint32_t t = 0; t < 2; t++) {
        const RaceRecord *r = RACE_getRecord(t);
        h.player(r->player);
        h.i32(r->tick);
        h.i32(r->margin);
        h.u32(r->flight);
    }
}

void hashMovement(Hasher &h)
{
    // The countdown and the dribble state are kept by their module and not in a player or ball
    // record, so hashPlayer and hashBall do not reach them.
    h.i32(*MOVE_getCountdown());
    const DribbleState *d = PLAYER_getDribbleState();
    const int32_t words[] = {d->length, d->dx, d->dz, d->heading, d->counters[0], d->counters[1]};
    h.words(words, 6);
}

// The kick target choice's notes kept between kicks.
void hashKickNotes(Hasher &h)
{
    h.i32(KICK_getShotNote());
    h.player(KICK_getSetPieceReceiver());
}

void hashPath(Hasher &h, const BallPath &p)
{
    for (const PathSlot &s : p.slots) {
        h.i32(s.x);
        h.i32(s.y);
        h.i32(s.z);
        h.u32(s.flags);
    }
    const int32_t words[] = {p.now, p.last, p.free, p.ahead, (int32_t)p.launchTick, p.tickCount, p.netCountdown,
                             p.netMode, p.netPart};
    // Nine values, matching the array above; the launch tick is cast so that it can share the
    // signed list.
    h.words(words, 9);
    // Loops over pointers so that the points are not copied, with the order in the braces being
    // the order in the hash.
    for (const GamePoint *v : {&p.launchPos, &p.launchVel})
        h.point(*v);
    h.i32(p.launchSpin);
    for (const GamePoint *v : {&p.netEntry, &p.netPrev, &p.vel, &p.cur, &p.prev})
        h.point(*v);
    const int32_t abs[] = {p.absX, p.absZ, p.absPrevX, p.absPrevZ, p.spinNow};
    h.words(abs, 5);
    const int16_t ticks[] = {p.tickVxTurn,      p.tickVzTurn,   p.tickRest,   p.tickFirstBounce, p.tickOut,
                             p.tickGoal,        p.tickBoards,   p.tickFrame,  p.tickPenaltyArea, p.tickGoalArea,
                             p.tickRolling,     p.count120,     p.count76,    p.countBounce,     p.countApex};
    for (int16_t v : ticks)
        h.i32(v);
    // The four lists are fed at their full length, whatever the counts above say, so entries
    // beyond a count still influence the result.
    for (const int16_t *list : {p.list120, p.list76, p.listBounce, p.listApex})
        for (int32_t i = 0; i < BALL_PATH_LIST; i++)
            h.i32(list[i]);
    h.u32(p.pathFlags);
}

uint32_t floatBits(float f)
{
    uint32_t bits;
    // Copies the bit pattern instead of converting the number: 1.0 gives 0x3F800000, while a cast
    // to an integer would turn 0.5 into 0. Values that differ in their last bit therefore hash
    // apart, and so do 0.0 and -0.0.
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

void hashBall(Hasher &h, const MatchBall &b)
{
    h.i32(b.spin);
    h.i32(b.bounceVector.distance);
    h.i32(b.bounceVector.dx);
    h.i32(b.bounceVector.dz);
    h.point(b.velocity);
    h.i32(b.speed);
    h.player(b.lastKicker);
    const int32_t flight[] = {b.apexHeight, b.firstBounceTick, b.ticksPlayed, b.tick120Down, b.tick76Down};
    h.words(flight, 5);
    h.point(b.frameStartPos);
    h.u32(b.launchCount);
    hashPath(h, b.path);
    h.i32(b.trailCount);
    // All trail points go in, including those past trailCount.
    for (const GamePoint &p : b.trail)
        h.point(p);
    for (const GamePoint *p : {&b.pos, &b.prevPos, &b.placedPos, &b.bouncePoint, &b.outPoint, &b.point120,
                               &b.point76, &b.restartSpot, &b.posSnapshot})
        h.point(*p);
    h.player(b.lastKickerBySide[0]);
    h.player(b.lastKickerBySide[1]);
    const int32_t words[] = {b.radius,   b.rollAngle, b.rollTurns,  b.travelHeading, b.bounceCount, b.bounceY,
                             b.bounceXZ, b.rolling,   b.maxSpeedXZ, b.maxSpeedY};
    h.words(words, 10);
    // The floating-point settings go in as bits, and their integer counterparts follow below, so a
    // difference in either form shows in the hash.
    h.u32(floatBits(b.airResistanceXZ));
    h.u32(floatBits(b.airResistanceY));
    h.u32(floatBits(b.gravityValue));
    const int32_t drag[] = {b.airDragXZ, b.airDragY, b.gravity};
    h.words(drag, 3);
    h.u32(b.slotFlags);
    h.u32(b.possessionTick);
    h.i32(b.frameContact);
    h.i32(b.framePart);
    for (const GamePoint *p : {&b.pos16, &b.prevPos16, &b.velocitySnapshot})
        h.point(*p);
    h.player(b.handHolder);
    h.point(b.handPoint);
    h.u32(b.kickMark);
    h.u32(b.kickIntent);
    h.u32(b.flags);
    h.player(b.owner);
    h.player(b.prevOwner);
    h.player(b.prevOwner2);
    h.u32(b.passInFlight);
    // The ball module keeps this state outside MatchBall, so it is fetched separately. Its
    // callback is reduced to set or unset.
    const BallModuleState *m = BALL_getModuleState();
    h.i32(m->rollFactor);
    h.i32(m->carriedFrames);
    h.i32(m->interceptionDone);
    h.u32(m->boundsCallback ? 1 : 0);
}

// The team shape and the line-up records.
void hashShape(Hasher &h, const FormShapeState &s)
{
    for (const FormTeamShape &t : s.teams) {
        for (const auto &block : t.blocks)
            h.bytes(block, FORM_BLOCK_BYTES);
        h.u32(t.mirrored);
        for (const GamePoint &p : t.targets)
            h.point(p);
        h.u32(t.formationPlayers);
        h.u32(t.activeSet);
    }
    // Alternates the two arrays: reference 0, last reference 0, then reference 1 and last
    // reference 1. Splitting this into two loops would change the hash.
    for (int i = 0; i < 2; i++) {
        h.point(s.reference[i]);
        h.point(s.lastReference[i]);
    }
    h.player(s.referencePlayer);
    const uint32_t words[] = {s.possessingTeam, s.possessionTick, s.lastPossessingTeam, s.recomputed};
    for (uint32_t v : words)
        h.u32(v);
    h.i32(s.cellLength);
    h.i32(s.cellWidth);
    h.i32(s.lastMarkedTeam);
    h.player(s.markReferencePlayer);
    h.u32(s.markTick);
    h.player(s.presser);
    h.words(s.markWeights, FORM_SLOTS);
    for (const MatchPlayer *p : s.marked)
        h.player(p);
}

void hashLineup(Hasher &h, const LineupRecord &r)
{
    // The three lists hold 11 bytes for the line-up slots, and a change still waiting in next or
    // requested therefore shows before it reaches current.
    h.bytes(r.current, 11);
    h.bytes(r.next, 11);
    h.bytes(r.requested, 11);
    h.u32(r.pending);
    h.u32(r.remaining);
    h.u32(r.requestedCount);
}

} // namespace

void hashIncident(Hasher &h, const RefereeIncident &i)
{
    const uint32_t words[] = {i.kind, i.card, i.secondYellow, i.inOwnBox, i.outcome, i.force};
    for (uint32_t v : words)
        h.u32(v);
    h.point(i.place);
    h.player(i.offender);
    h.player(i.victim);
    // Adding 1 leaves 0 free to mean no controller, so controller 0 feeds 1 and is not confused
    // with a missing one.
    h.u32(i.offenderController ? i.offenderController->number + 1 : 0);
    h.u32(i.victimController ? i.victimController->number + 1 : 0);
}

// The officials: the referee's record, incident, step queue and kept words,
// the assistants' records, and the takers' timers.
void hashOfficials(Hasher &h)
{
    const RefereeState &r = *REF_getState();
    const uint32_t words[] = {r.mode, r.pendingDecision, r.pendingTeam, r.flags};
    for (uint32_t v : words)
        h.u32(v);
    hashIncident(h, r.pendingIncident);
    // The function pointer becomes a small code: 0 for none, 1 for REF_foulAdvantageTest and 2 for
    // any other test. A further test that must be told apart needs a code of its own here.
    h.u32(!r.advantageTest ? 0 : r.advantageTest == REF_foulAdvantageTest ? 1 : 2);
    const uint32_t steps[] = {r.advantageTicks, r.stepSlot, r.stepFlags, r.stepNumber, r.releaseCount, r.stepTimer};
    for (uint32_t v : steps)
        h.u32(v);
    for (uint32_t v : r.releaseValues)
        h.u32(v);
    hashActor(h, r.actor);
    // This is a second incident beside the pending one fed above, so a difference in either of
    // them changes the hash.
    hashIncident(h, *REF_getIncident());
    const RefereeStepQueue &q = *REF_getQueue();
    h.i32(q.read);
    h.i32(q.write);
    // Takes all slots and not just those between read and write, so steps that were already
    // carried out remain part of the value.
    for (uint32_t v : q.slots)
        h.u32(v);
    const RefereeKeptWords &k = *REF_getKeptWords();
    h.point(k.outPoint);
    h.player(k.scorer);
    h.player(k.ownGoal);
    h.u32(REF_getSavedGoals()[0]);
    h.u32(REF_getSavedGoals()[1]);
    // Starts at 0 so that a defined value is hashed even if the call does not write it. The call
    // stands in its own statement because the array below needs the team it fills in.
    uint32_t decisionTeam = 0;
    uint32_t decision = REF_lastDecision(&decisionTeam);
    const uint32_t stoppage[] = {decision, decisionTeam, REF_scoringTeam()};
    for (uint32_t v : stoppage)
        h.u32(v);
    for (uint32_t i = 0; i < 2; i++) {
        const AssistantReferee &a = *LINESMAN_get(i);
        const uint32_t own[] = {a.state, a.signalling, a.nextLookSwitch, a.lookSwitchCount};
        for (uint32_t v : own)
            h.u32(v);
        // The assistants and the referee go through the same actor walk as the players, including
        // the single -1 for a missing actor.
        hashActor(h, a.actor);
    }
    for (uint32_t n = 0; n < (uint32_t)MATCH_PLAYERS; n++) {
        const SetPieceTimes &t = *SETPIECE_getTimes(n);
        const uint32_t times[] = {t.deadline, t.firstDelay, t.secondDelay, t.throwTick};
        for (uint32_t v : times)
            h.u32(v);
    }
}

uint64_t MATCH_stateHash()
{
    Hasher h;
    // The order from here down is fixed, with team 0 before team 1 and the players by rising
    // number. Two hashes can be compared only if both were made with the same order.
    hashBlock(h, *AI_getState());
    hashTeam(h, *MATCH_getTeam(0));
    hashTeam(h, *MATCH_getTeam(1));
    for (uint32_t i = 0; i < (uint32_t)MATCH_PLAYERS; i++)
        hashPlayer(h, *MATCH_getPlayer(i));
    hashBall(h, *MATCH_getBall());
    hashShape(h, *FORM_getState());
    hashLineup(h, *LINEUP_getRecord(MATCH_getTeam(0)));
    hashLineup(h, *LINEUP_getRecord(MATCH_getTeam(1)));
    hashMovement(h);
    hashKickNotes(h);
    hashOfficials(h);
    hashRace(h);
    hashControllers(h);
    // The set-piece code feeds its words through a callback, so it needs no knowledge of Hasher.
    // The context must be the address of this Hasher, because the callback casts it back without a
    // check.
    SETPIECE_hashState([](void *context, uint32_t word) { static_cast<Hasher *>(context)->u32(word); }, &h);
    uint32_t rng[6];
    // The generator's six words count as match state: two matches with identical records but
    // different generators would part at a later random draw, and this makes them differ already.
    RNG_getState(rng);
    for (uint32_t v : rng)
        h.u32(v);
    return h.value;
}
