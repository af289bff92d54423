// A ".mad" file read as the player reads it, without streams or a display:
// its chunks listed, every frame decoded (against the last reference) and
// drawn through the player's blit into a memory window, and the sound
// track's samples gathered.
#pragma once

#include "tools/imageio/imageio.h"

#include <cstdint>
#include <string>
#include <vector>

struct MovieChunk {
    uint32_t tag;
    uint32_t offset, size;
};

struct MovieFile {
    std::vector<uint8_t> bytes;
    std::vector<MovieChunk> chunks;
    int32_t width = 0, height = 0;
    uint32_t duration = 0; // ms per frame, 16.16
    int32_t rate = 22050, channels = 1;
    std::vector<int16_t> samples; // interleaved
};

// The chunk list and the first frame's header: false with why for a cut
// chunk, no key frame first, or a frame size the player refuses.
bool MOVIEF_read(const std::vector<uint8_t> &bytes, MovieFile *out, std::string *error);
// Every frame (unreferenced ones too) drawn at the zoom into a window of
// the depth (15, 16 or 32 bits) sized for it: false with why when a frame
// is damaged or the blit refuses the zoom and depth.
bool MOVIEF_frames(const MovieFile &movie, int32_t zoom, int32_t bits, std::vector<ImagePicture> *out, std::string *error);
