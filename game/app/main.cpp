// Program entry. So far the shell only reports its internal version.
#include "game/app/version.h"

#include "engine/sys/sys.h"

#include <cstdio>

int main()
{
    std::printf("%s Internal version %s\n", APP_NAME, APP_INTERNAL_VERSION);
    SYS_exit(0);
}
