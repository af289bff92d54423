// Program entry: the debug text console stays quiet, the shell does the rest.
#include "game/app/app.h"

#include "engine/debug/dbgcon.h"

int main(int argc, char **argv)
{
    DBG_setlevel(0);
    return APP_main(argc, argv);
}
