// The scene player's record, shared by the state machine (choice,
// preparation, ending) and the interpreter of the script and camera stream.
#pragma once

#include "game/match/scenes/scenefile.h"
#include "game/motion/animate.h"

#include <cstdint>

struct AnimActor;
struct MatchPlayer;

constexpr int32_t SCENE_SIDE_ACTORS = 11;
constexpr int32_t SCENE_REFEREE_ACTOR = 22;
constexpr int32_t SCENE_ACTORS = 23;
constexpr int32_t SCENE_MAXANIMS = 128;

// The player's states.
enum : uint16_t {
    SCENESTATE_IDLE = 1,
    SCENESTATE_REQUESTED = 2,
    SCENESTATE_FAILED = 4,
    SCENESTATE_PLAYING = 8,
    SCENESTATE_ENDING = 16,
    SCENESTATE_PREPARED = 32,
};

// Actor entry flags.
enum : uint32_t {
    SCENEACTOR_HELD = 0x1,
    SCENEACTOR_EASING = 0x2,
};

// The player flag a held actor carries while the scene step leaves him alone.
constexpr uint32_t SCENE_HELD_PLAYERFLAG = 0x800000;

struct SceneActor {
    uint32_t flags;
    int32_t easeStart, easeEnd, easeStep; // height offset, 16.16 step
    int32_t steps, stepCounter;
    MatchPlayer *player; // null for the referee's entry
    AnimActor *actor;    // null: the entry holds nobody
};

struct ScenePlayer {
    uint16_t state;
    uint16_t mode; // 1 a scene with actors, 2 a camera stream for the replay
    uint16_t sceneId, variant;
    int32_t requestCode;
    uint32_t periodIndex;
    uint32_t resultFlag;
    uint16_t scriptCursor;
    uint16_t streamCursor; // past the stream's size word
    uint16_t keyCounter, keyCount;
    int64_t clock, target; // 16.16 frames (a long scene passes 32768 frames)
    int16_t mirrorX, mirrorZ;
    int32_t origin[3];
    uint32_t scriptStopped, streamStopped;
    uint32_t ending;
    uint32_t refereeHeld;
    uint32_t sceneTeam; // the team of side 0
    MatchPlayer *ballHolder;
    int32_t animBase; // the dynamic set's first id, -1 none
    const SceneBlob *blob;
    int32_t slotIndex;
    int32_t stream; // the camera stream's sub-block, -1 none
    SceneActor actors[SCENE_ACTORS];
    uint8_t marks[SCENE_MARKS];
    ScenePreamble preamble;
    DynamicAnimRecord anims[SCENE_MAXANIMS];
    // The last selection: names of the records chosen.
    int32_t nameCount;
    char names[SCENE_MAXNAMES][17];
};

ScenePlayer *SCENE_player();
// The entry of side 0..1 and slot 0..10 (255 the referee), or null for one
// out of range or one that holds nobody; its index through index.
SceneActor *SCENE_actorEntry(uint32_t side, uint32_t slot, int32_t *index);
// The scene's point for script coordinates: mirrored and moved to the origin.
void SCENE_toWorld(int32_t x, int32_t y, int32_t z, int32_t out[3]);
// The scene camera's words cleared, nothing followed.
void SCENE_resetCamera();
// The heading in degrees an animation of the script starts at under the
// mirrors, and whether it plays mirrored.
int32_t SCENE_motionHeading(int32_t h, int32_t mirrorX, int32_t mirrorZ, int32_t *mirror);
