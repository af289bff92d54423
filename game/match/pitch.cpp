// The pitch record and its small point tests.
#include "game/match/pitch.h"

#include "game/match/kickaim.h"
#include "game/match/ball/ball.h"
#include "game/match/team.h"

#include "engine/math/fix.h"

#include <cstdlib>

namespace {

PitchGeometry pitch;

struct PitchSize {
    int32_t width, length;
};

// Codes 0, 1, 2, 3; any other code is 2's size.
constexpr PitchSize kSizes[] = {{4080, 5664}, {3840, 5376}, {3648, 5088}, {3600, 4800}};
constexpr uint32_t kDefaultCode = 2;
// Honoured only once the record has a size; on a zeroed record PITCH_init falls through to the
// default code.
constexpr uint32_t kKeepSize = 4;

// Measures that are the same for every pitch size. The halves are written out, not computed, so a
// changed width needs its half changed too: 2112 and 1056, 403 and 201 (rounded down). It runs
// before fillDerived, which reads the depths and the spot distance.
void fillConstants()
{
    pitch.penaltyAreaWidth = 2112;
    pitch.penaltyAreaDepth = 864;
    pitch.penaltySpotDistance = 576;
    pitch.goalAreaWidth = 960;
    pitch.goalAreaDepth = 288;
    pitch.crossbarHeight = 134;
    pitch.goalWidth = 403;
    pitch.goalFrameHeight = 134;
    pitch.goalDepth = 134;
    pitch.postThickness = 10;
    pitch.barThickness = 10;
    pitch.centreCircleRadius = 480;
    pitch.penaltyAreaHalfWidth = 1056;
    pitch.goalAreaHalfWidth = 480;
    pitch.goalHalfWidth = 201;
    pitch.halfPenaltyDepth = 432;
}

// Everything that follows from width, length and the constants. For code 2 (3648 by 5088) the
// halves are 1824 and 2544, the penalty line is 2544 - 864 = 1680 and the penalty spots lie at z
// -1968 and 1968.
void fillDerived()
{
    int32_t hw = pitch.width / 2, hl = pitch.length / 2;
    pitch.halfWidth = hw;
    pitch.halfLength = hl;
    pitch.penaltyLine = hl - pitch.penaltyAreaDepth;
    pitch.goalAreaLine = hl - pitch.goalAreaDepth;
    pitch.centreSpot = {0, 0, 0};
    pitch.penaltySpots[0] = {0, 0, pitch.penaltySpotDistance - hl};
    pitch.penaltySpots[1] = {0, 0, hl - pitch.penaltySpotDistance};
    // The flag must be set in the record before PITCH_init; without it the entry points keep their
    // previous contents. Two points lie 720 units beyond the touchline at positive x, two lie 480
    // inside it.
    if (pitch.entryFlag == 1) {
        pitch.entryPoints[0] = {hw + 720, 0, -80};
        pitch.entryPoints[1] = {hw + 720, 0, 80};
        pitch.entryPoints[2] = {hw - 480, 0, -112};
        pitch.entryPoints[3] = {hw - 480, 0, 112};
    }
    pitch.goalLines[0] = -hl;
    pitch.goalLines[1] = hl;
    // A sixth of the length either side of the centre makes a third: 848 each way on a length of
    // 5088.
    pitch.thirdLines[0] = -(pitch.length / 6);
    pitch.thirdLines[1] = pitch.length / 6;
    pitch.inverseHalfLength = FIX_div(1, hl);
    pitch.widthFifth = pitch.width / 5;
    pitch.lengthFifth = pitch.length / 5;
    pitch.widthQuarter = pitch.width / 4;
    pitch.lengthQuarter = pitch.length / 4;
    pitch.widthThird = pitch.width / 3;
    pitch.lengthThird = pitch.length / 3;
    pitch.goalCentres[0] = {0, 0, -hl};
    pitch.goalCentres[1] = {0, 0, hl};
}

// The value with the sign of the reference: negated when the reference is
// negative.
int32_t signedBy(int32_t value, int32_t reference)
{
    return reference < 0 ? -value : value;
}

} // namespace

PitchGeometry *const PITCH_record = &pitch;

void PITCH_init(uint32_t sizeCode)
{
    if (sizeCode != kKeepSize || pitch.width == 0 || pitch.length == 0) {
        // Codes above 4 also take the default, and the code stored is the one used, so the record
        // never holds 4.
        uint32_t code = sizeCode < 4 ? sizeCode : kDefaultCode;
        pitch.width = kSizes[code].width;
        pitch.length = kSizes[code].length;
        pitch.sizeCode = code;
    }
    fillConstants();
    fillDerived();
    // Comes last, so the aim points are recomputed from a finished record.
    KICK_initAimPoints();
}

void PITCH_goalKickSpot(const GamePoint *point, GamePoint *out)
{
    // A point at x 0 counts as positive. With code 2 the spot is at x 464 and z 2288 or their
    // negatives, 32 units inside the goal area's front line.
    out->x = signedBy(pitch.goalAreaHalfWidth - 16, point->x);
    out->y = 0;
    out->z = signedBy(pitch.halfLength - pitch.goalAreaDepth + 32, point->z);
}

void PITCH_cornerSpot(const GamePoint *point, GamePoint *out)
{
    out->x = signedBy(pitch.halfWidth - 16, point->x);
    out->y = 0;
    out->z = signedBy(pitch.halfLength - 28, point->z);
}

int32_t PITCH_inPenaltyArea(const GamePoint *point)
{
    // There is no upper bound on z, so a point behind the goal line between the area's sides also
    // counts.
    return std::abs(point->z) > pitch.penaltyLine && std::abs(point->x) < pitch.penaltyAreaHalfWidth;
}

namespace {

// Side 1 owns the positive z end, any other side the negative one. Edges count: for code 2, side
// 1's penalty area runs from z 1680 to 2544, so z 1680 is inside here but not for
// PITCH_inPenaltyArea.
int32_t inOwnBox(uint32_t side, const GamePoint *point, int32_t halfWidth, int32_t depth)
{
    if (std::abs(point->x) > halfWidth || std::abs(point->z) > pitch.halfLength)
        return 0;
    return side == 1 ? point->z >= pitch.halfLength - depth : point->z <= depth - pitch.halfLength;
}

} // namespace

int32_t PITCH_inOwnPenaltyArea(uint32_t side, const GamePoint *point)
{
    return inOwnBox(side, point, pitch.penaltyAreaHalfWidth, pitch.penaltyAreaDepth);
}

int32_t PITCH_inOwnGoalArea(uint32_t side, const GamePoint *point)
{
    return inOwnBox(side, point, pitch.goalAreaHalfWidth, pitch.goalAreaDepth);
}

int32_t PITCH_inGoal(uint32_t end, const GamePoint *point)
{
    int32_t line = std::abs(pitch.goalLines[end == 1 ? 1 : 0]);
    int32_t z = std::abs(point->z);
    return std::abs(point->x) <= pitch.goalHalfWidth && point->y <= pitch.crossbarHeight && z >= line &&
           z <= line + pitch.goalDepth;
}

int32_t PITCH_onPitch(const GamePoint *point)
{
    return std::abs(point->x) <= pitch.halfWidth && std::abs(point->z) <= pitch.halfLength;
}

int32_t PITCH_clampToPitch(GamePoint *point)
{
    // The height is left as it is; only x and z are held.
    point->x = FIX_clamp(point->x, 16 - pitch.halfWidth, pitch.halfWidth - 16);
    point->z = FIX_clamp(point->z, 16 - pitch.halfLength, pitch.halfLength - 16);
    return point->z;
}

void PITCH_adjustNearBox(uint32_t side, const GamePoint *from, GamePoint *target)
{
    // Applies only from 144 units short of the penalty line onwards, z 1536 for code 2.
    if (std::abs(from->z) < pitch.penaltyLine - 144)
        return;
    int32_t ballZ = MATCH_getBall()->pos.z;
    // Also needs the ball in the same half; a z of 0 for either one passes.
    if ((from->z > 0 && ballZ < 0) || (from->z < 0 && ballZ > 0))
        return;
    GamePoint p = *from;
    // Probes 32 units ahead towards the target. The target is changed only if that step lands in
    // the penalty area widened by 32 units on its front and sides.
    FX_offsetPolar(from, 32, FIX_atan2(target->x - from->x, target->z - from->z), &p);
    int32_t band = pitch.penaltyLine - 32;
    int32_t edge = pitch.penaltyAreaHalfWidth + 32;
    if (std::abs(p.z) <= band || std::abs(p.x) >= edge)
        return;
    // Coming from beside the area, he is kept wide: x moves to the nearer side's edge, 1088 units
    // out, and z stays.
    if (std::abs(from->x) >= pitch.penaltyAreaHalfWidth) {
        target->x = p.x > 0 ? edge : -edge;
        return;
    }
    // Coming from within the area's width, the target is held 32 units in front of the line, and
    // only at the side's own end.
    if (side != 0 && p.z > 0)
        target->z = band;
    else if (side == 0 && p.z < 0)
        target->z = -band;
}
