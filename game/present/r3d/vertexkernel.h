// The vertex kernels: one template over the job flags, so each combination
// is its own loop without a test per vertex. A kernel call writes one run
// of a sub: length source vertices, each copies times in a row.
#pragma once

#include "game/present/r3d/vertex.h"

#include <bit>
#include <cstdint>

namespace r3d {

// What a transform's kernels share: the sub's matrix, the streams (each
// where the next vertex reads), and the projection and clip view.
struct VertexWalk {
    float m[12];
    float light[3]; // the rows of m's 3 x 3 part dotted with the light's view direction
    const uint8_t *positions, *normals; // per source vertex
    const uint8_t *materials;
    const uint8_t *colours, *uvs;       // per output vertex
    uint32_t single;                    // the set's one colour
    BlinthVertex *out;
    uint8_t *codes;
    float *deltas;                      // 4 per source vertex
    const LitColour *lit;
    float cx, cy, sx, sy, numerator, nearZ, depthScale, strength;
    int32_t left, right, top, bottom, nearRhw; // float bit patterns
};

constexpr int32_t ONE = 0x3F800000; // 1.0f

// Codes of the whole run: any vertex's and every vertex's bits.
struct RunCodes {
    uint8_t all = 0xFF, any = 0;
    uint8_t result() const { return all ? 0 : any ? 1 : 2; }
};

template <uint32_t F, bool MANY>
inline void kernelVertex(VertexWalk &w, uint32_t copies, const LitColour *material, RunCodes &codes)
{
    float p[3];
    std::memcpy(p, w.positions, 12);
    w.positions += 12;
    const float *m = w.m;
    float vx = p[0] * m[0] + p[1] * m[3] + p[2] * m[6] + m[9];
    float vy = p[0] * m[1] + p[1] * m[4] + p[2] * m[7] + m[10];
    float vz = p[0] * m[2] + p[1] * m[5] + p[2] * m[8] + m[11];
    float rhw = w.numerator / vz;
    float x = w.cx + vx * w.sx * rhw, y = w.cy - vy * w.sy * rhw, depth = (vz - w.nearZ) * w.depthScale;
    uint8_t code = 0;
    if constexpr ((F & R3D_JOB_CLIP) != 0) {
        code = bits(x) < w.left ? 0x10 : bits(x) > w.right ? 0x20 : 0;
        code |= bits(y) < w.top ? 0x04 : bits(y) > w.bottom ? 0x08 : 0;
        // Behind the eye the four screen bits are mirrored: flip them and mark it far.
        if (bits(rhw) < 0)
            code ^= 0x3D;
        else if (bits(rhw) > w.nearRhw)
            code |= 0x01;
        else if (bits(depth) >= ONE)
            code |= 0x02;
        codes.all &= code;
        codes.any |= code;
    }
    float d = 0;
    if constexpr ((F & R3D_JOB_LIGHT) != 0) {
        float n[3];
        std::memcpy(n, w.normals, 12);
        w.normals += 12;
        d = n[0] * w.light[0] + n[1] * w.light[1] + n[2] * w.light[2];
    }
    uint32_t n = MANY ? copies : 1;
    for (uint32_t c = 0; c < n; c++) {
        BlinthVertex &o = *w.out++;
        float before[4];
        if constexpr ((F & R3D_JOB_MOTION) != 0) {
            if (c == 0) {
                before[0] = o.x;
                before[1] = o.y;
                before[2] = o.z;
                before[3] = o.w;
            }
        }
        o.x = x;
        o.y = y;
        o.z = depth;
        o.w = rhw;
        if constexpr ((F & R3D_JOB_LIGHT) != 0) {
            const LitColour &lit = MANY ? w.lit[*w.materials++] : *material;
            o.colour = shade(d, lit);
        } else if constexpr ((F & R3D_JOB_SINGLE) != 0) {
            o.colour = w.single;
        } else if constexpr ((F & R3D_JOB_COLOURS) != 0) {
            std::memcpy(&o.colour, w.colours, 4);
            w.colours += 4;
        }
        if constexpr ((F & R3D_JOB_UVS) != 0) {
            std::memcpy(&o.u, w.uvs, 4);
            std::memcpy(&o.v, w.uvs + 4, 4);
            w.uvs += 8;
        }
        if constexpr ((F & R3D_JOB_MOTION) != 0) {
            if (c == 0) {
                w.deltas[0] = (before[0] - x) * w.strength;
                w.deltas[1] = (before[1] - y) * w.strength;
                w.deltas[2] = (before[2] - depth) * w.strength;
                w.deltas[3] = (before[3] - rhw) * w.strength;
                o.colour |= 0xFF000000u;
            }
        }
        if constexpr ((F & R3D_JOB_CLIP) != 0)
            *w.codes++ = code;
    }
    if constexpr ((F & R3D_JOB_MOTION) != 0)
        w.deltas += 4;
}

// Run 1 takes its LitColours in pairs {count, number} (a pair ends with the
// run); the other runs one number per output vertex.
template <uint32_t F, bool MANY>
uint8_t kernel(VertexWalk &w, uint32_t length, uint32_t copies)
{
    RunCodes codes;
    if constexpr ((F & R3D_JOB_LIGHT) != 0 && !MANY) {
        for (uint32_t left = length; left > 0;) {
            uint32_t count = w.materials[0];
            const LitColour *lit = &w.lit[w.materials[1]];
            w.materials += 2;
            uint32_t n = count < left ? count : left;
            for (uint32_t i = 0; i < n; i++)
                kernelVertex<F, MANY>(w, 1, lit, codes);
            left -= n;
        }
    } else {
        for (uint32_t i = 0; i < length; i++)
            kernelVertex<F, MANY>(w, copies, nullptr, codes);
    }
    return codes.result();
}

using KernelFn = uint8_t (*)(VertexWalk &, uint32_t length, uint32_t copies);

// Walks the program: sub(op, node numbers, weights) before each sub's runs,
// run(copies, length) for each run of non-zero length.
template <typename Sub, typename Run>
void walk(const MeshRecordView &record, Sub &&sub, Run &&run)
{
    const uint8_t *pc = record.program, *weights = record.weights;
    for (uint32_t op; (op = *pc++) != 0;) {
        uint32_t groups = *pc++;
        for (uint32_t g = 0; g < groups; g++) {
            uint32_t subs = *pc++;
            const uint8_t *nodes = pc;
            pc += op;
            for (uint32_t s = 0; s < subs; s++) {
                sub(op, nodes, weights);
                weights += 4 * (op - 1);
                uint32_t total = *pc++;
                for (uint32_t copies = 1, sum = 0; sum < total; copies++) {
                    uint32_t length = *pc++;
                    sum += length;
                    if (length)
                        run(copies, length);
                }
            }
        }
    }
}


} // namespace r3d
