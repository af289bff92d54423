// Lighting of meshes: each binding's LitColours under the instance's first
// light (shaded toward the grid's shadow colours by the cell under the
// instance), once a frame; and prelighting, which bakes a light's colours
// into the meshes' buffers.
#include "game/present/r3d/vertex.h"

#include "game/present/r3d/vertexkernel.h"

namespace {

// Takes 64 bits so that a byte plus any 32-bit ambient cannot overflow before it is held to the
// range.
int32_t clamp255(int64_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : (int32_t)v;
}

// trunc(v), held where the conversion stays defined.
int32_t truncated(float v)
{
    // A value that is no number fails the first test and gives 1000000000.
    return v < 1e9f ? (v > -1e9f ? (int32_t)v : -1000000000) : 1000000000;
}

} // namespace

// Splits the lighting into a part that shade multiplies by the angle term (r, g, b) and a part it
// adds (R, G, B). Packed is the added part alone, ready for vertices facing away from the light.
LitColour r3d::litColour(const uint8_t *material, const float colour[3], const int32_t ambient[3])
{
    LitColour lit;
    lit.r = colour[0] * f32(material);
    lit.g = colour[1] * f32(material + 4);
    lit.b = colour[2] * f32(material + 8);
    // Base bytes B, G, R, A.
    lit.R = clamp255((int64_t)material[14] + ambient[0]);
    // Ambient runs R, G, B while the bytes run B, G, R, so the indices go in opposite directions.
    lit.G = clamp255((int64_t)material[13] + ambient[1]);
    lit.B = clamp255((int64_t)material[12] + ambient[2]);
    lit.alpha = (uint32_t)material[15] << 24;
    lit.packed = lit.alpha | (uint32_t)lit.R << 16 | (uint32_t)lit.G << 8 | (uint32_t)lit.B;
    return lit;
}

void r3d::updateLitTable(RenderInstance *instance, ModelBinding *binding)
{
    uint32_t frame = R3D_frameCounter();
    // The first call in a frame decides the binding's table; later ones in that frame return here,
    // whichever instance they pass.
    if (binding->litStamp == frame || !instance->lightCount)
        return;
    const RenderLight &light = *instance->lights[0];
    // Local copies, so the blend toward the shadow colours leaves the light itself unchanged.
    float colour[3] = {light.colour[0], light.colour[1], light.colour[2]};
    int32_t ambient[3] = {light.ambient[0], light.ambient[1], light.ambient[2]};
    const LightGrid *grid = light.grid ? light.grid->grid : nullptr;
    if (grid && instance->gridCell < 255) {
        // Cell 255 is unshaded and cell 0 takes the shadow colours in full. Cell 204 gives t =
        // 0.2, so a colour of 1.0 with a shadow colour of 0.5 becomes 0.9.
        float t = (float)(255 - instance->gridCell) * (1.0f / 255.0f);
        for (int c = 0; c < 3; c++) {
            colour[c] += (grid->shadowColour[c] - colour[c]) * t;
            ambient[c] = truncated((float)ambient[c] + (float)((int64_t)grid->shadowAmbient[c] - ambient[c]) * t);
        }
    }
    const ModelFile &file = *binding->file;
    // Writes by index without resizing, so lit must already hold colourCount entries.
    for (uint32_t i = 0; i < file.colourCount; i++)
        binding->lit[i] = litColour(file.colours + COLOUR_BYTES * i, colour, ambient);
    binding->litStamp = frame;
}

void R3D_prelight(RenderInstance *instance)
{
    const RenderLight *light = instance->prelightLight;
    if (!light)
        return;
    for (LodSlot &slot : instance->lods) {
        for (RenderMesh *mesh : slot.meshes) {
            const MeshRecordView &record = *mesh->record;
            const ModelSetView &set = record.sets[0];
            if (!set.normals || !record.materials || !mesh->binding || !mesh->buffer)
                continue;
            const ModelFile &file = *mesh->binding->file;
            // A table of its own, with no grid shading, so the binding's per-frame table and its
            // stamp stay as they were.
            std::vector<LitColour> lit;
            for (uint32_t i = 0; i < file.colourCount; i++)
                lit.push_back(r3d::litColour(file.colours + r3d::COLOUR_BYTES * i, light->colour, light->ambient));
            // In the model's space: the normals are not turned.
            const uint8_t *normal = set.normals, *material = record.materials;
            BlinthVertex *out = mesh->buffer->buffer->vertices.data();
            // Reads the current normal but does not advance it, because all copies of a source
            // vertex share one. The callers step it.
            auto vertexColour = [&](const LitColour &m) {
                float d = light->direction[0] * r3d::f32(normal) + light->direction[1] * r3d::f32(normal + 4) +
                          light->direction[2] * r3d::f32(normal + 8);
                (out++)->colour = r3d::shade(d, m);
            };
            r3d::walk(
                record, [](uint32_t, const uint8_t *, const uint8_t *) {},
                [&](uint32_t copies, uint32_t length) {
                    if (copies == 1) {
                        // The same {count, number} pairs as the run-1 kernel reads. A run of 5
                        // with pairs {3, a} and {4, b} colours 3 vertices with a and 2 with b; the
                        // next run starts at a new pair.
                        for (uint32_t left = length; left > 0;) {
                            uint32_t n = material[0] < left ? material[0] : left;
                            const LitColour &m = lit[material[1]];
                            material += 2;
                            for (uint32_t i = 0; i < n; i++, normal += 12)
                                vertexColour(m);
                            left -= n;
                        }
                        return;
                    }
                    // With 3 copies, each source vertex uses one normal, three colour numbers and
                    // three output vertices.
                    for (uint32_t i = 0; i < length; i++, normal += 12) {
                        for (uint32_t c = 0; c < copies; c++)
                            vertexColour(lit[*material++]);
                    }
                });
        }
    }
}
