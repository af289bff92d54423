// The player core: one tick of all 22 players running (goal: under 40 us),
// an interception estimate (goal: under 1 us) and a full save search over
// the goalkeeper's candidate rows (goal: under 50 us); on the ball, the
// carrier's decision with 22 players on the pitch (goal: under 20 us), the
// scoring of his passes (goal: under 8 us) and a kick target choice (goal:
// under 5 us); the interception race's analysis of a flight in its worst
// case (goal: under 100 us); the poll of four users' controller records with
// their contexts and gestures (goal: under 2 us a tick); the body contact
// test of a low loose ball with one player in reach (goal: under 10 us) and
// none (goal: under 2 us); the goalkeeper's save choice on a fresh flight
// (goal: under 20 us) and his gather plan (goal: under 30 us). Standard
// pitch, the shipped "aimain.ini", the motions and
// animate table built from assets/.
#include "game/match/player/movement.h"

#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "game/match/ai.h"
#include "game/match/aituning.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/contact.h"
#include "game/match/ball/kick.h"
#include "game/match/control/context.h"
#include "game/match/control/joypad.h"
#include "game/match/controllers.h"
#include "game/match/paircache.h"
#include "game/match/pitch.h"
#include "game/match/player/decide.h"
#include "game/match/player/intercept.h"
#include "game/match/kickaim.h"
#include "game/match/player/keeper.h"
#include "game/match/player/keepersaves.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/playerstate.h"
#include "game/match/race.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animhooks.h"
#include "game/motion/animplan.h"
#include "game/motion/animsteer.h"
#include "game/sim/rng.h"
#include "tools/zantdata/aimain_command.h"
#include "tools/zantdata/anims_command.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/motions_command.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kOne = 65536;

struct Data {
    std::vector<unsigned char> archive;
    std::vector<uint8_t> table;
    uint8_t skills[MATCH_PLAYERS][TEAM_SKILLS];
    StatsPlayerRow rows[MATCH_PLAYERS];
};
Data g_data;

int32_t tickFraction()
{
    return (int32_t)AI_getState()->tickFraction;
}

int32_t frameTicks()
{
    return (int32_t)AI_getState()->frameTicks;
}

int32_t tickCount()
{
    return (int32_t)AI_getState()->tickCount;
}

void loadTuning()
{
    char folder[] = "/tmp/zantplayerXXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    std::string error;
    if (!AIMAINW_writeinstall(folder, &error))
        std::abort();
    std::string file = std::string(folder) + "/aimain.ini";
    AI_clearTuning();
    AI_loadTuning(file.c_str());
    std::remove(file.c_str());
    rmdir(folder);
}

void loadMotions()
{
    std::filesystem::path assets = std::filesystem::path(__FILE__).parent_path() / "../assets";
    std::string error;
    std::vector<uint8_t> text;
    if (!MOTIONS_compile((assets / "motions").string(), &g_data.archive, &error) ||
        !ZDCLI_readfile((assets / "anims/aiseqs.txt").string(), &text, &error) ||
        !ANIMSW_build(std::string(text.begin(), text.end()), nullptr, &g_data.table, &error)) {
        std::fprintf(stderr, "bench_player: %s\n", error.c_str());
        std::abort();
    }
    if (ANIM_setupMatch(g_data.archive.data(), g_data.archive.size(), nullptr, 0, g_data.table.data(),
                        g_data.table.size(), 0) != ANIMATE_OK)
        std::abort();
    ANIM_initTables();
    ANIM_setCallbacks(PLAYER_getActionFlags, BALL_followHand, tickFraction, frameTicks, PLAYER_isHolderActor,
                      tickCount, PLAYER_onContactFrame);
}

// The match context once: both teams on the pitch in play, the ball at rest
// on the centre spot.
void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    MEM_initdefault();
    FILESYS_init(0, 0, 0);
    loadTuning();
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    SETTINGS_setMatchWeather(SETTINGS_get(), 0);
    PITCH_init(2);
    MATCH_clearRecords();
    *AI_getState() = MatchStateBlock{};
    AI_getState()->phase = PHASE_IN_PLAY;
    AI_getState()->frameTicks = 1;
    BALL_clear();
    BALL_reset();
    BALL_placeForKickoff();
    loadMotions();
    RNG_seed(7);
    PLAYER_initModule();
    PLAYER_resetModule();
    PLAYER_clearPairCache();
    std::memset(g_data.skills, 3, sizeof g_data.skills);
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        team->side = t;
        team->onPitch = MATCH_TEAM_PLAYERS;
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
            MatchPlayer *p = team->players[s];
            int32_t n = MATCH_playerIndex(p);
            p->position = p->id = s;
            p->attributes = g_data.skills[n];
            g_data.rows[n].stamina = 100;
            p->profile = &g_data.rows[n];
            p->actor = ANIM_allocActor(0);
            const int32_t at[3] = {(int32_t)s * 200 - 1000, 0, t ? 500 : -500};
            ANIM_resetActor(p->actor, 1, at);
            PLAYER_initAnimSpeeds(p);
        }
    }
}

// Every player runs to and fro across the middle, close enough to the ball
// and to each other for the avoidance to work, with no state handler.
void BM_playerTick22(benchmark::State &state)
{
    setUp();
    for (uint32_t n = 0; n < (uint32_t)MATCH_PLAYERS; n++)
        PLAYER_setState(MATCH_getPlayer(n), PS_DIVE, 0, 0, 0, 0);
    MatchStateBlock *b = AI_getState();
    for (auto _ : state) {
        b->tickCount++;
        ANIM_setTimeStep(kOne);
        for (uint32_t n = 0; n < (uint32_t)MATCH_PLAYERS; n++) {
            MatchPlayer *p = MATCH_getPlayer(n);
            if (ANIM_getTargetDistance(p->actor) < 8) {
                const GamePoint *at = MATCH_getPlayerIntPosition(p);
                GamePoint next = {at->x, 0, at->z > 0 ? -600 : 600};
                PLAYER_moveTo(p, &next);
            }
            PLAYER_tick(p);
        }
    }
}
BENCHMARK(BM_playerTick22);

// A ball rolling across in front of the player.
void BM_interceptTicks(benchmark::State &state)
{
    setUp();
    const GamePoint player = {0, 0, 0}, ball = {-300, 0, 300};
    GamePoint out;
    for (auto _ : state) {
        int32_t t = PLAYER_interceptTicks(&player, 6 * kOne, &ball, 4 * kOne, 0, 2544, 1700, &out);
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_interceptTicks);

// A carrier running from his presser, faster than him: no meeting.
void BM_interceptTicksOutrun(benchmark::State &state)
{
    setUp();
    const GamePoint player = {0, 0, 0}, carrier = {100, 0, 300};
    GamePoint out;
    for (auto _ : state) {
        int32_t t = PLAYER_interceptTicks(&player, 6 * kOne, &carrier, 2 * kOne, 7 * kOne, 2544, 1700, &out);
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_interceptTicksOutrun);

// The worst search: every row a hands row asked for an outfield player, so
// each is examined in full at every time and none is ever usable or dropped;
// the search walks all 192 times to 960.
void BM_findSaveAnimation(benchmark::State &state)
{
    setUp();
    MatchPlayer *player = MATCH_getPlayer(5);
    GamePoint ball = {0, 0, -1900};
    BALL_setPosition(&ball, 0, 0);
    BALL_step();
    // The plan's five rows; an animation of the shipped motions without a
    // contact frame (which would end the search at once) stands in by the
    // first one that has one.
    int32_t stand = -1;
    for (const SaveCandidate &r : PLAYER_GATHER_PLAN) {
        int32_t d, h;
        if (stand < 0 && Animate_getRange(r.animation, 0, ANIM_FRAME_CONTACT, 0, 1, &d, &h) >= 0)
            stand = r.animation;
    }
    std::vector<SaveCandidate> rows;
    for (const SaveCandidate &r : PLAYER_GATHER_PLAN) {
        int32_t d, h;
        int32_t id = Animate_getRange(r.animation, 0, ANIM_FRAME_CONTACT, 0, 1, &d, &h) >= 0 ? r.animation : stand;
        rows.push_back(PLAYER_saveRow(id, r.innerMargin, r.outerMargin, 1600, 1, r.alongTravel, 1, 1, 0));
    }
    int32_t time = 0, delay = 0, animation = 0, found = 0;
    GamePoint at, standPoint;
    for (auto _ : state) {
        std::vector<SaveCandidate> work = rows;
        found = PLAYER_findSaveAnimation(player, player, work.data(), (int32_t)work.size(), &time, &at, &delay,
                                         &standPoint, &animation);
        benchmark::DoNotOptimize(found);
    }
    if (found != -1 || time != 960)
        state.SkipWithError("the search did not walk the whole window");
    state.counters["rows"] = (double)rows.size();
}
BENCHMARK(BM_findSaveAnimation);

// Both teams spread over the pitch in two banks each, team 0's carrier at z
// with a challenger closing him down and a mate beyond the defenders: in the
// attacking third the shot and the passes are scored and the rules weighed
// down to the dribble; in midfield every team-mate is a pass candidate.
MatchPlayer *carrierAt(int32_t z)
{
    setUp();
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *team = MATCH_getTeam(t);
        team->goalkeeper = team->players[0];
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
            int32_t x = s == 0 ? 0 : ((int32_t)(s - 1) % 5) * 600 - 1200;
            int32_t z = s == 0 ? 2450 : s <= 5 ? 1500 : 300;
            const int32_t at[3] = {x + (t ? 150 : 0), 0, t ? z : -z};
            ANIM_placeAt(team->players[s]->actor, at, &MATCH_getBall()->pos.x);
        }
    }
    MatchPlayer *p = MATCH_getTeam(0)->players[8];
    const int32_t forward[3] = {0, 0, z}, beyond[3] = {500, 0, 1900};
    ANIM_placeAt(p->actor, forward, &MATCH_getBall()->pos.x);
    ANIM_placeAt(MATCH_getTeam(0)->players[9]->actor, beyond, &MATCH_getBall()->pos.x);
    ANIM_setFacing(p->actor, 0);
    const int32_t *at = ANIM_getIntPosition(p->actor);
    GamePoint ball = {at[0], 0, at[2] + 20};
    BALL_setPosition(&ball, 0, 0);
    BALL_take(p, 1);
    MatchTeam *o = MATCH_getTeam(1);
    o->challenger = o->players[8];
    const int32_t near[3] = {at[0] + 100, 0, at[2] + 200};
    ANIM_placeAt(o->challenger->actor, near, &MATCH_getBall()->pos.x);
    AI_getState()->possessionTicks = 40;
    return p;
}

void BM_decideOnBall22(benchmark::State &state)
{
    MatchPlayer *p = carrierAt(1100);
    for (auto _ : state) {
        PLAYER_setState(p, PS_DRIBBLE, 0, 1, 0, 0);
        benchmark::DoNotOptimize(DECIDE_onBall(p));
    }
    state.SetLabel(std::string("rule ") + DECIDE_lastReport()->rule);
}
BENCHMARK(BM_decideOnBall22);

void BM_evaluatePasses(benchmark::State &state)
{
    MatchPlayer *p = carrierAt(-700);
    PassOption options[MATCH_TEAM_PLAYERS];
    PassBest best;
    for (auto _ : state) {
        DECIDE_evaluatePasses(p, options, &best, 3);
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_evaluatePasses);

// A through pass to a receiver found ahead (kind 11): the search, his lead,
// the keeper's cap, the range and the planning of the kick.
void BM_kickPrepare(benchmark::State &state)
{
    MatchPlayer *p = carrierAt(1100);
    KICK_initAimPoints();
    for (auto _ : state) {
        KICK_prepare(p, 11, 0);
        benchmark::DoNotOptimize(p->kickRequest.animation);
    }
    if (!KICK_lastResult()->receiver)
        state.SkipWithError("no receiver found");
}
BENCHMARK(BM_kickPrepare);


// The analysis at its longest: a slow ground ball rolling from the centre
// into the far corner for 300 ticks and every outfield player of both teams
// in the other corner, so none ever reaches it: the whole path is read and
// all twenty are measured at each of its 143 points.
void BM_raceAnalyse(benchmark::State &state)
{
    setUp();
    BALL_release(MATCH_getBall()->owner);
    for (uint32_t t = 0; t < 2; t++)
        for (uint32_t s = 0; s < (uint32_t)MATCH_TEAM_PLAYERS; s++) {
            const int32_t at[3] = {-1800 + (int32_t)s * 10, 0, -2400 + (int32_t)t * 30};
            ANIM_placeAt(MATCH_getTeam(t)->players[s]->actor, at, &MATCH_getBall()->pos.x);
        }
    GamePoint centre = {0, 0, 0}, corner = {1700, 0, 2300};
    BALL_setPosition(&centre, 0, 0);
    KICK_passGround(nullptr, &corner, 300, 2);
    for (auto _ : state) {
        RACE_analyse();
        benchmark::DoNotOptimize(RACE_getRecord(0)->tick);
    }
    if (RACE_getPlayer(0) || RACE_getPlayer(1))
        state.SkipWithError("somebody reached the ball");
}
BENCHMARK(BM_raceAnalyse);

// The save choice on a fresh flight (goal: under 20 us): a shot at the
// corner of the goal from the edge of the area, the reaction drawn anew each
// time, all 51 rows tried.
void BM_keeperChooseSave(benchmark::State &state)
{
    setUp();
    BALL_release(MATCH_getBall()->owner);
    KEEPER_clearWords();
    KEEPER_initSaves();
    MatchPlayer *keeper = MATCH_getTeam(0)->players[0];
    keeper->team->goalkeeper = keeper;
    int32_t hl = PITCH_get()->halfLength;
    const int32_t at[3] = {0, 0, -hl + 48};
    GamePoint from = {60, 0, -hl + 700};
    ANIM_placeAt(keeper->actor, at, &from.x);
    BALL_setPosition(&from, 0, 0);
    GamePoint corner = {170, 90, -hl};
    KICK_shootAt(nullptr, &corner, 30 << 16, 0, 0);
    BALL_step();
    // The flight's crossing is read once (its first reading is cached and
    // answered from then on); the choice itself starts afresh each time.
    GamePoint c;
    int32_t ticks = 0;
    KEEPER_findCrossing(keeper, &c, &ticks);
    KeeperReadState *r = KEEPER_getReadState(0);
    int32_t row = -1, chosen = 0;
    for (auto _ : state) {
        r->reactionLaunch = ~0u;
        chosen = KEEPER_chooseSave(keeper, &row);
        benchmark::DoNotOptimize(row);
    }
    if (!chosen)
        state.SkipWithError("no save chosen");
}
BENCHMARK(BM_keeperChooseSave);

// The gather plan made afresh (goal: under 30 us): a ball rolling at him
// from 700 out, both searches run (against the opponents' ball holder and
// his own team's), the plan checked and stored.
void BM_keeperPlanGather(benchmark::State &state)
{
    setUp();
    BALL_release(MATCH_getBall()->owner);
    KEEPER_clearWords();
    KEEPER_initSaves();
    AI_clearQueue();
    AI_getState()->restartTaker = nullptr;
    MatchPlayer *keeper = MATCH_getTeam(0)->players[0];
    keeper->team->goalkeeper = keeper;
    keeper->team->opponent->ballHolder = keeper->team->opponent->players[9];
    keeper->team->ballHolder = keeper->team->players[5];
    int32_t hl = PITCH_get()->halfLength;
    const int32_t at[3] = {0, 0, -hl + 200};
    GamePoint from = {40, 0, -hl + 900};
    ANIM_placeAt(keeper->actor, at, &from.x);
    BALL_setPosition(&from, 0, 0);
    BALL_launch(&MATCH_getBall()->path, 0, 0, -(6 << 16), 0, -1);
    int32_t planned = 0, row = -1;
    for (auto _ : state) {
        KEEPER_initGather();
        AI_clearQueue();
        planned = KEEPER_planGather(keeper, &row, nullptr, nullptr, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(row);
    }
    if (!planned)
        state.SkipWithError("no gather planned");
}
BENCHMARK(BM_keeperPlanGather);

} // namespace

// Four users on team 0 with the ball loose: each tick every pad moves its
// stick direction round and taps buttons, so contexts are chosen, gestures
// bound and run, and sprint taps and charges fire.
CtrlPadInput g_pads[4];
int64_t g_commands = 0;

int32_t benchPad(int32_t record, void *out)
{
    std::memcpy(out, &g_pads[record & 3], sizeof g_pads[0]);
    return 1;
}

void BM_pollAll4(benchmark::State &state)
{
    setUp();
    CTRL_initAll();
    CTRL_setPadReader(benchPad);
    for (uint32_t n = 0; n < 4; n++) {
        MatchPlayer *p = MATCH_getTeam(0)->players[6 + n];
        ControllerRecord *r = CTRL_getRecord((int32_t)n);
        r->player = p;
        r->flags = 0x1B;
        p->controller = r;
        PLAYER_setState(p, PS_PLAY, 0, 1, 0, 0);
        CTRL_setButtonMap(r, CTX_ON_BALL, n);
        CTRL_initButtonTriggers(n);
    }
    MATCH_getTeam(0)->userControllers = 4;
    MatchStateBlock *b = AI_getState();
    uint32_t tick = 0;
    g_commands = 0;
    JOYPAD_setTap([](int32_t, MatchPlayer *) { g_commands++; });
    for (auto _ : state) {
        tick++;
        b->tickCount++;
        for (uint32_t n = 0; n < 4; n++) {
            g_pads[n].quadrant = 3;
            g_pads[n].directions = (uint16_t)(1u << ((tick / 16 + n) & 3));
            g_pads[n].buttons = (uint16_t)(((tick + 3 * n) % 9 < 2 ? 0x10 : 0) | ((tick + n) % 23 < 6 ? 0x04 : 0));
        }
        CTRL_pollAll();
    }
    JOYPAD_setTap(nullptr);
    state.counters["commands a tick"] = benchmark::Counter((double)g_commands / (double)tick);
    for (uint32_t n = 0; n < 4; n++) {
        CTRL_getRecord((int32_t)n)->player->controller = nullptr;
        CTRL_getRecord((int32_t)n)->player = nullptr;
    }
    MATCH_getTeam(0)->userControllers = 0;
}
BENCHMARK(BM_pollAll4);

// A low loose ball among the 22: with one player in reach (the sweep runs
// 60 beside him, so his skeleton and all 13 capsules are tested and none is
// hit; goal: under 10 us), and with nobody in reach (goal: under 2 us).
void contactBench(benchmark::State &state, int32_t z)
{
    setUp();
    for (uint32_t n = 0; n < (uint32_t)MATCH_PLAYERS; n++)
        PLAYER_setState(MATCH_getPlayer(n), PS_DIVE, 0, 0, 0, 0);
    const GamePoint *at = MATCH_getPlayerIntPosition(MATCH_getTeam(0)->players[5]);
    MatchBall *b = MATCH_getBall();
    if (b->owner)
        BALL_release(b->owner);
    b->frameStartPos = {(at->x - 20) * kOne, 10 * kOne, (at->z + z) * kOne};
    b->pos16 = {(at->x + 20) * kOne, 10 * kOne, (at->z + z) * kOne};
    b->pos = {at->x + 20, 10, at->z + z};
    b->velocity = {40 * kOne, 0, 0};
    b->lastKicker = nullptr;
    b->prevOwner = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(BALL_contactTest());
}

void BM_contactTestOneInReach(benchmark::State &state)
{
    contactBench(state, 60);
}
BENCHMARK(BM_contactTestOneInReach);

void BM_contactTestNoneInReach(benchmark::State &state)
{
    contactBench(state, 250);
}
BENCHMARK(BM_contactTestNoneInReach);
