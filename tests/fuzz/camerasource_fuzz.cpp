// Fuzz entry for "camera.txt", the cameras' source the builder reads: any
// text, parsed; a refusal names its line, and a source taken is laid out.
#include "tests/fuzz/textrefusal.h"
#include "tools/zantdata/camera_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    CameraSource source;
    std::string error;
    if (!CAMW_parse(text, "camera.txt", &source, &error)) {
        FUZZ_requireNamedRefusal(error, "camera.txt");
        return 0;
    }
    CAMW_bytes(source);
    return 0;
}
