// Every file the scene's objects open is kept here until the scene ends, so
// no object needs a free step of its own for them.
#include "game/present/scene/scenefiles.h"

#include "game/app/resmanifest.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/tpage/tanim.h"

#include <vector>

namespace {

struct OpenFiles {
    std::vector<ModelFile *> models;
    std::vector<TanimBlock *> animations;
};
OpenFiles g_files;

} // namespace

ModelFile *WORLD_openModel(int32_t entry)
{
    void *data = RES_data(entry);
    const ResRecord *r = RES_record(entry);
    ModelFile *file = data && r ? R3D_openModel(data, r->size) : nullptr;
    if (file)
        g_files.models.push_back(file);
    return file;
}

TanimBlock *WORLD_openTanim(int32_t entry)
{
    void *data = RES_data(entry);
    const ResRecord *r = RES_record(entry);
    TanimBlock *block = data && r ? TANIM_relocate(data, r->size) : nullptr;
    if (block)
        g_files.animations.push_back(block);
    return block;
}

void WORLD_closeFiles()
{
    for (ModelFile *f : g_files.models)
        R3D_closeModel(f);
    for (TanimBlock *b : g_files.animations)
        TANIM_free(b);
    g_files = OpenFiles{};
}
