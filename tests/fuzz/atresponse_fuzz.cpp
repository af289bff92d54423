// Fuzz entry for the modem response reader: bit 0 of the first byte says
// whether the numeric mode was seen; the rest are the modem's bytes, read
// response after response as the transport reads them.
#include "engine/net/atresult.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    AtReader reader;
    reader.numericseen = (data[0] & 1) != 0;
    AT_readerstart(&reader);
    for (size_t i = 1; i < size; i++) {
        int32_t code = AT_readerfeed(&reader, data[i]);
        if (reader.length > AT_TEXTMAX || std::strlen(reader.text) != (size_t)reader.length)
            std::abort();
        if (code == AT_MORE)
            continue;
        bool known = code == AT_NOMATCH || (code >= 0 && code < 10);
        for (const AtRow &row : AT_results)
            known = known || code == row.code;
        if (!known)
            std::abort();
        AT_readerstart(&reader);
    }
    return 0;
}
