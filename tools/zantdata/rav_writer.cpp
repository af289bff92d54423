// The model file writer: each mesh's vertices ordered into its program, then
// every record appended 4-byte aligned and its offset fields linked, and the
// relocation list last.
#include "tools/zantdata/rav_writer.h"

#include "engine/mem/byteorder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

namespace {

// Turns a RavFile into one byte image whose records refer to each other by offset from the image's
// start. RAVW_write drives it: header first, then texture names, materials, meshes, models and the
// directory, each appended through the shared Image, which collects the offset fields as they are
// linked. For each mesh, order() sorts the drawn vertices and emits the program bytes, and
// writeMesh then lays positions, colours, uvs and indexes out in that same order. Meshes must come
// before models, because a model without a box of its own takes the meshes' joint box. The
// relocation list is built from the collected fields, so it has to be written after the last link.
constexpr uint32_t MAX_U8 = 255;
constexpr uint32_t MAX_OUTPUTS = 65536; // indexes are u16

// The image being written: its bytes and the offset fields to relocate.
struct Image {
    // Records are addressed by offset into this vector, not by pointer: an append may move the
    // storage, and offsets stay valid when it does.
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> relocs;

    // Pads to a multiple of 4, appends n zero bytes and returns where they start. With 37 bytes
    // present, reserve(5) returns 40 and leaves the size at 45. Callers rely on the zero fill:
    // fields they do not write read as 0, or none.
    uint32_t reserve(size_t n)
    {
        while (bytes.size() % 4)
            bytes.push_back(0);
        uint32_t at = (uint32_t)bytes.size();
        bytes.resize(bytes.size() + n);
        return at;
    }
    void put(uint32_t at, uint32_t value) { MEM_putle(bytes.data() + at, value, 4); }
    void putf(uint32_t at, float value) { put(at, std::bit_cast<uint32_t>(value)); }
    // An offset field; 0 means none and is not relocated.
    void link(uint32_t field, uint32_t target)
    {
        put(field, target);
        if (target)
            relocs.push_back(field);
    }
    uint32_t string(const std::string &s)
    {
        // The extra byte stays 0 from the fill and ends the string, so even an empty name takes up
        // a byte and gets an offset of its own.
        uint32_t at = reserve(s.size() + 1);
        std::copy(s.begin(), s.end(), bytes.begin() + at);
        return at;
    }
    uint32_t floats(const std::vector<float> &f)
    {
        std::vector<uint32_t> w;
        for (float v : f)
            w.push_back(std::bit_cast<uint32_t>(v));
        return words(w);
    }
    uint32_t words(const std::vector<uint32_t> &w)
    {
        // Without this, an empty list would get the offset of whatever is appended next; 0 makes
        // link() record it as none. shorts() and raw() keep the same rule.
        if (w.empty())
            return 0;
        uint32_t at = reserve(4 * w.size());
        for (size_t i = 0; i < w.size(); i++)
            put(at + 4 * (uint32_t)i, w[i]);
        return at;
    }
    uint32_t shorts(const std::vector<uint16_t> &s)
    {
        if (s.empty())
            return 0;
        uint32_t at = reserve(2 * s.size());
        for (size_t i = 0; i < s.size(); i++)
            MEM_putle(bytes.data() + at + 2 * i, s[i], 2);
        return at;
    }
    uint32_t raw(const std::vector<uint8_t> &b)
    {
        if (b.empty())
            return 0;
        uint32_t at = reserve(b.size());
        std::copy(b.begin(), b.end(), bytes.begin() + at);
        return at;
    }
    // Appends an 8-byte head, the count and an offset, followed by the {code, value} pairs it
    // points to. Two states take 8 + 16 bytes. The head's own offset is returned for the caller to
    // link.
    uint32_t states(const std::vector<RavState> &list)
    {
        if (list.empty())
            return 0;
        uint32_t at = reserve(8);
        std::vector<uint32_t> pairs;
        for (const RavState &s : list)
            pairs.insert(pairs.end(), {s.code, s.value});
        put(at, (uint32_t)list.size());
        link(at + 4, words(pairs));
        return at;
    }
};

// A source vertex as the program places it.
struct Placed {
    uint32_t vertex;
    // How many nodes carry weight, 1 to 4. It is the first sort key and the byte that opens a
    // block.
    uint32_t op;
    // Ascending, with unused entries 0, so two vertices on the same nodes compare equal however
    // their influences were listed.
    std::array<uint8_t, 4> nodes;
    std::array<float, 3> weights; // of nodes 0 .. op - 2
    uint32_t copies;              // output vertices of this source vertex
};

// Vertices with equal keys share a group. The tuple holds references into p, so p must outlive the
// key; the same goes for subKey.
auto blockKey(const Placed &p)
{
    return std::tie(p.op, p.nodes);
}
// Vertices with equal keys can share a sub. Weights are compared exactly, so the slightest
// difference in a float starts another sub.
auto subKey(const Placed &p)
{
    return std::tie(p.op, p.nodes, p.weights);
}

// Reduces a vertex's influences to a sorted node tuple with weights scaled to sum 1. Influences
// {5: 2}, {3: 1}, {5: 1} become nodes {3, 5}, op 2 and the one stored weight 1/4; node 5's share
// is the 3/4 left over. On failure *error holds only the bare reason, and order() puts the mesh's
// name in front.
bool place(const RavVertex &v, uint32_t index, uint32_t copies, Placed *out, std::string *error)
{
    std::vector<RavInfluence> in;
    for (const RavInfluence &i : v.influences) {
        if (i.weight == 0)
            continue;
        // Repeated nodes are merged before the count is checked, so five influences on four
        // distinct nodes still pass.
        auto same = std::find_if(in.begin(), in.end(), [&](const RavInfluence &o) { return o.node == i.node; });
        if (same != in.end())
            same->weight += i.weight;
        else
            in.push_back(i);
    }
    if (in.empty() || in.size() > 4) {
        *error = "a vertex needs 1 to 4 nodes with weights";
        return false;
    }
    // Sorting by node makes the tuple independent of the input order; otherwise the same pair of
    // nodes listed both ways would end up in two groups.
    std::sort(in.begin(), in.end(), [](const RavInfluence &a, const RavInfluence &b) { return a.node < b.node; });
    float sum = 0;
    for (const RavInfluence &i : in)
        sum += i.weight;
    *out = {index, (uint32_t)in.size(), {0, 0, 0, 0}, {0, 0, 0}, copies};
    for (size_t i = 0; i < in.size(); i++) {
        out->nodes[i] = in[i].node;
        // The last node's weight is not stored, as it is what the others leave of 1. A vertex on
        // one node therefore stores none.
        if (i + 1 < in.size())
            out->weights[i] = in[i].weight / sum;
    }
    return true;
}

// One mesh in program order: the bytes of its program, weights and
// materials, and its vertices and outputs in their new order.
struct Ordered {
    std::vector<uint8_t> program, materials;
    std::vector<float> weights;
    std::vector<uint32_t> sources;   // original source vertex numbers, in program order
    std::vector<uint32_t> outputs;   // original output numbers, in program order
    std::vector<uint32_t> newOutput; // original output number -> new
};

// A sub: up to 255 source vertices of one weight tuple, fewest copies first.
void writeSub(const RavMesh &mesh, const std::vector<std::vector<uint32_t>> &outputsOf,
              const std::vector<Placed> &sub, bool lit, Ordered *o)
{
    // Writes the vertex count, then for k = 1, 2, ... how many of the vertices have k copies.
    // Copies of 1, 1 and 3 give the bytes 3, 2, 0, 1. The list ends at the last vertex's copies,
    // the highest since the sub is sorted by them, so the lengths add up to the count.
    o->program.push_back((uint8_t)sub.size());
    for (uint32_t k = 1; k <= sub.back().copies; k++) {
        uint32_t length = 0;
        for (const Placed &p : sub)
            length += p.copies == k;
        o->program.push_back((uint8_t)length);
    }
    // The weights are written once per sub, because all its vertices share them.
    for (uint32_t j = 0; j + 1 < sub.front().op; j++)
        o->weights.push_back(sub.front().weights[j]);
    size_t pairs = o->materials.size(); // run 1's pairs {count, number} start here
    for (const Placed &p : sub) {
        o->sources.push_back(p.vertex);
        for (uint32_t out : outputsOf[p.vertex]) {
            // Records both directions of the renumbering: outputs lists old numbers in new order,
            // and newOutput lets writeMesh translate the triangles' indexes.
            o->newOutput[out] = (uint32_t)o->outputs.size();
            o->outputs.push_back(out);
            if (!lit)
                continue;
            // Single-copy vertices come first in the sub and their materials are run-length pairs:
            // 2, 2, 5 becomes {2, 2}, {1, 5}. Checking n against pairs keeps a run from extending
            // bytes of the previous sub, which may be bare numbers instead of pairs.
            uint8_t material = mesh.outputs[out].material;
            size_t n = o->materials.size();
            if (p.copies > 1)
                o->materials.push_back(material); // one number per output vertex
            else if (n > pairs && o->materials[n - 1] == material && o->materials[n - 2] < MAX_U8)
                o->materials[n - 2]++;
            else
                o->materials.insert(o->materials.end(), {1, material});
        }
    }
}

// Fills *o with the mesh's program and the matching vertex order. One vertex on node 3 with one
// output gives 1 1 (op, groups), 1 3 (subs, node), 1 1 (vertices, run 1) and the closing 0.
bool order(const RavMesh &mesh, bool lit, Ordered *o, std::string *error)
{
    std::vector<std::vector<uint32_t>> outputsOf(mesh.vertices.size());
    for (uint32_t i = 0; i < mesh.outputs.size(); i++) {
        if (mesh.outputs[i].vertex >= mesh.vertices.size()) {
            *error = "mesh \"" + mesh.name + "\": an output vertex names no source vertex";
            return false;
        }
        outputsOf[mesh.outputs[i].vertex].push_back(i);
    }
    std::vector<Placed> placed;
    for (uint32_t v = 0; v < mesh.vertices.size(); v++) {
        // A vertex without outputs is skipped before place() sees it, so its influences are not
        // checked either.
        if (outputsOf[v].empty())
            continue;
        Placed p;
        if (!place(mesh.vertices[v], v, (uint32_t)outputsOf[v].size(), &p, error)) {
            *error = "mesh \"" + mesh.name + "\": " + *error;
            return false;
        }
        placed.push_back(p);
    }
    // The key's order mirrors the nesting of the program: block, group, sub, run. Copies must come
    // last, since writeSub takes the highest count from the sub's last vertex. Equal vertices keep
    // their source order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return std::tie(a.op, a.nodes, a.weights, a.copies) < std::tie(b.op, b.nodes, b.weights, b.copies);
    });
    o->newOutput.assign(mesh.outputs.size(), 0);
    // Blocks of one op, groups of one node tuple, subs of one weight tuple;
    // each u8 count is cut at 255.
    size_t i = 0;
    while (i < placed.size()) {
        size_t blockEnd = i;
        while (blockEnd < placed.size() && placed[blockEnd].op == placed[i].op)
            blockEnd++;
        uint32_t op = placed[i].op;
        // The count bytes of blocks and groups are written as 0 and filled in once the count is
        // known, which is why their positions are remembered.
        size_t blockAt = o->program.size(), groups = 0;
        o->program.insert(o->program.end(), {(uint8_t)op, 0});
        while (i < blockEnd) {
            // 300 node tuples of one op become a block of 255 groups and a second of 45. The full
            // block's count must be stored before blockAt moves on.
            if (groups == MAX_U8) {
                o->program[blockAt + 1] = (uint8_t)groups;
                blockAt = o->program.size();
                groups = 0;
                o->program.insert(o->program.end(), {(uint8_t)op, 0});
            }
            size_t groupEnd = i;
            while (groupEnd < blockEnd && blockKey(placed[groupEnd]) == blockKey(placed[i]))
                groupEnd++;
            size_t groupAt = o->program.size(), subs = 0;
            o->program.push_back(0);
            o->program.insert(o->program.end(), placed[i].nodes.begin(), placed[i].nodes.begin() + op);
            groups++;
            while (i < groupEnd) {
                // A node tuple with more than 255 subs continues in a new group that repeats its
                // nodes. That group counts towards the block too, so the block may have to be cut
                // here as well.
                if (subs == MAX_U8) {
                    o->program[groupAt] = (uint8_t)subs;
                    if (groups == MAX_U8) {
                        o->program[blockAt + 1] = (uint8_t)groups;
                        blockAt = o->program.size();
                        groups = 0;
                        o->program.insert(o->program.end(), {(uint8_t)op, 0});
                    }
                    groupAt = o->program.size();
                    subs = 0;
                    o->program.push_back(0);
                    o->program.insert(o->program.end(), placed[i].nodes.begin(), placed[i].nodes.begin() + op);
                    groups++;
                }
                size_t subEnd = i;
                // 600 vertices with the same weights become subs of 255, 255 and 90. Each repeats
                // the weights, because writeSub emits them per call.
                while (subEnd < groupEnd && subEnd - i < MAX_U8 && subKey(placed[subEnd]) == subKey(placed[i]))
                    subEnd++;
                writeSub(mesh, outputsOf, std::vector<Placed>(placed.begin() + i, placed.begin() + subEnd), lit, o);
                subs++;
                i = subEnd;
            }
            o->program[groupAt] = (uint8_t)subs;
        }
        o->program[blockAt + 1] = (uint8_t)groups;
    }
    // An op is at least 1, so a 0 where a block would begin ends the program. A mesh that draws
    // nothing still gets this byte.
    o->program.push_back(0);
    return true;
}

// Inverted limits, so that the first point grown into the box replaces all six.
std::array<float, 6> emptyBox()
{
    return {INFINITY, INFINITY, INFINITY, -INFINITY, -INFINITY, -INFINITY};
}

void grow(std::array<float, 6> *box, const std::array<float, 3> &p)
{
    for (int j = 0; j < 3; j++) {
        (*box)[j] = std::min((*box)[j], p[j]);
        (*box)[3 + j] = std::max((*box)[3 + j], p[j]);
    }
}

// Grows by the other box's two corners. The other box must be finished: the infinite corners of an
// empty one would stretch this box without limit.
void grow(std::array<float, 6> *box, const std::array<float, 6> &other)
{
    grow(box, std::array<float, 3>{other[0], other[1], other[2]});
    grow(box, std::array<float, 3>{other[3], other[4], other[5]});
}

// An empty box is written as a point at the origin.
std::array<float, 6> finished(std::array<float, 6> box)
{
    // One component is enough to test, because the first finite point grown in makes all six
    // finite.
    return std::isfinite(box[0]) ? box : std::array<float, 6>{0, 0, 0, 0, 0, 0};
}

void putBox(Image *image, uint32_t at, const std::array<float, 6> &box)
{
    for (int j = 0; j < 6; j++)
        image->putf(at + 4 * j, box[j]);
}

std::vector<float> flatten(const std::vector<std::array<float, 3>> &points)
{
    std::vector<float> out;
    for (const auto &p : points)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Writes the mesh record and everything it names; its box into *box.
bool writeMesh(const RavFile &file, const RavMesh &mesh, Image *image, uint32_t *record, std::array<float, 6> *box,
               std::string *error)
{
    // Up to 65536 outputs the highest new number is 65535, so the u16 cast of the indexes further
    // down loses nothing.
    if (mesh.outputs.size() > MAX_OUTPUTS) {
        *error = "mesh \"" + mesh.name + "\" has more output vertices than u16 indexes reach";
        return false;
    }
    // Material bytes are only produced for a mesh with normals in a file that has materials.
    // Otherwise o.materials stays empty and its offset field is 0.
    bool lit = mesh.normals && !file.materials.empty();
    for (const RavOutput &out : mesh.outputs) {
        if (lit && out.material >= file.materials.size()) {
            *error = "mesh \"" + mesh.name + "\": an output vertex names a material the file lacks";
            return false;
        }
    }
    Ordered o;
    if (!order(mesh, lit, &o, error))
        return false;
    for (const auto &key : mesh.keys) {
        // Keys are indexed by source vertex number below, so each needs an entry for every vertex,
        // even those no output draws.
        if (key.size() != mesh.vertices.size()) {
            *error = "mesh \"" + mesh.name + "\": a key set's size differs from the mesh's";
            return false;
        }
    }
    std::vector<std::array<float, 3>> positions, normals;
    *box = emptyBox();
    for (uint32_t v : o.sources) {
        positions.push_back(mesh.vertices[v].position);
        normals.push_back(mesh.vertices[v].normal);
        grow(box, mesh.vertices[v].position);
    }
    std::vector<std::vector<std::array<float, 3>>> keys;
    for (const auto &key : mesh.keys) {
        keys.emplace_back();
        for (uint32_t v : o.sources) {
            keys.back().push_back(key[v]);
            // The box covers the key positions as well as the base ones, but only of vertices that
            // are drawn.
            grow(box, key[v]);
        }
    }
    *box = finished(*box);
    std::vector<uint32_t> colours;
    std::vector<float> uvs;
    for (uint32_t out : o.outputs) {
        colours.push_back(mesh.outputs[out].colour);
        uvs.insert(uvs.end(), {mesh.outputs[out].u, mesh.outputs[out].v});
    }
    std::vector<uint16_t> nodeList = mesh.nodes;
    // A list given by the caller is written as it stands. A gathered one is sorted without repeats
    // and also takes in nodes of vertices that no output draws.
    if (nodeList.empty()) {
        for (const RavVertex &v : mesh.vertices) {
            for (const RavInfluence &i : v.influences) {
                if (i.weight != 0)
                    nodeList.push_back(i.node);
            }
        }
        std::sort(nodeList.begin(), nodeList.end());
        nodeList.erase(std::unique(nodeList.begin(), nodeList.end()), nodeList.end());
    }

    uint32_t outputs = (uint32_t)o.outputs.size();
    // Set 0 and the key sets are reserved together so that the 36-byte records lie side by side;
    // the arrays they point to follow after them.
    uint32_t sets = image->reserve(36 * (1 + keys.size()));
    image->put(sets, (uint32_t)positions.size());
    image->link(sets + 4, image->floats(flatten(positions)));
    image->link(sets + 12, mesh.normals ? image->floats(flatten(normals)) : 0);
    image->put(sets + 16, outputs);
    if (mesh.colours == 1 && outputs) {
        image->put(sets + 20, 1);
        // This is the first output in the caller's numbering, which need not be the first in
        // program order.
        image->link(sets + 24, image->words({mesh.outputs[0].colour}));
    } else if (mesh.colours == 2 && outputs) {
        image->put(sets + 20, outputs == 1 ? 1 : outputs);
        image->link(sets + 24, image->words(colours));
    }
    if (mesh.uvs && outputs) {
        uint32_t uvSet = image->reserve(8);
        image->put(uvSet, outputs);
        image->link(uvSet + 4, image->floats(uvs));
        image->put(sets + 28, 1);
        image->link(sets + 32, uvSet);
    }
    for (size_t k = 0; k < keys.size(); k++) {
        uint32_t at = sets + 36 * (uint32_t)(k + 1);
        // A key set carries only a count and positions; its remaining fields keep the zeros from
        // reserve().
        image->put(at, (uint32_t)keys[k].size());
        image->link(at + 4, image->floats(flatten(keys[k])));
    }
    // reserve() returns a position even for 0 bytes, so a mesh without groups needs the explicit 0
    // to be linked as none.
    uint32_t groups = mesh.groups.empty() ? 0 : image->reserve(16 * mesh.groups.size());
    for (size_t g = 0; g < mesh.groups.size(); g++) {
        const RavGroup &group = mesh.groups[g];
        if (group.indexes.size() % 3) {
            *error = "mesh \"" + mesh.name + "\": a group's indexes are not whole triangles";
            return false;
        }
        std::vector<uint16_t> indexes;
        for (uint32_t index : group.indexes) {
            if (index >= mesh.outputs.size()) {
                *error = "mesh \"" + mesh.name + "\": an index names no output vertex";
                return false;
            }
            indexes.push_back((uint16_t)o.newOutput[index]);
        }
        std::vector<RavState> states;
        // The texture becomes the first state in the list, ahead of the group's own.
        if (group.texture >= 0)
            states.push_back({1, (uint32_t)group.texture});
        states.insert(states.end(), group.states.begin(), group.states.end());
        uint32_t at = groups + 16 * (uint32_t)g;
        image->put(at + 4, (uint32_t)indexes.size());
        image->link(at + 8, image->shorts(indexes));
        image->link(at + 12, image->states(states));
    }

    *record = image->reserve(64);
    image->put(*record, (uint32_t)(1 + keys.size()));
    image->link(*record + 4, sets);
    image->link(*record + 8, image->raw(o.program));
    image->link(*record + 12, image->floats(o.weights));
    image->link(*record + 16, image->raw(o.materials));
    image->put(*record + 20, (uint32_t)mesh.groups.size());
    image->link(*record + 24, groups);
    putBox(image, *record + 28, *box);
    image->put(*record + 52, (uint32_t)nodeList.size());
    image->link(*record + 56, image->shorts(nodeList));
    image->link(*record + 60, image->states(mesh.states));
    return true;
}

uint32_t writeModel(const RavModel &model, const std::array<float, 6> &meshes, Image *image)
{
    // Each node takes 13 words, its parent and the 12 floats of its offset matrix, 52 bytes in
    // all. The rest matrices form a separate array in the same node order.
    std::vector<uint32_t> nodes;
    std::vector<float> rest;
    for (const RavNode &n : model.nodes) {
        nodes.push_back((uint32_t)n.parent);
        for (float f : n.offset)
            nodes.push_back(std::bit_cast<uint32_t>(f));
        rest.insert(rest.end(), n.rest.begin(), n.rest.end());
    }
    uint32_t record = image->reserve(56);
    image->put(record, (uint32_t)model.nodes.size());
    image->link(record + 4, image->words(nodes));
    image->link(record + 8, model.rest ? image->floats(rest) : 0);
    putBox(image, record + 28, model.box ? *model.box : meshes);
    image->link(record + 52, image->states(model.states));
    return record;
}

} // namespace

bool RAVW_write(const RavFile &file, std::vector<uint8_t> *out, std::string *error)
{
    Image image;
    // The header takes offset 0, so no later record can start there; that is what frees 0 to mean
    // none.
    image.reserve(36);
    uint32_t names = image.reserve(4 * file.textures.size());
    for (size_t i = 0; i < file.textures.size(); i++)
        image.link(names + 4 * (uint32_t)i, image.string(file.textures[i]));
    image.put(4, (uint32_t)file.textures.size());
    image.link(8, file.textures.empty() ? 0 : names);
    std::vector<uint8_t> colours;
    for (const RavMaterial &m : file.materials) {
        for (float f : m.scale) {
            uint32_t w = std::bit_cast<uint32_t>(f);
            // A material is 16 bytes: three little-endian floats, then b, g, r, a. With r 1, g 2,
            // b 3, a 4 the last four bytes read as the word 0x04010203, the ARGB order of the
            // vertex colours.
            colours.insert(colours.end(), {(uint8_t)w, (uint8_t)(w >> 8), (uint8_t)(w >> 16), (uint8_t)(w >> 24)});
        }
        colours.insert(colours.end(), {m.b, m.g, m.r, m.a});
    }
    image.put(20, (uint32_t)file.materials.size());
    image.link(24, image.raw(colours));

    // Meshes first, so the models' boxes can default to theirs.
    std::vector<uint32_t> meshRecords;
    std::array<float, 6> all = emptyBox();
    for (const RavMesh &mesh : file.meshes) {
        uint32_t record;
        std::array<float, 6> box;
        // A failed mesh leaves *out untouched, since the image is only moved there at the very
        // end.
        if (!writeMesh(file, mesh, &image, &record, &box, error))
            return false;
        meshRecords.push_back(record);
        grow(&all, box);
    }
    std::vector<uint32_t> modelRecords;
    for (const RavModel &model : file.models)
        modelRecords.push_back(writeModel(model, finished(all), &image));

    uint32_t entries = (uint32_t)(file.models.size() + file.meshes.size());
    uint32_t directory = image.reserve(12 * (size_t)entries);
    for (uint32_t i = 0; i < entries; i++) {
        bool model = i < file.models.size();
        // Models come first in the directory, then meshes: with 2 models and 3 meshes, entry 3 is
        // mesh 1.
        size_t n = model ? i : i - file.models.size();
        uint32_t at = directory + 12 * i;
        image.link(at, image.string(model ? file.models[n].name : file.meshes[n].name));
        image.put(at + 4, model ? 0 : 1);
        image.link(at + 8, model ? modelRecords[n] : meshRecords[n]);
    }
    image.put(28, entries);
    image.link(32, entries ? directory : 0);

    std::vector<uint32_t> relocs = image.relocs;
    // A 0 ends the list. It cannot be mistaken for an entry, because the field at offset 0 holds
    // the list's own position and is written with put(), not link().
    relocs.push_back(0);
    image.put(0, image.words(relocs));
    *out = std::move(image.bytes);
    return true;
}
