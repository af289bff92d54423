// Fuzz entry for the launch file: any bytes through the XML reader, with
// handlers that check every text handed over is terminated inside a token
// no longer than the document, then through the launch's walk, whose
// records must keep their fixed sizes.
#include "game/comm/lobby.h"
#include "game/comm/xml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

size_t g_limit = 0;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkText(const char *text)
{
    require(text != nullptr && std::strlen(text) <= g_limit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    g_limit = size;
    XmlReader *reader = XML_create();
    require(reader != nullptr);
    XML_setelementhandlers(reader, [](void *, const char *name) { checkText(name); }, [](void *) {});
    XML_setattributehandler(reader, [](void *, const char *name, const char *value) {
        checkText(name);
        checkText(value);
    });
    XML_settexthandler(reader, [](void *, const char *text) { checkText(text); });
    XML_setcdatahandler(reader, [](void *, const char *text) { checkText(text); });
    int32_t result = XML_parse(reader, reinterpret_cast<const char *>(data), (int32_t)size);
    require(result == 0 || result == 1);
    XML_destroy(reader);
    LOBBY_resetRecords();
    int32_t walked = LOBBY_readLaunch(reinterpret_cast<const char *>(data), (int32_t)size);
    require(walked == result);
    const LaunchRecords *records = LOBBY_records();
    require(records->host.local <= 1 && records->client.local <= 1);
    for (const LaunchParty *party : {&records->host, &records->client})
        for (uint8_t b : party->spare)
            require(b == 0);
    return 0;
}
