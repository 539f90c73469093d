#pragma once
// The push and pull engine: moves rows of nodes by one node with their metadata, for the
// movestones and for pistons, with the registries of stoppers, unmovable entities and move
// callbacks.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/node_record.hpp"
#include "platform/storage_records.hpp"

namespace mods::zintra {

// A node's metadata as taken before a move; shared by the copies of a row, never changed.
using MvpsMeta = std::shared_ptr<const platform::NodeMetaSnapshot>;

// One node of a row: as read, where it stands, and (once pushed) its metadata.
struct MvpsRecord {
    platform::NodeRecord node;
    platform::Position pos;
    MvpsMeta meta;
};
using MvpsStack = std::vector<MvpsRecord>;

struct MovedNode {
    platform::Position pos;
    platform::Position oldpos;
    platform::NodeRecord node;
    MvpsMeta meta;
};
using MovedNodes = std::vector<MovedNode>;

// Whether a node blocks a push: given the node, the push direction, the row and the node's
// index in the row (from 1).
using MvpsStopperFn =
    std::function<bool(const platform::NodeRecord&, const platform::Vector&, const MvpsStack&, std::size_t)>;
using MvpsMoveCallback = std::function<void(const MovedNodes&)>;

struct MvpsRegistries {
    std::map<std::string, MvpsStopperFn, std::less<>> stoppers;  // an empty function stands for true
    std::set<std::string, std::less<>> unmov;
    std::vector<MvpsMoveCallback> on_move;
};
MvpsRegistries& mvps_registries();

void register_mvps_stopper(const std::string& nodename, MvpsStopperFn get_stopper = {});
bool is_mvps_stopper(const platform::NodeRecord& node, const platform::Vector& pushdir, const MvpsStack& stack,
                     std::size_t stackid);
void register_mvps_unmov(const std::string& objectname);
bool is_mvps_unmov(std::string_view objectname);
void register_on_mvps_move(MvpsMoveCallback callback);

// "air" or a liquid; every other node, an unknown one included, is solid.
bool mvps_is_free(const platform::NodeRecord& node);

// The solid row from pos along dir, at most `maximum` nodes; nothing when it is longer or
// meets an area that is not loaded.
std::optional<MvpsStack> mvps_get_stack(const platform::Position& pos, const platform::Vector& dir, int maximum);

struct MvpsPushed {
    MvpsStack stack;   // the row at its new positions
    MvpsStack former;  // a copy at its former positions
};
// Moves the row at pos one node along dir, whole or not at all.
std::optional<MvpsPushed> mvps_push(const platform::Position& pos, const platform::Vector& dir, int maximum);
void mvps_process_stack(const MvpsStack& stack);

struct MvpsPulled {
    platform::Position pos;
    platform::NodeRecord node;
};
// Pulls the one node at pos + dir back to pos.
std::vector<MvpsPulled> mvps_pull_single(const platform::Position& pos, const platform::Vector& dir);
// Pulls the solid row behind a mover at pos one node nearer to it: every solid node up to the
// first free or unloaded one, whatever its length, stoppers included.
void mvps_pull_all(const platform::Position& pos, const platform::Vector& direction);
// Carries the objects at the tip of a pushed row and, sideways, those standing on it.
void mvps_move_objects(const platform::Position& pos, const platform::Vector& dir, const MvpsStack& nodestack);

}  // namespace mods::zintra

namespace mods {
void load_duvidiz_mvps();
}
