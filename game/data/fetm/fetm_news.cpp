// The competition screens' title lines and the news boxes between rounds: a
// user team qualified, was knocked out or won. The texts come from the
// language files and are filled with team names; only "%s" is taken from
// them as a place for a name, so a text can never read arguments it was
// not given.
#include "game/data/fetm/fetm.h"
#include "game/data/fetm/fetmint.h"

#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_results.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/data/tourn/tourn_season.h"
#include "game/data/tourn/tourn_stage.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/cup.h"
#include "game/fe/screens/cupdef.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"
#include "game/match/teamsheet.h"

#include <cstring>
#include <initializer_list>

namespace {

// Turns the state of the cup into title lines and message boxes. FETM_buildResultTexts opens at
// most one box a call, chosen by game mode, cup type and how far the cup has got. The news words
// and announcement flags in the shared front-end state record what has been told, so repeated
// calls work through the pending news until 0 comes back. FETM_checkShortSquads is separate: it
// tests the next fixture, and besides telling the user it also moves the cup on. Boxes leave
// through showBox, where a hook can take them instead.
constexpr int32_t kTitleChars = 256;
constexpr uint32_t kReplyNews = (uint32_t)-888;

FetmMessageHook g_messageHook;

// With a hook installed no box opens, and the screen, reply tag and kind are not used. The default
// tag marks ordinary news; the season's summary passes tags of its own.
void showBox(Screen *screen, int32_t textId, int32_t team, const char16_t *text, uint32_t replyTag = kReplyNews,
             int32_t kind = 0)
{
    if (g_messageHook)
        g_messageHook(textId, team, text);
    else
        MSGBOX_show(screen, text, kind, 0, replyTag, "message", 0);
}

struct TitleRow {
    int32_t league;
    int32_t nationalCup;
};
constexpr TitleRow kTitles[] = {
    {83, 84}, {13, 15}, {19, 21}, {31, 33}, {53, 55}, {16, 18}, {25, 27}, {56, 58}, {50, 52},
    {4, 6},   {39, 40}, {41, 43}, {80, 82}, {28, 30}, {22, 24}, {10, 12}, {39, 0},
};

// The target needs room for kTitleChars characters. A null line or text leaves the target
// untouched, so callers can pass null for a line they do not want.
void copyText(char16_t *line, const char16_t *text)
{
    if (line && text)
        LANG_copyWide(line, text, kTitleChars - 1);
}

// A league that is not found leaves the line as it was, which is the empty string
// FETM_getTitleTexts put there first.
void leagueName(char16_t *line, int32_t league)
{
    KvdbLeague l{};
    if (line && KVDB_getLeague(&l, league))
        LANG_copyWide(line, l.name, 31);
}

// The text with each "%s" in turn replaced by the next name; every other
// character, '%' included, is copied as it is.
void fillNames(char16_t *out, int32_t n, const char16_t *text, const char16_t *first, const char16_t *second)
{
    const char16_t *names[2] = {first, second};
    int32_t used = 0, at = 0;
    // Stopping at n - 1 keeps the last place for the terminator: with n = 4, "a%s" and the name
    // "xyz" the result is "axy". A null text gives an empty string.
    for (int32_t i = 0; text && text[i] && at < n - 1; i++) {
        if (text[i] == u'%' && text[i + 1] == u's') {
            // A third "%s", or one whose name is null, is dropped without a replacement. Inserted
            // names are not searched for "%s" themselves.
            const char16_t *name = used < 2 ? names[used++] : nullptr;
            for (int32_t k = 0; name && name[k] && at < n - 1; k++)
                out[at++] = name[k];
            i++;
            continue;
        }
        out[at++] = text[i];
    }
    out[at] = 0;
}

// The returned name lies inside the caller's record, so the record must live as long as the name
// is used, and two names at once need two records.
const char16_t *teamName(int32_t team, KvdbTeamRecord *record)
{
    *record = KvdbTeamRecord{};
    KVDB_getTeam(record, team);
    return record->name;
}

CompetitionRecord *comp(int32_t n)
{
    return TOURN_getComp(FETM_getCup(), n);
}

bool complete(int32_t n)
{
    CompetitionRecord *c = comp(n);
    return c && c->complete;
}

// The team stands in competition n's user team list.
bool userOf(int32_t n, int32_t team)
{
    CompetitionRecord *c = comp(n);
    // Negative numbers, such as the -1 used for no team, are refused before the search and so can
    // never match an entry.
    if (!c || team < 0)
        return false;
    for (int32_t i = 0; i < c->userTeamCount && i < 32; i++) {
        if (c->userTeams[i] == team)
            return true;
    }
    return false;
}

// Looks only at competition 0; a cup competition's own list is searched with userOf.
bool userOwned(int32_t team)
{
    return userOf(0, team);
}

// The user team stands in a group or tie of competition 0's current stage.
bool userInStage()
{
    TournamentRecord *cup = FETM_getCup();
    // Only the first user team is looked for, and the cup is used unchecked: FETM_buildResultTexts
    // has made sure of it before this runs.
    int32_t user = cup->setup.userTeams[0];
    CompetitionRecord *c = comp(0);
    for (int32_t g = 0; c && g < c->stage.groupCount && g < TOURN_GROUPS; g++) {
        const GroupRecord &group = c->stage.groups[g];
        for (int32_t t = 0; t < group.teamCount && t < TOURN_GROUP_TEAMS; t++) {
            if (group.teams[t] == user)
                return true;
        }
    }
    return false;
}

// The news chosen for a call. Text 0 means there is none, and FETM_buildResultTexts then opens no
// box and returns 0.
struct Candidate {
    int32_t text = 0;
    int32_t team = -1;
};

// Mode 7's user cup: one box per knocked-out user team, then the final.
Candidate userCupNews(uint16_t *news)
{
    Candidate none;
    CompetitionRecord *c = comp(0);
    TournamentRecord *cup = FETM_getCup();
    if (!c)
        return none;
    CupSetupFrontEnd &fe = FETM_state().screen;
    int32_t eliminated = 0;
    for (int32_t i = 0; i < c->userTeamCount && i < 32; i++)
        eliminated += TOURN_isUserTeamEliminated(c, c->userTeams[i]) ? 1 : 0;
    // Marks the team as announced while returning it, so a call uses up that announcement and the
    // next call finds the next team in list order. It returns -1 once the knocked-out teams are
    // used up.
    auto firstUnannounced = [&]() -> int32_t {
        for (int32_t i = 0; i < c->userTeamCount && i < 32; i++) {
            if (TOURN_isUserTeamEliminated(c, c->userTeams[i]) && !fe.userAnnounced[i]) {
                fe.userAnnounced[i] = 1;
                return c->userTeams[i];
            }
        }
        return -1;
    };
    if (!c->complete) {
        // The news word counts the knock-out boxes shown while the cup runs. With two teams out
        // and one box shown, 2 differs from 1 and the second team's box comes first; only when the
        // counts agree are the teams still in it looked at.
        if (eliminated == news[FETM_NEWS_ELIMINATED]) {
            if (!cup->stop || c->currentStage != 1 || news[FETM_NEWS_STAGE1])
                return none;
            // The word keeps the scan position between calls. With user teams 5, 9 and 7, where 9
            // is out, the first call names 5 and stores 1, the second names 7 and stores 3, and
            // the third finds nobody and closes the step through FETM_NEWS_STAGE1.
            for (int32_t i = news[FETM_NEWS_NEXTUSER]; i < c->userTeamCount && i < 32; i++) {
                if (!TOURN_isUserTeamEliminated(c, c->userTeams[i])) {
                    news[FETM_NEWS_NEXTUSER] = (uint16_t)(i + 1);
                    return {1228, c->userTeams[i]};
                }
            }
            news[FETM_NEWS_STAGE1] = 1;
            return none;
        }
        // A cup whose only stage is of type 4 gets no knock-out boxes while it is still running.
        if (c->stageCount == 1 && c->stage.stageType == 4)
            return none;
        int32_t team = firstUnannounced();
        if (team < 0)
            return none;
        news[FETM_NEWS_ELIMINATED]++;
        return {1241, team};
    }
    int32_t winner = TOURN_getWinner(cup, 0);
    // A winning user team gets the closing box and the losers are not named, since FETM_NEWS_FINAL
    // ends this news.
    if (userOwned(winner)) {
        news[FETM_NEWS_FINAL] = 1;
        return {1229, winner};
    }
    int32_t team = -1;
    // In stage 1 the closing box goes to the first knocked-out user team not yet announced; in
    // other stages only to the runner-up, if it is a user team.
    if (c->currentStage == 1) {
        team = firstUnannounced();
    } else {
        int32_t runnerUp = TOURN_getRunnerUp(cup, 0);
        team = userOwned(runnerUp) ? runnerUp : -1;
    }
    if (team < 0)
        return none;
    news[FETM_NEWS_FINAL] = 1;
    return {1241, team};
}

// Steps that name the user team when competition 0 moves on or ends.
Candidate firstStageNews(uint16_t *news, int32_t text)
{
    CompetitionRecord *c = comp(0);
    TournamentRecord *cup = FETM_getCup();
    // The order matters: userInStage is false when competition 0 is missing, so c is not read
    // through a null pointer. The news word limits this to one box until the words are cleared.
    if (userInStage() && cup->stop && c->currentStage == 1 && !news[FETM_NEWS_STAGE1]) {
        news[FETM_NEWS_STAGE1] = 1;
        return {text, cup->setup.userTeams[0]};
    }
    return {};
}

// A competition's news with its title line in front ("%s\n%s").
void showTitled(Screen *screen, const char16_t *title, int32_t textId, int32_t team)
{
    KvdbTeamRecord record;
    // The sizes fit exactly: a title of up to 255 characters, the line break and a message of up
    // to 511 make 767, plus the terminator 768.
    char16_t message[512], text[768];
    fillNames(message, 512, LANG_text(textId), teamName(team, &record), nullptr);
    fillNames(text, 768, u"%s\n%s", title, message);
    showBox(screen, textId, team, text);
}

// Reads the competition's own elimination flags and stops at the first one set, so one user team
// out is enough.
bool eliminatedUser(int32_t n, int32_t *team)
{
    CompetitionRecord *c = comp(n);
    for (int32_t i = 0; c && i < c->userTeamCount && i < 32; i++) {
        if (c->eliminated[i]) {
            *team = c->userTeams[i];
            return true;
        }
    }
    return false;
}

// How many teams go down, by league id, three unless listed. It must not exceed three, since
// seasonNews fills just three relegation slots.
int32_t relegationCount(int32_t league)
{
    switch (league) {
    case 50: case 53: case 56: case 4: case 10: case 41: return 2;
    case 80: return 1;
    case 39: case 83: return 0;
    default: return 3;
    }
}

// The season news of a career (mode 11): knocked out of the national or the
// continental cup, the league's final place, and the season's summary.
int32_t seasonNews(Screen *screen, uint16_t *news)
{
    // The tests run in the order the news is to appear. Each step sets its word or flag before its
    // box opens and then returns, so the next call gets to the following step. The cup and
    // competition 0 must exist, which the caller has checked.
    TournamentRecord *cup = FETM_getCup();
    int32_t user = cup->setup.userTeams[0];
    char16_t title2[kTitleChars], title3[kTitleChars];
    FETM_getTitleTexts(nullptr, title2, title3, 0);
    CupSetupFrontEnd &fe = FETM_state().screen;
    int32_t team = -1;
    if (cup->compCount > 1 && !news[FETM_NEWS_NEXTUSER] && eliminatedUser(1, &team)) {
        news[FETM_NEWS_NEXTUSER] = 1;
        showTitled(screen, title2, 1241, user);
        return 1;
    }
    if (cup->compCount > 2 && !news[FETM_NEWS_COMP2] && eliminatedUser(2, &team)) {
        news[FETM_NEWS_COMP2] = 1;
        showTitled(screen, title3, 1241, user);
        return 1;
    }
    // The season's movers, one box a call: relegated teams, then promoted.
    int32_t type = TOURN_getType(cup);
    if (!news[FETM_NEWS_ELIMINATED] && news[FETM_NEWS_SUMMARYPENDING] && type != 12 && type != 20) {
        SeasonRecord *season = TOURN_getSeason(cup);
        struct Movers {
            int32_t word, count, text;
            const uint16_t *teams;
        };
        const Movers movers[2] = {{FETM_NEWS_RELEGATION, 3, 1236, season->relegated},
                                  {FETM_NEWS_PROMOTION, 5, 1237, season->promoted}};
        for (const Movers &m : movers) {
            // The news word doubles as the index into the team list, so the position survives
            // between calls. With relegated teams 12, 0 and 30 the first call shows 12, the second
            // passes over the empty slot and shows 30, and the next goes on to the promoted teams.
            while (news[m.word] < m.count) {
                int32_t mover = m.teams[news[m.word]++];
                if (!mover)
                    continue;
                KvdbTeamRecord record;
                char16_t text[512];
                fillNames(text, 512, u"%s %s", LANG_text(m.text), teamName(mover, &record));
                showBox(screen, m.text, mover, text);
                return 1;
            }
        }
    }
    if (complete(0) && !news[FETM_NEWS_FINALPLACE]) {
        // Set before the test for a user team, so the table is examined once even when somebody
        // else finished first.
        news[FETM_NEWS_FINALPLACE] = 1;
        CompetitionRecord *c = comp(0);
        // The standings are read by place, so the group has to be sorted before the first entry
        // can count as the winner.
        TOURN_sortGroup(c, 0);
        if (userOwned(c->stage.groups[0].standings[0].teamId)) {
            KvdbTeamRecord record;
            char16_t text[512];
            fillNames(text, 512, LANG_text(1232), teamName(user, &record), nullptr);
            showBox(screen, 1232, user, text);
            return 1;
        }
    }
    // The flag is the one FETM_markCompShown sets: once the screens have shown competition 1's
    // end, this box no longer appears.
    if (cup->compCount > 1 && complete(1) && !fe.compAnnounced[1]) {
        fe.compAnnounced[1] = 1;
        int32_t w = TOURN_getWinner(cup, 1);
        if (userOf(1, w)) {
            showTitled(screen, title2, 1239, user);
            return 1;
        }
    }
    if (news[FETM_NEWS_SEASONEND] && !news[FETM_NEWS_SEASONSUMMARY]) {
        CompetitionRecord *c = comp(0);
        SeasonRecord *season = TOURN_getSeason(cup);
        TOURN_sortGroup(c, 0);
        const GroupRecord &g = c->stage.groups[0];
        int32_t n = relegationCount(TOURN_getLeagueId(cup));
        bool userDown = false;
        for (int32_t k = 0; k < 3; k++) {
            // Counts up from the bottom of the sorted table: with 20 teams and two going down,
            // places 19 and 18 are stored and the third slot becomes 0, which the loop over the
            // movers skips. The test for place >= 0 covers groups smaller than the number going
            // down.
            int32_t place = g.teamCount - 1 - k;
            uint16_t down = k < n && place >= 0 ? g.standings[place].teamId : 0;
            season->relegated[k] = down;
            userDown = userDown || (down && userOwned(down));
        }
        news[FETM_NEWS_SEASONSUMMARY] = 1;
        char16_t text[512];
        KvdbTeamRecord record;
        // Later seasons get one general text. In the first season the text depends on whether a
        // user team is among those just stored as relegated. The reply tags differ from the
        // ordinary news tag, so the answer to this box can be told apart.
        if (season->seasonNumber > 1) {
            fillNames(text, 512, LANG_text(1240), nullptr, nullptr);
            showBox(screen, 1240, -1, text, (uint32_t)-886);
        } else if (!userDown) {
            fillNames(text, 512, LANG_text(1235), nullptr, nullptr);
            showBox(screen, 1235, -1, text, (uint32_t)-887, 5);
        } else {
            fillNames(text, 512, LANG_text(1233), teamName(user, &record), nullptr);
            showBox(screen, 1233, user, text, (uint32_t)-886);
        }
        return 1;
    }
    return 0;
}

} // namespace

void FETM_setMessageHook(FetmMessageHook hook)
{
    g_messageHook = hook;
}

void FETM_getTitleTexts(char16_t *line1, char16_t *line2, char16_t *line3, int32_t flag)
{
    // The lines are emptied first, so each early return leaves valid empty strings rather than old
    // contents.
    for (char16_t *line : {line1, line2, line3}) {
        if (line)
            line[0] = 0;
    }
    TournamentRecord *cup = FETM_getCup();
    int32_t mode = FETM_gameMode();
    const char16_t *shared = LANG_toWide(FE_sharedText());
    switch (mode) {
    case 7:
    case 8: {
        copyText(line1, mode == 8 ? LEAGUECREATE_setup()->name : CUPCREATE_setup()->name);
        copyText(line2, shared);
        break;
    }
    case 13: leagueName(line1, 75); copyText(line2, shared); break;
    case 14: copyText(line1, LANG_text(3230)); copyText(line2, shared); break;
    case 15: leagueName(line1, 69); copyText(line2, shared); break;
    case 11: {
        if (!cup)
            return;
        int32_t league = TOURN_getLeagueId(cup);
        const TitleRow *row = nullptr;
        for (const TitleRow &r : kTitles) {
            if (r.league == league) {
                row = &r;
                break;
            }
        }
        if (!row || cup->compCount < 1)
            return;
        int32_t type = TOURN_getType(cup);
        bool playoff = TOURN_getStageKind(cup, 0) == 1;
        CompetitionRecord *c0 = comp(0);
        // A playoff stage takes its name from a fixed league: 40 for type 12, 84 for type 20.
        // Otherwise competition 0's own league names the line.
        leagueName(line1, type == 12 && playoff ? 40 : type == 20 && playoff ? 84 : c0->leagueId);
        if (cup->compCount >= 2)
            leagueName(line2, row->nationalCup);
        if (cup->compCount >= 3) {
            // Kind 2 gives a language text or league 64, depending on the flag, and kind 1 gives
            // league 69. With another kind the third line stays empty.
            int32_t kind = TOURN_getQualificationKind(cup);
            if (kind == 2) {
                if (flag)
                    copyText(line3, LANG_text(3230));
                else
                    leagueName(line3, 64);
            } else if (kind == 1) {
                leagueName(line3, 69);
            }
        }
        // Returns here so that the shared text below does not overwrite the third line.
        return;
    }
    default: return;
    }
    copyText(line3, shared);
}

int32_t FETM_buildResultTexts(Screen *screen)
{
    TournamentRecord *cup = FETM_getCup();
    if (!cup || !comp(0))
        return 0;
    uint16_t *news = FETM_getNewsWords();
    int32_t mode = FETM_gameMode();
    int32_t type = TOURN_getType(cup);
    int32_t user = cup->setup.userTeams[0];
    Candidate pick;
    // Once the closing news is out, none of the choices in this block is made again until
    // FETM_clearScreenState clears the words.
    if (!news[FETM_NEWS_FINAL]) {
        if (mode == 12 && complete(0)) {
            int32_t w = TOURN_getWinner(cup, 0);
            pick = userOwned(w) ? Candidate{6076, w} : Candidate{1241, user};
            news[FETM_NEWS_FINAL] = 1;
        } else if (mode == 13) {
            if (!complete(0)) {
                pick = firstStageNews(news, 1226);
            } else {
                pick = {userOwned(TOURN_getWinner(cup, 0)) ? 1227 : 1241, user};
                news[FETM_NEWS_FINAL] = 1;
            }
        } else if (mode == 8 && complete(0) && userOwned(TOURN_getWinner(cup, 0))) {
            pick = {1229, TOURN_getWinner(cup, 0)};
            news[FETM_NEWS_FINAL] = 1;
        } else if (mode == 7) {
            pick = userCupNews(news);
        } else if ((mode == 9 || mode == 14 || mode == 15) && (type == 34 || type == 35)) {
            if (!complete(0)) {
                pick = firstStageNews(news, 1226);
            } else if (!userOwned(TOURN_getWinner(cup, 0))) {
                pick = {1241, user};
                news[FETM_NEWS_FINAL] = 1;
            } else if (type == 34) {
                pick = {1227, user};
                news[FETM_NEWS_FINAL] = 1;
            } else {
                news[FETM_NEWS_FINAL] = 1;
                // This text takes two names, while a Candidate carries only one team, so the box
                // is opened here directly.
                KvdbTeamRecord record;
                const char16_t *name = teamName(user, &record);
                char16_t cupName[kTitleChars];
                copyText(cupName, LANG_text(3231));
                char16_t text[512];
                // In language 10 the names trade places, because fillNames inserts them strictly
                // in the order they are passed.
                bool swapped = SETTINGS_getLanguage(SETTINGS_get()) == 10;
                fillNames(text, 512, LANG_text(1138), swapped ? cupName : name, swapped ? name : cupName);
                showBox(screen, 1138, user, text);
                return 1;
            }
        } else if ((mode == 9 || mode == 14 || mode == 15) && type == 36) {
            CompetitionRecord *c = comp(0);
            if (!c->complete) {
                // Each of the stages 1 to 3 has its own text and its own word, so a user team that
                // goes through is told once per stage, and only while the cup is stopped between
                // rounds.
                if (userInStage() && cup->stop) {
                    if (c->currentStage == 1 && !news[FETM_NEWS_STAGE1]) {
                        pick = {6620, user};
                        news[FETM_NEWS_STAGE1] = 1;
                    } else if (c->currentStage == 2 && !news[FETM_NEWS_STAGE2]) {
                        pick = {1223, user};
                        news[FETM_NEWS_STAGE2] = 1;
                    } else if (c->currentStage == 3 && !news[FETM_NEWS_STAGE3]) {
                        pick = {1224, user};
                        news[FETM_NEWS_STAGE3] = 1;
                    }
                }
            } else {
                pick = {userOwned(TOURN_getWinner(cup, 0)) ? 1225 : 1241, user};
                news[FETM_NEWS_FINAL] = 1;
            }
        }
    }
    // Stands outside the block above and so tests FETM_NEWS_FINAL itself before choosing the
    // closing news.
    if (mode == 11 && (type == 12 || type == 20)) {
        CompetitionRecord *c = comp(0);
        if (!c->complete) {
            pick = firstStageNews(news, 1226);
        } else if ((c->currentStage == 2 || c->currentStage == 1) && !news[FETM_NEWS_FINAL] &&
                   c->userTeamCount > 0 && TOURN_isUserTeamEliminated(c, c->userTeams[0])) {
            pick = {1241, user};
            news[FETM_NEWS_FINAL] = 1;
            // With the user's team out, the stop is cleared and the cup advanced at once, before
            // the box opens.
            if (cup->stop) {
                cup->stop = 0;
                TOURN_advance(cup);
            }
        }
    }
    if (mode == 11 && seasonNews(screen, news))
        return 1;
    if (!pick.text)
        return 0;
    KvdbTeamRecord record;
    char16_t text[512];
    fillNames(text, 512, LANG_text(pick.text), teamName(pick.team, &record), nullptr);
    showBox(screen, pick.text, pick.team, text);
    return 1;
}

int32_t FETM_checkShortSquads(Screen *screen, uint32_t replyTag)
{
    TournamentRecord *cup = FETM_getCup();
    if (!cup)
        return 0;
    CompetitionRecord *viewed = comp(FETM_getViewedComp());
    // There is no fixture to check when the viewed competition or the whole cup is over, or while
    // the cup is stopped.
    if ((viewed && viewed->complete) || TOURN_isFinished(cup) || cup->stop)
        return 0;
    const FixtureRecord *f = TOURN_getCurrentFixture(cup);
    if (!f)
        return 0;
    const int32_t teams[2] = {f->homeTeam, f->awayTeam};
    bool shortSide[2];
    for (int32_t side = 0; side < 2; side++) {
        TeamSheet sheet{};
        // Six players make a side short, seven do not. A squad that cannot be read counts as not
        // short, so a failed lookup does not cost the user the match.
        shortSide[side] = KVDB_getSquad(&sheet, teams[side], 0) && sheet.lineupSize < 7;
    }
    if (!shortSide[0] && !shortSide[1])
        return 0;
    // Two records, because both names are in use at the same time when both sides are short.
    KvdbTeamRecord home, away;
    char16_t text[512];
    int32_t team = -1;
    if (shortSide[0] && shortSide[1]) {
        fillNames(text, 512, LANG_text(1185), teamName(teams[0], &home), teamName(teams[1], &away));
        showBox(screen, 1185, -1, text, replyTag);
    } else {
        team = shortSide[0] ? teams[0] : teams[1];
        fillNames(text, 512, LANG_text(1184), teamName(team, &home), nullptr);
        showBox(screen, 1184, team, text, replyTag);
    }
    // The fixture is played before the round is processed, so that TOURN_advance finds its result.
    // The caller must expect the cup to have moved on when 1 is returned.
    TOURN_playUserFixture(cup);
    FETM_processRound();
    return 1;
}
