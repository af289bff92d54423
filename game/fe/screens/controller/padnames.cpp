// The known pad table: the pads whose system names the controller screen
// recognises, and the picture each one shows.
#include "game/fe/screens/controller.h"

#include "game/fe/screens/screenkit.h"

#include <cctype>
#include <cstring>

namespace {

// Recognises a pad by its system name and gives its picture. CONTROLLER_findPad returns an index
// into PADS, and CONTROLLER_padPicture takes that same index, so the order of the table is part of
// what callers depend on.
constexpr int32_t NAMESIZE = 100;

// Pads are known outside by table index, which is one less than the model: model 7 has index 6.
struct KnownPad {
    uint32_t model;
    char name[NAMESIZE];
    uint32_t picture;
};

// Followed by an empty entry, as the table ends.
constexpr KnownPad PADS[] = {
    {1, "Creative Blaster Gamepad", FEID("CREA")},
    {2, "Gravis Destroyer", FEID("DEST")},
    {3, "Gravis Destroyer Tilt", FEID("TILT")},
    {4, "Gravis Eliminator Gamepad Pro", FEID("ELIM")},
    {5, "Gravis Eliminator Gamepad Pro", FEID("ELIM")},
    {6, "Gravis GamePad", FEID("GPAD")},
    {7, "Gravis GamePad Pro", FEID("GPRO")},
    {8, "Gravis GamePad Pro", FEID("GUSB")},
    {9, "Gravis GrIP", FEID("GRIP")},
    {10, "Gravis Stinger", FEID("STNG")},
    {11, "Gravis Stinger", FEID("STNG")},
    {12, "Gravis Xterminator", FEID("XTER")},
    {13, "Interact 3D Program Pad", FEID("3DPD")},
    {14, "Interact 3Dfx Hammerhead", FEID("HAMR")},
    {15, "Interact AxisPad", FEID("AXIS")},
    {16, "Logitech WingMan Gamepad", FEID("GAMP")},
    {17, "Logitech WingMan Gamepad Extreme", FEID("EXTR")},
    {18, "Logitech WingMan Thunderpad", FEID("THND")},
    {19, "Logitech WingMan RumblePad", FEID("RMBL")},
    {20, "Logitech WingMan RumblePad", FEID("RMBL")},
    {21, "Microsoft Sidewinder Dual Strike", FEID("DUAL")},
    {22, "Microsoft Sidewinder FreeStyle Pro", FEID("FREE")},
    {23, "Microsoft Sidewinder Gamepad", FEID("SIDE")},
    {24, "Microsoft SideWinder Plug & Play Game Pad", FEID("SIDE")},
    {25, "Microsoft Sidewinder Gamepad Pro", FEID("SPRO")},
    {26, "Logitech Wingman Precision Gamepad", FEID("PREC")},
    {27, "Gravis Eliminator Aftershock Rumble Gamepad", FEID("ELAF")},
    {28, "Microsoft Sidewinder Plug and Play", FEID("PLUG")},
    {29, "Interact GoPad FX", FEID("GOPD")},
    {0, "", 0},
};
// Leaves out the empty end entry: 30 entries give 29 pads, indexes 0 to 28.
constexpr int32_t KNOWN = (int32_t)(sizeof PADS / sizeof PADS[0]) - 1;
// Each suffix starts with its own space, because matches joins name and suffix with nothing
// between.
constexpr const char *SUFFIXES[] = {" USB", " (USB)", " GamePort", " (GamePort)", " laptop", " (laptop)"};

// Both texts must hold at least n characters. The casts matter because toupper is undefined for
// negative char values other than EOF.
bool sameUpper(const char *a, const char *b, size_t n)
{
    for (size_t k = 0; k < n; k++)
        if (std::toupper((unsigned char)a[k]) != std::toupper((unsigned char)b[k]))
            return false;
    return true;
}

// The system's name is outside input: it is compared by its length, never
// copied into a table-sized buffer, so a name of any length fits.
bool matches(const char *system, size_t length, const char *name, const char *suffix)
{
    size_t n = std::strlen(name), s = suffix ? std::strlen(suffix) : 0;
    // Equal lengths keep the comparisons below within the system name. "Gravis GrIP USB" has 15
    // characters, 11 for the name and 4 for " USB".
    if (length != n + s)
        return false;
    return sameUpper(system, name, n) && (!suffix || sameUpper(system + n, suffix, s));
}

} // namespace

int32_t CONTROLLER_findPad(const char *name)
{
    if (!name)
        return CONTROLLER_UNKNOWNPAD;
    size_t length = std::strlen(name);
    // The first entry wins where names repeat: "Gravis Stinger" gives index 9, not 10.
    for (int32_t k = 0; k < KNOWN; k++)
        if (matches(name, length, PADS[k].name, nullptr))
            return k;
    // Reached when no plain name fits: "gravis grip (usb)" matches entry 8 with its second suffix.
    for (int32_t k = 0; k < KNOWN; k++)
        for (const char *suffix : SUFFIXES)
            if (matches(name, length, PADS[k].name, suffix))
                return k;
    // 22 is also a real index, so an unmatched pad gets the picture of PADS[22], "SIDE".
    return CONTROLLER_UNKNOWNPAD;
}

uint32_t CONTROLLER_padPicture(int32_t pad)
{
    // The bound excludes the end entry; slotPicture takes the 0 as a sign to use the type's
    // picture.
    return pad >= 0 && pad < KNOWN ? PADS[pad].picture : 0;
}
