// "zantdata install DIR [LANGUAGE]": the install step.
#pragma once

int ZDINSTALL_run(int argc, char **argv);
