// Scripted scenes as the AI module, the runtime glue and the choreography
// call them: the player's state machine, requests, a playing scene's step,
// the scene camera the camera streams steer, and the scene files' load.
#pragma once

#include <cstddef>
#include <cstdint>

struct SceneCameraBlock;

void CUTSCENE_init();
// stop: every scene actor is released as well.
void CUTSCENE_reset(int32_t stop);
// Chooses the scene and variant of a request and selects its records: the
// scene id, or -1 (nothing fits, or mode 1 while the scenes option is off or
// a team has fewer than six players).
int32_t CUTSCENE_prepareRequest(int32_t code, int32_t mode);
// flag 1 only prepares; otherwise a chosen scene is requested (state 2) and
// its id returned, or event 44 is raised, the state becomes 16 and -1 is
// returned.
int32_t CUTSCENE_request(int32_t code, int32_t mode, int32_t flag);
// 1 while a scene plays.
int32_t CUTSCENE_isPlaying();
// amount: 16.16 frames.
void CUTSCENE_step(int32_t amount);
void CUTSCENE_update();
// Ends a scene that is under way; releaseHold lets the held players go.
void CUTSCENE_stop(int32_t releaseHold = 0);
void CUTSCENE_startStream(int32_t stream);
// Plays the camera stream of a scene record of the choreography data (u16
// length, u16 spare, the scene) over the replayed frame; 0 when it is damaged.
int32_t CUTSCENE_playScene(const uint8_t *scene, uint32_t bytes);
// Frames left while prepared or playing, else 0.
int32_t CUTSCENE_getTimeLeft();
// The names of the last selection, or (fresh) of a new one for the scene
// and variant; their count.
int32_t CUTSCENE_listFor(int32_t sceneId, int32_t variant, int32_t fresh, const char (**names)[17]);
void CUTSCENE_placeStarActor();
// The player's state: 1 idle, 2 requested, 4 failed, 8 playing, 16 ending,
// 32 prepared; the choreography moves a prepared scene to 8 or 16.
uint16_t CUTSCENE_getState();
void CUTSCENE_setState(uint16_t state);

// The scene camera's command block the camera streams write (camera 17
// reads it); its clock is advanced by the scene step.
SceneCameraBlock *CUTSCENE_getCamera();

// The scene list's files: registered at load, removed at unload.
void MATCH_loadScenes();
void MATCH_unloadScenes();
// The list and scenes of one archive (the match's scene archive at load),
// for the current match type and round; none for a null archive.
void SCENE_loadArchive(const void *archive, size_t size);
