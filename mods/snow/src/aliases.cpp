// Names the trail and older worlds use for the base snow and ice nodes.
#include "mods/snow/snow.hpp"
#include "platform/content_registry.hpp"

namespace mods::snow_files {

void aliases() {
    platform::define_alias("snow:snow", "default:snow");
    platform::define_alias("snow:snowball", "default:snow");
    platform::define_alias("snow:snow_block", "default:snowblock");
    platform::define_alias("snow:ice", "default:ice");
    platform::define_alias("snow:dirt_with_snow", "default:dirt_with_snow");
}

}  // namespace mods::snow_files
