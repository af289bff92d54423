// The front end's file hooks: every file it reads, packed or not, whole or
// into its own buffer, now or in the background, relative to the install
// folder (a name beginning with '!' is used as it is).
#pragma once

#include "game/fe/res/feres.h"

#include <cstdint>

constexpr int APP_ASYNCSLOTS = 8;

// Hands the hooks below to the front end and frees every asynchronous slot.
void APP_installfilehooks();

void *APP_loadfile(const char *name, int32_t flags);
void *APP_loadpackfile(const char *name, int32_t flags);
// Into the caller's buffer of size bytes; 0 when the file (or its unpacked
// data) does not fit or cannot be read.
int32_t APP_loadinto(const char *name, void *buffer, int32_t size);
int32_t APP_loadpackinto(const char *name, void *buffer, int32_t size);
int32_t APP_fileexists(const char *name);
int32_t APP_filesize(const char *name);

// Starts a background whole-file read: the out handle is the request, -1
// when it could not start (no slot is taken then). The callback gets (data,
// handle) on the main thread, from its poll; data is null for a failed or
// empty read.
int32_t APP_asyncread(const char *name, int32_t word, FeAsyncCallback callback, int32_t *handle);
// The loader's cancel result, -1 for a handle not in the table.
int32_t APP_asynccancel(int32_t handle);
// How many slots are busy.
int APP_asyncbusy();
// Frees all eight slots (at set-up).
void APP_freeasyncslots();
