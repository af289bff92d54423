// The computer's choices on the ball: every team-mate scored as a pass,
// four aim points across the goal mouth scored as shots, the safety of a
// pass against the opponents, and the fixed chain of rules that turns those
// scores into a shot, a pass, a cross, a run with the ball or a special move.
// Units 1/16 foot, headings 1024 to the turn; scores 0..100 before bonuses.
#pragma once

#include "game/match/team.h"
#include "game/sim/geometry.h"

#include <cstdint>

// One team-mate as a pass target (ten words, in line-up order).
struct PassOption {
    int32_t passClass; // 0 forward, 1 square or long, 2 backward
    GamePoint target;
    int32_t loft; // 0 a ground pass, else the lofted pass's flight value
    int32_t safety;
    int32_t facing; // 100, or one of the two reduced factors
    int32_t zone;
    int32_t classBonus;
    int32_t total;
};

// One aim point as a shot (ten words; word 0 unused).
struct ShotOption {
    int32_t unused;
    GamePoint aim;
    int32_t loft; // -1 none, 0 driven low, else a lob value
    int32_t lane;
    int32_t facing;
    int32_t distanceScore;
    int32_t angleScore;
    int32_t total;
};

constexpr int32_t DECIDE_SHOT_POINTS = 5;
constexpr int32_t DECIDE_PASS_CLASSES = 3;

// Best indexes: [0] the best total, [1] the best total among options whose
// zone score plus class bonus exceeds 140; -1 none.
struct PassBest {
    int32_t byClass[DECIDE_PASS_CLASSES][2];
    int32_t overall[2];
};

// The carrier's heading to each opponent the forward cone looked at (a bit
// per opponent slot), valid while nobody moves: a pass evaluation of the
// same carrier in the same decision takes them instead of working them out.
struct OpponentHeadings {
    uint32_t known = 0;
    int32_t heading[MATCH_TEAM_PLAYERS];
};

// Option scoring.
void DECIDE_evaluatePasses(MatchPlayer *player, PassOption options[MATCH_TEAM_PLAYERS], PassBest *best,
                           int32_t excludedClass, const OpponentHeadings *headings = nullptr);
int32_t DECIDE_classifyPass(MatchPlayer *passer, MatchPlayer *receiver, const GamePoint *point, int32_t reduced1,
                            int32_t reduced2, int32_t forwardHeading, PassOption *option, GameDeltaHeading *delta);
int32_t DECIDE_passSafety(MatchPlayer *passer, MatchPlayer *receiver, const GamePoint *point,
                          const GameDeltaHeading *delta, int32_t *loftOut);
int32_t DECIDE_evaluateShot(MatchPlayer *player, ShotOption options[DECIDE_SHOT_POINTS]);
// point's height may be changed (a chip or a raised shot).
int32_t DECIDE_shotLane(MatchPlayer *player, GamePoint *point, const GameDeltaHeading *vector, int32_t *loftOut);
int32_t DECIDE_shotDistanceScore(MatchPlayer *player, int32_t distance, int32_t loft);
int32_t DECIDE_shotAngleScore(MatchPlayer *player, int32_t heading);
int32_t DECIDE_turnIsSafe(MatchPlayer *player, MatchPlayer *opponent, int32_t heading);
int32_t DECIDE_laneCount(MatchPlayer *a, MatchPlayer *b, int32_t distance);
void DECIDE_spaceTarget(MatchPlayer *player, MatchPlayer *markerA, MatchPlayer *markerB, int32_t distance,
                        GamePoint *out);

// The on-ball rules.

// A kick class and the animation style its request is planned with.
struct KickClassEntry {
    uint8_t kickClass;
    uint32_t style;
};

// What a rule decided: kind 1 lofted pass, 2 ground pass, 3 shot (a kick
// class); the animation style; the loft (the shot option's for a shot); the
// kick's vector from the player; the aim point of a shot.
struct Decision {
    int32_t kind;
    int32_t style;
    int32_t loft;
    GameDeltaHeading vector;
    GamePoint shotPoint;
    int32_t attackingEnd; // from the rule of the attacking end in front of the box
};

// 1 when it asked for a kick or a special move (the player leaves the
// dribble), 0 when he dribbles on along the dribble vector it set.
int32_t DECIDE_onBall(MatchPlayer *player);
int32_t DECIDE_oneTouch(MatchPlayer *player, int32_t ballHeight);
int32_t DECIDE_firstTimeAI(MatchPlayer *player);
void DECIDE_distribute(MatchPlayer *player, int32_t asKeeper);
int32_t DECIDE_throughBall(MatchPlayer *player);
void DECIDE_passToReceiver(MatchPlayer *player);
void DECIDE_dribbleAway(MatchPlayer *player, MatchPlayer *challenger, int32_t distance, int32_t challengerHeading,
                        int32_t outnumbered, GameDeltaHeading *out);
// A dribble heading into a nearby touchline or goal line turned along it.
int32_t DECIDE_steerOffLines(MatchPlayer *player, int32_t heading);
// An animation id, -1 for none.
int32_t DECIDE_pickSkillMove(MatchPlayer *player, MatchPlayer *challenger, int32_t distance, int32_t targetAngle,
                             int32_t challengerFacing);
void DECIDE_execute(MatchPlayer *player, const Decision *decision);
KickClassEntry DECIDE_kickClass(int32_t facing, int32_t actorHeight, int32_t ballHeight, int32_t asKeeper,
                                int32_t strength, int32_t dx, int32_t dz);
int32_t DECIDE_forwardCone(MatchPlayer *player, GameDeltaHeading *out, int32_t *total,
                           OpponentHeadings *headings = nullptr);
int32_t DECIDE_breakaway(MatchPlayer *player, GameDeltaHeading *out);
int32_t DECIDE_wingRun(MatchPlayer *player, GameDeltaHeading *out);
int32_t DECIDE_shouldRunOnto(MatchPlayer *player, MatchPlayer *chaser);
int32_t DECIDE_headingPastChallenger(MatchPlayer *player);
void DECIDE_runnerLead(MatchPlayer *player, MatchPlayer *runner, GamePoint *out);
void DECIDE_flick(MatchPlayer *player);

// What the last DECIDE_onBall weighed and chose, for the tools that show it.
enum : int32_t {
    DECIDE_OUT_NONE = 0,
    DECIDE_OUT_SHOOT,
    DECIDE_OUT_PASS,
    DECIDE_OUT_CROSS,
    DECIDE_OUT_DRIBBLE,
    DECIDE_OUT_AWAY,
    DECIDE_OUT_SKILL,
};
struct DecideReport {
    const char *rule; // "1", "3.6", "5.4" ...
    int32_t outcome;
    int32_t passesScored;
    PassOption passes[MATCH_TEAM_PLAYERS];
    PassBest best;
    int32_t shot; // index of the best shot option, -1 none
    ShotOption shots[DECIDE_SHOT_POINTS];
    MatchPlayer *receiver;
    Decision decision;
    int32_t skillMove;
};
const DecideReport *DECIDE_lastReport();
