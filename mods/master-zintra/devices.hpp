#pragma once
// The circuit device modules' entries, each in its own directory, loaded after the core.

namespace mods {
void load_duvidiz_materials();
void load_duvidiz_insulated();
void load_duvidiz_extrawires();
void load_duvidiz_switch();
void load_duvidiz_torch();
void load_duvidiz_blinkyplant();
void load_duvidiz_powerplant();
void load_duvidiz_solarpanel();
void load_duvidiz_hydroturbine();
void load_duvidiz_pressureplates();
void load_duvidiz_button();
void load_duvidiz_walllever();
void load_duvidiz_receiver();
void load_duvidiz_lamp();
void load_duvidiz_lightstone();
void load_duvidiz_noteblock();
void load_duvidiz_random();
void load_duvidiz_delayer();
void load_duvidiz_gates();
}  // namespace mods
