// The remarks after a shot against the frame that was going in: the
// shooter, the competition and the score.
#pragma once

struct MatchPlayer;

void COMM_woodworkFollowUp(MatchPlayer *shooter);
