// The scene camera's command block: the one record through which a running
// scene steers camera 17. The scene player writes its fields, mode bits and
// one-shot requests; the camera handles the requests at its next update,
// runs the behaviours the mode word names and writes the camera point back.
// Positions are 16.16 pitch units, times 16.16 seconds of the scene clock.
#pragma once

#include <cstdint>

// Command word.
constexpr uint32_t SCENECAM_ACTIVE = 1u << 0;
constexpr uint32_t SCENECAM_CUTS = 0xEu; // bits 1..3: a cut this frame
constexpr uint32_t SCENECAM_REQUEST = 1u << 4;
constexpr uint32_t SCENECAM_REQ_FOV = 1u << 5;         // field of view := the scene's
constexpr uint32_t SCENECAM_REQ_FOLLOW = 1u << 6;      // follow offset from the position
constexpr uint32_t SCENECAM_REQ_MOVE = 1u << 7;        // start the position move
constexpr uint32_t SCENECAM_REQ_LOOKMOVE = 1u << 8;    // start the look-at move
constexpr uint32_t SCENECAM_REQ_LOOKANCHOR = 1u << 10; // look at anchor + offset
constexpr uint32_t SCENECAM_REQ_CUTANGLES = 1u << 11;
constexpr uint32_t SCENECAM_REQ_ORBIT = 1u << 12;
constexpr uint32_t SCENECAM_REQ_SWEEP = 1u << 13;
constexpr uint32_t SCENECAM_REQ_PAN = 1u << 14;        // pan from the saved angles to the targets
constexpr uint32_t SCENECAM_REQ_LOOKOBJECT = 1u << 15; // look at the look-at object now
constexpr uint32_t SCENECAM_REQ_PLACE = 1u << 16;      // position := camera point
constexpr uint32_t SCENECAM_REQ_RESTOREANGLES = 1u << 17;
constexpr uint32_t SCENECAM_REQ_FOVMOVE = 1u << 18;
constexpr uint32_t SCENECAM_REQ_SPLINE = 1u << 19;
constexpr uint32_t SCENECAM_REQ_LOOKSPLINE = 1u << 20;

// Mode word.
constexpr uint32_t SCENECAM_ANGLESFROMMOVES = 1u << 1;
constexpr uint32_t SCENECAM_MOVE = 1u << 2;
constexpr uint32_t SCENECAM_FOVMOVE = 1u << 4;
constexpr uint32_t SCENECAM_LOOKMOVE = 1u << 5;
constexpr uint32_t SCENECAM_FOLLOW = 1u << 6;
constexpr uint32_t SCENECAM_FOLLOWX = 1u << 8;
constexpr uint32_t SCENECAM_FOLLOWZ = 1u << 9;
constexpr uint32_t SCENECAM_ORBIT = 1u << 10;
constexpr uint32_t SCENECAM_SWEEP = 1u << 11;
constexpr uint32_t SCENECAM_PAN = 1u << 12;
constexpr uint32_t SCENECAM_NOLOOK = 1u << 16;
constexpr uint32_t SCENECAM_SPLINE = 1u << 17;
constexpr uint32_t SCENECAM_LOOKSPLINE = 1u << 18;

constexpr int32_t SCENECAM_SEGMENTBYTES = 148;

// A point running along a path of cubic segments (the scene's camera track):
// the path's end time and its segments, read in place.
struct SplineFollower {
    int32_t segment;
    float localTime;
    float endTime, time;
    float point[3], origin[3];
    const uint8_t *path;     // the track's header (end time at byte 8)
    const uint8_t *segments; // segmentCount records of 148 bytes
    int32_t segmentCount;
};

struct SceneCameraBlock {
    int32_t anchor[3];
    int32_t lookOffset[3];
    uint32_t command;
    uint32_t mode;
    int32_t clock;
    int32_t point[3];
    const int32_t *follow; // an x, y, z triple (16.16), or null
    int32_t followOffset[3];
    const int32_t *lookObject;
    int32_t moveStart;
    int32_t moveOrigin[3], moveDelta[3];
    int32_t lookStart;
    int32_t moveFrom[3], moveTo[3];
    int32_t lookFrom[3], lookTo[3];
    int32_t lookDuration, moveDuration;
    int32_t fovDuration, fovStart, fovDelta, fovFrom, fovTo;
    int32_t sceneFov;
    int32_t orbitAmount, orbitDuration, orbitStart;
    int32_t sweepVelocity[2];
    int32_t extra;
    // The orbit's turn per scene-clock unit is kept in 64 bits: a whole turn
    // or more would not fit the 32-bit word.
    int64_t panHeadingDelta;
    int32_t panPitchDelta;
    int32_t orbitDistance, orbitTargetHeight, orbitStartHeight, orbitHeightRate;
    int32_t splineOrigin[3];
    uint16_t savedHeading, savedPitch, panTargetHeading, panTargetPitch;
    SplineFollower followers[2]; // position, look-at
    int32_t mirrorX, mirrorZ;    // the running scene's mirror factors (+-1)
};

// The block (always there; cleared to mirrors of 1 by CAM_clearSceneBlock).
SceneCameraBlock *CAM_getSceneBlock();
void CAM_clearSceneBlock();

// Starts a follower on a path of count segments, placed at origin (16.16
// words) under the block's mirrors; advance moves it on by dt seconds.
void CAM_startSpline(SplineFollower *f, const int32_t origin[3], const uint8_t *path, const uint8_t *segments,
                     int32_t count);
void CAM_advanceSpline(SplineFollower *f, float dt);
