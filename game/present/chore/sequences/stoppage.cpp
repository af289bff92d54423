// The decisions the event table reaches: what a stoppage shows (a scene, a
// replay, or just a fade), the end of a stoppage, the restart of play behind
// the fade, the panels queued at a restart and at a period's end, the start
// of a period, and a skip.
#include "game/present/chore/chorestate.h"

#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/referee.h"
#include "game/match/scenes.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/present/cam.h"
#include "game/present/replay.h"

#include <cstring>

namespace {

// Decides what each interruption of play shows and how play resumes, with ChoreState as the shared
// memory between the calls. CHORE_decideStoppage picks a scene, a replay or a bare fade when play
// stops, and CHORE_endStoppage cleans up after a scene and may still ask for a replay.
// CHORE_restartPlay and CHORE_queueRestartPanels serve the resumption, while CHORE_periodStart
// wipes the state for a new period. The outcome is mostly left in c.flags: CF_RESTARTAFTER asks
// for a restart, and is taken back where a scene or a replay comes first.
constexpr uint32_t kSceneRestart = 1u << 11; // of the match flag word
constexpr int32_t kMatchTypeCompetition = 5;

MatchStateBlock &B()
{
    return *AI_getState();
}

bool fading()
{
    return (CHORE_state()->flags & CF_FADING) != 0;
}

uint32_t choreOption()
{
    return CHORE_state()->choreoOption ? 1u : 0u;
}

// The time played in the period in percent of its length; -1 while the
// length is 0.
int32_t percentPlayed()
{
    const MatchStateBlock &b = B();
    if (b.periodDuration == 0)
        return -1;
    // Widened to 64 bits so that the multiplication cannot overflow. The division rounds down:
    // 1619 of 2700 gives 59 and 1620 gives 60.
    return (int32_t)((uint64_t)b.periodSeconds * 100 / b.periodDuration);
}

// False while the period has no length, because percentPlayed then gives -1.
bool passed(int32_t percent)
{
    int32_t p = percentPlayed();
    return p >= 0 && p >= percent;
}

// Clears its flag once the request is queued, so this panel comes at most once for each setting of
// PF_POSSESSION.
void possessionAfter60()
{
    ChoreState &c = *CHORE_state();
    if ((c.present & PF_POSSESSION) && passed(60)) {
        CHORE_queueRequest(20, 0);
        c.present &= ~PF_POSSESSION;
    }
}

bool lateCompetition()
{
    const SettingsRecord *s = SETTINGS_get();
    int32_t kind = SETTINGS_getCompetitionKind(s);
    return SETTINGS_getMatchType(s) == kMatchTypeCompetition && (kind == 0 || kind == 2) &&
           SETTINGS_getCompetitionStage(s) > 4;
}

} // namespace

// Starts from the plain outcome, a restart behind a fade with the recording paused, and lets each
// branch change the flags from there. A scene that is found drops CF_RESTARTAFTER, since
// CHORE_endStoppage sets it again when the scene is over.
void CHORE_decideStoppage()
{
    ChoreState &c = *CHORE_state();
    REPLAY_pauseRecording(1);
    c.flags |= CF_RECORDPAUSED | CF_RESTARTAFTER;
    c.sceneTimeLeft = 0;
    CUTSCENE_reset(0);
    CHORE_clearPanels();
    if (!fading())
        c.fadeKind = 0;
    uint32_t phase = CHORE_phase();
    // The order of the tests counts: CF_OVER beats practice, and practice beats the phase.
    // Practice has an empty branch and so keeps the plain outcome.
    if (c.flags & CF_OVER) {
        if (CHORE_requestScene(-7, 2) >= 0)
            c.flags &= ~CF_RESTARTAFTER;
    } else if (CHORE_isPractice()) {
    } else if (phase == PHASE_CARD) {
        const RefereeIncident &incident = *REF_getIncident();
        // No card and no incident in the own box is not worth a scene. Without a card but in the
        // own box the scene is still requested, only without a panel.
        if (incident.card == REFCARD_NONE && !incident.inOwnBox) {
            c.flags |= CF_REPOSITION;
        } else {
            int32_t scene = CHORE_requestScene(10, 0);
            uint32_t player = (uint32_t)MATCH_playerIndex(REF_incidentPlayer(0));
            if (incident.card == 2) {
                REPLAY_reset();
                c.present |= PF_RED;
                CHORE_queueRequest(10, player);
                CHORE_runRequests();
            } else if (incident.card == 1) {
                c.present |= PF_YELLOW;
                CHORE_queueRequest(9, player);
                CHORE_runRequests();
            }
            if (scene >= 0)
                c.flags &= ~CF_RESTARTAFTER;
            else
                c.flags |= CF_REPOSITION;
        }
    } else if (phase == PHASE_GOAL) {
        CHORE_raiseValue(125, 0);
        if (CHORE_matchState() == PERIODKIND_SHOOTOUT) {
            c.flags |= CF_REPOSITION;
        } else if (CHORE_requestScene(13, 0) >= 0) {
            c.flags &= ~CF_RESTARTAFTER;
            CHORE_queueRequest(3, (uint32_t)MATCH_playerIndex(B().scorer));
            CHORE_runRequests();
        } else {
            // With no goal scene the replay is asked for right here; after a scene
            // CHORE_endStoppage makes the same choice. The recording pause and the restart are
            // taken back because the replay comes first.
            if (choreOption()) {
                c.flags |= CF_REPLAYWANTED;
                c.flags &= ~(CF_RECORDPAUSED | CF_RESTARTAFTER);
            }
            if (CHORE_flagByteBit3())
                c.flags |= CF_SCENERESTART25;
            c.flags |= CF_REPOSITION;
        }
    } else if (phase >= PHASE_NEXT_PERIOD && phase <= 18) {
        // CHORE_endStoppage leaves this mark. It is used up here, so the scene is reset once and
        // not at every following stoppage.
        if (c.sceneResetDue && (phase == 18 || (c.flags & CF_RESTARTWAIT))) {
            c.sceneResetDue = 0;
            CUTSCENE_reset(0);
        }
        CHORE_raiseValue(125, phase == PHASE_WON || phase == PHASE_WON_ON_SCORE ? 0 : 2);
        int32_t scene = (int32_t)phase;
        const MatchStats *stats = STATS_get();
        // The phase number doubles as the scene number unless one of these cases applies. A win on
        // score takes 16 after a shootout or with unequal goals, such as 2:1, and 15 at 2:2
        // without a shootout. A ceremony overrides both.
        if (c.ceremonyWanted)
            scene = 17;
        else if (phase == PHASE_WON_ON_SCORE)
            scene = CHORE_matchState() == PERIODKIND_SHOOTOUT || stats->goals[0] != stats->goals[1] ? 16 : 15;
        int32_t found = CHORE_requestScene(scene, 2);
        bool waits = (c.flags & (CF_RESTARTWAIT | CF_SCENERESTART25)) != 0;
        if (!waits)
            c.flags &= ~CF_RECORDPAUSED;
        // A scene that is found brings the panels and delays the restart. Without one, play is
        // only repositioned, or restarted at once when a restart already waits.
        if (found >= 0) {
            CHORE_queuePeriodEndPanels();
            c.flags &= ~CF_RESTARTAFTER;
        } else if (!waits) {
            c.flags |= CF_REPOSITION;
        } else {
            if ((c.flags & CF_RESTARTWAIT) || ((c.flags & CF_SCENERESTART25) && choreOption()))
                CHORE_refRequest(0);
            CHORE_restartPlay();
        }
    } else {
        c.flags |= CF_REPOSITION;
    }
    // Shared by all branches; a fade that already runs is left alone and serves this stoppage too.
    if (!fading()) {
        c.fadeKind = 0;
        CHORE_fade();
    }
}

// Called by the restart sequence just before it removes itself. It frees the players, drops the
// scene flags and sets up a restart, which a goal may then postpone for its replay.
void CHORE_endStoppage()
{
    ChoreState &c = *CHORE_state();
    AI_releasePlayers();
    c.flags &= ~(CF_SCENE | CF_SCENERUNS | CF_CUTSHORT | CF_SCENERESTART24);
    c.flags |= CF_RECORDPAUSED | CF_RESTARTAFTER | CF_REPOSITION;
    CHORE_clearPanels();
    CHORE_revertPlayers();
    if (CHORE_phase() == PHASE_GOAL) {
        // A shootout goal gets no replay, just as in CHORE_decideStoppage.
        if (choreOption() && CHORE_matchState() != PERIODKIND_SHOOTOUT) {
            c.flags |= CF_REPLAYWANTED;
            c.flags &= ~(CF_RECORDPAUSED | CF_RESTARTAFTER);
        }
        if (CHORE_flagByteBit3())
            c.flags |= CF_SCENERESTART25;
    } else if (CHORE_flagByteBit3()) {
        c.flags &= ~CF_RECORDPAUSED;
    }
    // The reset is not done here but left to the next period-end stoppage or period start.
    c.sceneResetDue = 1;
}

void CHORE_restartPlay()
{
    AI_releasePlayers();
    // A goal is left out, so that it only stops everyone and does not start the hold sequence.
    if (CHORE_flagByteBit3() && CHORE_phase() != PHASE_GOAL) {
        CHORE_announceCut();
        // The turntable ends the match in the shell: not while another
        // period follows.
        if (B().periodIndex > 0 && (B().periodFlags & PERIOD_FINAL))
            CHORE_select(18, 1);
        CHORE_raiseValue(125, 2);
        CHORE_placeEveryone();
        CHORE_startSequence(SEQ_HOLDEND);
    }
    CHORE_stopEveryone();
}

// Chooses the panels by the kind of restart. Most present bits are cleared when their panel is
// queued, which keeps it from coming back at the next restart.
void CHORE_queueRestartPanels()
{
    ChoreState &c = *CHORE_state();
    uint32_t phase = CHORE_phase();
    if (!(c.flags & CF_FIRSTKICKOFF) && phase != PHASE_PENALTY && (c.present & PF_FALLEN))
        for (uint32_t i = 0; i < c.fallenCount; i++)
            CHORE_queueRequest(11, c.fallenTeam[i] * 11u + c.fallenSlot[i]);
    const MatchStateBlock &b = B();
    uint32_t restartTeam = b.attackingTeam & 1;
    switch (phase) {
    case PHASE_KICKOFF:
        if (c.flags & CF_FIRSTKICKOFF) {
            if (c.present & PF_TEAMPANEL) {
                bool progress = MSETUP_getSide(0)->progress != 0 || MSETUP_getSide(1)->progress != 0;
                // Request 1 needs both a late competition stage and progress on at least one side;
                // everything else gets request 2.
                CHORE_queueRequest(lateCompetition() && progress ? 1 : 2, 0);
                c.present &= ~PF_TEAMPANEL;
            } else if (c.present & PF_SCORES) {
                CHORE_queueRequest(18, 0);
                c.present &= ~PF_SCORES;
            }
            // Cleared even when no panel was queued, so later kick-offs take the other branch.
            c.flags &= ~(CF_FIRSTKICKOFF | CF_SUBPENDING);
        } else if (CHORE_matchState() != PERIODKIND_SHOOTOUT) {
            CHORE_queueRequest(18, 0);
        }
        break;
    case PHASE_THROW_IN:
        // Possession goes first, and a throw-in queues at most one of the two. At 85 percent with
        // both pending, the score has to wait for the next throw-in.
        if ((c.present & PF_POSSESSION) && passed(60)) {
            CHORE_queueRequest(20, 0);
            c.present &= ~PF_POSSESSION;
        } else if (c.present & PF_SCORES) {
            // The stage moves from 1 to 2 at 40 percent and ends at 80 percent. Stage 0 matches
            // neither test, so it queues nothing.
            if (c.scoreStage == 1 && passed(40)) {
                CHORE_queueRequest(18, 0);
                c.scoreStage = 2;
            } else if (c.scoreStage == 2 && passed(80)) {
                CHORE_queueRequest(18, 0);
                c.scoreStage = 0;
                c.present &= ~PF_SCORES;
            }
        }
        break;
    case PHASE_GOAL_KICK: {
        if (c.present & PF_ATTACK) {
            c.present &= ~PF_ATTACK;
            // The side that did not get the goal kick. More than two on its counter, so three or
            // more, brings request 16 and starts the count again.
            ChoreSideCounters &other = c.sides[restartTeam ^ 1];
            if (other.counterB > 2) {
                other.counterB = 0;
                CHORE_queueRequest(16, 0);
            }
        }
        uint32_t &toggle = c.sides[restartTeam].goalKickToggle;
        // Alternates per team: the first goal kick of a period makes it 1 and queues request 19,
        // the second makes it 0 and leaves room for possession.
        toggle ^= 1;
        if (toggle == 1)
            CHORE_queueRequest(19, 0);
        else
            possessionAfter60();
        break;
    }
    case PHASE_CORNER: {
        ChoreSideCounters &attack = c.sides[restartTeam];
        attack.counterA++;
        ChoreSideCounters &other = c.sides[restartTeam ^ 1];
        if (other.counterA > 2) {
            other.counterA = 0;
            CHORE_queueRequest(17, 0);
        } else {
            possessionAfter60();
        }
        break;
    }
    case PHASE_PENALTY:
    case PHASE_FREE_KICK: {
        uint32_t player = (uint32_t)MATCH_playerIndex(REF_incidentPlayer(0));
        // One panel at most, with a card ahead of the player panel and possession last. A penalty
        // shows only the card panels.
        if (c.present & PF_YELLOW)
            CHORE_queueRequest(9, player);
        else if (c.present & PF_RED)
            CHORE_queueRequest(10, player);
        else if (phase == PHASE_FREE_KICK && (c.present & PF_PLAYERPANEL))
            CHORE_queueRequest(14, player);
        else if (phase == PHASE_FREE_KICK)
            possessionAfter60();
        // Dropped at a free kick even when a card took its place; a penalty leaves it pending.
        if (phase == PHASE_FREE_KICK)
            c.present &= ~PF_PLAYERPANEL;
        break;
    }
    default:
        break;
    }
}

// Called once a period-end scene has been found. The full reset gets a run of its own before any
// panel is queued, so the new requests are not in that run.
void CHORE_queuePeriodEndPanels()
{
    ChoreState &c = *CHORE_state();
    uint32_t phase = CHORE_phase();
    if (phase == 18 || (c.flags & CF_RESTARTWAIT)) {
        c.present |= PF_FULLRESET;
        CHORE_runRequests();
        CHORE_queueRequest(21, 0);
        CHORE_runRequests();
        return;
    }
    if (phase == PHASE_NEXT_PERIOD)
        return;
    c.present |= PF_FULLRESET;
    CHORE_runRequests();
    const MatchStats *stats = STATS_get();
    if (c.ceremonyWanted && lateCompetition())
        CHORE_queueRequest(26, 0);
    // Two separate tests, so a goalless match queues both requests.
    if (stats->goals[1] == 0)
        CHORE_queueRequest(31, 0);
    if (stats->goals[0] == 0)
        CHORE_queueRequest(32, 0);
    CHORE_queueRequest(23, 0);
    int32_t kind = SETTINGS_getCompetitionKind(SETTINGS_get());
    // The settings keep no top-scorer option yet: only a ceremony asks for it.
    (void)kind;
    if (c.ceremonyWanted)
        CHORE_queueRequest(24, 0);
    CHORE_runRequests();
}

// Rebuilds the whole state for a new period; whatever still needs the old state has to run before
// the memset.
void CHORE_periodStart()
{
    ChoreState &c = *CHORE_state();
    MatchStateBlock &b = B();
    b.aiFlags &= ~kSceneRestart;
    // Has to come before the wipe, which also clears the sceneResetDue mark.
    if (b.periodIndex > 0)
        CHORE_resetSceneWhenDue();
    if (CHORE_isPractice())
        CHORE_select(18, 1);
    std::memset(&c, 0, sizeof c);
    c.replaySpeed = CHORE_ONE;
    c.flags = CF_NOSKIP | CF_SCENERUNS | CF_FIRSTKICKOFF | CF_RECORDPAUSED;
    if (b.periodIndex == 0 && CHORE_matchState() != PERIODKIND_SHOOTOUT)
        c.flags |= CF_QUICKFADE;
    // The sides are 0 and 1, so 2 names neither of them.
    c.ceremonyTeam = 2;
    c.sequenceCount = 1;
    c.stack[0] = {0, 0, 3, 0, SEQ_PANELS, 1};
    if (b.periodIndex == 0) {
        for (uint32_t side = 0; side < 2; side++) {
            MatchPlayer *keeper = TEAM_getGoalkeeper(MATCH_getTeam(side));
            // All bits set stands for no player; the second keeper always starts that way.
            c.sides[side].keeper1 = keeper ? (uint32_t)MATCH_playerIndex(keeper) : 0xFFFFFFFFu;
            c.sides[side].keeper2 = 0xFFFFFFFFu;
        }
    }
    if (CHORE_matchState() != PERIODKIND_SHOOTOUT)
        c.present |= PF_SCORES | PF_POSSESSION;
    REPLAY_reset();
    REPLAY_pauseRecording(1);
    CHORE_raiseValue(125, 1);
    // Practice has no opening scene and no fade: skipping is allowed and the restart is asked for
    // at once.
    if (CHORE_isPractice()) {
        c.flags &= ~(CF_NOSKIP | CF_SCENERUNS);
        c.flags |= CF_RESTARTAFTER | CF_REPOSITION;
        return;
    }
    CHORE_requestScene(12, 1);
    if (b.periodIndex == 0) {
        c.fadeKind = 0;
    } else {
        c.fadeKind = 1;
        CHORE_announceCut();
    }
    CHORE_fade();
    if (SETTINGS_getMatchType(SETTINGS_get()) == 2)
        CHORE_startSequence(SEQ_CYCLE);
}

// Does one of three things: marks a scene to be cut short during a fade-out, ends the wait when
// neither a replay nor a scene runs, or sends each skippable sequence to its step 11.
void CHORE_skip()
{
    ChoreState &c = *CHORE_state();
    if (fading()) {
        if ((c.flags & CF_FADEOUT) && (c.flags & CF_SCENE))
            c.flags |= CF_CUTSHORT;
        return;
    }
    if (!(c.flags & (CF_REPLAY | CF_SCENE))) {
        // CF_NOSKIP is only looked at here; a replay or a scene is guarded by SQ_NOSKIP on its own
        // entry.
        if (c.flags & CF_NOSKIP)
            return;
        c.present |= PF_END;
        CHORE_runRequests();
        c.flags |= CF_HOLD;
        CHORE_raise(120);
        return;
    }
    for (int32_t i = 0; i < c.sequenceCount; i++) {
        ChoreSequence &s = c.stack[i];
        if (s.flags & SQ_NOSKIP)
            continue;
        // The panels are skipped only while they are active and no replay runs.
        if (s.id == SEQ_PANELS && (!(c.present & PF_ACTIVE) || (c.flags & CF_REPLAY)))
            continue;
        s.step = 11;
        // Drops the pending wake step, which would otherwise pull the sequence away from its skip
        // path.
        s.wake = 0;
        c.current = (uint16_t)i;
        uint16_t id = s.id;
        // An entry that removed itself may have let another move into slot i. Stepping back makes
        // the loop look at that slot again, so the entry is not missed.
        if (!CHORE_runEntry(i) && (i >= c.sequenceCount || c.stack[i].id != id))
            i--;
    }
}
