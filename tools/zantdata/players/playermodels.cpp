// Players are tapered tubes on the bones, boxes for boots, hands and gloves,
// ellipsoids for heads and hair. Texture names carry the detail letter of
// their column ('h', 'm', 'l'); the slots the game binds to them are named
// the same way.
#include "tools/zantdata/players/playermodels.h"

#include "tools/zantdata/players/meshmaker.h"

#include <cstdio>

// Builds the player's parts at four levels of detail, 0 the finest and 3 the coarsest. Each
// PLAYERS_ builder starts a RavFile with its materials, registers texture names through texture(),
// appends pieces to a MeshMaker and stores what PM_take returns. Positions come from the
// skeleton's joints through at(), and the same node numbers weight the vertices, so the pieces
// follow the bones. PLAYERS_archives runs the builders and serialises their files into the two
// member lists.
const int32_t PLAYERS_HEADS[PLAYERS_HEADCOUNT] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

namespace {

// Nodes of the bones (bone + 1).
enum : uint8_t {
    // The order is the skeleton's numbering, used both to look up joints and to weight vertices,
    // so a name can't be moved or inserted alone. FACE0 comes to 21, and the face nodes are
    // counted from it.
    PELVIS = 1, CHEST, NECK, HEADTOP, LCLAV, LSHOULDER, LELBOW, LWRIST, RCLAV, RSHOULDER, RELBOW, RWRIST,
    LHIP, LKNEE, LANKLE, LTOE, RHIP, RKNEE, RANKLE, RTOE, FACE0
};
constexpr uint8_t kCardMaterial = 7;

// Levels 2 and 3 share a letter, and so the same texture names.
const char kLetters[4] = {'h', 'm', 'l', 'l'};

struct Detail {
    int32_t segments, rings;
};
// Indexed by level. The ring count also decides how finely a tube can change texture, since
// PM_tube picks one per row of cells.
constexpr Detail kDetails[4] = {{8, 3}, {7, 2}, {5, 1}, {3, 1}};

// Returns the index of the name, adding it if new. Names are only appended, so indexes already
// handed out stay valid. The order of first use also sets the order of the groups, which PM_take
// sorts by index.
int32_t texture(RavFile *f, const std::string &name)
{
    for (size_t i = 0; i < f->textures.size(); i++)
        if (f->textures[i] == name)
            return (int32_t)i;
    f->textures.push_back(name);
    return (int32_t)f->textures.size() - 1;
}

std::string named(char letter, const char *code)
{
    return std::string(1, letter) + code;
}

void materials(RavFile *f)
{
    // Makes entries 0 to 7 so that the card's index exists; the pieces use 0 unless told
    // otherwise.
    f->materials.assign(kCardMaterial + 1, RavMaterial{});
    f->materials[kCardMaterial] = RavMaterial{{0, 0, 0}, 200, 0, 0, 255};
}

// Textures by position along a tube: below split one, above it another; the
// back half may take a third.
struct Bands {
    // Compared with t, which lies in 0..1: a split of 2 gives the whole tube below, and -1 gives
    // it all above.
    float split;
    // A negative aboveBack means the back looks like the front.
    int32_t below, above, aboveBack;
};

// The back texture applies above the split only. With a split of 0.4 and 3 rings, the rows at
// 0.17, 0.5 and 0.83 give one row of below and two of above.
int32_t byBands(float t, bool front, const void *context)
{
    const Bands *b = static_cast<const Bands *>(context);
    if (t < b->split)
        return b->below;
    return !front && b->aboveBack >= 0 ? b->aboveBack : b->above;
}

// The offset is in the model's axes, not turned with the bone.
PmVec at(const PlayerSkeleton &s, uint8_t node, PmVec d = {0, 0, 0})
{
    auto j = PSKEL_joint(s, node);
    return {j[0] + d[0], j[1] + d[1], j[2] + d[2]};
}

// Fills a TubeShape for PM_tube. A rings of 0 means the level's own count, and end a is left open.
// The bands are passed by address, which is enough because PM_tube uses them only during the call.
void tube(MeshMaker *m, const Detail &d, PmVec a, PmVec b, float ra, float rb, uint8_t node, uint8_t before,
          float blendA, uint8_t after, float blendB, const Bands &bands, PmVec squash = {1, 1, 1},
          bool capB = false, int32_t rings = 0)
{
    TubeShape t;
    t.a = a, t.b = b, t.ra = ra, t.rb = rb;
    t.segments = d.segments, t.rings = rings ? rings : d.rings;
    t.node = node, t.before = before, t.after = after, t.blendA = blendA, t.blendB = blendB;
    t.squash = squash, t.capB = capB;
    PM_tube(m, t, byBands, &bands);
}

// The number patch on the back: one centred digit, or two side by side.
RavMesh numberPatch(const PlayerSkeleton &s, RavFile *f, int32_t detail, bool two)
{
    bool hi = detail < 2;
    MeshMaker m;
    m.name = two ? "tdn" : "odn";
    // The trunk is 8.8 * 0.62, about 5.5, deep at the chest joint, so 6.2 behind that joint puts
    // the patch just off the shirt.
    float z = at(s, CHEST)[2] - 6.2f, y0 = 64, y1 = 76, w = 4;
    auto quad = [&](float x0, float x1, const char *code) {
        // Seen from behind, +x is on the left, so the corners start at x1 to keep the digit from
        // being mirrored.
        PM_quad(&m, {PmVec{x1, y0, z}, PmVec{x0, y0, z}, PmVec{x0, y1, z}, PmVec{x1, y1, z}}, {0, 0, -1}, CHEST,
                texture(f, code));
    };
    if (two) {
        // The quad from 0 to w is the left one seen from behind, so it holds the digit that is
        // read first.
        quad(0, w, hi ? "fnum" : "lfnm");
        quad(-w, 0, hi ? "snum" : "lsnm");
    } else {
        quad(-w / 2, w / 2, hi ? "cnum" : "lcnm");
    }
    return PM_take(m);
}

RavMesh crest(const PlayerSkeleton &s, RavFile *f)
{
    MeshMaker m;
    m.name = "crest";
    // Stands off the shirt like the number patch, but in front, where x grows to the right and the
    // corners start at the smaller x.
    float z = at(s, CHEST)[2] + 6.1f;
    PM_quad(&m, {PmVec{2, 72, z}, PmVec{5, 72, z}, PmVec{5, 75, z}, PmVec{2, 75, z}}, {0, 0, 1}, CHEST,
            texture(f, "crst"));
    return PM_take(m);
}

// The hand at a wrist: open (flat), closed (a fist), gloved (larger), or
// a fist holding a card.
void hand(MeshMaker *m, const PlayerSkeleton &s, RavFile *f, char letter, uint8_t wrist, const char *kind)
{
    PmVec w = at(s, wrist);
    std::string k = kind;
    // The kind is read from the mesh name's own words, so renaming a mesh in PLAYERS_arms can
    // change its shape.
    bool glove = k.rfind("glov", 0) == 0;
    int32_t tex = texture(f, named(letter, glove ? "glv" : "hnd"));
    float g = glove ? 1.3f : 1.0f;
    if (k.find("open") != std::string::npos) {
        // The centre lies half a length below the wrist, so the box starts at the joint: it
        // reaches 8 down for a bare hand and 10.4 for a glove.
        PM_box(m, {w[0], w[1] - 4 * g, w[2]}, {0.8f * g, 4 * g, 2.2f * g}, wrist, tex);
    } else {
        PM_box(m, {w[0], w[1] - 2.8f * g, w[2]}, {1.5f * g, 2.6f * g, 1.9f * g}, wrist, tex);
    }
    // A card kind has no "open" in it, so it already has the fist. The card spans 5 to 10 below
    // the wrist and the fist ends at 5.4, so the two overlap and no gap shows.
    if (k.find("card") != std::string::npos) {
        int32_t card = texture(f, "card");
        PmVec c = {w[0], w[1] - 7.5f, w[2] + 1.5f};
        PM_box(m, c, {0.2f, 2.5f, 1.8f}, wrist, card, kCardMaterial);
    }
}

// Makes one arm as two tubes. When hands is false the wrist end is capped, and at levels 2 and 3 a
// plain box is added there as the hand.
void arm(MeshMaker *m, const PlayerSkeleton &s, RavFile *f, int32_t detail, bool right, bool longSleeve, bool hands)
{
    char letter = kLetters[detail];
    const Detail &d = kDetails[detail];
    uint8_t sh = right ? RSHOULDER : LSHOULDER, el = right ? RELBOW : LELBOW, wr = right ? RWRIST : LWRIST;
    int32_t skin = texture(f, named(letter, "arm"));
    int32_t sleeve = texture(f, named(letter, longSleeve ? "lsv" : "slv"));
    // A short sleeve covers the rows whose middle is under 0.55. With 3 rings that is the first
    // two (0.17 and 0.5); with 1 ring it is the whole upper arm.
    Bands upper{longSleeve ? 2.0f : 0.55f, sleeve, skin, -1};
    // t is never below 0, so a short sleeve leaves the forearm all skin.
    Bands lower{longSleeve ? 2.0f : 0.0f, sleeve, skin, -1};
    PmVec top = at(s, sh, {0, 1, 0});
    // At the elbow both tubes have radius 3.0 and weigh shoulder and elbow 0.5 each, so the two
    // ends move together when the arm bends. Change one blend and the other must follow.
    tube(m, d, top, at(s, el), 3.7f, 3.0f, sh, CHEST, 0.3f, el, 0.5f, upper);
    tube(m, d, at(s, el), at(s, wr), 3.0f, 2.2f, el, sh, 0.5f, wr, 0.3f, lower, {1, 1, 1}, !hands);
    if (!hands && detail >= 2)
        PM_box(m, at(s, wr, {0, -3, 0}), {1.2f, 2.8f, 1.8f}, wr, texture(f, named(letter, "hnd")));
}

} // namespace

// Makes the trunk, neck, legs and boots as one mesh, with the crest and number patches as separate
// meshes beside it. All of them share the file's texture list.
RavFile PLAYERS_body(const PlayerSkeleton &s, int32_t detail)
{
    RavFile f;
    materials(&f);
    char letter = kLetters[detail];
    const Detail &d = kDetails[detail];
    int32_t front = texture(&f, named(letter, "jfr")), back = texture(&f, named(letter, "jbx"));
    int32_t shorts = texture(&f, named(letter, "sht")), socks = texture(&f, named(letter, "sck"));
    int32_t leg = texture(&f, named(letter, "leg")), boot = texture(&f, named(letter, "clt"));
    MeshMaker m;
    m.name = detail < 2 ? "torso" : "obj";
    // Flattens the trunk from front to back: a radius of 8.8 stays 8.8 across but becomes about
    // 5.5 deep.
    PmVec depth = {1, 1, 0.62f};
    // Hips to the chest (shorts below the waist), chest to the shoulders, the neck.
    tube(&m, d, at(s, PELVIS, {0, -9, 0}), at(s, CHEST), 8.5f, 8.8f, PELVIS, PELVIS, 0, CHEST, 0.3f,
         Bands{0.4f, shorts, front, back}, depth);
    // The split of -1 puts shirt on the whole tube, so its shorts entry is never picked. The cap
    // closes the shoulders and takes the front texture, as PM_tube asks for caps as front.
    tube(&m, d, at(s, CHEST), at(s, NECK, {0, -2, 0}), 8.8f, 10.0f, CHEST, PELVIS, 0.3f, NECK, 0.2f,
         Bands{-1, shorts, front, back}, depth, true);
    // Skin all round, borrowed from the leg texture. It starts 1 below the end of the trunk, so
    // the two overlap.
    tube(&m, d, at(s, NECK, {0, -3, 0}), at(s, NECK, {0, 3, 0}), 2.6f, 2.4f, NECK, CHEST, 0.3f, NECK, 0,
         Bands{-1, leg, leg, -1}, {1, 1, 1}, false, 1);
    for (bool right : {false, true}) {
        uint8_t hip = right ? RHIP : LHIP, knee = right ? RKNEE : LKNEE, ankle = right ? RANKLE : LANKLE;
        uint8_t toe = right ? RTOE : LTOE;
        // Hip to knee. The knee end has radius 3.8 and 0.5 weights, matching the start of the next
        // tube so that the knee stays closed when bent.
        tube(&m, d, at(s, hip, {0, 1, 0}), at(s, knee), 5.0f, 3.8f, hip, PELVIS, 0.3f, knee, 0.5f,
             Bands{0.4f, shorts, leg, -1});
        tube(&m, d, at(s, knee), at(s, ankle), 3.8f, 2.4f, knee, hip, 0.5f, ankle, 0.3f, Bands{0.12f, leg, socks, -1},
             {1, 1, 1}, false, detail == 0 ? 4 : 0);
        if (detail == 3)
            continue; // the lowest level ends the legs at the ankles
        PmVec a = at(s, ankle), t = at(s, toe);
        // Works out to run from 3 behind the ankle to 2 past the toe, so the toe must lie ahead of
        // the ankle in z. The height is fixed at -0.6 to 3.8, whatever the joints' height. The box
        // follows the ankle only, so the toe node does not bend it.
        PM_box(&m, {a[0], 1.6f, (a[2] + t[2]) / 2 - 0.5f}, {2.2f, 2.2f, (t[2] - a[2]) / 2 + 2.5f}, ankle, boot);
    }
    f.meshes.push_back(PM_take(m));
    if (detail < 2)
        f.meshes.push_back(crest(s, &f));
    // Both patches go in as meshes of their own, named "odn" and "tdn".
    f.meshes.push_back(numberPatch(s, &f, detail, false));
    f.meshes.push_back(numberPatch(s, &f, detail, true));
    // The bone model goes into the finest body file only.
    if (detail == 0)
        f.models.push_back(PSKEL_model(s, "body"));
    return f;
}

// Puts the sleeve variants in one file as separate meshes. At levels 0 and 1 the hands are
// separate too, which gives 14 meshes; at levels 2 and 3 the arms carry their own and there are 4.
RavFile PLAYERS_arms(const PlayerSkeleton &s, int32_t detail)
{
    RavFile f;
    materials(&f);
    char letter = kLetters[detail];
    bool hands = detail < 2;
    for (bool longSleeve : {false, true}) {
        for (bool right : {true, false}) {
            MeshMaker m;
            m.name = std::string(longSleeve ? "sleev_long_" : "sleev_short_") + (right ? "r" : "l");
            arm(&m, s, &f, detail, right, longSleeve, hands);
            f.meshes.push_back(PM_take(m));
        }
    }
    if (hands) {
        for (const char *kind : {"hand_open_", "hand_closed_", "hand_card_", "glov_open_", "glov_closed_"}) {
            for (bool right : {true, false}) {
                MeshMaker m;
                m.name = std::string(kind) + (right ? "r" : "l");
                hand(&m, s, &f, letter, right ? RWRIST : LWRIST, kind);
                f.meshes.push_back(PM_take(m));
            }
        }
    }
    return f;
}

// The head number changes only the ellipsoid: head 5 is 6.25 broad and 7.6 long. The remainders by
// 4 and 3 repeat after 12, so heads 0, 12 and 24 have the same shape.
RavFile PLAYERS_head(const PlayerSkeleton &s, int32_t detail, int32_t head)
{
    RavFile f;
    materials(&f);
    char letter = kLetters[detail];
    static const int32_t kSegments[4] = {12, 8, 6, 4}, kRings[4] = {8, 6, 4, 3};
    // Heads differ in breadth and length by number.
    float wide = 6.0f + 0.25f * (float)(head % 4), longer = 7.2f + 0.2f * (float)(head % 3);
    MeshMaker m;
    m.name = "head";
    int32_t face = texture(&f, named(letter, "ifa"));
    // Front and back get the same texture, so the sphere ends up in one group. It is rigid on the
    // neck node.
    PM_sphere(&m, at(s, NECK, {0, 7.5f, 1.8f}), {wide, longer, 6.8f}, kSegments[detail], kRings[detail], NECK, face,
              face);
    if (detail <= 1) {
        int32_t eye = texture(&f, named(letter, "ebl"));
        // Each eye is rigid on its own face node, 25 or 26, not on the neck, so it can move apart
        // from the head.
        for (int32_t k : {4, 5}) {
            PmVec p = at(s, (uint8_t)(FACE0 + k), {0, 0, -0.4f});
            PM_box(&m, p, {0.7f, 0.5f, 0.4f}, (uint8_t)(FACE0 + k), eye);
        }
    }
    if (detail == 0) {
        PmVec mouth = at(s, (uint8_t)(FACE0 + 15));
        float z = mouth[2] + 0.2f;
        // Only the joint's height and depth are used; across, the quad is centred on x = 0.
        PM_quad(&m, {PmVec{-1.6f, mouth[1] - 0.5f, z}, PmVec{1.6f, mouth[1] - 0.5f, z},
                     PmVec{1.6f, mouth[1] + 0.5f, z}, PmVec{-1.6f, mouth[1] + 0.5f, z}},
                {0, 0, 1}, FACE0 + 15, texture(&f, "hmth"));
        PmVec teeth = at(s, (uint8_t)(FACE0 + 12));
        z = teeth[2] - 0.6f;
        PM_quad(&m, {PmVec{-1.2f, teeth[1] - 0.3f, z}, PmVec{1.2f, teeth[1] - 0.3f, z},
                     PmVec{1.2f, teeth[1] + 0.3f, z}, PmVec{-1.2f, teeth[1] + 0.3f, z}},
                {0, 0, 1}, FACE0 + 12, texture(&f, "htee"));
    }
    f.meshes.push_back(PM_take(m));
    return f;
}

RavFile PLAYERS_hair(const PlayerSkeleton &s, int32_t detail, int32_t style)
{
    RavFile f;
    materials(&f);
    char letter = kLetters[detail];
    static const int32_t kSegments[4] = {12, 8, 6, 4}, kRings[4] = {7, 5, 4, 3};
    // Styles grow from a crop (thin, high) to long hair (thick, low at the back).
    float thick = 0.4f + 0.12f * (float)(style % 8), drop = 2.0f + 0.5f * (float)(style / 2);
    MeshMaker m;
    m.name = "hair";
    int32_t top = texture(&f, named(letter, "hra")), backTex = texture(&f, named(letter, "hrb"));
    // Adds the names ending in c to g, which no triangle here uses, so the file lists seven hair
    // textures.
    for (int32_t k = 2; k < 7; k++)
        texture(&f, named(letter, std::string("hr").append(1, (char)('a' + k)).c_str()));
    PM_sphere(&m, at(s, NECK, {0, 8.5f - drop * 0.25f, 1.2f}), {6.3f + thick, 7.0f + thick, 6.5f + thick},
              kSegments[detail], kRings[detail], NECK, top, backTex);
    // Keep the crown and the back: drop the triangles in front of the face
    // and below the hairline.
    RavMesh mesh = PM_take(m);
    // Fixed at 8.5 above the neck, while the ellipsoid itself sinks by a quarter of the drop. The
    // cuts are therefore measured from the same point for each style.
    PmVec centre = at(s, NECK, {0, 8.5f, 1.2f});
    for (RavGroup &g : mesh.groups) {
        std::vector<uint32_t> kept;
        // Works on whole triangles, three indexes at a time, and judges each by the average of its
        // corners. Vertices of dropped triangles stay in the mesh.
        for (size_t i = 0; i + 2 < g.indexes.size(); i += 3) {
            PmVec c = {0, 0, 0};
            for (int j = 0; j < 3; j++)
                for (int a = 0; a < 3; a++)
                    c[(size_t)a] += mesh.vertices[mesh.outputs[g.indexes[i + j]].vertex].position[(size_t)a] / 3;
            bool face = c[2] > centre[2] + 2.0f && c[1] < centre[1] + 2.5f;
            // Behind the centre the hair may hang down by drop, in front by 1 only. For style 5 a
            // triangle 2.5 below the centre stays at the back and goes at the front.
            bool below = c[1] < centre[1] - (c[2] < centre[2] ? drop : 1.0f);
            if (!face && !below)
                kept.insert(kept.end(), g.indexes.begin() + (long)i, g.indexes.begin() + (long)i + 3);
        }
        g.indexes = kept;
    }
    f.meshes.push_back(mesh);
    return f;
}

// Makes a simplified body as a single mesh, with its own two levels of detail. There are no
// separate hands or boots, so the arm tubes run 6 past the wrists and the shins 3 past the ankles.
RavFile PLAYERS_shadow(const PlayerSkeleton &s, int32_t level)
{
    RavFile f;
    materials(&f);
    const Detail d = level == 0 ? Detail{6, 2} : Detail{4, 1};
    MeshMaker m;
    m.name = "shadow";
    // Untextured: triangles are kept under a placeholder, then take no texture.
    int32_t blank = -2;
    // The placeholder can't be -1 yet, because triangle() would throw those triangles away.
    Bands all{-1, blank, blank, -1};
    tube(&m, d, at(s, PELVIS, {0, -9, 0}), at(s, NECK), 8.5f, 9.5f, PELVIS, PELVIS, 0, CHEST, 0.5f, all,
         {1, 1, 0.62f}, true);
    PM_sphere(&m, at(s, NECK, {0, 7.5f, 1.8f}), {6, 7, 6.5f}, level == 0 ? 6 : 4, level == 0 ? 4 : 3, NECK, blank,
              blank);
    for (bool right : {false, true}) {
        uint8_t hip = right ? RHIP : LHIP, knee = right ? RKNEE : LKNEE, ankle = right ? RANKLE : LANKLE;
        uint8_t sh = right ? RSHOULDER : LSHOULDER, wr = right ? RWRIST : LWRIST, el = right ? RELBOW : LELBOW;
        tube(&m, d, at(s, hip), at(s, knee), 4.8f, 3.6f, hip, PELVIS, 0, knee, 0.5f, all);
        tube(&m, d, at(s, knee), at(s, ankle, {0, -3, 0}), 3.6f, 2.4f, knee, hip, 0.5f, ankle, 0, all);
        tube(&m, d, at(s, sh), at(s, el), 3.3f, 2.8f, sh, CHEST, 0, el, 0.5f, all);
        tube(&m, d, at(s, el), at(s, wr, {0, -6, 0}), 2.8f, 2.0f, el, sh, 0.5f, wr, 0.5f, all);
    }
    // Must come after the last piece and before PM_take, which then puts the triangles into one
    // group with texture -1.
    for (int32_t &t : m.triangleTexture)
        t = -1;
    RavMesh mesh = PM_take(m);
    mesh.uvs = false;
    mesh.colours = 1;
    // Replaces the colour that output() gave each corner.
    for (RavOutput &o : mesh.outputs)
        o.colour = 0x80000000u;
    f.meshes.push_back(mesh);
    return f;
}

// Both lists are emptied first. On failure it returns at once with the members made so far still
// in them, so they should be used only when it returns true.
bool PLAYERS_archives(const PlayerSkeleton &s, std::vector<BigMember> *player, std::vector<BigMember> *head,
                      std::string *error)
{
    player->clear();
    head->clear();
    // Serialises one file and adds it as a member; on failure it puts the member's name in front
    // of the writer's message.
    auto add = [&](std::vector<BigMember> *to, const std::string &name, const RavFile &file) {
        BigMember m;
        m.name = name;
        std::string why;
        if (!RAVW_write(file, &m.data, &why)) {
            *error = name + ": " + why;
            return false;
        }
        to->push_back(std::move(m));
        return true;
    };
    static const char *kBodies[4] = {"hbody", "mbody", "lbody", "slbody"};
    static const char *kArms[4] = {"harms", "marms", "larms", "slarms"};
    static const char *kHeads[4] = {"", "mhead", "lhead", "slhead"};
    static const char kHair[3] = {'h', 'm', 'l'};
    for (int32_t d = 0; d < 4; d++) {
        if (!add(player, std::string(kBodies[d]) + ".rav", PLAYERS_body(s, d)) ||
            !add(player, std::string(kArms[d]) + ".rav", PLAYERS_arms(s, d)))
            return false;
        // Levels 1 to 3 get a single head, shaped as number 0. The finest level is made for each
        // head number further down and goes into the other list.
        if (d > 0 && !add(player, std::string(kHeads[d]) + ".rav", PLAYERS_head(s, d, 0)))
            return false;
    }
    for (int32_t d = 0; d < 3; d++) {
        for (int32_t style = 0; style < PLAYERS_HAIRSTYLES; style++) {
            // The bald style gets no member, so its number is missing from the names.
            if (style == PLAYERS_BALD)
                continue;
            char name[16];
            std::snprintf(name, sizeof name, "%chair%03d.rav", kHair[d], style);
            if (!add(player, name, PLAYERS_hair(s, d, style)))
                return false;
        }
    }
    // The coarsest level has one hair for all, made from style 0.
    if (!add(player, "slhair.rav", PLAYERS_hair(s, 3, 0)) || !add(player, "hshadow.rav", PLAYERS_shadow(s, 0)) ||
        !add(player, "lshadow.rav", PLAYERS_shadow(s, 1)))
        return false;
    for (int32_t h : PLAYERS_HEADS) {
        char name[16];
        std::snprintf(name, sizeof name, "hhead%03d.rav", h);
        if (!add(head, name, PLAYERS_head(s, 0, h)))
            return false;
    }
    return true;
}
