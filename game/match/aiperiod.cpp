// The period table and the displayed match clock. Durations are clock
// seconds; the display runs on the 90-minute scale whatever a half lasts.
#include "game/match/ai.h"

#include "game/match/settings.h"
#include "game/sim/draws.h"

namespace {

// H x 6.666666666666667 truncated: the constant lies just above 20/3, so
// for whole H the product truncates to exactly (20 H) / 3.
uint32_t shortExtra(uint32_t minutes)
{
    // Multiplying before dividing keeps the thirds: 5 minutes give 100 / 3 = 33 seconds, where
    // taking 20 / 3 first would give 30.
    return minutes * 20 / 3;
}

struct DisplayCap {
    uint32_t base;
    uint32_t cap;
};

} // namespace

// Codes 2 to 5 write one or two entries at index, or nothing when they would not fit; other codes
// refill all seven entries and ignore index. Code 3 derives its ends and kick-off teams from entry
// 0, which must be filled first.
void AI_buildPeriodTable(uint32_t index, uint32_t code)
{
    PeriodEntry *t = AI_getState()->periods;
    const SettingsRecord *settings = SETTINGS_get();
    uint32_t h = (uint32_t)SETTINGS_getHalfLengthMinutes(settings);
    bool shortRule = SETTINGS_getShortExtraTime(settings) != 0;
    uint32_t e = shortRule ? shortExtra(h) : h * 20;
    switch (code) {
    case 2:
        if (index < 7)
            t[index] = {PERIODKIND_SHOOTOUT, 0, 0, 1};
        return;
    case 3:
        if (index < 6) {
            t[index] = {PERIODKIND_EXTRA_TIME, e, t[0].flagA, t[0].flagB};
            t[index + 1] = {PERIODKIND_EXTRA_TIME, e, t[0].flagA ^ 1u, t[0].flagB ^ 1u};
        }
        return;
    case 4:
        if (index < 7)
            t[index] = {PERIODKIND_FIRST_HALF, 3000, 0, 0};
        return;
    case 5:
        if (index < 7)
            t[index] = {PERIODKIND_GOAL_TARGET, shortRule ? shortExtra(h) : h * 60, 0, RNG_coinFlip()};
        return;
    default:
        break;
    }
    uint32_t r = RNG_coinFlip();
    uint32_t thirdKind = code == 0 ? PERIODKIND_EXTRA_TIME : PERIODKIND_SECOND_HALF;
    uint32_t lateKind = SETTINGS_getSecondExtraTime(settings) ? PERIODKIND_EXTRA_TIME : PERIODKIND_SHOOTOUT;
    // 2E from the float product: (40 H) / 3 by the same reasoning as E.
    uint32_t late = shortRule ? h * 40 / 3 : 0;
    // With 6-minute halves, entries 0 and 1 last 360 seconds, 2 and 3 last 120 (40 under the short
    // rule), 4 and 5 last 0 (80 under it). One coin flip serves them all, inverted in the odd
    // entries.
    t[0] = {PERIODKIND_FIRST_HALF, 60 * h, 1, r};
    t[1] = {PERIODKIND_SECOND_HALF, 60 * h, 0, r ^ 1u};
    t[2] = {thirdKind, e, 1, r};
    t[3] = {thirdKind, e, 0, r ^ 1u};
    t[4] = {lateKind, late, 1, r};
    t[5] = {lateKind, late, 0, r ^ 1u};
    t[6] = {PERIODKIND_SHOOTOUT, 0, 0, 1};
}

uint32_t MATCH_getDisplayClock(uint32_t *over)
{
    const MatchStateBlock &b = *AI_getState();
    uint32_t d = b.periodDuration;
    // Also guards the divisions below; over keeps whatever the caller put there.
    if (d == 0)
        return 0;
    uint32_t f = b.periodFrames + 60 * b.periodSeconds;
    bool shortRule = SETTINGS_getShortExtraTime(SETTINGS_get()) != 0;
    uint32_t shown;
    if (b.periodKind != PERIODKIND_EXTRA_TIME) {
        // f is in frames and d in seconds, so a full period (f = 60 d) gives 2700, or 45 minutes.
        // Halfway through a 180-second half, 5400 * 45 / 180 = 1350, shown as 22:30.
        shown = f * 45 / d;
        if (b.periodKind == PERIODKIND_SECOND_HALF)
            shown += 2700;
    } else if (!shortRule) {
        shown = 3 * f * 5 / d;
    } else if (b.periodIndex >= 4) {
        shown = f * 10 / d;
    } else {
        shown = f * 5 / d;
    }
    DisplayCap cap = {0, 0xFFFFFFFFu};
    switch (b.periodIndex) {
    case 0:
        cap = {0, 2700};
        break;
    case 1:
        cap = {0, 5400};
        break;
    case 2:
        cap = shortRule ? DisplayCap{5400, 5700} : DisplayCap{5400, 6300};
        break;
    case 3:
        cap = shortRule ? DisplayCap{5700, 6000} : DisplayCap{6300, 7200};
        break;
    case 4:
        if (shortRule)
            cap = {6000, 6600};
        break;
    case 5:
        if (shortRule)
            cap = {6600, 7200};
        break;
    default:
        break;
    }
    shown += cap.base;
    uint32_t beyond = 0;
    // One second past the end of a 180-second second half gives 2715 + 2700 = 5415: 5400 is shown
    // and 15 goes to over.
    if (shown > cap.cap) {
        beyond = shown - cap.cap;
        shown = cap.cap;
    }
    if (over)
        *over = beyond;
    return shown;
}
