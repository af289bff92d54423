// PNG writing and reading through libpng, and picture comparison.
#include "tools/imageio/imageio.h"

#include "tools/toolfile/toolfile.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Turns engine pixels and ARGB pictures into PNG files and back, and measures how two pictures
// differ. Callers' pixels pass a check first, then become byte rows that writerows hands to
// encode; reading runs the other way, from the signature check through decode to packed ARGB
// words. libpng failures leave by a long jump from pngerror to the setjmp in encode or decode,
// with the message left in the caller's error string. The comparison works on ARGB words alone,
// and the diff picture reuses it pixel by pixel, so both judge by the same tolerance.
uint32_t widen565(uint16_t p)
{
    // Each channel is cut out at its own width: 5 bits of red, 6 of green, 5 of blue.
    uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    // Filling the low bits from the top ones makes the range reach both ends: red 31 becomes 248 |
    // 7 = 255, red 16 becomes 128 | 4 = 132, and 0 stays 0. A plain shift would stop at 248. Alpha
    // is always full.
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Lets the early returns below close the file without a call of their own.
struct FileCloser {
    void operator()(std::FILE *f) const
    {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng requires that its error handler never returns, so this one ends in a jump. The error
// pointer is the string given when the png struct was created.
void pngerror(png_structp png, png_const_charp message)
{
    auto *error = static_cast<std::string *>(png_get_error_ptr(png));
    if (error)
        *error = message;
    png_longjmp(png, 1);
}

// Left empty so that warnings neither reach stderr, as libpng's own handler would have it, nor end
// up in the error string of a call that succeeds.
void pngwarning(png_structp, png_const_charp)
{
}

// libpng reports errors by a long jump back here; nothing local changes after it.
bool encode(png_structp png, png_infop info, std::FILE *file, int32_t width, int32_t height, int colourtype,
            png_bytep *rows, const std::vector<png_color> &palette, const std::vector<png_byte> &alphas)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, colourtype, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Only this colour type reads palette and alphas; the other callers pass them empty.
    if (colourtype == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), (int)palette.size());
        png_set_tRNS(png, info, alphas.data(), (int)alphas.size(), nullptr);
    }
    // This writes the header and the chunks set so far, so the palette and its alphas have to be
    // set before it.
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// Reads the header, then every row as 8-bit RGBA into rows. Whatever is
// allocated belongs to the caller, so a jump out of libpng leaks nothing.
bool decode(png_structp png, png_infop info, std::FILE *file, ImagePicture *picture,
            std::vector<std::vector<uint8_t>> *rows, std::vector<png_bytep> *pointers)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    // IMAGEIO_read has already taken the 8 signature bytes from the file; without this libpng
    // would look for them again and refuse the picture.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    // These transforms bring every PNG kind to one layout: palettes and low bit depths are
    // expanded, 16-bit samples cut to 8, grey spread to three channels, and an opaque alpha added
    // where the file has none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Makes the info struct describe the transformed rows; before this call the row size would
    // still be that of the file.
    png_read_update_info(png, info);
    picture->width = (int32_t)png_get_image_width(png, info);
    picture->height = (int32_t)png_get_image_height(png, info);
    size_t rowbytes = png_get_rowbytes(png, info);
    // The caller indexes rows by 4 * x, so a picture 10 pixels wide must give exactly 40 bytes.
    // png_error jumps back to the setjmp above.
    if (rowbytes != (size_t)picture->width * 4)
        png_error(png, "unexpected row layout");
    rows->assign((size_t)picture->height, std::vector<uint8_t>(rowbytes));
    // The pointers are taken once rows has its final size; resizing rows after this would leave
    // them dangling.
    pointers->resize(rows->size());
    for (size_t i = 0; i < rows->size(); i++)
        (*pointers)[i] = (*rows)[i].data();
    png_read_image(png, pointers->data());
    // Reads on to the end chunk, so a file cut off after its pixels fails too.
    png_read_end(png, nullptr);
    return true;
}

// Writes rows of 'channels' bytes per pixel (1 with a palette).
bool writerows(const std::string &path, int32_t width, int32_t height, int colourtype,
               const std::vector<std::vector<uint8_t>> &rows, const std::vector<png_color> &palette,
               const std::vector<png_byte> &alphas, std::string *error)
{
    // A device named as the output (/dev/null, /dev/full) is written where
    // it is: renaming a finished file over it would replace the node.
    const bool inplace = !TOOLFILE_replaceable(path);
    // An ordinary a.png is first written as a.png.part, so a failed write leaves an existing a.png
    // as it was.
    std::string temporary = inplace ? path : path + ".part";
    File file(std::fopen(temporary.c_str(), "wb"));
    if (!file) {
        *error = "cannot create " + temporary;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, pngerror, pngwarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers both a failed png struct and a failed info struct; the destroy call accepts a null
    // png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *error = "out of memory";
        return false;
    }
    std::vector<png_bytep> pointers(rows.size());
    // libpng's row type is not const, though writing does not change the rows.
    for (size_t i = 0; i < rows.size(); i++)
        pointers[i] = const_cast<png_bytep>(rows[i].data());
    bool ok = encode(png, info, file.get(), width, height, colourtype, pointers.data(), palette, alphas);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may fail only when they reach the disk, so a full disk can show up here after
    // encode succeeded.
    if (ok && std::fflush(file.get()) != 0) {
        *error = "cannot write " + temporary;
        ok = false;
    }
    // release keeps FileCloser from closing the file a second time. The close comes first in the
    // condition so that it runs after a failure too, while testing ok keeps the earlier message.
    if (std::fclose(file.release()) != 0 && ok) {
        *error = "cannot write " + temporary;
        ok = false;
    }
    // A device has nothing to rename, and the removal below would delete its node.
    if (inplace)
        return ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = "cannot rename to " + path;
        ok = false;
    }
    // Also reached when the rename failed, so the .part file does not stay behind.
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}

// A palette is demanded for indexed pixels only. The pitch is taken as given: the caller must
// supply one that fits the rows.
bool valid(const ImagePixels &in)
{
    return in.pixels && in.width > 0 && in.height > 0 && (in.format != IMAGEIO_INDEX8 || in.palette);
}

} // namespace

// Pixels that fail the check give an empty 0x0 picture, not an error.
ImagePicture IMAGEIO_picture(const ImagePixels &in)
{
    ImagePicture out;
    if (!valid(in))
        return out;
    out.width = in.width;
    out.height = in.height;
    out.argb.resize((size_t)in.width * in.height);
    for (int32_t y = 0; y < in.height; y++) {
        // The source steps by pitch in bytes, the result by width in pixels. With 5:6:5 pixels,
        // width 3 and pitch 8, row 2 starts at byte 16 and the 2 padding bytes of each row are
        // skipped.
        const uint8_t *row = static_cast<const uint8_t *>(in.pixels) + (size_t)y * in.pitch;
        uint32_t *dst = out.argb.data() + (size_t)y * in.width;
        for (int32_t x = 0; x < in.width; x++) {
            if (in.format == IMAGEIO_INDEX8) {
                dst[x] = in.palette[row[x]];
            } else if (in.format == IMAGEIO_RGB565) {
                uint16_t p;
                // Copied bytewise because a row need not be aligned for 16-bit access.
                std::memcpy(&p, row + 2 * x, 2);
                dst[x] = widen565(p);
            } else {
                std::memcpy(&dst[x], row + 4 * x, 4);
            }
        }
    }
    return out;
}

bool IMAGEIO_write(const std::string &path, const ImagePixels &in, std::string *error)
{
    std::string ignored;
    if (!error)
        error = &ignored;
    if (!valid(in)) {
        *error = "no pixels to write";
        return false;
    }
    std::vector<std::vector<uint8_t>> rows((size_t)in.height);
    // Indexed pixels keep their indexes and palette in the file instead of being widened.
    if (in.format == IMAGEIO_INDEX8) {
        std::vector<png_color> palette(256);
        std::vector<png_byte> alphas(256);
        for (int i = 0; i < 256; i++) {
            uint32_t c = in.palette[i];
            palette[i] = {(png_byte)(c >> 16), (png_byte)(c >> 8), (png_byte)c};
            // A PNG palette holds only red, green and blue, so the alphas travel in a list beside
            // it.
            alphas[i] = (png_byte)(c >> 24);
        }
        for (int32_t y = 0; y < in.height; y++) {
            const uint8_t *row = static_cast<const uint8_t *>(in.pixels) + (size_t)y * in.pitch;
            rows[y].assign(row, row + in.width);
        }
        return writerows(path, in.width, in.height, PNG_COLOR_TYPE_PALETTE, rows, palette, alphas, error);
    }
    ImagePicture picture = IMAGEIO_picture(in);
    if (in.format == IMAGEIO_ARGB8888)
        return IMAGEIO_writepicture(path, picture, error);
    // What remains is 5:6:5, whose widened alpha is always 255, so three channels lose nothing.
    for (int32_t y = 0; y < in.height; y++) {
        rows[y].resize((size_t)in.width * 3);
        for (int32_t x = 0; x < in.width; x++) {
            uint32_t c = picture.argb[(size_t)y * in.width + x];
            rows[y][3 * x] = (uint8_t)(c >> 16);
            rows[y][3 * x + 1] = (uint8_t)(c >> 8);
            rows[y][3 * x + 2] = (uint8_t)c;
        }
    }
    return writerows(path, in.width, in.height, PNG_COLOR_TYPE_RGB, rows, {}, {}, error);
}

bool IMAGEIO_writepicture(const std::string &path, const ImagePicture &picture, std::string *error)
{
    std::string ignored;
    if (!error)
        error = &ignored;
    // The loops index argb by width and height, so its size must match them exactly.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.argb.size() != (size_t)picture.width * (size_t)picture.height) {
        *error = "no pixels to write";
        return false;
    }
    std::vector<std::vector<uint8_t>> rows((size_t)picture.height);
    for (int32_t y = 0; y < picture.height; y++) {
        rows[y].resize((size_t)picture.width * 4);
        for (int32_t x = 0; x < picture.width; x++) {
            uint32_t c = picture.argb[(size_t)y * picture.width + x];
            uint8_t *p = &rows[y][4 * x];
            // PNG wants the bytes as R, G, B, A: 0x80112233 becomes 11 22 33 80. Shifting gives
            // this order on any byte order of the machine.
            p[0] = (uint8_t)(c >> 16);
            p[1] = (uint8_t)(c >> 8);
            p[2] = (uint8_t)c;
            p[3] = (uint8_t)(c >> 24);
        }
    }
    return writerows(path, picture.width, picture.height, PNG_COLOR_TYPE_RGB_ALPHA, rows, {}, {}, error);
}

// Decodes into locals and moves the picture to *out only at the end, so a failure midway leaves
// *out empty.
bool IMAGEIO_read(const std::string &path, ImagePicture *out, std::string *error)
{
    std::string ignored;
    if (!error)
        error = &ignored;
    *out = ImagePicture();
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        *error = "cannot open " + path;
        return false;
    }
    png_byte signature[8];
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        *error = path + " is not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, pngerror, pngwarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *error = "out of memory";
        return false;
    }
    ImagePicture picture;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_bytep> pointers;
    bool ok = decode(png, info, file.get(), &picture, &rows, &pointers);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        *error = path + ": " + (error->empty() ? "damaged PNG" : *error);
        return false;
    }
    picture.argb.resize((size_t)picture.width * picture.height);
    for (int32_t y = 0; y < picture.height; y++) {
        for (int32_t x = 0; x < picture.width; x++) {
            const uint8_t *p = &rows[y][4 * x];
            // The reverse of the byte order in IMAGEIO_writepicture, so a picture written there
            // reads back with the same words.
            picture.argb[(size_t)y * picture.width + x] =
                (uint32_t)p[3] << 24 | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        }
    }
    *out = std::move(picture);
    return true;
}

PictureDiff IMAGEIO_compare(const ImagePicture &a, const ImagePicture &b, int32_t tolerance)
{
    PictureDiff d;
    // The argb sizes are compared as well, which keeps the loop inside both vectors. On a mismatch
    // bad and worst stay 0, so callers must look at samesize first.
    d.samesize = a.width == b.width && a.height == b.height && a.argb.size() == b.argb.size();
    if (!d.samesize)
        return d;
    for (size_t i = 0; i < a.argb.size(); i++) {
        int32_t worst = 0;
        // Alpha counts like the colours. 0xFF102030 against 0xFF132030 gives 3, which is bad at
        // tolerance 2 but not at 3.
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs((int32_t)((a.argb[i] >> shift) & 255) - (int32_t)((b.argb[i] >> shift) & 255)));
        // The worst difference is kept even when it lies within the tolerance.
        d.worst = std::max(d.worst, worst);
        d.bad += worst > tolerance;
    }
    return d;
}

ImagePicture IMAGEIO_diffpicture(const ImagePicture &a, const ImagePicture &b, int32_t tolerance)
{
    ImagePicture out = a;
    // Pictures of different sizes have no pixel pairs to mark, so a comes back unchanged.
    if (!IMAGEIO_compare(a, b, tolerance).samesize)
        return out;
    for (size_t i = 0; i < a.argb.size(); i++) {
        // Two pictures of one pixel let IMAGEIO_compare decide, so the red pixels are exactly
        // those it counts as bad.
        ImagePicture one, two;
        one.width = two.width = one.height = two.height = 1;
        one.argb = {a.argb[i]};
        two.argb = {b.argb[i]};
        bool bad = IMAGEIO_compare(one, two, tolerance).bad != 0;
        // Green stands in for brightness, at a quarter so that red stands out; the multiplication
        // copies it to all three channels. Green 200 gives 50, or 0x323232.
        uint32_t grey = (((a.argb[i] >> 8) & 255) / 4) * 0x010101u;
        out.argb[i] = 0xFF000000u | (bad ? 0xFF0000u : grey);
    }
    return out;
}
