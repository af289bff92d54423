// What the director reads of the match and the calls it makes into it: the
// phase and states, cameras, scene requests, referee requests, event
// announcements, and the three routines over every person on the pitch.
#include "game/present/chore/chorestate.h"

#include "game/match/ai.h"
#include "game/match/event.h"
#include "game/match/referee.h"
#include "game/match/scenes.h"
#include "game/match/settings.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/present/cam.h"
#include "game/sim/rng.h"

#include <cstring>

namespace {

// Gives the director its view of the match and its ways to act on it. Short readers fetch the
// phase, period and match type, while the other calls pass cameras, scenes, referee requests and
// events on to their systems. Events go through CHORE_raise, and work on all actors goes through
// everyone. Scene requests and cuts also leave flags in the director state that the event handlers
// test later.
constexpr int32_t kMatchTypePractice = 1;
constexpr int32_t kFarPoint[3] = {14000, 0, 14000};

// Visits the players on the pitch of both sides, then the referee. Missing teams, empty places and
// players without an actor are skipped, so f is never given null.
template <typename F> void everyone(F f)
{
    for (uint32_t side = 0; side < 2; side++) {
        MatchTeam *team = MATCH_getTeam(side);
        if (!team)
            continue;
        for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
            if (team->players[i] && team->players[i]->actor)
                f(team->players[i]->actor);
    }
    if (RefereeState *r = REF_getState(); r && r->actor)
        f(r->actor);
}

} // namespace

int32_t CHORE_isPractice()
{
    return SETTINGS_getMatchType(SETTINGS_get()) == kMatchTypePractice;
}

uint32_t CHORE_phase()
{
    return AI_getState()->phase;
}

uint32_t CHORE_matchState()
{
    return AI_getState()->periodKind;
}

int32_t CHORE_flagByteBit3()
{
    return (AI_getState()->periodFlags & PERIOD_DECIDED) ? 1 : 0;
}

void CHORE_select(int32_t camera, int32_t force)
{
    CHORE_log("camera %d forced %d", camera, force);
    CAM_select(camera, force);
}

void CHORE_userCamera()
{
    CHORE_select(CAM_getUserCamera(), 1);
}

void CHORE_depthOfField(int32_t value)
{
    struct {
        char name[16];
        int32_t kind;
        int32_t words[2];
    } option = {"depthoffield", 2, {-3, value}};
    CHORE_raise(140, &option, sizeof option);
}

// Clearing the flag first makes the reset happen once for each time it falls due.
void CHORE_resetSceneWhenDue()
{
    ChoreState &c = *CHORE_state();
    if (c.sceneResetDue) {
        c.sceneResetDue = 0;
        CUTSCENE_reset(0);
    }
}

// Mode 1 prepares, mode 0 starts the prepared scene, mode 2 does both.
int32_t CHORE_requestScene(int32_t scene, int32_t mode)
{
    int32_t id = CUTSCENE_request(scene, 1, mode == 1 ? 1 : 0);
    CHORE_log("scene %d mode %d -> %d", scene, mode, id);
    // A negative id means no scene was obtained, and the flags stay as they were.
    if (id >= 0)
        CHORE_state()->flags |= CF_SCENE | CF_SCENERUNS;
    return id;
}

void CHORE_refRequest(uint32_t value)
{
    CHORE_log("referee request %u", value);
    REF_queueRequest(value);
}

// Copies the payload into a zeroed buffer of fixed size. A short payload is followed by zeros and
// a longer one is cut at EVENT_PAYLOAD_MAX.
void CHORE_raise(uint32_t id, const void *payload, size_t bytes)
{
    uint8_t buffer[EVENT_PAYLOAD_MAX] = {};
    if (payload)
        std::memcpy(buffer, payload, bytes < sizeof buffer ? bytes : sizeof buffer);
    EVENT_raise(id, buffer);
}

void CHORE_raiseValue(uint32_t id, int32_t value)
{
    CHORE_log("event %u [%d]", id, value);
    CHORE_raise(id, &value, sizeof value);
}

void CHORE_everyoneIdle()
{
    everyone([](AnimActor *a) { ANIM_resumeIdle(a); });
}

void CHORE_stopEveryone()
{
    everyone([](AnimActor *a) {
        if (!ANIM_isActing(a))
            ANIM_stop(a);
    });
}

void CHORE_placeEveryone()
{
    everyone([](AnimActor *a) { ANIM_placeAt(a, kFarPoint, nullptr); });
}

uint32_t CHORE_random()
{
    return RNG_next();
}

// Bit 0 of fadeRequest records that the cut was announced; the handler of event 47 tests it before
// announcing one for a fade.
void CHORE_announceCut()
{
    if (CHORE_isPractice())
        return;
    int32_t payload[2] = {1, 15};
    CHORE_log("cut");
    CHORE_raise(142, payload, sizeof payload);
    CHORE_state()->fadeRequest |= 1;
}

void CHORE_fade()
{
    CHORE_startSequence(SEQ_FADE);
}
