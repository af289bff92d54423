// The referee as the AI tick and the rest of the match call him: his record,
// the period clock with its added time and whistle delay, the period's
// result, the decisions that stop and restart play with the queue of steps
// that carry them out, the restart spots, incidents judged into fouls,
// advantage, offsides and cards, his movement on the pitch; and the two
// assistant referees.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct AnimActor;
struct ControllerRecord;
struct MatchPlayer;
struct MatchTeam;

constexpr int32_t REF_RELEASES = 5;
constexpr int32_t REF_QUEUE_SLOTS = 8;
constexpr int32_t REF_HANDLER_SLOTS = 21;
constexpr int32_t REF_SHOOTOUT_ORDER = 11;

// Decisions: what happened, handed to REF_decide with the team the restart
// is for.
enum : uint32_t {
    REFDECISION_KICKOFF = 0,
    REFDECISION_THROW_IN = 1,
    REFDECISION_CORNER = 2,
    REFDECISION_GOAL_KICK = 3,
    REFDECISION_KEEPER_BALL = 4, // a goalkeeper has the ball
    REFDECISION_GOAL = 6,        // for the scoring side
    REFDECISION_FOUL = 7,
    REFDECISION_INFRINGEMENT = 8, // offside
    REFDECISION_PERIOD_END = 9,   // for team 0
    REFDECISION_PLAY_ON = 11,     // the ball released into play
    REFDECISION_PLAY_ON_KICK = 12,
    REFDECISION_ATTEMPT_LOST = 15, // practice only
    REFDECISION_SHOT_GOAL_KICK = 17, // a goal kick after a shot from the edge of the area
    REFDECISION_CARD = 18,           // a forced sending-off
};

// Match phases as the referee sets them. 0..6 a restart of that kind (the
// restart kinds) is being taken; PHASE_IN_PLAY (9) is ai.h's.
enum : uint32_t {
    PHASE_KICKOFF = 0,
    PHASE_THROW_IN = 1,
    PHASE_CORNER = 2,
    PHASE_GOAL_KICK = 3,
    PHASE_PENALTY = 4,
    PHASE_FREE_KICK = 5,
    PHASE_SHOOTOUT_KICK = 6,
    PHASE_SHOOTOUT_IN_PLAY = 7,
    PHASE_STOPPED = 8, // also the restart kind of a period's end
    PHASE_CARD = 10,
    PHASE_SIGNAL = 11,
    PHASE_KICKOFF_SETUP = 12,
    PHASE_GOAL = 13,
    PHASE_NEXT_PERIOD = 14, // after the period's end: another period follows,
    PHASE_DRAWN = 15,       // the match ends drawn (or is stopped),
    PHASE_WON = 16,         // the result team has won,
    PHASE_WON_ON_SCORE = 17, // a winner by the score comparison
    PHASE_SHOOTOUT_MISS = 19,
    PHASE_SHOT_GOAL_KICK = 20,
};

// Incident kinds.
enum : uint32_t {
    REFINCIDENT_FORCED = 0, // a forced card, or a standing tackle from the side or front
    REFINCIDENT_TACKLE_BEHIND = 1,
    REFINCIDENT_KEEPER = 2,
    REFINCIDENT_SLIDE = 3,
    REFINCIDENT_SLIDE_BEHIND = 4,
    REFINCIDENT_CHARGE = 5,
    REFINCIDENT_CHARGE_BEHIND = 6,
    REFINCIDENT_OFFSIDE = 7,
};

// Step slots of the handler table.
enum : uint32_t {
    REFSTEP_NONE = 0,
    REFSTEP_STOP = 1,
    REFSTEP_RESTART = 2,
    REFSTEP_CARD = 3,
    REFSTEP_SEND_OFF = 4,
    REFSTEP_SIGNAL_OFFSIDE = 5,
    REFSTEP_GOAL = 6,
    REFSTEP_MISSED = 7,
    REFSTEP_END_PERIOD = 8,
    REFSTEP_PRACTICE_AIM = 9,
    REFSTEP_PRACTICE_OVER = 10,
    REFSTEP_PRACTICE_RESTART = 11,
    REFSTEP_AWAIT_KICK = 12,
    REFSTEP_SHOT_GOAL_KICK = 15,
    REFSTEP_WAIT_RELEASE = 16,
    REFSTEP_SUBSTITUTIONS = 17,
    REFSTEP_PAUSE = 18,
    REFSTEP_FINAL_WHISTLE = 19,
    REFSTEP_DISPATCHER = 20,
};

// The longest a restart waits for the players it holds before play is
// released all the same.
constexpr uint32_t REF_RESTART_WAIT_TICKS = 2400;

// Handler table flags.
enum : uint32_t {
    REFSTEPFLAG_WAITS = 0x01,   // waits for a release (and raises event 123 when it starts)
    REFSTEPFLAG_NO_BREAK = 0x10, // REF_decide ignores every decision while it runs
};

// RefereeState flags.
enum : uint32_t {
    REFFLAG_PENDING = 0x1,
    REFFLAG_WAIT_TEST = 0x2,
};

// Cards.
enum : uint32_t { REFCARD_NONE = 0, REFCARD_YELLOW = 1, REFCARD_RED = 2 };

using RefereeStepHandler = void (*)();
using RefereeDispatcher = void (*)(uint32_t decision, uint32_t team);
// A wait test of a pending decision, with the ticks since it started: 0
// wait, 1 whistle now, 2 drop the decision.
using RefereeWaitTest = uint32_t (*)(uint32_t ticks);

// The incident the referee deals with: what happened, the card the
// judgement gave, and the offender and the other player.
struct RefereeIncident {
    uint32_t kind;
    uint32_t card; // 0 none, 1 yellow, 2 red
    uint32_t secondYellow;
    uint32_t inOwnBox; // in the penalty area the offender's team defends
    uint32_t outcome;  // the tackle code's word, kept only
    uint32_t force;    // a sending-off, whatever the draws
    GamePoint place;   // whole units, y 0
    MatchPlayer *offender;
    MatchPlayer *victim;
    ControllerRecord *offenderController;
    ControllerRecord *victimController;
};

struct RefereeState {
    uint32_t mode; // 0 normal match, 1 practice, 2 penalty shoot-out
    uint32_t pendingDecision;
    uint32_t pendingTeam;
    RefereeIncident pendingIncident;
    uint32_t flags;
    RefereeWaitTest advantageTest;
    uint32_t advantageTicks;
    RefereeStepHandler stepHandler; // none: the referee is idle and play is on
    uint32_t stepSlot;
    uint32_t stepFlags;
    uint32_t stepNumber;
    uint32_t releaseCount;
    uint32_t releaseValues[REF_RELEASES];
    uint32_t stepTimer;
    AnimActor *actor; // none while the referee is not on the pitch
};

// The ring of steps: the slot under the read index runs, the slots up to
// the write index wait behind it.
struct RefereeStepQueue {
    int32_t read;
    int32_t write;
    uint32_t slots[REF_QUEUE_SLOTS];
};

struct RefereeHandlerEntry {
    RefereeStepHandler handler;
    uint32_t flags;
};

struct RefereeHandlerTable {
    RefereeHandlerEntry entries[REF_HANDLER_SLOTS];
    RefereeDispatcher dispatcher; // slot 20, the period's
};

// What a pending decision keeps until it is carried out: the ball's out
// point of a ball out of play, the scorer and own-goal player of a goal.
struct RefereeKeptWords {
    GamePoint outPoint;
    MatchPlayer *scorer;
    MatchPlayer *ownGoal;
};

RefereeState *REF_getState();
RefereeIncident *REF_getIncident();
RefereeStepQueue *REF_getQueue();
RefereeHandlerTable *REF_getHandlerTable();
RefereeKeptWords *REF_getKeptWords();
// The goals of team 0 and 1 before a shoot-out was started.
uint32_t *REF_getSavedGoals();

// Life cycle: 1 when the referee (and his actor) exists; 0 when the old
// actor cannot be freed (nothing changes) or none can be made.
uint32_t REF_create();
void REF_destroy();
void REF_reset();
void REF_resetForKickoff();
void REF_startPeriod(uint32_t kind);

// The clock.
void REF_tick();
void REF_runClock(uint32_t frames);
// A release with its clock frames; 0 (reported on "general") when five are
// queued already.
int32_t REF_queueRequest(uint32_t frames);
// 1 while the end-of-period whistle is to wait.
uint32_t REF_mayDelayWhistle();

// The score and the period's result.
void REF_getComparedGoals(uint32_t *a, uint32_t *b);
// 0 team 0 wins, 1 team 1 wins, 2 undecided.
uint32_t REF_judgeScore(uint32_t a, uint32_t b);
uint32_t REF_compareScore();
void REF_decidePeriodResult();
void REF_decideGoldenGoalResult();
void REF_setResult(uint32_t kind, uint32_t nextPhase, uint32_t team);
void REF_stopMatch();

// Decisions and steps.
void REF_decide(uint32_t decision, uint32_t team);
void REF_processPending();
void REF_dispatchMatch(uint32_t decision, uint32_t team);
// Play resumes in the phase for the team: the stop and the clock's hold
// end, the ball is in and the referee watches it.
void REF_releasePlay(uint32_t phase, uint32_t team);
void REF_nextStep();
void REF_pushStep(uint32_t slot);
// The queue back to its reset state: read 0, write 1, every slot 0.
void REF_clearQueue();
void REF_setRestartSpot(uint32_t kind);
void REF_checkBallOut();
// 1 while the card step runs.
uint32_t REF_isShowingCard();

// The penalty shoot-out: a team's kicker order (its named kickers on the
// pitch, the other outfield players, the goalkeeper last), the scoring of
// the kick just taken (0 or 1 the winner, 2 undecided), the dispatcher and
// its kick step.
void REF_buildShootoutOrder(uint32_t team);
uint32_t REF_scoreShootoutKick(uint32_t scored);
void REF_dispatchShootout(uint32_t decision, uint32_t team);
void REF_stepAwaitKick();

// Step handlers of a normal match.
void REF_stepStop();
void REF_stepRestart();
void REF_stepGoal();
void REF_stepMissed();
void REF_stepEndPeriod();
void REF_stepGoalKickAfterShot();
void REF_stepSubstitutions();
void REF_stepPause();
void REF_stepFinalWhistle();
void REF_stepCard();
void REF_stepSendOff();
void REF_stepSignalOffside();

// Incidents, fouls and cards.
// The incident of a foul, card or offside: its kind (7 offside), the
// offender and the other player, and where (null: where the victim, else
// the offender, stands; for an offside the offender's place at the pass).
void REF_recordIncident(uint32_t kind, MatchPlayer *first, MatchPlayer *second, const GamePoint *place,
                        uint32_t outcome, uint32_t force);
MatchPlayer *REF_incidentPlayer(int32_t which);
uint32_t REF_judgeIncident();
uint32_t REF_judgeCard(uint32_t *card, uint32_t kind, MatchPlayer *offender, MatchPlayer *victim,
                       uint32_t outcome, uint32_t force);
uint32_t REF_judgeAgainstAdvantage(uint32_t decision, uint32_t team);
uint32_t REF_foulAdvantageTest(uint32_t ticks);
uint32_t REF_offsideWaitTest(uint32_t ticks);

// Movement: the target for a phase or restart kind, and the per-tick
// movement and facing.
void REF_setTargetForPhase(uint32_t kind);
void REF_moveActor();
void REF_faceActor();
// The player whose turn it is to kick in the team's shoot-out order.
MatchPlayer *REF_shootoutKicker(MatchTeam *team);

// Assistant referees.
struct AssistantReferee {
    uint32_t state; // 0 restart, 1 following, 2..5 signalling, 7 standing for a card
    uint32_t signalling;
    uint32_t nextLookSwitch;
    uint32_t lookSwitchCount;
    AnimActor *actor;
};

AssistantReferee *LINESMAN_get(uint32_t index);
uint32_t LINESMAN_create();
void LINESMAN_destroy();
void LINESMAN_reset();
void LINESMAN_resetForKickoff();
void LINESMAN_startPeriod();
int32_t LINESMAN_placeForRestart();
void LINESMAN_registerListener();
int32_t LINESMAN_onEvent(uint32_t id, void *payload);
void LINESMAN_tick();
void LINESMAN_update(uint32_t index);
int32_t LINESMAN_getX(uint32_t index);
int32_t LINESMAN_getY(uint32_t index);
int32_t LINESMAN_getZ(uint32_t index);
int32_t LINESMAN_getFacing(uint32_t index);
struct MotionState *LINESMAN_getMotion(uint32_t index);
struct PoseBuffer *LINESMAN_getPoseBuffer(uint32_t index);

// The team's (side 0, 1) skip word: not 0 while it may skip what is shown at
// a stoppage. Both are 1 from REF_create; any other side may always skip.
int32_t REF_teamMaySkip(int32_t side);
void REF_setTeamMaySkip(int32_t side, uint32_t word);
