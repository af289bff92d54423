// The stand-in clips: a motion's kind is read from its name (its speed per
// tick, whether it travels backward or sideways, whether it is an action with
// event frames) and turned into key words for the motion writer.
#include "tools/animlab/animlab_clips.h"

#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/motion_writer.h"

#include <cstring>

namespace {

struct Kind {
    const char *prefix;
    int32_t keys;
    double speed;   // units per tick along the clip's travel
    int32_t travel; // 0 forward, 1 backward, 2 sideways
    int32_t eventA, eventB, contact; // 256-unit frames, -1 none
};

// First match wins; the last row takes everything else as a short action.
constexpr Kind kKinds[] = {
    {"AAAAAA", 1, 0, 0, -1, -1, -1},   {"STAND", 21, 0, 0, -1, -1, -1},   {"KPSTAND", 21, 0, 0, -1, -1, -1},
    {"WAIT", 41, 0, 0, -1, -1, -1},    {"WALK", 17, 2.0, 0, -1, -1, -1},  {"KPWALK", 17, 2.0, 0, -1, -1, -1},
    {"JOG", 13, 4.0, 0, -1, -1, -1},   {"RUN", 11, 6.0, 0, -1, -1, -1},   {"SPRINT", 9, 9.0, 0, -1, -1, -1},
    {"DRIBBLE", 13, 4.0, 0, -1, -1, -1}, {"STUMBRUN", 11, 5.0, 0, -1, -1, -1}, {"BACKWALK", 17, 1.5, 1, -1, -1, -1},
    {"BACKRUN", 13, 3.5, 1, -1, -1, -1}, {"SIDE", 15, 2.0, 2, -1, -1, -1}, {"KPSIDE", 15, 2.0, 2, -1, -1, -1},
    {"CROSSRUN", 13, 3.5, 2, -1, -1, -1}, {"STUMBSIDE", 15, 2.0, 2, -1, -1, -1},
    {"FALL", 25, 1.0, 0, 10, 30, -1},  {"SLIDE", 21, 4.0, 0, 8, 24, 10},  {"GETUP", 21, 0, 0, -1, 28, -1},
    {"KPDIVE", 17, 3.0, 2, 8, 20, 9},  {"", 16, 0.5, 0, 8, 20, 12},
};

const Kind &kindOf(const std::string &name)
{
    for (const Kind &k : kKinds)
        if (name.compare(0, std::strlen(k.prefix), k.prefix) == 0)
            return k;
    return kKinds[sizeof kKinds / sizeof kKinds[0] - 1];
}

MotionClipWords clipWords(const Kind &k)
{
    MotionClipWords clip;
    clip.eventA = k.eventA;
    clip.eventB = k.eventB;
    clip.contact = k.contact;
    int32_t size = MOTW_keySize(0, 0);
    for (int32_t key = 0; key < k.keys; key++) {
        std::vector<int16_t> words(size + 1, 0);
        // Keys are two ticks apart; the tracks are in 1/32 units.
        double along = k.speed * 2.0 * key * 32.0;
        int16_t travel = (int16_t)(along > 32000 ? 32000 : along);
        words[3] = (int16_t)(key * 1024 / (k.keys > 1 ? k.keys - 1 : 1)); // phase over the cycle
        if (k.travel == 0)
            words[6] = travel;
        else if (k.travel == 1)
            words[6] = (int16_t)-travel;
        else
            words[4] = (int16_t)-travel; // toward the right: the mirrored row goes left
        words[5] = 32 * 38;              // pelvis height
        words[8] = 32 * 40;              // the ball point, relative to the root track
        clip.keys.push_back(words);
    }
    return clip;
}

} // namespace

bool ANIMLAB_buildClips(const std::vector<std::string> &names, std::vector<uint8_t> *archive, std::string *error)
{
    std::vector<BigMember> members;
    std::vector<std::string> all = {"AAAAAA"};
    for (const std::string &n : names)
        if (n != "AAAAAA")
            all.push_back(n);
    for (const std::string &name : all) {
        BigMember m;
        m.name = name;
        if (!MOTW_encode(clipWords(kindOf(name)), &m.data, error))
            return false;
        members.push_back(std::move(m));
    }
    return BIGW_write(2, members, archive, error);
}
