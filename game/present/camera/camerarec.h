// The camera system's records: the native copy of the camera data file's
// setups (the file stays as loaded; its tables are read in place by offset)
// and the one camera state. Shared by the camera's sources and its tests.
#pragma once

#include <cstdint>

constexpr int32_t CAM_SETUPS = 17;
constexpr int32_t CAM_CAMERAS = 25;
constexpr int32_t CAM_SHOTLISTS = 4;
constexpr int32_t CAM_SHOTBYTES = 100;
constexpr int32_t CAM_SETUPBYTES = 148;
constexpr int32_t CAM_LISTSTART = 44;
constexpr int32_t CAM_ADJUST = 7;

// Setup flag bits.
constexpr uint32_t CAM_PATH = 1u << 0;
constexpr uint32_t CAM_SMOOTHED = 1u << 1;
constexpr uint32_t CAM_PATHBYX = 1u << 2;
// Target word bits.
constexpr uint32_t CAM_TARGETMODE = 0xF;
constexpr uint32_t CAM_ZONES = 1u << 4;
constexpr uint32_t CAM_GRID = 1u << 5;
constexpr uint32_t CAM_SWAP = 1u << 8;
constexpr uint32_t CAM_HIGHBALL = 1u << 10;
constexpr uint32_t CAM_LOOSEBALL = 1u << 11;
// State flag bits.
constexpr uint32_t CAM_CALLERSTEP = 1u << 0;
constexpr uint32_t CAM_FROZEN = 1u << 1;
constexpr uint32_t CAM_REPLAY = 1u << 3;

// Adjustable words.
enum : int32_t {
    CAM_CHANGED = 0,
    CAM_CUSTOMFOV = 1,
    CAM_CUSTOMHEIGHT = 2,
    CAM_FOVMIN = 3,
    CAM_FOVMAX = 4,
    CAM_HEIGHTMIN = 5,
    CAM_HEIGHTMAX = 6,
};

// One data-defined camera, field by field as the file's 148 bytes hold it
// (the file's offset in each comment); tables are offsets into the block.
struct CameraSetup {
    uint16_t quadrant;            // 2: bit 4 set, bits 0..3 the quadrant reported
    uint32_t flags;               // 4
    uint32_t target;              // 8
    int32_t baseFov;              // 12
    int32_t adjust[CAM_ADJUST];   // 16..40
    int32_t refX, refY, refZ;     // 44, 48, 52
    int32_t offsetX, height, offsetZ; // 56, 60, 64
    uint16_t widthX, widthZ;      // 68, 70
    uint16_t followDivisor;       // 72
    int16_t heightDivisor;        // 74
    int32_t highBallHeight;       // 76
    uint16_t highPitchThreshold;  // 80
    uint16_t highPitchLow;        // 82
    uint16_t highPitchHigh;       // 84
    uint16_t highPitchRate;       // 86
    int16_t ballRaise;            // 88
    uint16_t looseThreshold;      // 90: also the aimed restart's distance
    uint16_t looseRelease;        // 92: also the aimed restart's divisor
    uint16_t looseLow;            // 94
    uint16_t looseHigh;           // 96
    uint16_t looseRate;           // 98
    uint16_t countA, countB;      // 100, 102
    int16_t headingRate;          // 104
    int16_t pitchRate;            // 106
    int16_t zones[5];             // 122
    int16_t zoneOffsets[5];       // 132
    // Where the walk found this setup's tables (byte offsets into the block).
    uint32_t tableA, tableB, grid;
    uint32_t pathCount, path;     // path entries of {x, y, z}; 0 entries without a path
};

struct CameraData {
    const uint8_t *block;
    uint32_t size;
    uint32_t shotCount[CAM_SHOTLISTS];
    uint32_t shotList[CAM_SHOTLISTS]; // byte offsets of the lists
    uint32_t setupStart;
    CameraSetup setups[CAM_SETUPS];
};

struct CameraState {
    uint32_t flags;
    int32_t step;                 // 16.16
    uint16_t savedCamera;
    uint16_t userCamera;
    uint16_t current;
    int32_t endDistance;
    uint32_t aimHeading;
    uint32_t shotList, shot;
    uint16_t pitch, heading;
    int32_t fov;
    int32_t position[3];          // 16.16
    int32_t look[3];
    int32_t extra;
    int32_t work[5];
    uint32_t target;
    int32_t targetPoint[3];
    int32_t smoothed[3];
    int32_t velocityX, velocityZ;
    uint32_t possession;
    int32_t shotDelta[3];
    int32_t shotClock;
    CameraSetup *setup;
};

// The hooks the code-defined cameras 17..23 install; none keeps the view.
struct CameraCodeHooks {
    void (*start)(int32_t id);
    void (*update)(int32_t id);
};

// Cells of a grid over count A by count B boundaries (none below 1 each).
uint64_t CAM_gridCells(uint32_t countA, uint32_t countB);

// The state (null outside CAM_init .. CAM_shutdown) and the attached data.
CameraState *CAM_state();
CameraData *CAM_data();
void CAM_setCodeHooks(const CameraCodeHooks *hooks);
// The programmed cameras' own hooks, installed by CAM_init.
const CameraCodeHooks *CAM_codeHooks();
// The depth-of-field word of the shot camera 22 last chose.
int32_t CAM_getShotDepthOfField();
// Reads the data block into data; 0 (and a line on "camera") when it is
// short of its lists, setups or tables or a path holds fewer than 2 entries.
// Zero divisors and rates become 1 and a grid bit whose counts are below 2 is
// cleared, each with a line.
int32_t CAM_readData(const void *block, uint32_t size, CameraData *data);
