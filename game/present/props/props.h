// The people and things round the pitch: security staff, camera operators
// and photographers who turn to the ball, benches and their occupants,
// bottles, the two flag poles and the floodlight sources, placed from the
// stadium's prop list (".slk"). The scene's load and frame steps are in
// sceneobjects.h; what is here is what the tests and the data builder read.
#pragma once

#include <cstddef>
#include <cstdint>

struct RenderInstance;

constexpr int32_t PROPS_KINDS = 22;
constexpr int32_t PROPS_MAX = 344;
// A prop list: a u32, the count (i32), the first record's position in
// 4-byte words from byte 12, then 36-byte records.
constexpr uint32_t PROPS_HEADERSIZE = 12;
constexpr uint32_t PROPS_RECORDSIZE = 36;

struct PropKind {
    const char *modelName; // the instance's creation name ("" for none)
    const char *prefix;    // part-name prefix of the meshes
    int32_t modelEntry;    // manifest entry of the model file, -1 for none
    int32_t shownSetting;  // the detail value holding the kind's shown percentage
    bool solid;
    bool idle;             // an idle motion of base +- range seconds
    float idleBase, idleRange;
    bool idleBounce;
    bool turnsToBall;
    int32_t flareEntry;    // floodlight definition text, -1 for none
};
extern const PropKind PROPS_kinds[PROPS_KINDS];

// One record of the list as stored (x and z not yet mirrored).
struct PropRecord {
    float position[3];
    float angles[3];
    uint32_t kind;
    uint32_t kept[2]; // the u32 and the two u16 packed low first
};

// Reads the records of a list of size bytes into out (room for PROPS_MAX).
// The count, or -1 with the reason in error (count negative or above
// PROPS_MAX, header or records past the end). Kinds are not checked here.
int32_t PROPS_readList(const uint8_t *data, size_t size, PropRecord *out, char *error, size_t errorSize);

struct Prop {
    PropRecord record;
    int32_t floodlight;       // the flare light's index, -1 for none
    RenderInstance *instance; // null for kinds without a model
};

int32_t PROPS_count();
const Prop *PROPS_get(int32_t i);
// The floodlight definition index of kinds 19, 20, 21 (-1 until used).
int32_t PROPS_flareDefinition(int32_t k);
// Shows each prop with an instance by the engine generator against its
// kind's shown percentage; and remembers the detail level.
void PROPS_rollVisibility();
