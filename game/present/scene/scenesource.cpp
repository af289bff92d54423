// The one scene source the build reads.
#include "game/present/scene/scenesource.h"

namespace {

SceneSource g_source;

} // namespace

SceneSource *SCENE_source()
{
    return &g_source;
}
