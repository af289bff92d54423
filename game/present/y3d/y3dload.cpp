// The Y3D object file reader. Layout, little-endian:
//   0 "Y3d ", 4 f32 version 2.56595, 8 name (8 bytes), then chunks of
//   {u32 tag, u32 count, count records} until a tag "Y3d " or "Y3d!", or a
//   count of 0 on any tag but "NORM". "VERT" 68-byte vertices, "NORM" 24-byte
//   normals, "SKEL" 128-byte bones, "MATR" 80-byte materials; "OBJT" holds
//   {u32 element count, u32 total faces} and per element "nOBJ", a 100-byte
//   element and its 64-byte faces. Other tags skip their 8-byte head alone.
// The whole file is read and checked into native records before anything is
// allocated, so a refused file leaves nothing behind, and every index the
// file holds is checked against its array.
#include "game/present/y3d/y3dobject.h"

#include "game/present/y3d/y3d.h"
#include "game/present/y3d/y3derror.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// Turns a Y3D image held in memory into a live object in two stages. Reader walks the bytes,
// readchunks passes the known chunks to the record readers, and the results gather in a Parsed.
// Y3D_loadObject then tests that the needed chunks arrived, copies the vectors into blocks from
// Y3D_alloc, points the elements at their faces and gives everything to Y3D_createObject. The
// chunk readers return a message on refusal and null on success, and Y3D_loadObject passes the
// message to Y3D_error.
constexpr float VERSION = 2.56595f;
constexpr uint32_t tag(const char (&t)[5])
{
    // The first character lands in the lowest byte, the order in which Reader::u32 assembles file
    // bytes, so the two compare directly: "VERT" becomes 0x54524556.
    return (uint32_t)(uint8_t)t[0] | (uint32_t)(uint8_t)t[1] << 8 | (uint32_t)(uint8_t)t[2] << 16 |
           (uint32_t)(uint8_t)t[3] << 24;
}
constexpr uint32_t TAG_FILE = tag("Y3d "), TAG_END = tag("Y3d!"), TAG_VERT = tag("VERT"), TAG_NORM = tag("NORM"),
                   TAG_SKEL = tag("SKEL"), TAG_MATR = tag("MATR"), TAG_OBJT = tag("OBJT"), TAG_ELEM = tag("nOBJ");
// Sizes in the file, not of the native structs, which may differ where a texture word widens to
// intptr_t. The matching reader must consume exactly this much, as a vertex does with 17 fields of
// 4 bytes, or the records after it would be read out of step.
constexpr uint32_t VERTEX_BYTES = 68, NORMAL_BYTES = 24, BONE_BYTES = 128, MATERIAL_BYTES = 80, ELEMENT_BYTES = 100,
                   FACE_BYTES = 64;
// Room the arrays keep past their records.
constexpr int32_t VERTEX_SPARE = 2176, NORMAL_SPARE = 768;
// Face numbers travel in 16 bits, 0xFFFF meaning the attached object.
constexpr uint32_t MOST_FACES = 0xFFFF;

// Reads little-endian fields from the image, never past its end.
struct Reader {
    const uint8_t *data;
    uint32_t size;
    uint32_t at = 0;
    // Stays set once a read runs short. Later reads then give zeros and do not advance, so a
    // caller can read a whole record and test once at the end.
    bool fail = false;

    // The sum is made in 64 bits, so a huge n cannot wrap round and seem to fit.
    bool has(uint64_t n) const { return !fail && at + n <= size; }
    uint32_t u32()
    {
        if (!has(4)) {
            fail = true;
            return 0;
        }
        uint32_t v = (uint32_t)data[at] | (uint32_t)data[at + 1] << 8 | (uint32_t)data[at + 2] << 16 |
                     (uint32_t)data[at + 3] << 24;
        at += 4;
        return v;
    }
    int32_t i32() { return (int32_t)u32(); }
    float f32()
    {
        uint32_t v = u32();
        float f;
        // Copies the bit pattern rather than converting the number: 0x3F800000 becomes 1.0.
        std::memcpy(&f, &v, 4);
        return f;
    }
    void bytes(void *out, uint32_t n)
    {
        if (!has(n)) {
            fail = true;
            // Clears the output so a failed read does not leave the caller with old contents.
            std::memset(out, 0, n);
            return;
        }
        std::memcpy(out, data + at, n);
        at += n;
    }
    void floats(float *out, int n)
    {
        for (int i = 0; i < n; i++)
            out[i] = f32();
    }
};

Y3dVertex readvertex(Reader &r)
{
    Y3dVertex v = {};
    r.floats(v.position1, 3);
    v.weight1 = r.f32();
    v.bone1 = r.i32();
    r.floats(v.position2, 3);
    v.weight2 = r.f32();
    v.bone2 = r.i32();
    v.flags = r.u32();
    v.normal = r.i32();
    v.red = r.f32(), v.green = r.f32(), v.blue = r.f32();
    v.base = r.u32();
    v.spare = r.u32();
    return v;
}

Y3dNormal readnormal(Reader &r)
{
    Y3dNormal n = {};
    n.x = r.f32(), n.y = r.f32(), n.z = r.f32();
    n.spare = r.u32();
    n.bone = r.i32();
    n.intensity = r.f32();
    return n;
}

Y3dBone readbone(Reader &r)
{
    Y3dBone b = {};
    r.floats(b.matrix, 16);
    b.given = r.i32();
    r.floats(b.position, 3);
    r.floats(b.angles, 3);
    r.floats(b.further, 3);
    r.bytes(b.block, 16);
    b.parent = r.i32();
    b.spare = r.u32();
    return b;
}

Y3dMaterial readmaterial(Reader &r)
{
    Y3dMaterial m = {};
    m.colour = r.u32();
    // Widened from the unsigned word, so a value with its top bit set is not sign-extended where
    // intptr_t has 64 bits.
    m.texture = (intptr_t)r.u32();
    m.uoffset = r.f32(), m.voffset = r.f32();
    m.textureWidth = r.i32(), m.textureHeight = r.i32();
    m.pageWidth = r.i32(), m.pageHeight = r.i32();
    r.bytes(m.spare, 16);
    r.bytes(m.name, Y3D_NAMESIZE);
    m.flags = r.u32();
    m.red = r.f32(), m.green = r.f32(), m.blue = r.f32();
    return m;
}

Y3dElement readelement(Reader &r)
{
    Y3dElement e = {};
    e.flags = r.u32();
    e.visibility = r.i32();
    e.bone = r.i32();
    r.bytes(e.spare, 16);
    r.floats(e.box, 6);
    r.bytes(e.spare2, 8);
    // Moves on with no bounds test of its own: readelements has already made sure that a whole
    // element's bytes remain.
    r.at += 16; // masks, face list and face pointer: built at load
    e.faceCount = r.i32();
    r.bytes(e.name, Y3D_NAMESIZE);
    e.spare3 = r.u32();
    return e;
}

Y3dFace readface(Reader &r)
{
    Y3dFace f = {};
    for (Y3dCorner &c : f.corner) {
        c.vertex = r.i32();
        c.u = r.f32(), c.v = r.f32();
        c.vertexIndex = r.i32();
    }
    f.material = r.i32();
    f.texture = (intptr_t)r.u32();
    r.bytes(f.spare, 8);
    return f;
}

template <typename T> bool readarray(Reader &r, uint32_t count, uint32_t bytes, T (*read)(Reader &), std::vector<T> &out)
{
    // Tests the whole array before resizing, so a damaged count cannot ask for more records than
    // the file has bytes for. The product needs 64 bits: 100000000 vertices of 68 bytes make
    // 6800000000, past the 32-bit range. A repeated chunk replaces the earlier array.
    if (!r.has((uint64_t)count * bytes))
        return false;
    out.resize(count);
    for (uint32_t i = 0; i < count; i++)
        out[i] = read(r);
    return !r.fail;
}

// The filter is a run of terminated names closed by an empty one, such as "head\0arm\0" with its
// closing zero. A null filter keeps every element. Names compare without regard to case and over
// their first 8 characters, so two that differ later count as the same.
bool kept(const char *name, const char *filter)
{
    if (!filter)
        return true;
    for (const char *f = filter; *f; f += std::strlen(f) + 1) {
        bool same = true;
        for (int i = 0; i < 8 && same; i++) {
            same = std::tolower((unsigned char)name[i]) == std::tolower((unsigned char)f[i]);
            // When either name ends, the comparison just made is already the answer: equal if both
            // end here, unequal if one goes on. Stopping also keeps the loop from reading past the
            // shorter name.
            if (!name[i] || !f[i])
                break;
        }
        if (same)
            return true;
    }
    return false;
}

struct Parsed {
    char name[9] = {};
    // Tell a chunk that came with no records from one that never came, since a "NORM" count of 0
    // is accepted as a chunk.
    bool haveVertices = false, haveNormals = false, haveBones = false, haveMaterials = false;
    std::vector<Y3dVertex> vertices;
    std::vector<Y3dNormal> normals;
    std::vector<Y3dBone> bones;
    std::vector<Y3dMaterial> materials;
    std::vector<Y3dElement> elements;
    // Kept as indexes, not pointers, because the faces later move from this vector into an
    // allocated block.
    std::vector<uint32_t> elementFirst; // each kept element's first face in the array
    std::vector<Y3dFace> faces;         // the total, skipped shares left clear
    bool haveElements = false;
};

// "corrupt file" unless the chunk's elements and faces lie inside the file
// and inside the chunk's total.
const char *readelements(Reader &r, const char *filter, Parsed &p)
{
    uint32_t count = r.u32(), total = r.u32();
    // The total is held against both the 16-bit limit and the bytes left in the file before it
    // sizes the array.
    if (r.fail || total > MOST_FACES || !r.has((uint64_t)total * FACE_BYTES))
        return "corrupt file\n";
    // Starting from empty lists means a second "OBJT" chunk replaces the first instead of adding
    // to it.
    p.faces.assign(total, Y3dFace{});
    p.elements.clear();
    p.elementFirst.clear();
    uint32_t place = 0;
    for (uint32_t i = 0; i < count; i++) {
        if (r.u32() != TAG_ELEM || !r.has(ELEMENT_BYTES))
            return "corrupt file\n";
        Y3dElement e = readelement(r);
        // The subtraction cannot go below zero, because this same test has kept place within total
        // for the elements before.
        if (e.faceCount < 0 || (uint32_t)e.faceCount > total - place || !r.has((uint64_t)e.faceCount * FACE_BYTES))
            return "corrupt file\n";
        char name[Y3D_NAMESIZE + 1] = {};
        std::memcpy(name, e.name, Y3D_NAMESIZE);
        bool keep = kept(name, filter);
        if (keep && p.elements.size() == (size_t)Y3D_MAXELEMENTS)
            return "too many elements\n";
        // A skipped element's faces are still read, since that is what moves the reader to the
        // next "nOBJ".
        for (int32_t f = 0; f < e.faceCount; f++) {
            Y3dFace face = readface(r);
            if (keep)
                p.faces[place + f] = face;
        }
        if (keep) {
            p.elements.push_back(e);
            p.elementFirst.push_back(place);
        }
        // Advances for skipped elements too. With 10, 20 and 5 faces and the second filtered out,
        // the kept ones start at 0 and 30, and faces 10 to 29 stay clear.
        place += (uint32_t)e.faceCount;
    }
    p.haveElements = true;
    return nullptr;
}

const char *readchunks(Reader &r, const char *filter, Parsed &p)
{
    for (;;) {
        uint32_t t = r.u32();
        if (r.fail)
            return "corrupt file\n";
        if (t == TAG_FILE || t == TAG_END)
            return nullptr;
        uint32_t count = r.u32();
        if (r.fail)
            return "corrupt file\n";
        // Ends the reading without an error; if a needed chunk has not come by then,
        // Y3D_loadObject names it.
        if (count == 0 && t != TAG_NORM)
            return nullptr;
        bool ok = true;
        if (t == TAG_VERT)
            ok = p.haveVertices = readarray(r, count, VERTEX_BYTES, readvertex, p.vertices);
        else if (t == TAG_NORM)
            ok = p.haveNormals = readarray(r, count, NORMAL_BYTES, readnormal, p.normals);
        else if (t == TAG_SKEL)
            ok = p.haveBones = readarray(r, count, BONE_BYTES, readbone, p.bones);
        else if (t == TAG_MATR)
            ok = p.haveMaterials = readarray(r, count, MATERIAL_BYTES, readmaterial, p.materials);
        else if (t == TAG_OBJT) {
            // Steps back over the word just read so that readelements can take both of its counts
            // itself.
            r.at -= 4; // the element count is the chunk's count
            if (const char *refused = readelements(r, filter, p))
                return refused;
        }
        if (!ok)
            return "corrupt file\n";
    }
}

// Every index the records hold lies inside its array.
bool indexesinside(const Parsed &p)
{
    // The sign is tested before the cast, which would turn -1 into a huge unsigned number.
    auto inside = [](int32_t i, size_t n) { return i >= 0 && (size_t)i < n; };
    for (const Y3dVertex &v : p.vertices) {
        if (!inside(v.normal, p.normals.size()) || !inside(v.bone1, p.bones.size()))
            return false;
        // The second bone is checked just for blended vertices; in others the field may hold
        // anything, so code that uses it must test the flag first.
        if ((v.flags & Y3D_VERTEX_BLENDED) && !inside(v.bone2, p.bones.size()))
            return false;
    }
    for (const Y3dNormal &n : p.normals)
        if (!inside(n.bone, p.bones.size()))
            return false;
    // A parent of -1 passes as no parent; other negative values are refused.
    for (const Y3dBone &b : p.bones)
        if (b.parent != -1 && !inside(b.parent, p.bones.size()))
            return false;
    for (size_t e = 0; e < p.elements.size(); e++) {
        const Y3dElement &element = p.elements[e];
        if (!inside(element.bone, p.bones.size()))
            return false;
        // Goes through the kept elements alone, so the cleared gaps left by skipped ones are not
        // examined.
        for (int32_t f = 0; f < element.faceCount; f++) {
            const Y3dFace &face = p.faces[p.elementFirst[e] + f];
            if (!inside(face.material, p.materials.size()))
                return false;
            for (const Y3dCorner &c : face.corner)
                if (!inside(c.vertex, p.vertices.size()))
                    return false;
        }
    }
    return true;
}

template <typename T> T *copyout(const std::vector<T> &from, int32_t spare, const char *name)
{
    // The spare is in bytes, not records, and is added even when the source is empty. The block is
    // the caller's to free, and null means the allocation failed.
    T *to = (T *)Y3D_alloc((int32_t)(from.size() * sizeof(T)) + spare, name);
    if (to && !from.empty())
        std::memcpy((void *)to, from.data(), from.size() * sizeof(T));
    return to;
}

} // namespace

// Returns the new object's number, or 0 when nothing was created. On success the new object is
// also the current one, because Y3D_createObject selects it.
int32_t Y3D_loadObject(const void *file, uint32_t size, const char *filter)
{
    Reader r{(const uint8_t *)file, size};
    // An image shorter than 4 bytes sets fail and ends here as well.
    if (r.u32() != TAG_FILE || r.fail) {
        Y3D_error(Y3D_MODULE_CREATION, "not a Y3D file\n");
        return 0;
    }
    float version = r.f32();
    // An exact comparison: the file must hold the very float that the constant rounds to, so a
    // neighbouring value is refused.
    if (r.fail || version != VERSION) {
        char message[160];
        std::snprintf(message, sizeof message, "wrong Y3D file version (found %f, expecting %f), convert it again",
                      (double)version, (double)VERSION);
        Y3D_error(Y3D_MODULE_CREATION, message);
        return 0;
    }
    Parsed p;
    r.bytes(p.name, 8);
    const char *refused = r.fail ? "corrupt file\n" : readchunks(r, filter, p);
    if (!refused) {
        // Reports the first thing lacking, in this order. The index check comes last, when all the
        // arrays it measures against are known to have been read.
        if (!p.haveBones)
            refused = "missing skeleton chunk\n";
        else if (!p.haveMaterials)
            refused = "missing material chunk\n";
        else if (!p.haveNormals)
            refused = "missing normal chunk\n";
        else if (!p.haveVertices)
            refused = "missing vertex chunk\n";
        else if (p.elements.empty())
            refused = "no element loaded\n";
        else if (!indexesinside(p))
            refused = "corrupt file\n";
    }
    if (refused) {
        Y3D_error(Y3D_MODULE_CREATION, refused);
        return 0;
    }
    // What creating the object would refuse, refused before anything is taken.
    for (const Y3dElement &e : p.elements) {
        if (e.faceCount == 0) {
            Y3D_error(Y3D_MODULE_SCRIPT, "element has no faces in it");
            return 0;
        }
    }
    // Asked before the copies are made, because Y3D_createObject returns 0 on a full table without
    // freeing the arrays it was given.
    if (!Y3D_firstFreeSlot()) {
        Y3D_error(Y3D_MODULE_CREATION, "no more objects\n");
        return 0;
    }
    Y3dVertex *vertices = copyout(p.vertices, VERTEX_SPARE, "Y3D-vertex");
    Y3dNormal *normals = copyout(p.normals, NORMAL_SPARE, "Y3D-normal");
    Y3dBone *bones = copyout(p.bones, 0, "Y3D-skeleton");
    Y3dMaterial *materials = copyout(p.materials, 0, "Y3D-material");
    Y3dElement *elements = (Y3dElement *)Y3D_alloc(Y3D_MAXELEMENTS * (int32_t)sizeof(Y3dElement), "Y3D-element");
    Y3dFace *faces = copyout(p.faces, 0, "Y3D-ptrFaceCurrentPosition");
    // If one block is missing, the others are given back, so a return of 0 here keeps no memory.
    if (!vertices || !normals || !bones || !materials || !elements || (!faces && !p.faces.empty())) {
        for (void *block : {(void *)vertices, (void *)normals, (void *)bones, (void *)materials, (void *)elements,
                            (void *)faces})
            Y3D_free(block);
        return 0;
    }
    for (size_t e = 0; e < p.elements.size(); e++) {
        elements[e] = p.elements[e];
        // The skipped pointer field gets its value here: an element whose first face is 30 points
        // at the thirty-first record of the shared block.
        elements[e].faces = faces + p.elementFirst[e];
    }
    // The blocks now belong to the object, and Y3D_freeObject releases them. The null source makes
    // creation build the element masks, and the null target makes it allocate target vertices.
    return Y3D_createObject(nullptr, vertices, (int32_t)p.vertices.size(), normals, (int32_t)p.normals.size(), bones,
                            (int32_t)p.bones.size(), materials, (int32_t)p.materials.size(), elements,
                            (int32_t)p.elements.size(), faces, nullptr, p.name);
}
