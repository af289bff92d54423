// Lays out a layout file: the 848-byte header, then per object its record,
// its 32-byte action rows and its 48-byte animators. The next links and the
// action offsets are object-area offsets the instantiation turns into
// pointers itself; the animator chain is tied with relocation pairs.
#include "tools/zantdata/fe/layout_writer.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns a parsed layout into one byte buffer: a zeroed header, then for each object its record,
// action rows and animators. LAYOUTW_write grows the buffer piece by piece and hands each piece's
// start to a helper that fills in fixed offsets. Two kinds of link come out of this: plain offsets
// counted from the end of the header, and relocation pairs collected along the way and stored in
// the header last. The next links are also filled in last, once all record positions are known.
constexpr size_t HEADER = 848;
// The pairs take 8 bytes each, so 100 of them run from 40 to 840, exactly where their count is
// kept. Raising MAXRELOCS alone would overwrite the count.
constexpr size_t RELOCS = 40;
constexpr size_t RELOCCOUNT = 840;
constexpr size_t MAXRELOCS = 100;
constexpr uint32_t ANIMATORS_SLOT = 180;
constexpr uint32_t ANIM_NEXT = 44;

// Stores little-endian values whatever the host's byte order. It holds the vector by reference and
// takes offsets, not pointers, so it stays usable after the buffer is resized. The bytes must
// already exist, as nothing here grows the buffer.
struct Out {
    std::vector<uint8_t> &b;
    void u8(size_t at, uint8_t v) { b[at] = v; }
    void u16(size_t at, uint16_t v)
    {
        b[at] = (uint8_t)v;
        b[at + 1] = (uint8_t)(v >> 8);
    }
    void u32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            b[at + i] = (uint8_t)(v >> (8 * i));
    }
    void f32(size_t at, float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(at, bits);
    }
};

// Integers pass through int64_t because converting a negative double straight to an unsigned type
// is undefined; this way -1 in a 16-bit field becomes 0xFFFF. Text is copied without a terminator
// and relies on the record being zeroed beforehand, and it must not be longer than its field.
void writeField(Out &o, size_t record, const LayoutFieldValue &f)
{
    size_t at = record + f.field->offset;
    switch (f.field->type) {
    case LayoutFieldType::U8:
    case LayoutFieldType::I8:
        o.u8(at, (uint8_t)(int64_t)f.value);
        break;
    case LayoutFieldType::U16:
    case LayoutFieldType::I16:
    case LayoutFieldType::TEXTID:
        o.u16(at, (uint16_t)(int64_t)f.value);
        break;
    case LayoutFieldType::U32:
    case LayoutFieldType::I32:
    case LayoutFieldType::COLOUR:
    case LayoutFieldType::SHAPEID:
        o.u32(at, (uint32_t)(int64_t)f.value);
        break;
    case LayoutFieldType::TEXT:
    case LayoutFieldType::TEXTURE:
        std::memcpy(&o.b[at], f.text.data(), f.text.size());
        break;
    case LayoutFieldType::F32:
        o.f32(at, (float)f.value);
        break;
    }
}

void writeCommon(Out &o, size_t at, const LayoutObjectSource &s, uint16_t size)
{
    o.u16(at, size);
    o.u8(at + 16, s.kind->kind);
    o.u32(at + 20, s.id);
    o.u32(at + 28, s.flags);
    const float position[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; i++) {
        o.f32(at + 32 + 4 * i, position[i]);
        o.f32(at + 56 + 4 * i, position[i]); // the base of relative animators
        o.f32(at + 68 + 4 * i, position[i]); // where it was last drawn
    }
    o.f32(at + 44, s.width);
    o.f32(at + 48, s.height);
    o.f32(at + 80, s.opacity);
    // Without a clip of its own an object clips to its own rectangle (the
    // clip is relative to the object).
    bool noClip = s.clip[0] == 0 && s.clip[1] == 0 && s.clip[2] == 0 && s.clip[3] == 0;
    // An object 200 wide and 50 high with an all-zero clip gets the clip 0, 0, 200, 50.
    const float clip[4] = {s.clip[0], s.clip[1], noClip ? s.width : s.clip[2], noClip ? s.height : s.clip[3]};
    for (int i = 0; i < 4; i++)
        o.f32(at + 84 + 4 * i, clip[i]);
    o.u32(at + 104, s.shapeFlags);
    o.u8(at + 108, (uint8_t)s.state);
    o.u8(at + 109, (uint8_t)s.actions.size());
    // Sixteen codes fit between offset 116 and the count at 148.
    for (size_t i = 0; i < s.help.size(); i++)
        o.u16(at + 116 + 2 * i, s.help[i]);
    o.u8(at + 148, (uint8_t)s.help.size());
    o.u32(at + 152, s.navGroup);
    o.u32(at + 156, s.link);
    o.u8(at + 160, (uint8_t)s.sound);
    o.u8(at + 161, s.mute);
    o.u32(at + 164, s.navWord);
}

void writeAction(Out &o, size_t at, const LayoutActionSource &a)
{
    o.u8(at, (uint8_t)a.state);
    o.u8(at + 1, (uint8_t)a.sound);
    o.u16(at + 4, a.trigger);
    o.u32(at + 12, a.triggerValue);
    o.u32(at + 16, a.target);
    o.u16(at + 20, a.message);
    o.u32(at + 24, a.argument);
    o.u32(at + 28, a.value);
}

void writeAnimator(Out &o, size_t at, const LayoutAnimSource &a)
{
    o.u32(at, a.id);
    o.u32(at + 4, a.flags);
    o.f32(at + 12, a.duration);
    o.f32(at + 16, a.delay);
    for (int i = 0; i < 4; i++)
        o.f32(at + 20 + 4 * i, a.p[i]);
    // The first point is stored twice, here and at offset 20.
    o.f32(at + 40, a.p[0]);
}

} // namespace

bool LAYOUTW_write(const LayoutSource &source, std::vector<uint8_t> *out, std::string *error)
{
    std::vector<uint8_t> &b = *out;
    b.assign(HEADER, 0);
    Out o{b};
    o.u32(0, (uint32_t)source.objects.size());
    o.u32(8, source.focus);
    o.u32(12, source.transition);
    o.f32(16, source.durations[0]);
    o.f32(20, source.durations[1]);
    // The name's slot ends where the relocation pairs begin at 40, so at most 15 characters are
    // copied and byte 39 stays zero.
    std::memcpy(&b[24], source.group.data(), std::min<size_t>(source.group.size(), 15));
    std::vector<std::pair<uint32_t, uint32_t>> relocs;
    std::vector<size_t> records;
    for (const LayoutObjectSource &s : source.objects) {
        uint16_t size = s.kind->size;
        // The fields are checked before the record is added, because writeField does no bounds
        // check. On failure *out still holds the objects laid out so far.
        for (const LayoutFieldValue &f : s.fields) {
            if (f.field->offset + LAYOUTK_width(f.field) > size) {
                *error = source.file + ":" + std::to_string(f.line) + ": field " + f.field->name +
                         " lies past the " + std::to_string(size) + "-byte record of kind " + s.kind->name;
                return false;
            }
        }
        size_t at = b.size();
        records.push_back(at);
        b.resize(at + size, 0);
        writeCommon(o, at, s, size);
        for (const LayoutFieldValue &f : s.fields)
            writeField(o, at, f);
        if (!s.actions.empty())
            o.u32(at + 112, (uint32_t)(b.size() - HEADER));
        for (const LayoutActionSource &a : s.actions) {
            size_t row = b.size();
            b.resize(row + 32, 0);
            writeAction(o, row, a);
        }
        // The first pair points from the record's animator slot, the later ones from the previous
        // animator's next slot. With a 200-byte first record and one action, the first animator
        // starts at 232, giving the pair 180, 232, and the next link sits at 276.
        uint32_t link = (uint32_t)(at - HEADER) + ANIMATORS_SLOT;
        for (const LayoutAnimSource &a : s.animators) {
            size_t anim = b.size();
            b.resize(anim + 48, 0);
            writeAnimator(o, anim, a);
            relocs.push_back({link, (uint32_t)(anim - HEADER)});
            link = (uint32_t)(anim - HEADER) + ANIM_NEXT;
        }
        if (relocs.size() > MAXRELOCS) {
            *error = source.file + ":" + std::to_string(s.line) + ": the animators need more than " +
                     std::to_string(MAXRELOCS) + " relocations";
            return false;
        }
    }
    // The last record's next link keeps its zero. Writing i + 1 on the left also keeps an empty
    // layout from wrapping below zero.
    for (size_t i = 0; i + 1 < records.size(); i++)
        o.u32(records[i] + 4, (uint32_t)(records[i + 1] - HEADER));
    for (size_t i = 0; i < relocs.size(); i++) {
        o.u32(RELOCS + 8 * i, relocs[i].first);
        o.u32(RELOCS + 8 * i + 4, relocs[i].second);
    }
    o.u32(RELOCCOUNT, (uint32_t)relocs.size());
    return true;
}
