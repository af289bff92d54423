// Animation categories: falls, stumbles, gestures, idles and a few fixed rows
// from which the match draws animation ids by flag bits, and the test that
// keeps a fallen player's animation from being cut short.
#pragma once

#include <cstdint>

struct AnimActor;

// A fall animation; 0 when neither flag 0x1 nor 0x2 is given.
int32_t ANIM_pickAnimation(uint32_t flags);
int32_t ANIM_pickStumble(uint32_t flags);
int32_t ANIM_pickGesture(uint32_t flags);
// A standing idle, drawn with the action flags of the AI module.
int32_t ANIM_pickIdle(uint32_t flags);

// A random id among the mask bits of category row 0..5.
int32_t ANIM_pickFromTable(int32_t row);
// The same over the first half of the row; with second set, the id half a
// row further on.
int32_t ANIM_pickPairFromTable(int32_t row, int32_t second);

// 1 when newId may replace the actor's playing animation.
int32_t ANIM_canFollow(const AnimActor *actor, int32_t newId);

// One uniform draw among the set bits of set over ids (one pass, a draw per
// bit); 0 for an empty set. Exposed for the tests of the draw.
int32_t ANIM_pickRandomBit(uint32_t set, const int16_t *ids, int32_t count);
