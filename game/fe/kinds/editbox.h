// The edit box (object kind 14): a framed line of text typed into while
// the box is active; text entry is on for the whole front end meanwhile.
#pragma once

#include "game/fe/kinds/editline.h"

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;
struct TextureEntry;

constexpr uint8_t KIND_EDITBOX = 14;

struct EditBoxPart {
    char backName[64];
    char cursorName[64];
    uint32_t backShape[4]; // normal, focused or pressed, active, disabled
    TextureEntry *back[4];
    uint32_t cursorShape;
    uint8_t colours[4];
    float textX, textY;
    EditFilter filter;
    EditLine line;
};

enum : int32_t {
    EDITBOX_GETTEXT = 1600,
    EDITBOX_SETTEXT = 1601,
    EDITBOX_CLEAR = 1602,
    EDITBOX_SELECTORBACK = 1603,
    EDITBOX_SELECTORNEXT = 1604,
    EDITBOX_BACKSPACE = 1606,
    EDITBOX_CURSORBACK = 1607,
    EDITBOX_CURSORNEXT = 1608,
    EDITBOX_SETFILTER = 1609,
};

int32_t EDITBOX_handler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
extern const FeKindLayout EDITBOX_layout;
EditBoxPart *EDITBOX_part(FrontEndObject *object);
