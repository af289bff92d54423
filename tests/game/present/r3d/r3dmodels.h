// Test helper: model files written by the model writer (or given as bytes),
// relocated and opened as the scene opens them, the bytes kept by the
// fixture; and readers of the image's fields for tests that damage them.
#pragma once

#include "engine/mem/byteorder.h"
#include "game/app/resmanifest.h"
#include "game/present/r3d/modelfile.h"
#include "game/present/r3d/r3dmodel.h"
#include "tools/zantdata/rav_shapes.h"

#include <string>
#include <vector>

class ModelImage {
public:
    explicit ModelImage(const RavFile &rav)
    {
        RAVW_write(rav, &bytes_, &error_);
        open();
    }
    explicit ModelImage(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) { open(); }
    ~ModelImage() { R3D_closeModel(file_); }
    ModelImage(const ModelImage &) = delete;
    ModelImage &operator=(const ModelImage &) = delete;

    ModelFile *file() const { return file_; }
    const std::vector<uint8_t> &bytes() const { return bytes_; }
    const std::string &error() const { return error_; }

private:
    void open()
    {
        void *data = RES_relocate(bytes_.data(), (uint32_t)bytes_.size());
        file_ = data ? R3D_openModel(data, (uint32_t)bytes_.size() - 4) : nullptr;
    }
    std::vector<uint8_t> bytes_;
    std::string error_;
    ModelFile *file_ = nullptr;
};

// One model of one node and one mesh.
inline RavFile oneMeshFile(const RavMesh &mesh, uint32_t materials = 1)
{
    RavFile f;
    f.textures = {"skin"};
    f.materials.assign(materials, RavMaterial{});
    f.models = {RAVS_model("model")};
    f.meshes = {mesh};
    return f;
}

inline uint32_t imageWord(const std::vector<uint8_t> &b, uint32_t at)
{
    return MEM_getle(b.data() + at, 4);
}

inline void putImageWord(std::vector<uint8_t> *b, uint32_t at, uint32_t value)
{
    MEM_putle(b->data() + at, value, 4);
}

// The record of the first directory entry of the type (0 model, 1 mesh).
inline uint32_t imageRecord(const std::vector<uint8_t> &b, uint32_t type)
{
    uint32_t entries = imageWord(b, 28), directory = imageWord(b, 32);
    for (uint32_t i = 0; i < entries; i++) {
        if (imageWord(b, directory + 12 * i + 4) == type)
            return imageWord(b, directory + 12 * i + 8);
    }
    return 0;
}
