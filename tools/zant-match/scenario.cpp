// Scenario lines read, checked and run against the loaded match, and what
// each prints: per team its tactic sets, line-up record and, per slot, the
// squad player, his lane, position, class, role, formation slot and target.
#include "tools/zant-match/scenario.h"
#include "tools/zant-match/scriptwords.h"

#include "tools/zant-match/kickcommands.h"
#include "tools/zant-match/playercommands.h"
#include "tools/zant-match/sidecommands.h"
#include "tools/zant-match/usercommands.h"

#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/player/movement.h"
#include "game/match/team.h"
#include "game/match/team/formation.h"
#include "game/match/team/lineup.h"
#include "game/match/trap.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// The argument limits and usage text SCEN_parse holds a line against. Commands from the player,
// kick, user and side tables are copied into this same shape, so one count check and one usage
// message serve them all.
struct CommandShape {
    const char *name;
    size_t least, most; // arguments
    const char *usage;
};

// The commands carried out in this file. Their least counts let checkArgs and run index the
// arguments directly; only shape's TEAM is optional. A name added here needs its own branch in
// run, or it would merely print the two teams.
const CommandShape kCommands[] = {
    {"shape", 2, 3, "shape X Z [TEAM]"},  {"sendoff", 2, 2, "sendoff TEAM SLOT"},
    {"request", 3, 3, "request TEAM A B"}, {"commit", 1, 1, "commit TEAM"},
    {"apply", 1, 1, "apply TEAM"},         {"tactic", 2, 2, "tactic TEAM SET"},
    {"trap", 1, 1, "trap TEAM"},           {"press", 2, 2, "press TEAM SLOT"},
    {"playon", 0, 0, "playon"},
};

// Accepts a word only when all of it is a decimal number from low to high; "12x" fails because
// strtol stops at the x. An empty word would otherwise read as 0, hence its own test. On failure
// *out keeps its old value.
bool number(const std::string &word, long low, long high, int32_t *out)
{
    char *end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end || v < low || v > high)
        return false;
    *out = (int32_t)v;
    return true;
}

// The ranges of a command's arguments, or why they are wrong.
const char *checkArgs(const ScenarioLine &line)
{
    // The four command tables are asked before this file's own names, in the order run asks them
    // too, so a command is checked by the table that will carry it out.
    if (PCMD_find(line.command))
        return PCMD_check(line.command, line.args);
    if (KCMD_find(line.command))
        return KCMD_check(line.command, line.args);
    if (UCMD_find(line.command))
        return UCMD_check(line.command, line.args);
    if (SCMD_find(line.command))
        return SCMD_check(line.command, line.args);
    const std::vector<int32_t> &a = line.args;
    // The size test lets an argument that was not given be asked about; it then counts as no valid
    // team.
    auto team = [&](size_t i) { return a.size() > i && (a[i] == 0 || a[i] == 1); };
    if (line.command == "playon")
        return nullptr;
    if (line.command == "shape") {
        // Both coordinates exist here, because SCEN_parse checks the argument count before it
        // calls checkArgs.
        if (a[0] < -4000 || a[0] > 4000 || a[1] < -4000 || a[1] > 4000)
            return "the ball stands from -4000 to 4000 in x and z";
        return a.size() == 2 || team(2) ? nullptr : "a team is 0 or 1";
    }
    // With playon and shape already answered, each command left has its team as the first
    // argument.
    if (!team(0))
        return "a team is 0 or 1";
    if (line.command == "sendoff" && (a[1] < 0 || a[1] >= MATCH_TEAM_PLAYERS))
        return "a slot is from 0 to 10";
    if (line.command == "request" && (a[1] < 0 || a[1] >= MATCH_SQUAD || a[2] < 0 || a[2] >= MATCH_SQUAD))
        return "a squad player is from 0 to 21";
    if (line.command == "tactic" && (a[1] < 0 || a[1] > 2))
        return "a tactic set is 0, 1 or 2";
    if (line.command == "press" && (a[1] < 0 || a[1] > 3))
        return "a press slot is 0 (the ball's opponent) or a receiver slot 1..3";
    return nullptr;
}

// Prints the state as it stands after the command, so the effect of one line can be compared with
// the tables of the line before.
void printTeam(uint32_t t)
{
    MatchTeam *team = MATCH_getTeam(t);
    const LineupRecord *record = LINEUP_getRecord(team);
    std::printf("team %u, side %u: tactic set %u of", t, team->side, team->sheet[SHEET_ACTIVE_SET]);
    for (uint32_t s = 0; s < 3; s++) {
        // The tactic sets lie one after another in the sheet, SHEET_SET_BYTES apart, each with its
        // four descriptor bytes at SET_DESCRIPTOR. The third set's are at SHEET_SETS + 2 *
        // SHEET_SET_BYTES + SET_DESCRIPTOR.
        const uint8_t *d = team->sheet + SHEET_SETS + s * SHEET_SET_BYTES + SET_DESCRIPTOR;
        std::printf(" %u-%u-%u-%u", d[0], d[1], d[2], d[3]);
    }
    std::printf(", %u on the pitch, pending %u, remaining %u, requested %u\n", team->onPitch, record->pending,
                record->remaining, record->requestedCount);
    std::printf("  slot squad next asked lane position class role form   target x      z  kick-off x      z\n");
    for (uint32_t i = 0; i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        // The slots from onPitch up count as off; for them only the squad number is read, and the
        // player is not touched.
        if (i >= team->onPitch) {
            std::printf("  %4u %5u  off\n", i, record->current[i]);
            continue;
        }
        GamePoint target = FORM_slotTarget(p), kickoff{};
        FORM_targetFor(FORMKIND_KICKOFF, p, &kickoff);
        std::printf("  %4u %5u %4u %5u %4u %8u %5u %4u %4d %10d %6d %11d %6d\n", i, record->current[i],
                    record->next[i], record->requested[i], p->lane, p->positionId, p->roleClass, p->position,
                    p->formationSlot == FORM_NO_SLOT ? -1 : (int32_t)p->formationSlot, target.x, target.z,
                    kickoff.x, kickoff.z);
    }
}

// The team's most advanced player takes the ball where it stands.
void giveBall(uint32_t t, const GamePoint &at)
{
    MatchTeam *team = MATCH_getTeam(t);
    // A team without forwards gets nobody on the ball, which then stays free where shape put it.
    if (team->forwardCount == 0)
        return;
    MatchPlayer *owner = team->forwardFirst[0];
    PLAYER_place(owner, &at, PLACE_HOLD);
    BALL_take(owner, 1);
}

// Sets up a still picture: any owner lets go before the ball is moved, then the named team may
// take it, and the formation is updated last, once ball and owner are settled.
void shape(const ScenarioLine &line)
{
    GamePoint at{line.args[0], 0, line.args[1]};
    MatchStateBlock *block = AI_getState();
    block->lastOwner = nullptr;
    if (MatchPlayer *owner = MATCH_getBall()->owner)
        BALL_release(owner);
    BALL_setPosition(&at, 0, 0);
    if (line.args.size() == 3)
        giveBall((uint32_t)line.args[2], at);
    FORM_update(PHASE_IN_PLAY, 1);
}

// Commands from the four tables return early, without the tick line or the team tables printed
// here.
void run(const ScenarioLine &line)
{
    if (PCMD_find(line.command)) {
        PCMD_run(line.command, line.args);
        return;
    }
    if (KCMD_find(line.command)) {
        KCMD_run(line.command, line.args);
        return;
    }
    if (UCMD_find(line.command)) {
        UCMD_run(line.command, line.args);
        return;
    }
    if (SCMD_find(line.command)) {
        SCMD_run(line.command, line.args);
        return;
    }
    const std::vector<int32_t> &a = line.args;
    // Nothing happens at the tick itself; the command works through SCEN_runDue, which looks for
    // it in the script.
    if (line.command == "playon") {
        std::printf("tick %u: playon\n", AI_getTickCount());
        return;
    }
    MatchTeam *team = MATCH_getTeam(a.empty() ? 0 : (uint32_t)a[0]);
    std::printf("tick %u: %s", AI_getTickCount(), line.command.c_str());
    for (int32_t v : a)
        std::printf(" %d", v);
    std::printf("\n");
    if (line.command == "shape") {
        shape(line);
    } else if (line.command == "sendoff") {
        // The player is removed first so that the fitting works on those who remain; a team with
        // user controllers is refitted, another reseated.
        LINEUP_removePlayer(team, (uint32_t)a[1]);
        LINEUP_fitPlayers(team, team->userControllers ? FIT_REFIT : FIT_RESEAT);
    } else if (line.command == "request") {
        uint32_t kind = 0;
        // Asked before the request is entered, since the answer supplies the reason or the kind to
        // print and entering the request may change it.
        uint32_t refused = LINEUP_checkChange(team, (uint32_t)a[1], (uint32_t)a[2], &kind);
        int32_t entered = LINEUP_requestChange(team, (uint32_t)a[1], (uint32_t)a[2]);
        std::printf(entered ? "entered, kind %u\n" : "refused, reason %u\n", entered ? kind : refused);
    } else if (line.command == "commit") {
        std::printf("%d made pending\n", LINEUP_commitRequests(team));
    } else if (line.command == "apply") {
        std::printf(LINEUP_applyPendingChange(team) ? "carried out\n" : "nothing pending\n");
    } else if (line.command == "tactic") {
        LINEUP_selectTacticSet(team, (uint32_t)a[1]);
    } else if (line.command == "trap" || line.command == "press") {
        if (line.command == "trap")
            TRAP_start(team);
        else
            TRAP_startPress(team, (uint32_t)a[1]);
        // The opponent's slot is printed only in trap state 4 with an opponent set, otherwise -1.
        // Both commands return after this line and print no team tables.
        const MatchPlayer *o = team->pressedOpponent;
        std::printf("trap state %u, pressed %d, pressers %u\n", team->trapState,
                    team->trapState == 4 && o ? (int32_t)o->slot : -1, team->pressers);
        return;
    }
    printTeam(0);
    printTeam(1);
}

} // namespace

// Stops at the first bad line with "file:line: reason" in *error; *out then still holds the good
// lines before it. Blank and # lines are skipped but counted, so the number matches the text.
bool SCEN_parse(const std::string &text, const std::string &fileName, std::vector<ScenarioLine> *out,
                std::string *error)
{
    out->clear();
    std::istringstream in(text);
    std::string raw;
    int at = 0;
    uint32_t last = 0;
    auto fail = [&](const std::string &why) {
        *error = fileName + ":" + std::to_string(at) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        at++;
        std::vector<std::string> w = SCRIPT_words(raw);
        if (w.empty() || w[0][0] == '#')
            continue;
        ScenarioLine line{at, 0, {}, {}};
        int32_t tick = 0;
        if (w.size() < 3 || w[0] != "at" || !number(w[1], 0, 0x7FFFFFFF, &tick))
            return fail("a line is \"at TICK command\"");
        // Equal ticks are allowed and run in file order: 500 after 500 passes, 300 after 500
        // fails. SCEN_runDue relies on this order, as it looks only at the next line.
        if ((uint32_t)tick < last)
            return fail("tick " + std::to_string(tick) + " comes before tick " + std::to_string(last));
        line.tick = last = (uint32_t)tick;
        line.command = w[2];
        const CommandShape *shapeOf = nullptr;
        for (const CommandShape &c : kCommands)
            if (line.command == c.name)
                shapeOf = &c;
        // Declared outside the branches because shapeOf may point at it until the count has been
        // checked.
        CommandShape onPlayers{};
        // The index, from 0 after the command name, of the one argument written as a word; -1 when
        // all are numbers.
        int32_t wordAt = -1;
        if (const PlayerCommand *p = PCMD_find(line.command)) {
            onPlayers = {p->name, p->arguments, p->arguments, p->usage};
            shapeOf = &onPlayers;
        } else if (const KickCommand *k = KCMD_find(line.command)) {
            onPlayers = {k->name, k->least, k->most, k->usage};
            shapeOf = &onPlayers;
            wordAt = k->wordAt;
        } else if (const UserCommand *u = UCMD_find(line.command)) {
            onPlayers = {u->name, 2, 2, u->usage};
            shapeOf = &onPlayers;
        } else if (const SideCommand *c = SCMD_find(line.command)) {
            onPlayers = {c->name, c->arguments, c->arguments, c->usage};
            shapeOf = &onPlayers;
            wordAt = c->wordAt;
        }
        if (!shapeOf)
            return fail("unknown command \"" + line.command + "\"");
        // The first three words are "at", the tick and the command: "at 500 shape 0 1200 1" has
        // six words, so three arguments, the most shape takes.
        size_t count = w.size() - 3;
        if (count < shapeOf->least || count > shapeOf->most)
            return fail(std::string("the command is \"") + shapeOf->usage + "\"");
        for (size_t i = 3; i < w.size(); i++) {
            int32_t v = 0;
            // The word becomes its table's number and keeps its place in args, so later arguments
            // do not shift. Only kick and side commands set wordAt, so two tables are enough.
            if ((int32_t)(i - 3) == wordAt) {
                v = KCMD_find(line.command) ? KCMD_word(line.command, w[i]) : SCMD_word(line.command, w[i]);
                if (v < 0)
                    return fail("\"" + w[i] + "\" is not a word \"" + line.command + "\" takes");
                line.args.push_back(v);
                continue;
            }
            // A wide limit for any argument; the command's own ranges are checked by checkArgs
            // once all are read.
            if (!number(w[i], -100000, 100000, &v))
                return fail("\"" + w[i] + "\" is not a whole number");
            line.args.push_back(v);
        }
        if (const char *why = checkArgs(line))
            return fail(why);
        out->push_back(line);
    }
    return true;
}

// Returns true once all lines have run and none is playon. With lines at 100, 100 and 250, tick
// 100 moves *next from 0 to 2 and gives false; tick 250 moves it to 3 and gives true.
bool SCEN_runDue(const std::vector<ScenarioLine> &lines, size_t *next)
{
    // Comparing with <= also runs lines whose tick has already gone by, not just those of this
    // very tick.
    while (*next < lines.size() && lines[*next].tick <= AI_getTickCount())
        run(lines[(*next)++]);
    if (*next < lines.size())
        return false;
    // The whole script is searched, so a playon at any tick keeps the answer false to the end.
    for (const ScenarioLine &line : lines)
        if (line.command == "playon")
            return false;
    return true;
}
