// The scene files of "aiscript.viv": the scene list "sctable.sti" and the
// scene blobs, checked whole before use (every part inside its archive entry,
// every script and camera-stream command inside its script), the registry of
// blobs by scene id and variant, and the preamble reader.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t SCENE_IDS = 20;
constexpr int32_t SCENE_VARIANTS = 11;
constexpr int32_t SCENE_SLOTS = SCENE_IDS * SCENE_VARIANTS;
constexpr int32_t SCENE_SLOTBLOBS = 80;
constexpr int32_t SCENE_MAXNAMES = 300;
constexpr int32_t SCENE_TABLERECORD = 44;
constexpr int32_t SCENE_HEADER = 64;
constexpr int32_t SCENE_ANIMRECORD = 20;
constexpr int32_t SCENE_TRACKRECORD = 48;
constexpr int32_t SCENE_TRACKFRAME = 148;
constexpr int32_t SCENE_MINVERSION = 131;
constexpr int32_t SCENE_MARKS = 32;
constexpr int32_t SCENE_MAXCOMMANDS = 255;

// Registration results.
constexpr int32_t SCENE_REGISTERED = 2;
constexpr int32_t SCENE_EFULL = -2;
constexpr int32_t SCENE_ENULL = -3;
constexpr int32_t SCENE_EDAMAGED = -4;
constexpr int32_t SCENE_EVERSION = -5;

struct SceneTableRecord {
    uint8_t kind;
    uint32_t sceneId;
    uint32_t variantMask;
    uint32_t situationMask;
    char name[17];
};

// Reads the scene list: the records, at most max of them; -1 when the count
// is negative or the records do not lie inside size bytes.
int32_t SCENE_readTable(const uint8_t *data, size_t size, SceneTableRecord *out, int32_t max);
// 1 when the record serves the variant and the match's situation mask.
int32_t SCENE_serves(const SceneTableRecord *record, uint32_t sceneId, int32_t variant, uint32_t situation);

// A checked blob: its header fields and the byte offsets of its parts.
struct SceneBlob {
    const uint8_t *data;
    size_t size;
    uint16_t sceneId, variant;
    uint8_t version, sideRule;
    uint32_t tracks;
    uint16_t keyFrames, animRecords, subBlocks, scriptSize;
    uint32_t anims, slots, script, preamble;
    uint32_t subBlocksAt; // the first sub-block (the camera streams follow one another)
    uint32_t track;       // the track records
};
constexpr int32_t SCENE_MAXSUBBLOCKS = 1024;

// Byte offset of sub-block i (below the blob's count) in its blob.
uint32_t SCENE_subBlock(const SceneBlob *blob, int32_t i);

// Byte offset of camera track i's segments (SCENE_TRACKFRAME bytes each) in
// a checked blob and their count; 0 for a track the blob lacks.
uint32_t SCENE_trackSegments(const SceneBlob *blob, uint32_t i, uint32_t *count);

// 0, or SCENE_ENULL, SCENE_EVERSION, SCENE_EDAMAGED (also for more than
// SCENE_MAXSUBBLOCKS sub-blocks).
int32_t SCENE_checkBlob(const uint8_t *data, size_t size, SceneBlob *out);

// The byte size of the script command at 'at' of a checked blob (0 for an
// opcode that ends its entry).
uint32_t SCENE_scriptCommandSize(const uint8_t *blob, uint32_t at);

// The registry: 220 slots (scene id x 11 + variant) of up to 80 blobs.
void SCENE_clearRegistry();
// idOverride -1 takes the blob's id. SCENE_REGISTERED, or a refusal.
int32_t CUTSCENE_register(int32_t idOverride, const uint8_t *data, size_t size);
// 1, or SCENE_ENULL / -1 when the blob is not in its slot.
int32_t CUTSCENE_unregister(int32_t idOverride, const uint8_t *data);
int32_t SCENE_slotCount(int32_t sceneId, int32_t variant);
const SceneBlob *SCENE_slotBlob(int32_t sceneId, int32_t variant, int32_t index);
uint32_t *SCENE_slotPlayed(int32_t sceneId, int32_t variant, int32_t index);

// What the preamble leaves: the allowed camera streams in index order (stream
// 1 alone when none is allowed and the blob has two; stream 0 when it has
// fewer; none without streams), the actor marks' bit 4, the speed scale
// switch (-1 untouched) and the ending flag.
struct ScenePreamble {
    int32_t streamCount;
    uint16_t streams[SCENE_MAXSUBBLOCKS];
    int32_t speedScale;
    int32_t ending;
};
void SCENE_runPreamble(const SceneBlob *blob, int32_t stadium, uint8_t marks[SCENE_MARKS], ScenePreamble *out);
