// The match's one scene description.
#include "game/present/scene/scenedesc.h"

namespace {

MatchSceneDescription g_description;

} // namespace

MatchSceneDescription *WORLD_sceneDescription()
{
    return &g_description;
}
