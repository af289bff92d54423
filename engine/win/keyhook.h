// The keyboard hook's bookkeeping. Its task, keeping system keys such as
// Alt+Tab away from the desktop while the game is active, falls to the
// desktop on Linux (a full-screen SDL window already holds the keyboard), so
// installing it only records that it is in place.
#pragma once

// (modifier scan code, key scan code) -> non-zero to swallow the key.
using GraphKeyCallback = int (*)(int modifierscan, int keyscan);

// Stores the Alt-swallow option and the callback, marks the hook wanted and
// installs it when none is installed.
void GRAPH_hookkeys(int altswallow, GraphKeyCallback callback);
// Full screen only: removes the hook and clears the wanted mark.
void GRAPH_unhookkeys();

// From the activation handler: activated on installs a wanted hook, off
// removes it (it stays wanted).
void GRAPH_hookactivate(int activated);

int GRAPH_hookwanted();
int GRAPH_hookinstalled();
int GRAPH_activated();
