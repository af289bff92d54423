// The compressed formats' sources in the mixer's source-type table: XA
// ADPCM from memory, looping and streamed; the speech codec from memory and
// streamed; the LPC vocoder streamed.
#pragma once

void SND_registercodecs();
