// A playing scene's step: the scene clock in key frames of 4 frames, the
// script's commands for the actors, the ball and the commentary, and the
// camera stream's commands for the scene camera. The blob was checked whole
// when it registered, so every command read here lies inside its part.
#include "game/match/scenes.h"
#include "game/match/scenes/sceneplayer.h"

#include "engine/mem/byteorder.h"
#include "game/audio/commentary.h"
#include "game/audio/maud.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/kick.h"
#include "game/match/event.h"
#include "game/match/referee.h"
#include "game/match/team.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"
#include "game/motion/face.h"
#include "game/present/cam.h"
#include "game/present/replay.h"
#include "game/present/scenecam.h"

#include <cstring>

namespace {

constexpr int32_t kKeyFrame = 4 << 16;
constexpr int32_t kFarPoint = 14000;
constexpr int32_t kOffPitch = 14400;
constexpr int32_t kPresentHeight = 0x8000000;
constexpr int32_t kCameraTicksPerSecond = 15;
constexpr int32_t kReferee = SCENE_REFEREE_ACTOR;
constexpr int32_t kBall = SCENE_REFEREE_ACTOR + 1;

// The case numbers of commentary codes 2..9 and 10..19.
constexpr int32_t kFirstLines[8] = {0, 1, 2, 5, 8, 6, 7, 9};
constexpr int32_t kSecondLines[10] = {0, 1, 2, 5, 8, 3, 4, 6, 7, 9};

ScenePlayer &P()
{
    return *SCENE_player();
}

// Reads a command's fields from the cursor on.
struct Reader {
    const uint8_t *blob;
    uint32_t at;
    uint32_t u16()
    {
        uint32_t v = (uint32_t)MEM_getle(blob + at, 2);
        at += 2;
        return v;
    }
    int32_t i16() { return (int16_t)u16(); }
    uint32_t u8() { return blob[at++]; }
    uint32_t u32()
    {
        uint32_t v = (uint32_t)MEM_getle(blob + at, 4);
        at += 4;
        return v;
    }
    void align4() { at = (at + 3) & ~3u; }
};

// Degrees to 1024 units a turn, the magnitude rounded half up.
int32_t toUnits(int32_t degrees)
{
    int32_t m = degrees < 0 ? -degrees : degrees;
    int32_t u = (m * 1024 + 180) / 360;
    return degrees < 0 ? -u : u;
}

int32_t cameraTime(uint32_t t)
{
    return (int32_t)(((int64_t)t << 16) / kCameraTicksPerSecond);
}

void speedScaleAll(uint32_t on)
{
    for (SceneActor &a : P().actors)
        if (a.actor)
            ANIM_setSpeedScaleOn(a.actor, on);
}

void readyActors()
{
    ScenePlayer &p = P();
    bool offPitch = p.sceneId == 14 || p.sceneId == 15 || p.sceneId == 16 || p.sceneId == 18;
    for (int32_t i = 0; i < SCENE_ACTORS; i++) {
        SceneActor &a = p.actors[i];
        if (!a.actor)
            continue;
        if (i != kReferee && ANIM_isActing(a.actor))
            ANIM_stop(a.actor);
        ANIM_setTurnRate(a.actor, 0);
        ANIM_setPlaybackRate(a.actor, 1 << 16);
        ANIM_setSpeedScaleOn(a.actor, 1);
        if (i != kReferee && offPitch) {
            const int32_t far[3] = {kFarPoint, 0, kFarPoint};
            ANIM_placeAt(a.actor, far, nullptr);
        }
    }
    LINESMAN_startPeriod();
}

void stepActors()
{
    ScenePlayer &p = P();
    for (int32_t i = 0; i < SCENE_ACTORS; i++) {
        SceneActor &a = p.actors[i];
        if (!a.actor)
            continue;
        bool held = i == kReferee ? p.refereeHeld != 0 : (a.flags & SCENEACTOR_HELD) != 0;
        if (!held)
            ANIM_applyTurn(a.actor);
        else if (a.player)
            a.player->playerFlags |= SCENE_HELD_PLAYERFLAG;
        if ((a.flags & SCENEACTOR_EASING) && a.stepCounter < a.steps) {
            a.easeStart += a.easeStep;
            a.stepCounter++;
            ANIM_setHeightOffset(a.actor, a.stepCounter == a.steps ? a.easeEnd : a.easeStart >> 16);
            if (a.stepCounter == a.steps)
                a.flags &= ~SCENEACTOR_EASING;
        }
    }
}

void startMotion(SceneActor *a, Reader &r)
{
    const ScenePlayer &p = P();
    int32_t h = (int32_t)r.u16();
    int32_t index = (int32_t)r.u16();
    int32_t start = (int32_t)r.u8() * 2;
    int32_t blend = (int32_t)r.u8();
    int32_t mirror = 0;
    h = SCENE_motionHeading(h, p.mirrorX, p.mirrorZ, &mirror);
    if (p.animBase >= 0)
        ANIM_startMotion(a->actor, p.animBase + index, toUnits(h), start, blend, mirror);
}

void easeHeight(SceneActor *a, Reader &r)
{
    r.align4();
    int32_t start = (int32_t)r.u32(), end = (int32_t)r.u32();
    r.u32();
    int32_t n = (int32_t)r.u32();
    r.u32();
    if (start == kPresentHeight)
        start = ANIM_getHeightOffset(a->actor);
    if (n <= 0) {
        // No steps to ease over: the end height at once.
        ANIM_setHeightOffset(a->actor, end);
        a->flags &= ~SCENEACTOR_EASING;
        return;
    }
    ANIM_setHeightOffset(a->actor, start);
    a->easeStart = (int32_t)((int64_t)start << 16);
    a->easeEnd = end;
    a->easeStep = (int32_t)((((int64_t)end - start) << 16) / n);
    a->steps = n;
    a->stepCounter = 0;
    a->flags |= SCENEACTOR_EASING;
}

// Opcodes below 118: actor commands. Those with no player do nothing.
void actorCommand(uint32_t op, Reader &r, uint32_t startAt)
{
    ScenePlayer &p = P();
    uint32_t side = r.u8(), slot = r.u8();
    int32_t index = -1;
    SceneActor *a = SCENE_actorEntry(side, slot, &index);
    uint32_t next = startAt + SCENE_scriptCommandSize(r.blob, startAt);
    auto point = [&](int32_t out[3]) {
        int32_t x = r.i16(), z = r.i16();
        SCENE_toWorld(x, 0, z, out);
    };
    if (a) {
        switch (op) {
        case 100:
            startMotion(a, r);
            break;
        case 101: {
            int32_t rate = r.i16() * p.mirrorZ;
            if (p.sceneId == 0 || p.sceneId == 1)
                rate *= p.mirrorX;
            ANIM_setTurnRate(a->actor, toUnits(rate));
            break;
        }
        case 102: {
            uint32_t whole = r.u16(), fraction = r.u16();
            int32_t rate = (int32_t)(whole << 16 | fraction);
            ANIM_setPlaybackRate(a->actor, rate);
            FACE_setRate(index, rate);
            break;
        }
        case 103:
        case 104: {
            int32_t at[3];
            point(at);
            if (op == 103)
                ANIM_setTarget(a->actor, at);
            else
                ANIM_teleport(a->actor, at);
            break;
        }
        case 107:
            ANIM_setHeightOffset(a->actor, r.i16());
            break;
        case 108: {
            int32_t flag = r.i16();
            if (a->player) {
                BALL_take(a->player, flag);
                p.ballHolder = a->player;
            }
            break;
        }
        case 109:
            if (a->player) {
                BALL_release(a->player);
                p.ballHolder = nullptr;
            }
            break;
        case 110: {
            int32_t at[3] = {p.mirrorX * kOffPitch + p.origin[0], p.origin[1], p.mirrorZ * kOffPitch + p.origin[2]};
            ANIM_teleport(a->actor, at);
            ANIM_startMotion(a->actor, 1, 0, 0, 0, 0);
            break;
        }
        case 111:
            ANIM_setHeadYaw(a->actor, toUnits(r.i16()));
            break;
        case 112:
            ANIM_setHeadPitch(a->actor, toUnits(r.i16()));
            break;
        case 114: {
            uint32_t flag = r.u8();
            r.u8();
            ANIM_setSpeedScaleOn(a->actor, flag & 1);
            break;
        }
        case 115: {
            r.align4();
            bool hold = r.u32() != 0;
            if (index == kReferee) {
                p.refereeHeld = hold ? 1 : 0;
            } else if (hold) {
                a->flags |= SCENEACTOR_HELD;
            } else {
                a->flags &= ~SCENEACTOR_HELD;
                if (a->player)
                    a->player->playerFlags &= ~SCENE_HELD_PLAYERFLAG;
            }
            break;
        }
        case 116:
            easeHeight(a, r);
            break;
        case 117: {
            uint32_t clip = r.u16(), blend = r.u16();
            ANIM_playFace(index, clip, blend);
            break;
        }
        default:
            break;
        }
    }
    r.at = next;
}

void controlCommand(uint32_t op, Reader &r)
{
    switch (op) {
    case 200: {
        uint32_t code = r.u16();
        if (code >= 2 && code <= 9)
            COMM_saySceneLine(kFirstLines[code - 2]);
        else if (code >= 10 && code <= 19)
            COMM_saySceneLine2(kSecondLines[code - 10]);
        else if (code == 20)
            MAUD_sceneCue();
        else if (code == 21)
            COMM_onCardScene();
        break;
    }
    case 201:
        r.u16();
        EVENT_raise(117, nullptr);
        break;
    case 202:
        P().scriptStopped = 1;
        break;
    case 203:
        EVENT_raise(121, nullptr);
        break;
    case 204:
        EVENT_raise(124, nullptr);
        break;
    case 205: {
        uint32_t value = r.u16();
        EVENT_raise(125, &value);
        break;
    }
    case 206: {
        r.align4();
        uint8_t block[24];
        std::memcpy(block, r.blob + r.at, sizeof block);
        uint32_t words = (uint32_t)MEM_getle(block + 16, 2);
        // The words' place is given as their offset in the blob: the blob
        // itself is never written.
        MEM_putle(block + 20, words ? r.at + 24 : 0, 4);
        r.at += 24 + 4 * words;
        EVENT_raise(140, block);
        break;
    }
    case 212:
        speedScaleAll(r.u16() ? 1 : 0);
        break;
    default:
        break; // 207..211 and 213..215 do nothing
    }
}

void ballCommand(uint32_t op, Reader &r)
{
    int32_t x = r.i16(), y = r.i16(), z = r.i16();
    int32_t at[3];
    SCENE_toWorld(x, y, z, at);
    GamePoint target = {at[0], at[1], at[2]};
    if (op == 300) {
        BALL_setPosition(&target, 0, 0);
        return;
    }
    int32_t speed = (int32_t)r.u16() * 4;
    if (op == 301)
        KICK_launchTo(nullptr, &target, speed, 0, 0);
    else
        KICK_passGround(nullptr, &target, speed, 0);
}

// A camera-stream object: an actor entry (one holding nobody stands for the
// referee), 255 the referee, 254 the ball. The camera follows the triple the
// pointer names: the live actor's or ball's 16.16 position, or in a replay
// stream the replay's target.
const int32_t *streamObject(Reader &r)
{
    uint32_t side = r.u8(), slot = r.u8();
    int32_t object;
    if (side == 254)
        object = kBall;
    else if (side == 255)
        object = kReferee;
    else {
        int32_t index = kReferee;
        object = SCENE_actorEntry(side, slot, &index) ? index : kReferee;
    }
    if (P().mode == 2)
        return object == kReferee ? REPLAY_targetReferee() : REPLAY_targetObject(object == kBall ? -2 : object);
    if (object == kBall)
        return &MATCH_getBall()->pos16.x;
    AnimActor *actor = P().actors[object].actor;
    return actor ? ANIM_getPosition(actor) : nullptr;
}

int32_t fixed(int32_t whole)
{
    return (int32_t)((uint32_t)whole << 16);
}

void streamPoint(Reader &r, int32_t out[3])
{
    int32_t x = r.i16(), y = r.i16(), z = r.i16();
    SCENE_toWorld(x, y, z, out);
    for (int32_t k = 0; k < 3; k++)
        out[k] = fixed(out[k]);
}

// An offset of three i16 under the mirrors, 16.16.
void streamOffset(Reader &r, int32_t out[3])
{
    const ScenePlayer &p = P();
    out[0] = fixed(r.i16() * p.mirrorX);
    out[1] = fixed(r.i16());
    out[2] = fixed(r.i16() * p.mirrorZ);
}

// Angles of 65536 a turn, as the mirrors turn them: the x mirror negates the
// heading, the z mirror turns it about the half turn; the second angle of a
// pair (the pitch) is kept.
uint16_t mirrorHeading(uint32_t a)
{
    const ScenePlayer &p = P();
    int32_t h = (int32_t)a;
    if (p.mirrorX == -1)
        h = -h;
    if (p.mirrorZ == -1)
        h = 32768 - h;
    return (uint16_t)h;
}

// The angle word of 404 and 405 is the scene's field of view, given in
// degrees: the camera's angle units are 65536 a turn.
int32_t fieldOfView(uint32_t degrees)
{
    return toUnits((int32_t)degrees) * 64;
}

void request(SceneCameraBlock &c, uint32_t bits)
{
    c.command |= SCENECAM_REQUEST | bits;
}

// What places the camera itself, and what steers its look-at point: a new
// behaviour of either kind ends the running one of that kind.
constexpr uint32_t kPlacing = SCENECAM_MOVE | SCENECAM_SWEEP | SCENECAM_SPLINE | SCENECAM_FOLLOW | SCENECAM_FOLLOWX |
                              SCENECAM_FOLLOWZ | SCENECAM_ORBIT;
constexpr uint32_t kLooking = SCENECAM_PAN | SCENECAM_LOOKSPLINE | SCENECAM_LOOKMOVE;

// The look-at point the camera has now: its own while camera 17 runs, else
// where the scene last put it.
void currentLook(const SceneCameraBlock &c, int32_t out[3])
{
    if (CAM_isrunning() && CAM_getCurrent() == 17) {
        CAM_getLook(out);
        return;
    }
    for (int32_t k = 0; k < 3; k++)
        out[k] = c.anchor[k] + c.lookOffset[k];
}

void follow(SceneCameraBlock &c, const int32_t *object, uint32_t axes)
{
    c.follow = object;
    c.mode = (c.mode & ~kPlacing) | SCENECAM_FOLLOW | SCENECAM_ANGLESFROMMOVES | axes;
    request(c, SCENECAM_REQ_FOLLOW);
}

// The position of orbits: b (16.16 degrees a second of the scene clock)
// around the look-at point over t / 15 seconds, climbing to height.
void orbit(SceneCameraBlock &c, int32_t height, int32_t amount, uint32_t t)
{
    c.orbitTargetHeight = height;
    c.orbitAmount = amount;
    c.orbitDuration = (int32_t)(t / kCameraTicksPerSecond);
    c.mode = (c.mode & ~kPlacing) | SCENECAM_ORBIT;
    request(c, SCENECAM_REQ_ORBIT);
}

// A spline along the blob's camera track, or nothing for a track it lacks.
// A track's times count simulation ticks from here on, not the stream's
// fifteenths of a second: camera 17 moves its follower on by its own step.
void spline(SceneCameraBlock &c, uint32_t selector, int32_t track)
{
    const ScenePlayer &p = P();
    uint32_t count = 0;
    uint32_t segments = p.blob && track >= 0 ? SCENE_trackSegments(p.blob, (uint32_t)track, &count) : 0;
    if (!segments || count == 0)
        return;
    SplineFollower &f = c.followers[selector];
    f.path = p.blob->data + p.blob->track + (size_t)track * SCENE_TRACKRECORD;
    f.segments = p.blob->data + segments;
    f.segmentCount = (int32_t)count;
    for (int32_t k = 0; k < 3; k++)
        c.splineOrigin[k] = fixed(p.origin[k]);
    if (selector == 0) {
        c.mode = (c.mode & ~kPlacing) | SCENECAM_SPLINE;
        request(c, SCENECAM_REQ_SPLINE);
    } else {
        c.mode = (c.mode & ~kLooking) | SCENECAM_LOOKSPLINE;
        request(c, SCENECAM_REQ_LOOKSPLINE);
    }
}

void pan(SceneCameraBlock &c, int32_t time)
{
    c.lookDuration = time;
    c.lookStart = c.clock;
    c.mode = (c.mode & ~kLooking) | SCENECAM_PAN;
    request(c, SCENECAM_REQ_PAN);
}

void streamCommand(uint32_t op, Reader &r)
{
    ScenePlayer &p = P();
    SceneCameraBlock &c = *CUTSCENE_getCamera();
    int32_t pt[3];
    switch (op) {
    case 400: {
        int32_t t = cameraTime(r.u16());
        streamPoint(r, pt);
        std::memcpy(c.moveFrom, c.point, sizeof c.moveFrom);
        std::memcpy(c.moveTo, pt, sizeof c.moveTo);
        c.moveDuration = t;
        c.mode = (c.mode & ~kPlacing) | SCENECAM_MOVE | SCENECAM_ANGLESFROMMOVES;
        request(c, SCENECAM_REQ_MOVE);
        break;
    }
    case 401:
        streamPoint(r, c.point);
        c.mode &= ~kPlacing;
        request(c, SCENECAM_REQ_PLACE);
        break;
    case 402: {
        int32_t t = cameraTime(r.u16());
        streamPoint(r, pt);
        currentLook(c, c.lookFrom);
        std::memcpy(c.lookTo, pt, sizeof c.lookTo);
        c.lookDuration = t;
        c.lookObject = nullptr;
        c.mode = (c.mode & ~kLooking) | SCENECAM_LOOKMOVE;
        request(c, SCENECAM_REQ_LOOKMOVE);
        break;
    }
    case 403:
    case 410:
        streamPoint(r, c.anchor);
        if (op == 403)
            std::memset(c.lookOffset, 0, sizeof c.lookOffset);
        c.lookObject = nullptr;
        c.mode &= ~kLooking;
        request(c, SCENECAM_REQ_LOOKANCHOR);
        break;
    case 404:
        c.fovDuration = cameraTime(r.u16());
        c.fovFrom = c.sceneFov;
        c.fovTo = fieldOfView(r.u16());
        c.mode |= SCENECAM_FOVMOVE;
        request(c, SCENECAM_REQ_FOVMOVE);
        break;
    case 405:
        c.sceneFov = fieldOfView(r.u16());
        c.mode &= ~SCENECAM_FOVMOVE;
        request(c, SCENECAM_REQ_FOV);
        break;
    case 406:
        p.streamStopped = 1;
        break;
    case 407:
        follow(c, streamObject(r), 0);
        break;
    case 408:
        c.follow = nullptr;
        c.mode &= ~(SCENECAM_FOLLOW | SCENECAM_FOLLOWX | SCENECAM_FOLLOWZ);
        break;
    case 409:
        c.lookObject = streamObject(r);
        c.mode &= ~kLooking;
        request(c, SCENECAM_REQ_LOOKOBJECT);
        break;
    case 411: {
        // The second follow mode keeps the height and follows x and z at once.
        const int32_t *object = streamObject(r);
        follow(c, object, r.u16() ? SCENECAM_FOLLOWX | SCENECAM_FOLLOWZ : 0);
        break;
    }
    case 412:
        streamOffset(r, c.lookOffset);
        if (!c.lookObject && !(c.mode & kLooking))
            request(c, SCENECAM_REQ_LOOKANCHOR);
        break;
    case 413: {
        r.align4();
        int32_t height = (int32_t)(r.u32() << 16);
        int32_t amount = (int32_t)r.u32() * p.mirrorX * p.mirrorZ;
        orbit(c, height, amount, r.u32());
        break;
    }
    case 414: {
        uint32_t selector = r.u16() ? 1 : 0;
        spline(c, selector, r.i16());
        break;
    }
    case 415: {
        r.align4();
        int32_t amount = (int32_t)r.u32();
        orbit(c, c.point[1], amount, r.u32());
        break;
    }
    case 416:
        c.extra = r.i16() * p.mirrorX * p.mirrorZ * 1024;
        break;
    case 417: {
        Reader copy = r;
        controlCommand(206, copy);
        r = copy;
        break;
    }
    case 418:
        c.panTargetHeading = mirrorHeading(r.u16());
        c.panTargetPitch = (uint16_t)r.u16();
        pan(c, 0);
        break;
    case 419: {
        int32_t t = cameraTime(r.u16());
        c.savedHeading = mirrorHeading(r.u16());
        c.savedPitch = (uint16_t)r.u16();
        c.panTargetHeading = mirrorHeading(r.u16());
        c.panTargetPitch = (uint16_t)r.u16();
        pan(c, t);
        break;
    }
    case 420: {
        const int32_t *object = streamObject(r);
        int32_t off[3];
        streamOffset(r, off);
        for (int32_t k = 0; k < 3; k++)
            c.point[k] = (object ? object[k] : 0) + off[k];
        c.mode &= ~kPlacing;
        request(c, SCENECAM_REQ_PLACE);
        break;
    }
    case 423: {
        uint32_t value = r.u16() & 0xF;
        int32_t index = r.i16();
        if (index == -1)
            index = kReferee;
        // The index comes from the blob: one past the marks is ignored.
        if (index >= 0 && index < SCENE_MARKS)
            p.marks[index] = (uint8_t)((p.marks[index] & 0xF0) | value);
        break;
    }
    case 424: {
        uint32_t value = r.u16() & 0xF;
        for (uint8_t &m : p.marks)
            m = (uint8_t)((m & 0xF0) | value);
        break;
    }
    default:
        break; // 421, 422 and unknown codes: the opcode alone
    }
}

// The entry at the cursor when it has this key frame: its commands run and
// the cursor moves past them.
bool runEntry(uint32_t begin, uint32_t end, uint16_t *cursor, bool script)
{
    const ScenePlayer &p = P();
    const uint8_t *d = p.blob->data;
    uint32_t at = begin + *cursor;
    if (at + 4 > end || MEM_getle(d + at, 2) != p.keyCounter)
        return false;
    uint32_t count = (uint32_t)MEM_getle(d + at + 2, 2);
    Reader r{d, at + 4};
    for (uint32_t c = 0; c < count && r.at + 2 <= end; c++) {
        uint32_t startAt = r.at;
        uint32_t op = r.u16();
        if (script) {
            if (op < 100) {
                r.at = startAt + 4;
            } else if (op < 118) {
                actorCommand(op, r, startAt);
            } else if (op >= 300 && op <= 302) {
                ballCommand(op, r);
            } else if (op >= 200 && op <= 215) {
                controlCommand(op, r);
            } else {
                // An unknown command ends the entry: nothing after it is
                // read (the load's walk stopped there too).
                r.at = end;
                break;
            }
        } else {
            streamCommand(op, r);
        }
    }
    *cursor = (uint16_t)(r.at - begin);
    return true;
}

void runKey()
{
    const ScenePlayer &p = P();
    runEntry(p.blob->script, p.blob->script + p.blob->scriptSize, &P().scriptCursor, true);
}

void runStreamKey()
{
    ScenePlayer &p = P();
    uint32_t at = SCENE_subBlock(p.blob, p.stream);
    uint32_t size = (uint32_t)MEM_getle(p.blob->data + at, 2);
    runEntry(at, at + size, &p.streamCursor, false);
}

} // namespace

int32_t SCENE_motionHeading(int32_t h, int32_t mirrorX, int32_t mirrorZ, int32_t *mirror)
{
    if (mirrorX == -1)
        h = 360 - h;
    if (mirrorZ == -1)
        h = h > 180 ? 540 - h : 180 - h;
    *mirror = (mirrorX == -1) != (mirrorZ == -1) ? 1 : 0;
    return h;
}

void CUTSCENE_step(int32_t amount)
{
    ScenePlayer &p = P();
    if (p.state != SCENESTATE_PLAYING || !p.blob)
        return;
    SceneCameraBlock &camera = *CUTSCENE_getCamera();
    camera.clock += p.mode == 1 ? amount / 60 : REPLAY_getPlaybackFactor() / 60;
    p.target += amount;
    ANIM_setTimeStep(amount);
    while (p.clock <= p.target && p.state == SCENESTATE_PLAYING) {
        if (p.keyCounter == 0 && p.mode == 1)
            readyActors();
        stepActors();
        if (!p.scriptStopped)
            runKey();
        if (!p.streamStopped && p.stream >= 0)
            runStreamKey();
        p.clock += kKeyFrame;
        uint32_t k = p.keyCounter++;
        if (k == 0)
            EVENT_raise(47, nullptr);
        if (p.keyCount >= 2 && k == (uint32_t)p.keyCount - 2)
            EVENT_raise(44, nullptr);
        if (k + 1 >= p.keyCount)
            CUTSCENE_setState(SCENESTATE_ENDING);
    }
}
