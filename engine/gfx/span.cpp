// Span mappers' shared state: owns the 256-byte lookup table.
#include "engine/gfx/span.h"

#include <cstring>

namespace {

struct SpanState {
    uint8_t lookup[256] = {};
};
SpanState g_span;

} // namespace

const uint8_t *SPAN_setLookupTable(const uint8_t *table)
{
    std::memcpy(g_span.lookup, table, sizeof g_span.lookup);
    return table;
}

const uint8_t *SPAN_lookuptable()
{
    return g_span.lookup;
}
