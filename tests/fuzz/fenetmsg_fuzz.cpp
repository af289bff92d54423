// Fuzz entry for what a peer sends the front end's glue: a version message
// of any length and claimed text, a message word from any sender, and a
// host's settings record. Nothing may be read past the bytes given, and a
// record taken must keep every option in its range.
#include "game/comm/fenet.h"
#include "game/match/settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    int32_t sender = size > 4 ? data[4] % 9 : 0;
    int32_t text = -1;
    int32_t read = FENET_readVersion(data, (int32_t)size, sender, &text);
    require(read >= -1 && read <= 1);
    if (read == 1)
        require(text >= 0 && text <= FENET_VERSIONMAX && FENET_VERSIONHEADER + text <= (int32_t)size);
    if (size >= 6) {
        uint32_t word;
        std::memcpy(&word, data, 4);
        int32_t accepted = FENET_acceptsMessage(word, data[4] % 9, data[5] % 8, 0);
        uint32_t kind = FENET_messageClass(word);
        if (accepted && (kind == FENET_MSG_LEFT || kind == FENET_MSG_BUILD))
            require((word & 0xFFFF) < 8);
    }
    SettingsRecord record{};
    std::memcpy(record.bytes, data, size < (size_t)SETTINGS_SIZE ? size : (size_t)SETTINGS_SIZE);
    if (FENET_settingsInRange(&record)) {
        require(SETTINGS_getTag(&record) == SETTINGS_TITLE_WORD);
        require(record.bytes[13] <= 6 && record.bytes[46] <= 18 && record.bytes[84] <= 100);
    }
    return 0;
}
