#pragma once
// Movement constants and the settings that change them.
namespace engine {

class Server;

inline constexpr double default_gravity = 9.81;  // nodes per second squared

// The setting movement_gravity when it is a finite number, else default_gravity.
double movement_gravity(Server& server);
// Reports (once, as the world opens) a movement setting that is set but not usable.
void report_unusable_movement_settings(Server& server);

}  // namespace engine
