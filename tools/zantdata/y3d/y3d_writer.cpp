// The Y3D object file writer and its text source's reader.
#include "tools/zantdata/y3d/y3d_writer.h"

#include "tools/zantdata/byte_writer.h"
#include "tools/zantdata/cli.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// Turns a line-based text description of a 3D model into one binary object image. Y3DW_command
// reads the source file, Y3DW_parse fills a Y3dSource and checks it, and Y3DW_write serializes
// that through small helpers which append to one growing byte vector. Nothing seeks back or
// patches, so the order of the append calls is the file layout, and each count has to be known
// before its records go out.
constexpr float VERSION = 2.56595f;

void u32(std::vector<uint8_t> &out, uint32_t v)
{
    BYTEW_appendle(&out, v, 4);
}

// Copies the float's bit pattern rather than its value; a plain conversion to uint32_t would turn
// 1.5 into 1.
void f32(std::vector<uint8_t> &out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    u32(out, v);
}

// Writes exactly n bytes: a short string is padded with zeros and a long one is cut. A string of n
// or more characters leaves no terminating zero in the field.
void text(std::vector<uint8_t> &out, const std::string &s, size_t n)
{
    for (size_t i = 0; i < n; i++)
        out.push_back(i < s.size() ? (uint8_t)s[i] : 0);
}

void zeros(std::vector<uint8_t> &out, size_t n)
{
    out.resize(out.size() + n, 0);
}

// Takes exactly four characters, so t must have at least four; the literal's terminator is not
// written.
void tag(std::vector<uint8_t> &out, const char *t)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)t[i]);
}

// A bone record is always 128 bytes.
void bone(std::vector<uint8_t> &out, const Y3dSourceBone &b)
{
    // A 4x4 identity matrix: entries 0, 5, 10 and 15 are the multiples of 5, which form the
    // diagonal.
    for (int i = 0; i < 16; i++)
        f32(out, i % 5 == 0 ? 1.0f : 0.0f);
    u32(out, 0);
    for (float p : b.position)
        f32(out, p);
    for (float a : b.angles)
        f32(out, a);
    zeros(out, 12 + 16);
    // A root's parent of -1 goes out as 0xFFFFFFFF.
    u32(out, (uint32_t)b.parent);
    u32(out, 0);
}

void material(std::vector<uint8_t> &out, const Y3dSourceMaterial &m)
{
    u32(out, m.colour);
    u32(out, 0);
    f32(out, 0), f32(out, 0);
    u32(out, (uint32_t)m.textureWidth), u32(out, (uint32_t)m.textureHeight);
    u32(out, (uint32_t)m.pageWidth), u32(out, (uint32_t)m.pageHeight);
    zeros(out, 16);
    text(out, m.name, 16);
    u32(out, m.flags);
    f32(out, m.red), f32(out, m.green), f32(out, m.blue);
}

// Always 68 bytes: an unblended vertex still writes its second position, weight and bone, from the
// defaults.
void vertex(std::vector<uint8_t> &out, const Y3dSourceVertex &v)
{
    for (float p : v.position1)
        f32(out, p);
    f32(out, v.weight1);
    u32(out, (uint32_t)v.bone1);
    for (float p : v.position2)
        f32(out, p);
    f32(out, v.weight2);
    u32(out, (uint32_t)v.bone2);
    u32(out, v.blended ? 2u : 0u);
    u32(out, (uint32_t)v.normal);
    f32(out, v.red), f32(out, v.green), f32(out, v.blue);
    u32(out, v.base);
    u32(out, 0);
}

// A 104-byte header, then 64 bytes for each face: three 16-byte corners, the material and 12 zero
// bytes.
void element(std::vector<uint8_t> &out, const Y3dSourceElement &e)
{
    tag(out, "nOBJ");
    u32(out, e.flags);
    u32(out, 0);
    u32(out, (uint32_t)e.bone);
    zeros(out, 16);
    for (float b : e.box)
        f32(out, b);
    zeros(out, 8 + 16);
    u32(out, (uint32_t)e.faces.size());
    text(out, e.name, 16);
    u32(out, 0);
    for (const Y3dSourceFace &f : e.faces) {
        for (int k = 0; k < 3; k++) {
            u32(out, (uint32_t)f.vertex[k]);
            f32(out, f.u[k]), f32(out, f.v[k]);
            // The corner's vertex index is written a second time, after its u and v.
            u32(out, (uint32_t)f.vertex[k]);
        }
        u32(out, (uint32_t)f.material);
        zeros(out, 12);
    }
}

// Always returns false, so a caller can record the message and leave in one statement.
bool fail(std::string *error, int line, const std::string &why)
{
    *error = "line " + std::to_string(line) + ": " + why;
    return false;
}

} // namespace

// Checks nothing: indices are written as they stand, so they should have been through Y3DW_parse
// first.
std::vector<uint8_t> Y3DW_write(const Y3dSource &s)
{
    std::vector<uint8_t> out;
    tag(out, "Y3d ");
    f32(out, VERSION);
    text(out, s.name, 8);
    tag(out, "SKEL");
    u32(out, (uint32_t)s.bones.size());
    for (const Y3dSourceBone &b : s.bones)
        bone(out, b);
    tag(out, "MATR");
    u32(out, (uint32_t)s.materials.size());
    for (const Y3dSourceMaterial &m : s.materials)
        material(out, m);
    tag(out, "NORM");
    u32(out, (uint32_t)s.normals.size());
    for (const Y3dSourceNormal &n : s.normals) {
        f32(out, n.x), f32(out, n.y), f32(out, n.z);
        u32(out, 0);
        u32(out, (uint32_t)n.bone);
        f32(out, 0);
    }
    tag(out, "VERT");
    u32(out, (uint32_t)s.vertices.size());
    for (const Y3dSourceVertex &v : s.vertices)
        vertex(out, v);
    tag(out, "OBJT");
    u32(out, (uint32_t)s.elements.size());
    // The face total precedes the elements, so it needs its own pass. Two elements with 2 and 3
    // faces give 5 here, and each element then repeats its own count.
    uint32_t total = 0;
    for (const Y3dSourceElement &e : s.elements)
        total += (uint32_t)e.faces.size();
    u32(out, total);
    for (const Y3dSourceElement &e : s.elements)
        element(out, e);
    tag(out, "Y3d!");
    u32(out, 0);
    return out;
}

// Builds into a local Y3dSource and assigns *out only after the last check, so a failure leaves
// the caller's object unchanged.
bool Y3DW_parse(const std::string &source, Y3dSource *out, std::string *error)
{
    Y3dSource s;
    std::istringstream lines(source);
    std::string line;
    int number = 0;
    // Where each vertex and face was given, for the index checks at the end.
    std::vector<int> vertexLines, faceLines;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so messages match the line numbers
        // of the text.
        number++;
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string key;
        if (!(in >> key))
            continue;
        bool ok = true;
        if (key == "name") {
            ok = bool(in >> s.name);
        } else if (key == "bone") {
            Y3dSourceBone b;
            ok = bool(in >> b.parent >> b.position[0] >> b.position[1] >> b.position[2] >> b.angles[0] >> b.angles[1] >>
                      b.angles[2]);
            // A parent must be an earlier bone: the third one, index 2, may name -1, 0 or 1. The
            // cast keeps the comparison signed; against an unsigned size, -1 would become huge and
            // refuse every root.
            ok = ok && b.parent >= -1 && b.parent < (int32_t)s.bones.size();
            s.bones.push_back(b);
        } else if (key == "normal") {
            Y3dSourceNormal n;
            ok = bool(in >> n.x >> n.y >> n.z >> n.bone);
            s.normals.push_back(n);
        } else if (key == "vertex") {
            Y3dSourceVertex v;
            // std::hex stays in force until std::dec, without which a bone1 of 10 would be read as
            // 16.
            ok = bool(in >> v.normal >> v.red >> v.green >> v.blue >> std::hex >> v.base >> std::dec >> v.bone1 >>
                      v.position1[0] >> v.position1[1] >> v.position1[2]);
            // The blend tail is optional as a whole. If the line ends here, weight1 keeps its
            // default 1 and blended stays false; once a weight is read, the other five fields are
            // required.
            if (ok && in >> v.weight1) {
                v.blended = true;
                ok = bool(in >> v.bone2 >> v.position2[0] >> v.position2[1] >> v.position2[2] >> v.weight2);
            }
            s.vertices.push_back(v);
            vertexLines.push_back(number);
        } else if (key == "material") {
            Y3dSourceMaterial m;
            ok = bool(in >> m.name >> std::hex >> m.colour >> m.flags >> std::dec >> m.red >> m.green >> m.blue);
            if (ok && in >> m.textureWidth)
                ok = bool(in >> m.textureHeight >> m.pageWidth >> m.pageHeight);
            s.materials.push_back(m);
        } else if (key == "element") {
            Y3dSourceElement e;
            ok = bool(in >> e.name >> std::hex >> e.flags >> std::dec >> e.bone);
            for (float &b : e.box)
                ok = ok && bool(in >> b);
            s.elements.push_back(e);
        } else if (key == "face") {
            Y3dSourceFace f;
            for (int k = 0; k < 3; k++)
                ok = ok && bool(in >> f.vertex[k] >> f.u[k] >> f.v[k]);
            ok = ok && bool(in >> f.material);
            // Must come before back(), which is undefined on an empty vector.
            if (s.elements.empty())
                return fail(error, number, "a face before any element");
            s.elements.back().faces.push_back(f);
            faceLines.push_back(number);
        } else {
            return fail(error, number, "unknown record \"" + key + "\"");
        }
        // The failed record is already in s, but s is discarded on return.
        if (!ok)
            return fail(error, number, "bad or missing field in \"" + key + "\"");
    }
    // Indices are checked only after the whole text is read, so a record may refer to one given
    // further down.
    auto inside = [](int32_t i, size_t n) { return i >= 0 && (size_t)i < n; };
    for (size_t i = 0; i < s.vertices.size(); i++) {
        const Y3dSourceVertex &v = s.vertices[i];
        if (!inside(v.normal, s.normals.size()) || !inside(v.bone1, s.bones.size()) ||
            (v.blended && !inside(v.bone2, s.bones.size())))
            return fail(error, vertexLines[i], "a vertex names a normal or bone that does not exist");
    }
    // Runs across all elements. Faces join the last element, so this walk meets them in source
    // order: after an element with 2 faces, the next one's first face is faceLines[2].
    size_t face = 0;
    for (const Y3dSourceElement &e : s.elements) {
        if (!inside(e.bone, s.bones.size()))
            return fail(error, number, "element \"" + e.name + "\" names a bone that does not exist");
        for (const Y3dSourceFace &f : e.faces) {
            for (int k = 0; k < 3; k++)
                if (!inside(f.vertex[k], s.vertices.size()) || !inside(f.material, s.materials.size()))
                    return fail(error, faceLines[face], "a face names a vertex or material that does not exist");
            face++;
        }
    }
    *out = s;
    return true;
}

// argv holds only the two operands, so argv[0] is the source path. The output is written last,
// once parsing has succeeded.
int Y3DW_command(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: zantdata y3d SOURCE OUT\n", stderr);
        return ZDCLI_USAGE;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ZDCLI_readfile(argv[0], &bytes, &error))
        return ZDCLI_failed(error);
    Y3dSource source;
    if (!Y3DW_parse(std::string(bytes.begin(), bytes.end()), &source, &error))
        return ZDCLI_failed(std::string(argv[0]) + ": " + error);
    if (!ZDCLI_writefile(argv[1], Y3DW_write(source)))
        return ZDCLI_failed(std::string("cannot write ") + argv[1]);
    return ZDCLI_DONE;
}
