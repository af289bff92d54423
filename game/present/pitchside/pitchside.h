// The objects by the touchlines: the advertising boards and their day
// shadow, the kick arrow of set pieces, the assistant referees' flags and
// the corner flags. Their names, loads and frame steps are the scene's
// (sceneobjects.h); what is here is what the players' models and the tests
// read.
#pragma once

#include <cstdint>

struct RenderInstance;

// The boards (0) and their shadow (1), or null.
RenderInstance *BOARDS_instance(int32_t k);
// The arrow (0) and its shadow (1), or null.
RenderInstance *ARROW_instance(int32_t k);
// The arrow's aim in radians from the scene's 1024-to-a-turn aim.
float ARROW_aimAngle(float aim);
// Assistant referee's flag k (0, 1), or null.
RenderInstance *LINESMAN_flag(int32_t k);
// Flag k's posed vertex positions (3 f32 each) and their count.
const float *LINESMAN_flagPose(int32_t k, uint32_t *count);
// Corner flag i (0..3), or null.
RenderInstance *CORNERFLAG_instance(int32_t i);
