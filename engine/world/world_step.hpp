#pragma once
// The parts of one server step that act on the world, in the order Server::step runs them.
namespace engine {

class Server;

// Loads (and generates) blocks around players, saves and unloads far ones.
void update_active_area(Server& server);
// Runs node timers that are due.
void run_node_timers(Server& server, double dtime);
// Runs periodic node actions whose interval has passed.
void run_periodic_actions(Server& server, double dtime);
// Moves objects and runs their on_step; falling and attached nodes.
void step_objects(Server& server, double dtime);
// Gravity and walking of players, damage and breath, death.
void step_players(Server& server, double dtime);

}  // namespace engine
