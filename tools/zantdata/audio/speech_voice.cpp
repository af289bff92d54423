// The speech data's synthesisers.
#include "tools/zantdata/audio/speech_voice.h"

#include "tools/zantdata/cli.h"
#include "tools/zantdata/wav_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Turns a text into samples through a SpeechSynth, which pairs a version string with a speak
// function. The espeak path has run start a child that writes a temporary file, then decodes that
// file and deletes it; builtin computes its samples in process. SPEECHV_espeak probes the program
// with --version first and fills in the synthesiser only when that works. The counter in tempname
// is the one piece of state kept between calls.
extern char **environ;

namespace {

// Runs the program with its arguments, standard output into the file (when
// given) and standard error discarded: its exit status, -1 when it could not
// start.
int run(const std::vector<std::string> &args, const std::string &stdoutfile)
{
    // The pointers borrow the strings in args, which outlive the spawn.
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutfile.empty() ? "/dev/null" : stdoutfile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    // Waiting here means the child has finished its output file before a caller reads it.
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    // A child ended by a signal has no exit status, so it counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string tempname(const char *what)
{
    // The atomic counter keeps names apart between calls and threads, the process id between
    // running processes.
    static int counter = 0;
    char name[128];
    std::snprintf(name, sizeof name, "zantdata-%s-%d-%d-%p", what, (int)getpid(), __sync_fetch_and_add(&counter, 1),
                  (void *)&name);
    return (std::filesystem::temp_directory_path() / name).string();
}

bool espeak(const std::string &text, const SpeakStyle &style, std::vector<int16_t> *out, std::string *error)
{
    std::string wav = tempname("speak") + ".wav";
    // "--" ends the options, so a text beginning with '-' is spoken.
    int status = run({"espeak-ng", "-v", style.voice, "-s", std::to_string(style.speed), "-p",
                      std::to_string(style.pitch), "-w", wav, "--", text},
                     "");
    std::vector<uint8_t> bytes;
    WavSound sound;
    // The file is read only after the child exits with 0, so a failed child adds no reason of its
    // own and the general message below stands in.
    bool ok = status == 0 && ZDCLI_readfile(wav, &bytes, error) && WAV_decode(bytes, &sound, error);
    std::filesystem::remove(wav);
    if (!ok) {
        if (error->empty())
            *error = "espeak-ng could not speak \"" + text + "\"";
        return false;
    }
    if (sound.rate != SPEECHV_RATE || sound.channels.size() != 1)
        return (*error = "espeak-ng spoke at " + std::to_string(sound.rate) + " Hz, not 22050", false);
    *out = sound.channels[0];
    return true;
}

// Formants (Hz) of a vowel letter.
bool formants(char c, double *f1, double *f2)
{
    switch (c) {
    case 'a': *f1 = 730, *f2 = 1090; return true;
    case 'e': *f1 = 530, *f2 = 1840; return true;
    case 'i': case 'y': *f1 = 270, *f2 = 2290; return true;
    case 'o': *f1 = 570, *f2 = 840; return true;
    case 'u': *f1 = 300, *f2 = 870; return true;
    default: return false;
    }
}

// Each byte of the text takes equally long: at speed 160, 22050 * 60 / 800 gives 1653 samples,
// about 75 ms. Bytes that are not letters stay at zero. The speed is a divisor, so it must be
// above 0.
bool builtin(const std::string &text, const SpeakStyle &style, std::vector<int16_t> *out, std::string *)
{
    out->clear();
    // Letters a second from the speed in words a minute (five letters a word).
    size_t letter = (size_t)(SPEECHV_RATE * 60.0 / (style.speed * 5.0));
    double pitch = 90.0 + style.pitch;
    // Noise and phase restart on every call, which keeps the output repeatable; within a call the
    // phase runs on from letter to letter.
    uint32_t noise = 12345;
    double phase = 0;
    for (char raw : text) {
        char c = (char)std::tolower((unsigned char)raw);
        double f1 = 0, f2 = 0;
        bool vowel = formants(c, &f1, &f2);
        bool consonant = !vowel && std::isalpha((unsigned char)c);
        for (size_t i = 0; i < letter; i++) {
            // Half a sine over the letter starts and ends it near zero, so neighbouring letters
            // join without a click.
            double env = std::sin(M_PI * (double)i / (double)letter);
            double v = 0;
            if (vowel) {
                phase += pitch / SPEECHV_RATE;
                double t = phase - std::floor(phase);
                // Each pitch period rings the two formants down.
                v = std::exp(-t * 25) * (std::sin(2 * M_PI * f1 * t / pitch) + 0.5 * std::sin(2 * M_PI * f2 * t / pitch));
                // The two sines add up to at most 1.5, so the peak stays within 13500 and fits 16
                // bits.
                v *= 9000 * env;
            } else if (consonant) {
                noise = noise * 1664525u + 1013904223u;
                v = ((double)(noise >> 16) / 32768.0 - 1.0) * 3000 * env;
            }
            out->push_back((int16_t)std::lround(v));
        }
    }
    return true;
}

} // namespace

bool SPEECHV_espeak(SpeechSynth *out, std::string *error)
{
    std::string file = tempname("version");
    int status = run({"espeak-ng", "--version"}, file);
    std::vector<uint8_t> bytes;
    bool read = ZDCLI_readfile(file, &bytes);
    std::filesystem::remove(file);
    if (status != 0 || !read || bytes.empty()) {
        *error = "espeak-ng is not installed (Debian package espeak-ng): the commentator's voice is built with it";
        return false;
    }
    std::string version(bytes.begin(), bytes.end());
    // "eSpeak NG text-to-speech: 1.51  Data at: ..." : the version, not where.
    size_t data = version.find("Data at");
    if (data != std::string::npos)
        version.resize(data);
    // With the path cut off, "1.51  " still ends in spaces; trimming them keeps the version string
    // stable.
    while (!version.empty() && (version.back() == ' ' || version.back() == '\n'))
        version.pop_back();
    *out = {version, espeak};
    return true;
}

// The version string is fixed by hand, so a change to the samples builtin makes needs a new one.
SpeechSynth SPEECHV_builtin()
{
    return {"built-in formant voice 1", builtin};
}
