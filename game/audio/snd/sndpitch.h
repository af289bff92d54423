// The voice arithmetic the voice layer runs when a voice starts or its
// controls change: cents to a 4.12 pitch factor, the voice's pitch and its
// effect sends, the library's random generator, and the glue that starts
// the mixing side of a voice for a sample header or a stream.
#pragma once

#include <cstdint>

struct SoundVoice;
struct SampleHeader;
struct SndStreamWord;
struct SndStreamParams;

// Cents to a 4.12 factor (4096 = the sample's own rate), 1..65535.
uint16_t SND_centstopitch(int32_t cents);
// Recomputes the pitch factor when the cache is 0, then the final pitch.
void SND_updatepitch(SoundVoice *voice);
// Recomputes the voice's software and hardware sends for the effect.
void SND_updatesends(int32_t effect, SoundVoice *voice);
// The reverb's return levels (0..127) that the sends scale by.
void SND_setreturnlevels(int32_t effect, int32_t software, int32_t hardware);

// The library's generator: the same sequence on every run.
uint32_t SND_random();
// Back to the words it starts from (tests and tools that need its sequence
// from the start; the library itself never reseeds it).
void SND_randomreset();
// A signed offset in [-r, r), r clamped to 0..65536.
int32_t SND_randomrange(int32_t r);

// Hands the voice's azimuth and elevation to its position handler.
void SND_applyposition(int32_t voice);
// The voice a channel voice belongs to (itself for a head); its channel
// number within that voice's channels, 0 for the head or when not found.
int32_t SND_voiceowner(int32_t voice);
int32_t SND_voicechannel(int32_t voice);

// Starts the mixing side of a filled voice for a header of a bank: the
// voice start's result (negative: failed).
int32_t SND_startsamplevoice(const SampleHeader *header, int32_t kind, const uint8_t *bankbase, int32_t bankbytes, int32_t voice,
                             int32_t lowpass, int32_t highpass);
// The same for a stream: its data come from the stream slot's buffers. The
// stored channel angles are rewritten as offsets from the source-channel
// angles.
int32_t SND_startstreamvoice(int32_t slot, int32_t voice, int32_t kind, int32_t lowpass, int32_t highpass,
                             const SndStreamWord *word, SndStreamParams *params);
