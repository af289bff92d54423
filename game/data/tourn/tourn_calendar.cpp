// The cup calendar. Years have no leap day; a season's year 0 runs into
// year 1 after December.
#include "game/data/tourn/tourn_calendar.h"

namespace {

const uint8_t MONTH_LENGTH[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The season year of a user cup starting in the month: autumn opens a season.
const uint8_t USER_SEASON_YEAR[12] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
// The first day of each month whose weekday is 3 in that season year.
const uint8_t FIRST_MATCHDAY[2][12] = {{7, 4, 4, 1, 6, 3, 1, 5, 2, 7, 4, 2},
                                       {6, 3, 3, 7, 5, 2, 7, 4, 1, 6, 3, 1}};
const uint8_t MONTH_WEEKDAY[12] = {4, 0, 0, 3, 5, 1, 3, 6, 2, 4, 0, 2};

// Days from one round to the next, taken in turn; more rounds to fit a
// season take a list of shorter steps.
const uint8_t STEPS_1[] = {7};
const uint8_t STEPS_2[] = {3, 4};
const uint8_t STEPS_3[] = {3, 2, 2};
const uint8_t STEPS_4[] = {3, 1, 2, 1};
const uint8_t STEPS_5[] = {2, 2, 1, 1, 1};
struct StepList {
    const uint8_t *steps;
    uint8_t count;
};
const StepList STEP_LISTS[5] = {{STEPS_1, 1}, {STEPS_2, 2}, {STEPS_3, 3}, {STEPS_4, 4}, {STEPS_5, 5}};

struct Date {
    uint8_t month, day, weekday, year;
};

Date addDays(Date d, int32_t step)
{
    int32_t length = MONTH_LENGTH[d.month % 12];
    if (d.day + step > length) {
        d.day = (uint8_t)((d.day + step) % length);
        if (++d.month == 12) {
            d.month = 0;
            d.year++;
        }
    } else {
        d.day = (uint8_t)(d.day + step);
    }
    d.weekday = (uint8_t)((d.weekday + step) % 7);
    return d;
}

// The step list for the rounds to fit: ceiling(rounds / d) in 8.8 fixed
// point, held to the five lists that exist (a long or empty schedule would
// otherwise read past them).
int32_t stepList(const TournamentRecord *cup)
{
    if (cup->competitions[0].stage.stageType == 2)
        return 1;
    int32_t d = cup->cupType == 31 ? 40 : 46;
    int32_t q = (cup->calendar.roundsToFit << 8) / d;
    int32_t i = (q >> 8) + ((q & 0xFF) ? 1 : 0);
    return i < 1 ? 1 : i > 5 ? 5 : i;
}

} // namespace

void TOURN_advanceDate(TournamentRecord *cup, int32_t step, int32_t fromSaved)
{
    TournCalendar &c = cup->calendar;
    Date d;
    if (fromSaved) {
        d = {c.savedMonth, c.savedDay, c.savedWeekday, c.savedYear};
    } else {
        d = {c.month, c.day, c.weekday, c.year};
        const StepList &list = STEP_LISTS[stepList(cup) - 1];
        if (c.stepIndex >= list.count)
            c.stepIndex = 0;
        step = list.steps[c.stepIndex++];
        c.daysAdvanced = (uint16_t)(c.daysAdvanced + step);
    }
    d = addDays(d, step);
    c.month = d.month;
    c.day = d.day;
    c.weekday = d.weekday;
    c.year = d.year;
    if (fromSaved) {
        c.savedMonth = d.month;
        c.savedDay = d.day;
        c.savedWeekday = d.weekday;
        c.savedYear = d.year;
    }
}

void TOURN_startUserCalendar(TournamentRecord *cup)
{
    TournCalendar &c = cup->calendar;
    int32_t month = cup->setup.userStartMonth % 12;
    c.month = (uint8_t)month;
    c.year = USER_SEASON_YEAR[month];
    c.weekday = 0;
    c.day = FIRST_MATCHDAY[c.year][month];
    c.stepIndex = 0;
    c.savedMonth = c.month;
    c.savedDay = c.day;
    c.savedWeekday = c.weekday;
    c.savedYear = c.year;
}

void TOURN_advanceFromToday(TournamentRecord *cup)
{
    TournCalendar &c = cup->calendar;
    c.savedMonth = c.month;
    c.savedDay = c.day;
    c.savedWeekday = c.weekday;
    c.savedYear = c.year;
    TOURN_advanceDate(cup, c.weekday, 1);
}

void TOURN_advanceTwoWeeks(TournamentRecord *cup)
{
    TOURN_advanceDate(cup, 14, 1);
}

int32_t TOURN_monthLength(int32_t month)
{
    return MONTH_LENGTH[month % 12];
}

int32_t TOURN_monthWeekday(int32_t month)
{
    return MONTH_WEEKDAY[month % 12];
}

int32_t TOURN_firstMatchday(int32_t year, int32_t month)
{
    return FIRST_MATCHDAY[year & 1][month % 12];
}
