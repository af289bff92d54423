// The clock and score panel over the match: the clock, score, added-time
// and shoot-out layouts drawn with the match's own field texts, and the
// glow that lights the score after a goal.
#include "game/present/overlay/hudclock.h"

#include "engine/blinth/blinth.h"
#include "engine/str/wformat.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/msetup.h"
#include "game/fe/draw/fedraw.h"
#include "game/match/ai.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/present/popup.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/tpage/tpage.h"

namespace {

// Drawing picks popup layouts from the scene's flags and the match type, and the popup code asks
// back for each field's text by code number. Those texts are built in one shared buffer, so a
// returned pointer holds its text only until the next field is asked for. The glow's alpha is kept
// between draws and moves one step per draw.
constexpr int32_t TEXT_UNITS = 64;

struct ClockOverlay {
    PopupLayout *panelLayout;
    uint16_t glowSlot;
    int32_t glowX, glowY, glowWidth, glowHeight;
    int32_t glowAlpha;
    int32_t glowStep;
    uint32_t glowColours[4];
    char16_t fieldText[TEXT_UNITS];
};

ClockOverlay g_clock;

int32_t matchType()
{
    return SETTINGS_getMatchType(SETTINGS_get());
}

// Match types 1 and 3 get an empty text. Negative times show as 00:00, and 125 seconds as 02:05.
const char16_t *clockText(int32_t seconds)
{
    int32_t type = matchType();
    if (type == 1 || type == 3) {
        g_clock.fieldText[0] = 0;
        return g_clock.fieldText;
    }
    if (seconds < 0)
        seconds = 0;
    STR_wsprintf(g_clock.fieldText, TEXT_UNITS, u"%02d:%02d", seconds / 60, seconds % 60);
    return g_clock.fieldText;
}

// Only the last two digits are kept, without padding: 103 shows as 3.
const char16_t *count(uint32_t n)
{
    STR_wsprintf(g_clock.fieldText, TEXT_UNITS, u"%d", (int32_t)(n % 100));
    return g_clock.fieldText;
}

// The buffer is emptied first, so a side without a team record gives an empty text and not the
// previous field's.
const char16_t *shortName(int32_t side)
{
    g_clock.fieldText[0] = 0;
    const MatchTeamSetup *s = MSETUP_getSide(side);
    if (s && s->teamRecord)
        STR_wsprintf(g_clock.fieldText, TEXT_UNITS, u"%s", s->teamRecord->shortName);
    return g_clock.fieldText;
}

const char16_t *teamName(int32_t side)
{
    const char16_t *name = MSETUP_getSideName(side);
    STR_wsprintf(g_clock.fieldText, TEXT_UNITS, u"%s", name ? name : u"");
    return g_clock.fieldText;
}

// Adapts the field function to the popup's callback form. The layout can be null because the field
// function does not read it.
const char16_t *source(PopupObject *, int32_t code)
{
    return rmclock_callback(nullptr, (uint32_t)code);
}

bool shootout()
{
    return AI_getState()->periodKind == PERIODKIND_SHOOTOUT;
}

void drawGlow(const MatchSceneDescription *scene)
{
    g_clock.glowAlpha = HUD_glowStep(g_clock.glowAlpha, g_clock.glowStep, scene->clockHighlight);
    if (g_clock.glowAlpha <= 0)
        return;
    // White in all four corners, with the alpha in the top byte: 128 gives 0x80FFFFFF.
    for (uint32_t &c : g_clock.glowColours)
        c = 0x00FFFFFFu | ((uint32_t)g_clock.glowAlpha << 24);
    BLINTH_setstate(BLINTH_STATE_BLEND, 2);
    BLINTH_setstate(56, 0);
    FEDRAW_quad(g_clock.glowSlot, (float)g_clock.glowX, (float)g_clock.glowY, (float)g_clock.glowWidth,
                (float)g_clock.glowHeight, g_clock.glowColours, 1, 1);
    BLINTH_setstate(BLINTH_STATE_BLEND, 0);
}

} // namespace

int32_t HUD_scoreLayoutFor(int32_t type)
{
    return type == 6 ? 33 : type == 1 ? 32 : 30;
}

// With a step of 10, alpha climbs from 0 to 255 in 26 calls, the last one clamped. It falls from
// 255 to 0 in 24, as the value 15 is cut to 0.
int32_t HUD_glowStep(int32_t alpha, int32_t step, int32_t lit)
{
    if (lit)
        return alpha + step > 255 ? 255 : alpha + step;
    alpha -= step;
    return alpha < 16 ? 0 : alpha;
}

const char16_t *rmclock_callback(const PopupLayout *, uint32_t code)
{
    const MatchSceneDescription *scene = WORLD_sceneDescription();
    const MatchStats *stats = STATS_get();
    // The name codes list side 1 before side 0, while the goal codes start with side 0.
    switch (code) {
    case 18:
        return teamName(1);
    case 19:
        return teamName(0);
    case 20:
        return shortName(1);
    case 21:
        return shortName(0);
    case 30:
        return clockText(scene->clockSeconds);
    case 31:
        return clockText(scene->addedSeconds);
    case 42:
    case 44:
        return count(stats->goals[0]);
    case 43:
    case 45:
        return count(stats->goals[1]);
    case 70:
        return count(stats->shootoutGoals[0]);
    case 71:
        return count(stats->shootoutGoals[1]);
    default:
        STR_wsprintf(g_clock.fieldText, TEXT_UNITS, u"%S", "unhandled in rmclock_callback");
        return g_clock.fieldText;
    }
}

void WORLD_initClock()
{
    g_clock = ClockOverlay{};
    // The layout is chosen once here, so the match type must be set before this runs.
    g_clock.panelLayout = POPUP_getLayout(HUD_scoreLayoutFor(matchType()));
    g_clock.glowSlot = TPAGE_findSlot("spsr");
    g_clock.glowX = 22;
    g_clock.glowY = 88;
    // Without a slot record the glow's size stays at 0 from the reset above.
    if (const TextureSlot *slot = TPAGE_getSlot(g_clock.glowSlot)) {
        g_clock.glowWidth = slot->width;
        g_clock.glowHeight = slot->height;
    }
    g_clock.glowStep = 10;
}

void WORLD_drawClock()
{
    const MatchSceneDescription *scene = WORLD_sceneDescription();
    bool practice = matchType() == 1;
    // Practice draws its own panel in place of the clock layout and skips the score block below.
    if (scene->clockShown)
        POPUP_draw(practice ? g_clock.panelLayout : POPUP_getLayout(shootout() ? 34 : 29), source);
    if (scene->scoreShown && !shootout() && !practice) {
        POPUP_draw(g_clock.panelLayout, source);
        // The added time appears only together with the score, and not for match type 6.
        if (scene->addedSeconds > 0 && matchType() != 6)
            POPUP_draw(POPUP_getLayout(31), source);
    }
    // Runs even when both panels are hidden, so the glow's alpha goes on rising or fading.
    drawGlow(scene);
}
