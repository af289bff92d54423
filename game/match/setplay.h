// Rehearsed set plays: the 18 plays of "stplay.dti" (free kicks, throw-ins,
// corners, six each), the play a team offers or runs at a restart, and the
// executor that runs one play's director and player tracks at a time.
#pragma once

#include <cstddef>
#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

// The selection: state, team (2 none), offered play 0..2, play index 0..5,
// timer and next-step time, play handle, runner, the receiver-slot players
// the track callback stood aside.
enum : uint32_t {
    SETPLAY_NONE = 0,
    SETPLAY_OFFERING = 1,
    SETPLAY_RUNNING = 2,
};
struct SetPlaySelection {
    uint32_t state;
    uint32_t team;
    int32_t offered;
    int32_t play;
    uint32_t timer;
    uint32_t nextStep;
    int32_t handle;
    int32_t runner;
    MatchPlayer *slotPlayers[3];
};

// At AI start-up: the 18 entries of the archive of size bytes; an entry that
// does not unpack or does not hold together is refused (reported on
// "alert") and never offered. Without data no play runs. The selection is
// reset.
void SETPLAY_loadScripts(const void *data, size_t size);
void SETPLAY_prepareRunners();
// The entry's play is usable (0..17).
int32_t SETPLAY_isLoaded(int32_t entry);
// A computer taker's play: 1 when offered (it launches at once).
int32_t SETPLAY_start(MatchTeam *team, int32_t play);
// The user's set-play button.
void SETPLAY_cycleChoice(MatchTeam *team);
void SETPLAY_tick();
void SETPLAY_launch();
int32_t SETPLAY_isReady();
int32_t SETPLAY_isRunning();
int32_t SETPLAY_getShownPlay(const MatchTeam *team);
// At match end: every play cancelled, the addresses cleared.
void SETPLAY_reset();
void SETPLAY_stop();
// The referee's stoppage hook: play has stopped for a decision.
void SETPLAY_onStoppage();
void SETPLAY_trackCallback(MatchPlayer *player, const uint32_t *arguments);
void SETPLAY_finished(int32_t handle, MatchTeam *team);
const SetPlaySelection *SETPLAY_getSelection();
// The team's set-play runner of receiver slot 0..2 while its play runs;
// none otherwise.
MatchPlayer *SETPLAY_runnerOf(MatchTeam *team, int32_t slot);
// A user's run-up command at a penalty: the taker's run-up point is taken
// again where he stands.
void SETPLAY_postRunUp(MatchPlayer *taker);
// The plays started so far in the match, by team.
uint32_t SETPLAY_startedCount(uint32_t team);
