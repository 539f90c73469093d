/*
 * Builds a new player's record on top of the field defaults; the caller still has to give it a
 * handle.
 */
#include "engine/objects/player_record.hpp"

namespace engine {

PlayerRecord make_player_record(const std::string& name) {
    PlayerRecord record;
    record.name = name;
    record.inventory["main"].resize(main_list_size);
    record.inventory["craft"].resize(craft_list_size);
    record.inventory["craftpreview"].resize(craftpreview_list_size);
    record.properties.physical = true;
    // Relative to the feet: 0.6 wide and 1.75 high.
    record.properties.collision_box = {-0.3, 0.0, -0.3, 0.3, 1.75, 0.3};
    record.properties.step_height = 0.6;
    return record;
}

}  // namespace engine
