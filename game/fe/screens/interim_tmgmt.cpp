// Replaced by the team-management screens and the in-match menus of a
// network match: nothing was confirmed, and a peer's controller block is
// not applied yet.
#include "game/fe/screens/controller.h"
#include "game/fe/screens/tmgmt.h"

void PAUSE_applyControllers(const uint8_t *block)
{
    (void)block;
}

void TMGMT_clearConfirmFlag() {}
