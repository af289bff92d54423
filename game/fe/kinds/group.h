// The group container (kind 20): it remembers which object of its group had
// the focus last and hands the focus back to it.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;

int32_t WIDGET_groupHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_groupLayout();
// The member the container remembers (null for none or no container).
FrontEndObject *WIDGET_groupMember(FrontEndObject *group);
