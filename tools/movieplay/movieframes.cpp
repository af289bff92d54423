/*
 * Turns a chunked movie held in memory into still pictures. MOVIEF_read walks the bytes once,
 * lists the chunks, collects the sound and takes the frame size from the first video chunk, which
 * must be a key frame. MOVIEF_frames indexes the bytes by that list without checking again, so it
 * needs a successful read first. It decodes video chunks into two alternating buffers, draws each
 * result into a temporary memory window and has picture() convert that to opaque ARGB.
 */
#include "tools/movieplay/movieframes.h"

#include "engine/gfx/window.h"
#include "engine/movie/mad.h"
#include "game/audio/snd/sndheader.h"

namespace {

uint32_t u32(const uint8_t *p)
{
    // Built byte by byte, so it works at an unaligned offset: 78 56 34 12 gives 0x12345678.
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

constexpr uint32_t tag4(const char *s)
{
    return MAD_tag(s[0], s[1], s[2], s[3]);
}

void soundHeader(const uint8_t *body, uint32_t size, MovieFile *out)
{
    if (size < 4)
        return;
    uint32_t head = body[3] & 2 ? 8 : 4;
    SndTagReader r{body, body + size, body + head, 0, 0, nullptr, 0};
    while (SND_nexttag(&r) == 1) {
        if (r.tag == 0x84)
            out->rate = r.value;
        else if (r.tag == 0x82)
            out->channels = r.value;
    }
}

ImagePicture picture(const std::vector<uint8_t> &pixels, int32_t w, int32_t h, int32_t bits)
{
    ImagePicture p;
    p.width = w, p.height = h;
    p.argb.resize((size_t)w * h);
    for (size_t i = 0; i < p.argb.size(); i++) {
        uint32_t v;
        if (bits == 32) {
            v = u32(&pixels[i * 4]) | 0xFF000000u;
        } else {
            uint32_t s = pixels[i * 2] | pixels[i * 2 + 1] << 8, r, g, b;
            // Green is widened to 8 bits here because its width depends on the depth. Repeating
            // the high bits at the bottom maps full scale to 255: a 6-bit 63 gives 252 | 3, a
            // 5-bit 31 gives 248 | 7.
            if (bits == 16)
                r = s >> 11 & 31, g = s >> 5 & 63, b = s & 31, g = g << 2 | g >> 4;
            else
                r = s >> 10 & 31, g = s >> 5 & 31, b = s & 31, g = g << 3 | g >> 2;
            v = 0xFF000000u | (r << 3 | r >> 2) << 16 | g << 8 | (b << 3 | b >> 2);
        }
        p.argb[i] = v;
    }
    return p;
}

} // namespace

bool MOVIEF_read(const std::vector<uint8_t> &bytes, MovieFile *out, std::string *error)
{
    *out = MovieFile{};
    out->bytes = bytes;
    for (size_t at = 0; at < bytes.size();) {
        if (at + 8 > bytes.size())
            return (*error = "a chunk head cut at byte " + std::to_string(at), false);
        uint32_t tag = u32(&bytes[at]), size = u32(&bytes[at + 4]) & 0xFFFFFF;
        // The size counts its own 8-byte head, and a zero would keep the loop at the same byte
        // forever. With 20 bytes left, 20 passes and 21 fails.
        if (size < 8 || size > bytes.size() - at)
            return (*error = "the chunk at byte " + std::to_string(at) + " runs past the end", false);
        out->chunks.push_back(MovieChunk{tag, (uint32_t)at, size});
        const uint8_t *c = &bytes[at];
        // Samples in SCDl start at byte 12, and an odd last byte is dropped: a chunk of 17 bytes
        // yields two.
        if (tag == tag4("SCHl"))
            soundHeader(c + 8, size - 8, out);
        else if (tag == tag4("SCDl") && size >= 12)
            for (uint32_t i = 12; i + 1 < size; i += 2)
                out->samples.push_back((int16_t)(c[i] | c[i + 1] << 8));
        bool video = tag == MAD_KEY || tag == MAD_PREDICTED || tag == MAD_UNREFERENCED;
        // A width of 0 doubles as the mark that no video chunk has come yet, so later key frames
        // are not checked for size.
        if (video && out->width == 0) {
            if (tag != MAD_KEY || size < (uint32_t)MAD_BITS)
                return (*error = "the first frame is not a key frame", false);
            out->duration = u32(c + MAD_DURATION);
            out->width = (int16_t)(c[MAD_WIDTH] | c[MAD_WIDTH + 1] << 8);
            out->height = (int16_t)(c[MAD_HEIGHT] | c[MAD_HEIGHT + 1] << 8);
            if (out->width <= 0 || out->height <= 0 || out->width % 16 || out->height % 16 ||
                (int64_t)out->width * out->height * 2 > MAD_FRAMEBYTES)
                return (*error = "a frame of " + std::to_string(out->width) + " x " + std::to_string(out->height) +
                                 " does not fit the player",
                        false);
        }
        at += size;
    }
    if (out->width == 0)
        return (*error = "no frame", false);
    return true;
}

bool MOVIEF_frames(const MovieFile &movie, int32_t zoom, int32_t bits, std::vector<ImagePicture> *out, std::string *error)
{
    int32_t scale = zoom == 0 ? 1 : 2, w = movie.width * scale, h = movie.height * scale;
    int32_t bytes = bits == 32 ? 4 : 2;
    std::vector<uint32_t> frames[2];
    // A decoded frame takes two bytes a pixel, hence half as many 32-bit words: 320 x 240 needs
    // 38400.
    frames[0].assign((size_t)movie.width * movie.height / 2, 0);
    frames[1] = frames[0];
    int32_t current = 0;
    bool reference = false;
    out->clear();
    for (const MovieChunk &c : movie.chunks) {
        if (c.tag != MAD_KEY && c.tag != MAD_PREDICTED && c.tag != MAD_UNREFERENCED)
            continue;
        const uint8_t *chunk = &movie.bytes[c.offset];
        if (MOVIE_decodeframe(chunk, c.size, c.tag == MAD_KEY ? nullptr : (reference ? frames[1 - current].data() : nullptr),
                              frames[current].data(), movie.width, movie.height))
            return (*error = "frame " + std::to_string(out->size()) + " is damaged", false);
        // A black window as the player clears the screen first.
        std::vector<uint8_t> pixels((size_t)w * h * bytes + 8, 0);
        Window win{};
        win.tag = WINDOW_TAG;
        win.width = w, win.height = h, win.bits = (uint8_t)bits, win.storagebits = (uint8_t)(bytes * 8);
        win.clipright = w, win.clipbottom = h, win.pitch = w * bytes;
        // The 8 spare bytes leave room to start on an 8-byte boundary: an address ending in 5
        // moves up by 3, an aligned one by 0.
        uint8_t *aligned = pixels.data() + (8 - (uintptr_t)pixels.data() % 8) % 8;
        win.pixels = aligned;
        WINDOW_set(&win);
        int32_t result = MOVIE_blit(0, 0, frames[current].data(), movie.width, movie.height, zoom);
        // Unset before the error return below, so the window setting does not outlive the pixels
        // it points to.
        WINDOW_setnone();
        if (result)
            return (*error = "the blit refuses zoom " + std::to_string(zoom) + " at " + std::to_string(bits) + " bits",
                    false);
        out->push_back(picture(std::vector<uint8_t>(aligned, aligned + (size_t)w * h * bytes), w, h, bits));
        // An unreferenced frame leaves the buffers unswapped. With a key frame in buffer 0, it is
        // decoded into buffer 1, and the next predicted frame overwrites it there while still
        // reading buffer 0.
        if (c.tag != MAD_UNREFERENCED) {
            reference = true;
            current = 1 - current;
        }
    }
    return true;
}
