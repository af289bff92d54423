// The match cameras as the shell reads them.
#pragma once

// The quarter 0..3 the match camera looks along.
int CAM_getQuadrant();
// 1 while the camera system runs (a match is loaded).
int CAM_isrunning();
