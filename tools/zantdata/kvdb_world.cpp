// Building the database's world from its sources: checking that leagues,
// teams and countries hold together, drawing each club's players, moving
// enough players abroad that every nation can field its squads, choosing
// the national squads, numbering the players and laying out the teams.
// Every draw comes from one generator in a fixed order.
#include "tools/zantdata/kvdb_world.h"

#include <algorithm>
#include <set>

namespace {

constexpr int32_t CLASSES = 4; // goalkeepers, defenders, midfielders, attackers
constexpr size_t KEEPING_FIRST = 9; // the record's range, placing and reaction bytes
constexpr int32_t KEEPING_LIFT = 3;
constexpr int32_t NATIONAL_SHAPE[CLASSES] = {3, 7, 7, 5};
constexpr int32_t CLUB_KEEPERS = 2;
constexpr int32_t MOST_FOREIGN = 6;
constexpr uint16_t HIGHEST_ID = 16382; // the player index holds ids below 16383
// Stars the scenes look for: a team id and the id of its star player.
constexpr uint16_t STARS[2][2] = {{45, 1075}, {52, 13383}};
// Default formations whose lines sum to ten players: defence, midfield and
// attack shapes.
constexpr uint8_t FORMATIONS[][3] = {{2, 4, 1}, {2, 1, 3}, {5, 1, 1}, {0, 5, 3}, {2, 9, 0},
                                     {3, 5, 2}, {6, 2, 2}, {1, 6, 4}, {4, 7, 1}, {2, 11, 0}};

struct Draw {
    uint32_t state;
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int32_t below(int32_t n) { return n > 0 ? (int32_t)(next() % (uint32_t)n) : 0; }
    int32_t between(int32_t low, int32_t high) { return low + below(high - low + 1); }
};

struct Drawn {
    KvdbwPlayer player;
    int32_t cls = 0;
    uint16_t club = 0;
    int32_t order = 0; // creation order, the tie-break of every sort
    bool national = false;
};

struct Builder {
    const KvdbSources &sources;
    Draw draw;
    std::string *error;
    std::map<std::string, const KvdbsCountry *> countries;
    std::map<uint16_t, const KvdbsCountry *> countryById;
    std::map<uint16_t, const KvdbsTeam *> teams;
    std::vector<Drawn> players;
    std::map<uint16_t, std::vector<size_t>> squads; // team id -> players

    bool fail(const std::string &reason)
    {
        *error = reason;
        return false;
    }
};

int32_t positionFor(Draw &d, int32_t cls)
{
    switch (cls) {
    case 0:
        return 0;
    case 1:
        return d.between(1, 7);
    case 2:
        return d.between(8, 14);
    default:
        return d.between(15, 18);
    }
}

uint8_t clampAttribute(int32_t value)
{
    return (uint8_t)std::min(6, std::max(0, value));
}

std::u16string pick(Draw &d, const std::vector<std::u16string> &list)
{
    return list[(size_t)d.below((int32_t)list.size())];
}

// One player in fifty is known by his family name alone.
void nameAfter(Draw &d, const KvdbsCountry &country, KvdbwPlayer *p)
{
    p->firstName = d.below(50) != 0 ? pick(d, country.given) : std::u16string();
    // The two draws in their own statements: the operands of + may be
    // evaluated in either order, and compilers differ. The ending is drawn
    // first, as the shipped names were.
    std::u16string ending = pick(d, country.endings);
    std::u16string stem = pick(d, country.stems);
    p->surname = stem + ending;
}

Drawn drawPlayer(Builder &b, const KvdbsCountry &country, int32_t cls, int32_t strength)
{
    Draw &d = b.draw;
    Drawn out;
    KvdbwPlayer &p = out.player;
    out.cls = cls;
    out.order = (int32_t)b.players.size();
    p.country = country.id;
    p.clubPosition = (uint8_t)positionFor(d, cls);
    p.nationalPosition = p.clubPosition;
    // Quality in tenths of an attribute point, 1.2 to 5.4: a strong team's
    // players are better.
    int32_t quality = 10 + strength * 22 / 10;
    int32_t total = 0;
    for (size_t a = 0; a < p.attributes.size(); a++) {
        uint8_t value = clampAttribute((quality + d.between(-15, 15) + 5) / 10);
        // A goalkeeper is a keeper first: his keeping (range, placing,
        // reactions) stands above the rest of his game.
        if (cls == 0 && a >= KEEPING_FIRST && a < KEEPING_FIRST + 3)
            value = clampAttribute(value + KEEPING_LIFT);
        p.attributes[a] = value;
        total += p.attributes[a];
    }
    p.rating = (uint8_t)std::min(99, std::max(1, total * 99 / 72 + d.between(-5, 5)));
    p.value = (uint16_t)std::min(65535, p.rating * p.rating * 6 + d.below(1000));
    p.pinfo3 = (uint8_t)d.below(2);
    p.pinfo4 = (uint8_t)d.below(100);
    p.pinfo5 = (uint8_t)d.below(4);
    p.pinfo6 = (uint8_t)d.below(16);
    p.pinfo7 = (uint8_t)d.below(5);
    p.pinfo8 = (uint8_t)d.below(9);
    p.pinfo9 = (uint8_t)d.below(32);
    p.pinfo10 = (uint16_t)d.below(300);
    p.pinfo12 = (uint8_t)d.below(2);
    p.nameCode = (uint8_t)d.below(200);
    if (p.nameCode == 32) // the code of a renamed player
        p.nameCode = 33;
    nameAfter(d, country, &p);
    return out;
}

bool checkSources(Builder &b)
{
    for (const KvdbsCountry &country : b.sources.countries) {
        if (!b.countries.emplace(country.code, &country).second || !b.countryById.emplace(country.id, &country).second)
            return b.fail("country " + country.code + " given twice");
    }
    std::set<std::pair<std::string, int>> nationals;
    for (const KvdbsTeam &team : b.sources.teams) {
        if (!b.teams.emplace(team.id, &team).second)
            return b.fail("team " + std::to_string(team.id) + " given twice");
        if (!b.countries.count(team.country))
            return b.fail("team " + std::to_string(team.id) + ": no country " + team.country);
        if (team.kind != KvdbsKind::CLUB && !nationals.emplace(team.country, (int)team.kind).second)
            return b.fail("country " + team.country + " has two national teams of a kind");
        if (team.kitClass && team.kind != KvdbsKind::YOUTH)
            return b.fail("team " + std::to_string(team.id) + ": a kit class is for youth teams");
    }
    std::set<uint16_t> leagues;
    for (const KvdbsLeague &league : b.sources.leagues) {
        if (!leagues.insert(league.id).second)
            return b.fail("league " + std::to_string(league.id) + " given twice");
    }
    for (const KvdbsLeague &league : b.sources.leagues) {
        for (uint16_t id : league.ids) {
            bool known = league.group ? leagues.count(id) != 0 : b.teams.count(id) != 0;
            if (!known)
                return b.fail("league " + std::to_string(league.id) + " lists an unknown " +
                              (league.group ? "league " : "team ") + std::to_string(id));
        }
        if (league.parent && !leagues.count(league.parent))
            return b.fail("league " + std::to_string(league.id) + ": no parent " + std::to_string(league.parent));
    }
    return true;
}

// Squad shape of a club: two keepers, the rest in thirds.
void shapeOf(int32_t size, int32_t counts[CLASSES])
{
    int32_t rest = size - CLUB_KEEPERS;
    counts[0] = CLUB_KEEPERS;
    counts[1] = (rest * 36 + 50) / 100;
    counts[2] = (rest * 36 + 50) / 100;
    counts[3] = rest - counts[1] - counts[2];
}

void drawClubs(Builder &b)
{
    for (const auto &[id, team] : b.teams) {
        if (team->kind != KvdbsKind::CLUB)
            continue;
        int32_t counts[CLASSES];
        shapeOf(17 + b.draw.below(5), counts);
        for (int32_t cls = 0; cls < CLASSES; cls++) {
            for (int32_t k = 0; k < counts[cls]; k++) {
                Drawn player = drawPlayer(b, *b.countries.at(team->country), cls, team->strength);
                player.club = id;
                b.squads[id].push_back(b.players.size());
                b.players.push_back(player);
            }
        }
    }
}

// Players of each nation and class who can still be chosen for a national squad.
int32_t supply(const Builder &b, uint16_t country, int32_t cls)
{
    int32_t n = 0;
    for (const Drawn &p : b.players)
        n += p.player.country == country && p.cls == cls;
    return n;
}

// Moves club players abroad until every nation has the players its national
// squads need: for each short nation in turn, the next players of the class
// in a walk that visits every club in turn.
bool moveAbroad(Builder &b)
{
    std::map<uint16_t, int32_t> squadsOf;
    for (const auto &[id, team] : b.teams) {
        if (team->kind != KvdbsKind::CLUB)
            squadsOf[b.countries.at(team->country)->id]++;
    }
    std::map<uint16_t, int32_t> foreign;
    std::vector<size_t> walk[CLASSES];
    size_t longest = 0;
    for (const auto &[id, squad] : b.squads)
        longest = std::max(longest, squad.size());
    for (size_t k = 0; k < longest; k++) {
        for (const auto &[id, squad] : b.squads) {
            if (k < squad.size())
                walk[b.players[squad[k]].cls].push_back(squad[k]);
        }
    }
    size_t cursor[CLASSES] = {};
    for (const auto &[country, count] : squadsOf) {
        for (int32_t cls = 0; cls < CLASSES; cls++) {
            int32_t missing = NATIONAL_SHAPE[cls] * count - supply(b, country, cls);
            while (missing > 0) {
                if (cursor[cls] >= walk[cls].size())
                    return b.fail("not enough players to give every nation its squads");
                Drawn &p = b.players[walk[cls][cursor[cls]++]];
                uint16_t home = p.player.country;
                int32_t homeNeeds = NATIONAL_SHAPE[cls] * (squadsOf.count(home) ? squadsOf[home] : 0);
                if (home == country || foreign[p.club] >= MOST_FOREIGN || supply(b, home, cls) <= homeNeeds + 2)
                    continue;
                p.player.country = country;
                nameAfter(b.draw, *b.countryById.at(country), &p.player);
                foreign[p.club]++;
                missing--;
            }
        }
    }
    return true;
}

bool byRating(const Builder &b, size_t x, size_t y)
{
    const Drawn &a = b.players[x], &c = b.players[y];
    return a.player.rating != c.player.rating ? a.player.rating > c.player.rating : a.order < c.order;
}

// The national squads, seniors before youth teams: the best players of the
// nation not yet in a squad, in class order.
bool chooseNationalSquads(Builder &b)
{
    for (KvdbsKind kind : {KvdbsKind::NATIONAL, KvdbsKind::YOUTH}) {
        for (const auto &[id, team] : b.teams) {
            if (team->kind != kind)
                continue;
            uint16_t country = b.countries.at(team->country)->id;
            std::vector<size_t> &squad = b.squads[id];
            for (int32_t cls = 0; cls < CLASSES; cls++) {
                std::vector<size_t> candidates;
                for (size_t i = 0; i < b.players.size(); i++) {
                    const Drawn &p = b.players[i];
                    if (p.player.country == country && p.cls == cls && !p.national)
                        candidates.push_back(i);
                }
                if ((int32_t)candidates.size() < NATIONAL_SHAPE[cls])
                    return b.fail("country " + team->country + " has too few players for team " + std::to_string(id));
                std::sort(candidates.begin(), candidates.end(), [&](size_t x, size_t y) { return byRating(b, x, y); });
                for (int32_t k = 0; k < NATIONAL_SHAPE[cls]; k++) {
                    b.players[candidates[(size_t)k]].national = true;
                    squad.push_back(candidates[(size_t)k]);
                }
            }
        }
    }
    return true;
}

// Roles (1 a regular, 2 a substitute, 3 the rest) and preferred numbers of a squad.
void roleAndNumber(Builder &b, const std::vector<size_t> &squad, bool club)
{
    std::vector<size_t> keepers, outfield;
    for (size_t i : squad)
        (b.players[i].cls == 0 ? keepers : outfield).push_back(i);
    auto sorted = [&](std::vector<size_t> &v) {
        std::sort(v.begin(), v.end(), [&](size_t x, size_t y) { return byRating(b, x, y); });
    };
    sorted(keepers);
    sorted(outfield);
    for (size_t k = 0; k < keepers.size(); k++) {
        KvdbwPlayer &p = b.players[keepers[k]].player;
        uint8_t role = k == 0 ? 1 : 2;
        uint8_t second = (uint8_t)(club ? 12 + b.draw.below(2) : 12);
        uint8_t number = (uint8_t)(k == 0 ? 1 : k == 1 ? second : 22);
        (club ? p.clubRole : p.nationalRole) = role;
        (club ? p.clubNumber : p.nationalNumber) = number;
    }
    std::vector<uint8_t> numbers;
    for (uint8_t n = 2; n <= (club ? 35 : 21); n++) {
        if (n != 12 && n != 13)
            numbers.push_back(n);
    }
    if (!club)
        numbers.insert(numbers.begin() + 10, 13); // 2..11, 13..21 for the outfield of 22
    for (size_t k = 0; k < outfield.size(); k++) {
        KvdbwPlayer &p = b.players[outfield[k]].player;
        uint8_t role = k < 10 ? 1 : k < 15 ? 2 : 3;
        size_t at = club ? (size_t)b.draw.below((int32_t)numbers.size()) : 0;
        uint8_t number = numbers[at];
        numbers.erase(numbers.begin() + (long)at);
        // A few club players have no shirt of their own.
        if (club && b.draw.below(12) == 0)
            number = 0;
        (club ? p.clubRole : p.nationalRole) = role;
        (club ? p.clubNumber : p.nationalNumber) = number;
    }
}

// Ascending ids with gaps, holding the stars' ids, handed out in a drawn order.
bool numberPlayers(Builder &b)
{
    std::vector<uint16_t> ids;
    uint32_t id = 0;
    while (ids.size() < b.players.size()) {
        id += 1 + (uint32_t)b.draw.below(3);
        if (id > HIGHEST_ID)
            return b.fail("more players than ids below 16383");
        ids.push_back((uint16_t)id);
    }
    for (const auto &star : STARS) {
        auto at = std::lower_bound(ids.begin(), ids.end(), star[1]);
        if (at == ids.end() || *at != star[1]) {
            if (at == ids.begin())
                return b.fail("no id below a star's");
            *(at - 1) = star[1];
        }
    }
    std::vector<size_t> order(b.players.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    for (size_t i = order.size(); i > 1; i--)
        std::swap(order[i - 1], order[(size_t)b.draw.below((int32_t)i)]);
    for (size_t i = 0; i < order.size(); i++)
        b.players[order[i]].player.id = ids[i];
    for (const auto &star : STARS) {
        auto squad = b.squads.find(star[0]);
        if (squad == b.squads.end() || squad->second.empty())
            return b.fail("no team " + std::to_string(star[0]) + " for its star");
        // The best of the forwards (then of the midfield, ...) is the star.
        size_t best = *std::min_element(squad->second.begin(), squad->second.end(), [&](size_t x, size_t y) {
            const Drawn &a = b.players[x], &c = b.players[y];
            return a.cls != c.cls ? a.cls > c.cls : byRating(b, x, y);
        });
        for (Drawn &p : b.players) {
            if (p.player.id == star[1])
                std::swap(p.player.id, b.players[best].player.id);
        }
    }
    return true;
}

void kit(Draw &d, std::array<uint8_t, 11> *k, int32_t avoid)
{
    (*k)[0] = (uint8_t)d.below(42);
    for (size_t i = 1; i < 11; i++)
        (*k)[i] = (uint8_t)d.below(23);
    while (avoid >= 0 && (*k)[1] == avoid)
        (*k)[1] = (uint8_t)d.below(23);
    (*k)[4] = (uint8_t)d.below(12);
    (*k)[8] = (uint8_t)d.below(4);
}

KvdbwTeamText nationalText(const KvdbsCountry &c, const std::u16string &name, bool youth)
{
    std::u16string code(c.code.begin(), c.code.end());
    std::u16string full = youth ? name + u" U22" : name;
    std::u16string shortName = full.size() <= 14 ? full : youth ? code + u" U22" : code;
    return {full, full, shortName, youth ? code + u" U22" : code};
}

KvdbwTeam layOut(Builder &b, const KvdbsTeam &source)
{
    Draw &d = b.draw;
    const KvdbsCountry &country = *b.countries.at(source.country);
    KvdbwTeam t;
    t.id = source.id;
    t.club = source.kind == KvdbsKind::CLUB;
    t.country = country.id;
    t.money = t.club ? (uint32_t)std::min(131000, 4000 + source.strength * 6000 + d.below(5000)) : 0;
    t.crest = (uint8_t)d.below(19);
    t.info1 = (uint8_t)(t.club ? d.below(5) : 5);
    t.info2 = (uint8_t)d.below(2);
    t.info4 = (uint8_t)d.below(32);
    t.info6 = (uint8_t)d.below(8);
    t.info15 = (uint8_t)d.below(32);
    kit(d, &t.kit1, -1);
    kit(d, &t.kit2, t.kit1[1]);
    const uint8_t *formation = FORMATIONS[d.below((int32_t)(sizeof FORMATIONS / sizeof FORMATIONS[0]))];
    t.defenceShape = formation[0];
    t.midfieldShape = formation[1];
    t.attackShape = formation[2];
    t.formationFamily = (uint8_t)d.below(4);
    t.style = (uint8_t)d.below(5);
    // The pressing mode, 0..2: a fourth value is drawn (the draws keep their
    // order) and taken as the last mode, the one the match reads it as.
    t.setting1 = (uint8_t)std::min(d.below(4), 2);
    t.setting2 = (uint8_t)d.below(4);
    t.setting3 = (uint8_t)d.below(2);
    t.setting4 = (uint8_t)d.below(4);
    for (size_t i : b.squads[source.id])
        t.squad.push_back(b.players[i].player.id);
    if (t.club) {
        t.texts["eng"] = {source.name, source.altName, source.shortName, source.abbreviation};
    } else {
        bool youth = source.kind == KvdbsKind::YOUTH;
        t.texts["eng"] = nationalText(country, country.name, youth);
        t.texts["fre"] = nationalText(country, country.frenchName, youth);
    }
    return t;
}

} // namespace

bool KVDBW_buildWorld(const KvdbSources &sources, uint32_t seed, KvdbwWorld *world, KvdbWorldTables *tables,
                      std::string *error)
{
    Builder b{sources, {seed ? seed : 1}, error, {}, {}, {}, {}, {}};
    if (!checkSources(b))
        return false;
    drawClubs(b);
    if (!moveAbroad(b) || !chooseNationalSquads(b))
        return false;
    for (const auto &[id, team] : b.teams)
        roleAndNumber(b, b.squads[id], team->kind == KvdbsKind::CLUB);
    if (!numberPlayers(b))
        return false;
    *world = KvdbwWorld{};
    *tables = KvdbWorldTables{};
    for (const KvdbsLeague &source : sources.leagues) {
        KvdbwLeague league;
        league.id = source.id;
        league.parent = source.parent;
        league.group = source.group;
        league.listed = source.listed;
        league.ids = source.ids;
        league.names = source.names;
        world->leagues.push_back(league);
    }
    for (const auto &[id, team] : b.teams) {
        world->teams.push_back(layOut(b, *team));
        tables->strength[id] = team->strength;
        if (team->kitClass)
            tables->kitClass[id] = team->kitClass;
    }
    for (const Drawn &p : b.players)
        world->players.push_back(p.player);
    std::sort(world->players.begin(), world->players.end(),
              [](const KvdbwPlayer &x, const KvdbwPlayer &y) { return x.id < y.id; });
    return true;
}
