// The director's event table: what each match event means for the
// presentation.
#include "game/present/chore/chorestate.h"

#include "engine/mem/byteorder.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/referee.h"
#include "game/match/scenes.h"
#include "game/match/scenes/sceneplayer.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_text.h"
#include "game/match/settings.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/present/cam.h"
#include "game/present/camera/camerarec.h"
#include "game/present/replay.h"

#include <cstring>

namespace {

// Turns each registered match event into camera choices, cut scenes, panel requests, replay marks
// and flags. CHORE_registerEvents ties the three id lists to one handler, CHORE_handleEvent, which
// switches on the id and hands the longer cases to the helpers above it. What one event leaves for
// a later one lives in the shared director state, mainly in its flags and present words. An attack
// event arms the keeper panel, for instance, and a listed change is opened by event 14 and
// completed by event 108.
constexpr uint32_t kPlainEvents[] = {50, 1,  122, 4,  8,  9,   10,  18,  20,  38,  12,  14,  16,  35,  62, 0,  81, 76,
                                     42, 43, 44,  46, 47, 117, 113, 114, 77,  128, 131, 133, 31, 137, 138, 139, 7, 2};
constexpr uint32_t kPlayerEvents[] = {108, 136};
constexpr uint32_t kWordEvents[] = {132, 27};

MatchStateBlock &B()
{
    return *AI_getState();
}

ChoreState &C()
{
    return *CHORE_state();
}

// Reads the first four payload bytes as a little-endian player index. The signed conversion turns
// 0xFFFFFFFF into -1, which the range test rejects, so a null payload and an index outside 0 to
// MATCH_PLAYERS - 1 both give null and callers must test for it.
MatchPlayer *payloadPlayer(const void *payload)
{
    if (!payload)
        return nullptr;
    int32_t n = (int32_t)MEM_getle(payload, 4);
    return n >= 0 && n < MATCH_PLAYERS ? MATCH_getPlayer((uint32_t)n) : nullptr;
}

int32_t directionFlag(uint32_t team)
{
    return MATCH_getTeam(team)->side == 1 ? 1 : 0;
}

// Runs when a restart is set: picks the camera for the phase, settles what the stoppage left
// behind, then starts the waiting panels. The flags that steer the early steps are cleared in the
// middle, so steps may not move across that point.
void onRestartSet()
{
    ChoreState &c = C();
    uint32_t phase = CHORE_phase();
    // CF_REPLAYSHOWN must be read here, because the clearing further down removes it.
    if (phase != PHASE_PENALTY && phase != PHASE_IN_PLAY && !(c.flags & CF_REPLAYSHOWN))
        CHORE_fade();
    c.flags &= ~CF_PENALTY;
    // The sign of one coordinate picks between the paired cameras. A throw-in at x = -3000 takes
    // camera 9 and one at x = 3000 takes camera 8; corners are told apart by z instead.
    const GamePoint &ball = MATCH_getBall()->pos;
    switch (phase) {
    case PHASE_KICKOFF:
        CHORE_select(22, 1);
        CHORE_depthOfField(CAM_getShotDepthOfField());
        break;
    case PHASE_THROW_IN: CHORE_select(ball.x < 1 ? 9 : 8, 1); break;
    case PHASE_GOAL_KICK: CHORE_select(ball.x < 1 ? 13 : 12, 1); break;
    case PHASE_CORNER: CHORE_select(ball.z < 1 ? 11 : 10, 1); break;
    case PHASE_PENALTY:
        c.flags |= CF_PENALTY;
        CHORE_select(16, 1);
        break;
    case PHASE_FREE_KICK: CHORE_select(directionFlag(B().attackingTeam & 1) ? 14 : 15, 1); break;
    case PHASE_SHOOTOUT_KICK: CHORE_select(16, 1); break;
    default: CHORE_userCamera(); break;
    }
    CHORE_resetSceneWhenDue();
    // Event 134 depends on CF_OVER, so it has to be raised before the next statement clears that
    // flag.
    if (c.flags & CF_OVER)
        CHORE_raise(134);
    c.flags &= ~(CF_SUBPENDING | CF_RECORDPAUSED | CF_RESTARTAFTER | CF_REPOSITION | CF_CUTSHORT | CF_OVER |
                 CF_REPLAYSHOWN);
    // The panels are queued first, since CHORE_runRequests prepares an item only from what is
    // already waiting.
    CHORE_queueRestartPanels();
    CHORE_runRequests();
    REPLAY_pauseRecording(0);
    REPLAY_setMark(3, (int32_t)REPLAY_getFrameClock());
    c.sceneTimeLeft = 0;
    CHORE_raiseValue(125, 2);
}

// Goes on from the kick-off decision. With a scene requested earlier it starts scene 12 and
// chooses the panels by period; without one it asks for a direct restart with repositioning.
// Practice ends after the hold is lifted.
void onKickoffDecision()
{
    ChoreState &c = C();
    c.flags &= ~CF_HOLD;
    if (CHORE_isPractice())
        return;
    if (c.flags & CF_SCENE) {
        CHORE_requestScene(12, 0);
        if (CHORE_matchState() == PERIODKIND_SHOOTOUT)
            return;
        if (B().periodIndex > 0) {
            c.scoreStage = 1;
            c.present |= PF_SCORES;
        } else if (SETTINGS_getScenesOption(SETTINGS_get())) {
            // Request 28 names team 0 and request 27 names team 1. The queue is served from the
            // front, so this order shows team 0 first.
            CHORE_queueRequest(28, 0);
            CHORE_queueRequest(27, 0);
            CHORE_runRequests();
            c.present |= PF_TEAMPANEL;
        }
    } else {
        c.flags &= ~CF_SCENERUNS;
        c.flags |= CF_RESTARTAFTER | CF_REPOSITION;
    }
}

// Counts the foul for the incident player's side, except in practice and shootouts. The replay
// mark and the preparing of scene 13 happen in every case, even when there is no incident player.
void onFoul()
{
    if (CHORE_matchState() != PERIODKIND_SHOOTOUT && !CHORE_isPractice()) {
        MatchPlayer *player = REF_incidentPlayer(0);
        if (player && player->team) {
            // No record tells a direct restart from another here: every foul
            // is counted for the side.
            C().sides[player->team->index & 1].counterA++;
        }
    }
    REPLAY_setMark(2, (int32_t)REPLAY_getFrameClock());
    CHORE_requestScene(13, 1);
}

// If a scene was requested and did not fail, the restart sequence takes over and nothing else is
// done here. Otherwise the stoppage is wound up directly, and play is restarted when at least one
// of the three waiting flags is set.
void onSceneEnded()
{
    ChoreState &c = C();
    if ((c.flags & CF_SCENE) && CUTSCENE_getState() != SCENESTATE_FAILED) {
        CHORE_startSequence(SEQ_RESTART);
        return;
    }
    CHORE_raise(135);
    if (c.flags & (CF_RESTARTWAIT | CF_SCENERESTART24 | CF_SCENERESTART25)) {
        CHORE_restartPlay();
        CHORE_refRequest(0);
    }
    CHORE_endStoppage();
}

// Finds the attacking side from the half the ball is in. If team 0 has direction flag 1, a ball at
// z = 500 makes team 0 the attacker and one at z = -500 makes it team 1. PF_ATTACK then arms
// onKeeperHolds.
void onAttack()
{
    ChoreState &c = C();
    uint32_t attacking = directionFlag(0) == (MATCH_getBall()->pos.z >= 0 ? 1 : 0) ? 0 : 1;
    c.sides[attacking].counterB++;
    c.sides[attacking ^ 1].counterA++;
    c.flags &= ~CF_PENALTY;
    c.present |= PF_ATTACK;
}

// Acts once for each armed attack. When counterB of the chosen side has reached 3 it goes back to
// 0 and, outside practice, the goalkeeper panel is requested. Without a usable player the side
// comes from attackingTeam.
void onKeeperHolds(const void *payload)
{
    ChoreState &c = C();
    if (!(c.present & PF_ATTACK))
        return;
    MatchPlayer *player = payloadPlayer(payload);
    uint32_t side = player && player->team ? player->team->index & 1 : B().attackingTeam & 1;
    if (c.sides[side].counterB > 2) {
        c.sides[side].counterB = 0;
        if (!CHORE_isPractice()) {
            // Clearing drops every waiting request, so it has to come before the new one is
            // queued.
            CHORE_clearPanels();
            CHORE_queueRequest(16, player ? (uint32_t)MATCH_playerIndex(player) : 0);
            CHORE_runRequests();
        }
    }
    // Disarms even when the count was too low, so a further event 18 is needed before this handler
    // acts again.
    c.present &= ~PF_ATTACK;
}

void onListedChange()
{
    MatchPlayer *p = B().substitutionPlayer;
    const char16_t *first = p && p->record ? p->record->name : nullptr;
    CHORE_openListed(first, p && p->team ? p->team->index & 1 : 0, p ? p->slot : 0);
}

// Completes the newest listed change, so it relies on event 14 having opened that entry first.
// CHORE_recordIncoming is called whether or not an entry was filled, and may be given null.
void onIncoming(const void *payload)
{
    ChoreState &c = C();
    MatchPlayer *p = payloadPlayer(payload);
    if (c.listedCount && p && p->record) {
        ChoreListedChange &l = c.listed[c.listedCount - 1];
        KVDB_copyText(l.second, p->record->name, KVDB_TEXT);
        l.shirt = p->record->clubNumber;
    }
    CHORE_recordIncoming(p);
}

// Under CF_REPLAY the current scene is kept and no cut is announced. Otherwise the scene is reset
// and the cut announced before the camera changes mode.
void onReplayStarted()
{
    ChoreState &c = C();
    CHORE_depthOfField(0);
    if (!(c.flags & CF_REPLAY)) {
        CUTSCENE_reset(0);
        CHORE_announceCut();
        CAM_setReplayMode(1, 0);
    } else {
        CAM_setReplayMode(1, 1);
    }
}

void onReplayStopped()
{
    if (B().aiFlags & AIFLAG_RESTART_PENDING) {
        CHORE_announceCut();
        CAM_setReplayMode(0, 0);
    } else {
        CAM_setReplayMode(0, 1);
    }
}

} // namespace


// The null test here covers the helpers as well, since they use the state without testing it. Each
// path returns 0, and an id without a case changes nothing.
int32_t CHORE_handleEvent(uint32_t id, void *payload)
{
    ChoreState *state = CHORE_state();
    if (!state)
        return 0;
    ChoreState &c = *state;
    switch (id) {
    // Cameras 8 to 15 are the ones onRestartSet picks for throw-ins, corners, goal kicks and free
    // kicks, and they give way to the user's camera. Camera 16, the penalty one, goes to the
    // close-hold sequence instead, except in practice.
    case 0: {
        if (CHORE_matchState() == PERIODKIND_SHOOTOUT)
            break;
        int32_t camera = CAM_getCurrent();
        if (camera == 16) {
            if (!CHORE_isPractice())
                CHORE_startSequence(SEQ_HOLDCLOSE);
        } else if (camera >= 8 && camera <= 15) {
            CHORE_depthOfField(0);
            CHORE_userCamera();
            CHORE_resetSceneWhenDue();
        }
        break;
    }
    case 1: onKickoffDecision(); break;
    // Option 2 leaves the choice to chance: the low bit of a random number gives 0 or 1. Other
    // values are stored as they are.
    case 2: {
        int32_t option = SETTINGS_getChoreoOption(SETTINGS_get());
        c.choreoOption = option == 2 ? (int32_t)(CHORE_random() & 1) : option;
        break;
    }
    case 4:
        CHORE_raiseValue(125, 0);
        CHORE_requestScene(10, 1);
        break;
    case 7: REPLAY_reset(); break;
    case 8:
        c.present |= PF_PLAYERPANEL;
        c.present &= ~(PF_YELLOW | PF_RED);
        break;
    case 9:
        if (CHORE_isPractice())
            CHORE_refRequest(0);
        break;
    case 10: c.flags |= CF_RESTARTWAIT; break;
    case 12:
        CHORE_openSubstitution();
        CHORE_refRequest(0);
        break;
    case 14: onListedChange(); break;
    case 16:
        c.sceneResetDue = 0;
        CUTSCENE_reset(0);
        CHORE_substitutionMade();
        REPLAY_reset();
        // A goalkeeper who differs from keeper1 becomes keeper2 and keeper1 is emptied. With
        // keeper1 at 5 and player 7 now in goal, the pair becomes none and 7. The saves panel uses
        // the pair to split the side's total.
        for (uint32_t s = 0; s < 2; s++) {
            MatchPlayer *keeper = TEAM_getGoalkeeper(MATCH_getTeam(s));
            uint32_t index = keeper ? (uint32_t)MATCH_playerIndex(keeper) : 0xFFFFFFFFu;
            if (index != c.sides[s].keeper1) {
                c.sides[s].keeper1 = 0xFFFFFFFFu;
                c.sides[s].keeper2 = index;
            }
        }
        break;
    case 18: onAttack(); break;
    case 20: onRestartSet(); break;
    // Keeps up to three fallen players; a fourth adds no entry but still sets PF_FALLEN. A player
    // that can't be found is stored as slot 0 of team 0.
    case 27:
        if (c.fallenCount < 3 && payload) {
            MatchPlayer *p = payloadPlayer(payload);
            c.fallenSlot[c.fallenCount] = p ? (uint16_t)p->slot : 0;
            c.fallenTeam[c.fallenCount] = p && p->team ? (uint16_t)(p->team->index & 1) : 0;
            c.fallenCount++;
        }
        c.present |= PF_FALLEN;
        break;
    case 31: onFoul(); break;
    case 35: CHORE_skip(); break;
    case 42: onSceneEnded(); break;
    case 44: CHORE_wake(5); break;
    case 47:
        if (c.flags & CF_REPLAY) {
            // The scene that starts is the replay's own camera scene: the
            // player keeps it (a reset would drop the scene it steps).
            CHORE_announceCut();
        } else if (c.fadeKind == 1 && !(c.fadeRequest & 1)) {
            CHORE_announceCut();
        }
        CHORE_select(17, 1);
        break;
    case 50: CHORE_periodStart(); break;
    case 62:
        if (MATCH_getBall()->pos.x < 0)
            c.flags |= CF_SHOTNEGX;
        else
            c.flags &= ~CF_SHOTNEGX;
        REPLAY_setMark(0, (int32_t)REPLAY_getFrameClock());
        break;
    case 76:
        CHORE_wake(17);
        CHORE_userCamera();
        CHORE_depthOfField(0);
        break;
    case 77:
        CHORE_everyoneIdle();
        CHORE_queueRequest(15, B().restartNote);
        CHORE_runRequests();
        break;
    case 81: CHORE_wake(21); break;
    case 108: onIncoming(payload); break;
    case 113: onReplayStarted(); break;
    case 114: onReplayStopped(); break;
    case 117: CHORE_wake(20); break;
    // Once the period is decided, a stoppage is passed over unless the phase is a goal. Practice
    // skips the decision and goes straight to a restart behind a fade.
    case 122:
        if (CHORE_isPractice()) {
            c.flags |= CF_RESTARTAFTER | CF_REPOSITION;
            c.fadeKind = 0;
            CHORE_fade();
        } else if (!(CHORE_flagByteBit3() && CHORE_phase() != PHASE_GOAL)) {
            CHORE_decideStoppage();
        }
        break;
    case 128:
        if (!(c.flags & CF_REPLAY) && CAM_getCurrent() >= 0 && CAM_getCurrent() <= 3)
            CHORE_select(CAM_getCurrent(), 1);
        break;
    case 131: c.flags &= ~CF_HOLD; break;
    case 132:
        // Both teams need at least eight players on the pitch before a card is forced. The index
        // splits by eleven: 16 gives team 1, player 5.
        if (payload && CHORE_phase() == PHASE_IN_PLAY && !(c.flags & 0x460) && MATCH_getTeam(0)->onPitch > 7 &&
            MATCH_getTeam(1)->onPitch > 7) {
            uint32_t index = MEM_getle(payload, 4);
            c.forcedCard = (uint16_t)index;
            AI_forceCard(index / 11, index % 11);
        }
        break;
    // CF_OVER is set before the decision and stays set until onRestartSet uses it to raise event
    // 134.
    case 133:
        c.flags |= CF_OVER;
        CHORE_decideStoppage();
        break;
    case 136: onKeeperHolds(payload); break;
    case 137: CHORE_decideCeremony(); break;
    case 138: CHORE_select(21, 1); break;
    case 139: c.flags &= ~CF_RECORDPAUSED; break;
    default: break;
    }
    return 0;
}

// The second argument follows the list: 0 for plain events, 24 for the two that carry a player, 4
// for those with a single word. A new case in the handler also needs its id in one of these lists.
void CHORE_registerEvents()
{
    for (uint32_t id : kPlainEvents)
        EVENT_register(id, 0, CHORE_handleEvent);
    for (uint32_t id : kPlayerEvents)
        EVENT_register(id, 24, CHORE_handleEvent);
    for (uint32_t id : kWordEvents)
        EVENT_register(id, 4, CHORE_handleEvent);
}
