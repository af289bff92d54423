// The labels over the match: each team's tactic and set-play label in a
// translucent box, the team captions, the replay logo and the caption that
// blinks while the match waits.
#include "engine/blinth/blinth.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/str/wformat.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/text/lang.h"
#include "game/match/matchtime.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/tpage/tpage.h"
#include "game/present/y3d/y3d.h"

namespace {

// Labels and captions are built alike: a language text is fetched, measured in the current font,
// given a box of its size plus padding, and drawn over it. The font must therefore be chosen
// before measuring, or box and text would not match. The scene description decides what is shown
// and where. The label colours and blend values are set up beforehand by WORLD_initLabels, and the
// logo's slot by WORLD_initReplayLogo.
struct LabelStyle {
    uint32_t colours[4];
    int32_t blend;
    int32_t state6;
};

struct HudLabels {
    LabelStyle style;
    uint16_t replayLogo;
    uint32_t lastToggle;
    int32_t shown;
};

HudLabels g_labels;

constexpr uint32_t CAPTION_COLOUR = 0xA6052048u;

void measure(const char16_t *text, int32_t *w, int32_t *h)
{
    int32_t left = 0, top = 0;
    FEDRAW_measureText(text, &left, &top, w, h);
}

// One label: language text id formatted with n, in the team's corner; wide
// adds the box's one extra pixel.
void label(int32_t team, int32_t textId, int32_t n, bool wide)
{
    const char16_t *templ = LANG_text(textId);
    if (!templ)
        return;
    char16_t text[64];
    STR_wsprintf(text, 64, templ, n);
    int32_t w = 0, h = 0;
    measure(text, &w, &h);
    // The 20 extra pixels are the 10 left of the text and 10 right of it.
    int32_t boxW = w + 20 + (wide ? 1 : 0);
    // On a 480 pixel high screen with 14 pixel text, the box starts at 360, is 24 high and ends at
    // 384.
    int32_t y = DISPLAY_height() - 100 - (h + 6);
    // Both teams keep 9 pixels from their side of the screen, so the right-hand box depends on its
    // own width.
    int32_t x = team == 0 ? 9 : DISPLAY_width() - 9 - boxW;
    FEDRAW_quad(0xFFFF, (float)x, (float)y, (float)boxW, (float)(h + 6 + 4), g_labels.style.colours, 1, 0);
    FM_setColour(0xFFFFFFFFu);
    FEDRAW_drawText(text, (float)(x + 10), (float)(y + 3));
}

// Pads the text by 6 pixels at the sides and 4 above and below. Callers that align the box add the
// same 12 to the text width.
void captionBox(const char16_t *text, float x, float y, uint32_t textColour)
{
    int32_t w = 0, h = 0;
    measure(text, &w, &h);
    Y3D_drawRect(x, y, 0.005f, (float)(w + 12), (float)(h + 8), CAPTION_COLOUR);
    FM_setColour(textColour);
    FEDRAW_drawText(text, x + 6, y + 4);
}

int32_t textWidth(const char16_t *text)
{
    int32_t w = 0, h = 0;
    measure(text, &w, &h);
    return w;
}

void drawMirroredSlot(uint16_t slot, float x, float y)
{
    const TextureSlot *record = TPAGE_getSlot(slot);
    if (!record)
        return;
    static const uint32_t whites[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    FEDRAW_quad(slot, x, y, (float)record->width, (float)record->height, whites, 1, 1);
}

} // namespace

void WORLD_initLabels()
{
    LabelStyle &s = g_labels.style;
    for (uint32_t &c : s.colours)
        c = 0x66112BA0u;
    bool software = DISPLAY_issoftware() != 0;
    // The blend values depend on the driver, so this must run again if the display changes to or
    // from software.
    s.blend = software ? 1 : 2;
    s.state6 = software ? 0 : 1;
}

void WORLD_drawLabels()
{
    const MatchSceneDescription *scene = WORLD_sceneDescription();
    // Tactic 3 and set play -1 mean no label. With nothing for either team, the drawing state is
    // left alone.
    if (scene->teamTactic[0] == 3 && scene->teamTactic[1] == 3 && scene->shownSetPlay[0] == -1 &&
        scene->shownSetPlay[1] == -1)
        return;
    BLINTH_setstate(BLINTH_STATE_BLEND, g_labels.style.blend);
    BLINTH_setstate(6, g_labels.style.state6);
    FEDRAW_setFont(2);
    for (int32_t team = 0; team < 2; team++) {
        int32_t tactic = scene->teamTactic[team];
        // Shown numbers start at 1. Only tactic 2, shown as 3, gets the box without the extra
        // pixel.
        if (tactic != 3)
            label(team, 5883, tactic + 1, tactic != 2);
    }
    bool anyPlay = scene->shownSetPlay[0] != -1 || scene->shownSetPlay[1] != -1;
    // A set play above 2 on either side shows the labels of both, even when setPlayFrames is 0.
    bool late = scene->shownSetPlay[0] > 2 || scene->shownSetPlay[1] > 2;
    if (!anyPlay || !(scene->setPlayFrames != 0 || late))
        return;
    for (int32_t team = 0; team < 2; team++) {
        int32_t play = scene->shownSetPlay[team];
        // Plays 0 to 5 show as 1, 2, 3, 1, 2, 3, so play 4 is labelled 2. Plays 2 and 5, both
        // shown as 3, get the narrower box.
        if (play != -1)
            label(team, 5970, play % 3 + 1, play != 2 && play != 5);
    }
}

void WORLD_drawTeamCaptions()
{
    const MatchSceneDescription *scene = WORLD_sceneDescription();
    for (int32_t team = 0; team < 2; team++) {
        if (!scene->teamCaptionShown[team])
            continue;
        const char16_t *text = LANG_text(62);
        if (!text)
            continue;
        FEDRAW_setFont(0);
        const FeTextColour *colour = FEDRAW_textColourEntry(1);
        // Team 0's caption touches the left edge and team 1's ends at the right edge, its padding
        // included.
        float x = team == 0 ? 0.0f : (float)(DISPLAY_width() - (textWidth(text) + 12));
        // The caption moves down by 80 pixels while the indicators are shown.
        float y = scene->indicatorsShown ? 130.0f : 50.0f;
        captionBox(text, x, y, colour ? colour->argb : 0xFFFFFFFFu);
    }
}

void WORLD_initReplayLogo()
{
    g_labels.replayLogo = TPAGE_findSlot("EDGE");
}

void WORLD_drawReplayLogo()
{
    const TextureSlot *record = TPAGE_getSlot(g_labels.replayLogo);
    if (!record)
        return;
    BLINTH_setstate(BLINTH_STATE_BLEND, DISPLAY_issoftware() ? 1 : 2);
    BLINTH_setstate(56, 0);
    // Leaves 40 pixels between the logo and the right edge.
    drawMirroredSlot(g_labels.replayLogo, (float)(DISPLAY_width() - record->width - 40), 20.0f);
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
}

void WORLD_drawBlinkCaption()
{
    uint32_t ticks = MATCH_getTimerTicks();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 5 is 21
    // ticks, enough to toggle. The test is made only when the caption is drawn, so after a long
    // pause it flips just once.
    if (ticks - g_labels.lastToggle > 20) {
        g_labels.shown = !g_labels.shown;
        g_labels.lastToggle = ticks;
    }
    if (!g_labels.shown)
        return;
    const char16_t *text = LANG_text(1134);
    if (!text)
        return;
    FEDRAW_setFont(0);
    // Centres the whole box, so the 12 pixels of padding count as well.
    float x = (float)((DISPLAY_width() - (textWidth(text) + 12)) / 2);
    captionBox(text, x, (float)(DISPLAY_height() - 100), 0xFFFFFFFFu);
}
