// A new description for the preview: the kit files when the strip changed,
// every look handed to the player model, and a short motion that shows the
// change.
#include "game/present/preview/previewstate.h"

#include "engine/mem/byteorder.h"
#include "game/data/db/kvdb_table.h"
#include "game/present/players/pmodel.h"
#include "game/present/scene/scene.h"
#include "game/present/scene/scenedesc.h"

namespace {

constexpr uint8_t kNoKit = '*';
constexpr uint32_t kCrestShown = 0x200; // in the team record's flags word at byte 8

bool stripChanged(const PreviewPlayer &a, const PreviewPlayer &b)
{
    return a.team != b.team || a.kit != b.kit || a.shorts != b.shorts || a.socks != b.socks || a.away != b.away ||
           a.keeper != b.keeper;
}

} // namespace

void MODEL_decideKit(const PreviewPlayer *p)
{
    PreviewState &s = MODEL_state();
    // An edited team dresses its outfield players in its pattern kit.
    s.patternKit = KVDB_find(KVDB_table(KVDB_EDITEDTEAMS), (uint32_t)p->team, nullptr) >= 0 && p->kit != kNoKit &&
                   !p->keeper;
    uint8_t crest = 0;
    if (!s.patternKit) {
        const KvdbTable *teams = KVDB_table(KVDB_TEAMS);
        int32_t i = KVDB_find(teams, (uint32_t)p->team, nullptr);
        crest = i >= 0 && (MEM_getle(KVDB_record(teams, i) + 8, 4) & kCrestShown) ? 1 : 0;
    }
    KitSet &kit = WORLD_sceneDescription()->kitSets[0];
    kit.patternKit = (uint8_t)s.patternKit;
    kit.crest = crest;
}

void MODEL_setPlayer(const PreviewPlayer *p)
{
    PreviewState &s = MODEL_state();
    if (!s.active)
        return;
    s.previousPatternKit = s.patternKit;
    MODEL_decideKit(p);
    if (stripChanged(s.kept, *p) || s.patternKit != s.previousPatternKit)
        MODEL_loadKits(p);
    for (int32_t i = 0; i < 8; i++)
        PMODEL_setPreviewColour(i, p->colours[i]);
    PMODEL_setPreviewColour(10, WORLD_contrastColour(p->colours[0], p->colours[1]));
    PMODEL_rebuildPreviewKit();
    PMODEL_setPreviewKeeper(p->keeper);
    PMODEL_setPreviewShirt(p->team);
    PMODEL_setPreviewSocks(p->socks);
    PMODEL_setPreviewShorts(p->shorts);
    PMODEL_setPreviewNumber(p->number);
    PMODEL_setPreviewSkin(p->skin);
    PMODEL_setPreviewHairColour(p->hairColour);
    PMODEL_setPreviewHairStyle(p->hairStyle);
    PMODEL_setPreviewHead(p->head);
    PMODEL_setPreviewFace(p->face);
    int32_t motion = MODEL_reaction(&s.kept, p, s.current);
    if (motion >= 0)
        s.requested = motion;
    s.kept = *p;
}
