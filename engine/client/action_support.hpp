#pragma once
// What every player action shares: finding the acting player, running game callbacks
// guarded, and the pointing rules.
#include <functional>
#include <string>
#include <string_view>

#include "engine/client/player_actions.hpp"
#include "platform/definitions.hpp"

namespace engine {

// The online player of that name; nullptr with `refusal` set otherwise.
PlayerRecord* online_actor(Server& server, std::string_view name, ActionResult& refusal);
// The same for a player who must be alive to act.
PlayerRecord* living_actor(Server& server, std::string_view name, ActionResult& refusal);

// Runs the action's game part inside Server::guarded under the name `what`; a callback that
// throws stops it, and the answer says so.
ActionResult guarded_action(Server& server, const std::string& what, const std::function<ActionResult()>& body);

// The definition of a node name; the unknown node's for a name that is not a node.
const platform::NodeDef& node_def_of(Server& server, std::string_view node_name);

// Whether the player, holding what it holds, can point at a node of that type: pointable,
// and a liquid only with an item that points at liquids.
bool can_point_at(Server& server, const PlayerRecord& player, const platform::NodeDef& def);

// How far the player reaches with what it holds: the wielded item's range (the hand's when
// the hand is empty), plus a small margin for where on the node the player points.
double reach_of(Server& server, const PlayerRecord& player);
// Whether the node at `pos` lies within the player's reach, measured from its eyes to the
// node's centre; else a refusal saying so.
bool within_reach(Server& server, const PlayerRecord& player, const platform::Position& pos, ActionResult& refusal);

// The same for an object, measured from the player's eyes to the object's position:
// "object ID is out of reach of NAME (D away, reach R)".
bool object_within_reach(Server& server, const PlayerRecord& player, platform::ObjectHandle object,
                         ActionResult& refusal);

// The node pointed at `pos`: loaded, within reach and pointable, else a refusal.
// On success `node` holds what is there.
bool pointed_node(Server& server, const PlayerRecord& player, const platform::Position& pos, platform::NodeRecord& node,
                  ActionResult& refusal);

// Whether the face is a unit step along one axis.
bool is_face_step(const platform::Vector& face);

// "(x,y,z)".
std::string where(const platform::Position& pos);

}  // namespace engine
