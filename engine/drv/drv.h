// The engine platform's start and end, and the machine checks the shell
// makes before it: memory, and the driver's and processor's figures the
// settings defaults read.
#pragma once

#include <cstddef>
#include <cstdint>

// Reports a start-up failure as a message box of the given kind (number: the
// figure the message names) with a button kind and severity; returns the
// answer (0 abort, 1 retry, 2 ignore, ...). Installed by the shell, which
// owns the localized texts.
using DrvMessageHook = int32_t (*)(int32_t kind, int32_t number, int32_t buttons, int32_t severity);
void DRV_setmessagehook(DrvMessageHook hook);
DrvMessageHook DRV_messagehook();

// Starts the engine platform: driver choice and resolution from the registry
// (the driver is loaded; a missing one ends the program with message kind 0),
// print channels, abort slot, threads, heaps (12 MB plus two screen pages of
// the match's mode), the tick timer, the file system and the asynchronous loader.
void DRV_startup();
// Marks the window inactive for good, stops the asynchronous loader, closes
// the window and ends the process with the code (0 for an orderly end).
[[noreturn]] void DRV_shutdown(int code = 0);

// Tries to reserve megabytes of address space; on failure asks through
// message kind 3 (abort, retry, ignore) while the answer is retry. 1 when the
// mapping could be made, 0 when the user went on without it.
int32_t DRV_checkmemory(int32_t megabytes);

// The active 3D driver's information flags (bit 4: a software renderer,
// which cannot carry the full detail); with no driver loaded, the word
// DRV_setinfoflags stored (0 unless set).
uint32_t DRV_infoflags();
void DRV_setinfoflags(uint32_t flags);
// Starts the machine check in the background (DRV_startup does).
void DRV_startmachinecheck();
// The machine check: the processor's nominal speed in Hz, waiting for a
// measurement under way or measuring on the first call; 0 when it cannot be
// measured.
int64_t DRV_machinecheck();
// The same in MHz.
int32_t DRV_cpumhz();

// The system's name of joystick index (cut to fit size, NUL-terminated):
// 1, or 0 with an empty name when there is no such joystick.
int32_t DRV_getjoystickname(int32_t index, char *name, size_t size);
