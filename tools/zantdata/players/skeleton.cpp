// The reference pose of the motion skeleton turned into the renderer's bone
// matrices the way the game turns a pose: limbs exchanged and axes flipped
// into the renderer's convention, each bone's rotation and translation local
// to its parent bone, and the hierarchy applied local x parent.
#include "tools/zantdata/players/skeleton.h"

#include "game/present/players/pmodelface.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/motion_script.h"

#include <cmath>

namespace {

#ifdef ZANT_ASSETS
constexpr const char *kDefaultSkeleton = ZANT_ASSETS "/motions/00-skeleton.mot";
#else
constexpr const char *kDefaultSkeleton = "assets/motions/00-skeleton.mot";
#endif

// The game's bone table: parents, and the bone each channel goes to in the
// renderer's convention.
constexpr int8_t kParent[PSKEL_BONES] = {-1, 0, 1, 2, 1, 4, 5, 6, 1, 8, 9, 10, 0, 12, 13, 14, 0, 16, 17, 18};
// Entries 4..7 trade places with 8..11 and 12..15 with 16..19, while 0..3 stay. The table is its
// own inverse, so the loop in PSKEL_load fills each bone's slot exactly once.
constexpr int8_t kMirror[PSKEL_BONES] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 16, 17, 18, 19, 12, 13, 14, 15};
// Node 3 holds bone 2, since bone b sits on node b + 1.
constexpr int32_t kNeckNode = 3;

PskelMatrix identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// The inverse of a 3 x 3 part and translation. The reference pose's
// quaternions are rounded to 1/16384, so the rotations are not quite
// orthonormal and their transposes would not undo them.
PskelMatrix inverse(const PskelMatrix &m)
{
    // Widened to double so the products and differences below lose less precision before the
    // result is cut back to float.
    auto a = [&](int r, int c) { return (double)m[(size_t)(4 * r + c)]; };
    double det = a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) - a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
                 a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
    PskelMatrix r = identity();
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            // Row and column are swapped here to give the transposed cofactors. Taking the indices
            // cyclically also supplies the signs: for i = 0, j = 1 the entry is a(2,1) * a(0,2) -
            // a(2,2) * a(0,1), already negated as the adjugate needs.
            int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            r[(size_t)(4 * i + j)] = (float)((a(i1, j1) * a(i2, j2) - a(i1, j2) * a(i2, j1)) / det);
        }
    // With row vectors p' = p * R + t, so p = p' * R^-1 - t * R^-1. This needs the 3 x 3 part of r
    // finished first.
    for (int j = 0; j < 3; j++)
        r[(size_t)(12 + j)] = -(m[12] * r[(size_t)j] + m[13] * r[(size_t)(4 + j)] + m[14] * r[(size_t)(8 + j)]);
    return r;
}

// Drops the fourth column, which is 0, 0, 0, 1 in the matrices built here, and keeps three
// rotation rows followed by the translation.
RavMatrix toRav(const PskelMatrix &m)
{
    return {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10], m[12], m[13], m[14]};
}

} // namespace

// The quaternion is used as given, without normalising, so it should be of about unit length. The
// rows are the images of the axes: z = w = 0.7071 gives a first row of (0, -1, 0), which carries x
// to -y.
PskelMatrix PSKEL_boneMatrix(const float q[4], const float t[3])
{
    float x = q[0], y = q[1], z = q[2], w = q[3];
    return {1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * z * w, 2 * x * z + 2 * y * w, 0,
            2 * x * y + 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * x * w, 0,
            2 * x * z - 2 * y * w, 2 * y * z + 2 * x * w, 1 - 2 * x * x - 2 * y * y, 0,
            t[0], t[1], t[2], 1};
}

PskelMatrix PSKEL_product(const PskelMatrix &a, const PskelMatrix &b)
{
    // Must start at zero because the loop adds into it.
    PskelMatrix r{};
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            for (int k = 0; k < 4; k++)
                r[4 * i + j] += a[4 * i + k] * b[4 * k + j];
    return r;
}

// Multiplies the point as a row vector with an implied fourth component of 1, so the translation
// counts; the fourth column is ignored.
std::array<float, 3> PSKEL_apply(const PskelMatrix &m, const std::array<float, 3> &p)
{
    std::array<float, 3> r;
    for (int j = 0; j < 3; j++)
        r[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j];
    return r;
}

// The pose is the first key of the first clip. The result is assembled in a local skeleton and
// copied out at the end, so a failure leaves *out untouched.
bool PSKEL_load(const std::string &path, PlayerSkeleton *out, std::string *error)
{
    std::vector<uint8_t> text;
    if (!ZDCLI_readfile(path, &text, error))
        return false;
    MotionScript script;
    if (!MOTSCRIPT_parse(std::string(text.begin(), text.end()), path, &script, error) ||
        !MOTSCRIPT_build(&script, error))
        return false;
    if (script.clips.empty() || script.clips[0].words.keys.empty()) {
        *error = path + ": no reference pose";
        return false;
    }
    // The reference key as the game decodes it: positions in 1/32 units,
    // rotations in 1/16384.
    const std::vector<int16_t> &key = script.clips[0].words.keys[0];
    float pos[PSKEL_BONES][3], rot[PSKEL_BONES][4];
    // The key holds 10 leading values, then 20 positions of 3 (10..69), then 20 rotations of 4
    // (70..149). Source bone i is written to slot kMirror[i], so pos and rot are already in the
    // renderer's order afterwards.
    for (int32_t i = 0; i < PSKEL_BONES; i++) {
        const int16_t *p = &key[(size_t)(10 + 3 * i)];
        const int16_t *r = &key[(size_t)(70 + 4 * i)];
        float *o = pos[kMirror[i]], *q = rot[kMirror[i]];
        // The root takes the same z flip as the other bones, followed by a half-turn about y:
        // position (x, y, -z) becomes (-x, y, z), and rotation (-x, -y, z, w) becomes (-z, w, -x,
        // y).
        if (i == 0) {
            o[0] = -p[0] / 32.0f, o[1] = p[1] / 32.0f, o[2] = p[2] / 32.0f;
            q[0] = -r[2] / 16384.0f, q[1] = r[3] / 16384.0f, q[2] = -r[0] / 16384.0f, q[3] = r[1] / 16384.0f;
        } else {
            // Mirroring in z negates the position's z and the rotation's x and y. A raw position
            // of 48 gives 1.5, a raw rotation of 16384 gives 1.0.
            o[0] = p[0] / 32.0f, o[1] = p[1] / 32.0f, o[2] = -p[2] / 32.0f;
            q[0] = -r[0] / 16384.0f, q[1] = -r[1] / 16384.0f, q[2] = r[2] / 16384.0f, q[3] = r[3] / 16384.0f;
        }
    }
    PlayerSkeleton s;
    s.local[0] = s.world[0] = identity();
    s.parent[0] = -1;
    for (int32_t b = 0; b < PSKEL_BONES; b++) {
        int32_t node = b + 1;
        // The shift by one puts bone 0, whose parent is -1, under the placement node 0; bone 4
        // with parent 1 becomes node 5 under node 2.
        s.parent[(size_t)node] = kParent[b] + 1;
        s.local[(size_t)node] = PSKEL_boneMatrix(rot[b], pos[b]);
    }
    // Face points have the unit rotation, so their defaults act as plain offsets in the neck's
    // space.
    for (int32_t k = 0; k < PSKEL_FACEPOINTS; k++) {
        int32_t node = 1 + PSKEL_BONES + k;
        s.parent[(size_t)node] = kNeckNode;
        const float q[4] = {0, 0, 0, 1};
        s.local[(size_t)node] = PSKEL_boneMatrix(q, PMODEL_FACE_DEFAULTS[k]);
    }
    // One ascending pass is enough because each parent has a lower node number than its child.
    // Renumbering the nodes must keep that order.
    for (int32_t node = 1; node < PSKEL_NODES; node++)
        s.world[(size_t)node] = PSKEL_product(s.local[(size_t)node], s.world[(size_t)s.parent[(size_t)node]]);
    *out = s;
    return true;
}

bool PSKEL_loadDefault(PlayerSkeleton *out, std::string *error)
{
    return PSKEL_load(kDefaultSkeleton, out, error);
}

RavModel PSKEL_model(const PlayerSkeleton &skeleton, const std::string &name)
{
    RavModel model;
    model.name = name;
    for (int32_t node = 0; node < PSKEL_NODES; node++) {
        RavNode n;
        // The parent is stored as a distance: node 5 under node 2 gets -3. Node 0 has no parent
        // and gets 0.
        n.parent = node == 0 ? 0 : skeleton.parent[(size_t)node] - node;
        n.rest = toRav(skeleton.local[(size_t)node]);
        // The offset takes a point from model space into the node's own space. At rest it cancels
        // the node's world matrix, so the mesh stays where it was modelled.
        n.offset = toRav(inverse(skeleton.world[(size_t)node]));
        model.nodes.push_back(n);
    }
    return model;
}

std::array<float, 3> PSKEL_joint(const PlayerSkeleton &skeleton, int32_t node)
{
    const PskelMatrix &m = skeleton.world[(size_t)node];
    return {m[12], m[13], m[14]};
}
