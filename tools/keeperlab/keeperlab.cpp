// keeperlab's reports: a match is loaded from the install tree as the
// headless runner loads it; the table is what its set-up measured.
#include "tools/keeperlab/keeperlab.h"

#include "engine/gfx/display.h"
#include "game/match/ai.h"
#include "game/match/controllers.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/ball/kick.h"
#include "game/match/event.h"
#include "game/match/match.h"
#include "game/match/pitch.h"
#include "game/match/player/keeper.h"
#include "game/match/player/keepersaves.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/match/settings.h"
#include "game/match/team.h"
#include "game/match/teamai.h"
#include "game/motion/anim.h"
#include "game/sim/rng.h"
#include "tools/zant-match/runner.h"

#include <cstring>

namespace {

// Measures goalkeeping by playing seeded shots in a loaded match, or prints the save rows that
// match holds. Both reports load a match, print from it and unload it again. For shots, the keeper
// and the event handler are set up once, then playShot resets ball and keeper, kicks, and steps
// the game until a contact, a crossed goal line or the time limit. The handler passes the kind of
// contact back through g_lab, which playShot turns into the outcome counted in the table.
bool loadMatch(uint32_t seed, std::string *error)
{
    if (!RUN_start(error) || !RUN_buildSides(11, 1, error))
        return false;
    SETTINGS_selectMatchCopy(0);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    // Seeded before the match is prepared, so that random draws during set-up follow from the
    // seed.
    RNG_seed(seed);
    // The texture manager picks its page formats from the display mode's
    // driver while the match loads, as it does coming from the front end.
    DISPLAY_setmode(0);
    MATCH_prepare();
    MATCH_setupPeriod(0);
    return true;
}

// Undoes loadMatch in reverse: the match goes before the runner it was started under.
void unloadMatch()
{
    MATCH_unload();
    RUN_finish();
}

// The values index the counts of a table cell, and OUTCOMES, being last, gives their number.
enum Outcome { CAUGHT, PARRIED, SMOTHERED, SCORED, MISSED, OUTCOMES };
constexpr int32_t kDistances[3] = {576, 864, 1200};
// A shot that has neither been touched nor crossed a goal line after this many ticks counts as
// missed.
constexpr int32_t kFlightTicks = 180;

// Shared with heardContact, which gets only an id and a payload and so has no other way to know
// the keeper under test.
struct ShotLab {
    MatchPlayer *keeper;
    int32_t touchedKind; // -1 until event 73
};
ShotLab g_lab;

int32_t heardContact(uint32_t id, void *payload)
{
    (void)id;
    (void)payload;
    const KeeperReadState *r = KEEPER_getReadState(g_lab.keeper->team->index);
    const KeeperSaveRow *row = KEEPER_saveRow((int32_t)r->diveRow);
    // Only the first contact of a shot is kept, so a later touch cannot change its outcome.
    // Without a save row for the dive it counts as a catch.
    if (g_lab.touchedKind < 0)
        g_lab.touchedKind = row ? (int32_t)row->kind : (int32_t)KEEPER_CATCH;
    return 0;
}

constexpr int32_t kMiddleAttribute = 3;
constexpr int32_t kFullCharge = 0x10000;

// A point of the zone (1..9, the keeper's view: 1 top left) on his goal line.
GamePoint zonePoint(int32_t zone, int32_t goalZ, int32_t facingSign)
{
    // Zone 6 gives row 1, column 2. facingSign mirrors the columns: column 0 centres on -third
    // with sign 1 and on +third with sign -1.
    const PitchGeometry *g = PITCH_get();
    int32_t row = (zone - 1) / 3, column = (zone - 1) % 3; // 0 left, 1 centre, 2 right
    int32_t third = g->goalWidth / 3;
    int32_t x = (column - 1) * third * facingSign + RNG_range(-third / 4, third / 4);
    // Aims at the middle of the row: the top row lies at about five sixths of the crossbar height,
    // the bottom row at one sixth. The random part varies the shots within a cell.
    int32_t y = (2 - row) * (g->crossbarHeight / 3) + g->crossbarHeight / 6 + RNG_range(-12, 12);
    return {x, y, goalZ};
}

// Plays one shot from a fresh stand. The caller seeds the generator first and has g_lab.keeper set
// to the same keeper.
Outcome playShot(MatchPlayer *keeper, MatchPlayer *shooter, int32_t zone, int32_t distance, bool fullPower)
{
    MatchStateBlock *b = AI_getState();
    const PitchGeometry *g = PITCH_get();
    // The low bit of the side picks the goal, and out points from it into the field: at end 1 a
    // distance of 576 puts the ball at halfLength - 576.
    int32_t end = (int32_t)(keeper->team->side & 1);
    int32_t goalZ = end ? g->halfLength : -g->halfLength, out = end ? -1 : 1;
    // The keeper's view: facing out of his goal, his left is -x for end 1.
    // He stands where he takes position against a ball at the shot's origin.
    GamePoint spot = {0, 0, goalZ + out * 48};
    GamePoint origin = {RNG_range(-120, 120), 0, goalZ + out * distance};
    BALL_setPosition(&origin, 0, 0);
    int32_t at[3] = {spot.x, 0, spot.z};
    const int32_t face[3] = {origin.x, 0, origin.z};
    ANIM_placeAt(keeper->actor, at, face);
    GamePoint stand{};
    // Needs the ball already at its origin and the keeper near his goal; he is then moved to the
    // stand it gives.
    KEEPER_positionTarget(keeper, &stand);
    at[0] = stand.x;
    at[2] = stand.z;
    ANIM_placeAt(keeper->actor, at, face);
    PLAYER_setState(keeper, PS_KEEPER_POSITION, 0, 1, 0, 0);
    KeeperReadState *r = KEEPER_getReadState(keeper->team->index);
    // One match serves the whole table, so what the last shot left in the keeper's reading and the
    // ball's owner is cleared here.
    r->chosenZone = -1;
    r->crossingDirty = 1;
    MATCH_getBall()->owner = nullptr;
    GamePoint target = zonePoint(zone, goalZ, end ? -1 : 1);
    // A driven shot as the shooter's kick request carries it out: no loft,
    // the aim's height, and no spin for a shot this square to the goal.
    if (fullPower)
        CTRL_latchPower(shooter, kFullCharge);
    GameDelta offset = {FX_octDistance(target.x - origin.x, target.z - origin.z), target.x - origin.x,
                        target.z - origin.z};
    KICK_kickToward(shooter, &offset, -1, target.y, 0, KICK_INTENT_DRIVEN);
    // Cleared after the kick, so that only contacts during the flight count.
    g_lab.touchedKind = -1;
    for (int32_t t = 0; t < kFlightTicks; t++) {
        b->frameTicks = 1;
        b->tickCount++;
        ANIM_setTimeStep(0x10000);
        // The ball moves before the keeper's team does, so he acts on its new position. The
        // shooter's team is not ticked.
        BALL_step();
        TEAMAI_tick(keeper->team);
        TEAMAI_tickPlayers(keeper->team);
        const MatchBall *ball = MATCH_getBall();
        // Tested before the goal line, so a ball touched in the same tick as it crosses counts by
        // the touch.
        if (g_lab.touchedKind >= 0)
            break;
        // Decided on the first tick past the line; a ball exactly at post or crossbar height still
        // scores.
        if (std::abs(ball->pos.z) > g->halfLength)
            return std::abs(ball->pos.x) <= g->goalHalfWidth && ball->pos.y <= g->crossbarHeight ? Outcome::SCORED
                                                                                                 : Outcome::MISSED;
    }
    switch (g_lab.touchedKind) {
    case -1:
        return MISSED;
    case KEEPER_PARRY:
        return PARRIED;
    case KEEPER_SMOTHER:
        return SMOTHERED;
    // Any contact that is neither a parry nor a smother counts as caught.
    default:
        return CAUGHT;
    }
}

} // namespace

bool KLAB_printTable(std::FILE *out, std::string *error)
{
    // The seed is fixed because this report takes none from the caller.
    if (!loadMatch(1, error))
        return false;
    std::fprintf(out, "row  animA animB kind standing noHands frames distance headingA headingB height zone mirror\n");
    for (int32_t i = 0; i < KEEPER_SAVE_ROWS; i++) {
        const KeeperSaveRow *r = KEEPER_saveRow(i);
        std::fprintf(out, "%3d  %5u %5u %4u %8u %7u %6d %8d %8d %8d %6d %4u %6u\n", i, r->animA, r->animB, r->kind,
                     r->standing, r->noHands, r->contactFrames, r->contactDistance, r->headingA, r->headingB,
                     r->contactHeight, r->zone, r->mirrorZone);
    }
    unloadMatch();
    return true;
}

bool KLAB_printShots(std::FILE *out, uint32_t seed, int32_t perCell, bool fullPower, std::string *error)
{
    if (!loadMatch(seed, error))
        return false;
    MatchTeam *defending = MATCH_getTeam(0);
    MatchPlayer *keeper = defending->goalkeeper, *shooter = MATCH_getTeam(1)->players[9];
    if (!keeper || !keeper->actor || !shooter) {
        unloadMatch();
        *error = "the match has no goalkeeper to shoot at";
        return false;
    }
    // Set before the handler is registered, since the handler follows this pointer without a test.
    g_lab.keeper = keeper;
    // Gives both the same middling skills, so the table does not depend on which players the sides
    // happen to have.
    for (MatchPlayer *p : {keeper, shooter})
        std::memset(p->attributes, kMiddleAttribute, TEAM_SKILLS);
    EVENT_register(73, 24, heardContact);
    MatchStateBlock *b = AI_getState();
    b->phase = 9;
    // Everyone else far up the pitch, out of the way.
    const PitchGeometry *g = PITCH_get();
    // Halfway into the other half: a keeper at the positive end sends the rest to -halfLength / 2.
    int32_t farZ = (keeper->team->side & 1) ? -g->halfLength / 2 : g->halfLength / 2;
    for (uint32_t n = 0; n < (uint32_t)MATCH_PLAYERS; n++) {
        MatchPlayer *p = MATCH_getPlayer(n);
        if (p != keeper && p->actor) {
            // Spread 64 apart in a row, player 0 at -700 and player 10 at -60. The shooter stands
            // there too; his shots start from the ball's position.
            const int32_t at[3] = {(int32_t)n * 64 - 700, 0, farZ};
            ANIM_placeAt(p->actor, at, nullptr);
        }
    }
    std::fprintf(out, "distance zone  shots caught parried smothered scored missed  saved%%\n");
    for (int32_t distance : kDistances) {
        for (int32_t zone = 1; zone <= 9; zone++) {
            int32_t counts[OUTCOMES] = {};
            for (int32_t i = 0; i < perCell; i++) {
                // Each shot has its own seed, so a cell gives the same result whatever was played
                // before it. Seed 1, distance 576, zone 3, shot 0 gives 7919 + 5763 * 131 =
                // 762872. Neighbouring zones lie 131 apart, so cells of up to 131 shots share no
                // seeds.
                RNG_seed(seed * 7919u + (uint32_t)(distance * 10 + zone) * 131u + (uint32_t)i);
                counts[playShot(keeper, shooter, zone, distance, fullPower)]++;
            }
            int32_t saved = counts[CAUGHT] + counts[PARRIED] + counts[SMOTHERED];
            // Missed shots stay out of the rate: 30 saved, 10 scored and 20 missed give 75. A cell
            // with nothing on target prints 0 instead of dividing by zero.
            int32_t onTarget = saved + counts[SCORED];
            std::fprintf(out, "%8d %4d %6d %6d %7d %9d %6d %6d %7d\n", distance, zone, perCell, counts[CAUGHT],
                         counts[PARRIED], counts[SMOTHERED], counts[SCORED], counts[MISSED],
                         onTarget ? saved * 100 / onTarget : 0);
        }
    }
    unloadMatch();
    return true;
}

