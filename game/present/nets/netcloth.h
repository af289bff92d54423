// The goal nets' cloth: a grid of nodes joined to their neighbours by
// zero-length springs, fixed where the net is tied to the frame or the
// ground, anchored (pulled back to their rest place) along the support bar,
// and free elsewhere. One cloth serves both goals. Rows at each end of the
// grid are narrower (the side panels); the extra cells of the first and last
// wide rows are sewn onto the narrow rows' last column.
#pragma once

#include <cstdint>

constexpr int32_t CLOTH_ROWS = 21, CLOTH_COLUMNS = 9;
constexpr int32_t CLOTH_CELLS = CLOTH_ROWS * CLOTH_COLUMNS;
constexpr int32_t CLOTH_NARROWROWS = 4, CLOTH_NARROWWIDTH = 5;
// The nodes the grid above numbers; the cells past them are never simulated.
constexpr int32_t CLOTH_NODES = 157;
// Most nodes a strike sets moving.
constexpr int32_t CLOTH_STRIKESIZE = 6;

enum : uint32_t { CLOTH_FREE = 0, CLOTH_FIXED = 1, CLOTH_ANCHORED = 2 };

struct NetNode {
    uint32_t kind;
    float velocity[3]; // world units per step
};

struct NetLinks {
    uint32_t count;
    uint32_t neighbours[8];
};

struct NetCloth {
    int32_t rows, columns;
    int32_t nodeCount;
    float mass, stiffness, scale;
    float gravity[3];
    float positions[CLOTH_CELLS][3];
    float (*startPositions)[3]; // CLOTH_CELLS entries: the rest shape
    NetNode *nodes;             // CLOTH_CELLS entries
    NetLinks *links;            // CLOTH_CELLS entries
    int8_t *replayOffsets;      // 3 per cell: half the offset from the rest shape
};

// The node number of a grid cell, or -1 (outside the grid, or past a
// narrow row's width).
int32_t CLOTH_gridIndex(int32_t row, int32_t column, int32_t narrowRows, int32_t narrowWidth, int32_t rows,
                        int32_t columns);
// Constants, links, seams and node kinds. rows and columns and the four
// arrays must be set.
void CLOTH_setup(NetCloth *cloth, float massSetting, float stiffness, float scale, int32_t narrowRows,
                 int32_t narrowWidth);
// Every node free and still, then the fixed and anchored ones.
void CLOTH_initNodes(NetCloth *cloth, int32_t narrowRows, int32_t narrowWidth);
// One step of fixed size (the frame time is not used: the caller counts
// steps by the match's frames); then the replay offsets.
void CLOTH_step(NetCloth *cloth, float elapsed);
// Sets the velocity of the (at most 6) movable nodes nearest the ball.
void CLOTH_strike(NetCloth *cloth, const float position[3], const float velocity[3]);

// Vertex v of the net model is drawn at node CLOTH_vertexMap[v].
extern const uint16_t CLOTH_vertexMap[CLOTH_NODES];
