// The match's kit files: entries 101-113 named from the kit sets before the
// files load.
#include "game/present/players/pmodel.h"
#include "game/present/scene/sceneobjects.h"

#include "game/app/resmanifest.h"

void PMODEL_initKitNames()
{
    const MatchSceneDescription *d = WORLD_sceneDescription();
    for (int32_t entry = 101; entry <= 113; entry++) {
        if (entry == 110 || entry == 111)
            continue;
        char name[32];
        PMODEL_kitFileName(entry, d->kitSets, name, sizeof name);
        RES_setname(entry, name);
    }
}
