// What is drawn over the match picture: one whole frame of a loaded match at
// 640 x 480 in 16 bits through refz, plain, with the goal panel shown, and
// with the HUD (radar, every player's ground marker, two names, the energy
// gauge and a full power gauge) on; the differences are the panel's and the
// HUD's share of the frame (report).
#include "bench/benchkickoff.h"

#include "engine/gfx/display.h"
#include "game/match/settings.h"
#include "game/present/popup.h"
#include "game/present/popup/popuppanel.h"
#include "game/present/scene/scenedesc.h"

#include <benchmark/benchmark.h>

namespace {

bool atKickOff()
{
    static bool ok = BENCH_kickoff("bench_overlay", [] {
        DISPLAY_setmode(0);
        return true;
    });
    return ok;
}

void hud(int32_t on)
{
    SettingsRecord *s = SETTINGS_get();
    SETTINGS_setHudFlagA(s, 1);
    SETTINGS_setHudFlagB(s, 1);
    SETTINGS_setHudFlagC(s, on);
    SETTINGS_setHudFlagD(s, on);
    SETTINGS_setHudFlagE(s, on);
}

// The scene as the update leaves it, then what a user's match would add.
void update(bool withHud)
{
    BENCH_updatescene();
    if (!withHud)
        return;
    MatchSceneDescription *d = WORLD_sceneDescription();
    d->indicatorsShown = 1;
    d->powerBar = 65536;
    for (int32_t n = 0; n < 22; n++) {
        ScenePerson &p = d->persons[n];
        p.indicatorA = n < 11 ? 1 : 2;
        p.indicatorAColour = n < 11 ? 2 : 3;
        p.controlled = n == 9 || n == 20;
    }
    d->persons[9].indicatorC = 12;
    d->persons[9].indicatorCValue = 0.75f;
}

void showPanel(bool shown)
{
    PopupState &p = POPUP_state();
    if (!shown) {
        POPUP_setState(0, 0);
        p.layout = nullptr;
        return;
    }
    p.info = ChorePopupInfo{};
    p.info.kind = 3;
    p.info.seconds = 1380;
    p.info.sides[0].stats[CHORE_STAT_TOTAL_GOALS] = 1;
    p.layout = POPUP_getLayout(3);
    POPUP_setState(2, 0);
}

// Arg 0 plain, 1 the goal panel shown, 2 the HUD on.
void BM_OverlayFrame(benchmark::State &state)
{
    if (!atKickOff()) {
        state.SkipWithError("no match could be set up");
        return;
    }
    int64_t what = state.range(0);
    hud(what == 2);
    update(what == 2);
    showPanel(what == 1);
    for (auto _ : state)
        WORLD_render();
    showPanel(false);
    hud(0);
}
BENCHMARK(BM_OverlayFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
