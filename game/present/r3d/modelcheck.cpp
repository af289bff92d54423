// The check of a model file before the core reads it in place: every name
// ends inside the file; every record, array, program, weight stream,
// material stream, index and node list lies inside it; counts are taken in
// 64 bits; node numbers, LitColour numbers and indexes are below what they
// index; the program's runs add up to their totals and its vertices to the
// drawn set's counts; parents point back; and no state list names an
// address, which a file cannot know.
#include "game/present/r3d/modelfile.h"

#include "engine/mem/byteorder.h"
#include "game/present/r3d/r3d.h"

#include <algorithm>

namespace {

constexpr uint32_t DATA_START = 4; // the relocation list's offset comes first

// Codes whose values are addresses: the binding's tables, the followed
// instance, and the driver's services, window, callback and palette.
constexpr uint32_t ADDRESS_CODES[] = {R3D_CORE + R3D_STATE_TEXTURES, R3D_CORE + R3D_STATE_COLOURS,
                                      R3D_CORE + R3D_STATE_FOLLOW,   BLINTH_STATE_SERVICES,
                                      BLINTH_STATE_GAMEWINDOW,       BLINTH_STATE_CALLBACK,
                                      BLINTH_STATE_PALETTE};

// Carries the file being filled and the first reason for refusing it. The methods return false as
// soon as something is wrong, and checkModel then hands back error.
struct Check {
    ModelFile *file;
    const char *error = nullptr;

    bool fail(const char *why)
    {
        // The first reason is kept, being the closest to the damage; returning false lets callers
        // write return fail(...).
        if (!error)
            error = why;
        return false;
    }
    // count records of size bytes from offset lie inside the file's data.
    bool inside(uint64_t offset, uint64_t count, uint64_t size) const
    {
        // The offset is compared with the size first, so the subtraction cannot wrap, and nothing
        // is added to the offset, so a huge one cannot wrap either. In a file of 100 bytes, one
        // record of 8 at 96 fails, as 8 > 4. A count of 0 passes at any offset from 4 to 100.
        return offset >= DATA_START && offset <= file->size && count * size <= file->size - offset;
    }
    // The offset must be valid even for a count of 0, which is why callers whose arrays may be
    // absent test the count or the offset before calling.
    bool need(uint64_t offset, uint64_t count, uint64_t size, const char *why)
    {
        return inside(offset, count, size) || fail(why);
    }
    // Neither word nor at checks its offset: call need or inside on the range first.
    uint32_t word(uint64_t offset) const { return MEM_getle(file->base + offset, 4); }
    uint8_t *at(uint32_t offset) const { return file->base + offset; }

    bool name(uint32_t offset, const char **out)
    {
        // The first test guarantees at least one byte to search; memchr then looks for the NUL no
        // further than the file's end, so later string reads stop inside it.
        if (!inside(offset, 1, 1) || !std::memchr(at(offset), 0, file->size - offset))
            return fail("a name does not end inside the file");
        *out = reinterpret_cast<const char *>(at(offset));
        return true;
    }

    bool stateList(uint32_t offset, ModelStateList *out)
    {
        *out = {};
        // Offset 0 means no list and leaves the empty one set above. A list with a count of 0 ends
        // the same way, whatever its pairs offset.
        if (offset == 0)
            return true;
        if (!need(offset, 1, 8, "a state list lies outside the file"))
            return false;
        uint32_t count = word(offset), pairs = word(offset + 4);
        if (count == 0)
            return true;
        if (!need(pairs, count, r3d::STATEPAIR_BYTES, "a state list's pairs lie outside the file"))
            return false;
        for (uint32_t i = 0; i < count; i++) {
            // 8ull keeps the sum in 64 bits; the pairs were checked above, so the read stays
            // inside.
            uint32_t code = word(pairs + 8ull * i);
            if (std::find(std::begin(ADDRESS_CODES), std::end(ADDRESS_CODES), code) != std::end(ADDRESS_CODES))
                return fail("a state list sets an address");
        }
        *out = {count, at(pairs)};
        return true;
    }

    bool header();
    bool model(uint32_t record, ModelRecordView *view);
    bool set(uint32_t record, bool drawn, ModelSetView *view);
    bool program(uint32_t offset, uint32_t weights, uint32_t materials, MeshRecordView *view);
    bool materialRun(uint64_t *cursor, uint32_t multiplicity, uint32_t length);
    bool mesh(uint32_t record, MeshRecordView *view);
};

bool Check::header()
{
    ModelFile &f = *file;
    // Covers bytes 4 to 35, the whole header, including the two directory words that checkModel
    // reads after this returns.
    if (!need(DATA_START, 8, 4, "the header lies outside the file"))
        return false;
    f.textureCount = word(4);
    uint32_t names = word(8);
    f.colourCount = word(20);
    uint32_t colours = word(24);
    if (f.textureCount && !need(names, f.textureCount, 4, "the texture names lie outside the file"))
        return false;
    for (uint32_t i = 0; i < f.textureCount; i++) {
        const char *n;
        // The pointers kept here point into the loaded bytes, so those must stay in place as long
        // as the ModelFile is used.
        if (!name(word(names + 4ull * i), &n))
            return false;
        f.textureNames.push_back(n);
    }
    if (f.colourCount && !need(colours, f.colourCount, r3d::COLOUR_BYTES, "the colours lie outside the file"))
        return false;
    f.colours = f.colourCount ? at(colours) : nullptr;
    return true;
}

bool Check::model(uint32_t record, ModelRecordView *view)
{
    if (!need(record, 1, r3d::MODEL_BYTES, "a model record lies outside the file"))
        return false;
    view->nodeCount = word(record);
    uint32_t nodes = word(record + 4), rest = word(record + 8);
    // Node 0 is read without a test elsewhere, for instance to find the view slot, so a model
    // needs at least one node.
    if (view->nodeCount == 0)
        return fail("a model has no nodes");
    if (!need(nodes, view->nodeCount, r3d::NODE_BYTES, "a model's nodes lie outside the file"))
        return false;
    if (rest && !need(rest, view->nodeCount, r3d::MATRIX_BYTES, "a model's rest matrices lie outside the file"))
        return false;
    view->nodes = at(nodes);
    view->rest = rest ? at(rest) : nullptr;
    view->box = at(record + r3d::MODEL_BOX);
    // Node 0 hangs from a view slot; every other node from an earlier node or a slot.
    for (uint32_t i = 0; i < view->nodeCount; i++) {
        // Widened to 64 bits so that i + parent cannot wrap. At node 3 a parent of -3 is node 0
        // and passes, while -4 is refused. Parents that point back let one ascending pass build
        // the matrices. Numbers of 0 or more are view slots and are not limited here.
        int64_t parent = (int32_t)word(nodes + (uint64_t)r3d::NODE_BYTES * i);
        if (parent < 0 && (i == 0 || (int64_t)i + parent < 0))
            return fail("a node's parent is not an earlier node");
    }
    return stateList(word(record + 52), &view->states);
}

// The caller has already checked that the record lies inside the file. With drawn false,
// everything but the positions stays zero or null.
bool Check::set(uint32_t record, bool drawn, ModelSetView *view)
{
    *view = {};
    view->vertexCount = word(record);
    uint32_t positions = word(record + 4);
    if (view->vertexCount && !need(positions, view->vertexCount, 12, "a vertex set's positions lie outside the file"))
        return false;
    view->positions = view->vertexCount ? at(positions) : nullptr;
    if (!drawn)
        return true; // a morph key: only its positions are read
    uint32_t normals = word(record + 12);
    view->outputCount = word(record + 16);
    view->colourCount = word(record + 20);
    uint32_t colours = word(record + 24), uvSets = word(record + 28), uvSetList = word(record + 32);
    if (normals && !need(normals, view->vertexCount, 12, "a vertex set's normals lie outside the file"))
        return false;
    view->normals = normals ? at(normals) : nullptr;
    if (view->colourCount) {
        // Any colourCount above 1 means one colour per output vertex, so the room is measured by
        // outputCount and not by colourCount: 7 with 24 output vertices still needs 96 bytes.
        uint32_t count = view->colourCount == 1 ? 1 : view->outputCount;
        if (!need(colours, count, 4, "a vertex set's colours lie outside the file"))
            return false;
        view->colours = at(colours);
    }
    if (uvSets) {
        if (!need(uvSetList, 1, 8, "a vertex set's UV sets lie outside the file"))
            return false;
        uint32_t count = word(uvSetList), pairs = word(uvSetList + 4);
        // Extra pairs are allowed but neither checked nor kept in the view. Only the first UV set
        // is looked at, and of it only outputCount pairs.
        if (count < view->outputCount)
            return fail("a UV set has fewer pairs than output vertices");
        if (view->outputCount && !need(pairs, view->outputCount, 8, "a UV set lies outside the file"))
            return false;
        view->uvs = view->outputCount ? at(pairs) : nullptr;
    }
    return true;
}

// The LitColour numbers of one run: pairs {count, number} for run 1 (a pair
// is not carried past the run), one number per output vertex for the others.
bool Check::materialRun(uint64_t *cursor, uint32_t multiplicity, uint32_t length)
{
    if (multiplicity == 1) {
        // A run of 5 with pair counts 3 and 4 goes from 5 to 2 to 0 left; the 2 over are dropped.
        // A pair with count 0 still moves the cursor on, so the loop ends at the file's end at the
        // latest.
        for (uint32_t left = length; left > 0;) {
            if (!need(*cursor, 1, 2, "the material runs lie outside the file"))
                return false;
            uint32_t count = file->base[*cursor], colour = file->base[*cursor + 1];
            if (colour >= file->colourCount)
                return fail("a material names a colour past the file's");
            left -= std::min(count, left);
            *cursor += 2;
        }
        return true;
    }
    // A run of 4 source vertices written 3 times each takes 12 bytes, one for each output vertex.
    uint64_t count = (uint64_t)multiplicity * length;
    if (!need(*cursor, count, 1, "the material runs lie outside the file"))
        return false;
    for (uint64_t i = 0; i < count; i++) {
        if (file->base[*cursor + i] >= file->colourCount)
            return fail("a material names a colour past the file's");
    }
    *cursor += count;
    return true;
}

// Walks the program as the vertex pipeline will, counting source and output
// vertices, weights and material bytes.
bool Check::program(uint32_t offset, uint32_t weights, uint32_t materials, MeshRecordView *view)
{
    // mesh must have filled set 0 before this, as the totals here are compared with its counts.
    const ModelSetView &set0 = view->sets[0];
    // The count of 0 tests the offset alone. A mesh lacking normals, colours or a usable materials
    // offset is not refused: it is treated as unlit, its material bytes are not read and materials
    // stays null.
    bool lit = set0.normals && file->colourCount && materials && inside(materials, 0, 1);
    // The totals are 64-bit, so a long program cannot wrap them round to the set's counts.
    uint64_t pc = offset, sources = 0, outputs = 0, weightCount = 0, material = materials;
    uint32_t nodes = 0;
    auto byte = [&](uint32_t *out) {
        if (!inside(pc, 1, 1))
            return fail("the vertex program runs outside the file");
        *out = file->base[pc++];
        return true;
    };
    for (;;) {
        uint32_t op, groups;
        if (!byte(&op))
            return false;
        if (op == 0)
            break;
        // op is the number of matrices the block blends, and also how many node numbers follow
        // each group's sub count.
        if (op > 4)
            return fail("a program block blends more than 4 matrices");
        if (!byte(&groups))
            return false;
        for (uint32_t g = 0; g < groups; g++) {
            uint32_t subs, node;
            if (!byte(&subs))
                return false;
            for (uint32_t j = 0; j < op; j++) {
                if (!byte(&node))
                    return false;
                nodes = std::max(nodes, node + 1);
            }
            for (uint32_t s = 0; s < subs; s++) {
                uint32_t total, length, sum = 0;
                if (!byte(&total))
                    return false;
                // k is how many output vertices each source vertex of the run writes. A total of 5
                // with lengths 3, 0, 2 reads 5 source vertices and writes 3 * 1 + 2 * 3 = 9. A
                // total of 0 has no lengths. Endless zero lengths end when byte runs off the file.
                for (uint32_t k = 1; sum < total; k++) {
                    if (!byte(&length))
                        return false;
                    sum += length;
                    if (sum > total)
                        return fail("a sub's runs do not add up to its total");
                    // Has to follow the program's own order, because the material cursor carries
                    // on from run to run. An empty run consumes no material bytes.
                    if (length && lit && !materialRun(&material, k, length))
                        return false;
                    sources += length;
                    outputs += (uint64_t)k * length;
                    if (outputs > set0.outputCount)
                        return fail("the program writes more vertices than the set holds");
                }
                // Counted per sub, not per vertex: a sub that blends 3 matrices takes 2 weights
                // and an unblended one takes none.
                weightCount += op - 1;
            }
        }
    }
    // Both totals must match exactly. Fewer outputs would leave vertices that a group's index
    // could name but the program never writes; more sources would read past the checked positions.
    if (sources != set0.vertexCount || outputs != set0.outputCount)
        return fail("the program's vertices do not add up to the set's");
    if (weightCount && !need(weights, weightCount, 4, "the blend weights lie outside the file"))
        return false;
    view->program = at(offset);
    view->weights = weightCount ? at(weights) : nullptr;
    view->materials = lit ? at(materials) : nullptr;
    // Combined by max, since the mesh's node list may raise the number further; mesh sets it to 0
    // before this call.
    view->nodesNeeded = std::max(view->nodesNeeded, nodes);
    return true;
}

// The order matters: sets come first, because program compares its totals with set 0 and the
// groups' indexes are limited by set 0's outputCount.
bool Check::mesh(uint32_t record, MeshRecordView *view)
{
    if (!need(record, 1, r3d::MESH_BYTES, "a mesh record lies outside the file"))
        return false;
    uint32_t setCount = word(record), sets = word(record + 4);
    // sets[0] is used without a test by program and by later readers of the view.
    if (setCount == 0)
        return fail("a mesh has no vertex set");
    if (!need(sets, setCount, r3d::SET_BYTES, "a mesh's vertex sets lie outside the file"))
        return false;
    // Resized only after the records were found inside the file, so a damaged count cannot ask for
    // more sets than the file has room for.
    view->sets.resize(setCount);
    for (uint32_t i = 0; i < setCount; i++) {
        if (!set(sets + r3d::SET_BYTES * i, i == 0, &view->sets[i]))
            return false;
    }
    view->nodesNeeded = 0;
    if (!program(word(record + 8), word(record + 12), word(record + 16), view))
        return false;
    uint32_t groupCount = word(record + 20), groups = word(record + 24);
    if (groupCount && !need(groups, groupCount, r3d::GROUP_BYTES, "a mesh's groups lie outside the file"))
        return false;
    uint32_t outputs = view->sets[0].outputCount;
    for (uint32_t g = 0; g < groupCount; g++) {
        // Cannot wrap in 32 bits: the need above showed that the whole group array ends inside the
        // file.
        uint32_t at16 = groups + r3d::GROUP_BYTES * g;
        ModelGroupView group = {word(at16 + 4), nullptr, {}};
        uint32_t indexes = word(at16 + 8);
        if (group.indexCount % 3)
            return fail("a group's index count is not a multiple of 3");
        if (group.indexCount && !need(indexes, group.indexCount, 2, "a group's indexes lie outside the file"))
            return false;
        group.indexes = group.indexCount ? at(indexes) : nullptr;
        for (uint32_t i = 0; i < group.indexCount; i++) {
            // With 24 output vertices, index 23 passes and 24 is refused.
            if (MEM_getle(group.indexes + 2ull * i, 2) >= outputs)
                return fail("an index names a vertex past the set's");
        }
        if (!stateList(word(at16 + 12), &group.states))
            return false;
        view->groups.push_back(group);
    }
    view->box = at(record + r3d::MESH_BOX);
    view->nodeUseCount = word(record + 52);
    uint32_t nodeUse = word(record + 56);
    if (view->nodeUseCount && !need(nodeUse, view->nodeUseCount, 2, "a mesh's node list lies outside the file"))
        return false;
    view->nodeUse = view->nodeUseCount ? at(nodeUse) : nullptr;
    // The + 1 turns a node number into the node count it requires; checkModel compares that with
    // the models once all entries are read.
    for (uint32_t i = 0; i < view->nodeUseCount; i++)
        view->nodesNeeded = std::max(view->nodesNeeded, MEM_getle(view->nodeUse + 2ull * i, 2) + 1);
    return stateList(word(record + 60), &view->states);
}

} // namespace

// Returns null when the file passes. On a refusal the view is left partly filled, so the caller
// has to discard it, as R3D_openModel does.
const char *r3d::checkModel(ModelFile *file)
{
    Check c{file};
    if (!c.header())
        return c.error;
    uint32_t entries = c.word(28), directory = c.word(32);
    if (entries && !c.need(directory, entries, ENTRY_BYTES, "the directory lies outside the file"))
        return c.error;
    for (uint32_t i = 0; i < entries; i++) {
        uint32_t at = directory + ENTRY_BYTES * i;
        // An entry of another type keeps index 0; its name is checked and it is listed, but its
        // record is not looked at.
        ModelDirectoryEntry entry = {nullptr, c.word(at + 4), 0};
        uint32_t record = c.word(at + 8);
        if (!c.name(c.word(at), &entry.name))
            return c.error;
        if (entry.type == MODEL_ENTRY) {
            ModelRecordView view{entry.name, 0, nullptr, nullptr, nullptr, {}};
            if (!c.model(record, &view))
                return c.error;
            // Taken before the push, so it is the position the new view gets.
            entry.index = (uint32_t)file->models.size();
            file->models.push_back(view);
        } else if (entry.type == MESH_ENTRY) {
            MeshRecordView view{};
            view.name = entry.name;
            if (!c.mesh(record, &view))
                return c.error;
            entry.index = (uint32_t)file->meshes.size();
            file->meshes.push_back(std::move(view));
        }
        file->directory.push_back(entry);
    }
    // A file with models holds the meshes of those models: their node
    // numbers must be nodes of one of them. A file of meshes alone is
    // checked against the instance its meshes are added to.
    uint32_t largest = 0;
    for (const ModelRecordView &m : file->models)
        largest = std::max(largest, m.nodeCount);
    for (const MeshRecordView &m : file->meshes) {
        // nodesNeeded is a count, so equality is fine: with 10 nodes, node 9 needs 10 and passes,
        // and node 10 needs 11.
        if (!file->models.empty() && m.nodesNeeded > largest)
            return "a mesh names a node past its model's";
    }
    return nullptr;
}
