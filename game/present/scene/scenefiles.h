// The model files and texture animations the scene's objects open from the
// resource manifest at load. The instances made of a model file are views
// of it, so all of them are closed together once the render core's scene
// has ended.
#pragma once

#include <cstdint>

struct ModelFile;
struct TanimBlock;

// The model of manifest entry, or null when the entry holds none (or a
// damaged one, reported on "3d").
ModelFile *WORLD_openModel(int32_t entry);
// The texture animation of manifest entry, or null.
TanimBlock *WORLD_openTanim(int32_t entry);
// Closes everything opened above.
void WORLD_closeFiles();
