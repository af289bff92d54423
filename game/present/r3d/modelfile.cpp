// Opening and closing model files, and finding their entries by name.
#include "game/present/r3d/modelfile.h"

#include "engine/debug/print.h"
#include "game/present/r3d/r3dmodel.h"

#include <algorithm>

namespace {

// Changes A to Z only, whatever the locale; other bytes compare exactly.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

} // namespace

bool r3d::startsWith(const char *name, const char *prefix)
{
    if (!prefix)
        return true;
    for (; *prefix; name++, prefix++) {
        if (lower(*name) != lower(*prefix))
            return false; // also at the end of name, whose NUL matches no prefix character
    }
    return true;
}

int32_t r3d::findEntry(const ModelFile *file, uint32_t type, const char *prefix, uint32_t from, uint32_t *at)
{
    // To go on to the next match, pass the last *at plus 1 as from. When nothing matches, *at is
    // left unwritten.
    for (uint32_t i = from; i < file->directory.size(); i++) {
        const ModelDirectoryEntry &e = file->directory[i];
        if (e.type == type && startsWith(e.name, prefix)) {
            if (at)
                *at = i;
            return (int32_t)e.index;
        }
    }
    return -1;
}

void r3d::makeDrawn(MeshRecordView &mesh)
{
    // An array already made is kept, so positions written into it survive repeated calls.
    if (!mesh.drawn.empty())
        return;
    uint32_t largest = 0;
    for (const ModelSetView &s : mesh.sets)
        largest = std::max(largest, s.vertexCount);
    // At least one vertex is allotted even for empty sets, because an empty array means not made
    // yet.
    mesh.drawn.assign(3 * (size_t)std::max(largest, 1u), 0.0f);
    const ModelSetView &set0 = mesh.sets[0];
    if (set0.vertexCount)
        std::memcpy(mesh.drawn.data(), set0.positions, 12 * (size_t)set0.vertexCount);
}

ModelFile *R3D_openModel(void *data, uint32_t size)
{
    // The limit keeps size + 4 below from wrapping.
    if (!data || size > UINT32_MAX - 4) {
        PRINT_printf(PRINT_3D, "R3D_openModel - no model data\n");
        return nullptr;
    }
    // Offsets count from the relocation list's word, 4 bytes before the data.
    ModelFile *file = new ModelFile{};
    // File offset 4 is thus data's first byte. The 4 bytes before it are not read by the check,
    // whose ranges start at DATA_START.
    file->base = static_cast<uint8_t *>(data) - 4;
    file->size = size + 4;
    if (const char *error = r3d::checkModel(file)) {
        PRINT_printf(PRINT_3D, "R3D_openModel - damaged model file: %s\n", error);
        delete file;
        return nullptr;
    }
    return file;
}

void R3D_closeModel(ModelFile *file)
{
    // Frees the view only; the bytes given to R3D_openModel stay with the caller.
    delete file;
}
