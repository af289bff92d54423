// Run-time libraries (the 3D drivers, the image library): opened by a path
// only, never along the system's library path. A relative name is found
// below the current folder (the install folder once it is known) in any
// letter case; ".so" is added to a name without an extension.
#pragma once

// The library's handle, null when it cannot be opened (dlerror() and errno
// tell why).
void *SYS_openlibrary(const char *name);
// The address a library exports under the name, null for none.
void *SYS_librarysymbol(void *library, const char *name);
void SYS_closelibrary(void *library);
