// zant-match: plays one match headless and prints it.
//   zant-match [--seed S] [--ticks N] [--halves MIN] [--home ID] [--away ID]
//              [--step 1|2|3] [--game-mode N] [--print-events] [--hash]
//              [--hash-every N] [--json] [--offside [0|1]] [--injuries [0|1]]
//              [--fatigue [0|1]] [--bookings [0|1]] [--random-fall [0|1]]
//              [--strictness N] [--clock-rule N] [--tie-type N] [--start-period N]
//              [--scenario FILE] [--trace T S]... [--input FILE] [--user TEAM[:PORT.SLOT]]...
//              [--render OUT.png --at TICK] [--bits 8|16|32] [--size WxH] [--driver NAME]
//              [--detail N] [--time day|night] [--weather clear|rain]
//              [--camera N] [--hud A,B,C,D,E] [--window] [--scenes on|off]
//              [--practice TYPE [--attackers N] [--defenders N]]
//              [--replay TICK:FRAMES[:SPEED]] [--save-highlight SLOT] [--highlight SLOT]
//              [--audio OUT.wav [--rate R]] [--audio-options L0,...,L8]
//              [--audio-enable W0,...,W6] [--cue-log FILE] [--commentary-log FILE]
// --audio writes what the match sounds like to a WAV file, on a clock that
// follows the match (the same bytes for the same seed), at --rate (22050
// unless said), with the nine option levels and seven enable switches given
// (so one category can be heard alone); --cue-log writes each call of the
// match audio cues' hooks as "TICK SLOT ARGS". --window also plays the
// match's sound, through the device ZANT_AUDIO names. --commentary-log
// writes a line for every phrase handed to the speech layer: "TICK pPERIOD
// MM:SS ID vVARIANT QUEUE|say MODE accepted|refused TEXT" (mode "-" when the
// linking rules refused it first), on the same clock as --audio, into
// memory when no WAV is asked for.
// Per period its kind, length, end tick, display clock and score; then the
// score and the statistics (possession, also by thirds of the pitch, balls
// won, passes completed of those tried, shots). A pass is completed when
// the next player to take the ball is a team-mate of the passer; --json
// also counts, as "passesReceived", those the receiver it was meant for
// took. --print-events prints every
// event and, as it happens, the play: possession changes, passes with their
// kicker, receiver and outcome, shots, goals and balls out, and the
// referee's decisions, restarts, cards and period results. --trace prints
// the player's position, state and step every tick. --json adds the same
// summary as one JSON object on the last line. --offside, --injuries,
// --fatigue, --bookings and --random-fall switch those rules (on alone, or
// 0|1), --strictness, --clock-rule and --tie-type set those options; the
// others are as a fresh settings record has them (the options screens'
// first values: offside, injuries, fatigue and bookings on, strictness 5,
// clock rule 0, 4-minute halves), the tie type 0 unless said. --json names
// the rules played under.
// --start-period begins the match at that entry of the period table (4 or
// 6 the shoot-out of a knock-out tie). The result line gives the phase the
// match ended in, its winner (2 none) and the shoot-out's goals.
// --scenario runs the file's commands at their ticks (scenario.h,
// playercommands.h). --input plays the users' pads from a script
// (inputscript.h) and each --user binds the next controller record to a
// team, reading that port's slot (0.0 without). Exit code 0 after the
// match, 1 when it could not be played, 2 for a bad command line or
// scenario. --render writes the frame drawn for tick TICK (play goes on, its
// bits the same) on a display of --bits and --size (16, 640x480 unless
// said; the driver's mode nearest the size), at --detail's level, by --time
// and in --weather in place of the drawn ones, from --camera (0 to 24) held
// throughout, with --hud's overlay toggles A..E (score, clock, radar,
// every indicator kind, name labels: 0 off, 1 on); OUT is taken from the folder the runner starts in, only the
// ticks just before TICK are drawn, and a frame not written (its tick never
// came, its file could not be made) ends the run with 1. --driver draws
// through blinth/NAMEz.so of the install tree ("ref" unless said); a name
// holding "soft" is the software renderer, whose display has 8 bits (also
// the default --bits then). --window shows every frame in the game window at the match's
// pace; without a display it exits with 2. --scenes on plays the scripted
// scenes around the kick-offs and goals (off unless said); a card's scene
// plays either way. --print-chore
// prints the director's log a line at a time, each with its tick.
// --frames-after N takes the picture N frames after its tick has come (the
// ticks stand still while an action replay plays). --practice plays
// a practice scenario (0 corners, 1 free kicks, 2 open play, 3 penalties, 4
// throw-ins) with that many outfield players a side (10 unless said) for
// --ticks (6000 unless said) and prints its formations, score and goal
// history.
// --replay shows the last FRAMES recorded frames at TICK through the match's
// replay control at SPEED frames a frame (1 unless said; the ticks stand
// still meanwhile, so the match plays on as it would have); a --render at
// the same TICK pictures it a few steps in. --save-highlight writes the
// recorded stretch to the highlight file of the slot at the end;
// --highlight loads one at the start and plays it (at --replay's speed when
// given). The files are kept in $ZANT_USER_DIR, else the folder the runner
// starts in (the run's own per-user folder goes with it). --print-events shows the replay's events (113 started, 114
// stopped, 128 a cut passed) as they are raised.
// --host [--machines N] hosts a network match (two machines linked
// directly, or the star of up to eight); --join ADDRESS[:PORT] joins a host
// directly, --join any --machines N browses for one and joins the first;
// --serial DEVICE plays over a serial cable at both ends; --modem DEVICE
// answers a telephone call on the modem at DEVICE (written to the run's
// registry as "Modem Device") and --modem DEVICE --dial NUMBER places it.
// --name is the
// player's name; --net-port, --net-address and --net-broadcast are written
// to the run's registry ("Net Port", "Net Address", "Net Broadcast"). Once
// every player is known and the barrier met, the host's run options (seed,
// teams, halves, rules, step, ticks) replace the joiners' and the match plays at
// the network's pace; --input then plays this machine's port (its index).
// Every wait ends after --net-timeout seconds (60 unless said) with exit
// code 2, but for the host or join, which ends at the network's connect
// deadline, as many seconds after it began, setting error bit 0; a session
// the others left ends the run with 1. --print-net
// prints the records sent and received, frames, records in flight, host
// lead and error flags every second.
#include "tools/zant-match/runner.h"

#include "tools/zant-match/netrun.h"

#include "game/match/team.h"
#include "tools/toolfile/toolfile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const char *kUsage = "usage: zant-match [--seed S] [--ticks N] [--halves MIN] [--home ID] [--away ID]\n"
                     "                  [--step 1|2|3] [--game-mode N] [--print-events] [--hash]\n"
                     "                  [--hash-every N] [--json] [--offside [0|1]] [--injuries [0|1]]\n"
                     "                  [--fatigue [0|1]] [--bookings [0|1]] [--random-fall [0|1]]\n"
                     "                  [--strictness 0..10] [--clock-rule N] [--tie-type 0..5]\n"
                     "                  [--start-period 0..6]\n"
                     "                  [--scenario FILE] [--trace T S]... [--input FILE]\n"
                     "                  [--user TEAM[:PORT.SLOT]]... [--print-kits]\n"
                     "                  [--render OUT.png --at TICK [--frames-after N]] [--bits 8|16|32] [--size WxH]\n"
                     "                  [--driver NAME]\n"
                     "                  [--detail 0..100] [--time day|night] [--weather clear|rain]\n"
                     "                  [--camera 0..24] [--hud A,B,C,D,E] [--window] [--scenes on|off]\n"
                     "                  [--print-chore]\n"
                     "                  [--practice 0..4 [--attackers 0..10] [--defenders 0..10]]\n"
                     "                  [--replay TICK:FRAMES[:SPEED]] [--save-highlight 0..29] [--highlight 0..29]\n"
                     "                  [--audio OUT.wav] [--rate 11025..48000] [--audio-options L0,...,L8]\n"
                     "                  [--audio-enable W0,...,W6] [--cue-log FILE] [--commentary-log FILE]\n"
                     "                  [--host [--machines 2..8] | --join ADDRESS[:PORT]|any [--machines 2..8]\n"
                     "                   | --serial DEVICE | --modem DEVICE [--dial NUMBER]] [--name NAME]\n"
                     "                  [--net-port P] [--net-address A]\n"
                     "                  [--net-broadcast A[:P]] [--net-timeout S] [--print-net]\n"
                     "  --halves MIN: 2, 4, 6, 8, 10, 20 or 45\n"
                     "  --home ID, --away ID: the database's teams (default 11 and 1)\n"
                     "  --trace T S: team 0 or 1, slot 0 to 10\n";

constexpr int64_t kPracticeTicks = 6000;

const char *kKindNames[] = {"first half", "second half", "extra time", "penalty shoot-out", "first to N goals"};

int usage(const char *why)
{
    if (why)
        std::fprintf(stderr, "zant-match: %s\n", why);
    std::fputs(kUsage, stderr);
    return 2;
}

bool number(const char *text, long long low, long long high, long long *out)
{
    char *end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (!*text || *end || v < low || v > high)
        return false;
    *out = v;
    return true;
}

// 0 or 1 for the first or second word, -1 for anything else.
long long choice(const char *text, const char *first, const char *second)
{
    std::string t = text;
    return t == first ? 0 : t == second ? 1 : -1;
}

bool size(const char *text, int32_t *width, int32_t *height)
{
    std::string t = text;
    size_t x = t.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !number(t.substr(0, x).c_str(), 64, 2048, &w) ||
        !number(t.substr(x + 1).c_str(), 64, 2048, &h))
        return false;
    *width = (int32_t)w;
    *height = (int32_t)h;
    return true;
}

const char *kindName(uint32_t kind)
{
    return kind < 5 ? kKindNames[kind] : "unknown";
}

uint32_t share(const RunResult &r, int side)
{
    uint32_t all = r.sides[0].possessionTicks + r.sides[1].possessionTicks;
    return all ? (uint32_t)((uint64_t)r.sides[side].possessionTicks * 1000 / all) : 0;
}

// A team's possession in one third of the pitch, per mille of the team's own.
uint32_t thirdShare(const RunSide &side, int third)
{
    return side.possessionTicks
               ? (uint32_t)((uint64_t)side.possessionThirds[third] * 1000 / side.possessionTicks)
               : 0;
}

void printText(const RunOptions &o, const RunResult &r, bool hash)
{
    for (const RunPeriod &p : r.periods)
        std::printf("period %u: %s, %u s, ended at tick %u, clock %u (%u:%02u), score %u-%u\n", p.index,
                    kindName(p.kind), p.duration, p.endTick, p.clock, p.clock / 60, p.clock % 60, p.score[0],
                    p.score[1]);
    std::printf("score %u-%u after %u ticks (seed %u)\n", r.score[0], r.score[1], r.ticks, o.seed);
    std::printf("result: next phase %u, winner %u, shoot-out %u-%u\n", r.nextPhase, r.winner, r.shootoutGoals[0],
                r.shootoutGoals[1]);
    std::printf("%-12s %6s %6s\n", "", "home", "away");
    std::printf("%-12s %6u %6u\n", "goals", r.sides[0].goals, r.sides[1].goals);
    std::printf("%-12s %5u%% %5u%%\n", "possession", share(r, 0) / 10, share(r, 1) / 10);
    const char *thirds[3] = {"  third -z", "  middle", "  third +z"};
    for (int third = 0; third < 3; third++)
        std::printf("%-12s %5u%% %5u%%\n", thirds[third], thirdShare(r.sides[0], third) / 10,
                    thirdShare(r.sides[1], third) / 10);
    std::printf("%-12s %6u %6u\n", "won the ball", r.sides[0].possessionChanges, r.sides[1].possessionChanges);
    std::printf("%-12s %3u/%-2u %3u/%-2u\n", "passes", r.sides[0].passesCompleted, r.sides[0].passesTried,
                r.sides[1].passesCompleted, r.sides[1].passesTried);
    std::printf("%-12s %6u %6u\n", "shots", r.sides[0].shots, r.sides[1].shots);
    std::printf("%-12s %6u %6u\n", "on target", r.sides[0].onTarget, r.sides[1].onTarget);
    // A save of a ball the runner saw as no shot (a header, a deflection)
    // counts on target too: never below none off target.
    auto offTarget = [](const RunSide &s) { return s.shots > s.onTarget ? s.shots - s.onTarget : 0; };
    std::printf("%-12s %6u %6u\n", "off target", offTarget(r.sides[0]), offTarget(r.sides[1]));
    std::printf("%-12s %6u %6u\n", "corners", r.sides[0].corners, r.sides[1].corners);
    std::printf("%-12s %6u %6u\n", "set plays", r.sides[0].setPlays, r.sides[1].setPlays);
    std::printf("farthest outside the lines after the walk-on: %d\n", r.farthestOutside);
    std::printf("restarts that waited out their players: %u\n", r.restartsTimedOut);
    std::printf("%-12s %6u %6u\n", "fouls", r.sides[0].fouls, r.sides[1].fouls);
    std::printf("%-12s %6u %6u\n", "cards", r.sides[0].cards, r.sides[1].cards);
    if (hash)
        std::printf("hash %016llx\n", (unsigned long long)r.hash);
}

void printJson(const RunOptions &o, const RunResult &r)
{
    std::printf("{\"seed\":%u,\"hash\":\"%016llx\",\"score\":[%u,%u],", o.seed, (unsigned long long)r.hash,
                r.score[0], r.score[1]);
    const RunRules &rules = r.rules;
    std::printf("\"rules\":{\"halves\":%d,\"offside\":%d,\"injuries\":%d,\"fatigue\":%d,\"bookings\":%d,"
                "\"randomFall\":%d,\"strictness\":%d,\"clockRule\":%d,\"tieType\":%d},\"periods\":[",
                rules.halves, rules.offside, rules.injuries, rules.fatigue, rules.bookings, rules.randomFall,
                rules.strictness, rules.clockRule, rules.tieType);
    for (size_t i = 0; i < r.periods.size(); i++) {
        const RunPeriod &p = r.periods[i];
        std::printf("%s{\"kind\":%u,\"endTick\":%u,\"clock\":%u,\"score\":[%u,%u]}", i ? "," : "", p.kind, p.endTick,
                    p.clock, p.score[0], p.score[1]);
    }
    std::printf("],\"stats\":[");
    for (int s = 0; s < 2; s++) {
        uint32_t permille = share(r, s);
        const RunSide &side = r.sides[s];
        std::printf("%s{\"goals\":%u,\"possession\":%u.%u,\"fouls\":%u,\"cards\":%u", s ? "," : "", side.goals,
                    permille / 10, permille % 10, side.fouls, side.cards);
        std::printf(",\"possessionThirds\":[");
        for (int third = 0; third < 3; third++)
            std::printf("%s%u.%u", third ? "," : "", thirdShare(side, third) / 10, thirdShare(side, third) % 10);
        std::printf("],\"possessionChanges\":%u", side.possessionChanges);
        std::printf(",\"onTarget\":%u,\"corners\":%u,\"setPlays\":%u", side.onTarget, side.corners, side.setPlays);
        std::printf(",\"shots\":%u,\"passesTried\":%u,\"passesCompleted\":%u,\"passesReceived\":%u", side.shots,
                    side.passesTried, side.passesCompleted, side.passesReceived);
        std::printf(",\"saves\":%u,\"keeperHolds\":%u,\"keeperReleases\":%u,\"keeperKicks\":%u", side.saves,
                    side.keeperHolds, side.keeperReleases, side.keeperKicks);
        std::printf(",\"rating\":%d}", side.rating);
    }
    std::printf("],\"farthestOutside\":%d,\"restartsTimedOut\":%u,\"ticks\":%u,\"wallSeconds\":%.3f}\n",
                r.farthestOutside, r.restartsTimedOut, r.ticks, r.wallSeconds);
}

// The rule of a switch: --offside, --injuries, --fatigue, --bookings,
// --random-fall; null for another word.
int32_t *ruleSwitch(RunOptions &o, const std::string &word)
{
    if (word == "--offside")
        return &o.offside;
    if (word == "--injuries")
        return &o.injuries;
    if (word == "--fatigue")
        return &o.fatigue;
    if (word == "--bookings")
        return &o.bookings;
    if (word == "--random-fall")
        return &o.randomFall;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    RunOptions options;
    NetRunOptions net;
    bool hash = false, json = false, bitsgiven = false;
    for (int i = 1; i < argc; i++) {
        std::string word = argv[i];
        bool more = i + 1 < argc;
        long long v = 0;
        std::string bad;
        if (NETRUN_parse(argc, argv, &i, &net, &bad)) {
            if (!bad.empty())
                return usage(bad.c_str());
            continue;
        }
        if (word == "--seed" && more && number(argv[i + 1], 0, 0xFFFFFFFFll, &v)) {
            options.seed = (uint32_t)v;
            i++;
        } else if (word == "--ticks" && more && number(argv[i + 1], 0, 0x7FFFFFFFll, &v)) {
            options.ticks = v;
            i++;
        } else if (word == "--halves" && more && number(argv[i + 1], 1, 45, &v) && RUN_validHalves((int32_t)v)) {
            options.halves = (int32_t)v;
            i++;
        } else if ((word == "--home" || word == "--away") && more && number(argv[i + 1], 1, 0xFFFF, &v)) {
            (word == "--home" ? options.home : options.away) = (int32_t)v;
            i++;
        } else if (word == "--step" && more && number(argv[i + 1], 1, 3, &v)) {
            options.step = (uint32_t)v;
            i++;
        } else if (word == "--game-mode" && more && number(argv[i + 1], 0, 255, &v)) {
            options.gameMode = (int32_t)v;
            i++;
        } else if (word == "--hash-every" && more && number(argv[i + 1], 1, 0x7FFFFFFFll, &v)) {
            options.hashEvery = v;
            i++;
        } else if (int32_t *rule = ruleSwitch(options, word)) {
            // A switch on its own turns the rule on.
            *rule = 1;
            if (more && number(argv[i + 1], 0, 1, &v)) {
                *rule = (int32_t)v;
                i++;
            }
        } else if (word == "--strictness" && more && number(argv[i + 1], 0, 10, &v)) {
            options.strictness = (int32_t)v;
            i++;
        } else if (word == "--clock-rule" && more && number(argv[i + 1], 0, 255, &v)) {
            options.clockRule = (int32_t)v;
            i++;
        } else if (word == "--start-period" && more && number(argv[i + 1], 0, 6, &v)) {
            options.startPeriod = (uint32_t)v;
            i++;
        } else if (word == "--tie-type" && more && number(argv[i + 1], 0, 5, &v)) {
            options.tieType = (int32_t)v;
            i++;
        } else if (word == "--scenario" && more) {
            std::string path = argv[++i], error, text;
            if (!TOOLFILE_readtext(path, &text, &error))
                return usage(("cannot read the scenario " + error).c_str());
            if (!SCEN_parse(text, path, &options.scenario, &error))
                return usage(error.c_str());
        } else if (word == "--trace" && i + 2 < argc && number(argv[i + 1], 0, 1, &v)) {
            long long slot = 0;
            if (!number(argv[i + 2], 0, MATCH_TEAM_PLAYERS - 1, &slot))
                return usage("--trace takes a team 0 or 1 and a slot 0 to 10");
            options.traces.emplace_back((uint32_t)v, (uint32_t)slot);
            i += 2;
        } else if (word == "--input" && more) {
            std::string path = argv[++i], error, text;
            if (!TOOLFILE_readtext(path, &text, &error))
                return usage(("cannot read the input script " + error).c_str());
            if (!INPUT_parse(text, path, &options.input, &error))
                return usage(error.c_str());
        } else if (word == "--user" && more) {
            RunOptions::User user{};
            if (!INPUT_parseUser(argv[i + 1], &user.team, &user.port, &user.slot))
                return usage(("\"" + std::string(argv[i + 1]) + "\" is not TEAM[:PORT.SLOT] (team 0 or 1)").c_str());
            if (options.users.size() == 8)
                return usage("at most 8 users");
            options.users.push_back(user);
            i++;
        } else if (word == "--print-events") {
            options.printEvents = true;
        } else if (word == "--print-chore") {
            options.printChore = true;
        } else if (word == "--scenes" && more && (std::string(argv[i + 1]) == "on" || std::string(argv[i + 1]) == "off")) {
            options.scenes = std::string(argv[++i]) == "on";
        } else if (word == "--practice" && more && number(argv[i + 1], 0, 4, &v)) {
            options.practice = (int32_t)v;
            i++;
        } else if ((word == "--attackers" || word == "--defenders") && more && number(argv[i + 1], 0, 10, &v)) {
            (word == "--attackers" ? options.attackers : options.defenders) = (int32_t)v;
            i++;
        } else if (word == "--print-kits") {
            options.printKits = true;
        } else if (word == "--render" && more) {
            // Taken from where the runner was started: the match runs in
            // the install folder.
            options.renderPath = std::filesystem::absolute(argv[++i]).string();
        } else if (word == "--at" && more && number(argv[i + 1], 0, 0x7FFFFFFFll, &v)) {
            options.renderAt = v;
            i++;
        } else if (word == "--frames-after" && more && number(argv[i + 1], 0, 0x7FFFFFFFll, &v)) {
            options.renderFramesAfter = v;
            i++;
        } else if (word == "--bits" && more &&
                   (std::string(argv[i + 1]) == "8" || std::string(argv[i + 1]) == "16" ||
                    std::string(argv[i + 1]) == "32")) {
            options.bits = std::atoi(argv[++i]);
            bitsgiven = true;
        } else if (word == "--driver" && more) {
            options.driver = argv[++i];
            if (options.driver.empty() || options.driver.size() > 24 ||
                options.driver.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
                return usage("--driver takes a name of 1 to 24 lower-case letters and digits");
        } else if (word == "--size" && more) {
            if (!size(argv[++i], &options.width, &options.height))
                return usage("--size takes WIDTHxHEIGHT, each 64 to 2048");
        } else if (word == "--detail" && more && number(argv[i + 1], 0, 100, &v)) {
            options.detail = (int32_t)v;
            i++;
        } else if (word == "--time" && more && (v = choice(argv[i + 1], "day", "night")) >= 0) {
            options.timeOfDay = (int32_t)v;
            i++;
        } else if (word == "--weather" && more && (v = choice(argv[i + 1], "clear", "rain")) >= 0) {
            options.weather = (int32_t)v;
            i++;
        } else if (word == "--camera" && more && number(argv[i + 1], 0, 24, &v)) {
            options.camera = (int32_t)v;
            i++;
        } else if (word == "--hud" && more) {
            if (!ARUN_parseList(argv[++i], 5, 1, options.hud))
                return usage("--hud takes five switches 0 or 1, A,...,E");
        } else if (word == "--window") {
            options.window = true;
            options.audio.live = true;
        } else if (word == "--audio" && more) {
            options.audio.wavPath = std::filesystem::absolute(argv[++i]).string();
        } else if (word == "--commentary-log" && more) {
            options.audio.commentaryLog = std::filesystem::absolute(argv[++i]).string();
        } else if (word == "--cue-log" && more) {
            options.audio.cueLog = std::filesystem::absolute(argv[++i]).string();
        } else if (word == "--rate" && more && number(argv[i + 1], 11025, 48000, &v)) {
            options.audio.rate = (int32_t)v;
            i++;
        } else if (word == "--audio-options" && more) {
            if (!ARUN_parseList(argv[++i], AUD_OPTIONCOUNT, 100, options.audio.options))
                return usage("--audio-options takes nine levels 0..100, L0,...,L8");
        } else if (word == "--audio-enable" && more) {
            if (!ARUN_parseList(argv[++i], AUD_PARTS, 1, options.audio.enable))
                return usage("--audio-enable takes seven switches 0 or 1, W0,...,W6");
        } else if (word == "--replay" && more) {
            if (!RREPLAY_parse(argv[++i], &options.replay))
                return usage("--replay takes TICK:FRAMES[:SPEED] (FRAMES 1 or more, SPEED frames a frame above 0)");
        } else if ((word == "--save-highlight" || word == "--highlight") && more && number(argv[i + 1], 0, 29, &v)) {
            (word == "--highlight" ? options.replay.loadSlot : options.replay.saveSlot) = (int32_t)v;
            i++;
        } else if (word == "--hash") {
            hash = true;
        } else if (word == "--json") {
            json = true;
        } else {
            return usage(("bad option \"" + word + "\"" + (more ? "" : " or its value is missing")).c_str());
        }
    }
    if (options.window && !RUN_hasDisplay())
        return usage("--window needs a display (DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER)");
    // The software renderer's display has 8 bits, and only it has 8.
    bool software = options.driver.find("soft") != std::string::npos;
    if (software && !bitsgiven)
        options.bits = 8;
    if ((options.bits == 8) != software)
        return usage("--bits 8 goes with the software driver, and it with --bits 8");
    if (options.practice >= 0 && options.ticks < 0)
        options.ticks = kPracticeTicks; // a practice goes on attempt after attempt
    if (net.role != NetRunOptions::NONE) {
        if (options.window || !options.renderPath.empty())
            return usage("a network match is played headless");
        NETRUN_prepare(net, &options);
    }
    RunResult result;
    std::string error;
    if (!RUN_match(options, &result, &error)) {
        std::fprintf(stderr, "zant-match: %s\n", error.c_str());
        if (net.role == NetRunOptions::NONE)
            return 1;
        NETRUN_finish();
        return 2;
    }
    if (net.role != NetRunOptions::NONE && NETRUN_finish() != 0) {
        printText(options, result, hash);
        return 1;
    }
    printText(options, result, hash);
    if (json)
        printJson(options, result);
    std::fflush(stdout);
    if (!result.renderError.empty()) {
        std::fprintf(stderr, "zant-match: %s\n", result.renderError.c_str());
        return 1;
    }
    if (!result.replayError.empty()) {
        std::fprintf(stderr, "zant-match: %s\n", result.replayError.c_str());
        return 1;
    }
    if (!result.menuError.empty()) {
        std::fprintf(stderr, "zant-match: %s\n", result.menuError.c_str());
        return 1;
    }
    return 0;
}
