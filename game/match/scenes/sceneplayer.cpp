// The scene player's state machine: a request chooses a scene and its
// variant and selects the scene list's records for the match; the tick's
// update prepares one of the selected blobs (preamble, animation set, the
// side and the actors, origin, mirrors, camera stream) and ends a scene
// that is done; the scene files are loaded and registered with the match.
#include "game/match/scenes.h"
#include "game/match/scenes/sceneplayer.h"
#include "game/match/scenes/scenechoice.h"

#include "engine/debug/print.h"
#include "engine/file/big.h"
#include "engine/mem/byteorder.h"
#include "game/data/db/kvdb_player.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/event.h"
#include "game/match/match.h"
#include "game/match/pitch.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/team.h"
#include "game/motion/animsteer.h"
#include "game/motion/face.h"
#include "game/present/chore.h"
#include "game/present/scenecam.h"
#include "game/sim/rng.h"

#include <algorithm>
#include <cstring>

namespace {

// Four with sixteen fraction bits, 262144. The clock and its target both start here, and
// CUTSCENE_getTimeLeft counts the same four for each key.
constexpr int32_t kKeyFrame = 4 << 16;
constexpr int32_t kMatchTypePractice = 1;
// The distance placeOrigin keeps between a scene's origin and the pitch's edge.
constexpr int32_t kFarMargin = 576;
constexpr uint32_t kStarIds[2][2] = {{52, 13383}, {45, 1075}}; // team id, player id
constexpr uint32_t kMarkedValue = 100; // a marked actor's record value at byte 24

// A blob the match loaded from the scene list, by its entry name.
struct LoadedBlob {
    char name[17];
    const uint8_t *data;
    int32_t registered;
};

// The table holds the list's records, the loaded blobs the archive entries that registered; select
// and selected join the two by name. The registry in scenefile.cpp holds the checked blobs
// themselves.
struct SceneModule {
    ScenePlayer player;
    uint16_t stateWord; // what the choreography reads and writes
    uint32_t situation;
    int32_t tableCount;
    SceneTableRecord table[SCENE_MAXNAMES];
    int32_t loadedCount;
    int32_t firstRegistered; // the position of the first blob that registered, -1 none
    LoadedBlob loaded[SCENE_MAXNAMES];
    SceneBlob replayBlob; // the scene the action replay plays
};
SceneModule g_scene;

ScenePlayer &P()
{
    return g_scene.player;
}

// Writes the player's state and the choreography's word together; setting only one of them would
// let the two drift apart.
void setState(uint16_t s)
{
    g_scene.player.state = s;
    g_scene.stateWord = s;
}

// The players of a team on the pitch, in slot order.
int32_t playersOnPitch(const MatchTeam *team, MatchPlayer **out)
{
    // Gaps and excluded players are left out, so a position in out is not the player's slot
    // number. The array must have room for MATCH_TEAM_PLAYERS.
    int32_t n = 0;
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        if (p && !(p->playerFlags & PLAYERFLAG_EXCLUDED))
            out[n++] = p;
    }
    return n;
}

int32_t countOnPitch(uint32_t team)
{
    MatchPlayer *players[MATCH_TEAM_PLAYERS];
    return playersOnPitch(MATCH_getTeam(team), players);
}

// The records serving the scene, variant and the match; their names kept.
int32_t select(int32_t sceneId, int32_t variant)
{
    ScenePlayer &p = P();
    // The old selection is dropped first, so a choice no record serves leaves an empty list and
    // returns 0. The match's mask is the one stored when the scenes were loaded.
    p.nameCount = 0;
    for (int32_t i = 0; i < g_scene.tableCount && p.nameCount < SCENE_MAXNAMES; i++) {
        const SceneTableRecord &r = g_scene.table[i];
        if (SCENE_serves(&r, (uint32_t)sceneId, variant, g_scene.situation))
            std::memcpy(p.names[p.nameCount++], r.name, 17);
    }
    return p.nameCount;
}

// The registry files blobs by the ids in their headers, while the list chooses them by name. This
// ties the two together: the data's address finds the loaded entry, and its name must be among the
// selected ones.
bool selected(const uint8_t *data)
{
    const ScenePlayer &p = P();
    for (int32_t i = 0; i < g_scene.loadedCount; i++) {
        const LoadedBlob &l = g_scene.loaded[i];
        if (l.data != data || !l.registered)
            continue;
        for (int32_t n = 0; n < p.nameCount; n++)
            if (BIG_samename(p.names[n], l.name))
                return true;
    }
    return false;
}

// One of the slot's selected blobs not yet played (all again once every one
// was); -1 when the slot holds none of the selection.
int32_t drawBlob(int32_t sceneId, int32_t variant)
{
    int32_t count = SCENE_slotCount(sceneId, variant);
    int32_t candidates[SCENE_SLOTBLOBS], n = 0, open = 0;
    for (int32_t i = 0; i < count; i++) {
        if (!selected(SCENE_slotBlob(sceneId, variant, i)->data))
            continue;
        candidates[n++] = i;
        // Counts the selected blobs not yet played; the draw below is made among these.
        open += *SCENE_slotPlayed(sceneId, variant, i) ? 0 : 1;
    }
    if (n == 0)
        return -1;
    // When every selected blob has been played, only their marks are cleared. Other blobs in the
    // slot keep theirs.
    if (open == 0) {
        for (int32_t k = 0; k < n; k++)
            *SCENE_slotPlayed(sceneId, variant, candidates[k]) = 0;
        open = n;
    }
    // Here open is at least 1, so the modulo is defined. With candidates 2, 5 and 7 of which 5 was
    // played, open is 2; a pick of 1 passes 2, skips 5 and returns 7.
    int32_t pick = (int32_t)(RNG_next() % (uint32_t)open);
    for (int32_t k = 0; k < n; k++) {
        uint32_t *played = SCENE_slotPlayed(sceneId, variant, candidates[k]);
        if (*played)
            continue;
        if (pick-- == 0) {
            *played = 1;
            return candidates[k];
        }
    }
    return -1;
}

// A missing player, or one without a team, gives the fallback; the result is masked so that it can
// index one of two teams.
uint32_t teamOf(const MatchPlayer *p, uint32_t otherwise)
{
    return p && p->team ? p->team->index & 1 : otherwise;
}

// The team of side 0 by the blob's side rule.
uint32_t sceneTeam(uint8_t rule, uint16_t variant)
{
    // Every rule ends in 0 or 1, which fillActors relies on when it finds the other side's team
    // with an exclusive or. A rule without a case gives team 0.
    const MatchStateBlock &b = *AI_getState();
    uint32_t incident = teamOf(REF_incidentPlayer(0), b.attackingTeam & 1);
    uint32_t towardPositiveZ = MATCH_getTeam(0)->side == 0 ? 0 : 1;
    uint32_t chore = (uint32_t)CHORE_getCeremonyTeam();
    chore = chore == 2 ? 0 : chore & 1;
    switch (rule) {
    case 1: return incident;
    case 2: return incident ^ 1;
    case 3: return towardPositiveZ;
    case 4: return towardPositiveZ ^ 1;
    case 5: return variant & 1;
    case 6: return (variant & 1) ^ 1;
    case 7: return chore;
    case 8: return chore ^ 1;
    case 10: return b.attackingTeam & 1;
    default: return 0;
    }
}

// Each side's entries from its team: a marked entry takes the first player
// not yet placed whose record value is high enough, any other entry (or a
// marked one without such a player) the first player not yet placed.
void fillActors()
{
    ScenePlayer &p = P();
    for (uint32_t side = 0; side < 2; side++) {
        MatchPlayer *players[MATCH_TEAM_PLAYERS];
        // Side 0 takes the scene's team and side 1 the other: with scene team 1, side 1 is 1 ^ 1 =
        // 0.
        int32_t n = playersOnPitch(MATCH_getTeam(p.sceneTeam ^ side), players);
        bool placed[MATCH_TEAM_PLAYERS] = {};
        for (int32_t slot = 0; slot < SCENE_SIDE_ACTORS; slot++) {
            int32_t entry = (int32_t)side * SCENE_SIDE_ACTORS + slot;
            int32_t pick = -1;
            // Bit 0x10 is set by the preamble's code 2, so SCENE_runPreamble must have run before
            // the actors are filled.
            if (p.marks[entry] & 0x10)
                for (int32_t i = 0; i < n && pick < 0; i++)
                    if (!placed[i] && players[i]->record && players[i]->record->pinfo10 >= kMarkedValue)
                        pick = i;
            for (int32_t i = 0; i < n && pick < 0; i++)
                if (!placed[i])
                    pick = i;
            // With fewer players than entries, the rest stay empty as resetPlayer left them.
            if (pick < 0)
                continue;
            placed[pick] = true;
            p.actors[entry].player = players[pick];
            p.actors[entry].actor = players[pick]->actor;
        }
    }
    // The referee has an actor but no player. Loops that test the player skip him, and loops that
    // test the actor include him.
    p.actors[SCENE_REFEREE_ACTOR].player = nullptr;
    p.actors[SCENE_REFEREE_ACTOR].actor = REF_getState()->actor;
}

// Gives the slot within the side, not the index into the whole actor array, or -1 when the player
// was not placed.
int32_t entryOf(uint32_t side, const MatchPlayer *player)
{
    for (int32_t slot = 0; slot < SCENE_SIDE_ACTORS; slot++)
        if (P().actors[side * SCENE_SIDE_ACTORS + (uint32_t)slot].player == player)
            return slot;
    return -1;
}

// Moves the player and the actor together and leaves everything else of the entry in place. The
// marks belong to the position and are not swapped.
void swapEntries(uint32_t side, int32_t a, int32_t b)
{
    SceneActor *e = P().actors + side * SCENE_SIDE_ACTORS;
    std::swap(e[a].player, e[b].player);
    std::swap(e[a].actor, e[b].actor);
}

} // namespace

ScenePlayer *SCENE_player()
{
    return &g_scene.player;
}

SceneCameraBlock *CUTSCENE_getCamera()
{
    return CAM_getSceneBlock();
}

// Clearing wipes the whole block, so the mirrors and the active bit are put back afterwards from
// the player. Callers must therefore set the mirrors and the stream first; with stream -1 the
// camera stays inactive.
void SCENE_resetCamera()
{
    CAM_clearSceneBlock();
    SceneCameraBlock &c = *CAM_getSceneBlock();
    const ScenePlayer &p = P();
    c.mirrorX = p.mirrorX;
    c.mirrorZ = p.mirrorZ;
    if (p.stream >= 0)
        c.command = SCENECAM_ACTIVE;
}

// Side 255 means the referee, whatever the slot. An entry without an actor gives null, and index
// is written only when an entry is returned.
SceneActor *SCENE_actorEntry(uint32_t side, uint32_t slot, int32_t *index)
{
    int32_t i;
    if (side == 255)
        i = SCENE_REFEREE_ACTOR;
    else if (side < 2 && slot < (uint32_t)SCENE_SIDE_ACTORS)
        i = (int32_t)(side * SCENE_SIDE_ACTORS + slot);
    else
        return nullptr;
    SceneActor *a = &P().actors[i];
    if (!a->actor)
        return nullptr;
    if (index)
        *index = i;
    return a;
}

void SCENE_toWorld(int32_t x, int32_t y, int32_t z, int32_t out[3])
{
    const ScenePlayer &p = P();
    // The mirror is applied before the origin is added, and height is never mirrored. With mirrorX
    // -1 and an origin of 500, x = 100 becomes 400.
    out[0] = x * p.mirrorX + p.origin[0];
    out[1] = y + p.origin[1];
    out[2] = z * p.mirrorZ + p.origin[2];
}

// Puts the star at slot 1 of his side by swapping entries, so it must run after fillActors. No
// player is lost or placed twice. Teams without a star, and stars who are off the pitch or already
// at slot 1, change nothing.
void CUTSCENE_placeStarActor()
{
    ScenePlayer &p = P();
    for (uint32_t team = 0; team < 2; team++) {
        int32_t teamId = MSETUP_getTeam((int32_t)team);
        const uint32_t *star = nullptr;
        for (const auto &s : kStarIds)
            if ((int32_t)s[0] == teamId)
                star = s;
        if (!star)
            continue;
        MatchPlayer *players[MATCH_TEAM_PLAYERS];
        int32_t n = playersOnPitch(MATCH_getTeam(team), players);
        MatchPlayer *found = nullptr;
        for (int32_t i = 0; i < n && !found; i++)
            if (players[i]->record && players[i]->record->id == star[1])
                found = players[i];
        // Sides are relative to the scene's team, so the team number has to be turned into a side
        // before looking for the entry.
        uint32_t side = team == p.sceneTeam ? 0 : 1;
        int32_t entry = found ? entryOf(side, found) : -1;
        if (entry < 0 || entry == 1)
            continue;
        swapEntries(side, entry, 1);
        if (entry == 0) {
            // Actor 0 becomes the team's slot-1 player instead of the one
            // who was actor 1.
            int32_t slotOne = entryOf(side, MATCH_getTeam(team)->players[1]);
            // Does nothing when that player is already actor 0, is the star himself now at 1, or
            // was not placed.
            if (slotOne > 0 && slotOne != 1)
                swapEntries(side, 0, slotOne);
        }
    }
}

namespace {

// Sets the frame that SCENE_toWorld uses. It starts from no mirror and the origin at zero, so a
// scene without a case plays in the pitch's own coordinates.
void placeOrigin()
{
    ScenePlayer &p = P();
    const GamePoint &place = REF_getIncident()->place;
    p.mirrorX = p.mirrorZ = 1;
    p.origin[0] = p.origin[1] = p.origin[2] = 0;
    switch (p.sceneId) {
    case 9:
        // The two axes are mirrored independently here, by the quarter of the pitch the incident
        // lies in; the origin stays at zero.
        p.mirrorX = place.x < 0 ? -1 : 1;
        p.mirrorZ = place.z < 0 ? -1 : 1;
        break;
    case 10:
    case 11:
    case 12: {
        // Both axes take the sign of x, which turns the scene by half a circle instead of
        // reflecting it.
        p.mirrorX = p.mirrorZ = place.x < 0 ? -1 : 1;
        const PitchGeometry *pitch = PITCH_get();
        // The limits are held at 0 or more because std::clamp needs its low bound not above its
        // high one. A half width of 2000 gives 1424, so an incident at x = 1900 is moved in to
        // 1424.
        int32_t hx = std::max(0, pitch->halfWidth - kFarMargin), hz = std::max(0, pitch->halfLength - kFarMargin);
        p.origin[0] = std::clamp(place.x, -hx, hx);
        p.origin[2] = std::clamp(place.z, -hz, hz);
        break;
    }
    case 17:
        // Without an incident player the origin stays at zero.
        if (MatchPlayer *named = REF_incidentPlayer(0)) {
            const GamePoint &at = named->intPosition;
            p.origin[0] = at.x;
            p.origin[1] = at.y;
            p.origin[2] = at.z;
        }
        break;
    default:
        break;
    }
}

// Raises both events while the state is FAILED, then moves to ENDING so that the next
// CUTSCENE_update cleans up through endScene.
void failPreparation()
{
    setState(SCENESTATE_FAILED);
    EVENT_raise(42, nullptr);
    EVENT_raise(44, nullptr);
    setState(SCENESTATE_ENDING);
}

// The steps depend on each other: the preamble sets marks and streams, the side rule gives the
// team that fillActors needs, and the origin, mirrors and stream must be known before
// SCENE_resetCamera copies them.
void prepare()
{
    ScenePlayer &p = P();
    // Drawing also marks the blob as played, even if the preparation fails later on.
    int32_t index = drawBlob(p.sceneId, p.variant);
    if (index < 0) {
        failPreparation();
        return;
    }
    const SceneBlob *blob = SCENE_slotBlob(p.sceneId, p.variant, index);
    p.blob = blob;
    p.slotIndex = index;
    p.keyCount = blob->keyFrames;
    SCENE_runPreamble(blob, SETTINGS_getStadium(SETTINGS_get()), p.marks, &p.preamble);
    p.ending = (uint32_t)p.preamble.ending;
    // The blob may hold more records than the player's array, so the extra ones are left out.
    int32_t n = std::min<int32_t>(blob->animRecords, SCENE_MAXANIMS);
    for (int32_t i = 0; i < n; i++) {
        const uint8_t *r = blob->data + blob->anims + (size_t)i * SCENE_ANIMRECORD;
        DynamicAnimRecord &d = p.anims[i];
        d.entry = nullptr;
        d.flags = (uint32_t)MEM_getle(r + 4, 4);
        std::memcpy(d.name, r + 8, 12);
        // The last of the twelve bytes is overwritten to end the string, so a name keeps at most
        // 11 characters.
        d.name[11] = 0;
    }
    // The handle is kept for endScene to remove the set; a negative one tells it there is nothing
    // to remove.
    p.animBase = Animate_addDynamic(p.anims, n);
    if (p.animBase < 0) {
        failPreparation();
        return;
    }
    p.sceneTeam = sceneTeam(blob->sideRule, p.variant);
    EVENT_raise(146, const_cast<uint8_t *>(blob->data + 32));
    // Only mode 1 takes players as actors; the others leave the entries empty.
    if (p.mode == 1) {
        fillActors();
        CUTSCENE_placeStarActor();
        // A value of -1 means the preamble had no code 3, and the actors' speed scaling is left as
        // it is.
        if (p.preamble.speedScale >= 0)
            for (SceneActor &a : p.actors)
                if (a.actor)
                    ANIM_setSpeedScaleOn(a.actor, (uint32_t)p.preamble.speedScale);
    }
    placeOrigin();
    // Drawn evenly among the allowed streams. A blob without streams gives -1, which also keeps
    // the modulo from dividing by zero.
    p.stream = p.preamble.streamCount > 0
                   ? p.preamble.streams[RNG_next() % (uint32_t)p.preamble.streamCount]
                   : -1;
    MatchBall *ball = MATCH_getBall();
    // Whoever owns the ball gives it up before the scene is marked as prepared.
    if (ball->owner)
        BALL_release(ball->owner);
    p.clock = kKeyFrame;
    p.target = kKeyFrame;
    SCENE_resetCamera();
    setState(SCENESTATE_PREPARED);
    FACE_setEnabled(1);
    EVENT_raise(42, nullptr);
}

// Leaves the state, the scene id, the variant and the selected names alone: endScene reads the
// name count just before calling this, and a new request fills them itself.
void resetPlayer()
{
    ScenePlayer &p = P();
    p.mode = 0;
    p.requestCode = 0;
    p.resultFlag = 0;
    p.scriptCursor = 0;
    // The cursor counts from the start of a sub-block, whose first two bytes are its size.
    p.streamCursor = 2;
    p.keyCounter = 0;
    p.keyCount = 0;
    p.clock = p.target = 0;
    // The mirrors rest at 1, not 0, because SCENE_toWorld multiplies by them.
    p.mirrorX = p.mirrorZ = 1;
    std::memset(p.origin, 0, sizeof p.origin);
    p.scriptStopped = p.streamStopped = 0;
    p.ending = 0;
    p.refereeHeld = 0;
    p.sceneTeam = 0;
    p.ballHolder = nullptr;
    p.animBase = -1;
    p.blob = nullptr;
    p.slotIndex = -1;
    p.stream = -1;
    std::memset(p.actors, 0, sizeof p.actors);
    // Every mark becomes 1, which leaves bit 0x10 clear: no actor is marked until a preamble asks
    // for it.
    std::memset(p.marks, 1, sizeof p.marks);
}

// Must run before resetPlayer, which clears the entries and with them the only list of the players
// to release.
void releaseActors()
{
    for (SceneActor &a : P().actors)
        if (a.player)
            a.player->playerFlags &= ~SCENE_HELD_PLAYERFLAG;
}

// The end of a scene: faces off, the animation set removed, the ball
// holder's ball released, the player idle and reset.
void endScene()
{
    ScenePlayer &p = P();
    // The camera stays where the scene left it until another is selected.
    CAM_getSceneBlock()->command &= ~SCENECAM_ACTIVE;
    FACE_setEnabled(0);
    if (p.animBase >= 0)
        Animate_removeDynamic(p.animBase);
    p.animBase = -1;
    if (p.ballHolder)
        BALL_release(p.ballHolder);
    p.ballHolder = nullptr;
    releaseActors();
    setState(SCENESTATE_IDLE);
    EVENT_raise(45, nullptr);
    // Event 46 goes out only when the last request had selected a record; a request refused before
    // that raises 45 alone.
    if (p.nameCount)
        EVENT_raise(46, nullptr);
    resetPlayer();
}

} // namespace

void CUTSCENE_init()
{
    SCENE_clearRegistry();
    g_scene.player = {};
    SCENE_resetCamera();
    g_scene.loadedCount = 0;
    g_scene.tableCount = 0;
    g_scene.firstRegistered = -1;
    // Comes after the player was zeroed, since zero is not the resting value everywhere: the
    // handle and slot index need -1 and the mirrors 1.
    resetPlayer();
    setState(SCENESTATE_IDLE);
}

// Clears a scene's data but keeps the state. With stop set, the held players are let go first,
// while their entries still exist.
void CUTSCENE_reset(int32_t stop)
{
    if (stop)
        releaseActors();
    uint16_t state = P().state;
    resetPlayer();
    P().state = state;
}

// Chooses the scene, variant and records without touching the state; CUTSCENE_request decides what
// follows. It overwrites the player's data even when it returns -1.
int32_t CUTSCENE_prepareRequest(int32_t code, int32_t mode)
{
    CUTSCENE_reset(0);
    ScenePlayer &p = P();
    p.mode = (uint16_t)mode;
    p.requestCode = code;
    p.nameCount = 0;
    if (mode == 1) {
        // These three codes play even when the scenes option is off; the player count below still
        // applies to them.
        bool always = code == 10 || code == 13 || code == 17;
        if (!always && !SETTINGS_getScenesOption(SETTINGS_get()))
            return -1;
        // Both teams need at least six players on the pitch.
        if (countOnPitch(0) < 6 || countOnPitch(1) <= 5)
            return -1;
    }
    int32_t id = SCENE_sceneForRequest(code, &p.periodIndex, &p.resultFlag);
    if (id < 0)
        return -1;
    // The choice may change the id, a goal's 8 into 19 for example, so the id is stored only
    // afterwards.
    int32_t variant = CUTSCENE_chooseVariant(&id);
    p.sceneId = (uint16_t)id;
    p.variant = (uint16_t)variant;
    if (select(id, variant) == 0)
        return -1;
    EVENT_raise(43, p.names[0]);
    return id;
}

int32_t CUTSCENE_request(int32_t code, int32_t mode, int32_t flag)
{
    int32_t id = CUTSCENE_prepareRequest(code, mode);
    // With flag 1 the answer is returned and no state is set, so the update starts nothing from
    // it.
    if (flag == 1)
        return id;
    if (id >= 0) {
        setState(SCENESTATE_REQUESTED);
        return id;
    }
    // A refused request also goes through ENDING, so the next update runs endScene and its events
    // as for a scene that was played.
    EVENT_raise(44, nullptr);
    setState(SCENESTATE_ENDING);
    return -1;
}

// Acts on two states only. A preparation that fails moves to ENDING inside this call, and the
// cleanup follows at the next one.
void CUTSCENE_update()
{
    switch (P().state) {
    case SCENESTATE_REQUESTED:
        prepare();
        break;
    case SCENESTATE_ENDING:
        endScene();
        break;
    default:
        break;
    }
}

namespace {

// A camera stream is drawn for the positive-z end; the mirror turns it to
// the end it films: the end the incident player's team attacks, or the
// ball's side. After a goal the incident record still names the last foul
// since the kick-off, which says nothing of the goal: the ball, in the net,
// gives the goal's end (an own goal's too).
int16_t streamMirror()
{
    // An incident player without a team falls through to the ball, and a ball at z = 0 counts as
    // the positive end.
    const MatchPlayer *incident = REF_incidentPlayer(0);
    if (AI_getState()->phase != PHASE_GOAL && incident && incident->team)
        return incident->team->side ? -1 : 1;
    return MATCH_getBall()->pos.z < 0 ? -1 : 1;
}

} // namespace

void CUTSCENE_stop(int32_t releaseHold)
{
    uint16_t s = P().state;
    // Ends a scene in whatever stage it is; at rest there is nothing to end, and endScene's events
    // are not raised.
    if (s != SCENESTATE_IDLE && s != 0)
        endScene();
    if (releaseHold)
        AI_releasePlayers();
}

void CUTSCENE_startStream(int32_t stream)
{
    ScenePlayer &p = P();
    // Without a blob, or with a stream it lacks, the call returns before anything is changed.
    if (!p.blob || stream < 0 || stream >= p.blob->subBlocks)
        return;
    p.mode = 2;
    p.stream = stream;
    p.streamCursor = 2;
    p.streamStopped = 0;
    // The script is held still so that only the camera stream runs.
    p.scriptStopped = 1;
    // Set before SCENE_resetCamera, which copies the mirrors into the camera block. Both axes take
    // one sign, so the view is turned and not reflected.
    p.mirrorX = p.mirrorZ = streamMirror();
    SCENE_resetCamera();
    setState(SCENESTATE_PLAYING);
}

int32_t CUTSCENE_playScene(const uint8_t *scene, uint32_t bytes)
{
    // A record of the choreography data: its u16 length, a spare u16, then
    // the scene; only its camera stream plays, over the replayed frame.
    constexpr uint32_t kRecordHead = 4;
    ScenePlayer &p = P();
    // The length is tested first, so the subtraction cannot wrap. The blob is written only when
    // the check succeeds, so a refused record leaves the former one intact. The scene's bytes are
    // not copied and must stay valid while it plays.
    if (!scene || bytes <= kRecordHead ||
        SCENE_checkBlob(scene + kRecordHead, bytes - kRecordHead, &g_scene.replayBlob) < 0)
        return 0;
    CUTSCENE_reset(0);
    p.blob = &g_scene.replayBlob;
    p.keyCount = g_scene.replayBlob.keyFrames;
    SCENE_runPreamble(p.blob, SETTINGS_getStadium(SETTINGS_get()), p.marks, &p.preamble);
    p.clock = kKeyFrame;
    p.target = kKeyFrame;
    // Takes the first allowed stream without a draw, so the same record in the same stadium shows
    // the same camera.
    CUTSCENE_startStream(p.preamble.streamCount > 0 ? p.preamble.streams[0] : 0);
    return 1;
}

int32_t CUTSCENE_getTimeLeft()
{
    const ScenePlayer &p = P();
    if (p.state != SCENESTATE_PLAYING && p.state != SCENESTATE_PREPARED)
        return 0;
    // Four units a key, less eight: with 20 keys and the counter at 5 it gives 60 - 8 = 52. The
    // last two keys give 0, and the signed casts let a counter past the end give 0 as well.
    return std::max(0, ((int32_t)p.keyCount - (int32_t)p.keyCounter) * 4 - 8);
}

// A fresh list replaces the player's current selection; otherwise the last one is returned. The
// names belong to the player and change with the next selection.
int32_t CUTSCENE_listFor(int32_t sceneId, int32_t variant, int32_t fresh, const char (**names)[17])
{
    if (fresh)
        select(sceneId, variant);
    *names = P().names;
    return P().nameCount;
}

int32_t CUTSCENE_isPlaying()
{
    return P().state == SCENESTATE_PLAYING;
}

uint16_t CUTSCENE_getState()
{
    return P().state;
}

void CUTSCENE_setState(uint16_t state)
{
    setState(state);
}

void MATCH_loadScenes()
{
    // Practice passes no archive, so SCENE_loadArchive only clears the old lists and no scene can
    // be selected.
    bool practice = SETTINGS_getMatchType(SETTINGS_get()) == kMatchTypePractice;
    SCENE_loadArchive(practice ? nullptr : MATCH_getDataFile(4), practice ? 0 : MATCH_getDataSize(4));
}

void SCENE_loadArchive(const void *archive, size_t size)
{
    g_scene.loadedCount = 0;
    g_scene.tableCount = 0;
    g_scene.firstRegistered = -1;
    // The mask is taken once, here, and select keeps using it, so the match's settings must be
    // final before the scenes are loaded.
    g_scene.situation = SCENE_situationMask();
    uint32_t offset = 0, bytes = 0;
    if (!archive || !BIG_findentry(archive, size, size, "sctable.sti", 0, &offset, &bytes))
        return;
    const uint8_t *base = static_cast<const uint8_t *>(archive);
    int32_t n = SCENE_readTable(base + offset, bytes, g_scene.table, SCENE_MAXNAMES);
    // The record count was already set to 0, so after a damaged list every selection comes out
    // empty and requests are refused.
    if (n < 0) {
        PRINT_printf(PRINT_ALERT, "MATCH_loadScenes - the scene list is damaged\n");
        return;
    }
    g_scene.tableCount = n;
    for (int32_t i = 0; i < n; i++) {
        const SceneTableRecord &r = g_scene.table[i];
        // The same two-group test as in SCENE_serves, without scene and variant: a blob no request
        // of this match could select is not loaded.
        if (!(r.situationMask & g_scene.situation & 0x3F) || !(r.situationMask & g_scene.situation & 0x1C0))
            continue;
        if (!BIG_findentry(archive, size, size, r.name, 0, &offset, &bytes))
            continue;
        bool again = false;
        for (int32_t k = 0; k < g_scene.loadedCount && !again; k++)
            again = g_scene.loaded[k].data == base + offset;
        if (again)
            continue; // a blob several records name registers once
        // The entry is filled in place and counts only once loadedCount moves on, so a refused
        // blob's entry is used again for the next one. At most one entry is added per record, so
        // the array cannot overflow.
        LoadedBlob &l = g_scene.loaded[g_scene.loadedCount];
        std::memcpy(l.name, r.name, sizeof l.name);
        // Points into the archive, which must stay in memory until MATCH_unloadScenes.
        l.data = base + offset;
        int32_t result = CUTSCENE_register(-1, l.data, bytes);
        l.registered = result == SCENE_REGISTERED;
        if (!l.registered) {
            PRINT_printf(PRINT_ALERT, "MATCH_loadScenes - scene %s refused (%d)\n", r.name, (int)result);
            continue;
        }
        if (g_scene.firstRegistered < 0)
            g_scene.firstRegistered = g_scene.loadedCount;
        g_scene.loadedCount++;
    }
}

// Uses the same override of -1 as the registration, so each blob is looked for in the slot it was
// put in. With the loaded count at 0, no blob counts as selected any more.
void MATCH_unloadScenes()
{
    for (int32_t i = 0; i < g_scene.loadedCount; i++)
        if (g_scene.loaded[i].registered)
            CUTSCENE_unregister(-1, g_scene.loaded[i].data);
    g_scene.loadedCount = 0;
    g_scene.firstRegistered = -1;
}
