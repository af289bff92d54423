// The team-management screens.
#pragma once

// Forgets that the user was asked to confirm the team's changes.
void TMGMT_clearConfirmFlag();
