/*
 * Collects the settings and callbacks that describe items, tools, nodes and entities as plain data
 * with defaults, so a definition states just what differs. A node is also an item: its definition
 * extends the item one, so code holding an item definition may really have a node. Behaviour sits
 * in std::function fields that start empty, and calling an empty one throws
 * std::bad_function_call, so test a field before the call. For entities, a shared type holds the
 * callbacks and default fields, while each live object has its own record that those callbacks
 * receive and may change.
 */
#pragma once
// Item, tool, node and entity definitions as the game hands them to the engine.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/definition_kinds.hpp"
#include "platform/geometry.hpp"
#include "platform/media.hpp"
#include "platform/node_record.hpp"
#include "platform/objects_records.hpp"
#include "platform/own_fields.hpp"
#include "platform/stack.hpp"

namespace platform {

// A forward declaration is enough because on_dug takes the type by reference; code that reads a
// snapshot needs the full definition.
class NodeMetaSnapshot;

struct DigCap {
    // Look ratings up with find: operator[] would insert a missing rating with 0 seconds, turning
    // one that cannot be dug into one that can.
    std::map<int, double> times;  // rating 1..3 -> seconds; a rating not listed cannot be dug
    int uses = 0;                 // 0 = never wears
    int max_level = 0;
};

struct ToolCaps {
    double punch_interval = 1.0;
    int max_drop_level = 0;
    std::map<std::string, DigCap> dig_caps;
    std::map<std::string, int> damage_groups;
};

struct DropChoice {
    std::vector<std::string> items;  // ItemStrings
    int rarity = 1;
};

struct DropTable {
    std::optional<int> max_items;  // absent = no limit
    std::vector<DropChoice> items;
};

// What digging a node yields: the node itself (monostate), an ItemString ("" = nothing) or a table.
using NodeDrop = std::variant<std::monostate, std::string, DropTable>;

using UseCallback = std::function<std::optional<StackValue>(StackValue, ObjectHandle, const PointedTarget&)>;

struct ItemDef {
    std::string name;             // set by the defining operation
    ItemKind item_kind = "none";  // set by the defining operation
    std::string description;
    TextureSpec inventory_image;  // empty = the engine's own picture
    TextureSpec wield_image;
    Vector wield_scale{1, 1, 1};
    int max_stack = 99;
    GroupRatings groups;
    std::optional<ToolCaps> tool_caps;
    double range = 4.0;
    bool points_at_liquids = false;
    std::optional<std::string> placement_prediction;  // absent = the item's own name
    UseCallback on_use;
    UseCallback on_place;
    OwnFields own;

    // Lets a NodeDef be deleted through an ItemDef pointer and makes dynamic_cast possible.
    // Declaring it also suppresses the implicit move operations, so moving a definition copies
    // these item fields.
    virtual ~ItemDef() = default;
};

using NodeFormFields = std::map<std::string, std::string>;

struct NodeDef : ItemDef {
    DrawKind draw_kind = "normal";
    std::vector<TextureSpec> face_textures;
    std::vector<TextureSpec> surface_textures;
    double visual_scale = 1.0;
    int waving = 0;
    int alpha = 255;
    bool texture_alpha = false;
    // Optional because a default Colour is opaque black, which could not stand for no tint.
    std::optional<Colour> inside_tint;
    Param1Mode param1_mode = "none";
    Param2Mode param2_mode = "none";
    int light_source = 0;
    bool passes_sunlight = false;
    bool walkable = true;
    bool pointable = true;
    bool diggable = true;
    bool climbable = false;
    bool replaceable = false;
    bool ground_content = true;
    LiquidKind liquid_kind = "none";
    std::string liquid_flowing_name;
    std::string liquid_source_name;
    int liquid_viscosity = 0;
    bool liquid_renewable = true;
    int drowning = 0;
    int damage_per_second = 0;
    std::string freeze_melt_into;
    int initial_level = 0;
    // Starts as monostate, the variant's first alternative, so an untouched node drops itself;
    // assign "" to drop nothing.
    NodeDrop drop;
    std::optional<NodeSoundSet> sounds;
    std::optional<BoxSpec> node_box;
    std::optional<BoxSpec> selection_box;
    bool legacy_simple_facing = false;
    bool legacy_wall_mount = false;
    bool legacy_mineral = false;

    std::function<void(const Position&)> on_created;
    std::function<void(const Position&)> on_removing;
    std::function<void(const Position&, const NodeRecord&)> on_removed;
    std::function<bool(const Position&, ObjectHandle, const StackValue&, const PointedTarget&)> on_placed;
    // The metadata comes as a snapshot by reference, so copy it if it is needed after the call
    // returns.
    std::function<void(const Position&, const NodeRecord&, const NodeMetaSnapshot&, ObjectHandle)> on_dug;
    std::function<bool(const Position&, ObjectHandle)> allow_dig;
    std::function<void(const Position&, const NodeRecord&, ObjectHandle)> on_dig;
    std::function<void(const Position&, const NodeRecord&, ObjectHandle)> on_punch;
    // When set, standard_place_item uses this instead of placing, unless the placer sneaks.
    std::function<std::optional<StackValue>(const Position&, const NodeRecord&, ObjectHandle, const StackValue&)>
        on_right_click;
    std::function<bool(const Position&, double)> on_timer;
    std::function<void(const Position&, const std::string&, const NodeFormFields&, ObjectHandle)> on_form_submit;
    // Put and take share one signature, here and in the on_ pair below, so swapping them still
    // compiles.
    std::function<int(const Position&, const std::string&, int, const StackValue&, ObjectHandle)> allow_inventory_put;
    std::function<int(const Position&, const std::string&, int, const StackValue&, ObjectHandle)> allow_inventory_take;
    std::function<int(const Position&, const InventoryMove&, ObjectHandle)> allow_inventory_move;
    std::function<void(const Position&, const std::string&, int, const StackValue&, ObjectHandle)> on_inventory_put;
    std::function<void(const Position&, const std::string&, int, const StackValue&, ObjectHandle)> on_inventory_take;
    std::function<void(const Position&, const InventoryMove&, ObjectHandle)> on_inventory_move;
};

// One live object's own record: its type's name, its handle and the type's own fields, copied.
struct EntityInstance {
    std::string name;
    ObjectHandle object;
    // Cast to a reference of the exact stored type to change fields in place; a cast by value
    // yields a copy, and a wrong type throws std::bad_any_cast.
    std::any own;
};

// The own fields of the engine's dropped-item entity.
struct DroppedItem {
    std::string carried_item;  // ItemString; "" once taken
    bool physical_state = true;
    bool collect = false;
};

struct EntityType {
    EntityProperties initial_properties;
    // Copying duplicates the held value, but a shared_ptr inside it would still be shared between
    // objects. Left empty, it gives instances an empty `own`.
    std::any own_defaults;  // copied into each new instance's `own`

    std::function<void(EntityInstance&, const std::string& saved_text, std::int64_t stored_seconds)> on_activate;
    std::function<void(EntityInstance&, double dtime)> on_step;
    std::function<void(EntityInstance&, ObjectHandle puncher, double since_last_punch, const ToolCaps&,
                       const Vector& dir)>
        on_punch;
    std::function<void(EntityInstance&, ObjectHandle clicker)> on_right_click;
    std::function<std::string(EntityInstance&)> get_saved_text;
};

}  // namespace platform
