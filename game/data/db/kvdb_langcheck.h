// The language image check of a network game: every machine's image is
// compared with the host's by its CRC-16; when any differs the host sends
// its image and every other machine takes it.
//
// Messages, in order: each client sends the host its checksum (4 bytes,
// u32 little-endian, 0 when it has no image); the host shares the verdict
// (4 bytes, 1 all agree) through the front end's network entry; on a
// verdict of 0 the host sends the image's size (4 bytes, 0 when none) and,
// when not 0, the image itself.
#pragma once

#include <cstdint>

struct KvdbImage;

// The checksum of an image as the machines compare it: over the image's
// length, 0 when there is none.
uint32_t KVDB_imageChecksum(const KvdbImage *image);

// Runs the check for the cached image in `slot` when a network session
// runs. A client whose image differs ends with the host's bytes in the slot
// (a block tagged `fileName`) once they pass the image checks and are
// parallel to `mainImage`; an image above 4 MB or refused leaves the
// client's own. Returns 1 when the machines agreed from the start.
int32_t KVDB_agreeWithHost(KvdbImage *slot, const char *fileName, const KvdbImage *mainImage);
