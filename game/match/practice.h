// Practice modes: a user trains one kind of set piece or attack against a
// small defending side; each attempt starts at the scenario's practice
// point, ends with a goal, a stoppage, a clearance or time up, is scored and
// starts again. The referee runs the practice's dispatcher and steps.
#pragma once

#include <cstdint>

constexpr int32_t PRACT_HISTORY = 20;

// End reasons of an attempt.
enum : uint32_t {
    PRACTEND_STOPPAGE = 0,
    PRACTEND_GOAL_TEAM0 = 1,
    PRACTEND_GOAL_TEAM1 = 2,
    PRACTEND_PENALTY_OVER = 3,
    PRACTEND_TIME_UP = 4,
    PRACTEND_CLEARED = 5,
};

struct PracticeAttempt {
    uint32_t side; // the side that scored the point
    uint32_t endReason;
    uint32_t minute;
};

struct PracticeSession {
    uint32_t scenarioType; // 0 corners, 1 free kicks, 2 open play from the centre, 3 penalties, 4 throw-ins
    uint32_t option;
    uint32_t scoreTotal;
    uint32_t historyGoals;
    uint32_t goalTotal;
    uint32_t failedAttempts;
    int32_t worstMargin;
    uint32_t endReason;
    uint32_t userSide; // 0 team 0 a user's alone, 1 team 0 not a user's, 2 both
    uint32_t attemptOver;
    uint32_t firstAttempt;
    int32_t practicePoint[3];
    PracticeAttempt history[PRACT_HISTORY];
    uint32_t goalFlag;
    uint32_t flags; // bit 0: the players are placed when the scenario's phase comes
    PracticeAttempt last;
    uint32_t goals[2]; // the points of each side
};

PracticeSession *PRACT_getSession();
// The practice state word the AI module reads (0: no drill of its own).
uint32_t PRACT_getState();
uint32_t PRACT_getScenarioType();
void PRACT_setEndReason(uint32_t reason);
// Cleared with the match: no scenario runs and decisions are ignored until
// a scenario starts.
void PRACT_reset();
void PRACT_start(uint32_t type, uint32_t option, uint32_t outfield0, uint32_t keeper0, uint32_t outfield1,
                 uint32_t keeper1);
void PRACT_restart();
void PRACT_dispatch(uint32_t decision, uint32_t team);
void PRACT_onPhase(uint32_t phase);
void PRACT_stepAim();
void PRACT_stepAttemptOver();
void PRACT_stepRestart();
// The practice record's option that lets a user cycle the set plays.
uint32_t PRACT_setPlayOption();

// The pieces of a scenario.
void PRACT_setupTeam(uint32_t team, uint32_t outfield, uint32_t keeper);
void PRACT_scoreAttempt();
void PRACT_recordGoalHistory();
void PRACT_clampCursor(uint32_t mode);
// The formation row {0, defenders, midfielders, forwards} of a side with n
// outfield players (team 0 the attacking table).
const uint8_t *PRACT_formationRow(uint32_t team, uint32_t n);
