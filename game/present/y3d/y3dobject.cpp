// Y3D objects: the 512-slot table and the current object, creation (with
// the script compiler's per-element masks), freeing, element lookup, the
// leak report and the depth-ordered object queue.
#include "game/present/y3d/y3dobject.h"

#include "engine/gfx/displayprofile.h"
#include "game/present/y3d/y3d.h"
#include "game/present/y3d/y3dcamera.h"
#include "game/present/y3d/y3derror.h"
#include "game/present/y3d/y3drender.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Manages objects by number in a table of pointers, with one of them current for the calls that
// name no object. Y3D_createObject takes over arrays built elsewhere, adds the working buffers and
// selects the result; Y3D_freeObject undoes this, sparing what a clone shares with its source.
// Queued objects are stored by number with their light and depth, and Y3D_flushQueue selects and
// renders them in ascending depth. Both creation and the flush move the current selection, but the
// flush puts it back.
constexpr float DEFAULT_DEPTH = 100.0f;
constexpr int32_t SORTED_SPARE = 20;

struct QueueEntry {
    // A number rather than a pointer, so an entry whose slot has since been emptied is found to be
    // empty at the flush and passed over.
    int32_t object;
    int32_t light;
    float depth;
};

struct ObjectState {
    // Slot 0 stays empty, because 0 stands for no object throughout.
    Y3dObject *slots[Y3D_SLOTS] = {};
    Y3dObject *current = nullptr;
    int32_t currentId = 0;
    QueueEntry queue[Y3D_QUEUESIZE] = {};
    int32_t queued = 0;
};
ObjectState g_obj;

bool software()
{
    // Creation and freeing both ask this to decide who owns a clone's target, so the answer must
    // not change during a clone's life; otherwise a shared block could be freed through the clone.
    return DISPLAY_machineprofile()->word[0] != 0;
}

// For 100 items: 12 + 8 + 3 = 23, rounded down to 20 bytes, where the bits alone need 13.
int32_t maskbytes(int32_t count)
{
    // One bit each and a spare, in whole words so the renderer reads by word.
    return (count / 8 + 8 + 3) & ~3;
}

bool samename(const char *a, const char *b, int32_t n)
{
    // Both names may fill n characters without a terminator; a shorter one must end at the same
    // place in both.
    for (int32_t i = 0; i < n; i++) {
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
        if (!a[i])
            return true;
    }
    return true;
}

void setbit(uint32_t *mask, int32_t n)
{
    // Bit 37 is bit 5 of word 1.
    mask[n >> 5] |= 1u << (n & 31);
}

void compile(Y3dObject *object, Y3dElement *element)
{
    if (element->faceCount <= 0) {
        Y3D_error(Y3D_MODULE_SCRIPT, "element has no faces in it");
        return;
    }
    // The masks cover all the object's vertices and normals, not just this element's, so
    // object-wide indexes can be used as bit numbers.
    element->vertexMask = (uint32_t *)Y3D_alloc(maskbytes(object->vertexCount), "Y3D-scriptvertex");
    element->normalMask = (uint32_t *)Y3D_alloc(maskbytes(object->normalCount), "Y3D-scriptnormal");
    element->faceList = (uint16_t *)Y3D_alloc((element->faceCount + 2) * 2, "Y3D-scriptface");
    if (!element->vertexMask || !element->normalMask || !element->faceList)
        return;
    // The list is a 0, the face count, then the face numbers, which is why two extra entries are
    // allocated. Numbers count from the element's own first face and must fit 16 bits.
    element->faceList[0] = 0;
    element->faceList[1] = (uint16_t)element->faceCount;
    for (int32_t f = 0; f < element->faceCount; f++) {
        element->faceList[2 + f] = (uint16_t)f;
        for (const Y3dCorner &c : element->faces[f].corner) {
            setbit(element->vertexMask, c.vertex);
            // Normals are reached through the vertices. Corners that share a vertex set the same
            // bit again, so each is marked once however many faces use it.
            setbit(element->normalMask, object->vertices[c.vertex].normal);
        }
    }
}

} // namespace

int32_t Y3D_firstFreeSlot()
{
    // Gives the lowest free number, so a freed one is soon used again; 0 means the table is full.
    for (int32_t n = 1; n <= Y3D_LASTOBJECT; n++)
        if (!g_obj.slots[n])
            return n;
    return 0;
}

// The object keeps the arrays it is given, and Y3D_freeObject releases them later. With a clone
// source the elements' masks are taken as already built, since a clone shares them. Returns the
// object's number and makes it current, or returns 0 when the table is full or the object itself
// cannot be allocated, leaving the arrays with the caller.
int32_t Y3D_createObject(Y3dObject *cloneSource, Y3dVertex *vertices, int32_t vertexCount, Y3dNormal *normals,
                         int32_t normalCount, Y3dBone *bones, int32_t boneCount, Y3dMaterial *materials,
                         int32_t materialCount, Y3dElement *elements, int32_t elementCount, Y3dFace *faces,
                         BlinthVertex *sharedTarget, const char *name)
{
    int32_t number = Y3D_firstFreeSlot();
    if (!number) {
        Y3D_error(Y3D_MODULE_CREATION, "no more objects\n");
        return 0;
    }
    Y3dObject *o = (Y3dObject *)Y3D_alloc((int32_t)sizeof(Y3dObject), "Y3D-Object");
    if (!o)
        return 0;
    o->vertices = vertices, o->normals = normals, o->bones = bones, o->materials = materials;
    o->elements = elements, o->faces = faces;
    o->vertexCount = vertexCount, o->normalCount = normalCount, o->boneCount = boneCount;
    o->materialCount = materialCount, o->elementCount = elementCount;
    std::strncpy(o->name, name ? name : "", Y3D_NAMESIZE);
    o->position[2] = DEFAULT_DEPTH;
    g_obj.slots[number] = o;
    // A shared target is used under the software driver alone; otherwise even a clone gets its
    // own.
    if (sharedTarget && software())
        o->target = sharedTarget;
    else
        o->target = (BlinthVertex *)Y3D_alloc(vertexCount * (int32_t)sizeof(BlinthVertex), "Y3D-target");
    o->vertexMarks = (uint32_t *)Y3D_alloc(maskbytes(vertexCount), "Y3D-vcache");
    o->normalMarks = (uint32_t *)Y3D_alloc(maskbytes(normalCount), "Y3D-ncache");
    for (int32_t e = 0; e < elementCount; e++) {
        if (!cloneSource) {
            compile(o, &elements[e]);
            // Y3D_loadObject fills these bytes straight from the file, so a new object clears the
            // last four, while a clone's are left as passed in.
            std::memset(elements[e].spare2 + 4, 0, 4);
        }
        o->faceCount += elements[e].faceCount;
    }
    // Four bytes for each face of all the elements, plus the spare: 120 faces take 500 bytes.
    o->sortedFaces = (uint32_t *)Y3D_alloc(o->faceCount * 4 + SORTED_SPARE, "Y3D-ptrsoftwarelist");
    // Must come before the colour reset, which works on whatever object is current.
    g_obj.current = o;
    g_obj.currentId = number;
    Y3D_resetObjectColour();
    o->attachedPosition = nullptr;
    o->attachedObject = 0;
    return number;
}

void Y3D_freeObject(int32_t number)
{
    Y3dObject *o = Y3D_object(number);
    if (!o)
        return;
    // A source must outlive its clones, because they point into its vertices, normals, faces and
    // masks.
    if (o->clones > 0) {
        Y3D_error(Y3D_MODULE_HANDLING, "this object has clones, you have to remove them before\n");
        return;
    }
    g_obj.slots[number] = nullptr;
    // These blocks are shared with clones, so they go only with the source. The blocks released
    // further down belong to each object separately.
    if (!o->cloneOf) {
        for (int32_t e = 0; e < o->elementCount; e++) {
            Y3D_free(o->elements[e].vertexMask);
            Y3D_free(o->elements[e].normalMask);
            Y3D_free(o->elements[e].faceList);
        }
        Y3D_free(o->vertices);
        Y3D_free(o->normals);
        Y3D_free(o->faces);
    } else {
        // Lets the source be freed once its last clone is gone.
        o->cloneOf->clones--;
    }
    // The software driver's clones draw into their source's target vertices.
    if (!(o->cloneOf && software()))
        Y3D_free(o->target);
    for (void *block : {(void *)o->vertexMarks, (void *)o->normalMarks, (void *)o->bones, (void *)o->materials,
                        (void *)o->elements, (void *)o->sortedFaces, (void *)o})
        Y3D_free(block);
    // Drops the selection if it was this object, so later calls do not reach into released memory.
    if (g_obj.current == o) {
        g_obj.current = nullptr;
        g_obj.currentId = 0;
    }
}

void Y3D_selectObject(int32_t number)
{
    // A number out of range or an empty slot selects nothing, and the number kept beside the
    // pointer becomes 0 to match.
    g_obj.current = Y3D_object(number);
    g_obj.currentId = g_obj.current ? number : 0;
}

Y3dObject *Y3D_currentObject()
{
    return g_obj.current;
}

int32_t Y3D_currentObjectId()
{
    return g_obj.currentId;
}

Y3dObject *Y3D_object(int32_t number)
{
    return number > 0 && number < Y3D_SLOTS ? g_obj.slots[number] : nullptr;
}

Y3dElement *Y3D_findElement(Y3dObject *object, const char *name)
{
    // The first match in element order wins. A miss is reported and gives null, which callers must
    // test.
    for (int32_t e = 0; e < object->elementCount; e++)
        if (samename(object->elements[e].name, name, Y3D_NAMESIZE))
            return &object->elements[e];
    Y3D_error(Y3D_MODULE_HANDLING, "element not found");
    return nullptr;
}

void Y3D_compileElement(Y3dObject *object, const char *name)
{
    if (Y3dElement *element = Y3D_findElement(object, name))
        compile(object, element);
}

void *Y3D_compileViews(Y3dObject *object, const char *name)
{
    // The per-direction face visibility the table is made of was never
    // written; without it every direction would list no face.
    Y3dElement *element = Y3D_findElement(object, name);
    if (element && element->faceCount <= 0)
        Y3D_error(Y3D_MODULE_SCRIPT, "element is empty");
    return nullptr;
}

void Y3D_reportLeaks()
{
    int32_t errors = 0;
    for (int32_t n = 1; n < Y3D_SLOTS; n++) {
        Y3dObject *o = g_obj.slots[n];
        if (!o)
            continue;
        // The extra zero byte ends a name that fills its field; an object without elements prints
        // an empty one.
        char name[Y3D_NAMESIZE + 1] = {};
        if (o->elementCount > 0)
            std::memcpy(name, o->elements[0].name, Y3D_NAMESIZE);
        std::printf("object %d not freed : %s\n", (int)n, name);
        errors++;
    }
    if (errors)
        std::printf("%d errors\n", (int)errors);
    std::fflush(stdout);
    // Replaces the current object with whatever the last slot holds, or with none if it is empty.
    Y3D_selectObject(Y3D_SLOTS - 1);
}

void Y3D_clearQueue()
{
    g_obj.queued = 0;
}

int32_t Y3D_queueObject(float depth)
{
    // Written as a negated comparison so that a depth that is not a number is refused along with
    // negative ones; the sort in Y3D_flushQueue could not place it.
    if (!(depth >= 0) || !g_obj.current || g_obj.queued >= Y3D_QUEUESIZE)
        return 0;
    // The light selected at this moment is stored with the object, so later selections do not
    // change how it is drawn.
    g_obj.queue[g_obj.queued++] = {g_obj.currentId, Y3D_currentLightId(), depth};
    return 1;
}

int32_t Y3D_queueLength()
{
    return g_obj.queued;
}

void Y3D_flushQueue()
{
    if (!g_obj.queued)
        return;
    // The loop below changes both selections, so they are saved here and restored at the end.
    int32_t object = g_obj.currentId, light = Y3D_currentLightId();
    // Exchange the first neighbours out of order and start again: the queue
    // is short and usually already nearly in order.
    for (int32_t i = 0; i + 1 < g_obj.queued;) {
        // Strictly greater, so equal depths keep the order they were queued in and the loop is
        // sure to end. Depths 3, 1, 2 become 1, 3, 2, then after the restart 1, 2, 3.
        if (g_obj.queue[i].depth > g_obj.queue[i + 1].depth) {
            QueueEntry t = g_obj.queue[i];
            g_obj.queue[i] = g_obj.queue[i + 1];
            g_obj.queue[i + 1] = t;
            i = 0;
        } else {
            i++;
        }
    }
    for (int32_t i = 0; i < g_obj.queued; i++) {
        Y3D_selectObject(g_obj.queue[i].object);
        Y3D_selectLight(g_obj.queue[i].light);
        // An object freed after it was queued leaves nothing selected and is skipped.
        if (Y3D_currentObject())
            Y3D_renderObject(nullptr);
    }
    g_obj.queued = 0;
    Y3D_selectObject(object);
    Y3D_selectLight(light);
}
