// The chat document's operations the chat box uses.
#pragma once

#include <cstdint>

// Appends a line (cut to 150 characters); 1 when the oldest line was
// recycled for it, else 0.
int32_t CHATDOC_append(const char16_t *text);
// Whether a chat box other than the overlay's was loaded before; the flag
// then tells whether this one is such a box.
bool CHATDOC_takeOtherLoaded(bool other);
