// The tuning record and its reading from "aimain.ini". Keys found are marked
// by their variables' change hook, so the keys a file lacks can be named.
#include "game/match/aituning.h"

#include "game/data/ini.h"
#include "game/match/aidefaults.h"

#include "engine/debug/print.h"

#include <cmath>
#include <initializer_list>

namespace {

AiTuning tuning;

// Which variables the last reading set, by address.
struct Seen {
    const void *address[AI_TUNING_KEYS];
    int32_t count;
};
Seen seen;

void markSeen(void *address)
{
    for (int32_t i = 0; i < seen.count; i++) {
        if (seen.address[i] == address)
            return;
    }
    if (seen.count < AI_TUNING_KEYS)
        seen.address[seen.count++] = address;
}

bool wasSeen(const void *address)
{
    for (int32_t i = 0; i < seen.count; i++) {
        if (seen.address[i] == address)
            return true;
    }
    return false;
}

// The 17 keys and where each lands, in the file's order.
const IniVar kTuningVars[] = {
    {"MAX_BALL_VELOCITY_XZ", INI_FIXED, &tuning.maxSpeedXZ, markSeen, 0},
    {"MAX_BALL_VELOCITY_Y", INI_FIXED, &tuning.maxSpeedY, markSeen, 0},
    {"BALL_AIR_RESISTANCE_XZ", INI_FLOAT, &tuning.airResistanceXZ, markSeen, 0},
    {"BALL_AIR_RESISTANCE_Y", INI_FLOAT, &tuning.airResistanceY, markSeen, 0},
    {"BALL_GRAVITY", INI_FLOAT, &tuning.gravityValue, markSeen, 0},
    {"BALL_BOUNCE_COEFF_XZ", INI_FLOAT, &tuning.weather[AI_WEATHER_CLEAR][AI_BOUNCE_XZ], markSeen, 0},
    {"BALL_BOUNCE_COEFF_Y", INI_FLOAT, &tuning.weather[AI_WEATHER_CLEAR][AI_BOUNCE_Y], markSeen, 0},
    {"BALL_ROLLING_COEFF", INI_FLOAT, &tuning.weather[AI_WEATHER_CLEAR][AI_ROLLING], markSeen, 0},
    {"SMOOTH_BLIP_MULTIPLIER", INI_INT, &tuning.smoothBlipMultiplier, markSeen, 0},
    {"OFFSIDE_TRAP_CANCEL_DIST", INI_INT, &tuning.offsideTrapCancelDist, markSeen, 0},
    {"OFFSIDE_TRAP_CANCEL_TIME", INI_INT, &tuning.offsideTrapCancelTime, markSeen, 0},
    {"OFFSIDE_TRAP_MARGIN", INI_INT, &tuning.offsideTrapMargin, markSeen, 0},
    {"RAINBOW_HEIGHT", INI_INT, &tuning.rainbowHeight, markSeen, 0},
    {"RAINBOW_DISTANCE", INI_INT, &tuning.rainbowDistance, markSeen, 0},
    {"LOB_PEAK_RATIO", INI_INT, &tuning.lobPeakRatio, markSeen, 0},
    {"TACKLE_BLIP_MULTIPLIER", INI_INT, &tuning.tackleBlipMultiplier, markSeen, 0},
    {"CROSS_PEAK_RATIO", INI_INT, &tuning.crossPeakRatio, markSeen, 0},
    {nullptr, INI_END, nullptr, nullptr, 0},
};

// The values the flight formulas need: q = 1 - a and its logarithm for the
// air resistances, ln r and 1 / (1 - r) for the rolling factor, g / a with a
// falling ball for the gravity. NaN fails every test.
struct RangeCheck {
    float *value;
    const char *key;
    float low, high; // open range
};

void checkRange(const RangeCheck &check)
{
    float v = *check.value;
    if (v > check.low && v < check.high)
        return;
    const AiTuningDefault *fallback = AI_findTuningDefault(check.key);
    *check.value = (float)fallback->value;
    PRINT_printf(PRINT_ALERT, "AI_loadTuning - %s = %f lies outside its range, %f used\n", check.key, (double)v,
                 fallback->value);
}

} // namespace

AiTuning *AI_getTuning()
{
    return &tuning;
}

void AI_clearTuning()
{
    tuning = AiTuning();
    for (float *row : {tuning.weather[AI_WEATHER_CLEAR], tuning.weather[AI_WEATHER_RAIN]}) {
        row[AI_BOUNCE_Y] = 0.9f;
        row[AI_BOUNCE_XZ] = 0.9f;
        row[AI_ROLLING] = 0.985f;
    }
}

int32_t AI_loadTuning(const char *fileName)
{
    seen.count = 0;
    int32_t result = INI_readFile(fileName, kTuningVars);
    if (result < 0)
        PRINT_printf(PRINT_ALERT, "AI_loadTuning - unable to load %s\n", fileName);
    for (const IniVar *var = kTuningVars; var->type != INI_END; var++) {
        if (!wasSeen(var->address))
            PRINT_printf(PRINT_ALERT, "AI_loadTuning - %s has no %s\n", fileName, var->name);
    }
    const float inf = INFINITY;
    const RangeCheck checks[] = {
        {&tuning.airResistanceXZ, "BALL_AIR_RESISTANCE_XZ", 0.0f, 1.0f},
        {&tuning.airResistanceY, "BALL_AIR_RESISTANCE_Y", 0.0f, 1.0f},
        {&tuning.gravityValue, "BALL_GRAVITY", -inf, 0.0f},
        {&tuning.weather[AI_WEATHER_CLEAR][AI_ROLLING], "BALL_ROLLING_COEFF", 0.0f, 1.0f},
    };
    for (const RangeCheck &check : checks)
        checkRange(check);
    return result;
}
