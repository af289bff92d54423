// The tuning values of "aimain.ini" as the data builder writes them, in the
// file's key order. The game falls back on the same values when a loaded
// value lies outside the range the ball's flight formulas need. Units: 1/16
// foot and simulation ticks (60 to the second of game time).
#pragma once

#include "game/data/ini.h"

#include <cstdint>

struct AiTuningDefault {
    const char *key;
    uint32_t type; // INI_INT, INI_FLOAT or INI_FIXED
    double value;  // printed with six decimals, so the file reads back as this
};

inline constexpr AiTuningDefault AI_TUNING_DEFAULTS[] = {
    // The file's launch limits lie above every limit the kicks set of their
    // own, so those govern: a computer team's shot limit is redrawn from
    // 35..42 only when the first draw lies below the file's limit, the power
    // bonus and a full power meter reach 42, a user's team is capped at 33.
    // 43 is the least whole speed above 42 (161 ft/s). The meter halves its
    // limit for the vertical one: 21 is half its top.
    {"MAX_BALL_VELOCITY_XZ", INI_FIXED, 43.0},
    {"MAX_BALL_VELOCITY_Y", INI_FIXED, 21.0},
    {"BALL_AIR_RESISTANCE_XZ", INI_FLOAT, 0.012},  // fraction of the speed lost per tick
    {"BALL_AIR_RESISTANCE_Y", INI_FLOAT, 0.012},
    {"BALL_GRAVITY", INI_FLOAT, -0.142222},        // 32 ft/s^2 in units per tick^2
    {"BALL_BOUNCE_COEFF_XZ", INI_FLOAT, 0.9},
    {"BALL_BOUNCE_COEFF_Y", INI_FLOAT, 0.7},
    {"BALL_ROLLING_COEFF", INI_FLOAT, 0.985},
    // The goalkeeper's drift into a dive covers its contact frames times this:
    // a save is chosen with its stand point up to 32 beyond his reach, and 3
    // is the least that lets a dive of 12 frames or more (every dive reaching
    // 94 or farther) close those 32.
    {"SMOOTH_BLIP_MULTIPLIER", INI_INT, 3},
    {"OFFSIDE_TRAP_CANCEL_DIST", INI_INT, 960},    // 20 yards
    {"OFFSIDE_TRAP_CANCEL_TIME", INI_INT, 120},    // 2 seconds
    {"OFFSIDE_TRAP_MARGIN", INI_INT, 240},         // 5 yards
    {"RAINBOW_HEIGHT", INI_INT, 160},              // 10 feet
    {"RAINBOW_DISTANCE", INI_INT, 480},            // 10 yards
    {"LOB_PEAK_RATIO", INI_INT, 12},
    {"TACKLE_BLIP_MULTIPLIER", INI_INT, 1},
    {"CROSS_PEAK_RATIO", INI_INT, 16},
};

inline constexpr int32_t AI_TUNING_KEYS = (int32_t)(sizeof AI_TUNING_DEFAULTS / sizeof AI_TUNING_DEFAULTS[0]);

// The default of a key, or null.
inline const AiTuningDefault *AI_findTuningDefault(const char *key)
{
    for (const AiTuningDefault &entry : AI_TUNING_DEFAULTS) {
        const char *a = entry.key, *b = key;
        while (*a && *a == *b)
            a++, b++;
        if (*a == *b)
            return &entry;
    }
    return nullptr;
}
