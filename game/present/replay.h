// The replay buffer and its playback: every simulation frame is recorded as a
// delta from the one before; a playback rebuilds earlier frames from the
// newest snapshot and steps through them by fractions of a frame. Highlight
// blocks and files are self-contained copies of the recorded stretch.
#pragma once

#include <cstdint>

struct PoseBuffer;

using ReplayExtraCallback = void (*)(void *extra);

// The snapshot's size and the byte offsets of its fields (little-endian).
constexpr int32_t REPLAY_SNAPSHOT = 1796;
constexpr int32_t REPLAY_ACTORS = 25;
constexpr int32_t REPLAY_PACKED = 0;       // 25 x 28: packed motion states
constexpr int32_t REPLAY_PLACES = 700;     // 25 x 16: x, y, z, facing
constexpr int32_t REPLAY_BALL = 1100;      // x, y, z
constexpr int32_t REPLAY_COUNT0 = 1112;
constexpr int32_t REPLAY_OWNER = 1116;
constexpr int32_t REPLAY_COUNT1 = 1118;
constexpr int32_t REPLAY_ORIENTATION = 1120;
constexpr int32_t REPLAY_COUNTERS = 1124;
constexpr int32_t REPLAY_TICK = 1128;      // negative for a cut
constexpr int32_t REPLAY_EXTRA = 1132;
constexpr int32_t REPLAY_EXTRABYTES = 664;
// The buffer the match records into, and the area a highlight file keeps.
constexpr int32_t REPLAY_MATCHBYTES = 0x5F000;
constexpr int32_t REPLAY_RECORDMIN = 226;
constexpr int32_t REPLAY_RECORDMAX = 2018;

void REPLAY_create(int32_t bytes, int32_t allocFlags = 0);
void REPLAY_destroy();
void REPLAY_reset();
void REPLAY_record();
void REPLAY_pauseRecording(int32_t on);
void REPLAY_setExtraCallback(ReplayExtraCallback callback);
void *REPLAY_getExtraData();
// Frames plus one, or 0 when playback runs already, nothing is recorded or a
// block's count or records do not fit its bytes.
int32_t REPLAY_start(void *highlight, int32_t owner, int32_t blockBytes = REPLAY_MATCHBYTES);
// 1 at the end (oldest frame 1 / newest frame), 0 moved, -1 no step.
int32_t REPLAY_advance(int32_t amount);
int32_t REPLAY_rewind(int32_t amount);
int32_t REPLAY_stop(int32_t owner);
int32_t REPLAY_isPlaying();
int32_t REPLAY_getFrameCount();
// 2.0 (16.16) while playback runs, else 0.
int32_t REPLAY_getPlaybackFactor();
int32_t REPLAY_getPosition();
int32_t REPLAY_getFraction();
int32_t REPLAY_getStepped();
// The four frame marks (0 A, 1 possession, 2 C, 3 D) and the frame clock.
int32_t REPLAY_getMark(int32_t which);
void REPLAY_setMark(int32_t which, int32_t value);
uint32_t REPLAY_getFrameClock();
// The snapshot every reader uses, the playback partner (null when there is
// none) and the newest live snapshot.
const uint8_t *REPLAY_getCurrent();
const uint8_t *REPLAY_getPartner();
const uint8_t *REPLAY_getNewest();

// The replay camera's target, kept up to date by rewind and advance: the
// referee, or -2 the ball, -1 the player of the referee's last decision,
// otherwise an actor number.
const int32_t *REPLAY_targetReferee();
const int32_t *REPLAY_targetObject(int32_t which);
int32_t REPLAY_getTargetObject();

// What the cameras read of the current snapshot in replay mode: the ball
// (16.16), the owner word (bits 0-7 the owner's slot in his team; bit 8 set
// while someone holds the ball; bit 9 set for team 0) and the holder's
// position (16.16) and facing (1024 to the turn).
constexpr uint32_t REPLAY_OWNERSLOT = 0xFF;
constexpr uint32_t REPLAY_OWNED = 1u << 8;
constexpr uint32_t REPLAY_OWNERTEAM0 = 1u << 9;
void REPLAY_getBallPosition(int32_t out[3]);
uint32_t REPLAY_getOwnerBits();
void REPLAY_getHolderPosition(int32_t out[3]);
int32_t REPLAY_getHolderFacing();

// Poses an actor (0..24) into the caller's pose buffer from the replayed
// frames (or the live motion with neither a playback nor snapshot A).
uint32_t REPLAY_poseActor(int32_t actor, PoseBuffer *pose, int32_t dominant, const uint8_t *snapshotB,
                          const uint8_t *snapshotA, int32_t fraction);

struct ReplayScene {
    int32_t teamPositions[2][11][3];
    int32_t teamFacings[2][11];
    int32_t teamCounts[2];
    int32_t assistantPositions[2][3];
    int32_t assistantFacings[2];
    int32_t refereePosition[3];
    int32_t refereeFacing;
    int32_t ball[3];
    uint32_t orientation;
    int32_t counterLow, counterHigh;
};
// Reads the replayed people and ball; with snapshot A null the current frame
// and its partner at the playback fraction. Assistants are skipped unless
// withAssistants.
void REPLAY_readScene(ReplayScene *out, int32_t withAssistants, const uint8_t *snapshotB,
                      const uint8_t *snapshotA, int32_t fraction);

// A highlight block: u32 count n, the newest snapshot, n records oldest first.
void *REPLAY_copyHighlight(int32_t frames, void *destination, int32_t maximum);
// 1 when the block's count fits the frame index and its records lie whole
// inside bytes, each well formed.
int32_t REPLAY_checkBlock(const void *block, int32_t bytes);
