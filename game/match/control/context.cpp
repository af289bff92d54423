// The control context of a user's player, chosen at every poll of his
// controller: the button map it selects, the buttons a change releases, the
// receiver the user aims at, and the running speed the sprint taps give.
#include "game/match/control/context.h"

#include "game/match/control/joypad.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/aiming.h"
#include "game/match/ball/ball.h"
#include "game/match/controllers.h"
#include "game/match/pitch.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/practice.h"
#include "game/match/settings.h"
#include "game/match/tackle.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"

#include <cstdlib>
#include <initializer_list>

namespace {

// The command bit of buttons 0..7 by scheme.
constexpr uint32_t kTableA[CTRL_BUTTONS] = {0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};
constexpr uint32_t kTableB[CTRL_BUTTONS] = {0x40, 0x10, 0x20, 0x80, 0x100, 0x200, 0x400, 0x800};
constexpr uint32_t kTableC[CTRL_BUTTONS] = {0x20, 0x40, 0x10, 0x80, 0x100, 0x200, 0x400, 0x800};
constexpr uint32_t kTableD[CTRL_BUTTONS] = {0x10, 0x100, 0x20, 0x40, 0x80, 0x200, 0x400, 0x800};
constexpr uint32_t kTableE[CTRL_BUTTONS] = {0x10, 0x20, 0x40, 0x100, 0x80, 0x200, 0x400, 0x800};
// Indexed by scheme; schemes 0, 1, 5, 7 and 8 share one table.
const uint32_t *const kButtonTables[CTRL_SCHEMES] = {kTableA, kTableA, kTableB, kTableC, kTableD,
                                                     kTableA, kTableE, kTableA, kTableA};

constexpr uint32_t SCHEME_KEEPER_ALT = 5; // the goalkeeper on 0x200, and button 5 always kept
constexpr uint32_t KEEP_SCHEME_5 = 0x20;
[[maybe_unused]] constexpr uint32_t KEEP_ALL = 0xFF;

// Buttons kept on a change of context (row the old one, column the new).
constexpr uint8_t kKeepMasks[CTX_COUNT][CTX_COUNT] = {
    {255, 0, 0, 0, 0, 0, 0, 0, 0},  {0, 255, 0, 255, 0, 0, 0, 0, 0}, {0, 0, 255, 2, 0, 0, 0, 0, 0},
    {7, 0, 15, 255, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 255, 0, 0, 0, 0},   {0, 0, 0, 0, 0, 255, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 255, 0, 0},  {0, 0, 0, 0, 0, 0, 0, 0, 0},     {0, 0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr int32_t kHighBall = 75;
constexpr int32_t kFreshChase = 20;
constexpr int32_t kTapGap = 7;
constexpr int32_t kTapSpan = 25;

// Records point straight into maps, and CTRL_updateContext compares those pointers, so the entries
// have to stay in place once built.
struct ContextState {
    CtrlMapEntry maps[CTX_COUNT][CTRL_SCHEMES];
    bool built;
};
ContextState g_context;

void buildMaps()
{
    for (int32_t c = 0; c < CTX_COUNT; c++)
        for (int32_t s = 0; s < CTRL_SCHEMES; s++) {
            // Scheme 5 has its own row only while defending; elsewhere it uses the context's
            // common bindings.
            bool own = c == CTX_DEFENDING && s == (int32_t)SCHEME_KEEPER_ALT;
            g_context.maps[c][s] = {own ? JOYPAD_keeperSchemeDefending() : JOYPAD_bindingRow(c), c};
        }
    g_context.built = true;
}

const GamePoint &at(MatchPlayer *p)
{
    return *MATCH_getPlayerIntPosition(p);
}

uint32_t phase()
{
    return AI_getState()->phase;
}

bool isKeeper(const MatchPlayer *p)
{
    return p->position == 0;
}

bool inState(const MatchPlayer *p, std::initializer_list<uint32_t> states)
{
    for (uint32_t s : states)
        if (p->state == s)
            return true;
    return false;
}

// The direction the user holds, else the way the player faces, else 0 when he has no actor.
int32_t aimHeadingOf(MatchPlayer *p)
{
    const ControllerRecord *c = p->controller;
    if (c && c->direction)
        return FX_wrapHeading(FIX_atan2(c->stepX, c->stepZ));
    return p->actor ? ANIM_getFacing(p->actor) : 0;
}

// Publishes the aim in the shared match state: the aimer and the mate found along the heading, as
// a side effect of choosing a context.
void aimFrom(MatchPlayer *p, const GamePoint &origin, int32_t heading, uint32_t mode)
{
    MatchStateBlock *b = AI_getState();
    b->aimer = p;
    b->selectedReceiver = PLAYER_findMateInDirection(&origin, p, heading, p->team, mode, 0);
}

// Step 3's buttons: the tactics button runs its command; the goalkeeper
// button hands the team's goalkeeper to this user while the other team has
// the ball (true: no context this poll).
bool tacticsAndKeeper(MatchPlayer *p, ControllerRecord *c)
{
    if (c->raw & CTRLBIT_TACTICS) {
        // In phases 1, 2 and 5 the button chooses a set play, in others it changes the tactic.
        // Either way the goalkeeper button is not looked at in this poll.
        uint32_t ph = phase();
        JOYPAD_runDirect(ph == 1 || ph == 2 || ph == 5 ? JOYCMD_SETPLAY_CHOICE : JOYCMD_TACTIC_CHANGE, p);
        return false;
    }
    uint32_t keeperBit = c->scheme == SCHEME_KEEPER_ALT ? CTRLBIT_SKILL : CTRLBIT_KEEPER;
    MatchTeam *t = p->team;
    // Letting go returns the goalkeeper to the computer, but only if this very controller had him.
    if (!(c->held & keeperBit)) {
        if (KEEPER_userController(t) == c)
            KEEPER_giveBackToComputer(t);
        return false;
    }
    const MatchPlayer *owner = MATCH_getBall()->owner;
    // Needs an opponent on the ball and a goalkeeper no user has yet; a loose ball does not count.
    // Later polls with the button held find him taken and return false.
    if (owner && owner->team != t && !KEEPER_userController(t)) {
        KEEPER_bindUserController(t, c);
        return true;
    }
    return false;
}

bool practiceDrill()
{
    return SETTINGS_getMatchType(SETTINGS_get()) == 1 && PRACT_getState() == 3;
}

} // namespace

const uint32_t *CTRL_buttonTable(uint32_t scheme)
{
    return kButtonTables[scheme < (uint32_t)CTRL_SCHEMES ? scheme : 0];
}

// Builds the maps on first use. A context out of range gives null, an unknown scheme falls back to
// 0, and equal arguments give the same pointer each time.
const CtrlMapEntry *CTRL_mapEntry(int32_t context, uint32_t scheme)
{
    if (!g_context.built)
        buildMaps();
    if (context < 0 || context >= CTX_COUNT)
        return nullptr;
    return &g_context.maps[context][scheme < (uint32_t)CTRL_SCHEMES ? scheme : 0];
}

void CTRL_setButtonMap(ControllerRecord *record, int32_t context, uint32_t scheme)
{
    record->map = CTRL_mapEntry(context, scheme);
    record->buttonTable = CTRL_buttonTable(scheme);
}

int32_t CTRL_getContext(const ControllerRecord *record)
{
    return record->map ? record->map->context : CTX_NONE;
}

// Bit n keeps button n. Going from context 3 to 2 the mask is 15, which keeps buttons 0 to 3; from
// 2 to 3 it is 2, which keeps button 1 alone. Contexts out of range keep nothing, apart from
// button 5 in scheme 5.
uint32_t CTRL_keepMask(int32_t from, int32_t to, uint32_t scheme)
{
    uint32_t mask = from >= 0 && from < CTX_COUNT && to >= 0 && to < CTX_COUNT ? kKeepMasks[from][to] : 0;
    return scheme == SCHEME_KEEPER_ALT ? mask | KEEP_SCHEME_5 : mask;
}

// Button b arrives as bit 4 + b and leaves as the scheme's command bit, so under kTableB raw 0x10
// becomes 0x40. Pause and tactics pass unchanged.
uint32_t CTRL_mapButtons(const uint32_t *table, uint32_t raw)
{
    uint32_t out = raw & (CTRLBIT_PAUSE | CTRLBIT_TACTICS);
    for (int32_t b = 0; b < CTRL_BUTTONS; b++)
        if (raw & (0x10u << b))
            out |= table[b];
    return out;
}

int32_t CTRL_inShootingArea(MatchPlayer *p)
{
    const PitchGeometry *g = PITCH_get();
    const GamePoint &q = at(p);
    // The boundary moves back by half the distance from the centre line: at x = 200 the area
    // begins 100 units further from the goal than in the middle.
    if (phase() != PHASE_IN_PLAY || std::abs(q.z) <= g->penaltyLine - std::abs(q.x) / 2)
        return 0;
    bool opponentsHalf = (q.z >= 0) != (p->team->side != 0);
    if (!opponentsHalf || p->team->forcedReceiver)
        return 0;
    // A player without a controller qualifies on position alone; a user also needs the shooting
    // aid switched on.
    return !p->controller || (p->controller->flags & CTRLFLAG_SHOOTING_AID) ? 1 : 0;
}

// The first test that matches decides, so their order is the priority. The call is more than a
// query: it can bind or release the goalkeeper, run a tactics command, set PFLAG_SHIELD and change
// the aimer and selected receiver.
int32_t CTRL_pickContext(MatchPlayer *p)
{
    ControllerRecord *c = p->controller;
    MatchStateBlock *b = AI_getState();
    const MatchBall *ball = MATCH_getBall();
    MatchTeam *t = p->team;
    uint32_t m = 0;
    if (c && (c->held & CTRLBIT_PASS))
        m = CTRL_inShootingArea(p) ? MATESEARCH_ATTACK : MATESEARCH_FORWARD;
    if (practiceDrill() && (!ball->owner || (isKeeper(ball->owner) && !inState(ball->owner, {391, 389}))))
        return CTX_NONE;
    if (c && tacticsAndKeeper(p, c))
        return CTX_NONE;
    if (inState(p, {392, 384, 385}) || PLAYER_hasKickRequest(p))
        return CTX_NONE;
    if (p->state == PS_BODY_CONTROL && p->actor && ANIM_isStarting(p->actor))
        return CTX_LOOSE_BALL;
    uint32_t ph = b->phase;
    // In these two phases only the attacking team and the goalkeepers get a context.
    if ((ph == 4 || ph == 6) && !isKeeper(p) && b->attackingTeam != t->index)
        return CTX_NONE;
    // The ball is in his hands but he has not reached the holding state yet, so he has to wait.
    if (isKeeper(p) && ball->handHolder == p && p->state != PS_KEEPER_HOLD)
        return CTX_NONE;
    if (ph == 13 || ph == 19 || ph == 10 || (b->aiFlags & 0x10))
        return CTX_NONE;
    if (inState(p, {389, 391}))
        return AIM_penaltyAimEnabled() ? CTX_PENALTY : CTX_NONE;
    if (p->state == PS_KEEPER_HOLD) {
        int32_t heading = 0;
        if (!c || !SETPLAY_getAimHeading(c, &heading))
            heading = p->actor ? ANIM_getFacing(p->actor) : 0;
        aimFrom(p, ball->pos, heading, m);
        return CTX_KEEPER_HANDS;
    }
    if (ph != PHASE_IN_PLAY)
        return AIM_isEnabled() && ball->owner && ball->owner->team == t ? CTX_OWN_RESTART : CTX_OTHER_RESTART;
    if (ball->owner == p) {
        if (c && (c->held & CTRLBIT_SKILL)) {
            p->flags |= PFLAG_SHIELD;
            return CTX_SKILL;
        }
        aimFrom(p, ball->pos, aimHeadingOf(p), m);
        return CTX_ON_BALL;
    }
    if (ball->owner && ball->owner->team != t)
        return CTX_DEFENDING;
    // The higher of present height and apex counts, so a ball still rising towards a high apex is
    // already in the air here. Tested before the opponents' last kick, so their high balls land
    // here and not in CTX_DEFENDING.
    if ((ball->pos.y > ball->apexHeight ? ball->pos.y : ball->apexHeight) > kHighBall)
        return CTX_BALL_IN_AIR;
    if (!ball->owner && ball->lastKicker && ball->lastKicker->team != t)
        return CTX_DEFENDING;
    if (t->passReceiver == p || ball->lastKicker == p || inState(p, {776, 772, 778, 774})) {
        b->aimer = p;
        // Only a loose ball starts a new search, from the point on the ground below it; when a
        // mate has the ball the earlier receiver stays.
        if (!ball->owner) {
            GamePoint ground = ball->pos;
            ground.y = 0;
            b->selectedReceiver = PLAYER_findMateInDirection(&ground, p, aimHeadingOf(p), t, m, 0);
        }
        return CTX_LOOSE_BALL;
    }
    // From here on only the team's chaser whose chase began at most 20 ticks ago remains. He gets
    // a context close in front of the opponents' goal and none elsewhere.
    if (t->chaser != p || (int32_t)(b->tickCount - (uint32_t)b->chaseTick) > kFreshChase)
        return CTX_LOOSE_BALL;
    const PitchGeometry *g = PITCH_get();
    const GamePoint &q = at(p);
    // Side 0 attacks towards +z, the other side towards -z.
    bool attackingThird = t->side == 0 ? q.z >= g->thirdLines[1] : q.z < g->thirdLines[0];
    bool central = std::abs(q.x) < g->penaltyAreaHalfWidth;
    bool near = g->halfLength - std::abs(q.z) < g->penaltyAreaDepth;
    return attackingThird && central && near ? CTX_LOOSE_BALL : CTX_NONE;
}

void CTRL_updateContext(MatchPlayer *p)
{
    ControllerRecord *c = p->controller;
    if (!c)
        return;
    int32_t next = CTRL_pickContext(p);
    if (next < 0) {
        // Losing the context runs no exit handler and releases no buttons, and the next context is
        // then set without them too.
        c->map = nullptr;
        return;
    }
    const CtrlMapEntry *entry = CTRL_mapEntry(next, c->scheme);
    if (!c->map) {
        CTRL_setButtonMap(c, next, c->scheme);
        return;
    }
    // The same pointer means the same context and scheme. A change of scheme alone goes through
    // the full switch below.
    if (c->map == entry)
        return;
    int32_t old = c->map->context;
    // Called while the record still holds the old map; the buttons are released only after the new
    // one is in place.
    if (ContextExit exit = JOYPAD_contextExit(old))
        exit(c, 0, next);
    CTRL_setButtonMap(c, next, c->scheme);
    uint32_t keep = CTRL_keepMask(old, next, c->scheme);
    for (int32_t button = 0; button < CTRL_BUTTONS; button++)
        if (!(keep & (1u << button)))
            CTRL_releaseButton(c, button);
}

// Turns the gap between two taps into a speed: quick taps approach the sprint speed, slow ones
// fall back to the run.
int32_t CTRL_sprintTap(MatchPlayer *p)
{
    uint32_t now = AI_getTickCount();
    int32_t k = (int32_t)(now - p->sprintTapTick) - kTapGap;
    // Stored before the actor check, so the rhythm is kept even for a player without one.
    p->sprintTapTick = now;
    p->sprintTapK = k < 0 ? 0 : k > kTapSpan ? kTapSpan : k;
    AnimActor *a = p->actor;
    if (!a)
        return 0;
    int32_t run = ANIM_getRunSpeed(a);
    int32_t sprint = ANIM_getSprintSpeed(a);
    // Uses the unclamped k: after a gap of more than 32 ticks the present speed no longer counts
    // and the blend starts from the run.
    int32_t base = k > kTapSpan ? run : PLAYER_getSpeed(p);
    // A quarter circle at the fastest rhythm, near zero at the slowest. A gap of 17 ticks gives k
    // = 10 and 15 * 65536 / 100 = 9830, about 54 degrees, whose sine is 0.81. With run 10 and
    // sprint 15 the target is about 14; blended 4 to 1 with a present speed of 10, the result is
    // about 13.2.
    int32_t angle = FIX_clamp((kTapSpan - p->sprintTapK) * 65536 / 100, 1, 16384);
    int32_t f = FIX_sinfine(angle);
    int32_t target = run + FX_mul(sprint > run ? sprint - run : 0, f);
    int32_t speed = (int32_t)(((int64_t)target * 4 + base) / 5);
    return speed < sprint ? speed : sprint;
}
