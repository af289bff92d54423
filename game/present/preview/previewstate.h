// What the preview keeps between the front end's calls: one preview at a
// time, its turn, its motion chain and the description it shows. Shared by
// the preview's own files and read by its tests.
#pragma once

#include "game/motion/motion_state.h"
#include "game/present/preview/preview.h"

#include <cstdint>

struct PreviewState {
    bool active;
    float turn;      // the model's heading, radians
    float turnSpeed; // added each update
    float position[3];
    PoseBuffer pose;
    MotionRequest request;
    MotionState *motion; // the chain's head
    int32_t current;     // the preview motion playing
    int32_t requested;   // waiting for the idle loop, -1 none
    PreviewPlayer kept;
    int32_t patternKit;
    int32_t previousPatternKit;
    bool resourcesLoaded; // survives MODEL_create
    // The motion directory (eight entries and the terminator) and the
    // blocks its entries are bound to.
    MotionDirEntry directory[MODEL_MOTIONS + 1];
    void *motions[MODEL_MOTIONS];
};

PreviewState &MODEL_state();

// The resources every preview shares, loaded once (the manifest installed
// first): false when one of them could not be loaded.
bool MODEL_loadPermanent();
void MODEL_unloadPermanent();
// The kit list: named for the description, then (re)loaded.
void MODEL_loadKits(const PreviewPlayer *player);
void MODEL_unloadKits();

// Whether the player wears a pattern kit, and his crest, into kit set 0.
void MODEL_decideKit(const PreviewPlayer *player);

// The preview motions: the pool, the directory, the eight motions from
// their archive and the idle loop started. false when a motion is missing.
bool MODEL_startMotions();
void MODEL_stopMotions();
