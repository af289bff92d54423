// Instances, their meshes and bindings: creation on a model file, the mesh
// sets and groups, deletion, the vertex buffers (private, or one shared by
// every mesh without one), and the setters the scene calls between frames.
#include "game/present/r3d/instance.h"

#include "engine/debug/print.h"
#include "engine/mem/byteorder.h"
#include "game/present/r3d/r3dcore.h"

#include <algorithm>
#include <cfloat>

namespace {

// Builds renderable objects over loaded model files and keeps them in one file-wide registry,
// g_models, until deleteModels empties it. Creating an instance registers it and puts entries in
// its layers; adding meshes then fills its level-of-detail slots and marks the nodes they need.
// Meshes without a private buffer have none until R3D_finishLoading hands them the shared one, so
// that call comes between adding meshes and drawing. Some setters change only the instance or
// mesh, while others write into the model file and so reach every instance built on it.
struct Models {
    std::vector<RenderInstance *> instances;
    std::vector<MeshGroup *> groups;
    VertexBufferHolder *shared = nullptr;
    bool ready = false;
    ~Models() { r3d::deleteModels(); }
};
Models g_models;

// Twelve consecutive f32 values, 48 bytes, taken one at a time through f32 rather than by casting
// the byte pointer.
Matrix34 readMatrix(const uint8_t *p)
{
    Matrix34 m;
    for (int j = 0; j < 12; j++)
        m.m[j] = r3d::f32(p + 4 * j);
    return m;
}

// The first word of a node's record is an offset relative to the node itself: node 5 holding -2
// has node 3 as its parent. Zero or more means no parent to markAncestors.
int32_t parentOf(const ModelRecordView *model, uint32_t node)
{
    return (int32_t)r3d::u32(model->nodes + r3d::NODE_BYTES * node);
}

// A file's list as a block: its pairs set in order. Values are 32-bit words,
// taken as signed as the core's s32 states are. Codes past the tables are
// never applied, so they are left out: a block holds at most one pair per
// table word however long the list.
void copyStates(const ModelStateList &list, RenderStateBlock *block)
{
    // The R3D_CORE bit picks which table's size limits the code; the rest of the code is the index
    // compared with it.
    for (uint32_t i = 0; i < list.count; i++) {
        const uint8_t *pair = list.pairs + r3d::STATEPAIR_BYTES * i;
        uint32_t code = r3d::u32(pair);
        bool core = code & R3D_CORE;
        if ((code & ~R3D_CORE) >= (uint32_t)(core ? R3D_CORESTATES : R3D_DRIVERSTATES))
            continue;
        R3D_setState(block, code, (intptr_t)(int32_t)r3d::u32(pair + 4));
    }
}

// With several slots the metrics stay at 0 and 0 until R3D_setLodRange gives each slot its range.
LodSlot makeSlot(uint32_t nodes, uint32_t slotsInSet)
{
    LodSlot slot;
    slot.used.assign(nodes, 0);
    // A set of one slot draws it at every distance.
    if (slotsInSet == 1)
        slot.farMetric = FLT_MAX;
    return slot;
}

// What the mesh draws before any lighting: the set's colours made opaque,
// white without colours, and u, v of 0.
void fillPrivate(RenderMesh *mesh)
{
    const ModelSetView &set = mesh->record->sets[0];
    std::vector<BlinthVertex> &v = mesh->buffer->buffer->vertices;
    // A single colour goes to every vertex as stored, alpha included. With more than one there is
    // a colour per vertex, and its top byte is forced: 0x00336699 becomes 0xFF336699.
    for (uint32_t k = 0; k < v.size(); k++) {
        uint32_t colour = 0xFFFFFFFFu;
        if (set.colourCount == 1)
            colour = r3d::u32(set.colours);
        else if (set.colourCount > 1)
            colour = r3d::u32(set.colours + 4 * k) | 0xFF000000u;
        v[k].colour = colour;
        v[k].u = v[k].v = 0;
    }
}

// The record and its name are borrowed from the file, so the file must outlive the mesh. Without a
// private buffer the mesh is returned with a null buffer.
RenderMesh *makeMesh(RenderInstance *instance, ModelFile *file, MeshRecordView *record, ModelBinding *binding)
{
    RenderMesh *mesh = new RenderMesh{};
    mesh->owner = instance;
    mesh->record = record;
    mesh->name = record->name;
    mesh->binding = binding;
    copyStates(record->states, &mesh->states);
    // Set after the file's own states so that these two values are the last given for their codes.
    // The state holds the address of the binding's table, so the binding must neither move nor be
    // deleted while the mesh can be drawn. Second-set meshes have no binding and skip this.
    if (binding) {
        R3D_setState(&mesh->states, R3D_CORE + R3D_STATE_TEXTURES, (intptr_t)&binding->table);
        R3D_setState(&mesh->states, R3D_CORE + R3D_STATE_COLOURS, (intptr_t)file->colours);
    }
    mesh->groupStates.resize(record->groups.size());
    for (size_t g = 0; g < record->groups.size(); g++)
        copyStates(record->groups[g].states, &mesh->groupStates[g]);
    // Once the shared buffer is sized a new mesh would have none: it gets its own.
    if (R3D_option(R3D_OPTION_PRIVATEBUFFERS) || g_models.ready) {
        mesh->buffer = r3d::makeBuffer(record->sets[0].outputCount);
        mesh->privateBuffer = 1;
        fillPrivate(mesh);
    }
    return mesh;
}

// Drops only this mesh's reference: a shared buffer lives on for the others, and a mesh that never
// got a buffer passes null, which releaseBuffer accepts.
void deleteMesh(RenderMesh *mesh)
{
    r3d::releaseBuffer(mesh->buffer);
    delete mesh;
}

// The first set's meshes hold addresses into these bindings in their states, so this is called
// only when those meshes go too.
void deleteBindings(RenderInstance *instance)
{
    for (ModelBinding *b : instance->bindings)
        delete b;
    instance->bindings.clear();
}

// Frees the meshes of both sets but leaves g_models.instances alone; deleteModels clears that list
// after its loop.
void deleteInstance(RenderInstance *instance)
{
    deleteBindings(instance);
    for (auto *set : {&instance->lods, &instance->copyLods}) {
        for (LodSlot &slot : *set) {
            for (RenderMesh *mesh : slot.meshes)
                deleteMesh(mesh);
        }
    }
    delete instance;
}

// Finds or makes the instance's one binding for a file. The search comes before the limit test, so
// an instance already at 20 files can still add meshes from any of them; a 21st file gives null.
ModelBinding *bindingFor(RenderInstance *instance, ModelFile *file)
{
    for (ModelBinding *b : instance->bindings) {
        if (b->file == file)
            return b;
    }
    if (instance->bindings.size() >= R3D_MAXBINDINGS) {
        PRINT_printf(PRINT_3D, "R3D_addMeshes - an instance holds at most %u model files\n", R3D_MAXBINDINGS);
        return nullptr;
    }
    ModelBinding *b = new ModelBinding{};
    b->file = file;
    b->handles.assign(file->textureCount, 0);
    // The table points into the storage of handles, so handles must keep its size from here on.
    b->table = {file->textureCount, b->handles.data()};
    b->lit.resize(file->colourCount);
    instance->bindings.push_back(b);
    return b;
}

// A used node needs its ancestors' world matrices too.
void markAncestors(const RenderInstance *instance, LodSlot *slot)
{
    // Parents have lower indexes than their children, so going from the last node down needs one
    // pass. If node 3 is used with offset -1, node 2 is marked before the loop reaches it, and
    // node 2 with offset -2 then marks node 0.
    for (uint32_t i = instance->nodeCount - 1; i >= 1; i--) {
        int32_t p = parentOf(instance->model, i);
        if (slot->used[i] && p < 0)
            slot->used[i + p] = 1;
    }
}

LodSlot *slotOf(RenderInstance *instance, uint32_t secondSet, uint32_t slot)
{
    std::vector<LodSlot> &set = secondSet ? instance->copyLods : instance->lods;
    return slot < set.size() ? &set[slot] : nullptr;
}

// The scratch list grows by one with each entry, which gives drawSplit room for every entry of the
// layer without allocating. A layer that is not found is passed over silently.
void addEntry(uint32_t layer, RenderInstance *instance, uint8_t copyEntry)
{
    if (RenderLayer *l = R3D_getLayer(layer)) {
        l->entries.push_back({instance, copyEntry});
        l->scratch.push_back(nullptr);
    }
}

} // namespace

const std::vector<RenderInstance *> &r3d::instances()
{
    return g_models.instances;
}

// The holder starts with one reference, which belongs to the caller.
VertexBufferHolder *r3d::makeBuffer(uint32_t vertices)
{
    VertexBuffer *b = new VertexBuffer{};
    b->vertices.assign(vertices, BlinthVertex{});
    b->codes.assign(vertices, 0);
    b->deltas.assign(4 * (size_t)vertices, 0.0f);
    return new VertexBufferHolder{1, b};
}

void r3d::releaseBuffer(VertexBufferHolder *holder)
{
    if (holder && --holder->references == 0) {
        delete holder->buffer;
        delete holder;
    }
}

void r3d::sharedBufferNotReady()
{
    g_models.ready = false;
}

bool r3d::sharedBufferReady()
{
    return g_models.ready;
}

// Instances go first and give back their meshes' references, then the registry gives back its own:
// with three sharing meshes the count falls from 4 to 1, then to 0. Emptying the lists and the
// shared pointer lets this run again harmlessly, as the destructor of g_models does at exit.
void r3d::deleteModels()
{
    for (MeshGroup *g : g_models.groups)
        delete g;
    g_models.groups.clear();
    for (RenderInstance *i : g_models.instances)
        deleteInstance(i);
    g_models.instances.clear();
    releaseBuffer(g_models.shared);
    g_models.shared = nullptr;
}

// Makes one buffer as large as the neediest sharing mesh: output counts of 120, 300 and 80 give
// 300 vertices. Meshes of the second set share it too.
void R3D_finishLoading()
{
    std::vector<RenderMesh *> sharing;
    uint32_t largest = 0;
    for (RenderInstance *i : g_models.instances) {
        for (auto *set : {&i->lods, &i->copyLods}) {
            for (LodSlot &slot : *set) {
                for (RenderMesh *m : slot.meshes) {
                    if (!m->privateBuffer) {
                        sharing.push_back(m);
                        largest = std::max(largest, m->record->sets[0].outputCount);
                    }
                }
            }
        }
    }
    // On a repeated call the registry lets go of the old buffer here, but it is freed only when
    // the last mesh still holding it is moved over in the loop below.
    r3d::releaseBuffer(g_models.shared);
    g_models.shared = r3d::makeBuffer(largest);
    for (RenderMesh *m : sharing) {
        r3d::releaseBuffer(m->buffer);
        m->buffer = g_models.shared;
        g_models.shared->references++;
    }
    // From now on makeMesh gives new meshes private buffers, since they may need more vertices
    // than the shared one has.
    g_models.ready = true;
}

// One primary slot and no secondary ones, so R3D_addMeshes with secondSet returns null for such an
// instance even if it has copies.
RenderInstance *R3D_createInstance(ModelFile *file, const char *prefix, uint32_t layer, uint32_t copyLayer,
                                   uint32_t copies, uint32_t flags)
{
    return R3D_createInstanceLods(file, prefix, layer, copyLayer, 1, 0, copies, flags);
}

// Returns null when the file is null or no model entry matches; nothing has been created or
// registered by then. The registry owns the instance returned.
RenderInstance *R3D_createInstanceLods(ModelFile *file, const char *prefix, uint32_t layer, uint32_t copyLayer,
                                       uint32_t primaryLods, uint32_t secondaryLods, uint32_t copies,
                                       uint32_t flags)
{
    int32_t found = file ? r3d::findEntry(file, r3d::MODEL_ENTRY, prefix ? prefix : "", 0, nullptr) : -1;
    if (found < 0)
        return nullptr;
    const ModelRecordView *model = &file->models[found];
    RenderInstance *instance = new RenderInstance{};
    instance->file = file;
    instance->model = model;
    instance->userFlag = (uint8_t)~flags;
    copyStates(model->states, &instance->states);
    instance->nodeCount = model->nodeCount;
    instance->local.assign(model->nodeCount, *R3D_identity());
    // A model without rest matrices leaves every node at identity.
    for (uint32_t i = 0; model->rest && i < model->nodeCount; i++)
        instance->local[i] = readMatrix(model->rest + r3d::MATRIX_BYTES * i);
    // Gives world its full size of one matrix per node, which later node work can write by index.
    instance->world = instance->local;
    for (uint32_t i = 0; i < primaryLods; i++)
        instance->lods.push_back(makeSlot(model->nodeCount, primaryLods));
    for (uint32_t i = 0; i < secondaryLods; i++)
        instance->copyLods.push_back(makeSlot(model->nodeCount, secondaryLods));
    InstanceCopy copy;
    copy.matrix = *R3D_identity();
    copy.world.assign(model->nodeCount, *R3D_identity());
    instance->copies.assign(copies, copy);
    g_models.instances.push_back(instance);
    // An instance with copies has two entries: this one for its main drawing and, in copyLayer,
    // one flagged as a copy entry, which drawSplit skips.
    addEntry(layer, instance, 0);
    if (copies > 0)
        addEntry(copyLayer, instance, 1);
    return instance;
}

// Adds every mesh whose entry matches the prefix to one slot, and returns them as a group owned by
// the registry. Null comes back for a bad slot, too many files, or no mesh added.
MeshGroup *R3D_addMeshes(ModelFile *file, const char *prefix, RenderInstance *instance, uint32_t lodSlot,
                         uint32_t secondSet)
{
    LodSlot *slot = instance && file ? slotOf(instance, secondSet, lodSlot) : nullptr;
    if (!slot)
        return nullptr;
    ModelBinding *binding = nullptr;
    if (!secondSet && !(binding = bindingFor(instance, file)))
        return nullptr;
    MeshGroup *group = new MeshGroup{instance, {}};
    uint32_t at = 0;
    for (int32_t m; (m = r3d::findEntry(file, r3d::MESH_ENTRY, prefix ? prefix : "", at, &at)) >= 0; at++) {
        MeshRecordView *record = &file->meshes[m];
        // nodesNeeded is one more than the highest node used: 12 against a model of 10 nodes is
        // refused and reported as node 11. This keeps the marks below inside slot->used. The at++
        // still runs after the continue, so the search moves on.
        if (record->nodesNeeded > instance->nodeCount) {
            PRINT_printf(PRINT_3D, "R3D_addMeshes - mesh \"%s\" uses node %u of a model of %u\n", record->name,
                         record->nodesNeeded - 1, instance->nodeCount);
            continue;
        }
        RenderMesh *mesh = makeMesh(instance, file, record, binding);
        slot->meshes.push_back(mesh);
        group->meshes.push_back(mesh);
        for (uint32_t i = 0; i < record->nodeUseCount; i++)
            slot->used[r3d::u16(record->nodeUse + 2 * i)] = 1;
    }
    // Done once after all meshes, since the marks of the whole slot are carried up together.
    markAncestors(instance, slot);
    if (group->meshes.empty()) {
        delete group;
        return nullptr;
    }
    g_models.groups.push_back(group);
    return group;
}

// The bindings belong to the first set's meshes: clearing the second set
// leaves them to the meshes that still use them.
void R3D_clearLods(RenderInstance *instance, uint32_t secondSet)
{
    std::vector<LodSlot> &set = secondSet ? instance->copyLods : instance->lods;
    std::vector<RenderMesh *> gone;
    // Clearing the used marks also drops those made by R3D_useNode, so they must be set again; the
    // slots and their metric ranges stay.
    for (LodSlot &slot : set) {
        gone.insert(gone.end(), slot.meshes.begin(), slot.meshes.end());
        slot.meshes.clear();
        std::fill(slot.used.begin(), slot.used.end(), 0);
    }
    // Groups keep no pointer to a deleted mesh.
    for (MeshGroup *g : g_models.groups) {
        if (g->instance == instance) {
            std::erase_if(g->meshes,
                          [&](RenderMesh *m) { return std::find(gone.begin(), gone.end(), m) != gone.end(); });
        }
    }
    // Deleted only after the groups have dropped them. A group may now be empty but still exists,
    // and R3D_getGroupVertices returns 0 for it.
    for (RenderMesh *m : gone)
        deleteMesh(m);
    if (!secondSet)
        deleteBindings(instance);
}

// Matches by the start of the mesh name within one set; gather skips a mesh that is not enabled.
void R3D_enableMeshes(RenderInstance *instance, uint32_t secondSet, const char *prefix, uint32_t enable)
{
    for (LodSlot &slot : secondSet ? instance->copyLods : instance->lods) {
        for (RenderMesh *m : slot.meshes) {
            if (r3d::startsWith(m->name, prefix))
                m->enabled = (uint8_t)enable;
        }
    }
}

void R3D_setGroupColour(MeshGroup *group, uint32_t argb)
{
    for (RenderMesh *m : group->meshes) {
        if (m->privateBuffer) {
            for (BlinthVertex &v : m->buffer->buffer->vertices)
                v.colour = argb;
            continue;
        }
        // Into the file: every instance of it draws the colour.
        const ModelSetView &set = m->record->sets[0];
        // More than one colour means one per output vertex; otherwise the count is 0 or 1, so a
        // set without colours is left unchanged.
        uint32_t count = set.colourCount > 1 ? set.outputCount : set.colourCount;
        for (uint32_t k = 0; k < count; k++)
            MEM_putle(set.colours + 4 * k, argb, 4);
    }
}

// Changes the file's material, so every instance of that file is affected. Meshes of the second
// set have no binding and are passed over.
void R3D_setMaterialColour(MeshGroup *group, uint32_t index, float r, float g, float b, uint8_t R, uint8_t G,
                           uint8_t B)
{
    for (RenderMesh *m : group->meshes) {
        if (!m->binding || index >= m->binding->file->colourCount)
            continue;
        uint8_t *colour = m->binding->file->colours + r3d::COLOUR_BYTES * index;
        const float scale[3] = {r, g, b};
        for (int j = 0; j < 3; j++)
            MEM_putle(colour + 4 * j, std::bit_cast<uint32_t>(scale[j]), 4);
        // Bytes 12 to 14 are blue, green, red, the low three bytes of a little-endian ARGB word.
        // Byte 15, the alpha, is left as it was.
        colour[12] = B;
        colour[13] = G;
        colour[14] = R;
    }
}

// Answers for the group's first mesh only. The arrays belong to the mesh record, so the caller
// must not free them, and writes to the positions reach every mesh built on that record. An empty
// group returns 0 and leaves both output pointers untouched.
uint32_t R3D_getGroupVertices(MeshGroup *group, float **positions, const float **normals)
{
    if (group->meshes.empty())
        return 0;
    MeshRecordView &record = *group->meshes[0]->record;
    const ModelSetView &set = record.sets[0];
    r3d::makeDrawn(record);
    if (positions)
        *positions = record.drawn.data();
    if (normals) {
        // The normals are copied out of the file once, 12 bytes each, and later calls return the
        // same array. A set without normals yields null.
        if (set.normals && set.vertexCount && record.normals.empty()) {
            record.normals.resize(3 * (size_t)set.vertexCount);
            std::memcpy(record.normals.data(), set.normals, 12 * (size_t)set.vertexCount);
        }
        *normals = record.normals.empty() ? nullptr : record.normals.data();
    }
    return set.vertexCount;
}

// Goes into the mesh's states; recordMesh applies each primitive group's own states after these.
void R3D_setGroupState(MeshGroup *group, uint32_t code, intptr_t value)
{
    for (RenderMesh *m : group->meshes)
        R3D_setState(&m->states, code, value);
}

// The live block, not a copy: it is valid only as long as the instance.
RenderStateBlock *R3D_getInstanceStates(RenderInstance *instance)
{
    return &instance->states;
}

// Written into the model record of the file, so all instances of this model get the new box.
void R3D_setBounds(RenderInstance *instance, const float box[6])
{
    for (int j = 0; j < 6; j++)
        MEM_putle(instance->model->box + 4 * j, std::bit_cast<uint32_t>(box[j]), 4);
}

void R3D_setLodRange(RenderInstance *instance, uint32_t secondSet, uint32_t lodSlot, float nearMetric,
                     float farMetric)
{
    if (LodSlot *slot = slotOf(instance, secondSet, lodSlot)) {
        slot->nearMetric = nearMetric;
        slot->farMetric = farMetric;
    }
}

// Affects the first set only. It is a starting point: gather passes it to selectLod, which may
// choose another slot. An index out of range is ignored.
void R3D_setLod(RenderInstance *instance, uint32_t lodSlot)
{
    if (lodSlot < instance->lods.size())
        instance->lod = lodSlot;
}

int32_t R3D_setVisible(RenderInstance *instance, uint32_t on)
{
    instance->visible = on != 0;
    return on != 0;
}

void R3D_setCopiesVisible(RenderInstance *instance, uint32_t on)
{
    instance->copiesOn = on != 0;
}

// Reports the stored view-test results of the instance or any of its copies, not the switches set
// by R3D_setVisible and R3D_setCopiesVisible.
int32_t R3D_isVisible(const RenderInstance *instance)
{
    if (instance->visibility)
        return 1;
    return std::any_of(instance->copies.begin(), instance->copies.end(),
                       [](const InstanceCopy &c) { return c.visibility != 0; });
}

// Changes the local matrix only; the world matrix is not updated here.
void R3D_setNodeMatrix(RenderInstance *instance, uint32_t node, const Matrix34 *matrix)
{
    if (node < instance->nodeCount)
        instance->local[node] = *matrix;
}

void R3D_setNodeRotation(RenderInstance *instance, uint32_t node, float a, float b, float c)
{
    if (node >= instance->nodeCount)
        return;
    const Matrix34 *rotation = R3D_matrixFromAngles(a, b, c, 0, 0, 0);
    // The first nine floats are the rotation; the last three, the translation, keep their values.
    std::copy(rotation->m, rotation->m + 9, instance->local[node].m);
}

// A count past the nodes is cut; without rest matrices the nodes after the
// given ones keep what they hold.
void R3D_setNodeMatrices(RenderInstance *instance, uint32_t first, uint32_t count, const float *matrices)
{
    if (first >= instance->nodeCount)
        return;
    // With 10 nodes, first 8 and count 5, n is 2. Subtracting from nodeCount is sound because
    // first was tested above, and it avoids the overflow that first + count could have.
    uint32_t n = std::min(count, instance->nodeCount - first);
    for (uint32_t i = 0; i < n; i++) {
        const float *in = matrices + 16 * (size_t)i;
        float *out = instance->local[first + i].m;
        // Input matrices are four rows of four floats, and the fourth of each row is dropped:
        // elements 0-2, 4-6, 8-10 and 12-14 become 0 to 11.
        for (int row = 0; row < 4; row++)
            std::copy(in + 4 * row, in + 4 * row + 3, out + 3 * row);
    }
    const ModelRecordView *model = instance->model;
    // With 10 nodes, first 2 and count 3, nodes 5 to 9 return to rest while 0 and 1 are untouched.
    for (uint32_t i = first + n; model->rest && i < instance->nodeCount; i++)
        instance->local[i] = readMatrix(model->rest + r3d::MATRIX_BYTES * i);
}

void R3D_setCopyMatrix(RenderInstance *instance, uint32_t copy, const Matrix34 *matrix)
{
    if (copy < instance->copies.size())
        instance->copies[copy].matrix = *matrix;
}

// Keeps a node's world matrix computed in every primary slot even if no mesh there uses it. The
// second set is not marked.
void R3D_useNode(RenderInstance *instance, uint32_t node)
{
    if (node >= instance->nodeCount)
        return;
    for (LodSlot &slot : instance->lods) {
        slot.used[node] = 1;
        markAncestors(instance, &slot);
    }
}

// Lights stay packed at the front in the order added, which matters because material colours are
// lit by the first one. A light already present is ignored, even when the list is full. The
// instance does not own its lights.
void R3D_addLight(RenderLight *light, RenderInstance *instance)
{
    RenderLight **end = instance->lights + instance->lightCount;
    if (std::find(instance->lights, end, light) != end)
        return;
    if (instance->lightCount == R3D_MAXLIGHTS) {
        PRINT_printf(PRINT_3D, "R3D_addLight - an instance holds at most %u lights\n", R3D_MAXLIGHTS);
        return;
    }
    instance->lights[instance->lightCount++] = light;
}

void R3D_removeLight(RenderLight *light, RenderInstance *instance)
{
    RenderLight **end = instance->lights + instance->lightCount;
    RenderLight **at = std::find(instance->lights, end, light);
    if (at == end)
        return;
    // Shifts the later lights down to keep their order: removing B from A, B, C, D gives A, C, D,
    // D, and the next line clears the last place and makes the count 3.
    std::copy(at + 1, end, at);
    instance->lights[--instance->lightCount] = nullptr;
}

// Held apart from the lights array, so it takes none of the four places, and R3D_removeLight does
// not clear it.
void R3D_setPrelight(RenderLight *light, RenderInstance *instance)
{
    instance->prelightLight = light;
}
