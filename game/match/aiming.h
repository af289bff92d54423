// The set-piece aiming cursor as the AI tick steps it.
#pragma once

void AIM_tick();
