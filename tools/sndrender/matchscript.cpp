// A match's sound rendered as the match would drive the audio layer.
#include "tools/sndrender/matchscript.h"

#include "engine/file/asyncfile.h"
#include "engine/file/filesys.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "game/app/install.h"
#include "game/audio/audio.h"
#include "game/audio/chant.h"
#include "game/audio/crowd.h"
#include "game/audio/music.h"
#include "game/audio/sfx.h"
#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/speech.h"
#include "game/audio/srm.h"
#include "game/match/settings.h"
#include "platform/audio/snddev.h"
#include "platform/audio/wav/sndwav.h"
#include "platform/registry/registry.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// One script line as parse() leaves it. The tick is in the unit frame() advances by, so a step's
// tick compares directly with the loop counter of the render.
struct Step {
    int32_t tick; // 1/100 s
    std::string op;
    std::vector<int32_t> args;
    int32_t line;
};

// Each count is exact. run() indexes the arguments without checking, so a count here must cover
// the highest index its branch reads, and a new operation needs both an entry here and a branch
// there.
const std::vector<std::pair<std::string, size_t>> OPS = {
    {"layer", 1},  {"intensity", 1}, {"crowd", 2}, {"chant", 4}, {"fadechants", 1}, {"effect", 2},
    {"duck", 4},   {"phrase", 3},    {"pause", 0}, {"resume", 0}, {"option", 2},
};

// A line that does not begin with a number is passed over without an error, which is how blank and
// comment-only lines go.
bool parse(const MatchScriptJob &job, std::vector<Step> *out, std::string *error)
{
    std::istringstream in(job.script);
    std::string line;
    int32_t at = 0, last = 0;
    while (std::getline(in, line)) {
        at++;
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        double seconds;
        Step s;
        if (!(words >> seconds))
            continue;
        // Rounds to the nearest hundredth: 0.29 * 100 comes out just under 29, and without the
        // added half the cast would give 28.
        s.tick = (int32_t)(seconds * 100 + 0.5);
        s.line = at;
        auto fail = [&](const std::string &why) { return (*error = job.name + ":" + std::to_string(at) + ": " + why, false); };
        if (!(words >> s.op))
            return fail("a line is \"SECONDS OP ARGS\"");
        // Zero is a valid count (pause, resume), so SIZE_MAX marks an unknown operation.
        size_t wanted = SIZE_MAX;
        for (const auto &[op, n] : OPS)
            if (op == s.op)
                wanted = n;
        if (wanted == SIZE_MAX)
            return fail("no operation \"" + s.op + "\"");
        int32_t v;
        // The loop stops both at the end of the line and at a word that is no number; eof() below
        // tells them apart, so "layer 3x" is refused although one number was read.
        while (words >> v)
            s.args.push_back(v);
        if (s.args.size() != wanted || !words.eof())
            return fail(s.op + " takes " + std::to_string(wanted) + " whole numbers");
        // The render loop looks only at the next step, so a step out of order would run late.
        // Equal ticks are allowed and run in file order.
        if (s.tick < last)
            return fail("the lines go forward in time");
        last = s.tick;
        out->push_back(s);
    }
    return true;
}

void run(const Step &s)
{
    const std::vector<int32_t> &a = s.args;
    if (s.op == "layer")
        CROWD_startlayer((uint16_t)a[0]);
    else if (s.op == "intensity")
        CROWD_setlayerintensity((uint16_t)a[0]);
    else if (s.op == "crowd")
        CROWD_event((uint16_t)a[0], (uint16_t)a[1]);
    else if (s.op == "chant")
        CHANT_start(0, a[0], a[1], a[2], (uint16_t)a[3]);
    else if (s.op == "fadechants")
        CHANT_fadeout(a[0]);
    else if (s.op == "effect")
        SFX_play(a[0], a[1]);
    else if (s.op == "duck")
        SPEECH_setduck(a[0], a[1], a[2], a[3]);
    else if (s.op == "phrase")
        SPEECH_play((uint16_t)a[0], (uint8_t)a[1], (uint8_t)a[2]);
    else if (s.op == "pause")
        AUD_pause();
    else if (s.op == "resume")
        AUD_resume();
    else if (s.op == "option")
        AUD_setoption(a[0], a[1]);
}

// One frame of the match: the timer tick, the manager, the layer's step and
// the jingles', the system poll's sound service and a hundredth of a second
// of output. The file threads get a moment to keep the streams fed.
void frame()
{
    TIMER_simulatetick();
    SRM_update();
    AUD_update();
    MUSIC_oopsupdate();
    SND_poll();
    SNDDEV_advance(SND_options()->rate / 100);
    SND_mixerstep();
    THREAD_sleep(1);
}

} // namespace

bool SNDR_matchscript(const MatchScriptJob &job, std::string *error)
{
    std::vector<Step> steps;
    // The script is checked before anything global changes, so a bad line starts no system and
    // writes no WAV file.
    if (!parse(job, &steps, error))
        return false;
    std::string home = (std::filesystem::temp_directory_path() / "zant-matchscript-home").string();
    // Replaces a value already set and lasts for the rest of the process. It has to be in place
    // before the file system and registry calls that follow.
    setenv("ZANT_USER_DIR", home.c_str(), 1);
    if (FILESYS_init(0, 0, 0) != 1 || !REGFILE_set("Language", "english") ||
        !REGFILE_set("Install Dir", std::filesystem::absolute(job.install).c_str()))
        return (*error = "cannot reach the install tree " + job.install, false);
    INSTALL_locate();
    ASYNCFILE_init(8, 0);
    TIMER_reset();
    SNDDEV_setwav(job.out.c_str(), 1);
    SNDDEV_use(&SNDDEV_wav);
    AUD_defaults();
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    AUD_setheapsize(AUD_HEAPBYTES);
    SRM_init();
    AUD_startsystem();
    // Only the sound system's success decides whether the match parts are set up and later undone;
    // the lower layers are shut down either way.
    bool ok = AUD_isstarted() == 1;
    if (ok) {
        // Every option gets a known value first, so the job's own values, set after, win; of two
        // for the same option the later one stays.
        for (int n = 0; n < AUD_OPTIONCOUNT; n++)
            AUD_setoption(n, 100);
        for (const auto &[n, v] : job.options)
            AUD_setoption(n, v);
        SPEECH_load();
        AUD_matchstart();
        MUSIC_loadoops();
        // In ticks: a last line at 5 s gives 500 + 100 = 600, an empty script 100. A given length
        // wins even when it is shorter than the script, and the later steps then never run.
        int32_t end = job.seconds > 0 ? (int32_t)(job.seconds * 100) : (steps.empty() ? 0 : steps.back().tick) + 100;
        size_t next = 0;
        for (int32_t tick = 0; tick < end; tick++) {
            // Steps run before their tick's frame, so a line at 0 already acts on the first
            // output.
            while (next < steps.size() && steps[next].tick <= tick)
                run(steps[next++]);
            frame();
        }
        // The stop undoes the start in reverse order, down to the file system, so each layer goes
        // before the ones it was started on.
        SRM_cancelall();
        MUSIC_freeoops();
        AUD_matchstop();
        SPEECH_free();
    } else {
        *error = "the sound system does not start on " + job.out;
    }
    AUD_stopsystem();
    SRM_shutdown();
    ASYNCFILE_shutdown();
    SNDDEV_use(nullptr);
    FILESYS_shutdown();
    // Asked only when the system started, so that the message about a failed start is not
    // overwritten.
    if (ok && SNDDEV_wavfailed())
        return (*error = "cannot write the whole of " + job.out, false);
    return ok;
}
