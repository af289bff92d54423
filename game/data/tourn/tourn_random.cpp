// The cup's generator: six 16-bit words added into each other with carries.
// The words are kept in 32 bits as the seeds give them (a seed file may hold
// larger values); the first sums carry their high bits on.
#include "game/data/tourn/tourn_random.h"

void TOURN_seedRandom(TournamentRecord *cup, const uint32_t seeds[TOURN_SEEDS])
{
    for (int32_t i = 0; i < TOURN_SEEDS; ++i)
        cup->randomState[i] = seeds[i];
}

uint32_t TOURN_random(TournamentRecord *cup)
{
    uint32_t *s = cup->randomState;
    uint64_t t = (uint64_t)s[4] + s[5];
    s[4] = (uint32_t)(t & 0xFFFF);
    uint64_t c = t >> 16;
    t = (uint64_t)s[4] + s[3] + c;
    s[3] = (uint32_t)(t & 0xFFFF);
    c = t >> 16;
    t = (uint64_t)s[3] + s[2] + c;
    s[2] = (uint32_t)(t & 0xFFFF);
    c = t >> 16;
    t = (uint64_t)s[2] + s[1] + c;
    s[1] = (uint32_t)(t & 0xFFFF);
    c = t >> 16;
    s[0] = (uint32_t)(((uint64_t)s[1] + c + s[0]) & 0xFFFF);
    // The counter word: its wrap carries on through the words before it.
    s[5] = (s[5] + 1) & 0xFFFF;
    for (int32_t i = 4; s[i + 1] == 0 && i >= 0; --i)
        s[i] = (s[i] + 1) & 0xFFFF;
    return s[0];
}

uint32_t TOURN_fixtureDateKey(const FixtureRecord *f)
{
    // 16 x byte 9 puts the year at bit 30 and pushes the day out past bit 31,
    // where the day's own term at bit 21 takes over: the wrap is the design.
    uint32_t month = f->numberMonth >> 12;
    uint32_t day = (f->yearDay >> 2) & 31;
    uint32_t hour = f->hourWeekday & 31;
    uint32_t minute = f->flagsMinute >> 2;
    uint32_t order = f->orderLight & 63;
    uint32_t key = month + 16u * f->yearDay;
    key = ((((key * 32u + day) * 32u + hour) * 32u + minute) * 2048u);
    return key - 64u * order + 3008u;
}

int32_t TOURN_fixtureNumber(const FixtureRecord *f)
{
    return f->numberMonth & 0xFFF;
}

int32_t TOURN_isByeFixture(const FixtureRecord *f)
{
    return f->homeTeam == TOURN_BYE || f->awayTeam == TOURN_BYE;
}

FixtureDate TOURN_fixtureDate(const FixtureRecord *f)
{
    FixtureDate d;
    d.month = f->numberMonth >> 12;
    d.day = (f->yearDay >> 2) & 31;
    d.year = f->yearDay & 3;
    d.weekday = f->hourWeekday >> 5;
    d.hour = f->hourWeekday & 31;
    d.minute = f->flagsMinute >> 2;
    return d;
}

void TOURN_setFixtureDate(FixtureRecord *f, const FixtureDate &d)
{
    f->numberMonth = (uint16_t)((f->numberMonth & 0x0FFF) | ((d.month & 15) << 12));
    f->yearDay = (uint8_t)((f->yearDay & 0x80) | (d.year & 3) | ((d.day & 31) << 2));
    f->hourWeekday = (uint8_t)((d.hour & 31) | ((d.weekday & 7) << 5));
    f->flagsMinute = (uint8_t)((f->flagsMinute & 3) | ((d.minute & 63) << 2));
}

void TOURN_setFixtureNumber(FixtureRecord *f, int32_t number)
{
    f->numberMonth = (uint16_t)((f->numberMonth & 0xF000) | (number & 0xFFF));
}

void TOURN_setFixtureOrder(FixtureRecord *f, int32_t order, int32_t light)
{
    f->orderLight = (uint8_t)((order & 63) | ((light & 3) << 6));
}

int32_t TOURN_fixtureOrderValue(const FixtureRecord *f)
{
    return f->orderLight & 63;
}

int32_t TOURN_fixtureLight(const FixtureRecord *f)
{
    return f->orderLight >> 6;
}
