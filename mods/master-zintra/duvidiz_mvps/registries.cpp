// The registries of stoppers, unmovable entity names and move callbacks.
#include "mods/master-zintra/duvidiz_mvps/mvps.hpp"
#include "platform/content_registry.hpp"
#include "platform/module.hpp"

namespace mods::zintra {

// Keeps the tables that decide how nodes react to being pushed: stopper functions by node name, a
// set of unmovable object names and a list of move callbacks. The register functions fill them and
// the queries read them, all through the one state this accessor returns.
MvpsRegistries& mvps_registries() { return platform::module_state<MvpsRegistries>(); }

void register_mvps_stopper(const std::string& nodename, MvpsStopperFn get_stopper) {
    // A second registration for a node name replaces the first.
    mvps_registries().stoppers.insert_or_assign(nodename, std::move(get_stopper));
}

bool is_mvps_stopper(const platform::NodeRecord& node, const platform::Vector& pushdir, const MvpsStack& stack,
                     std::size_t stackid) {
    const auto& stoppers = mvps_registries().stoppers;
    const auto found = stoppers.find(node.name);
    if (found == stoppers.end()) return false;
    // A name registered with an empty function stops in every case; otherwise the function
    // decides.
    return !found->second || found->second(node, pushdir, stack, stackid);
}

void register_mvps_unmov(const std::string& objectname) { mvps_registries().unmov.insert(objectname); }

bool is_mvps_unmov(std::string_view objectname) { return mvps_registries().unmov.contains(objectname); }

void register_on_mvps_move(MvpsMoveCallback callback) { mvps_registries().on_move.push_back(std::move(callback)); }

bool mvps_is_free(const platform::NodeRecord& node) {
    if (node.name == "air") return true;
    const platform::NodeDef* def = platform::lookup_node_def(node.name);
    // A node without a definition counts as not free.
    return def && def->liquid_kind != "none";
}

}  // namespace mods::zintra
