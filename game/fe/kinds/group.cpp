// Group containers: the overlay holds one per player, and an object names
// its group by the container's id, so each player's focus comes back where
// it was when the group is focused again.
#include "game/fe/kinds/group.h"

#include "game/fe/core/feobj.h"
#include "game/fe/core/input.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"
#include "game/fe/kinds/kindbase.h"

namespace {

constexpr uint8_t KIND_GROUP = 20;

struct GroupPart {
    FrontEndObject *member;
};

int32_t readGroup(FrontEndObject *object, const uint8_t *, uint32_t, const LayoutReader *)
{
    static_cast<GroupPart *>(object->kindPart)->member = nullptr;
    return 1;
}

const FeKindLayout GROUP_LAYOUT = {readGroup, sizeof(GroupPart), nullptr, 0};

bool eligible(const FrontEndObject *o, uint32_t group)
{
    return FEOBJ_isActive(o) && o->navGroup == group && !FEOBJ_isHidden(o) && !FEOBJ_isDisabled(o);
}

// A member gone from the top screen, hidden or disabled gives way to the
// first object there that can take the focus for the group.
void passFocus(FrontEndObject *group, GroupPart *part, intptr_t b)
{
    if (FE_inTextEntry())
        return;
    NAV_resetFocus();
    Screen *top = SCREEN_top();
    FrontEndObject *member = part->member;
    bool present = false;
    for (FrontEndObject *o = top ? top->first : nullptr; o && member; o = o->next)
        present = present || o == member;
    if (!present || FEOBJ_isDisabled(member) || FEOBJ_isHidden(member)) {
        FrontEndObject *found = nullptr;
        for (FrontEndObject *o = top ? top->first : nullptr; o && !found; o = o->next) {
            if (o != member && eligible(o, group->id))
                found = o;
        }
        if (!found)
            return;
        part->member = member = found;
    }
    FEOBJ_send(member, OMSG_FOCUS, (intptr_t)top, b);
}

int32_t groupHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE) {
        FrontEndObject *made = nullptr;
        int32_t answer = WIDGET_createObject(a, b, sizeof(GroupPart), &made);
        if (made)
            made->flags = 0;
        return answer;
    }
    auto *part = WIDGET_part<GroupPart>(object);
    switch (message) {
    case OMSG_DESTROY:
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        if (part)
            part->member = nullptr;
        return 0;
    case OMSG_PROPERTY:
        return 1;
    case OMSG_FOCUS:
        if (part)
            passFocus(object, part, b);
        return 0;
    default:
        return 0;
    }
}

} // namespace

int32_t WIDGET_groupHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    return groupHandler(object, message, a, b);
}

const FeKindLayout *WIDGET_groupLayout()
{
    return &GROUP_LAYOUT;
}

FrontEndObject *WIDGET_groupMember(FrontEndObject *group)
{
    auto *part = group && group->kind == KIND_GROUP ? WIDGET_part<GroupPart>(group) : nullptr;
    return part ? part->member : nullptr;
}

void WIDGET_groupJoin(FrontEndObject *object)
{
    if (!object || !object->navGroup)
        return;
    FrontEndObject *group = FEOBJ_findChild(SCREEN_overlay(), object->navGroup);
    auto *part = group && group->kind == KIND_GROUP ? WIDGET_part<GroupPart>(group) : nullptr;
    if (part)
        part->member = object;
}
