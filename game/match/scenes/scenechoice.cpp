// Which scene a request asks for: the scene id by the request code, the
// variant by the scene id and the match's moment, and the goal scenes'
// variant by the scorer and the last kick.
#include "game/match/scenes/scenechoice.h"

#include "game/data/db/kvdb_player.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/present/chore.h"
#include "game/sim/rng.h"

#include <algorithm>
#include <iterator>

namespace {

// The same id stands in kStarIds in sceneplayer.cpp, where the star gets his actor place; the two
// have to agree.
constexpr uint32_t kStarPlayerId = 13383;
constexpr uint32_t kAiFlagSceneAlternative = 0x10000;
constexpr uint32_t kSituationSpecial = 0x8;
constexpr uint32_t kPhaseSix = 6;
constexpr int32_t kMatchTypeNoReferee = 3;
// The shots whose animation may lead to the volley celebration.
constexpr int32_t kVolleyAnims[] = {112, 62, 63, 451, 452, 453, 454, 455, 456, 458, 91, 92, 64, 65};

// A null player or one without a record is not the star, so callers may pass an incident player or
// scorer that is not there.
bool isStar(const MatchPlayer *p)
{
    return p && p->record && p->record->id == kStarPlayerId;
}

const MatchStateBlock &block()
{
    return *AI_getState();
}

// The low four bits of the choreography's current-sequence block's second word.
int32_t sequenceVariant()
{
    uint32_t words[18] = {};
    CHORE_getSequenceState(words);
    return (words[1] & 0xF) ? 1 : 0;
}

// Variant 7 needs a level score at period index 1 with extra time listed next: 1-1 gives 7, while
// 2-1, match type 0 or no extra time in periods[2] gives 6.
int32_t secondHalfVariant(const MatchStateBlock &b)
{
    uint32_t goals[2] = {STATS_get()->goals[0], STATS_get()->goals[1]};
    if (b.periodIndex == 1 && SETTINGS_getMatchType(SETTINGS_get()) != 0 && goals[0] == goals[1] &&
        b.periods[2].kind == PERIODKIND_EXTRA_TIME)
        return 7;
    return 6;
}

// The end-of-period scene's variant by the period.
int32_t periodEndVariant(const MatchStateBlock &b)
{
    int32_t type = SETTINGS_getMatchType(SETTINGS_get());
    switch (b.periodKind) {
    case PERIODKIND_SHOOTOUT:
        return type == 0 || type == 2 || type == 6 ? 10 : 9;
    case PERIODKIND_FIRST_HALF: {
        constexpr int32_t byIndex[4] = {6, 7, 8, 10};
        // The index is tested before the table is read; a period index of 4 or more takes 6.
        return b.periodIndex < 4 ? byIndex[b.periodIndex] : 6;
    }
    case PERIODKIND_EXTRA_TIME: {
        constexpr int32_t byIndex[4] = {7, 7, 8, 10};
        return b.periodIndex < 4 ? byIndex[b.periodIndex] : 6;
    }
    case PERIODKIND_SECOND_HALF:
        return secondHalfVariant(b);
    default:
        return 6;
    }
}

// The second player's exclusion is tested first, so it wins over the foul count. Otherwise a fifth
// foul by the first player's team gives 2, and four fouls still give 1.
int32_t cardVariant()
{
    MatchPlayer *first = REF_incidentPlayer(0), *second = REF_incidentPlayer(1);
    if (second && (second->playerFlags & PLAYERFLAG_EXCLUDED))
        return 0;
    if (first && first->team && STATS_get()->teams[first->team->index & 1].fouls > 4)
        return 2;
    return 1;
}

// The player must not be null: the goal choice calls this only after reading action code 5 or 6
// from an existing kicker. An id missing from the list just refuses the volley variant.
bool isVolleyAnim(const MatchPlayer *p)
{
    if (!p->actor)
        return false;
    int32_t id = ANIM_getAnimId(p->actor);
    return std::find(std::begin(kVolleyAnims), std::end(kVolleyAnims), id) != std::end(kVolleyAnims);
}

} // namespace

// Sets one bit for the kind of match and one for the round, since SCENE_serves wants a hit in both
// groups. Match type 6 in round 7 gives 0x10 | 0x40 = 0x50; any round but 1 and 7 gives 0x100.
uint32_t SCENE_situationMask()
{
    const SettingsRecord *s = SETTINGS_get();
    int32_t type = SETTINGS_getMatchType(s);
    int32_t round = SETTINGS_getRoundKind(s);
    uint32_t mask;
    if (type == 4) {
        mask = 0x2;
    } else if (type == 5) {
        int32_t kind = SETTINGS_getCompetitionKind(s), ctype = SETTINGS_getCompetitionType(s);
        int32_t stage = SETTINGS_getCompetitionStage(s);
        bool cupRound = (ctype == 10 || ctype == 19) && round == 7;
        // Stage 5 is enough for kinds 0 and 2 alone; kinds 1 and 3 need the cup round.
        bool special = ((kind == 0 || kind == 2) && (stage == 5 || cupRound)) || ((kind == 1 || kind == 3) && cupRound);
        mask = special ? kSituationSpecial : 0x4;
    } else if (type == 6) {
        mask = 0x10;
    } else {
        mask = 0x1;
    }
    return mask | (round == 1 ? 0x80u : round == 7 ? 0x40u : 0x100u);
}

// Requests 12 and 17 write the outputs, the others leave them untouched; the result flag then
// keeps the 0 that CUTSCENE_reset gave it.
int32_t SCENE_sceneForRequest(int32_t code, uint32_t *periodIndex, uint32_t *resultFlag)
{
    const MatchStateBlock &b = block();
    switch (code) {
    case -6:
        return (RNG_next() & 3) == 0 ? 14 : 15;
    case -7:
        return 17;
    case -8:
        return 18;
    case 10: {
        // The star is tested before the incident's kind, so he gets scene 10 even when no incident
        // is recorded.
        if (isStar(REF_incidentPlayer(0)) || isStar(REF_incidentPlayer(1)))
            return 10;
        const RefereeIncident *incident = REF_getIncident();
        if (!incident->kind)
            return -1;
        constexpr int32_t byCard[3] = {9, 11, 12};
        return incident->card < 3 ? byCard[incident->card] : -1;
    }
    case 12:
        *periodIndex = b.periodIndex;
        // Period index 0 answers before the period's kind is looked at. Extra time at index 2
        // matches none of the tests and ends at -1.
        if (b.periodIndex == 0)
            return 0;
        if (b.periodKind == PERIODKIND_SHOOTOUT)
            return 2;
        if (b.periodIndex == 1 && (b.periodKind == PERIODKIND_FIRST_HALF || b.periodKind == PERIODKIND_SECOND_HALF))
            return 1;
        return -1;
    case 13:
        return 8;
    case 14:
        return b.periodKind == PERIODKIND_EXTRA_TIME && b.periodIndex == 3 ? -1 : 2;
    case 15:
        return 5;
    case 16: {
        bool special = b.periodKind == PERIODKIND_SHOOTOUT ||
                       SETTINGS_getMatchType(SETTINGS_get()) == kMatchTypeNoReferee || b.phase == kPhaseSix;
        if (special)
            return b.aiFlags & kAiFlagSceneAlternative ? 7 : 6;
        return MATCH_getTeam(b.attackingTeam & 1)->userControllers ? 3 : 4;
    }
    case 17:
        *resultFlag = 1;
        return 13;
    default:
        return -1;
    }
}

// Sets the id to 8 and falls back to 19 with variant 0 when nothing fits, so the caller must read
// the id again afterwards. The order is the priority: own goal, missing scorer, star, the close
// score, then the last kick.
int32_t CUTSCENE_chooseGoalVariant(int32_t *sceneId)
{
    const MatchStateBlock &b = block();
    *sceneId = 8;
    if (b.ownGoalPlayer)
        return 0;
    const MatchPlayer *scorer = b.scorer;
    if (!scorer || !scorer->team) {
        *sceneId = 19;
        return 0;
    }
    if (isStar(scorer))
        return 2;
    uint32_t team = scorer->team->index & 1;
    const MatchStats *stats = STATS_get();
    // Passes when the stored goals of the scorer's team are exactly one short: 1 against 2 does, 2
    // against 2 and 0 against 2 do not.
    if (stats->goals[team] + 1 == stats->goals[team ^ 1]) {
        // The unsigned 64-bit factor widens the product, so it cannot wrap at 32 bits.
        bool late = b.periodKind == PERIODKIND_SECOND_HALF && 110ull * b.periodSeconds > b.periodDuration;
        if (late || b.periodKind == PERIODKIND_EXTRA_TIME || b.periodKind == PERIODKIND_GOAL_TARGET)
            return 1;
    }
    const MatchPlayer *kicker = MATCH_getBall()->lastKickerBySide[team];
    uint32_t code = kicker ? kicker->actionCode : 0;
    if (code == 4) {
        if (RNG_next() % 100 < 50)
            return 3;
    } else if (code == 5 || code == 6) {
        // The draw stands left of the && and is used up whatever the animation is; swapping the
        // two would change the later random numbers.
        if (RNG_next() % 100 < 50 && isVolleyAnim(kicker))
            return 4;
    }
    *sceneId = 19;
    return 0;
}

// Every variant given here lies in 0..10, inside SCENE_VARIANTS, so it can index a slot of the
// registry. Ids without a case take 0.
int32_t CUTSCENE_chooseVariant(int32_t *sceneId)
{
    const MatchStateBlock &b = block();
    bool special = (SCENE_situationMask() & kSituationSpecial) != 0;
    switch (*sceneId) {
    case 1:
        return 1;
    case 2:
        return periodEndVariant(b);
    case 3:
        // A special match takes 0 without a draw; otherwise 0 comes up one time in four and 2 the
        // rest.
        return special || (RNG_next() & 3) == 0 ? 0 : 2;
    case 4:
        return special ? 0 : (RNG_next() & 1) ? 0 : 2;
    case 6:
        // A star scorer gets 2 even in a special match, where anyone else gets 0.
        return isStar(b.scorer) || !special ? 2 : 0;
    case 7:
        return isStar(b.scorer) ? 2 : 0;
    case 8:
        return CUTSCENE_chooseGoalVariant(sceneId);
    case 11:
    case 12:
        return cardVariant();
    case 13:
        return special ? 0 : 1;
    case 14:
    case 15:
    case 16:
        return sequenceVariant();
    default:
        return 0;
    }
}
