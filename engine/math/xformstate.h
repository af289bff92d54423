// The transform's settings, shared by the table of plain routines and the
// SSE kernel with its private copies of the matrix, translation and view.
#pragma once

#include <cstdint>

constexpr int32_t XFORM_DEFAULTINSTRIDE = 12;
constexpr int32_t XFORM_DEFAULTOUTSTRIDE = 32;

using XformRoutine = void (*)(int32_t count, const uint8_t *in, uint8_t *out);

struct XformState {
    const float *matrix = nullptr;
    const float *translation = nullptr;
    int32_t instride = XFORM_DEFAULTINSTRIDE;
    int32_t outstride = XFORM_DEFAULTOUTSTRIDE;
    uint8_t *outcodes = nullptr;
    const uint32_t *indexlist = nullptr;
    float *viewoutput = nullptr;
    const uint32_t *repcounts = nullptr;
    uint8_t *repoutput = nullptr;
    uint8_t *repoutcodes = nullptr;
    uint32_t cachedflags = 0xFFFFFFFFu; // none yet
    bool forcex87 = false;
    XformRoutine routine = nullptr;
    XformRoutine post = nullptr;
    uint32_t matrixchanged = 0, translationchanged = 0;
};

XformState &XFORM_state();

// The SSE kernel over the matrix formats; the plain kernel is the table's
// own routine without the guard against z = 0.
void XFORM_ssevertices(bool indexed, bool translate, bool project, int32_t count, const uint8_t *in, uint8_t *out);
