// The clip script reader and the generator behind it: rest frames from the
// skeleton (each bone's x axis along the bone, z across the body where it
// can be), poses as turns from the rest pose, keys interpolated between the
// written ones, mirror images made in the same terms, and the key words.
#include "tools/zantdata/motion_script.h"

#include "tools/zantdata/keeper_clips.h"

#include <cmath>
#include <map>
#include <sstream>

namespace {

using Vec = std::array<double, 3>;
using Mat = std::array<double, 9>; // row-major, acting on column vectors
using Quat = std::array<double, 4>; // x, y, z, w

// Turns a clip script into key words in two steps that share one MotionScript. Parsing collects
// bones, poses and clip sources and leaves pose names unresolved; building checks the skeleton,
// derives rest frames from it, then samples each source into one Frame per key. Each Frame becomes
// stored quaternions and 16-bit words, and a source that names a mirror has its frames reflected
// and encoded a second time. The world axes are x to the body's left, y up and z forward, and
// parents must have lower indices than their children throughout.
constexpr int32_t kBones = 20;
constexpr double kPi = 3.14159265358979323846;
// Bones 0-3 mirror onto themselves, 4-7 swap with 8-11 and 12-15 with 16-19. The table is its own
// inverse, so mirroring twice gives the first pose back.
constexpr int32_t kMirrorBone[kBones] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 16, 17, 18, 19, 12, 13, 14, 15};

Mat mul(const Mat &a, const Mat &b)
{
    Mat r{};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            for (int k = 0; k < 3; k++)
                r[3 * i + j] += a[3 * i + k] * b[3 * k + j];
    return r;
}

Mat transpose(const Mat &a)
{
    return Mat{a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]};
}

Vec rotate(const Mat &m, const Vec &v)
{
    return Vec{m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
               m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

Vec sub(const Vec &a, const Vec &b)
{
    return Vec{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

double dot(const Vec &a, const Vec &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec cross(const Vec &a, const Vec &b)
{
    return Vec{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec unit(const Vec &v)
{
    double n = std::sqrt(dot(v, v));
    // A zero vector, as from two joints at one point, becomes straight up instead of dividing by
    // zero.
    return n > 0 ? Vec{v[0] / n, v[1] / n, v[2] / n} : Vec{0, 1, 0};
}

// Right-handed turn by degrees about a unit axis.
Mat turn(const Vec &axis, double degrees)
{
    double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a), t = 1 - c;
    double x = axis[0], y = axis[1], z = axis[2];
    return Mat{t * x * x + c,     t * x * y - s * z, t * x * z + s * y, t * x * y + s * z, t * y * y + c,
               t * y * z - s * x, t * x * z - s * y, t * y * z + s * x, t * z * z + c};
}

// Takes a pure rotation matrix. The branches pick whichever of w, x, y or z is surely not small,
// because the other three are divided by it: the identity has trace 3, so s is 4 and w is 1, while
// a half turn about x has trace -1 and goes to the second branch, giving x = 1 and w = 0.
Quat quatOf(const Mat &m)
{
    Quat q;
    double trace = m[0] + m[4] + m[8];
    if (trace > 0) {
        double s = std::sqrt(trace + 1) * 2;
        q = {(m[7] - m[5]) / s, (m[2] - m[6]) / s, (m[3] - m[1]) / s, s / 4};
    } else if (m[0] > m[4] && m[0] > m[8]) {
        double s = std::sqrt(1 + m[0] - m[4] - m[8]) * 2;
        q = {s / 4, (m[1] + m[3]) / s, (m[2] + m[6]) / s, (m[7] - m[5]) / s};
    } else if (m[4] > m[8]) {
        double s = std::sqrt(1 + m[4] - m[0] - m[8]) * 2;
        q = {(m[1] + m[3]) / s, s / 4, (m[5] + m[7]) / s, (m[2] - m[6]) / s};
    } else {
        double s = std::sqrt(1 + m[8] - m[0] - m[4]) * 2;
        q = {(m[2] + m[6]) / s, (m[5] + m[7]) / s, s / 4, (m[3] - m[1]) / s};
    }
    return q;
}

// Saturates instead of wrapping, so a value out of range keeps its sign. With the scale of 32 used
// for positions the limit lies just under 1024 units.
int16_t word(double v)
{
    double r = std::round(v);
    return (int16_t)(r > 32767 ? 32767 : r < -32768 ? -32768 : r);
}

struct Skeleton {
    std::array<Mat, kBones> rest{}; // world frame of each bone: columns = its axes
    std::array<Vec, kBones> dir{};
    std::array<Vec, kBones> offset{}; // position in the parent's frame (bone 0: in the root's)
};

// Rest frames chosen so that the game's mirrored sampling (limbs exchanged,
// bone rotations turned about their z axis, positions' z negated, the root
// turned about the vertical) is a true mirror of the rest pose: every bone's z
// axis goes across the body, pointing the same way on both sides, or along
// the body, opposite on the two sides, for bones that lie across it; the
// root's x axis points forward, its z axis to the left.
Skeleton skeletonOf(const std::vector<MotionSkeletonBone> &bones)
{
    Skeleton s;
    for (int32_t i = 0; i < kBones; i++) {
        if (i == 0) {
            // Columns are the axes: x is world z (forward), y is world down and z is world x
            // (left), which keeps the frame right-handed.
            s.rest[0] = Mat{0, 0, 1, 0, -1, 0, 1, 0, 0};
            s.dir[0] = Vec{0, 1, 0};
            continue;
        }
        // The first child by index gives the bone its direction, so the order of children in the
        // skeleton matters where a bone branches. A bone without children continues the line from
        // its parent, which is why every bone but 0 must have a parent by now.
        int32_t child = -1;
        for (int32_t j = i + 1; j < kBones && child < 0; j++)
            if (bones[(size_t)j].parent == i)
                child = j;
        Vec d = child >= 0 ? sub(bones[(size_t)child].joint, bones[(size_t)i].joint)
                           : sub(bones[(size_t)i].joint, bones[(size_t)bones[(size_t)i].parent].joint);
        Vec x = unit(d);
        // World x is the usual reference for z, but a bone lying nearly along it would leave
        // almost nothing after the projection below, so such a bone takes the forward axis, with
        // the sign following its side.
        Vec across = std::fabs(x[0]) > 0.9 ? Vec{0, 0, x[0] > 0 ? 1.0 : -1.0} : Vec{1, 0, 0};
        double k = dot(across, x);
        // Removing the part along x makes z perpendicular to the bone, and y = z cross x then
        // completes a right-handed frame. A bone pointing straight down gets z = (1, 0, 0) and y =
        // (0, 0, -1).
        Vec z = unit(Vec{across[0] - k * x[0], across[1] - k * x[1], across[2] - k * x[2]});
        Vec y = cross(z, x);
        s.rest[(size_t)i] = Mat{x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]};
        s.dir[(size_t)i] = x;
    }
    for (int32_t i = 0; i < kBones; i++) {
        int32_t p = bones[(size_t)i].parent;
        // The transpose undoes the parent's rest rotation because the frame is orthonormal. Bone 0
        // keeps only its height; its joint's x and z are dropped here.
        s.offset[(size_t)i] = p < 0 ? Vec{0, bones[0].joint[1], 0}
                                    : rotate(transpose(s.rest[(size_t)p]), sub(bones[(size_t)i].joint, bones[(size_t)p].joint));
    }
    return s;
}

// A bone's turn from the rest pose, in world axes of the rest pose.
Mat deltaOf(const Skeleton &s, int32_t bone, const std::array<double, 3> &a)
{
    // The signs depend on whether the bone points up, so that one angle means one movement of its
    // tip: positive pitch swings it forward and positive roll swings it to +x, for a raised spine
    // and a hanging leg alike. For an upright bone a pitch of 90 takes (0, 1, 0) to (0, 0, 1); for
    // a hanging one the negated turn takes (0, -1, 0) to the same place.
    bool upright = s.dir[(size_t)bone][1] > 0.5;
    double pitch = upright ? a[0] : -a[0], roll = upright ? -a[1] : a[1];
    // The rightmost factor acts first: twist about the rest direction, then roll, then pitch.
    // Changing the order changes every pose that uses more than one angle.
    return mul(turn(Vec{1, 0, 0}, pitch), mul(turn(Vec{0, 0, 1}, roll), turn(s.dir[(size_t)bone], a[2])));
}

// Uses the upright signs of deltaOf, then turns the leaned body about the vertical last.
Mat leanOf(const Vec &lean)
{
    return mul(turn(Vec{0, 1, 0}, lean[2]), mul(turn(Vec{1, 0, 0}, lean[0]), turn(Vec{0, 0, 1}, -lean[1])));
}

// Stored quaternions of every channel: the conjugate of each bone's turn
// relative to its parent's frame (the game's matrices act on row vectors).
std::array<Quat, kBones> rotationsOf(const Skeleton &s, const std::vector<MotionSkeletonBone> &bones,
                                     const MotionAngles &angles, const Vec &lean)
{
    std::array<Mat, kBones> turnTo{}, frame{};
    std::array<Quat, kBones> out{};
    for (int32_t i = 0; i < kBones; i++) {
        int32_t p = bones[(size_t)i].parent;
        Mat d = deltaOf(s, i, angles[(size_t)i]);
        // Turns add up down the chain, so a child follows its parent, and the lean enters once at
        // bone 0 and reaches all the others through it. The parent's entry must already be filled,
        // which the parent-before-child order ensures.
        turnTo[(size_t)i] = p < 0 ? mul(leanOf(lean), d) : mul(turnTo[(size_t)p], d);
        frame[(size_t)i] = mul(turnTo[(size_t)i], s.rest[(size_t)i]);
        // Frames are world rotations, so the parent's inverse takes out what the child inherits.
        // With all angles and the lean at zero this leaves the rest rotation between the two
        // bones.
        Mat local = p < 0 ? frame[(size_t)i] : mul(transpose(frame[(size_t)p]), frame[(size_t)i]);
        Quat q = quatOf(local);
        out[(size_t)i] = Quat{-q[0], -q[1], -q[2], q[3]};
    }
    return out;
}

// Value at key k, component by component: with 0 at key 0 and 90 at key 10, key 4 gives 36.
// Outside the written range the nearest end value holds, and an empty list gives the fallback.
// Nothing sorts the keys, so they must be written in ascending order. Two entries at one inner key
// make a jump: the first is reached at that key and the second starts the next stretch.
template <typename T> T keyed(const std::vector<std::pair<int32_t, T>> &keys, int32_t k, const T &otherwise)
{
    if (keys.empty())
        return otherwise;
    if (k <= keys.front().first)
        return keys.front().second;
    for (size_t i = 1; i < keys.size(); i++) {
        if (k <= keys[i].first) {
            const auto &a = keys[i - 1], &b = keys[i];
            double t = b.first == a.first ? 1 : double(k - a.first) / double(b.first - a.first);
            T r = a.second;
            for (size_t j = 0; j < r.size(); j++)
                r[j] = a.second[j] + (b.second[j] - a.second[j]) * t;
            return r;
        }
    }
    return keys.back().second;
}

// Swaps bit 1 with bit 2 and bits 3-5 with bits 6-8, leaving the rest alone: 0x0A becomes 0x44.
uint32_t mirrorFlags(uint32_t f)
{
    return (f & ~0x1FEu) | ((f >> 1 & 1) << 2) | ((f >> 2 & 1) << 1) | ((f >> 3 & 7) << 6) | ((f >> 6 & 7) << 3);
}

// One sampled key before encoding. Angles are in degrees, root is in world units, and body holds
// its x and z relative to the root but its height from the ground; clipOf depends on that
// difference.
struct Frame {
    MotionAngles angles{};
    Vec root{}, body{}, lean{};
    double heading = 0, phase = 0;
    uint32_t flags = 0;
};

// Reflects across the body's middle plane. Each bone takes its partner's angles; pitch survives a
// left-right reflection, while roll and twist change sign, and so do sideways positions, heading
// and phase. Heights and forward positions stay.
Frame mirrored(const Frame &f)
{
    Frame m = f;
    for (int32_t i = 0; i < kBones; i++) {
        const auto &a = f.angles[(size_t)i];
        m.angles[(size_t)kMirrorBone[i]] = {a[0], -a[1], -a[2]};
    }
    m.root[0] = -f.root[0];
    m.body[0] = -f.body[0];
    m.lean = {f.lean[0], -f.lean[1], -f.lean[2]};
    m.heading = -f.heading;
    m.phase = -f.phase;
    m.flags = mirrorFlags(f.flags);
    return m;
}

// Encodes frames as keys that store one bone position (bone 0) and the rotations of all 20 bones.
// Word 0 stays 0; flags, heading and phase take words 1-3, the root 4-6, the body 7-9, bone 0's
// position 10-12, and four words per bone run from 13 to 92. The unrounded quaternions are kept in
// clip.rotations under the same key index.
MotionScriptClip clipOf(const std::string &name, const MotionClipSource &source, const std::vector<Frame> &frames,
                        const Skeleton &s, const std::vector<MotionSkeletonBone> &bones)
{
    MotionScriptClip clip;
    clip.name = name;
    MotionClipWords &w = clip.words;
    w.posMask = 1;
    w.rotMask = 0xFFFFF;
    w.halfRate = source.halfRate;
    w.wholeKeys = source.whole;
    w.eventA = source.eventA;
    w.eventB = source.eventB;
    w.contact = source.contact;
    Quat previous[kBones] = {};
    for (size_t n = 0; n < frames.size(); n++) {
        const Frame &f = frames[n];
        std::array<Quat, kBones> q = rotationsOf(s, bones, f.angles, f.lean);
        // Neighbouring keys in one hemisphere: the game interpolates words linearly.
        for (int32_t c = 0; c < kBones; c++) {
            Quat &r = q[(size_t)c];
            // A quaternion and its negative are the same rotation, but interpolating between
            // opposite signs would pass near zero. A negative dot product with the previous key
            // flips all four parts; the first key has nothing to compare with and stays as it is.
            if (n > 0 && r[0] * previous[c][0] + r[1] * previous[c][1] + r[2] * previous[c][2] + r[3] * previous[c][3] < 0)
                r = {-r[0], -r[1], -r[2], -r[3]};
            previous[c] = r;
        }
        clip.rotations.push_back({});
        std::vector<int16_t> key((size_t)MOTW_keySize(1, 0xFFFFF) + 1, 0);
        key[1] = (int16_t)f.flags;
        key[2] = word(f.heading);
        key[3] = word(f.phase);
        for (int32_t i = 0; i < 3; i++) {
            key[(size_t)(4 + i)] = word(f.root[(size_t)i] * 32);
            // Sideways and forward the body is stored as root plus offset, but its height is
            // stored as given: root x 10 with body x 2 writes 12 * 32 = 384.
            double rel = i == 1 ? f.body[1] : f.root[(size_t)i] + f.body[(size_t)i];
            key[(size_t)(7 + i)] = word(rel * 32);
        }
        key[10] = 0;
        key[11] = word(f.root[1] * 32);
        key[12] = 0;
        for (int32_t c = 0; c < kBones; c++) {
            clip.rotations.back()[(size_t)c] = q[(size_t)c];
            for (int32_t i = 0; i < 4; i++)
                key[(size_t)(13 + 4 * c + i)] = word(q[(size_t)c][(size_t)i] * 16384);
        }
        w.keys.push_back(key);
    }
    return clip;
}

std::string at(const std::string &file, int32_t line)
{
    return file + ":" + std::to_string(line) + ": ";
}

} // namespace

// Reads line by line, with block telling which kind of line is legal. Poses and sources are
// appended and never cleared here, so parsing several texts into one script adds them up, while a
// skeleton block replaces the bones. On failure, whatever was read so far stays in the script.
bool MOTSCRIPT_parse(const std::string &text, const std::string &file, MotionScript *script, std::string *error)
{
    std::istringstream lines(text);
    std::string line;
    int32_t number = 0;
    enum { NONE, SKELETON, POSE, CLIP } block = NONE;
    auto fail = [&](const std::string &why) {
        *error = at(file, number) + why;
        return false;
    };
    // A name wins over a number. Plain indices 0-19 work even before a skeleton is read; names do
    // not, so a skeleton has to precede poses that use them.
    auto boneIndex = [&](const std::string &name) {
        for (size_t i = 0; i < script->bones.size(); i++)
            if (script->bones[i].name == name)
                return (int32_t)i;
        char *end = nullptr;
        long v = std::strtol(name.c_str(), &end, 10);
        return *end == 0 && v >= 0 && v < kBones ? (int32_t)v : -1;
    };
    while (std::getline(lines, line)) {
        number++;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string w;
        if (!(words >> w))
            continue;
        // Succeeds only when exactly n numbers are left on the line, so trailing words are an
        // error. With n = 0 it just checks for the line's end and leaves out alone.
        auto numbers = [&](int32_t n, double *out) {
            for (int32_t i = 0; i < n; i++)
                if (!(words >> out[i]))
                    return false;
            std::string extra;
            return !(words >> extra);
        };
        if (w == "end") {
            if (block == NONE)
                return fail("end outside a block");
            block = NONE;
            continue;
        }
        if (block == NONE) {
            std::string name;
            // A keeper line is a complete clip of its own: it opens no block and takes no end. Its
            // source joins the same list, so it keeps its place among the clips.
            if (w == "keeper") {
                std::vector<std::string> args;
                for (std::string a; words >> a;)
                    args.push_back(a);
                MotionClipSource clip;
                std::string why;
                if (!KEEPERCLIP_make(args, &clip, &why))
                    return fail(why);
                clip.where = at(file, number);
                script->sources.push_back(clip);
            } else if (w == "skeleton") {
                // All 20 entries are reset to defaults; bones the block then leaves out keep an
                // empty name, which the build step rejects.
                script->bones.assign(kBones, MotionSkeletonBone{});
                block = SKELETON;
            } else if ((w == "pose" || w == "clip") && (words >> name)) {
                if (w == "pose") {
                    // Bones the pose does not mention keep zero angles, the rest pose.
                    script->poses.push_back(MotionPoseSource{name, {}});
                    block = POSE;
                } else {
                    if (name.size() > 9)
                        return fail("clip name " + name + " longer than 9 characters");
                    script->sources.push_back(MotionClipSource{});
                    script->sources.back().name = name;
                    script->sources.back().where = at(file, number);
                    block = CLIP;
                }
            } else {
                return fail("expected skeleton, pose NAME or clip NAME, not " + w);
            }
            continue;
        }
        if (block == SKELETON) {
            double v[5];
            std::string name;
            // Requiring the parent index to be below the bone's own also rules out cycles, and
            // leaves -1 as the parent for bone 0.
            if (w != "bone" || !(words >> v[0] >> name) || !numbers(4, v + 1) || v[0] < 0 || v[0] >= kBones ||
                v[1] < -1 || v[1] >= v[0])
                return fail("expected bone INDEX NAME PARENT X Y Z (a parent before its child)");
            MotionSkeletonBone &bone = script->bones[(size_t)v[0]];
            bone.name = name;
            bone.parent = (int32_t)v[1];
            bone.joint = {v[2], v[3], v[4]};
            continue;
        }
        if (block == POSE) {
            double v[3];
            int32_t bone = boneIndex(w);
            if (bone < 0 || !numbers(3, v))
                return fail("expected BONE PITCH ROLL TWIST");
            script->poses.back().angles[(size_t)bone] = {v[0], v[1], v[2]};
            continue;
        }
        // Only a clip block gets this far, and opening it appended a source, so back() is the clip
        // being read. A line whose keyword matches but whose values do not falls through the chain
        // to the error at its end.
        MotionClipSource &c = script->sources.back();
        double v[4];
        std::string name;
        if (w == "keys" && numbers(1, v) && v[0] >= 1 && v[0] <= 4000)
            c.keys = (int32_t)v[0];
        else if (w == "halfrate" && numbers(0, v))
            c.halfRate = true;
        else if (w == "whole" && numbers(0, v))
            c.whole = true;
        else if (w == "key" && (words >> v[0] >> name) && numbers(0, v + 1))
            c.poses.emplace_back((int32_t)v[0], name);
        else if ((w == "root" || w == "body" || w == "lean") && numbers(4, v)) {
            auto &list = w == "root" ? c.root : w == "body" ? c.body : c.lean;
            list.emplace_back((int32_t)v[0], std::array<double, 3>{v[1], v[2], v[3]});
        } else if (w == "events" && numbers(3, v)) {
            c.eventA = (int32_t)v[0];
            c.eventB = (int32_t)v[1];
            c.contact = (int32_t)v[2];
        } else if (w == "heading" && numbers(1, v))
            c.heading = v[0];
        else if (w == "phase" && numbers(2, v)) {
            c.phase0 = v[0];
            c.phase1 = v[1];
        } else if (w == "flags" && numbers(2, v))
            c.flags.emplace_back((int32_t)v[0], (int32_t)v[1]);
        else if (w == "mirror" && (words >> name) && numbers(0, v) && name.size() <= 9)
            c.mirror = name;
        else
            return fail("cannot read clip line: " + line);
    }
    if (block != NONE)
        return fail("block not ended");
    return true;
}

// Can be repeated on the same script, because the clips are cleared first. The reference clip
// always comes first, then the sources in script order, each followed directly by its mirror if it
// has one. A failure leaves the clips built before it in the list.
bool MOTSCRIPT_build(MotionScript *script, std::string *error)
{
    if (script->bones.size() != kBones) {
        *error = "no skeleton";
        return false;
    }
    for (int32_t i = 0; i < kBones; i++) {
        // Checks what skeletonOf and rotationsOf index by without testing: each bone was given,
        // bone 0 has no parent, and every other bone has one.
        if (script->bones[(size_t)i].name.empty() || (i > 0) != (script->bones[(size_t)i].parent >= 0)) {
            *error = "skeleton bone " + std::to_string(i) + " missing, or a second root";
            return false;
        }
    }
    Skeleton s = skeletonOf(script->bones);
    std::map<std::string, const MotionPoseSource *> poses;
    // Poses are looked up only now, so a clip may name a pose written after it. Of two poses with
    // one name the later wins.
    for (const auto &p : script->poses)
        poses[p.name] = &p;
    script->clips.clear();

    // The reference pose: one key with every bone's position and rest rotation.
    MotionScriptClip reference;
    reference.name = "AAAAAA";
    reference.words.posMask = reference.words.rotMask = 0xFFFFF;
    std::array<Quat, kBones> rest = rotationsOf(s, script->bones, MotionAngles{}, Vec{});
    std::vector<int16_t> key((size_t)MOTW_keySize(0xFFFFF, 0xFFFFF) + 1, 0);
    // Words 5 and 8 are the root and body heights, as in clipOf. With all 20 positions stored,
    // three words each from 10, the rotations start at 70 instead of 13.
    key[5] = word(script->bones[0].joint[1] * 32);
    key[8] = word(8 * 32);
    for (int32_t c = 0; c < kBones; c++) {
        for (int32_t i = 0; i < 3; i++)
            key[(size_t)(10 + 3 * c + i)] = word(s.offset[(size_t)c][(size_t)i] * 32);
        for (int32_t i = 0; i < 4; i++)
            key[(size_t)(70 + 4 * c + i)] = word(rest[(size_t)c][(size_t)i] * 16384);
    }
    reference.words.keys.push_back(key);
    reference.rotations.push_back(rest);
    script->clips.push_back(reference);

    for (const MotionClipSource &source : script->sources) {
        if (source.keys < 1 || source.poses.empty()) {
            *error = source.where + "clip " + source.name + " needs keys and at least one key pose";
            return false;
        }
        std::vector<std::pair<int32_t, MotionAngles>> keyed;
        for (const auto &kp : source.poses) {
            auto found = poses.find(kp.second);
            if (found == poses.end()) {
                *error = source.where + "clip " + source.name + ": no pose " + kp.second;
                return false;
            }
            keyed.emplace_back(kp.first, found->second->angles);
        }
        std::vector<Frame> frames;
        // The final key lands exactly on the end value: 11 keys with heading 90 give 45 at key 5
        // and 90 at key 10. A single key divides by 1 and stays at the start value.
        double last = source.keys > 1 ? source.keys - 1 : 1;
        for (int32_t k = 0; k < source.keys; k++) {
            Frame f;
            // The 20 by 3 angles are flattened to 60 numbers because keyed() interpolates a flat
            // array of doubles.
            std::vector<std::pair<int32_t, std::array<double, 60>>> flat;
            for (const auto &e : keyed) {
                std::array<double, 60> a{};
                for (int32_t b = 0; b < kBones; b++)
                    for (int32_t i = 0; i < 3; i++)
                        a[(size_t)(3 * b + i)] = e.second[(size_t)b][(size_t)i];
                flat.emplace_back(e.first, a);
            }
            // The :: reaches the function, which the local list of the same name hides. front()
            // exists because a source without poses was refused above.
            std::array<double, 60> a = ::keyed(flat, k, flat.front().second);
            for (int32_t b = 0; b < kBones; b++)
                f.angles[(size_t)b] = {a[(size_t)(3 * b)], a[(size_t)(3 * b + 1)], a[(size_t)(3 * b + 2)]};
            f.root = ::keyed(source.root, k, Vec{0, script->bones[0].joint[1], 0});
            f.body = ::keyed(source.body, k, Vec{0, 8, 0});
            f.lean = ::keyed(source.lean, k, Vec{0, 0, 0});
            f.heading = source.heading * k / last;
            f.phase = source.phase0 + (source.phase1 - source.phase0) * k / last;
            // Flags step and are not interpolated: the last written entry whose key is not after k
            // applies, and before the first one they are 0.
            for (const auto &fl : source.flags)
                if (k >= fl.first)
                    f.flags = (uint32_t)fl.second;
            frames.push_back(f);
        }
        script->clips.push_back(clipOf(source.name, source, frames, s, script->bones));
        if (!source.mirror.empty()) {
            // The frames can be overwritten because the unmirrored clip is already encoded. The
            // mirror shares the source's rate, event and contact values unchanged.
            for (Frame &f : frames)
                f = mirrored(f);
            script->clips.push_back(clipOf(source.mirror, source, frames, s, script->bones));
        }
    }
    return true;
}
