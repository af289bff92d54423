// What the resource files share among themselves and the front end's other
// modules do not call.
#pragma once

#include <cstdint>

// The allocation rule: the heap flags that the caller's flags name.
int32_t FERES_heapFlags(int32_t flags);
// The engine's file functions in every slot the shell left empty.
void FERES_installDefaultHooks();
// The folder and the name joined into out (size bytes); 0 when it does not fit.
int32_t FERES_joinPath(int folder, const char *name, char *out, int32_t size);
// 1 when the file exists in the folder (exists hook; 0 without one).
int32_t FERES_fileExists(int folder, const char *name);
// Frees a package slot: its archive, its file records, its record.
void FERES_freePackageSlot(int slot);
// The entry of a slot's archive whose lower-cased name equals base; null
// when none.
const void *FERES_packageEntry(int slot, const char *base, int32_t *size);
// Forgets every layout request (their blocks went with the temporary pool).
void FERES_forgetRequests();
