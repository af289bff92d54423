// The calendar's rows: fixtures unpacked and put in date order, the blank
// rows between match days, each row's text by the text language, and where
// the calendar leads once a stage or the cup is over.
#include "game/fe/screens/comp.h"

#include "game/data/db/kvdb_team.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/screens/comp/comptext.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

namespace {

// Turns a cup's fixture records into calendar rows, prints those rows and picks the screen that
// follows. FIXTURES_listRows and FIXTURES_mergeRows both write through RowWriter, so a caller can
// run either once without a buffer to learn the row count and again to fill one. The entries hold
// only a competition and an index, and FIXTURES_formatRow looks the fixture up again when its text
// is wanted. FIXTURES_route reads the cup's finished and stop state and sends its jumps to named
// screens through COMP_goto.
constexpr int32_t MONTH_TEXTS[12] = {5352, 5351, 5355, 5348, 5356, 5354, 5353, 5349, 5359, 5358, 5357, 5350};
constexpr int32_t NO_SCORE = 0xFF;
constexpr int32_t CAMPAIGN = 11;

CompGotoHook g_gotoHook;

int32_t gameMode()
{
    return SETTINGS_getGameMode(SETTINGS_get());
}

bool markedScores(const TournamentRecord *cup)
{
    int32_t type = TOURN_getType(cup);
    return type == 12 || type == 20;
}

// Only day and month decide: kick-offs at different hours of one day stay in the same block.
bool sameDay(const UnpackedFixture &a, const UnpackedFixture &b)
{
    return a.day == b.day && a.month == b.month;
}

// Appends the entry, a blank row first when the day changed; counts only
// without a buffer.
struct RowWriter {
    // Null on the counting pass; otherwise it must have room for as many entries as that pass
    // returned.
    FixtureRowEntry *buffer;
    int32_t rows = 0;
    // False until the first fixture is in, so the list does not start with a blank row.
    bool any = false;
    UnpackedFixture last{};

    void add(const FixtureRecord *f, int32_t competition, int32_t sequence, int32_t index)
    {
        UnpackedFixture u;
        FIXTURE_unpack(f, &u);
        // Fixtures on the 3rd, 3rd and 10th of a month give four rows: two fixtures, a blank one,
        // then the third.
        if (any && !sameDay(u, last))
            put({-1, -1, -1});
        // The entry's fields are narrow, so competition must fit 8 bits and both numbers 16. A
        // competition of -1 is kept for blank rows.
        put({(int8_t)competition, (int16_t)sequence, (int16_t)index});
        last = u;
        any = true;
    }
    void put(FixtureRowEntry e)
    {
        if (buffer)
            buffer[rows] = e;
        // Counts without a buffer too, which keeps both passes in step.
        rows++;
    }
};

// A missing competition counts as empty, so the merge does not ask it for fixtures.
int32_t fixtureCount(TournamentRecord *cup, int32_t n)
{
    CompetitionRecord *c = TOURN_getComp(cup, n);
    return c ? c->fixtureCount : 0;
}

// A placeholder later than every fixture of years 0 to 2.
constexpr uint32_t EXHAUSTED = (uint32_t)(3 * 128) * 256 * 128 * 4;

const char16_t *teamName(int32_t id, KvdbTeamRecord *record)
{
    // A team the database does not know (the bye, a damaged cup) has no
    // name rather than the last row's.
    if (id < 0 || !KVDB_getTeam(record, id))
        return u"";
    return record->name;
}

} // namespace

// The casts to int16_t turn a stored 0xFFFF into -1, which teamName answers with an empty name.
void FIXTURE_unpack(const FixtureRecord *f, UnpackedFixture *out)
{
    out->firstTeam = (int16_t)f->homeTeam;
    out->secondTeam = (int16_t)f->awayTeam;
    // Weekday in the top three bits, hour in the low five: 0xD4 gives weekday 6 and hour 20.
    out->weekday = (uint8_t)(f->hourWeekday >> 5);
    // The day sits in bits 2 to 6 above the two year bits: 0x3D gives day 15 of year 1.
    out->day = (uint8_t)((f->yearDay >> 2) & 0x1F);
    // Counted from 0, which is why the numeric date in FIXTURES_formatRow adds 1.
    out->month = (uint8_t)(f->numberMonth >> 12);
    out->year = (uint16_t)(f->yearDay & 3);
    out->hour = (uint8_t)(f->hourWeekday & 0x1F);
    // The minute lies above two flag bits, of which bit 1 says played: 0x7A gives minute 30,
    // played.
    out->minute = (uint8_t)(f->flagsMinute >> 2);
    out->played = (uint8_t)((f->flagsMinute >> 1) & 1);
    out->firstScore = f->homeScore;
    out->secondScore = f->awayScore;
}

// Packs the date with the year weighing most, so a plain comparison orders fixtures; the key is no
// count of days. Month 4, day 15, 20:30 in year 0 gives ((4 * 256 + 15) * 128 + 20) * 4 + 1 =
// 532049. The last digit is the half hour, so 20:45 yields the same key.
uint32_t FIXTURE_dateKey(const UnpackedFixture &f)
{
    return ((((uint32_t)f.month + f.year * 128u) * 256u + f.day) * 128u + f.hour) * 4u + f.minute / 30u;
}

// Keeps the stored order of competition 0 and compares no dates, so sequence and index are the
// same number here.
int32_t FIXTURES_listRows(TournamentRecord *cup, FixtureRowEntry *buffer)
{
    RowWriter w{buffer};
    int32_t total = TOURN_getFixtureTotal(cup);
    for (int32_t i = 0; i < total; i++) {
        // A cup whose other competitions hold fixtures lists no more than
        // competition 0 has.
        if (const FixtureRecord *f = TOURN_getFixture(cup, 0, i))
            w.add(f, 0, i, i);
    }
    return w.rows;
}

// Merges the competitions by date with one cursor each, taking the earliest head at each step. It
// does not sort within a competition, so each one's fixtures must already be stored in date order.
// The sequence it records is the step, which runs across the competitions, while the index counts
// within one.
int32_t FIXTURES_mergeRows(TournamentRecord *cup, FixtureRowEntry *buffer)
{
    RowWriter w{buffer};
    int32_t next[TOURN_COMPS] = {}, counts[TOURN_COMPS];
    for (int32_t n = 0; n < TOURN_COMPS; n++)
        counts[n] = fixtureCount(cup, n);
    int32_t total = TOURN_getFixtureTotal(cup);
    for (int32_t step = 0; step < total; step++) {
        uint32_t keys[TOURN_COMPS];
        for (int32_t n = 0; n < TOURN_COMPS; n++) {
            const FixtureRecord *f = next[n] < counts[n] ? TOURN_getFixture(cup, n, next[n]) : nullptr;
            UnpackedFixture u;
            if (f)
                FIXTURE_unpack(f, &u);
            keys[n] = f ? FIXTURE_dateKey(u) : EXHAUSTED;
        }
        // On equal keys competition 0 goes first, and 2 goes before 1. Heads of 50, 40 and 45 pick
        // competition 1.
        int32_t best = 0;
        if (keys[1] < keys[0] || keys[2] < keys[0])
            best = keys[1] < keys[2] ? 1 : 2;
        // Fixtures dated year 3 tie with the placeholder: take any left.
        for (int32_t n = 0; n < TOURN_COMPS && next[best] >= counts[best]; n++)
            best = n;
        // Reached when the lists together hold fewer fixtures than the total promised.
        if (next[best] >= counts[best])
            break;
        if (const FixtureRecord *f = TOURN_getFixture(cup, best, next[best]))
            w.add(f, best, step, next[best]);
        // Advances even when the lookup gave nothing; otherwise a missing record would hold up the
        // rest of its competition.
        next[best]++;
    }
    return w.rows;
}

const char16_t *FIXTURES_monthName(int32_t month)
{
    // The month field holds 0..15: the four past December have no name.
    return month >= 0 && month < 12 ? LANG_text(MONTH_TEXTS[month]) : u"";
}

// Writes five cells parted by four semicolons: date, time, first team, score, second team.
// Language picks the order and punctuation of the date and time and the colours.
void FIXTURES_formatRow(TournamentRecord *cup, const FixtureRowEntry *entry, int32_t language, char16_t *out,
                        int32_t size)
{
    CompText t(out, size);
    const FixtureRecord *f = entry && entry->competition >= 0
                                 ? TOURN_getFixture(cup, entry->competition, entry->index)
                                 : nullptr;
    // Blank rows, a null entry and a fixture that cannot be found end up alike, still with four
    // separators so the cells line up with a full row.
    if (!f) {
        t.ascii(" ; ; ; ; ");
        return;
    }
    UnpackedFixture u;
    FIXTURE_unpack(f, &u);
    KvdbTeamRecord first, second;
    const char16_t *name1 = teamName(u.firstTeam, &first);
    const char16_t *name2 = teamName(u.secondTeam, &second);
    // Membership is tested in competition 0 whichever competition the row belongs to.
    int32_t colour1 = TOURN_hasTeam(cup, 0, u.firstTeam) ? 3 : 1;
    int32_t colour2 = TOURN_hasTeam(cup, 0, u.secondTeam) ? 3 : 1;
    // Both stay empty for an unplayed fixture, leaving just the dash between them in the score
    // cell.
    char16_t score1[8] = {}, score2[8] = {};
    bool noScore = false;
    if (u.played) {
        // One side without a score is enough to blank both, and the cell then reads "---".
        if (u.firstScore == NO_SCORE || u.secondScore == NO_SCORE) {
            noScore = true;
            score1[0] = score2[0] = u'-';
        } else {
            // In the cup types of markedScores the top bit is not part of the goals: a stored 0x83
            // prints as 3.
            int32_t mask = markedScores(cup) ? 0x7F : 0xFF;
            CompText(score1, 8).number(u.firstScore & mask);
            CompText(score2, 8).number(u.secondScore & mask);
        }
    }
    const char16_t *month = FIXTURES_monthName(u.month);
    // Captures by reference, so a colour changed in a case below still counts when the lambda
    // runs.
    auto teams = [&](int32_t middle) {
        t.colour(colour1).text(name1).put(u';').colour(middle).text(score1).put(u'-').text(score2).put(u';');
        t.colour(colour2).text(name2);
    };
    switch (language) {
    case 3:
        if (noScore)
            t.colour(2);
        t.number(u.day, 2).ascii(". ").text(month).put(u';').number(u.hour, 2).put(u'.').number(u.minute, 2, '0');
        t.put(u';');
        teams(1);
        break;
    case 0:
    case 9:
    case 10: {
        // These languages recolour the whole row when there is no score, team names included.
        int32_t c = noScore ? 4 : 2;
        if (noScore)
            colour1 = colour2 = 4;
        t.colour(c).text(month).put(u' ').number(u.day, 2).put(u';').number(u.hour, 2).put(u':');
        t.number(u.minute, 2, '0').put(u';');
        teams(c);
        break;
    }
    case 4:
    case 7:
        t.number(u.day, 2).put(u' ').text(month).put(u';').number(u.hour, 2).put(u'.').number(u.minute, 2, '0');
        t.put(u';');
        teams(1);
        break;
    case 11:
    case 12:
        // The date is numeric here, month first: month 4, day 7 at 20:05 prints as "5/7;20:05;".
        t.number(u.month + 1).put(u'/').number(u.day).put(u';').number(u.hour, 2).put(u':');
        t.number(u.minute, 2, '0').put(u';');
        teams(1);
        break;
    default:
        t.number(u.day, 2).put(u' ').text(month).put(u';').number(u.hour, 2).put(u':').number(u.minute, 2, '0');
        t.put(u';');
        teams(1);
        break;
    }
}

void COMP_setGotoHook(CompGotoHook hook)
{
    g_gotoHook = hook;
}

// The hook runs before the screen change is requested, and a null hook is skipped.
void COMP_goto(const char *screen, bool forgetFocus)
{
    if (forgetFocus)
        SCREEN_forgetFocus(screen);
    if (g_gotoHook)
        g_gotoHook(screen);
    FE_gotoScreen(screen, 0);
}

namespace {

// One game mode's targets: the stage kind picks the knockout or table pair, and the Done member of
// a pair is for a finished cup.
struct RouteRow {
    int32_t mode;
    const char *knockoutDone, *knockout, *tableDone, *table;
};
// A null screen in a routed cell changes nothing but still counts as routed.
constexpr RouteRow ROUTES[] = {
    {7, "ccfknoc", "ccknock", "ccfstan", "ccstand"},
    {8, nullptr, nullptr, "clfstan", "clstand"},
    {12, "u22fknoc", "u22knock", "toufstan", "toustand"},
    {13, "toufknoc", "touknock", "toufstan", "toustand"},
    {14, "toufknoc", "touknock", "toufstan", "toustand"},
    {15, "toufknoc", "touknock", "toufstan", "toustand"},
};
// Stands in for modes without a row of their own; its -1 is not compared with the mode.
constexpr RouteRow OTHER_MODES = {-1, nullptr, nullptr, "toufstan", "toustand"};

bool compFinished(TournamentRecord *cup, int32_t n)
{
    CompetitionRecord *c = TOURN_getComp(cup, n);
    return c && c->complete;
}

// The campaign looks at single competitions rather than the whole cup. Going back returns 1 in
// either case and leaves the viewed competition at -1; going on returns 0 while the viewed one
// still runs, apart from the stopped cup below.
int32_t campaignRoute(TournamentRecord *cup, int32_t back)
{
    // Comes first so that the completion tests below see the round already processed.
    FETM_processRound();
    if (back) {
        if (!compFinished(cup, 0) && !compFinished(cup, 1))
            FETM_viewComp(FETM_getCurrentComp());
        FETM_setViewedComp(-1);
        return 1;
    }
    int32_t viewed = FETM_getViewedComp();
    if (!compFinished(cup, viewed)) {
        int32_t type = TOURN_getType(cup);
        // A stopped cup of these types shows its standings although the viewed competition is not
        // complete.
        if ((type == 12 || type == 20) && cup->stop) {
            COMP_goto("cmpstand", true);
            return 1;
        }
        return 0;
    }
    FETM_markCompShown(viewed);
    int32_t kind = TOURN_getStageKind(cup, viewed);
    COMP_goto(kind == 1 || kind == 2 ? "cmpfknoc" : "cmpfstan", false);
    return 1;
}

} // namespace

// Returns 1 when the request has been dealt with and 0 when the caller has to carry on itself, as
// resultSeen does by building the result texts.
int32_t FIXTURES_route(int32_t back)
{
    TournamentRecord *cup = FETM_getCup();
    if (!cup)
        return 0;
    int32_t mode = gameMode();
    if (mode == CAMPAIGN)
        return campaignRoute(cup, back);
    bool finished = TOURN_isFinished(cup) != 0;
    if (!finished && !cup->stop) {
        if (back) {
            FE_gotoPrevious();
            return 1;
        }
        return 0;
    }
    // Mode 0 has no route even when its cup is finished or stopped.
    if (mode == 0)
        return 0;
    const RouteRow *row = &OTHER_MODES;
    for (const RouteRow &r : ROUTES) {
        if (r.mode == mode)
            row = &r;
    }
    // Mode 7 in stage kind 1 leads to "ccfknoc" when finished and to "ccknock" when only stopped.
    int32_t kind = TOURN_getStageKind(cup, FETM_getViewedComp());
    const char *target;
    if (kind == 1 || kind == 2)
        target = finished ? row->knockoutDone : row->knockout;
    else if (kind == 0)
        target = finished ? row->tableDone : row->table;
    else
        return 0;
    // The stored focus is dropped for a cup that goes on and kept for a finished one.
    if (target)
        COMP_goto(target, !finished);
    return 1;
}
