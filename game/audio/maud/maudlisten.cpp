// The three listeners of the match audio cues on the match's events: the
// ball's sounds, the match's moments and the challenges. They note facts for
// the commentary, start effect and crowd cues, and hand on to the
// commentary at once or through the timer list.
#include "game/audio/maud/maudstate.h"

#include "engine/mem/byteorder.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/comm/commwhere.h"
#include "game/audio/commentary.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"

namespace {

// Match events come in here by id and are turned into sounds, commentary calls and facts that
// later lines draw on. Three listeners share the work, each a switch on the id, and the table at
// the end binds ids to listeners. What they learn is kept in the commentary state's facts, so one
// event can depend on what earlier ones left there. That matters most for challenges, where a run
// of events fills one record before the outcome and the decision are spoken. Lines that must wait
// go to the timer list.
uint32_t word(const void *payload, int32_t n)
{
    // The payload is a row of 4-byte little-endian words. The highest ones read are word 5 for
    // event 73 and word 9 for event 91, which end at bytes 24 and 40, the sizes those events are
    // registered with. Reading a later word means checking the size in the table.
    return MEM_getle(static_cast<const uint8_t *>(payload) + 4 * n, 4);
}

MatchPlayer *player(const void *payload, int32_t n = 0)
{
    return MATCH_getPlayer(word(payload, n));
}

CommFacts &facts()
{
    return COMM_state()->facts;
}

GamePoint ball()
{
    return MAUD_ballPoint();
}

// Without a player the sound is placed at the ball.
GamePoint at(MatchPlayer *p)
{
    return p ? *MATCH_getPlayerIntPosition(p) : ball();
}

void emptyDelayed()
{
    COMM_state()->kept.delayed = DelayedCommentary{};
}

int32_t onBallSound(uint32_t id, void *payload)
{
    int32_t speed = (int32_t)word(payload, 0);
    switch (id) {
    case 56:
        // Event 56 counts only while nobody owns the ball; 57 is played and spoken either way.
        if (!MATCH_getBall()->owner) {
            MAUD_playImpactEffect(speed, 26);
            COMM_onWoodworkA(speed);
        }
        break;
    case 57:
        MAUD_playImpactEffect(speed, 26);
        COMM_onWoodworkB(speed);
        break;
    case 61:
        MAUD_playImpactEffect(speed, 22);
        break;
    default:
        break;
    }
    return 0;
}

void incidentMark()
{
    MatchPlayer *p = AI_getState()->incidentPlayer;
    uint8_t slot = STATS_slotOf(p);
    // The slot must be below COMM_SQUAD to index the tallies, and the mask keeps the team index to
    // 0 or 1.
    if (p && p->team && slot < COMM_SQUAD)
        COMM_state()->teams[p->team->index & 1].tallies[slot].incidentMark = 1;
}

int32_t onMatch(uint32_t id, void *payload)
{
    CommFacts &f = facts();
    // Looked up for every id, though word 0 isn't always a player: in 109 it is the value kept as
    // commentaryOver. Use p only in cases whose event carries a player there.
    MatchPlayer *p = player(payload);
    GamePoint b = ball();
    switch (id) {
    case 9: COMM_onPeriodWhistle(); break;
    case 14: incidentMark(); break;
    case 16: MAUD_addTimer(COMM_substitutionLine, 120); break;
    case 40:
        if (AI_getState()->shootout.flags & SHOOTOUT_DECIDED)
            COMM_onShootoutDecided();
        break;
    case 48: {
        GamePoint where = at(p);
        MAUD_touchEffect(&where);
        break;
    }
    case 50:
        // The pass chain starts again at restarts, when the ball goes out, at saves and blocked
        // shots, at decisions and at the final whistle.
        f.passChain = 0;
        MAUD_periodRestart();
        MAUD_addTimer(COMM_periodStartLine, 60);
        break;
    case 53:
        f.passChain = 0;
        MAUD_playEffect(34);
        COMM_onBallOut();
        break;
    case 54:
        f.passChain = 0;
        MAUD_playEffect(34);
        MAUD_addTimer(COMM_afterEvent54Line, 90);
        break;
    case 55:
        f.passChain = 0;
        MAUD_playEffect(34);
        COMM_onShotOff();
        break;
    case 58: MAUD_playEffectAt(&b, 26); break;
    case 59: MAUD_bounceEffect(); break;
    case 63:
        f.passChain = 0;
        // The second argument tells the three block events apart: 0 for 63, 1 for 111 and 2 for
        // 110.
        COMM_onShotBlocked(p, 0);
        break;
    case 65:
    case 66:
    // Stores 1, 2 or 3 for events 65, 66 and 67.
    case 67: f.touchMarker = id - 64; break;
    case 68:
        MAUD_playEffectAt(&b, 4);
        COMM_onBallMeetsPlayer(p);
        break;
    case 69: MAUD_playEffectAt(&b, 33); break;
    case 70: COMM_onBallControlled(p); break;
    case 72:
        COMM_onKick(p, (int32_t)(word(payload, 2) & 0xFF));
        MAUD_kickSound(p);
        break;
    case 73:
        f.passChain = 0;
        COMM_onKeeperSave(word(payload, 0), word(payload, 3), word(payload, 4), word(payload, 5));
        break;
    case 74: COMM_onKeeperSaveEffect(word(payload, 0), word(payload, 3)); break;
    case 76:
        f.passChain = 0;
        COMM_onKickOff();
        break;
    case 77: COMM_onPenaltyTaker(p); break;
    case 78: COMM_sayPhrase(568, 0); break;
    case 81:
        if (inAttackingThird(p))
            f.setPieceMomentTick = AI_getTickCount();
        COMM_onSetPieceTaker(p);
        break;
    case 82:
        f.restartMomentTick = AI_getTickCount();
        STATS_setPhase(2);
        break;
    case 85:
        // The late-game flag and the added-time line belong to period index 1 only; in other
        // periods the event does nothing.
        if (AI_getState()->periodIndex == 1) {
            f.lateGameFlag = 1;
            COMM_addedTimeLine();
        }
        break;
    case 86:
        // Commentary still held back is dropped first, so that it isn't spoken after the whistle
        // it came before.
        emptyDelayed();
        MAUD_whistleLong();
        break;
    case 87:
        emptyDelayed();
        MAUD_whistleShort();
        break;
    case 88:
        MAUD_playEffect(34);
        f.advantageActive = 0;
        break;
    case 100: {
        GamePoint where = at(p);
        MAUD_netEffect(&where, 30);
        break;
    }
    case 101: {
        GamePoint where = at(p);
        MAUD_extraEffect(&where);
        break;
    }
    case 104: MAUD_playEffect(34); break;
    case 105: COMM_onGoal(p, player(payload, 1)); break;
    case 106: f.event106Seen = 1; break;
    case 108: COMM_onSubstitution(p); break;
    case 109:
        // Stored at once, while the final whistle line itself waits on the timer.
        COMM_state()->kept.commentaryOver = word(payload, 0);
        f.passChain = 0;
        MAUD_playEffect(34);
        MAUD_addTimer(COMM_finalWhistleLine, 90);
        break;
    case 110:
        f.passChain = 0;
        COMM_onShotBlocked(p, 2);
        break;
    case 111:
        f.passChain = 0;
        COMM_onShotBlocked(p, 1);
        break;
    case 126: COMM_sayQueuedLine(); break;
    case 127:
        f.replayPhrase = 0;
        if (AI_getState()->shootout.flags & SHOOTOUT_DECIDED)
            COMM_onShootoutDecided();
        break;
    default: break; // 79 and 112 are heard and change nothing
    }
    return 0;
}

// Leaves offender and victim alone, as event 95 sets them just before calling this. The kind goes
// to 4 and not 0, because 0 is a real kind that event 103 tests for.
void clearChallenge(CommFacts &f)
{
    f.challenged = nullptr;
    f.severity = f.outcome = f.decision = f.challengeExtra = 0;
    f.fromBehind = f.advantageActive = f.advantageTick = f.refereeWaved = f.victimFlag = 0;
    f.lastKeeperFouler = f.lastDefenderFouler = nullptr;
    f.challengeKind = 4;
}

void onSeverity(CommFacts &f, const void *payload)
{
    // A report about another player than the current victim is ignored. Two nulls count as a
    // match.
    if (player(payload, 1) != f.victim)
        return;
    uint32_t severity = word(payload, 4);
    // With injuries switched off, severity 3 is stored as 2.
    if (severity == 3 && !SETTINGS_getInjuries(SETTINGS_get()))
        severity = 2;
    f.severity = severity;
    // Tests the word as sent, not the lowered value. A 3 with injuries off is therefore stored as
    // 2 and still adds to injuryCount, but not to seriousFoulCount.
    if (word(payload, 4) > 1)
        f.injuryCount++;
    if (f.severity == 3 && !f.victimFlag)
        f.seriousFoulCount++;
}

// Event 95 opens a new challenge and wipes the old one, 96 to 98 and 94 add details, 99 gives the
// outcome and 89 the referee's decision. Cases that read facts rely on the earlier events having
// come first.
int32_t onChallenge(uint32_t id, void *payload)
{
    CommFacts &f = facts();
    uint32_t now = AI_getTickCount();
    switch (id) {
    case 89:
        f.passChain = 0;
        // While a decision is pending, a second one is dropped, so its effect and line aren't
        // queued twice.
        if (f.decisionPending)
            break;
        f.decisionPending = 1;
        f.decision = word(payload, 7);
        // After an advantage effect 34 is played at once; otherwise it is put off by 30.
        if (f.advantageActive)
            MAUD_playEffect(34);
        else
            MAUD_playEffectLater(34, 30);
        MAUD_addTimer(COMM_onDecision, 90);
        break;
    case 90: f.refereeWaved = 1; break;
    case 91:
        // The extra word is taken only until event 94 has named a challenged player.
        if (!f.challenged)
            f.challengeExtra = word(payload, 9);
        break;
    case 92:
        f.advantageTick = now;
        f.advantageActive = 1;
        break;
    case 93:
        f.advantageTick = 0;
        f.advantageActive = 0;
        break;
    case 94:
        f.challenged = player(payload, 2);
        if (f.challenged) {
            GamePoint where = at(f.challenged);
            MAUD_netEffect(&where, 30);
        }
        break;
    case 95: {
        f.offender = player(payload, 0);
        f.victim = player(payload, 1);
        clearChallenge(f);
        MatchPlayer *owner = MATCH_getBall()->owner;
        // True only if the victim had the ball; the null test keeps a free ball and a missing
        // victim from counting as a match.
        f.ballWasOwned = owner && owner == f.victim;
        // Must come after clearChallenge, which resets this flag.
        f.victimFlag = f.victim && f.victim->profile && (f.victim->profile->profile & 1);
        break;
    }
    case 96: f.challengeKind = word(payload, 3); break;
    case 97: onSeverity(f, payload); break;
    case 98: f.fromBehind = 1; break;
    case 99:
        f.outcome = word(payload, 6);
        if (f.outcome == 3 || f.outcome == 4) {
            GamePoint b = ball();
            MAUD_playEffectAt(&b, 33);
            f.kicker = nullptr;
        }
        // If event 90 came first, the outcome is noted but no challenge commentary follows, and
        // the decision is left as it was.
        if (!f.refereeWaved) {
            f.decision = 0;
            COMM_onChallenge();
        }
        break;
    case 102: {
        GamePoint b = ball();
        if (!PITCH_inPenaltyArea(&b))
            COMM_sayPhrase(1080, 0);
        break;
    }
    case 103: {
        MatchPlayer *p = player(payload, 0);
        // Needs event 96 to have set the kind since the last 95; until then it is 4 and there is
        // no effect.
        if (p && f.challengeKind == 0) {
            GamePoint where = at(p);
            MAUD_challengeEffect(&where);
        }
        break;
    }
    case 135:
        if (AI_getState()->phase == 10 && REF_getState()->pendingDecision)
            COMM_runPendingDecision();
        break;
    default: break;
    }
    return 0;
}

struct Registration {
    uint8_t id;
    uint8_t size;
    EventHandler listener;
};

constexpr EventHandler M = onMatch, B = onBallSound, C = onChallenge;

// The order is the bus's calling order among each id's listeners.
constexpr Registration kRegistrations[] = {
    {105, 24, M}, {106, 24, M}, {50, 24, M},  {54, 24, M},  {53, 24, M},  {55, 24, M},  {56, 4, B},
    {57, 4, B},   {58, 24, M},  {59, 24, M},  {63, 24, M},  {65, 4, M},   {66, 4, M},   {67, 4, M},
    {68, 24, M},  {69, 24, M},  {70, 24, M},  {72, 24, M},  {73, 24, M},  {74, 24, M},  {76, 24, M},
    {77, 24, M},  {78, 24, M},  {81, 24, M},  {82, 24, M},  {79, 24, M},  {85, 24, M},  {86, 4, M},
    {87, 4, M},   {88, 24, M},  {104, 24, M}, {108, 24, M}, {16, 4, M},   {14, 4, M},   {109, 24, M},
    {112, 24, M}, {61, 4, B},   {110, 24, M}, {111, 24, M}, {9, 4, M},    {126, 4, M},  {127, 4, M},
    {40, 4, M},   {95, 40, C},  {96, 40, C},  {94, 40, C},  {97, 40, C},  {98, 4, C},   {99, 40, C},
    {89, 40, C},  {90, 4, C},   {91, 40, C},  {92, 4, C},   {93, 4, C},   {100, 4, M},  {101, 4, M},
    {48, 24, M},  {103, 40, C}, {102, 4, C},  {135, 4, C},
};

} // namespace

// A new case in one of the switches also needs a row in the table, with the listener that holds
// the case.
void MAUD_registerListeners()
{
    for (const Registration &r : kRegistrations)
        EVENT_register(r.id, r.size, r.listener);
}

