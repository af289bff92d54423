// The match's effect banks: effects by id, the distant crowd samples and the
// in-match menu effects.
#pragma once

#include <cstdint>

void SFX_loadmatch();
void SFX_freematch();
int SFX_isloaded();
// kind 0 effects, 1 distant samples, 2 menu effects; pan -100..100; volume
// in percent of its category.
void SFX_playex(int32_t kind, int32_t sample, int32_t pan, int32_t volume);
void SFX_play(int32_t id, int32_t volume);
// The bank handle of slot 0..2, -1 without one.
int32_t SFX_bank(int32_t slot);
