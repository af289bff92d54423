// Replaced by the team-management screens: nothing was confirmed.
#include "game/fe/screens/tmgmt.h"

void TMGMT_clearConfirmFlag() {}
