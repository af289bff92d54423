// Inside the weather module: its one state record, writable.
#pragma once

#include "game/present/weather/weather.h"

namespace weather {

WeatherState &state();
// Projects drop i through view 0.
void project(int32_t i);

} // namespace weather
