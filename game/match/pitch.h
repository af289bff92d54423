// The pitch geometry: one record of the pitch's size, lines, spots and goals
// in whole units of 1/16 foot (48 to the yard), centre spot at the origin, x
// across, z along the pitch with the goal lines at minus and plus half the
// length. Filled at match load from the settings' pitch size code.
#pragma once

#include "game/sim/geometry.h"

#include <cstdint>

struct PitchGeometry {
    int32_t width, length;
    int32_t penaltyAreaWidth, penaltyAreaDepth, penaltySpotDistance;
    int32_t goalAreaWidth, goalAreaDepth;
    int32_t crossbarHeight, goalWidth, goalFrameHeight, goalDepth;
    int32_t postThickness, barThickness;
    int32_t centreCircleRadius;
    int32_t halfWidth, halfLength;
    int32_t penaltyAreaHalfWidth, penaltyLine;
    int32_t goalAreaHalfWidth, goalHalfWidth, goalAreaLine;
    GamePoint centreSpot;
    GamePoint penaltySpots[2];
    GamePoint entryPoints[4]; // teams by end, then officials; with the entry flag
    uint32_t entryFlag;       // 1 asks PITCH_init for the entry points
    int32_t goalLines[2];     // by end 0 and 1
    int32_t thirdLines[2];    // edges of the middle third
    int32_t inverseHalfLength; // 16.16
    int32_t widthFifth, lengthFifth, widthQuarter, lengthQuarter, widthThird, lengthThird;
    int32_t halfPenaltyDepth;
    uint32_t sizeCode;
    GamePoint goalCentres[2];
    int32_t zoneCounters[3];
    uint16_t zoneCounts[3];
};

// The pitch record, owned by the pitch module; inline because the player
// decisions read its lines many times a tick.
extern PitchGeometry *const PITCH_record;
inline PitchGeometry *PITCH_get()
{
    return PITCH_record;
}

// Sizes by code: 0 85 x 118 yards, 1 80 x 112, 3 75 x 100, 2 and any other
// code 76 x 106; 4 keeps the present size when there is one (else code 2).
// Then the kick-target code recomputes its aim points.
void PITCH_init(uint32_t sizeCode);

// The goal-kick and corner spots on the point's side.
void PITCH_goalKickSpot(const GamePoint *point, GamePoint *out);
void PITCH_cornerSpot(const GamePoint *point, GamePoint *out);
// Strictly inside either penalty area.
int32_t PITCH_inPenaltyArea(const GamePoint *point);
// Inside (edges included) the penalty or goal area of the side's end.
int32_t PITCH_inOwnPenaltyArea(uint32_t side, const GamePoint *point);
int32_t PITCH_inOwnGoalArea(uint32_t side, const GamePoint *point);
// Inside the goal of the end (0 or 1), goal line and back of the net included.
int32_t PITCH_inGoal(uint32_t end, const GamePoint *point);
int32_t PITCH_onPitch(const GamePoint *point);
// Clamps the point 16 units inside every line; returns its z.
int32_t PITCH_clampToPitch(GamePoint *point);
// Steers a destination chosen from near the goal line around the penalty
// area's edge band.
void PITCH_adjustNearBox(uint32_t side, const GamePoint *from, GamePoint *target);
