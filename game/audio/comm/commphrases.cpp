// The phrase table, built at compile time from its runs of equal values, so
// that the 1472 rows cannot drift from the runs they are read from.
#include "game/audio/comm/commphrases.h"

#include <array>
#include <cstddef>

namespace {

// A run of ids ending at last (inclusive), from the end of the run before.
struct PhraseRange {
    // Inclusive, so a run's first id is one past the last of the run before and need not be
    // stored.
    uint16_t last;
    uint8_t value;
};

// Ids 0 to 5 take class 14, ids 6 to 47 class 0, ids 48 to 156 class 14, and so on. To change one
// id in the middle of a run, split the run in three and keep the last values rising.
constexpr PhraseRange REPEATCLASS[] = {
    {5, 14}, {47, 0}, {156, 14}, {182, 0}, {183, 14}, {210, 0}, {212, 14}, {221, 0}, {222, 8}, {239, 0}, {256, 14},
    {258, 0}, {349, 14}, {351, 0}, {352, 14}, {359, 0}, {360, 14}, {381, 0}, {401, 14}, {402, 0}, {403, 14},
    {404, 0}, {408, 14}, {430, 0}, {436, 14}, {453, 0}, {454, 8}, {456, 14}, {462, 0}, {483, 14}, {490, 0},
    {497, 14}, {498, 0}, {501, 14}, {508, 0}, {509, 2}, {521, 0}, {522, 2}, {578, 0}, {799, 14}, {803, 0},
    {805, 14}, {808, 0}, {820, 14}, {821, 0}, {823, 14}, {824, 0}, {849, 14}, {851, 0}, {853, 14}, {902, 0},
    {903, 14}, {907, 0}, {908, 14}, {951, 0}, {977, 14}, {993, 0}, {1038, 14}, {1040, 0}, {1041, 14}, {1082, 0},
    {1083, 3}, {1084, 0}, {1091, 3}, {1098, 0}, {1099, 14}, {1102, 0}, {1105, 14}, {1141, 0}, {1142, 3}, {1144, 0},
    {1145, 2}, {1146, 0}, {1149, 2}, {1150, 0}, {1151, 3}, {1152, 0}, {1153, 2}, {1156, 0}, {1160, 2}, {1195, 0},
    {1196, 3}, {1197, 2}, {1199, 0}, {1200, 5}, {1202, 0}, {1203, 5}, {1206, 3}, {1208, 0}, {1210, 2}, {1301, 0},
    {1331, 14}, {1341, 0}, {1362, 14}, {1386, 0}, {1389, 14}, {1403, 0}, {1418, 14}, {1447, 0}, {1471, 14},
};
constexpr PhraseRange LINKMODE[] = {
    {5, 0}, {156, 1}, {158, 0}, {159, 1}, {161, 0}, {162, 1}, {165, 0}, {350, 1}, {352, 0}, {440, 1}, {441, 0},
    {494, 1}, {519, 0}, {520, 2}, {527, 0}, {530, 2}, {547, 1}, {555, 2}, {556, 0}, {558, 2}, {560, 0}, {566, 2},
    {568, 0}, {578, 2}, {585, 1}, {749, 2}, {754, 1}, {798, 2}, {799, 1}, {802, 2}, {803, 1}, {805, 0}, {808, 1},
    {819, 0}, {820, 2}, {849, 0}, {851, 1}, {852, 0}, {853, 1}, {890, 2}, {937, 1}, {951, 2}, {977, 1}, {993, 0},
    {1032, 2}, {1033, 1}, {1038, 2}, {1039, 1}, {1040, 0}, {1041, 1}, {1042, 2}, {1044, 1}, {1049, 0}, {1055, 2},
    {1056, 0}, {1072, 1}, {1077, 0}, {1079, 2}, {1160, 0}, {1192, 2}, {1232, 0}, {1237, 2}, {1238, 0}, {1279, 2},
    {1289, 1}, {1301, 2}, {1338, 1}, {1379, 0}, {1380, 1}, {1386, 0}, {1418, 1}, {1433, 0}, {1434, 2}, {1471, 0},
};

struct PhraseChance {
    uint16_t id;
    uint8_t chance;
};
constexpr PhraseChance CHANCES[] = {
    {437, 90}, {438, 80}, {439, 80}, {1087, 80}, {1088, 80}, {440, 60}, {486, 60}, {522, 60},
};

// The member pointer lets one routine fill either column of the rows. False means that the runs
// fall back, pass the end of the table or stop short of it.
template <std::size_t N>
constexpr bool fill(std::array<PhraseInfo, COMM_PHRASES> &rows, const PhraseRange (&runs)[N], uint8_t PhraseInfo::*field)
{
    int32_t id = 0;
    for (const PhraseRange &run : runs) {
        // A last below the next free id would give an id two values, and one at or past
        // COMM_PHRASES would write outside the array.
        if (run.last < id || run.last >= COMM_PHRASES)
            return false;
        // id is not reset between runs, so no gap can arise.
        for (; id <= run.last; id++)
            rows[(std::size_t)id].*field = run.value;
    }
    // Holds only if the final run ends at 1471.
    return id == COMM_PHRASES;
}

constexpr std::array<PhraseInfo, COMM_PHRASES> build()
{
    std::array<PhraseInfo, COMM_PHRASES> rows{};
    // The default for ids that CHANCES does not name; it has to be set before the overrides below.
    for (PhraseInfo &row : rows)
        row.chance = 100;
    // Reaching the throw during constant evaluation is a compile error, so a badly edited run
    // table stops the build.
    if (!fill(rows, REPEATCLASS, &PhraseInfo::repeatClass) || !fill(rows, LINKMODE, &PhraseInfo::linkMode))
        throw "the runs do not cover every phrase id once";
    // These ids are used as indexes directly, so unlike the runs they need no order.
    for (const PhraseChance &c : CHANCES)
        rows[c.id].chance = c.chance;
    return rows;
}

// constexpr forces build() to run in the compiler, which makes its checks binding.
constexpr std::array<PhraseInfo, COMM_PHRASES> TABLE = build();

// Indexed by repeat class, in ticks: class 5 waits 1200. Class 14 holds the largest value, though
// admission already refuses it after one use.
constexpr uint32_t INTERVALS[COMM_REPEATCLASSES] = {
    0, 120, 300, 600, 900, 1200, 1800, 2700, 3600, 7200, 18000, 36000, 72000, 162000, 0xFFFFFFFFu,
};

} // namespace

const PhraseInfo &COMM_phraseInfo(uint16_t id)
{
    // An id out of range reads row 0 instead of memory past the table.
    return TABLE[id < COMM_PHRASES ? id : 0];
}

uint32_t COMM_repeatInterval(uint8_t repeatClass)
{
    // An unknown class gets the longest wait.
    return repeatClass < COMM_REPEATCLASSES ? INTERVALS[repeatClass] : 0xFFFFFFFFu;
}
