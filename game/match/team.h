// The match's two team records and their 22 players on the pitch: created
// at load, initialised at every kick-off reset from the team set-ups, set up
// for each period; each team's mentality and assistance level, the teams'
// stamina step, the nearest-player searches and the user-control swaps.
#pragma once

#include "game/match/player/kickrequest.h"
#include "game/motion/animactor.h"
#include "game/sim/geometry.h"

#include <cstdint>

struct AnimActor;
struct KvdbPlayerRecord;
struct ControllerRecord;
struct StatsPlayerRow;

constexpr int32_t MATCH_PLAYERS = 22;
constexpr int32_t MATCH_TEAM_PLAYERS = 11;
constexpr int32_t MATCH_SQUAD = 22;
constexpr int32_t TEAM_SHEET_BYTES = 424;
constexpr int32_t TEAM_SKILLS = 12;
// No player to exclude in the searches; no squad player.
constexpr uint32_t TEAM_NO_ID = 255;
// The searches' starting distance, written by the distance variants when
// no player qualifies.
constexpr int32_t TEAM_FAR = 0x7FFF8000;

// Byte offsets of the team sheet (424 bytes) the match reads.
enum : int32_t {
    SHEET_CONVERTED = 2,
    SHEET_FORMATION_COUNT = 3,
    SHEET_ACTIVE_SET = 4,
    SHEET_SETS = 12,
    SHEET_SET_BYTES = 120,
    SHEET_TAKERS = 372,
    // Within a tactic set.
    SET_LINE_HEIGHT = 0, // 0..4, 2 neutral
    SET_PRESSING = 1,    // 0..2
    SET_MARKING = 2,     // 0..3
    SET_DESCRIPTOR = 5,
    SET_KEEPER_FLAG = 9,
    SET_ROWS = 10,
    SET_UNITS = 13,
    SET_LANES = 20,
    SET_MENTALITY = 116,
    LANE_BYTES = 6,
};

// Team flag word bits.
enum : uint32_t {
    TEAMFLAG_PERIOD_CLEARED = 0x1FE | 0x800 | 0x1000, // cleared at every period set-up
    TEAMFLAG_KEEPER_HOLDS = 0x1,      // the goalkeeper is in state 517
    TEAMFLAG_ATTACKING = 0x2,         // attacking mode
    TEAMFLAG_OFFSIDE_MARK = 0x80,     // a player of the team is marked offside
    TEAMFLAG_REQUEST = 0x100,         // a one-tick request
    TEAMFLAG_BALL_TO_OWN_GOAL = 0x200, // the ball travels far toward the own goal
    TEAMFLAG_HOLD_LINE = 0x400,       // attack kept (pressure); read by the mentality
    TEAMFLAG_CELEBRATION = 0x800,
    TEAMFLAG_RESTART_NOTE = 0x1000,
};

// Player flag word bits.
enum : uint32_t {
    PLAYERFLAG_EXCLUDED = 0x1,  // sent off or otherwise out of play
    PLAYERFLAG_OFF_PITCH = 0x2, // also how team AI reserves a player for one search
    PLAYERFLAG_RESERVED = 0x2,
    PLAYERFLAG_IN_WALL = 0x4,   // stands in the defensive wall
    PLAYERFLAG_SWAP_CLEARED = 0x20000,
};

struct MatchPlayer;

// The plan of a player racing for a loose ball: when and where he meets it,
// for which flight, the approach animation timed to it (start tick, headings,
// stand point), the speed of the approach, the chooser and step program, and
// whether the wake-up is set and how often it was planned again.
struct RacePlan {
    int32_t arrival;
    uint32_t flight;
    GamePoint point;
    int32_t animation;
    int32_t startTick;
    int32_t plannedHeading;
    int32_t headingOffset;
    GamePoint stand;
    int32_t speed; // 16.16
    int32_t chooser; // 0 A, 1 B, -1 none
    int32_t program; // 0 generic, 1 shot, 2 slow
    int32_t timed;
    int32_t replans;
};

// A player state's handler, run once a simulation step.
using PlayerStateHandler = void (*)(MatchPlayer *player);

// A movement hook (a scripted run holding the player): called with the
// player, its argument and his state; it may hand on a hook and argument.
struct PlayerHookOut;
using PlayerMoveHook = int32_t (*)(MatchPlayer *player, uint32_t argument, uint32_t state, PlayerHookOut *out);
struct PlayerHookOut {
    PlayerMoveHook hook;
    uint32_t argument;
};

constexpr int32_t PLAYER_INDICATORS = 10;

struct MatchTeam {
    uint32_t index; // 0 or 1
    uint32_t side;  // 0 defends the goal at negative z, 1 at positive z
    MatchTeam *opponent;
    uint8_t sheet[TEAM_SHEET_BYTES]; // the set-up's sheet, squad indices once converted
    MatchPlayer *players[MATCH_TEAM_PLAYERS];
    MatchPlayer *chaser; // the lead player, who goes for the ball
    uint32_t periodWord;
    MatchPlayer *calledPlayer; // has called for the ball
    MatchPlayer *reserved;     // skipped by the outfield searches
    uint32_t periodWord4;      // read by the mentality
    // The three role words: the player who acts for the team on the ball
    // this tick (owner, interceptor, chaser or receiver), the one who
    // challenges the opponents' ball carrier, and the intercepting player.
    MatchPlayer *ballPlayer;
    MatchPlayer *challenger;
    MatchPlayer *interceptor;
    MatchPlayer *rolePlayers[3]; // players whose control the team prefers
    MatchPlayer *passReceiver;
    // The ball's possession words: who holds it, the receiver a pass is on
    // its way to, and the partner of the pass being played.
    MatchPlayer *ballHolder;
    MatchPlayer *pendingReceiver;
    MatchPlayer *passPartner;
    // The partner slots of each lane's player (255 none) and the players on
    // the pitch in forward-first lane order.
    uint8_t partners[16][4];
    MatchPlayer *forwardFirst[MATCH_TEAM_PLAYERS];
    uint32_t forwardCount;
    uint32_t difficulty; // assistance level 0..2
    uint32_t mentality;  // 0..4, 2 normal
    uint32_t formationCode;
    int32_t lineWords[2];
    GamePoint goalSpots[2][5];
    GamePoint goalSpotDeep;
    uint32_t onPitch;         // valid entries of players
    uint32_t userControllers; // players a user controls
    uint32_t injuryCounters[2];
    uint32_t flags;
    uint32_t allControllersFlagged; // 1 unless a bound controller of the team lacks flag 0x20
    MatchPlayer *goalkeeper;         // the player on lane 0, none without one
    uint32_t counters[2];            // cleared at every initialisation
    uint32_t words[2];
    uint32_t periodExtra[2];         // cleared at every period set-up
    uint32_t periodBlock[4];
    uint32_t periodLast;
    uint32_t netInput;               // cleared at every period set-up
    MatchPlayer *breakawayRunner;
    MatchPlayer *mostAdvanced;
    MatchPlayer *lastDefender;
    MatchPlayer *shotTaker;
    uint32_t keeperReleased;
    uint32_t keeperLink; // the goalkeeper's possession does not count as slow
    uint32_t style;
    uint8_t skills[MATCH_SQUAD][TEAM_SKILLS]; // per squad player, each 0..6
    // Team AI's words: the players nearest the ball's landing point and the
    // ball, the challenger before the present one; a flag with its countdown, a
    // second timer; the receiver slots; the counts around the ball and of
    // marking links; the partner the lane roles name; their allowances and
    // the support runs' toggle.
    uint32_t computerFlag; // cleared while the team has user controllers
    MatchPlayer *nearestToLanding;
    MatchPlayer *nearestToBall;
    MatchPlayer *previousPresser; // the challenger before the present one
    uint32_t timedFlag;
    int32_t timedFlagTicks;
    int32_t secondTimer;
    MatchPlayer *receivers[3];
    uint32_t playersBehindBall, freeBehind, playersAheadOfBall;
    uint32_t markingLinks;
    MatchPlayer *designatedPartner;
    uint32_t defenderAllowance, midfielderAllowance;
    uint32_t supportToggle;
    // The players of the three run slots who may get a through ball; the
    // receiver team AI makes every pass go to.
    MatchPlayer *runners[3];
    MatchPlayer *forcedReceiver;
    // The offside trap and press: state (0 off, 1 trap, 4 press), its
    // ticks, the line (z), step-up orders given, the pressed opponent, the
    // presser to release, the pressers, the target slot, the hold flag.
    uint32_t trapState;
    uint32_t trapTimer;
    int32_t trapLine;
    uint32_t trapOrders;
    MatchPlayer *pressedOpponent;
    MatchPlayer *presserToRelease;
    uint32_t pressers;
    uint32_t pressSlot;
    uint32_t trapHold;
    // Set by the joypad commands: the kick kind of a pass held for the
    // called player (0 none) and the mode of the shot commands.
    int32_t pendingPassKind;
    uint32_t shotMode;
    // A user's orders: the run note (the runner called, the kind of his run
    // and the ticks it lasts), the ticks a tactic change holds, and the
    // number of the controller that gave the last trap or press order.
    MatchPlayer *runner;
    uint32_t runKind;
    uint32_t runCountdown;
    uint32_t tacticCountdown;
    uint32_t orderingController;
    // Counted up each time a restart binds the team's next user controller
    // to its taker, so that several users take the restarts in turn.
    uint32_t controllerTurn;
};

struct MatchPlayer {
    uint32_t slot;     // 0..10 in the team
    uint32_t position; // role: 0 the goalkeeper
    uint32_t id;       // compared with exclusion ids (255 excludes nobody)
    MatchTeam *team;
    // His statistics row: its first word is his squad index; the stamina
    // and the injured bit the skill curves read.
    StatsPlayerRow *profile;
    const KvdbPlayerRecord *record; // the squad player's database record
    uint8_t *attributes;       // his skill row (a row of zeros until seated)
    uint32_t squadIndex;       // 255 until seated
    ControllerRecord *controller; // null for a computer player
    uint32_t controlWords[2];
    uint32_t state; // group x 128 + index
    AnimActor *actor;
    int32_t pendingCommand; // -1 when none
    uint32_t playerFlags;
    uint32_t lane;
    uint32_t positionId;
    uint32_t roleClass;
    uint32_t formationSlot;   // the slot of his block and target, 255 none
    MatchPlayer *markingLink; // the opponent he marks
    GamePoint intPosition; // the rounded copy of his actor's position
    uint8_t actionCode;    // of the kick he is making (3 a shot)
    // The state machine: the state before the last change, the handler's
    // scratch word, step and ticks in the step, the change's arguments.
    uint32_t prevState;
    uint32_t stateWork;
    uint32_t stateStep;
    uint32_t stateTicks;
    uint32_t stateArg;
    uint32_t stateArg2;
    PlayerStateHandler stateHandler;
    int32_t downTicks; // ticks a knocked-down player still stays down
    uint32_t flags;    // PFLAG_* (playerflags.h)
    // A contest alert an opponent posts on him: kind, pending, tag (top 3
    // bits) and value.
    uint32_t contestKind;
    uint32_t contestPending;
    uint32_t contestTag;
    uint16_t skillMove;  // animation id of a pending special move, 0xFFFF none
    int16_t skillHeading; // the heading the move is made along
    uint32_t injuryTick; // match tick an injury stamps, plus 300
    uint32_t injuryWord;
    // Movement: sprint and its fatigue, the user's steer offset, the
    // movement hook, the spot of the last placing and the chase speed.
    int32_t sprintFatigue; // 0..about 4000
    uint32_t sprintTicks;  // ticks sprinted since the last condition update
    int32_t sprintBoost;   // ticks of sprint left
    uint32_t exhausted;
    int32_t sprintTapGauge;
    int32_t steer[2]; // x, z: at most 192 either way
    PlayerMoveHook hookB;
    PlayerMoveHook hookA;
    uint32_t hookArgument;
    uint32_t formationSpot;
    int32_t chaseSpeed; // 16.16
    int32_t markWord;   // shown over him; -1 none
    uint32_t indicators[PLAYER_INDICATORS];
    uint32_t indicatorCount;
    uint32_t lineRole;  // compared by the far-from-play test
    uint32_t lineRole2; // compared by the off-ball speed
    uint32_t contactBlockTick; // his ball contact is blocked until this tick
    // How far beyond the offside line he stood at the last pass, and where.
    int32_t offsideAmount;
    GamePoint offsidePosition;
    // Team AI's words: his receiver slot (-1 none), the point his support run
    // heads for, the ticks his marking link is held, a second tick counter
    // (low 16 bits), and whether his injury has been handed to the
    // substitutions.
    int32_t receiverNumber;
    GamePoint supportPoint;
    int32_t markHold;
    uint32_t ticks2;
    uint32_t injuryHandled;
    // The depth (z) a closing-down player keeps.
    int32_t holdLine;
    // The kick: his request, the flight he failed to reach in a kick (-1
    // none), his stored aim heading (-99999 none), the cross factor the cross
    // command sets (16.16) and the lob flag of a planned pass.
    KickRequest kickRequest;
    int32_t missedFlight;
    int32_t aimHeading;
    int32_t crossFactor;
    uint32_t lobFlag;
    uint32_t shieldedCount;      // challenges survived while shielding the ball
    uint32_t challengeReadyTick; // a computer player's next challenge waits for this tick; 0 none
    // The states' scratch words: the ball event tick and point a reception
    // keeps, the planned meeting tick of a high ball, the race's plan.
    int32_t receptionTick;
    GamePoint receptionPoint;
    int32_t meetingTick;
    RacePlan racePlan;
    uint32_t gaveUp[2]; // marked when a first-time kick is given up
    // The sprint taps: the tick of the last one and how much slower than
    // every 7 ticks the taps came (0..25).
    uint32_t sprintTapTick;
    int32_t sprintTapK;
};

// The two team records, owned by the team module. Their links (opponent,
// players) are made at first use and after MATCH_clearRecords; the inline
// getter asks for them only while they are missing.
extern MatchTeam *const MATCH_teamRecords;
void MATCH_linkRecords();
inline MatchTeam *MATCH_getTeam(uint32_t index)
{
    if (!MATCH_teamRecords[0].opponent)
        MATCH_linkRecords();
    return &MATCH_teamRecords[index & 1];
}
// Team 0's eleven (0..10), then team 1's (11..21); null outside.
MatchPlayer *MATCH_getPlayer(uint32_t number);
// The 22 player records, team 0's eleven first; the inline look-ups below
// read it, the records themselves belong to the team module.
extern MatchPlayer *const MATCH_playerRecords;
// The player's number 0..21, -1 for none: how a payload or the state hash
// names a player.
inline int32_t MATCH_playerIndex(const MatchPlayer *player)
{
    const MatchPlayer *first = MATCH_playerRecords;
    if (!player || player < first || player >= first + MATCH_PLAYERS)
        return -1;
    return (int32_t)(player - first);
}
// Zeroes both teams and the 22 players and links them (team index,
// opponent, slots, the zero skill row); the actors are not touched.
void MATCH_clearRecords();

// The player's rounded position (his actor's 16.16 position rounded to
// whole units); the origin for a player without an actor. Inline: the player
// loops ask for it hundreds of times a tick.
inline const GamePoint *MATCH_getPlayerIntPosition(MatchPlayer *player)
{
    if (player->actor) {
        AnimIntPoint p = ANIM_roundPosition(player->actor);
        player->intPosition = {p.x, p.y, p.z};
    } else {
        player->intPosition = {0, 0, 0};
    }
    return &player->intPosition;
}
// The point his actor is heading for.
GamePoint MATCH_getPlayerActivePoint(MatchPlayer *player);

// Creation at load: one actor per player; 0 as soon as one cannot be made.
int32_t TEAM_createPlayers(int32_t heapflags);
void TEAM_destroyPlayers();

void TEAM_init(MatchTeam *team, uint32_t onPitch);
void TEAM_setupPeriod(MatchTeam *team, uint32_t end, uint32_t phase);
void TEAM_setAssistance(MatchTeam *team);
void TEAM_setMentality(MatchTeam *team, int32_t mentality);
void TEAM_updateMentality(MatchTeam *team);
void TEAM_updateCondition(MatchTeam *team);
void TEAM_setRestartState(MatchTeam *team, int32_t skipKeepers, MatchPlayer *except);
// The play flag is the player's hold at a restart (PFLAG_HELD, bit 8 of his
// flag word): set on everyone when a restart is set up, released by each
// player's state once he is where the restart wants him.
int32_t TEAM_anyPlayFlag(MatchTeam *team);
void TEAM_setPlayFlag(MatchTeam *team, int32_t on);
void TEAM_placeGoalSpots(MatchTeam *team);
// For team 0: whether team 0's end is not 1; for any other value whether
// team 0's end is not 0.
int32_t TEAM_attacksPositive(uint32_t team);
void TEAM_setStateExcept(MatchTeam *team, uint32_t state, uint32_t exceptState, uint32_t exceptId);

// The nearest-player family: slot order, strictly nearer wins, octagonal
// max + min/2 unless said.
MatchPlayer *TEAM_nearestOutfieldTo(const GamePoint *point, MatchTeam *team, uint32_t id);
MatchPlayer *TEAM_nearestTo(const GamePoint *point, MatchTeam *team, uint32_t id, uint32_t allowedId,
                            int32_t noKeeper);
MatchPlayer *TEAM_nearestToPoint(const GamePoint *point, MatchTeam *team, uint32_t allowedId, int32_t noKeeper);
MatchPlayer *TEAM_nearestFallback(const GamePoint *point, MatchTeam *team, uint32_t id);
MatchPlayer *TEAM_nearestAvailable(const GamePoint *point, MatchTeam *team, uint32_t id, uint32_t unused);
MatchPlayer *TEAM_nearestToBall(MatchTeam *team, uint32_t id);
MatchPlayer *TEAM_nearestAlongLength(int32_t z, MatchTeam *team, uint32_t id);
MatchPlayer *TEAM_nearestWithDistance(const GamePoint *point, MatchTeam *team, uint32_t id, int32_t *distance);
MatchPlayer *TEAM_nearestAnyWithDistance(const GamePoint *point, MatchTeam *team, uint32_t id, int32_t *distance);
MatchPlayer *TEAM_nearestByTargetWithDistance(const GamePoint *point, MatchTeam *team, uint32_t id,
                                              int32_t *distance);
MatchPlayer *TEAM_nearestByTarget(const GamePoint *point, MatchTeam *team, uint32_t id);
MatchPlayer *TEAM_nearestStanding(const GamePoint *point, MatchTeam *team, uint32_t id);
MatchPlayer *TEAM_nearestFacingGoal(MatchTeam *team, uint32_t id);
MatchPlayer *TEAM_bestReceiver(MatchTeam *team, uint32_t id);
// The weight of an angle 0..512 between a heading and the way to the ball,
// read by the receiver score and the formation's presser.
uint32_t TEAM_angleWeight(int32_t angle);
MatchPlayer *TEAM_pickReceiver(const GamePoint *point, MatchTeam *team, uint32_t id);
MatchPlayer *TEAM_getGoalkeeper(MatchTeam *team);
MatchPlayer *TEAM_playerById(MatchTeam *team, uint32_t squadIndex);

// User control.
void TEAM_swapControl(MatchPlayer *from, MatchPlayer *to);
int32_t TEAM_takeControlFromMate(MatchPlayer *player, MatchPlayer *excluded, int32_t onlyIdle);
void TEAM_rebalanceControl(MatchTeam *team);
// The record's refresh of its words after a phase change, a reset or a
// controller change: the control pass above.
void TEAM_refreshWords(MatchTeam *team);
