// The handlers the state table points at, one per state (a handler takes the
// player and runs at most once a simulation step). Group 1's are the state
// machine's own (playerstate.h); the others belong to the off-ball play,
// challenges, set pieces, the goalkeeper, the ball states and special moves.
#pragma once

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

// Group 0: off-ball standing play.
void PLAYER_handleStand(MatchPlayer *player);    // 0
void PLAYER_handleFaceBall(MatchPlayer *player); // 1
void PLAYER_handleMark(MatchPlayer *player);     // 3
void PLAYER_handlePlay(MatchPlayer *player);     // 4
// Group 2.
void PLAYER_handleChallenge(MatchPlayer *player); // 256
// Group 3: 384..397 the set pieces, 398 the greeting.
void PLAYER_handleSetPiece(MatchPlayer *player);
void PLAYER_handleGreet(MatchPlayer *player);
// Group 4: the goalkeeper.
void PLAYER_handleKeeperPosition(MatchPlayer *player); // 512
void PLAYER_handleKeeper(MatchPlayer *player);         // 513..521
// Group 5: closing down, marking a man, pressing a shielding carrier.
void PLAYER_handleCloseDown(MatchPlayer *player);
void PLAYER_handleMarkMan(MatchPlayer *player);
void PLAYER_handlePressShield(MatchPlayer *player);
// Group 6: the kick and the ball states.
void PLAYER_handleKick(MatchPlayer *player);        // 768
void PLAYER_handleVolley(MatchPlayer *player);      // 769
void PLAYER_handleFirstTime(MatchPlayer *player);   // 770
void PLAYER_handleBodyControl(MatchPlayer *player); // 771
void PLAYER_handleControl(MatchPlayer *player);     // 772
void PLAYER_handleDribble(MatchPlayer *player);     // 773
void PLAYER_handleChase(MatchPlayer *player);       // 774
void PLAYER_handleMeetAerial(MatchPlayer *player);  // 775
void PLAYER_handleRunOn(MatchPlayer *player);       // 776
void PLAYER_handleShield(MatchPlayer *player);      // 777
void PLAYER_handleRace(MatchPlayer *player);        // 778
// Group 7: the offside trap and the press.
void PLAYER_handleTrapStep(MatchPlayer *player);  // 896
void PLAYER_handleTrapPush(MatchPlayer *player);  // 897
void PLAYER_handleTrapHold(MatchPlayer *player);  // 898
void PLAYER_handleTrapClose(MatchPlayer *player); // 899
// Group 8: special moves.
void PLAYER_handleSkill(MatchPlayer *player);
void PLAYER_handleToChase(MatchPlayer *player);

// What the state machine and the movement code ask of the off-ball and
// on-ball play: the team's challenger when he is to press a shielding
// opponent (none otherwise).
MatchPlayer *PLAYER_shieldChallenger(MatchTeam *team);
