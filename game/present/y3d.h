// The 3D object library: opened once after the install folder is known,
// closed at program end.
#pragma once

// 1 when opened; a second call is refused (0).
int Y3D_open();
void Y3D_closeDisplay();
void Y3D_close();
