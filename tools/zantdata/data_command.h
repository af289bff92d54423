// "zantdata data DIR": writes the install tree's data folder below DIR.
#pragma once

int ZDDATA_run(int argc, char **argv);
