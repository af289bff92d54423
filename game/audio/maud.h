// The match audio cues: the eight hook slots into the game audio layer, the
// cue blocks' load and free, the match reset, the per-tick step, the event
// listeners and the cues the commentary calls.
#pragma once

#include "game/audio/maudhooks.h"

#include <cstdint>
#include <cstdio>

struct MatchPlayer;
struct GamePoint;

// MAUD_setHooks (maudhooks.h) keeps only slots 0 and 1 in practice and
// slots 0-4 in a match without referee and commentary.

// The routines last handed to MAUD_setHooks, as given; 1 between
// MAUD_loadMatchAudio and MAUD_freeMatchAudio.
const MatchAudioHooks *MAUD_hooks();
int32_t MAUD_matchAudioLoaded();

const char *MAUD_getVersion();

// Each hook call as a line "tick slot args" on the file (null: none).
void MAUD_setCueLog(std::FILE *file);

void MAUD_reset();
void MAUD_periodRestart();
void MAUD_registerListeners();
void MAUD_tick();

void MAUD_setSoundBank(int32_t bank);
void MAUD_switchSoundBank(int32_t bank);
int32_t MAUD_soundBank();
// How many times the bank changed.
int32_t MAUD_switchCount();

// Timed callbacks of the cues and the commentary, run by the tick.
using CueRoutine = int32_t (*)();
void MAUD_addTimer(CueRoutine routine, uint32_t delay);
void MAUD_clearTimers();
int32_t MAUD_activeTimers();

// Per-player tallies of the commentary; null for no player or one
// without a squad slot.
struct CommentaryPlayerTally;
CommentaryPlayerTally *MAUD_tallyOf(const MatchPlayer *player);
// Per-player tallies of the commentary.
void MAUD_countC0(const MatchPlayer *player);
void MAUD_countC1(const MatchPlayer *player);
void MAUD_countC2(const MatchPlayer *player);
uint32_t MAUD_playerCount(const MatchPlayer *player);
uint32_t MAUD_teamCount(int32_t team);
void MAUD_resetTeamCounters(int32_t team);

int32_t cupTie();
int32_t leagueStage();
int32_t inGoalArea(const GamePoint *point);

// The variant permutation of the phrases.
void MAUD_shuffleVariants();
uint16_t MAUD_pickVariant(uint16_t phraseId);
int32_t MAUD_maxVariants();

// Crowd and chants.
void MAUD_selectCrowdScript();
void MAUD_resetCrowdState();
void MAUD_resetPlayerCall();
void MAUD_chantCue(int32_t x);
void MAUD_playerCall(MatchPlayer *player);

// Effect, crowd and speech cues.
void MAUD_playEffect(uint16_t id);
void MAUD_playEffectLater(uint16_t id, uint32_t delay);
void MAUD_whistleLong();
void MAUD_whistleShort();
void MAUD_playEffectAt(const GamePoint *position, uint16_t id);
void MAUD_playImpactEffect(int32_t speed, uint16_t id);
void MAUD_touchEffect(const GamePoint *position);
void MAUD_ballCollectedEffect(const GamePoint *position);
void MAUD_extraEffect(const GamePoint *position);
void MAUD_challengeEffect(const GamePoint *position);
void MAUD_netEffect(const GamePoint *position, uint32_t delay);
void MAUD_bounceEffect();
void MAUD_kickSound(MatchPlayer *player);
void MAUD_crowdCue(uint16_t kind);
void MAUD_goalCrowd(int32_t ignored, int32_t flag);
void MAUD_setMood80();
void MAUD_setMood70();
void MAUD_speechCue();

// The crowd at the first resume of a match, and the cue of scripted scenes.
void MAUD_introCrowd();
void MAUD_sceneCue();
