// Breaking a UTF-16 text into lines no wider than a box in the current
// front-end font. Lines break at CR, LF and the two characters '\' 'n', and
// otherwise at the last space, tab, '.', ',' or '?' that fits; '_' is a
// space no line breaks at. Each line is a block of the front end's
// temporary pool.
#pragma once

#include <cstdint>

// Fills lines (room for max) and *count. With breakafterquestion 1 (and an
// install language other than Hebrew) every '?' ends a line. A line too
// narrow for the first character of a line still takes that character, so
// every line progresses; a line that cannot be allocated ends the split
// with the lines made so far.
void TEXT_split(const char16_t *text, float width, int32_t *count, char16_t **lines, int32_t breakafterquestion,
                int32_t max);
// Frees each of the count lines and empties its slot.
void TEXT_freeSplit(int32_t count, char16_t **lines);
