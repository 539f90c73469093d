#pragma once
// The snowfall's weather: "snow" while it snows; any other text while it does not.
#include <string>

#include "platform/geometry.hpp"

namespace mods::snow_weather {

const std::string& weather_state();
// Whether the snowfall was switched on when the package loaded.
bool snowfall_running();
// Changes the weather as the weather toggle does, writing "weather_v6".
void set_weather(const std::string& state);
// Whether it snows at the column of pos: snowing weather over a cold column.
bool get_snow(const platform::Position& pos);

}  // namespace mods::snow_weather
