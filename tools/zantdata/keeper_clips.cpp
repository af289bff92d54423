// The goalkeeper's clip family made from its parameters: the contact frame
// grows with the reach (a longer dive takes longer), the touch window opens
// four frames before contact and closes four after (a kept ball: never), a dive or slide ends
// lying, a standing save barely moves his root, a punch follows through, and
// the hands' travel at contact (root plus body track) is exactly SIDE, AHEAD.
#include "tools/zantdata/keeper_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

enum class Stance { STAND, DIVE, SLIDE, JUMP };
enum class Kind { CATCH, PARRY, SMOTHER };

constexpr double kReady = 46;        // pelvis height of the ready stance
constexpr double kLying = 10;        // pelvis height lying on the ground
constexpr double kHands[4] = {12, 56, 100, 128}; // ball point height at contact by level
constexpr double kDiveSpeed = 8;     // the body's most a tick in a dive
constexpr int32_t kWindow = 4;       // frames either side of contact that touch
constexpr double kFollowAhead = 16;  // a punch's follow-through past contact
constexpr double kFollowUp = 24;
constexpr int32_t kParryKeys = 3;    // a diving parry's push past contact: keys,
constexpr double kParryWide = 24;    // wide
constexpr double kParryBack = 9;     // and toward his goal line

bool levelOf(const std::string &w, int32_t *level)
{
    static const char *kNames[4] = {"low", "middle", "high", "top"};
    for (int32_t i = 0; i < 4; i++)
        if (w == kNames[i])
            return (*level = i), true;
    return false;
}

bool number(const std::string &w, double *out)
{
    char *end = nullptr;
    *out = std::strtod(w.c_str(), &end);
    return !w.empty() && *end == 0 && std::fabs(*out) <= 400;
}

// The pose he reaches the ball in.
std::string contactPose(Stance s, Kind k, int32_t level)
{
    if (s == Stance::SLIDE)
        return "slide";
    if (s == Stance::DIVE)
        return level == 0 ? "divelo" : level == 1 ? "divemid" : "divehigh";
    if (level >= 2)
        return "armsup";
    if (level == 0)
        return k == Kind::CATCH ? "kneel" : "block";
    return k == Kind::PARRY ? "armsout" : "catch";
}

} // namespace

bool KEEPERCLIP_make(const std::vector<std::string> &words, MotionClipSource *clip, std::string *why)
{
    int32_t level = 0;
    double side = 0, ahead = 0;
    if (words.size() < 6 || !levelOf(words[1], &level) || !number(words[2], &side) || !number(words[3], &ahead)) {
        *why = "expected keeper NAME LEVEL SIDE AHEAD KIND STANCE [hold] [fromhold] [over]";
        return false;
    }
    Kind kind;
    if (words[4] == "catch")
        kind = Kind::CATCH;
    else if (words[4] == "parry")
        kind = Kind::PARRY;
    else if (words[4] == "smother")
        kind = Kind::SMOTHER;
    else
        return (*why = "keeper KIND is catch, parry or smother, not " + words[4]), false;
    Stance stance;
    if (words[5] == "stand")
        stance = Stance::STAND;
    else if (words[5] == "dive")
        stance = Stance::DIVE;
    else if (words[5] == "slide")
        stance = Stance::SLIDE;
    else if (words[5] == "jump")
        stance = Stance::JUMP;
    else
        return (*why = "keeper STANCE is stand, dive, slide or jump, not " + words[5]), false;
    bool hold = false, fromHold = false, over = false;
    for (size_t i = 6; i < words.size(); i++) {
        if (words[i] == "hold")
            hold = true;
        else if (words[i] == "fromhold")
            fromHold = true;
        else if (words[i] == "over")
            over = true;
        else
            return (*why = "unknown keeper word " + words[i]), false;
    }
    if (words[0].size() > 9)
        return (*why = "clip name " + words[0] + " longer than 9 characters"), false;

    bool lies = stance == Stance::DIVE || stance == Stance::SLIDE;
    double reach = std::hypot(side, ahead);
    // Of the hands' travel the root carries most in a dive, little standing.
    double share = lies ? 0.7 : stance == Stance::JUMP ? 0.5 : 0.15;
    // Contact frames: even, so that contact falls on a key. A dive carries
    // his body no faster than 8 a tick, about his sprint: the longest dives
    // meet the ball 18 frames in, so a corner shot from close in can beat him.
    int32_t contact = (int32_t)std::lround((lies ? 6 + reach / 18 : 6 + reach / 32) / 2) * 2;
    if (lies)
        contact = std::max(contact, (int32_t)std::ceil(share * reach / kDiveSpeed / 2) * 2);
    contact = std::clamp(contact, 6, 30);
    int32_t kc = contact / 2;
    int32_t keys = kc + (lies ? 8 : 5);
    int32_t last = keys - 1;

    MotionClipSource &c = *clip;
    c = MotionClipSource{};
    c.name = words[0];
    c.keys = keys;
    // Inside the window the hands carry the ball and event B lets it go: a
    // ball kept (caught, smothered, or a hold the next clip continues) keeps
    // event B past the clip's end.
    c.eventA = fromHold ? 0 : contact - kWindow;
    c.eventB = hold || kind != Kind::PARRY ? 2 * last + 2 : contact + kWindow;
    c.contact = contact;

    double rootY = lies ? (level == 0 ? 16 : level == 1 ? 28 : 52) : stance == Stance::JUMP ? 70 : level == 0 ? 30 : kReady;
    double hands = kHands[level];
    c.poses = {{0, fromHold ? "catch" : "kpready"}, {std::max(1, kc / 3), "crouch"}, {kc, contactPose(stance, kind, level)}};
    c.root = {{0, {0, kReady, 0}}, {std::max(1, kc / 3), {0.1 * side, 38, 0.1 * ahead}},
              {kc, {share * side, rootY, share * ahead}}};
    c.body = {{0, {0, 50, 12}}, {kc, {(1 - share) * side, hands, (1 - share) * ahead}}};
    double roll = reach > 0 ? side / reach : 0, pitch = reach > 0 ? ahead / reach : 0;
    double tilt = lies ? (level == 2 ? 60 : 80) : 0;
    c.lean = {{0, {0, 0, 0}}, {kc, {tilt * pitch, tilt * roll, 0}}};
    if (lies) {
        // A diving parry pushes the ball on wide, round the post, through the
        // touch window past contact: the ball leaves along the hands' step, and hands
        // pulled back in as he lands would knock it down at his side for him
        // to gather. They keep their height while his body starts to fall.
        if (kind == Kind::PARRY)
            c.body.push_back({kc + kParryKeys, {(1 - share) * side + kParryWide * roll, hands,
                                       (1 - share) * ahead - kParryBack}});
        c.poses.push_back({last, kind == Kind::CATCH || kind == Kind::SMOTHER ? "tuck" : "lie"});
        c.root.push_back({last, {0.8 * side, kLying, 0.8 * ahead}});
        c.body.push_back({last, {0.1 * side, 12, 0.1 * ahead}});
        c.lean.push_back({last, {90 * pitch, 90 * roll, 0}});
    } else {
        // A punch follows through, forward and up, for two keys past contact:
        // the ball leaves along the hands' step, and a body falling back from
        // contact would knock it into the ground at his feet.
        // A tip over the bar follows through up and back over his head.
        if (stance == Stance::JUMP && kind == Kind::PARRY)
            c.body.push_back({kc + 2, {(1 - share) * side + kFollowAhead * roll, hands + kFollowUp,
                                       (1 - share) * ahead + (over ? -kFollowAhead : kFollowAhead * pitch)}});
        c.poses.push_back({last, kind == Kind::CATCH ? "catch" : "kpready"});
        c.root.push_back({last, {share * side, kReady, share * ahead}});
        c.body.push_back({last, {0, 56, 12}});
        c.lean.push_back({last, {0, 0, 0}});
    }
    return true;
}
