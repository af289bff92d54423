// Speech, one core: a phrase queued with SPEECH_play and the stream request
// manager's frame step after it (reported, per phrase), and the English
// speech data spoken by espeak-ng six at a time and encoded, with the
// database's names (goal: under 3 minutes; the speech encoder's own speed is
// BM_SpeechEncode of bench_sndcodec).
#include "game/audio/speech.h"

#include "engine/file/asyncfile.h"
#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "engine/timer/timer.h"
#include "game/app/install.h"
#include "game/audio/audio.h"
#include "game/audio/snd/snd.h"
#include "game/audio/srm.h"
#include "game/match/settings.h"
#include "platform/audio/memory/sndmem.h"
#include "platform/registry/registry.h"
#include "tools/zantdata/audio/speech_data.h"
#include "tools/zantdata/cli.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Builds a small speech install in a temporary folder, brings up the audio system on the in-memory
// device and removes it all at exit. The play benchmark shares this one fixture and cycles through
// its six variants of phrase 799. The English data benchmark needs none of it: it reads the real
// assets and times SPEECHD_build alone.
struct Fixture {
    std::string folder;
    bool open = false;

    Fixture()
    {
        // A writable array, because mkdtemp puts the folder's real name over the X's.
        char pattern[] = "/tmp/zant-bench-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        folder = pattern;
        // Set before the registry is written below, so that its values go to the temporary folder
        // and not to the user's own.
        setenv("ZANT_USER_DIR", (folder + "/home").c_str(), 1);
        std::vector<SpeechText> texts;
        for (int v = 0; v < 6; v++)
            texts.push_back({799, v, "That's all from us here today, goodbye."});
        SpeechFiles files;
        std::string error, spc = folder + "/install/data/audio/spc/";
        // The order matters: heap and file system come first, and the folders must exist before
        // the two files are written. The first failure ends the chain and aborts.
        if (MEM_init(64 << 20) <= 0 || FILESYS_init(0, 0, 0) != 1 ||
            !SPEECHD_build(texts, {}, SPEECHV_builtin(), 0, 1, "", &files, &error) ||
            !ZDCLI_makefolders(spc) || !ZDCLI_writefile(spc + "audspc.big", files.archive) ||
            !ZDCLI_writefile(spc + "phrases.spc", files.phrases) || !REGFILE_set("Language", "english") ||
            !REGFILE_set("Install Dir", (folder + "/install").c_str()))
            std::abort();
        INSTALL_locate();
        ASYNCFILE_init(8, 0);
        TIMER_reset();
        SNDDEV_use(&SNDDEV_memory);
        AUD_defaults();
        SETTINGS_setDefaults(SETTINGS_get(), 0);
        AUD_setheapsize(AUD_HEAPBYTES);
        SRM_init();
        AUD_startsystem();
        for (int n = 0; n < AUD_OPTIONCOUNT; n++)
            AUD_setoption(n, 100);
        SPEECH_load();
        // A failure here is kept rather than fatal, so the benchmark can skip with a message.
        open = SPEECH_isopen() == 1;
    }
    ~Fixture()
    {
        // Speech goes before the audio system and stream manager it plays through, then the file
        // layers, and the folder last, once nothing should be reading from it.
        SPEECH_free();
        AUD_stopsystem();
        SRM_shutdown();
        ASYNCFILE_shutdown();
        FILESYS_shutdown();
        std::filesystem::remove_all(folder);
    }
};

Fixture &fixture()
{
    // Built on the first call, so a run of only the English data benchmark never pays for it.
    static Fixture f;
    return f;
}

void BM_SpeechPlayAndUpdate(benchmark::State &state)
{
    if (!fixture().open) {
        state.SkipWithError("speech did not open");
        return;
    }
    uint8_t variant = 0;
    int64_t accepted = 0;
    for (auto _ : state) {
        // Each phrase cuts the last, as the commentary's urgent lines do.
        accepted += SPEECH_play(799, variant, 2) ? 1 : 0;
        SRM_update();
        variant = (uint8_t)((variant + 1) % 6);
    }
    // Checked after the loop to keep it out of the timing; a single refusal is enough to reject
    // the result, as a refused phrase costs less than a played one.
    if (accepted != (int64_t)state.iterations())
        state.SkipWithError("a phrase was refused");
    SPEECH_stop();
    SRM_update();
}
BENCHMARK(BM_SpeechPlayAndUpdate);

void BM_SpeechDataEnglish(benchmark::State &state)
{
    SpeechSynth espeak;
    std::string error;
    std::vector<uint8_t> bytes;
    std::vector<SpeechText> texts;
    SpeechNames names;
    std::string assets = ZANT_ASSETS_DIR;
    if (!SPEECHV_espeak(&espeak, &error) ||
        !ZDCLI_readfile(assets + "/audio/speech/english/phrases.txt", &bytes, &error) ||
        !SPEECHD_parse(std::string(bytes.begin(), bytes.end()), "phrases.txt", &texts, &error) ||
        !SPEECHD_names(assets + "/db", &names, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int64_t recordings = 0;
    for (auto _ : state) {
        SpeechFiles files;
        // The 6 is the number spoken at a time; the fixture passes 1.
        if (!SPEECHD_build(texts, names, espeak, 0, 6, "", &files, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        recordings = files.spoken;
    }
    state.counters["recordings"] = (double)recordings;
}
// One pass is long enough to measure. Real time is used because CPU time of the calling thread
// would leave out work done in parallel.
BENCHMARK(BM_SpeechDataEnglish)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
