// The front end's turning player preview: the player description a screen
// hands in, the kit files it wears, and how it reacts to a change of its
// description with a short motion.
#pragma once

#include <cstdint>

// The description a screen hands in; the preview keeps a copy.
struct PreviewPlayer {
    int32_t team;
    int32_t away;    // non-zero: the away strip
    int32_t compare; // a further value the number reaction compares
    int32_t keeper;  // non-zero: a goalkeeper
    uint8_t kit;     // pattern or goalkeeper kit number, '*' for none
    uint8_t shorts;
    uint8_t socks;
    uint8_t colours[8]; // three shirt, three shorts, two socks
    uint8_t skin;
    uint16_t head;
    uint8_t face;
    uint8_t hairColour;
    uint8_t hairStyle;
    uint8_t number;
    uint8_t rest[38];
};
static_assert(sizeof(PreviewPlayer) == 72, "the description is 72 bytes");

// The kit list's records: kit texture, shorts, socks.
constexpr int32_t MODEL_KITRECORD = 101;
constexpr int32_t MODEL_SHORTSRECORD = 106;
constexpr int32_t MODEL_SOCKSRECORD = 108;

// The preview motions (the idle loop is 1).
constexpr int32_t MODEL_IDLE = 1;
constexpr int32_t MODEL_MOTIONS = 8;
// The cross-fade into and out of a reaction, and so the time left at which
// a reaction hands back to the idle loop.
constexpr int32_t MODEL_FADE = 0x3C00;

// The preview's life, driven by the front end's "PLY1" colour box: the
// editors install these as the box's hooks (create 0, destroy 1, update 2,
// changed description 5, head query 6) and the front-end drawing calls
// MODEL_draw while the preview is attached. View mode 0 turns the whole
// player in the team editor, 1 shows him closer and still in the player
// editor.
int32_t MODEL_create(const PreviewPlayer *player, int32_t viewMode);
void MODEL_destroy();
void MODEL_update();
void MODEL_draw();
void MODEL_setPlayer(const PreviewPlayer *player);
bool MODEL_headExists(int32_t head);

struct MotionState;
// The reactions' motion callback: keeps the playing state's root position
// and heading for the next request, so the player does not jump back.
MotionState *MODEL_trackRoot(MotionState *state);

// Names the kit list's files for the player (a pattern kit: his own kit,
// shorts and socks files; otherwise the goalkeeper's or the team's strip).
void MODEL_setKitNames(const PreviewPlayer *player, int32_t patternKit);

// The reaction to a new description (the motion to request, or -1 for
// none) given the kept one and the motion playing; draws from the
// preview's own random source only when a choice needs it.
int32_t MODEL_reaction(const PreviewPlayer *kept, const PreviewPlayer *player, int32_t current);
// Whether the reaction playing goes back to the idle loop now.
bool MODEL_backToIdle(int32_t current, int32_t length, int32_t time);
// Reseeds the preview's random source (its own, never the match's).
void MODEL_seed(uint32_t seed);
