// What the match presentation reads of the match, as one plain record: the
// phase and restart, the ball, its owner and the aim, the team-AI role slots,
// each player's place and control slots, the overlay toggles and the clock.
// MATCHVIEW_capture fills it from the live match each step and frame; tests
// and tools fill it by hand, so the cameras and the scene run without a match.
#pragma once

#include <cstdint>

constexpr int32_t MATCHVIEW_PLAYERS = 22;
constexpr int32_t MATCHVIEW_SLOTS = 9;

struct MatchViewPlayer {
    int32_t present;              // on the team sheet's side
    int32_t position[3];          // 16.16
    int32_t facing;               // 1024 to the turn
    int32_t role;                 // 0 the goalkeeper
    int32_t playerId;             // the database number
    int32_t userControlled;       // his user-control word is set
    int32_t velocityX;            // 16.16
    int32_t activeSlots;          // the control record's active count
    uint32_t slots[MATCHVIEW_SLOTS]; // bit 0 active, high 16 bits the port
};

struct MatchView {
    // The match flow.
    uint32_t phase;               // 9 ball in play, 5 the aimed restart
    uint32_t secondPhase;         // the match state's second phase word
    uint32_t restartTeam;
    uint32_t restartKind;         // 1 or 2
    int32_t restartSpot[3];       // whole units
    uint32_t direction[2];        // each side's direction flag
    int32_t controllers[2];       // user controllers per team
    int32_t roleSlots[2][3];      // player index 0..21 of the team-AI role slots, -1 empty
    int32_t roleMarks[2][3];      // -1 skips the slot
    int32_t tactic[2];
    int32_t userTeam[2];          // the team is user-controlled
    int32_t matchState;           // non-zero while a match state runs
    int32_t selectedPlayer;       // -1 none
    uint32_t cardWord;            // 2 red
    // The ball.
    int32_t ball[3];              // 16.16
    int32_t ballRadius;           // as the ball record holds it
    uint32_t ballRotation;        // roll << 12 | heading
    int32_t owner;                // player index 0..21, -1 none
    int32_t inPlay;
    // The set-piece aim.
    int32_t aimActive;
    int32_t aimDirection;         // 1024 to the turn
    int32_t aimCentre, aimSpread, aimLift, aimPower;
    int32_t cursorState;
    int32_t cursor[3];
    // The people.
    MatchViewPlayer players[MATCHVIEW_PLAYERS];
    int32_t teamSize[2];
    int32_t referee[3];
    int32_t assistants[2][3];
    // Presentation words.
    uint32_t ticks;               // simulation ticks run this frame
    uint32_t framesStepped;
    int32_t renderFraction;       // 16.16 of a step since the last one
    int32_t toggles[5];           // overlay toggles A..E
    uint32_t presentationFlags;   // bit 3 hides the overlays
    uint32_t teamFlags[2];        // bit 8 the team caption
    int32_t gameMode;
    int32_t matchType;
    int32_t live;                 // play is live (not paused under a menu)
    int32_t pausedMenu;
    int32_t pauseMenuOpen;
    int32_t networkGame;
    uint32_t remotePorts;         // bit per port 0..7 that another machine owns
    int32_t clockSeconds, addedSeconds;
    int32_t goals[2];
    int32_t trapState[2];
    int32_t shownSetPlay[2];
    int32_t powerBar[2];
    int32_t replayRunning;        // a replay is shown
    int32_t replayPlaying;        // playback runs (2.0 ticks a frame)
    int32_t cutScene;             // a scripted cut-scene plays
    // Not running until its module exists.
    int32_t choreography;         // a choreographed sequence holds the scene
    int32_t choreographyId;
};

// The record the presentation reads.
MatchView *MATCHVIEW_get();
// Fills it from the live match.
void MATCHVIEW_capture();
// Empties it, as it is when the process starts: a match's cameras then start
// from nothing of the match before.
void MATCHVIEW_clear();
