// Motion clip scripts: the text the motion clips are written in, turned into
// the key words of the motion format.
//
// A script is a list of blocks; '#' starts a comment; words are separated by
// blanks. Units are those of the game: lengths in 1/16 foot, angles of
// bones in degrees, headings and phases in 1024ths of a turn, event frames in
// 256-unit frames (one simulation tick), keys 512 time units apart (1024 for
// a half-rate clip). The body faces +z with +x on its left and y up.
//
//   skeleton
//     bone INDEX NAME PARENT X Y Z   joint position of the standing rest pose
//   end                              (PARENT -1 for the root, bone 0)
//
//   pose NAME
//     BONE PITCH ROLL TWIST          a bone's turn from the rest pose, relative
//   end                              to its parent; unlisted bones stay at rest
//
//   clip NAME
//     keys N                         number of keys (at least 1)
//     halfrate                       one key per 1024 time units
//     whole                          keys stored whole (otherwise delta-coded)
//     key K POSE                     the pose at key K; keys between blend
//     root K X Y Z                   root track at key K: x, z the travel, y the
//                                    pelvis height; keys between are linear
//     body K X Y Z                   body track (the ball point: foot, head or
//                                    hands) at key K, relative to the root track
//     lean K PITCH ROLL YAW          whole-body turn at key K (degrees)
//     events A B CONTACT             event A, event B and contact frames (-1 none)
//     heading H                      heading word from 0 at key 0 to H at the last
//     phase P0 P1                    phase word from P0 at key 0 to P1 at the last
//     flags K VALUE                  key flags from key K on
//     mirror NAME                    also writes the mirror image under NAME
//   end
//
//   keeper NAME LEVEL SIDE AHEAD KIND STANCE [hold] [fromhold]
//                                    a goalkeeper clip made from its parameters
//                                    (keeper_clips.h)
//
// Pitch turns a bone's far end forward (an upright bone leans forward, a
// hanging bone swings forward, a forward bone tips up); roll turns it toward
// the body's left (+x); twist turns it about its own axis. A whole-body lean
// uses the same sense as an upright bone; yaw turns toward +x.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/zantdata/motion_writer.h"

struct MotionSkeletonBone {
    int32_t parent = -1;
    std::string name;
    std::array<double, 3> joint{}; // rest joint position
};

// One generated clip: the words for the writer, and the exact key values
// before rounding (rotations as stored quaternions x, y, z, w).
struct MotionScriptClip {
    std::string name;
    MotionClipWords words;
    std::vector<std::array<std::array<double, 4>, 20>> rotations; // per key, per channel
};

using MotionAngles = std::array<std::array<double, 3>, 20>; // pitch, roll, twist per bone

struct MotionPoseSource {
    std::string name;
    MotionAngles angles{};
};

// A clip as written; values keyed by key index.
struct MotionClipSource {
    std::string name, where, mirror;
    int32_t keys = 0;
    bool halfRate = false, whole = false;
    std::vector<std::pair<int32_t, std::string>> poses;
    std::vector<std::pair<int32_t, std::array<double, 3>>> root, body, lean;
    std::vector<std::pair<int32_t, int32_t>> flags;
    int32_t eventA = -1, eventB = -1, contact = -1;
    double heading = 0, phase0 = 0, phase1 = 0;
};

struct MotionScript {
    std::vector<MotionSkeletonBone> bones; // 20 once a skeleton is read
    std::vector<MotionPoseSource> poses;
    std::vector<MotionClipSource> sources;
    std::vector<MotionScriptClip> clips; // built: "AAAAAA" first, then each clip and its mirror image
};

// Reads script text (several files may be given one after the other into the
// same script); false with "file:line: reason" on the first error.
bool MOTSCRIPT_parse(const std::string &text, const std::string &file, MotionScript *script, std::string *error);

// After all text is read: the reference pose "AAAAAA" (every bone's position
// and rotation) and every clip's words. False with a reason.
bool MOTSCRIPT_build(MotionScript *script, std::string *error);
