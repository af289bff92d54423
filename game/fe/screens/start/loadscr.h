// The match-loading screens' controls help: seven pages, of which the
// settings' control type allows some.
#pragma once

#include <cstdint>

struct ControlsHelpPage {
    uint32_t title;
    uint32_t lines[3];
    uint8_t buttons[6];
    uint8_t reserved1[2];
    uint32_t texts[6];
    uint8_t highlights[6];
    uint8_t reserved2[2];
};

// The page shown for a control type (0..2; others as 0) and a random draw.
int32_t LOADSCR_choosePage(int32_t controlType, uint32_t random);
const ControlsHelpPage *LOADSCR_page(int32_t page);
