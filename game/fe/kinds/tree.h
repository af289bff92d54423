// The tournament tree and group table (kind 17): columns of cells a screen
// fills (rounds or groups), each cell two sides of a text and up to three
// scores, or a header with one title; the user pans it with the directions
// and the view glides to its new place along an eased curve.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;
struct TextureEntry;

constexpr int32_t TREE_SETX = 1800;
constexpr int32_t TREE_SETY = 1801;
constexpr int32_t TREE_GLIDEX = 1802;
constexpr int32_t TREE_GLIDEY = 1803;
constexpr int32_t TREE_MOVE = 1804;
constexpr int32_t TREE_TEXTSIZE = 64;
constexpr uint32_t TREE_HEADERCELL = 2;
constexpr int32_t TREE_HIDDENSCORE = 255;

struct TreeSide {
    char16_t text[TREE_TEXTSIZE];
    int32_t scores[3];
    uint8_t shown;
    uint32_t flags;
};

struct TreeCell {
    TreeSide sides[2];
    TreeCell *next;
};

struct TreeColumn {
    int32_t cells;
    TreeCell *first;
    TreeColumn *next;
};

int32_t WIDGET_treeHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_treeLayout();

TreeColumn *WIDGET_treeNewGroup(FrontEndObject *tree);
TreeCell *WIDGET_treeNewCell(TreeColumn *column);
// Side A (bracket) or side B (cell text): the text cut to 63 characters,
// the three scores when given, the flags ORed in.
void WIDGET_bracketSetText(TreeCell *cell, const char16_t *text, const int32_t *scores, uint32_t flags);
void WIDGET_treeSetCellText(TreeCell *cell, const char16_t *text, const int32_t *scores, uint32_t flags);
void WIDGET_treeSetScoreCount(TreeSide *side, int32_t n);
void WIDGET_treeSetHeader(FrontEndObject *tree, int32_t on);
int32_t WIDGET_treeHasHeader(FrontEndObject *tree);
void WIDGET_treeSetSize(FrontEndObject *tree, int32_t columns, int32_t rows);
float WIDGET_treeColumnStep(FrontEndObject *tree);
float WIDGET_treeRowStep(FrontEndObject *tree);
void WIDGET_treeSetSecondBox(FrontEndObject *tree, uint32_t shape);
// The first column of the content (null when empty).
TreeColumn *WIDGET_treeFirstColumn(FrontEndObject *tree);
// The width a team's text has in a cell and the font it is drawn in.
float WIDGET_treeTeamWidth(FrontEndObject *tree);
int32_t WIDGET_treeFont(FrontEndObject *tree);

// The present offsets and the content size (for screens and tests).
void WIDGET_treeOffsets(FrontEndObject *tree, float *x, float *y);
void WIDGET_treeContent(FrontEndObject *tree, float *width, float *height);

// What a draw of one cell puts where, in drawing order.
enum TreeWhat : uint8_t { TREE_PICTURE, TREE_FILL, TREE_TEXT };

struct TreeItem {
    uint8_t what;
    TextureEntry *picture;
    uint32_t fill;
    float x, y, w, h;
    int32_t colour;
    char16_t text[TREE_TEXTSIZE];
};

// The items of a cell drawn with its corner at (x, y); returns their number
// (at most room).
int32_t WIDGET_treeCellItems(FrontEndObject *tree, const TreeCell *cell, float x, float y, TreeItem *out,
                             int32_t room);
