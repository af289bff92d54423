// Multi-language string tables (the ".loc" language text files): one image
// holds a section of strings per language and a current language; strings
// are UTF-16 (little-endian) ended by a 0 unit.
#pragma once

#include <cstdint>

// String n of the current language of the table image (size bytes), or
// null when there is none. With the table's remap flag, n is a text id looked
// up in its id list. The address is inside the image and may be unaligned:
// read it two bytes at a time. The string's terminator lies inside the image.
const void *STRTBL_get(const void *table, int32_t size, int32_t n);
