// The scene description's per-frame part: camera, people and ball from the
// pose snapshot, indicators, kick arrow and the overlay words; and the
// mirror into the renderer's handedness.
#include "game/present/world.h"

#include "game/present/cam.h"
#include "game/present/matchview.h"
#include "game/present/replay.h"
#include "game/present/scene/scene.h"
#include "game/present/scene/snapshot.h"

#include "game/match/pitch.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
// Camera angles count 65536 to a turn: 16384 becomes a quarter turn, about 1.57.
constexpr float kToRadians = kTwoPi / 65536.0f;
// Kick-arrow angles count 1024 to a turn, so 256 is a quarter turn.
constexpr float kArrowRadians = kTwoPi / 1024.0f;

// What the steps of one frame share: live means a live match with no replay running, quiet means
// no cut scene and presentation bit 8 clear.
struct Flags {
    const MatchView *v;
    bool live, overlays, quiet;
};

MatchSceneDescription &desc()
{
    return *WORLD_sceneDescription();
}

// Takes off one turn at most, so the input must already lie in 0..2 pi.
float wrapPi(float a)
{
    return a > 3.1415927f ? a - kTwoPi : a;
}

// Positions are 16.16 fixed point and become floats here. Pitch changes sign on the way, heading
// does not.
void updateCamera(const MatchView *v)
{
    MatchSceneDescription &d = desc();
    int32_t p[3] = {}, heading = 0, pitch = 0, fov = 0, extra = 0;
    // Only a live camera is blended from the snapshot. Replays, camera 24 and menu mode 2 take the
    // view straight from the camera module, since the snapshot's steps do not describe it.
    bool live = !v->replayRunning && !v->replayPlaying && CAM_getCurrent() != 24 && d.menuMode != 2;
    if (live)
        WORLD_readSnapshotCamera(p, &heading, &pitch, &fov, &extra, 1, v->renderFraction);
    else
        CAM_getView(p, &heading, &pitch, &fov, &extra);
    for (int i = 0; i < 3; i++)
        d.cameraPosition[i] = (float)p[i] / 65536.0f;
    d.cameraHeading = (float)heading * kToRadians;
    d.cameraPitch = -(float)pitch * kToRadians;
    d.cameraExtra = (float)extra * kToRadians;
    d.fieldOfView = (float)fov * kToRadians;
    d.constant60 = -0.2f;
    // Outside a cut scene the word holds -1 instead of an angle.
    d.cutSceneHeading = v->cutScene ? d.cameraHeading - 2.0954423f : -1.0f;
    d.zero68 = 0;
}

// The colour of a control slot's port.
int32_t portColour(const MatchView *v, uint32_t slot)
{
    static const int32_t kPorts[8] = {2, 6, 3, 4, 8, 7, 9, 1};
    // The port sits in the slot's upper half: slot 0x00020001 is port 2, which gives colour 3.
    uint32_t port = slot >> 16;
    switch (port) {
    case 70:
        return 5;
    case 71:
        return 2;
    case 72:
        return 6;
    case 76:
        return 0;
    default:
        break;
    }
    // Testing for ports above 7 first keeps both the shift and the table index in range. A remote
    // player's port in a network game gets colour 1 too.
    if (port > 7 || (v->networkGame && (v->remotePorts >> port & 1)))
        return 1;
    return kPorts[port];
}

// Bit 0 of a slot word is its in-use flag, so the value starts at bit 1. A low half of 2047 gives
// 1023, which the caller scales to 1.0.
int32_t halvedLow(uint32_t slot)
{
    return (int16_t)(slot & 0xFFFF) / 2;
}

// Fills up to three indicators from the player's slots. The caller has cleared A, B and C, so a
// slot not in use shows nothing.
void indicators(const Flags &f, ScenePerson &p, const MatchViewPlayer &m)
{
    const MatchView *v = f.v;
    const uint32_t *s = m.slots;
    // The lowest slot in use among 0..3 wins; indicator A is its number counted from 1.
    for (int32_t k = 0; k < 4; k++) {
        if (s[k] & 1) {
            p.indicatorA = k + 1;
            p.indicatorAColour = portColour(v, s[k]);
            break;
        }
    }
    // Indicator B has one place for three sources: slot 4 goes before 5, and 5 before 6.
    if (s[4] & 1) {
        p.indicatorB = 5;
        p.indicatorBColour = portColour(v, s[4]);
        p.indicatorBValue = (float)halvedLow(s[4]) / 1023.0f;
    } else if ((s[5] & 1) && v->aimActive) {
        int32_t n = halvedLow(s[5]);
        // Values 0..2 select indicators 7..9; others show none.
        if (n >= 0 && n <= 2) {
            p.indicatorB = 7 + n;
            p.indicatorBColour = 7;
        }
    } else if ((s[6] & 1) && f.live && v->matchState) {
        uint32_t w = s[6] & ~1u;
        if (w == 6 || w == 8) {
            p.indicatorB = w == 6 ? 11 : 10;
            p.indicatorBColour = portColour(v, s[6]);
        }
    }
    if ((s[7] & 1) && v->toggles[3] && f.live && !v->choreography && !v->cutScene && v->matchState) {
        p.indicatorC = 12;
        p.indicatorCValue = (float)halvedLow(s[7]) * 0.01f;
    } else if (s[8] & 1) {
        p.indicatorC = 13;
        p.indicatorCFlag = 1;
    }
}

// Persons of groups 0 and 1 share their index with the match view's players, so both lists must
// keep the same order.
void updatePeople(const Flags &f, const int32_t positions[25][3])
{
    MatchSceneDescription &d = desc();
    const MatchView *v = f.v;
    // Anyone whose x lies beyond twice the pitch length counts as parked off the field and is
    // hidden. The bound is in whole units, hence the shift of the position below.
    int32_t parked = 2 * PITCH_get()->length;
    for (int32_t n = 0; n < SCENE_PERSONS; n++) {
        ScenePerson &p = d.persons[n];
        bool player = p.group < 2;
        p.visible = p.indexInGroup < d.groupCount[p.group];
        const MatchViewPlayer *m = player ? &v->players[n] : nullptr;
        if (player && p.visible) {
            // The slot now holds another player, or its goalkeeper state no longer matches the
            // gloves, so the person's looks are filled again.
            if (m->playerId != p.playerId || (m->role == 0) != (p.gloves != 0))
                WORLD_fillPerson(n);
            p.controlled = v->toggles[4] && f.quiet && f.live &&
                           (v->owner == n || m->userControlled || v->selectedPlayer == n);
        } else {
            p.controlled = 0;
        }
        if (!WORLD_peopleShown() || (positions[n][0] >> 16) > parked)
            p.visible = 0;
        // A hidden person keeps the last position and indicators.
        if (!p.visible)
            continue;
        p.indicatorA = p.indicatorB = p.indicatorC = 0;
        for (int i = 0; i < 3; i++)
            p.position[i] = (float)positions[n][i] / 65536.0f;
        if (player && f.live && f.quiet && m->activeSlots > 0)
            indicators(f, p, *m);
        // In a cut scene the last velocity stays.
        if (player && !v->cutScene)
            p.velocityX = (float)m->velocityX / 65536.0f;
    }
}

void updateBall(const MatchView *v, const int32_t ball[3], uint32_t rotation)
{
    MatchSceneDescription &d = desc();
    for (int i = 0; i < 3; i++)
        d.ballPosition[i] = (float)ball[i] / 65536.0f;
    // The stored height is the ball's lowest point, so the radius lifts it to the centre.
    d.ballPosition[1] += (float)v->ballRadius;
    // The low 10 bits are the heading and the bits from 12 up the roll, 262144 to a turn. A
    // heading of 768 is three quarters of a turn and wraps to -pi/2.
    d.ballHeading = wrapPi((float)(rotation & 0x3FF) / 1024.0f * kTwoPi);
    d.ballRoll = wrapPi((float)(rotation >> 12) / 262144.0f * kTwoPi);
}

// Copies the ball's position, so updateBall must have run this frame. While the arrow is hidden
// its other words keep their old values.
void updateArrow(const MatchView *v)
{
    MatchSceneDescription &d = desc();
    d.arrowShown = v->aimActive && !v->pausedMenu && !v->replayRunning && !v->choreography;
    if (!d.arrowShown)
        return;
    d.arrowAim = (float)v->aimCentre - (float)v->aimSpread / 2.0f;
    for (int i = 0; i < 3; i++)
        d.arrowPosition[i] = d.ballPosition[i];
    d.arrowLift = (float)v->aimLift * kArrowRadians;
    d.arrowLength = (float)v->aimPower / 65536.0f;
    // Each bend takes a sixth of the spread: a spread of 96 gives 16 units, about 0.098 radians.
    for (float &bend : d.arrowBend)
        bend = (float)v->aimSpread * kArrowRadians / 6.0f;
}

void updateOverlays(const Flags &f)
{
    MatchSceneDescription &d = desc();
    const MatchView *v = f.v;
    bool shown = !(v->presentationFlags & 8) && !v->cutScene && !v->replayRunning && v->matchType != 2;
    d.scoreShown = v->toggles[0] && shown;
    d.clockShown = v->toggles[1] && shown;
    d.clockSeconds = v->clockSeconds;
    d.addedSeconds = v->addedSeconds;
    // Cleared every frame; WORLD_getPersonPose sets them again when a pose holds a card or trophy.
    d.trophyHeld = d.cardShown = 0;
    d.cardFlags = 0;
    d.setPieceCursorShown = v->cursorState == 2 && !v->replayRunning;
    for (int i = 0; i < 3; i++)
        d.setPieceCursor[i] = (float)v->cursor[i];
    // The first bar that is not 0 is shown, and none in second phase 1.
    d.powerBar = v->secondPhase == 1 ? 0 : v->powerBar[0] ? v->powerBar[0] : v->powerBar[1];
    d.clockHighlight = v->matchType != 1 && (d.scoreShown || d.clockShown) && !v->inPlay && !v->pausedMenu &&
                       d.addedSeconds == 0 && v->secondPhase >= 1 && v->secondPhase <= 5;
    d.menuShown = v->pausedMenu ? v->pauseMenuOpen != 0 : (v->choreographyId == 25 && v->choreography);
    d.replayLogoShown = v->replayRunning || v->matchType == 2;
    d.captionShown = v->matchType == 2;
    for (int t = 0; t < 2; t++)
        d.teamCaptionShown[t] = (v->teamFlags[t] >> 8 & 1) && f.live && f.quiet;
    if (f.live && !v->choreography && !v->cutScene) {
        for (int t = 0; t < 2; t++) {
            // A team without a user shows tactic 3, the value also used when the overlays are off.
            d.teamTactic[t] = v->userTeam[t] ? v->tactic[t] : 3;
            d.shownSetPlay[t] = v->shownSetPlay[t];
        }
        // -1 means no set play. The count grows by the simulation steps taken while either team
        // shows one, and restarts at 0 once neither does.
        if (d.shownSetPlay[0] == -1 && d.shownSetPlay[1] == -1)
            d.setPlayFrames = 0;
        else
            d.setPlayFrames += (int32_t)v->framesStepped;
    } else {
        d.teamTactic[0] = d.teamTactic[1] = 3;
        d.shownSetPlay[0] = d.shownSetPlay[1] = -1;
        d.setPlayFrames = 0;
    }
    for (int t = 0; t < 2; t++) {
        d.offsideTrapState[t] = v->trapState[t];
        d.teamNameAndScore[t].goals = v->goals[t];
    }
    // With toggle 2 off, the value given through WORLD_setOption stands.
    if (v->toggles[2])
        d.indicatorsShown = f.quiet && f.live && !v->choreography && v->inPlay;
}

// The replayed frame, moved toward the next one by the playback's fraction.
void readReplay(int32_t positions[25][3], int32_t ball[3], uint32_t *rotation)
{
    // Fills the arrays in the snapshot's order, players 0..21, referee 22, assistants 23 and 24,
    // so the caller treats both sources alike.
    ReplayScene r{};
    REPLAY_readScene(&r, 1, nullptr, nullptr, 0);
    for (int32_t t = 0; t < 2; t++)
        for (int32_t i = 0; i < 11; i++)
            for (int32_t k = 0; k < 3; k++)
                positions[11 * t + i][k] = r.teamPositions[t][i][k];
    for (int32_t k = 0; k < 3; k++) {
        positions[22][k] = r.refereePosition[k];
        positions[23][k] = r.assistantPositions[0][k];
        positions[24][k] = r.assistantPositions[1][k];
        ball[k] = r.ball[k];
    }
    *rotation = r.orientation;
}

} // namespace

// The order matters: group counts are set before updatePeople decides who is visible, and the ball
// is placed before the arrow copies it.
void WORLD_updateScene()
{
    MatchSceneDescription &d = desc();
    const MatchView *v = MATCHVIEW_get();
    Flags f = {v, v->live && !v->replayRunning, false, false};
    f.quiet = !v->cutScene && !(v->presentationFlags & 8);
    updateCamera(v);
    int32_t positions[25][3] = {}, ball[3] = {};
    uint32_t rotation = 0;
    if (REPLAY_isPlaying())
        readReplay(positions, ball, &rotation);
    else
        WORLD_readSnapshotPositions(positions, positions + 11, positions + 23, positions[22], ball, &rotation, 1,
                                    v->renderFraction);
    updateBall(v, ball, rotation);
    // In game mode 5 the scene keeps the group counts it already has.
    if (v->gameMode != 5) {
        d.groupCount[0] = v->teamSize[0];
        d.groupCount[1] = v->teamSize[1];
    }
    updatePeople(f, positions);
    updateArrow(v);
    updateOverlays(f);
}

// Negates x and reflects the angles to match. It works in place, so a second call would turn these
// positions back; run it once after an update.
void WORLD_mirrorScene()
{
    MatchSceneDescription &d = desc();
    d.cameraPosition[0] = -d.cameraPosition[0];
    d.ballPosition[0] = -d.ballPosition[0];
    d.arrowPosition[0] = -d.arrowPosition[0];
    d.setPieceCursor[0] = -d.setPieceCursor[0];
    for (ScenePerson &p : d.persons)
        p.position[0] = -p.position[0];
    d.cameraHeading = kTwoPi - d.cameraHeading;
    d.arrowAim = kTwoPi - d.arrowAim;
}
