// The player model: a mesh with named frame ranges, and the pose chosen each step from the
// keys held and the player's health.
#include <string>
#include <utility>

#include "mods/default/default.hpp"
#include "platform/hooks.hpp"
#include "platform/objects.hpp"

namespace mods {

namespace {

using platform::ObjectHandle;

// Keeps each player's look in player_looks, keyed by player name, and plays the pose that fits
// what the player is doing. Joining puts on the character model, which also starts the "stand"
// pose. Each server step then runs choose_pose for the connected players, and its choice goes
// through player_set_animation, which does nothing while that pose is already recorded. A model
// has to be registered before it is set, and the leave hook erases the player's entries.
constexpr double fallback_speed = 30;

// The pointer leads into the table's own map, so registering the same name again changes what it
// points to.
const PlayerModelDef* registered(const DefaultTable& table, const std::string& model) {
    const auto it = table.registered_player_models.find(model);
    return it == table.registered_player_models.end() ? nullptr : &it->second;
}

// The registered model the player now wears, or nullptr.
const PlayerModelDef* worn_model(const DefaultTable& table, const std::string& name) {
    // Two lookups, player to model name and model name to definition; either one can fail and give
    // nullptr.
    const auto it = table.player_looks.player_model.find(name);
    return it == table.player_looks.player_model.end() ? nullptr : registered(table, it->second);
}

PlayerModelDef character_model() {
    PlayerModelDef def;
    def.animation_speed = 30;
    def.textures = {"character.png"};
    // First and last frame of each pose. choose_pose relies on every name here but "sit".
    def.animations = {
        {"stand", {0, 79}},   {"sit", {81, 160}},   {"lay", {162, 166}},
        {"walk", {168, 187}}, {"mine", {189, 198}}, {"walk_mine", {200, 219}},
    };
    return def;
}

void choose_pose(DefaultTable& table, ObjectHandle player) {
    const std::string name = platform::object_player_name(player);
    const PlayerModelDef* model = worn_model(table, name);
    // Players without a registered model, such as those shown as a flat sprite, have no poses to
    // choose from.
    if (!model) return;
    const platform::ControlState keys = platform::player_controls(player);
    const bool walking = keys.up || keys.down || keys.left || keys.right;
    // The model's own speed comes first, then the fallback. Sneaking halves it, so 30 becomes 15.
    double speed = model->animation_speed.value_or(fallback_speed);
    if (keys.sneak) speed /= 2;

    // Checked first, so a dead player lies down whatever keys are held.
    if (platform::object_hp(player) == 0) {
        table.player_set_animation(player, "lay");
    } else if (walking) {
        auto& looks = table.player_looks;
        const auto remembered = looks.player_sneak.find(name);
        // player_set_animation compares pose names, not speeds. Without this step a player who
        // starts to sneak while walking would go on at 30; forgetting the pose lets "walk" start
        // again at 15. A player with no remembered state counts as changed.
        if (remembered == looks.player_sneak.end() || remembered->second != keys.sneak) {
            looks.player_anim.erase(name);  // the walk starts afresh at the new speed
            looks.player_sneak[name] = keys.sneak;
        }
        table.player_set_animation(player, keys.LMB ? "walk_mine" : "walk", speed);
    } else if (keys.LMB) {
        table.player_set_animation(player, "mine");
    } else {
        table.player_set_animation(player, "stand", speed);
    }
}

}  // namespace

// A second registration under the same name replaces the first.
void DefaultTable::player_register_model(const std::string& name, PlayerModelDef def) {
    registered_player_models[name] = std::move(def);
}

// Returns a copy of what is recorded; a part with no entry keeps its default.
PlayerAppearance DefaultTable::player_get_animation(ObjectHandle player) const {
    const std::string name = platform::object_player_name(player);
    PlayerAppearance out;
    if (const auto it = player_looks.player_model.find(name); it != player_looks.player_model.end())
        out.model = it->second;
    if (const auto it = player_looks.player_textures.find(name); it != player_looks.player_textures.end())
        out.textures = it->second;
    if (const auto it = player_looks.player_anim.find(name); it != player_looks.player_anim.end())
        out.animation = it->second;
    return out;
}

void DefaultTable::player_set_model(ObjectHandle player, const std::string& model_name) {
    const std::string name = platform::object_player_name(player);
    platform::EntityPropertiesChange look;
    if (const PlayerModelDef* model = registered(*this, model_name)) {
        const auto current = player_looks.player_model.find(name);
        // The model is already worn, so nothing is sent and the running pose is not disturbed.
        if (current != player_looks.player_model.end() && current->second == model_name) return;
        const auto own = player_looks.player_textures.find(name);
        const platform::Vector2 size = model->visual_size.value_or(platform::Vector2{1, 1});
        look.mesh = model_name;
        // Textures set for this player take precedence over the model's own.
        look.textures = own != player_looks.player_textures.end() ? own->second : model->textures;
        look.visual = platform::EntityVisual::mesh;
        // The model gives two sizes; x serves for both width and depth.
        look.visual_size = platform::Vector{size.x, size.y, size.x};
        platform::set_object_properties(player, look);
        // Must come before the call below, which finds the model through this entry and would
        // otherwise return without effect.
        player_looks.player_model[name] = model_name;
        player_set_animation(player, "stand");
        return;
    }
    // An unregistered name falls back to a flat sprite. The name is still recorded, but worn_model
    // finds no definition for it, so no pose is played.
    look.textures = std::vector<platform::TextureSpec>{"player.png", "player_back.png"};
    look.visual = platform::EntityVisual::upright_sprite;
    platform::set_object_properties(player, look);
    player_looks.player_model[name] = model_name;
}

void DefaultTable::player_set_textures(ObjectHandle player,
                                       const std::optional<std::vector<platform::TextureSpec>>& textures) {
    const std::string name = platform::object_player_name(player);
    // Without textures the player's own set is forgotten and nothing is sent; the next change of
    // model then uses that model's textures.
    if (!textures) {
        player_looks.player_textures.erase(name);
        return;
    }
    player_looks.player_textures[name] = *textures;
    platform::EntityPropertiesChange look;
    look.textures = *textures;
    platform::set_object_properties(player, look);
}

void DefaultTable::player_set_animation(ObjectHandle player, const std::string& anim_name,
                                        std::optional<double> speed) {
    const std::string name = platform::object_player_name(player);
    auto& playing = player_looks.player_anim;
    // A call that changes only the speed ends here; choose_pose erases the entry first when it
    // needs a new speed.
    if (const auto it = playing.find(name); it != playing.end() && it->second == anim_name) return;
    const PlayerModelDef* model = worn_model(*this, name);
    if (!model) return;
    const auto frames = model->animations.find(anim_name);
    if (frames == model->animations.end()) return;
    // Recorded only once the model and its frames are found, so a failed request does not block a
    // later one for the same pose.
    playing[name] = anim_name;
    // Without a speed of either kind the engine's own (0) applies.
    platform::set_object_animation(player, frames->second, speed.value_or(model->animation_speed.value_or(0)), 0);
}

namespace default_files {

void player() {
    // Registered before the join hook can run, since player_set_model would otherwise choose the
    // sprite.
    default_().player_register_model("character.x", character_model());
    platform::on_player_join([](ObjectHandle player) { default_().player_set_model(player, "character.x"); });
    platform::on_player_leave([](ObjectHandle player) {
        const std::string name = platform::object_player_name(player);
        auto& looks = default_().player_looks;
        looks.player_model.erase(name);
        looks.player_textures.erase(name);
        looks.player_anim.erase(name);
        looks.player_sneak.erase(name);
    });
    platform::on_server_step([](double) {
        DefaultTable& table = default_();
        for (const ObjectHandle player : platform::connected_players()) choose_pose(table, player);
    });
}

}  // namespace default_files

}  // namespace mods
