// Test helper: the clip pipeline's submissions replaced by recorders, so a
// test sees each primitive with the vertices it was given (the clip vertex
// buffer is rewritten by the next call, so vertices are copied at once).
#pragma once

#include "engine/clip/clip.h"

#include <string>
#include <vector>

struct ClipCall {
    std::string kind; // "quad", "quadmesh", "tri", "trimesh", "line"
    int32_t count;
    const BlinthVertex *base;       // mesh calls: the vertex array
    std::vector<uint32_t> indexes;  // mesh calls: the 32-bit vertex numbers
    std::vector<const BlinthVertex *> pointers; // single primitives
    std::vector<BlinthVertex> vertices;         // what was drawn, in order (meshes through their indexes)
};

inline std::vector<ClipCall> &clipcalls()
{
    static std::vector<ClipCall> calls;
    return calls;
}

namespace cliprecord {

inline int32_t single(const char *kind, std::initializer_list<const BlinthVertex *> v)
{
    ClipCall call = {kind, 1, nullptr, {}, {}, {}};
    for (const BlinthVertex *p : v) {
        call.pointers.push_back(p);
        call.vertices.push_back(*p);
    }
    clipcalls().push_back(call);
    return 1;
}

inline int32_t mesh(const char *kind, int32_t perprimitive, int32_t count, const BlinthVertex *base, const void *indexes)
{
    ClipCall call = {kind, count, base, {}, {}, {}};
    const uint32_t *list = static_cast<const uint32_t *>(indexes);
    for (int32_t i = 0; i < count * perprimitive; i++) {
        call.indexes.push_back(list[i]);
        call.vertices.push_back(base[list[i]]);
    }
    clipcalls().push_back(call);
    return 1;
}

inline int32_t quad(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c, const BlinthVertex *d)
{
    return single("quad", {a, b, c, d});
}
inline int32_t tri(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c)
{
    return single("tri", {a, b, c});
}
inline int32_t line(const BlinthVertex *a, const BlinthVertex *b)
{
    return single("line", {a, b});
}
inline int32_t quadmesh(int32_t count, const BlinthVertex *v, const void *indexes)
{
    return mesh("quadmesh", 4, count, v, indexes);
}
inline int32_t trimesh(int32_t count, const BlinthVertex *v, const void *indexes)
{
    return mesh("trimesh", 3, count, v, indexes);
}

} // namespace cliprecord

// Installs the recorders and clears what they saw.
inline void recordclipcalls()
{
    static const ClipSubmit table = {cliprecord::quad, cliprecord::quadmesh, cliprecord::tri, cliprecord::trimesh,
                                     cliprecord::line};
    CLIP_setsubmit(&table);
    clipcalls().clear();
}

// The pipeline's defaults again, drawing through the driver.
inline void resetclip()
{
    CLIP_setsubmit(nullptr);
    CLIP_setmode(0);
    CLIP_setvertexformat(0);
    CLIP_setindexsize(4);
    CLIP_setvertexlayout(0);
    clipcalls().clear();
}

inline BlinthVertex clipvertex(float x, float y, float z, float rhw, uint32_t colour = 0xFFFFFFFFu, float u = 0,
                               float v = 0)
{
    return {x, y, z, rhw, colour, 0, u, v};
}
