// The sideline props' models and textures, low-polygon figures and objects
// from the players' builder's pieces. A figure with an idle motion carries
// two key sets (a lean one way and the other) for the render core's morph.
#pragma once

#include "tools/zantdata/fsh_writer.h"
#include "tools/zantdata/rav_writer.h"

#include <string>
#include <vector>

struct SidelineModel {
    std::string file; // the archive member, "secu.rav" ...
    RavFile model;
};

// The models of sideline.big, one per kind with a model but the flag pole.
std::vector<SidelineModel> SLMOD_models();
// The flag pole: textures "poll" and "flgl" (the flag's cloth, which the
// game binds to the home or the away flag).
RavFile SLMOD_flagPole();
// The pictures of sideline.fsh.
std::vector<FshShape> SLMOD_shapes();
// The slots of sideline.tpl: the pictures' and the two flags' ("flgl",
// "flla", 32 x 16).
std::vector<FshShape> SLMOD_layoutShapes();
