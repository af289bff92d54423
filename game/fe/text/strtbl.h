// The front end's lookup in a multi-language string table (the ".loc"
// language text files): string n of the table's current language. The
// table's own queries are in engine/str/strtbl.h.
#pragma once

#include <cstdint>

// String n of the current language of the table image (size bytes), or
// null when there is none. With the table's remap flag, n is a text id looked
// up in its id list. Null too when the id list, the section, the string's
// offset or its terminator lies outside the image. The address is inside the
// image and may be unaligned: read it two bytes at a time.
const void *STRTBL_get(const void *table, int32_t size, int32_t n);
