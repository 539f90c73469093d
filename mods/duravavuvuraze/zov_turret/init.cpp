/*
 * Registers a turret node, the shot entity it fires and the turret's recipe. A periodic action
 * runs turret_action on placed turrets; it first brings the team stored in the node's metadata in
 * line with the land's owner, then calls shoot_from for each player in range who is not on that
 * team. Each shot then lives by itself through shot_step, which ages it, deals its damage and
 * removes it. Team membership and land ownership both come from the shared zov() table.
 */
#include "mods/duravavuvuraze/zov_turret/zov_turret.hpp"

#include <string>

#include "mods/duravavuvuraze/zov/zov.hpp"
#include "platform/content_registry.hpp"
#include "platform/node_metadata.hpp"
#include "platform/objects.hpp"
#include "platform/sound.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

using platform::ObjectHandle;
using platform::Position;

namespace {

const std::string turret_name = "zov_turret:turret";
const std::string shot_name = "zov_turret:arrow_entity";

// The velocity is the aim offset times ARROW_VELOCITY, so a distant target gets a faster shot: an
// offset of (6, 1, 8) gives (12, 2, 16). The aim is one unit above the target's position, and the
// shot starts half a unit above the turret's centre, at the tip of its post.
void shoot_from(const Position& p, ObjectHandle target) {
    const Position q = platform::object_position(target);
    const platform::Vector aim{q.x - p.x, q.y + 1 - p.y, q.z - p.z};
    const ObjectHandle shot = platform::spawn_entity({p.x, p.y + 0.5, p.z}, shot_name);
    // A failed spawn ends the attempt here, before the velocity and the sound.
    if (!shot) return;
    platform::set_object_velocity(shot, aim * ARROW_VELOCITY);
    platform::SoundPlayParams sound;
    sound.pos = p;
    sound.gain = 1.0;
    sound.max_hear_distance = 50;
    platform::play_sound("laser", sound);
}

void turret_action(const Position& p) {
    ZovTable& z = zov();
    const platform::NodeMeta meta = platform::node_meta(p);
    std::string team = platform::get_text(meta, "team");
    // The land's owner overrides the stored team, so a turret changes sides when its land does. On
    // land without an owner it keeps the team it had. The metadata is written only on a change,
    // not on each run.
    if (const auto owner = z.area.get_area(p); owner && *owner != team) {
        team = *owner;
        platform::set_text(meta, "team", team);
        platform::set_text(meta, "info_text", "Owned by " + team);
    }
    for (ObjectHandle object : platform::objects_in_radius(p, 15)) {
        if (!platform::object_is_player(object)) continue;
        // Players without a record are passed over.
        const auto* record = z.player(platform::object_player_name(object));
        // A record without a team is on no side, so every turret shoots it.
        if (record && (record->team.empty() || record->team != team)) shoot_from(p, object);
    }
}

void shot_step(platform::EntityInstance& self, double dtime) {
    // The pointer form of any_cast gives null when the entity's own data is not a TurretShot, and
    // such an entity is left alone.
    auto* shot = std::any_cast<TurretShot>(&self.own);
    if (!shot) return;
    shot->timer += dtime;
    const Position s = platform::object_position(self.object);
    bool gone = false;
    if (shot->timer > 2) gone = true;
    // Damage falls once per shot, because the shot is removed in the same step. It takes health
    // from every player within 1.5, whatever their team.
    if (shot->timer > 0.2) {
        for (ObjectHandle object : platform::objects_in_radius(s, 1.5))
            if (platform::object_is_player(object))
                platform::set_object_hp(object, platform::object_hp(object) - ARROW_DAMAGE);
        gone = true;
    }
    const platform::NodeName node = platform::read_node(platform::node_position_of(s)).name;
    // The shot starts at the turret's upper face, so its first steps may still read the turret's
    // own node; without this exception it would vanish there.
    if (node != "air" && node != turret_name) gone = true;
    // Removal waits until the end, so the object is removed once even when several conditions
    // hold.
    if (gone) platform::remove_object(self.object);
}

}  // namespace

void load_zov_turret() {
    platform::NodeDef turret;
    turret.description = "Team Turret";
    turret.draw_kind = "nodebox";
    turret.param1_mode = "light";
    turret.face_textures = std::vector<platform::TextureSpec>(6, "default_stone.png");
    // Three boxes stacked in height: a base up to 0, a thin plate up to 0.1875 and a narrow post
    // up to 0.5.
    turret.node_box = platform::BoxSpec{"fixed",
                                        {{-0.5, -0.5, -0.5, 0.5, 0, 0.5},
                                         {-0.4375, 0, -0.4375, 0.43125, 0.1875, 0.43125},
                                         {-0.1875, 0.1875, -0.1875, 0.1875, 0.5, 0.1875}},
                                        {},
                                        {},
                                        {}};
    turret.groups = {{"cracky", 3}, {"stone", 1}};
    turret.on_created = [](const Position& p) {
        platform::set_text(platform::node_meta(p), "info_text", "Unowned turret");
    };
    turret.on_placed = [](const Position& p, ObjectHandle placer, const platform::StackValue&,
                          const platform::PointedTarget&) {
        const auto* record = placer ? zov().player(platform::object_player_name(placer)) : nullptr;
        // A turret needs a side from the start: without a placer, a record or a team, the new node
        // is replaced by air.
        if (!record || record->team.empty()) {
            platform::write_node(p, {"air"});
            return false;
        }
        const platform::NodeMeta meta = platform::node_meta(p);
        platform::set_text(meta, "team", record->team);
        platform::set_text(meta, "info_text", "Owned by " + record->team);
        return false;
    };
    platform::define_node(turret_name, std::move(turret));

    // A 1 in 4 chance every quarter of a second lets each turret act about once a second on
    // average.
    platform::PeriodicNodeAction action;
    action.node_names = {turret_name};
    action.interval = 0.25;
    action.chance = 4;
    action.action = [](const Position& p, const platform::NodeRecord&, int, int) { turret_action(p); };
    platform::add_periodic_node_action(std::move(action));

    platform::EntityType shot;
    shot.initial_properties.physical = false;
    shot.initial_properties.visual_size = {0.2, 0.2, 0.2};
    shot.initial_properties.textures = {"bullet.png"};
    shot.initial_properties.collision_box = {-0.17, -0.17, -0.17, 0.17, 0.17, 0.17};
    // Must hold the type that shot_step casts to, or shots would neither age nor disappear.
    shot.own_defaults = TurretShot{};
    shot.on_step = shot_step;
    platform::define_entity_type(shot_name, std::move(shot));

    const std::string mese = "default:mese_crystal", gold = "default:gold_ingot";
    platform::CraftRecipe recipe;
    recipe.output = turret_name;
    // A checkerboard of five mese crystals and four gold ingots.
    recipe.recipe = {{mese, gold, mese}, {gold, mese, gold}, {mese, gold, mese}};
    platform::define_craft_recipe(std::move(recipe));
}

}  // namespace mods
