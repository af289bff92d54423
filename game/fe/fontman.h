// The front end's font manager.
#pragma once

// Font count, glyph cache size and flag (the shell passes 5, 25, 1).
void FM_init(int fonts, int cache, int flag);
