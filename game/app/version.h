// The program's name and internal version, as the version box shows them.
#pragma once

#define APP_NAME "ZANT 2001"
#define APP_INTERNAL_VERSION "1.0.0"
