// The formation diagram (kind 15): a team's tactical set-up on a pitch
// picture, a marker per player of the defence, midfield and attack lines at
// the points of each line's style, arrows for attacking full-backs and wide
// midfielders, and the picture of one strategy setting.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;
struct TextureEntry;

constexpr int32_t FORMATION_NOTHING = 1500;
constexpr int32_t FORMATION_REDRAW = 1504;
constexpr int32_t FORMATION_SHOWSETTING = 1508;
constexpr int32_t FORMATION_SETSHEET = 1509;
constexpr int32_t FORMATION_NOTEXT = 1246;

// What a draw puts where, in drawing order.
enum FormationWhat : uint8_t { FORM_PITCH, FORM_STRATEGY, FORM_ARROW1, FORM_ARROW2, FORM_MARKER, FORM_NOTEXT };

struct FormationItem {
    uint8_t what;
    TextureEntry *picture; // null for the text
    float x, y;
};

// The items of the diagram's next draw; returns how many were written (at
// most room).
int32_t WIDGET_formationItems(FrontEndObject *diagram, FormationItem *out, int32_t room);
int32_t WIDGET_formationHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_formationLayout();
