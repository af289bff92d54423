// The script runner: each line places the ball, kicks it (no kicker), sets
// an option or plays ticks; every played tick is read back from the ball's
// record and its slot flags and printed as the flight's events.
#include "tools/balllab/balllab.h"

#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "game/match/aituning.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/kick.h"
#include "game/match/event.h"
#include "game/match/ai.h"
#include "game/match/pitch.h"
#include "game/match/team.h"
#include "game/match/settings.h"
#include "game/sim/rng.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// Plays a ball script line by line and prints what the flight does. BALLLAB_open builds the match
// context and places the ball, and BALLLAB_run splits the text into words and hands them to
// command, which checks the arguments and calls the kick, setting or tick functions. After a kick
// noteLaunch compares launch counters, and after a played tick reportTick turns the ball's flags
// into event lines. The shared g_lab remembers the previous tick, so lasting states print when
// they change. Open must succeed before run, and close comes last.
constexpr uint32_t kPhaseInPlay = 9;
// The number parser accepts values up to 1000000, so run needs this tighter limit of its own.
constexpr int32_t kMaxRun = 100000;

// Besides the options, this keeps what was last seen of the ball: the launch counter, and whether
// it was rolling, resting, out or touching the net.
struct Lab {
    FILE *out = stdout;
    bool trace = false, predict = false;
    uint32_t launchCount = 0;
    bool rolling = false, out_ = false, restSeen = false, inNet = false;
    uint32_t parts = 0;
    // Set once the file system has started, so that BALLLAB_close can follow an open that failed
    // earlier.
    bool fileSystem = false;
};
Lab g_lab;

// Turns 16.16 fixed point into a decimal for printing: 98304 gives 1.5.
double dec(int32_t v)
{
    return v / 65536.0;
}

void line(const char *what, const GamePoint &p, const char *extra = "")
{
    std::fprintf(g_lab.out, "%6u  %-14s %6d %6d %6d%s%s\n", AI_getTickCount(), what, p.x, p.y, p.z, *extra ? "  " : "",
                 extra);
}

void printPrediction()
{
    const BallPath &p = MATCH_getBall()->path;
    FILE *o = g_lab.out;
    std::fprintf(o, "        predicted %d ticks, %d ahead%s\n", p.tickCount, p.ahead,
                 (p.pathFlags & BALL_PATH_AT_REST) ? ", at rest" : "");
    // The slots form a ring read from the current one: when now is the last index, the second step
    // wraps to slot 0. The printed number counts steps ahead, not ring indexes.
    for (int32_t i = 0; i < p.ahead; i++) {
        const PathSlot &s = p.slots[(p.now + i) % BALL_PATH_SLOTS];
        std::fprintf(o, "        slot %3d  %9.3f %9.3f %9.3f  %08x\n", i + 1, dec(s.x), dec(s.y), dec(s.z), s.flags);
    }
    auto list = [o](const char *name, const int16_t *entries, int32_t count) {
        std::fprintf(o, "        %s:", name);
        for (int32_t i = 0; i < count; i++)
            std::fprintf(o, " %d", entries[i]);
        std::fprintf(o, "\n");
    };
    list("120", p.list120, p.count120);
    list("76", p.list76, p.count76);
    list("bounce", p.listBounce, p.countBounce);
    list("apex", p.listApex, p.countApex);
    std::fprintf(o, "        ticks: first bounce %d, rolling %d, rest %d, out %d, goal %d, boards %d, frame %d\n",
                 p.tickFirstBounce, p.tickRolling, p.tickRest, p.tickOut, p.tickGoal, p.tickBoards, p.tickFrame);
}

// Lets a new launch report rolling and rest again. The out and net marks stay, because a launch
// does not by itself end those states.
void resetWatch()
{
    g_lab.rolling = g_lab.restSeen = false;
}

// A launch since the last look: what set the ball going.
void noteLaunch(const char *how)
{
    const MatchBall *b = MATCH_getBall();
    // An unchanged counter means that nothing was launched, so the caller may ask after any
    // command. Several launches since the last look give one line, for the newest path.
    if (b->launchCount == g_lab.launchCount)
        return;
    g_lab.launchCount = b->launchCount;
    resetWatch();
    const BallPath &p = b->path;
    char extra[128];
    if (p.pathFlags & BALL_PATH_AT_REST) {
        line(how[0] ? how : "rest", b->pos);
    } else {
        std::snprintf(extra, sizeof extra, "v %.3f %.3f %.3f spin %.4f", dec(p.launchVel.x), dec(p.launchVel.y),
                      dec(p.launchVel.z), dec(p.launchSpin));
        line(how[0] ? how : "launch", b->pos, extra);
    }
    if (g_lab.predict)
        printPrediction();
}

void reportTick()
{
    const MatchBall *b = MATCH_getBall();
    const BallPath &p = b->path;
    uint32_t f = b->slotFlags;
    // The path's tick numbers are compared with one less than the played count: with ticksPlayed
    // at 5, a tickBoards of 4 matches.
    int32_t played = b->ticksPlayed - 1;
    if (g_lab.trace) {
        std::fprintf(g_lab.out, "%6u  pos %9.3f %9.3f %9.3f  vel %8.3f %8.3f %8.3f\n", AI_getTickCount(),
                     dec(b->pos16.x), dec(b->pos16.y), dec(b->pos16.z), dec(b->velocity.x), dec(b->velocity.y),
                     dec(b->velocity.z));
    }
    // One flag serves both directions, so the heights before and after the tick tell rising from
    // falling; equal heights print as down.
    if (f & BALL_SLOT_CROSS_120)
        line(b->pos16.y > b->prevPos16.y ? "up 120" : "down 120", b->pos);
    if (f & BALL_SLOT_CROSS_76)
        line(b->pos16.y > b->prevPos16.y ? "up 76" : "down 76", b->pos);
    if (f & BALL_SLOT_APEX)
        line("apex", b->pos);
    if (f & BALL_SLOT_BOUNCE)
        line("bounce", b->pos);
    if (f & BALL_SLOT_POST)
        line("post", b->pos);
    if (f & BALL_SLOT_BAR)
        line("bar", b->pos);
    if (f & BALL_SLOT_WALL)
        line("wall", b->pos);
    // Boards are recognised by the path's tick number, not a slot flag. The first test keeps a
    // negative tickBoards from matching when played is -1.
    if (p.tickBoards >= 0 && p.tickBoards == played)
        line("boards", b->pos);
    if (f & BALL_SLOT_GOAL)
        line("goal", b->pos);
    uint32_t parts = f & BALL_SLOT_PARTS;
    // A contact that lasts several ticks prints once, and again only when the set of touched parts
    // changes.
    if (parts && parts != g_lab.parts) {
        char name[24];
        std::snprintf(name, sizeof name, "net part %d", b->framePart);
        line(name, b->pos);
    }
    bool inNet = (f & BALL_SLOT_IN_NET) != 0;
    // Leaving the net while parts are still touched prints this line. If both end on the same
    // tick, only the release below prints.
    if (g_lab.inNet && !inNet && parts)
        line("net face left", b->pos);
    if (!parts && g_lab.parts)
        line("net release", b->pos);
    // Both marks are stored after the tests above, which need the previous tick's values.
    g_lab.parts = parts;
    g_lab.inNet = inNet;
    bool out = (b->flags & BALL_OUT) != 0;
    // Prints only on the change from in to out, with the recorded exit point instead of the ball's
    // current position.
    if (out && !g_lab.out_)
        line("out", b->outPoint, (b->flags & BALL_GOAL) ? "goal" : "");
    g_lab.out_ = out;
    if ((f & BALL_SLOT_ROLLING) && !g_lab.rolling) {
        g_lab.rolling = true;
        line("rolling", b->pos);
    }
    // The predicted rest tick may already have passed: the line waits until all three velocity
    // parts are zero, then prints once per launch.
    if (!g_lab.restSeen && p.tickRest >= 0 && p.tickRest <= played && b->velocity.x == 0 && b->velocity.y == 0 &&
        b->velocity.z == 0) {
        g_lab.restSeen = true;
        line("rest", b->pos);
    }
}

void runTicks(int32_t n)
{
    for (int32_t i = 0; i < n; i++) {
        uint32_t before = MATCH_getBall()->launchCount;
        // The counter moves before the step, so the lines printed for this tick carry the new
        // number.
        AI_getState()->tickCount = AI_getTickCount() + 1;
        BALL_step();
        // A launch inside the step is noted before reportTick runs, so the rolling and rest marks
        // are already cleared for the new path.
        if (MATCH_getBall()->launchCount != before)
            noteLaunch("relaunch");
        reportTick();
    }
}

bool whole(const std::string &word, int32_t *out)
{
    char *end;
    long v = std::strtol(word.c_str(), &end, 10);
    // Parsing must reach the end of the word, so "12x" fails. An empty word needs its own test,
    // because there the end is reached without any digit.
    if (word.empty() || *end || v < -1000000 || v > 1000000)
        return false;
    *out = (int32_t)v;
    return true;
}

bool fixed(const std::string &word, int32_t *out)
{
    char *end;
    double v = std::strtod(word.c_str(), &end);
    // The limit keeps the scaled value within 32 bits: 30000 times 65536 is 1966080000. Writing
    // the range as a negated test also refuses "nan", which strtod accepts.
    if (word.empty() || *end || !(v > -30000.0 && v < 30000.0))
        return false;
    *out = (int32_t)std::lround(v * 65536.0);
    return true;
}

bool onOff(const std::string &word, int32_t *out)
{
    if (word == "on" || word == "off") {
        *out = word == "on";
        return true;
    }
    return false;
}

// One command's arguments: whole numbers (w) or decimals (d), the optional
// ones after a '|'.
bool args(const std::vector<std::string> &words, const char *kinds, int32_t *values, std::string *error)
{
    // The command's own name is the first word and is not counted.
    size_t given = words.size() - 1, required = 0, total = 0;
    bool optional = false;
    for (const char *k = kinds; *k; k++) {
        if (*k == '|') {
            optional = true;
            continue;
        }
        total++;
        if (!optional)
            required++;
    }
    // For "wwww|d" the loop finds 4 required and 5 in total, so 4 or 5 arguments pass.
    if (given < required || given > total) {
        *error = "'" + words[0] + "' takes " + std::to_string(required) +
                 (total > required ? " to " + std::to_string(total) : "") + " arguments";
        return false;
    }
    size_t i = 0;
    // The bar is skipped without advancing i, so values fill up without gaps. Optional ones not
    // given are left as the caller set them.
    for (const char *k = kinds; *k && i < given; k++) {
        if (*k == '|')
            continue;
        const std::string &w = words[i + 1];
        bool ok = *k == 'w' ? whole(w, &values[i]) : *k == 'd' ? fixed(w, &values[i]) : onOff(w, &values[i]);
        if (!ok) {
            *error = "bad value '" + w + "' for '" + words[0] + "'";
            return false;
        }
        i++;
    }
    return true;
}

void resetBall()
{
    // The position is copied before the reset so the ball can be put back at the same spot.
    GamePoint at = MATCH_getBall()->pos;
    BALL_reset();
    BALL_setPosition(&at, 0, 0);
    // Taking over the counter keeps this placing from showing up as a launch at the next look.
    g_lab.launchCount = MATCH_getBall()->launchCount;
}

bool command(const std::vector<std::string> &w, std::string *error)
{
    // Starting from zero gives omitted optional arguments their default. The longest argument list
    // has six entries, so eight places are enough.
    int32_t v[8] = {};
    const std::string &c = w[0];
    GamePoint p;
    if (c == "place") {
        if (!args(w, "www", v, error))
            return false;
        p = {v[0], v[1], v[2]};
        BALL_setPosition(&p, 0, 0);
        noteLaunch("place");
    } else if (c == "pass") {
        if (!args(w, "ww", v, error))
            return false;
        // The offset carries its own length first, then X and Z, so the distance has to be worked
        // out from the same two values.
        GameDelta offset = {FX_octDistance(v[0], v[1]), v[0], v[1]};
        KICK_passTo(nullptr, &offset);
        noteLaunch("pass");
    } else if (c == "ground") {
        if (!args(w, "www", v, error))
            return false;
        // The script gives only X and Z; the height is fixed at 0 and the third word is the tick
        // count.
        p = {v[0], 0, v[1]};
        KICK_passGround(nullptr, &p, v[2], 0);
        noteLaunch("ground");
    } else if (c == "launch") {
        if (!args(w, "wwww|d", v, error))
            return false;
        p = {v[0], v[1], v[2]};
        KICK_launchTo(nullptr, &p, v[3], v[4], 0);
        noteLaunch("launch");
    } else if (c == "lob") {
        if (!args(w, "wwww|dw", v, error))
            return false;
        p = {v[0], v[1], v[2]};
        // The order differs from the script: the apex, fourth in the line, goes in after the spin
        // and early values.
        KICK_lobTo(nullptr, &p, v[4], v[5], v[3], 0);
        noteLaunch("lob");
    } else if (c == "shoot") {
        if (!args(w, "wwwd|dw", v, error))
            return false;
        p = {v[0], v[1], v[2]};
        KICK_shootAt(nullptr, &p, v[3], v[4], (uint32_t)v[5]);
        noteLaunch("shoot");
    } else if (c == "toward") {
        if (!args(w, "wwww|dw", v, error))
            return false;
        GameDelta offset = {FX_octDistance(v[0], v[1]), v[0], v[1]};
        KICK_kickToward(nullptr, &offset, v[2], v[3], v[4], (uint32_t)v[5]);
        noteLaunch("toward");
    } else if (c == "vector") {
        if (!args(w, "ddd|dw", v, error))
            return false;
        // Here the point holds a 16.16 velocity, not a position in whole units: "1.5" arrives as
        // 98304.
        p = {v[0], v[1], v[2]};
        KICK_launchVector(nullptr, &p, v[3], (uint32_t)v[4], 0);
        noteLaunch("vector");
    } else if (c == "deflect") {
        if (!args(w, "dddd|w", v, error))
            return false;
        // The direction and the fourth value are all decimals in the script and reach the call as
        // 16.16.
        p = {v[0], v[1], v[2]};
        KICK_deflect(nullptr, &p, v[3], (uint32_t)v[4]);
        noteLaunch("deflect");
    } else if (c == "stop") {
        if (!args(w, "", v, error))
            return false;
        KICK_stopBall();
        noteLaunch("stop");
    } else if (c == "weather") {
        if (!args(w, "w", v, error))
            return false;
        if (v[0] != 0 && v[0] != 1) {
            *error = "weather is 0 or 1";
            return false;
        }
        // The setting changes first; the ball is then reset and returned to its place, which ends
        // any flight in progress.
        SETTINGS_setMatchWeather(SETTINGS_get(), v[0]);
        resetBall();
    } else if (c == "walls" || c == "wildspin") {
        if (!args(w, "o", v, error))
            return false;
        if (c == "walls")
            SETTINGS_setBoundaryWalls(SETTINGS_get(), v[0]);
        else
            SETTINGS_setWildSpin(SETTINGS_get(), v[0]);
    } else if (c == "run") {
        if (!args(w, "w", v, error))
            return false;
        if (v[0] < 0 || v[0] > kMaxRun) {
            *error = "run takes 0 to " + std::to_string(kMaxRun) + " ticks";
            return false;
        }
        runTicks(v[0]);
    } else {
        *error = "unknown command '" + c + "'";
        return false;
    }
    return true;
}

} // namespace

bool BALLLAB_open(const BalllabOptions &options, std::string *error)
{
    // A fresh record drops the marks and output stream of an earlier session.
    g_lab = Lab();
    g_lab.trace = options.trace;
    g_lab.predict = options.predict;
    if (!MEM_initdefault()) {
        *error = "no memory";
        return false;
    }
    if (!FILESYS_init(0, 0, 0)) {
        *error = "the file system did not start";
        return false;
    }
    g_lab.fileSystem = true;
    std::string aimain = options.aimain.empty() ? std::string(ZANT_INSTALL_DIR) + "/aimain.ini" : options.aimain;
    AI_clearTuning();
    // Only a negative result counts as failure.
    if (AI_loadTuning(aimain.c_str()) < 0) {
        *error = "cannot read " + aimain;
        return false;
    }
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    // These three are set after the defaults, so each script starts with weather 0, walls off and
    // wild spin off, whatever the defaults hold.
    SETTINGS_setMatchWeather(SETTINGS_get(), 0);
    SETTINGS_setBoundaryWalls(SETTINGS_get(), 0);
    SETTINGS_setWildSpin(SETTINGS_get(), 0);
    PITCH_init(2);
    MATCH_clearRecords();
    *AI_getState() = MatchStateBlock{};
    // The phase and tick fields must be filled in after the whole block is cleared, or the
    // clearing would wipe them.
    AI_getState()->phase = kPhaseInPlay;
    AI_getState()->frameTicks = 1;
    AI_getState()->tickCount = 0;
    // Seeding comes before the ball is set up, so the same seed and script start from the same
    // random state.
    RNG_seed(options.seed);
    BALL_clear();
    BALL_reset();
    BALL_placeForKickoff();
    // The kickoff placing is taken as already seen, so the first command does not report it.
    g_lab.launchCount = MATCH_getBall()->launchCount;
    return true;
}

bool BALLLAB_run(const std::string &script, FILE *out, std::string *error)
{
    g_lab.out = out;
    std::istringstream lines(script);
    std::string text;
    int32_t number = 0;
    while (std::getline(lines, text)) {
        // Lines are counted before blanks and comments are skipped, so an error names the line as
        // an editor shows it.
        number++;
        size_t hash = text.find('#');
        if (hash != std::string::npos)
            text.resize(hash);
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        std::string why;
        // Commands act on the same ball one after another, so a line starts from the state the
        // lines before it left.
        if (!command(w, &why)) {
            *error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

void BALLLAB_close()
{
    if (g_lab.fileSystem)
        FILESYS_shutdown();
    // Clearing the mark makes a second close do nothing.
    g_lab.fileSystem = false;
}
