// The schedule tables, generated from one line each (or one line a family of
// groups or ties):
//   league NAME TEAMS MEETINGS FIRST LAST   a round a week from the matchday FIRST
//   empty NAME                              no fixture
//   groups NAME COUNT TEAMS MEETINGS FIRST LAST [cross]   tables NAME.0 ..
//   tree NAME TEAMS LEGS FIRST LAST         one table a tie: NAME.0 .. NAME.(TEAMS-2)
// Dates are Y-MM-DD (season year, month 1..12, day). LEGS is per round
// ("2/2/2/1", first round first) or per tie ("1,1,1,1,2,1,3"). Groups and ties
// play their matchdays spread evenly from FIRST to LAST, both exact; "cross"
// adds to each group its teams' home matches against the other groups (slot
// byte with bit 5, the group in bits 6-7).
#include "tools/tmslc/tmsl.h"

#include "tools/tmslc/tmsl_text.h"

#include <algorithm>

namespace {

const int32_t MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct Date {
    int32_t year, month, day; // month 0..11
};

// The inverse of TMSLC_dayNumber, for numbers from 0 up. 400 gives year 1 and a rest of 35; taking
// off January's 31 leaves 4 in month 1, and the final + 1 makes it February 5th. The rest is at
// most 364, so the loop ends within the twelve months.
Date fromDayNumber(int32_t n)
{
    Date d{n / 365, 0, n % 365};
    while (d.day >= MONTH_DAYS[d.month])
        d.day -= MONTH_DAYS[d.month++];
    d.day += 1;
    return d;
}

bool parseDate(const std::string &text, int32_t &dayNumber)
{
    std::vector<std::string> parts = TMSLC_split(text, '-');
    int64_t y, m, d;
    // The day's limit depends on the month, so the month is checked first and the || chain stops
    // there if it is bad. "1-2-29" is refused: February has 28 days in every year.
    if (parts.size() != 3 || !TMSLC_number(parts[0], 0, 3, y) || !TMSLC_number(parts[1], 1, 12, m) ||
        !TMSLC_number(parts[2], 1, MONTH_DAYS[std::clamp<int64_t>(m, 1, 12) - 1], d))
        return false;
    dayNumber = TMSLC_dayNumber((int32_t)y, (int32_t)m - 1, (int32_t)d);
    return true;
}

struct Match {
    int32_t group; // the group whose table holds it
    uint8_t home, away, light;
};

// Circle-method rounds of n slots (n odd: one rests each round), meeting k
// reversing the venues of meeting k - 1, so a pair's venues stay balanced.
std::vector<std::vector<std::pair<uint8_t, uint8_t>>> roundRobin(int32_t n, int32_t meetings)
{
    // Slot m - 1 stays put while the others turn, so m - 1 rounds bring each pair together once.
    // With n = 4, round 0 is 3-0 and 2-1, round 1 is 1-3 and 0-2. With n = 3, slot 3 stands for
    // the rest and its match is left out.
    int32_t m = n + (n & 1);
    std::vector<std::vector<std::pair<uint8_t, uint8_t>>> rounds;
    for (int32_t k = 0; k < meetings; ++k)
        for (int32_t r = 0; r < m - 1; ++r) {
            std::vector<std::pair<uint8_t, uint8_t>> round;
            for (int32_t i = 0; i < m / 2; ++i) {
                int32_t a = i == 0 ? m - 1 : (r + i) % (m - 1);
                // m - 1 is added before the % because r - i can be negative, and C++ would keep
                // the sign.
                int32_t b = (r - i + m - 1) % (m - 1);
                if ((i == 0 ? r : i) & 1)
                    std::swap(a, b);
                if (k & 1)
                    std::swap(a, b);
                if (a < n && b < n)
                    round.push_back({(uint8_t)a, (uint8_t)b});
            }
            rounds.push_back(round);
        }
    return rounds;
}

// Writes an entry's 7 bytes: home, away, weekday, month from 0, day from 1, light, year. The home
// slots passed in stay below 32, so 255 in that place can only be the end mark.
void append(std::vector<uint8_t> &bytes, int32_t dayNumber, uint8_t home, uint8_t away, uint8_t light)
{
    Date d = fromDayNumber(dayNumber);
    bytes.insert(bytes.end(), {home, away, (uint8_t)TMSLC_weekday(dayNumber), (uint8_t)d.month, (uint8_t)d.day,
                               light, (uint8_t)d.year});
}

// Matchday j of count, spread evenly over first..last.
int32_t spreadDay(int32_t first, int32_t last, int32_t j, int32_t count)
{
    // Exact at both ends and rounded down between: 100..110 in 4 matchdays gives 100, 103, 106,
    // 110. The days differ only if last - first is at least count - 1, which tableLine checks
    // beforehand. A count of 1 would divide by zero.
    return count <= 1 ? first : first + (int32_t)((int64_t)j * (last - first) / (count - 1));
}

// Appends the tables of one line to out. Each branch makes its checks before its first push_back,
// so on false out is unchanged and why holds the reason. A known kind with the wrong number of
// fields falls through to the last message.
bool tableLine(const std::vector<std::string> &p, std::vector<TmslTable> &out, std::string &why)
{
    const std::string &kind = p[0];
    int64_t teams = 0, meetings = 0, count = 0;
    int32_t first = 0, last = 0;
    auto dates = [&](size_t at) {
        if (!parseDate(p[at], first) || !parseDate(p[at + 1], last)) {
            why = "a date is Y-MM-DD, season year 0..3";
            return false;
        }
        if (last < first) {
            why = "the last date comes before the first";
            return false;
        }
        return true;
    };
    if (kind == "empty" && p.size() == 2) {
        out.push_back({p[1], 0, {255}});
        return true;
    }
    if (kind == "league" && p.size() == 6) {
        if (!TMSLC_number(p[2], 2, 32, teams) || !TMSLC_number(p[3], 1, 8, meetings)) {
            why = "a league has 2..32 teams and 1..8 meetings";
            return false;
        }
        if (!dates(4))
            return false;
        if (TMSLC_weekday(first) != 3) {
            why = "a league starts on a matchday (weekday 3)";
            return false;
        }
        auto rounds = roundRobin((int32_t)teams, (int32_t)meetings);
        // last is only a limit here: the rounds stay 7 days apart, which keeps them on the weekday
        // of the first. 20 teams with 2 meetings have 38 rounds, so last must be at least 259 days
        // after first.
        if (first + 7 * (int32_t)(rounds.size() - 1) > last) {
            why = std::to_string(rounds.size()) + " weekly rounds do not fit the dates";
            return false;
        }
        TmslTable t{p[1], (int32_t)teams, {}};
        for (size_t r = 0; r < rounds.size(); ++r)
            for (auto [home, away] : rounds[r])
                append(t.bytes, first + 7 * (int32_t)r, home, away, 1);
        t.bytes.push_back(255);
        out.push_back(t);
        return true;
    }
    if (kind == "groups" && (p.size() == 7 || (p.size() == 8 && p[7] == "cross"))) {
        bool cross = p.size() == 8;
        // The limits for crossing groups fit the slot byte: two bits hold groups 0..3, and slot 31
        // of group 3 would pack to 0x20 | 31 | 0xC0 = 255, the value of the end mark.
        if (!TMSLC_number(p[2], 1, cross ? 4 : 49, count) || !TMSLC_number(p[3], 2, cross ? 31 : 32, teams) ||
            !TMSLC_number(p[4], 1, 8, meetings)) {
            why = cross ? "crossing groups are 1..4 of 2..31 teams, 1..8 meetings"
                        : "groups are 1..49 of 2..32 teams, 1..8 meetings";
            return false;
        }
        if (!dates(5))
            return false;
        auto rounds = roundRobin((int32_t)teams, (int32_t)meetings);
        // Each team of group g hosts two teams of every other group; the
        // matches go to extra matchdays on which every team plays at most once.
        std::vector<std::vector<Match>> crossDays;
        if (cross && count > 1) {
            struct Cross {
                int32_t g, s, h, t;
            };
            std::vector<Cross> pending;
            // Team s of group g hosts slots s and s + 1 of group h, counted round: with 4 teams,
            // slot 3 hosts 3 and 0. Two groups of 4 make 16 matches.
            for (int32_t g = 0; g < count; ++g)
                for (int32_t h = 0; h < count; ++h)
                    for (int32_t s = 0; h != g && s < teams; ++s)
                        for (int32_t k = 0; k < 2; ++k)
                            pending.push_back({g, s, h, (int32_t)((s + k) % teams)});
            // Each pass fills one day with the matches whose teams are both still free and keeps
            // the others in order. The first match always finds its teams free, so every pass
            // shortens the list and the loop ends.
            while (!pending.empty()) {
                std::vector<Match> day;
                std::vector<bool> busy((size_t)(count * teams), false);
                std::vector<Cross> later;
                for (const Cross &c : pending) {
                    size_t a = (size_t)(c.g * teams + c.s), b = (size_t)(c.h * teams + c.t);
                    if (busy[a] || busy[b]) {
                        later.push_back(c);
                        continue;
                    }
                    busy[a] = busy[b] = true;
                    // Slot 5 of group 2 packs to 0x20 | 5 | 0x80 = 0xA5.
                    day.push_back({c.g, (uint8_t)c.s, (uint8_t)(0x20 | c.t | (c.h << 6)), 2});
                }
                crossDays.push_back(day);
                pending = later;
            }
        }
        // The matchdays in order: group rounds with the crossing days spread among them.
        std::vector<int32_t> order; // >= 0 round, < 0 crossing day -1 - i
        // Six rounds and two crossing days give step 3: the crossing days follow the third and the
        // sixth round. With more crossing days than rounds the step is held at 1 and the surplus
        // goes to the end; 0 means there are none.
        size_t step = crossDays.empty() ? 0 : std::max<size_t>(1, rounds.size() / crossDays.size());
        size_t placed = 0;
        for (size_t r = 0; r < rounds.size(); ++r) {
            order.push_back((int32_t)r);
            if (step && (r + 1) % step == 0 && placed < crossDays.size())
                order.push_back(-1 - (int32_t)placed++);
        }
        while (placed < crossDays.size())
            order.push_back(-1 - (int32_t)placed++);
        if (last - first < (int32_t)order.size() - 1) {
            why = std::to_string(order.size()) + " matchdays do not fit the dates";
            return false;
        }
        // All groups share the order and the rounds, hence the dates. A crossing match is written
        // to the table of its home group alone.
        for (int32_t g = 0; g < count; ++g) {
            TmslTable t{p[1] + "." + std::to_string(g), (int32_t)teams, {}};
            for (size_t j = 0; j < order.size(); ++j) {
                int32_t day = spreadDay(first, last, (int32_t)j, (int32_t)order.size());
                if (order[j] >= 0) {
                    for (auto [home, away] : rounds[(size_t)order[j]])
                        append(t.bytes, day, home, away, 2);
                } else {
                    for (const Match &m : crossDays[(size_t)(-1 - order[j])])
                        if (m.group == g)
                            append(t.bytes, day, m.home, m.away, m.light);
                }
            }
            t.bytes.push_back(255);
            out.push_back(t);
        }
        return true;
    }
    if (kind == "tree" && p.size() == 6) {
        if (!TMSLC_number(p[2], 2, 32, teams) || (teams & (teams - 1))) {
            why = "a tree has 2, 4, 8, 16 or 32 teams";
            return false;
        }
        // Ties by round: the first round's first, the final last.
        std::vector<int32_t> roundOfTie, legsOfTie;
        int32_t rounds = 0;
        // 8 teams give ties 0..3 in round 0, ties 4 and 5 in round 1, and the final, tie 6, in
        // round 2.
        for (int64_t n = teams / 2; n >= 1; n /= 2, ++rounds)
            for (int64_t i = 0; i < n; ++i)
                roundOfTie.push_back(rounds);
        // 2 teams make a single tie, so one number means the same in both forms. A bad number or a
        // wrong count of rounds leaves legsOfTie short, which the size check below reports.
        if (p[3].find(',') != std::string::npos || teams == 2) {
            for (const std::string &l : TMSLC_split(p[3], ',')) {
                int64_t v = 0;
                if (!TMSLC_number(l, 1, 3, v))
                    break;
                legsOfTie.push_back((int32_t)v);
            }
        } else {
            std::vector<std::string> perRound = TMSLC_split(p[3], '/');
            for (size_t t = 0; perRound.size() == (size_t)rounds && t < roundOfTie.size(); ++t) {
                int64_t v = 0;
                if (!TMSLC_number(perRound[(size_t)roundOfTie[t]], 1, 3, v))
                    break;
                legsOfTie.push_back((int32_t)v);
            }
        }
        if (legsOfTie.size() != roundOfTie.size()) {
            why = "the legs (1..3) are given per round (a/b/..) or per tie (a,b,..)";
            return false;
        }
        if (!dates(4))
            return false;
        // A round takes as many matchdays as its longest tie, so the next one begins after all its
        // legs. With 8 teams and 1,1,1,1,2,1,3 the rounds take 1, 2 and 3 matchdays: roundStart is
        // 0, 1, 3, 6 and matchdays is 6.
        std::vector<int32_t> roundStart(rounds + 1, 0);
        for (int32_t r = 0; r < rounds; ++r) {
            int32_t most = 0;
            for (size_t t = 0; t < roundOfTie.size(); ++t)
                if (roundOfTie[t] == r)
                    most = std::max(most, legsOfTie[t]);
            roundStart[r + 1] = roundStart[r] + most;
        }
        int32_t matchdays = roundStart[rounds];
        if (last - first < matchdays - 1) {
            why = std::to_string(matchdays) + " matchdays do not fit the dates";
            return false;
        }
        for (size_t t = 0; t < roundOfTie.size(); ++t) {
            TmslTable table{p[1] + "." + std::to_string(t), 2, {}};
            bool final = t + 1 == roundOfTie.size();
            // Slot 0 hosts the first and third legs, slot 1 the second. A tie shorter than its
            // round uses the round's first matchdays.
            for (int32_t leg = 0; leg < legsOfTie[t]; ++leg)
                append(table.bytes, spreadDay(first, last, roundStart[roundOfTie[t]] + leg, matchdays),
                       (uint8_t)(leg & 1), (uint8_t)(~leg & 1), final ? 1 : 2);
            table.bytes.push_back(255);
            out.push_back(table);
        }
        return true;
    }
    why = "expected league, empty, groups or tree with their fields";
    return false;
}

} // namespace

int32_t TMSLC_dayNumber(int32_t year, int32_t month, int32_t day)
{
    int32_t n = year * 365 + day - 1;
    for (int32_t m = 0; m < month; ++m)
        n += MONTH_DAYS[m];
    return n;
}

// Day 6, January 7th of year 0, gives (6 + 4) % 7 = 3 and is the first matchday. Expects a day
// number from 0 up.
int32_t TMSLC_weekday(int32_t dayNumber)
{
    // January 1st of season year 0 has weekday 4; 365 days move it on by one.
    return (dayNumber + 4) % 7;
}

bool TMSLC_readSchedules(const std::string &text, const std::string &file, std::vector<TmslTable> &tables,
                         std::string &error)
{
    // Tables gather here and reach the caller's list only once every line has passed.
    std::vector<TmslTable> read;
    std::vector<std::string> lines = TMSLC_lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = TMSLC_clean(lines[i]);
        if (line.empty())
            continue;
        std::vector<std::string> parts = TMSLC_split(line, ' ');
        size_t before = read.size();
        std::string why;
        if (!tableLine(parts, read, why)) {
            error = TMSLC_where(file, (int32_t)i + 1) + why;
            return false;
        }
        // Compares the new tables with all before them, those of the same line too. A groups line
        // named X makes X.0 and X.1, which a later league named X.1 would repeat.
        for (size_t k = before; k < read.size(); ++k)
            for (size_t j = 0; j < k; ++j)
                if (read[j].name == read[k].name) {
                    error = TMSLC_where(file, (int32_t)i + 1) + "table \"" + read[k].name + "\" given twice";
                    return false;
                }
    }
    tables.insert(tables.end(), read.begin(), read.end());
    return true;
}
