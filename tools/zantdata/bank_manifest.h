// Bank manifests: the text a sample bank is built from.
//
// '#' starts a comment; words are separated by blanks.
//
//   curve NAME V0 ... V127       a 128-entry curve (volume or bend), 0..127
//   curve NAME power E           entry i = round(127 (i / 127)^E)
//   envelope NAME T:L ...        segments of T library ticks (negative: hold)
//                                to level L (0..127)
//   table NAME V ...             a modulation table of 1..255 signed bytes
//   sample N NAME [longhead]     sample N of the bank (longhead: its headers
//                                start 8 bytes in)
//   layer KEY=VALUE ...          one layer (header) of the last sample
//
// A layer's keys name the header's fields: velocitylow velocityhigh keylow
// keyhigh priority rootkey release bendrange pan randompan volume
// randomvolume finetune randompitch reverbsend envelopestart
// volumemodrandom pitchmoddepth pitchmodrandom grouprandompitch panspread
// planar kindflags altkindflags angle0..angle3 rate loopstart loopend;
// volumecurve bendcurve envelope volumemod pitchmod name a curve, envelope
// or table above; hook=TEXT (up to 4) and tag138data=TEXT carry their text.
// Its sound: source=kick|whistle|bounce|crowd with seed=N seconds=S
// channels=N, or source=wav file=PATH (beside the manifest); format=pcm16
// (the default), pcm8, xa (XA ADPCM) or speech (the speech codec, which
// does not loop); loop=on loops the source (a crowd's own loop, else the
// whole sound); stretch=H adds each channel's time-stretch period table,
// with half-periods up to H (1..255) samples.
#pragma once

#include "tools/zantdata/bank_writer.h"

#include "tools/zantdata/bank_synth.h"

#include <map>
#include <string>
#include <vector>

// The samples of the manifest text (named name in messages; WAV files are
// read from folder): false with *error "NAME:LINE: why".
bool BANKM_build(const std::string &text, const std::string &name, const std::string &folder,
                 std::vector<BankSample> *out, std::string *error);

// A sound from the sound keys of a layer (source, seed, seconds, channels,
// rate, file): a stream is made from the same ones. False with *why.
bool BANKM_sound(std::map<std::string, std::string> &values, const std::string &folder, SynthSound *out,
                 std::string *why);
// A whole decimal number in low..high.
bool BANKM_number(const std::string &word, int64_t low, int64_t high, int64_t *out);
// A manifest line's words, blank-separated, up to its '#' comment.
std::vector<std::string> BANKM_words(const std::string &line);
