// The group container (kind 20): it remembers which object of its group had
// the focus last and hands the focus back to it.
#pragma once

#include <cstdint>

struct FrontEndObject;

void WIDGET_registerGroup();
// The member the container remembers (null for none or no container).
FrontEndObject *WIDGET_groupMember(FrontEndObject *group);
