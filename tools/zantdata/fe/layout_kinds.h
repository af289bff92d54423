// The object kinds a layout source may name: each kind's id, the size of its
// whole record and the fields of its own part by name, at their offsets. A
// kind whose fields are not described yet takes the common part only.
#pragma once

#include <cstdint>
#include <string>

enum class LayoutFieldType : uint8_t {
    U8,
    I8,
    U16,
    I16,
    U32,
    F32,
    COLOUR, // u32 ARGB, written as hex
    TEXTID, // u16 text id, checked against the language texts
    TEXTURE, // a shape file's name in bytes, NUL-terminated; checked against the packages
    SHAPEID, // u32 four-character shape name, checked against the object's shape file
    I32,
    TEXT, // 8-bit text, the rest of the line (its words joined by one blank), NUL-terminated
};

struct LayoutField {
    const char *name;
    uint16_t offset;
    LayoutFieldType type;
    uint16_t bytes = 0; // the room of a TEXTURE name
    const char *texture = nullptr; // a SHAPEID's shape file field, when the kind has more than one
};

struct LayoutKind {
    const char *name;
    uint8_t kind;
    uint16_t size; // the whole record: common part and the kind's own
    const LayoutField *fields;
    uint8_t fieldCount;
};

// Null for a name no kind has.
const LayoutKind *LAYOUTK_byName(const std::string &name);
const LayoutKind *LAYOUTK_byKind(uint8_t kind);
// Null for a field the kind does not have.
const LayoutField *LAYOUTK_field(const LayoutKind *kind, const std::string &name);
// The bytes the field takes.
uint32_t LAYOUTK_width(const LayoutField *field);
