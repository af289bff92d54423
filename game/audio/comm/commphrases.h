// How often and how urgently each phrase of the recorded set may be spoken:
// its repeat class, its link mode and the chance an offer is taken.
#pragma once

#include <cstdint>

constexpr int32_t COMM_PHRASES = 1472;
constexpr int32_t COMM_REPEATCLASSES = 15;
// The class of a phrase said at most once a match.
constexpr uint8_t COMM_ONCEAMATCH = 14;

struct PhraseInfo {
    uint8_t repeatClass;
    uint8_t linkMode; // 0 polite, 1 always linked, 2 may interrupt
    uint8_t chance;   // percent
};

// The row of a phrase id below COMM_PHRASES.
const PhraseInfo &COMM_phraseInfo(uint16_t id);
// Ticks that must pass before a phrase of the class is said again.
uint32_t COMM_repeatInterval(uint8_t repeatClass);
