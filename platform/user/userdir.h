// The per-user folder: the registry file, the single-instance lock and the
// files the game names "user\..." live here, so the install folder may be
// read-only.
#pragma once

#include <cstddef>

// Writes the folder's path (no trailing slash) to out and makes the folder,
// with its parents, when it is missing. The folder is $ZANT_USER_DIR, else
// $XDG_DATA_HOME/zant2001, else $HOME/.local/share/zant2001. It is read anew on
// every call, so a test may point each case at its own folder. Returns false
// (out empty) when no folder is named, the path does not fit or it cannot be
// made.
bool USERDIR_get(char *out, size_t size);

// Why USERDIR_get finds no folder, for the user: "ZANT_USER_DIR names
// /x, which is not a folder", "cannot make /x: ..." or that none is named;
// empty when there is a folder.
void USERDIR_problem(char *out, size_t size);
