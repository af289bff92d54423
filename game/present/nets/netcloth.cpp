// The cloth's springs pull with a force that grows with their length and no
// rest length, so the net always hangs taut between its ties; every velocity
// of a step is found from the positions at its start before any node moves.
#include "game/present/nets/netcloth.h"

#include "engine/math/vec3.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kAnchorStrength = 25.0f;
constexpr float kGravity = -25.0f;
// (9.4 x 0.1) squared: what is left of a node's speed after a step.
constexpr float kDamping = 0.94f * 0.94f;

void setKind(NetCloth *c, int32_t row, int32_t column, uint32_t kind, int32_t a, int32_t b)
{
    int32_t i = CLOTH_gridIndex(row, column, a, b, c->rows, c->columns);
    if (i >= 0)
        c->nodes[i].kind = kind;
}

// A spring of no rest length pulls along d = to - from with k |d|: the
// direction times the length is d itself, so force += k d (nothing for a
// zero d, as a zero direction would give).
void pull(const float *from, const float *to, float k, float *force)
{
    for (int i = 0; i < 3; i++)
        force[i] += (to[i] - from[i]) * k;
}

} // namespace

int32_t CLOTH_gridIndex(int32_t row, int32_t column, int32_t a, int32_t b, int32_t rows, int32_t columns)
{
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return -1;
    if (row < a)
        return column < b ? row * b + column : -1;
    if (row < rows - a)
        return a * b + (row - a) * columns + column;
    return column < b ? a * b + (rows - 2 * a) * columns + (row - (rows - a)) * b + column : -1;
}

void CLOTH_setup(NetCloth *c, float massSetting, float stiffness, float scale, int32_t a, int32_t b)
{
    c->mass = massSetting * 0.1f;
    c->stiffness = stiffness;
    c->scale = scale;
    c->gravity[0] = 0;
    c->gravity[1] = kGravity * scale;
    c->gravity[2] = 0;
    int32_t cells = c->rows * c->columns;
    std::memset(c->nodes, 0, sizeof(NetNode) * (size_t)cells);
    std::memset(c->links, 0, sizeof(NetLinks) * (size_t)cells);
    c->nodeCount = 0;
    static const int32_t kSteps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    for (int32_t row = 0; row < c->rows; row++) {
        for (int32_t column = 0; column < c->columns; column++) {
            int32_t i = CLOTH_gridIndex(row, column, a, b, c->rows, c->columns);
            if (i < 0)
                continue;
            c->nodeCount++;
            NetLinks &l = c->links[i];
            for (const auto &s : kSteps) {
                int32_t j = CLOTH_gridIndex(row + s[0], column + s[1], a, b, c->rows, c->columns);
                if (j >= 0)
                    l.neighbours[l.count++] = (uint32_t)j;
            }
        }
    }
    for (int32_t k = 0; b + k < c->columns; k++) {
        int32_t col = b + k;
        int32_t s1 = CLOTH_gridIndex(a, col, a, b, c->rows, c->columns);
        int32_t r1 = CLOTH_gridIndex(a - 1 - k, b - 1, a, b, c->rows, c->columns);
        int32_t s2 = CLOTH_gridIndex(c->rows - a - 1, col, a, b, c->rows, c->columns);
        int32_t r2 = CLOTH_gridIndex(c->rows - a - b + col, b - 1, a, b, c->rows, c->columns);
        if (s1 < 0 || s2 < 0 || r1 < 0 || r2 < 0)
            continue;
        c->links[s1].count = 0;
        c->links[s2].count = 0;
        for (int32_t i = 0; i < c->nodeCount; i++) {
            NetLinks &l = c->links[i];
            for (uint32_t n = 0; n < l.count; n++) {
                if (l.neighbours[n] == (uint32_t)s1)
                    l.neighbours[n] = (uint32_t)r1;
                else if (l.neighbours[n] == (uint32_t)s2)
                    l.neighbours[n] = (uint32_t)r2;
            }
        }
    }
    CLOTH_initNodes(c, a, b);
}

void CLOTH_initNodes(NetCloth *c, int32_t a, int32_t b)
{
    for (int32_t i = 0; i < c->rows * c->columns; i++)
        c->nodes[i] = NetNode{};
    int32_t last = c->rows - 1, right = c->columns - 1;
    for (int32_t row = 0; row < c->rows; row++)
        setKind(c, row, 0, CLOTH_FIXED, a, b);
    for (int32_t column = 0; column < b; column++) {
        setKind(c, 0, column, CLOTH_FIXED, a, b);
        setKind(c, last, column, CLOTH_FIXED, a, b);
    }
    // The back's foot on the ground and the two top corners of the back.
    for (int32_t row = a + 1; row < c->rows - a - 1; row++)
        setKind(c, row, right, CLOTH_FIXED, a, b);
    setKind(c, a, b - 1, CLOTH_FIXED, a, b);
    setKind(c, c->rows - a - 1, b - 1, CLOTH_FIXED, a, b);
    // Held up by the support bar: the back's top edge and the side panels'
    // back edge, and the roof's side edges.
    for (int32_t row = 1; row < last; row++)
        if (row != a && row != c->rows - a - 1)
            setKind(c, row, b - 1, CLOTH_ANCHORED, a, b);
    for (int32_t column = 1; column < b - 1; column++) {
        setKind(c, a, column, CLOTH_ANCHORED, a, b);
        setKind(c, c->rows - a - 1, column, CLOTH_ANCHORED, a, b);
    }
}

void CLOTH_step(NetCloth *c, float)
{
    float k = c->stiffness * c->scale, anchor = kAnchorStrength * c->scale;
    float perMass = 1.0f / (c->mass * 10.0f);
    for (int32_t i = 0; i < c->nodeCount; i++) {
        NetNode &node = c->nodes[i];
        if (node.kind == CLOTH_FIXED)
            continue;
        const float *own = c->positions[i];
        float force[3] = {0, 0, 0};
        const NetLinks &l = c->links[i];
        for (uint32_t n = l.count; n-- > 0;)
            pull(own, c->positions[l.neighbours[n]], k, force);
        for (int j = 0; j < 3; j++)
            force[j] += c->gravity[j];
        if (node.kind == CLOTH_ANCHORED)
            pull(own, c->startPositions[i], anchor, force);
        float vy = node.velocity[1];
        for (int j = 0; j < 3; j++)
            node.velocity[j] *= kDamping;
        // A falling node is not slowed.
        if (vy < 0)
            node.velocity[1] = vy;
        for (int j = 0; j < 3; j++)
            node.velocity[j] += force[j] * perMass;
    }
    for (int32_t i = 0; i < c->nodeCount; i++) {
        NetNode &node = c->nodes[i];
        if (node.kind == CLOTH_FIXED)
            continue;
        float *p = c->positions[i];
        for (int j = 0; j < 3; j++)
            p[j] += node.velocity[j];
        if (p[1] < 0) {
            p[1] = 0;
            node.velocity[1] = 0;
        }
    }
    for (int32_t i = 0; i < c->rows * c->columns; i++) {
        for (int j = 0; j < 3; j++) {
            float half = (c->startPositions[i][j] - c->positions[i][j]) * 0.5f;
            // A net file's numbers can make a position no number at all; it
            // has no offset to record (converting it would be undefined).
            half = half > 127.0f ? 127.0f : half < -128.0f ? -128.0f : half == half ? half : 0.0f;
            c->replayOffsets[3 * i + j] = (int8_t)(int32_t)half; // the cast truncates towards zero
        }
    }
}

void CLOTH_strike(NetCloth *c, const float position[3], const float velocity[3])
{
    int32_t chosen[CLOTH_STRIKESIZE];
    float distance[CLOTH_STRIKESIZE];
    int32_t count = 0;
    for (int32_t i = 0; i < c->nodeCount; i++) {
        if (c->nodes[i].kind == CLOTH_FIXED)
            continue;
        float d = VEC3_distance(c->positions[i], position);
        if (count < CLOTH_STRIKESIZE) {
            chosen[count] = i;
            distance[count++] = d;
            continue;
        }
        int32_t farthest = 0;
        for (int32_t k = 1; k < CLOTH_STRIKESIZE; k++)
            if (distance[k] > distance[farthest])
                farthest = k;
        if (d < distance[farthest]) {
            chosen[farthest] = i;
            distance[farthest] = d;
        }
    }
    for (int32_t k = 0; k < count; k++)
        std::memcpy(c->nodes[chosen[k]].velocity, velocity, sizeof(float) * 3);
}

const uint16_t CLOTH_vertexMap[CLOTH_NODES] = {
    28,  136, 0,   135, 156, 4,   134, 27,  133, 25,  26,  152, 1,   2,   3,   5,   10,  15,  20,  29,
    37,  38,  46,  47,  55,  56,  64,  65,  73,  74,  82,  83,  91,  92,  100, 101, 109, 110, 118, 119,
    127, 128, 137, 142, 147, 153, 154, 155, 9,   14,  19,  24,  132, 141, 146, 151, 6,   7,   8,   11,
    12,  13,  16,  17,  18,  21,  22,  23,  30,  31,  32,  33,  34,  35,  36,  39,  40,  41,  42,  43,
    44,  45,  48,  49,  50,  51,  52,  53,  54,  57,  58,  59,  60,  61,  62,  63,  66,  67,  68,  69,
    70,  71,  72,  75,  76,  77,  78,  79,  80,  81,  84,  85,  86,  87,  88,  89,  90,  93,  94,  95,
    96,  97,  98,  99,  102, 103, 104, 105, 106, 107, 108, 111, 112, 113, 114, 115, 116, 117, 120, 121,
    122, 123, 124, 125, 126, 129, 130, 131, 138, 139, 140, 143, 144, 145, 148, 149, 150,
};
