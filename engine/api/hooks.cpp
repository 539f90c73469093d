// Registering handlers of the engine's events. Each joins the end of its hook's list, so a
// handler registered while the game runs comes after every earlier one.
#include "platform/hooks.hpp"

#include <utility>

#include "engine/core/server.hpp"
#include "engine/mapgen/chunk_generator.hpp"

namespace platform {

namespace {

// Looked up afresh on every call, so a handler joins the lists of the server that is active when
// it is registered.
engine::Hooks& hooks() { return engine::active().hooks(); }

// An empty handler would fail every time the hook fires; it is not registered.
template <class List, class Fn> void append(List& list, Fn&& handler) {
    // The forward hands on the rvalue each caller below passes, so a handler's captured state is
    // moved towards the list and not copied.
    if (handler) list.add(std::forward<Fn>(handler));
}

}  // namespace

void on_server_step(std::function<void(double)> handler) { append(hooks().server_step, std::move(handler)); }
void on_new_player(std::function<void(ObjectHandle)> handler) { append(hooks().new_player, std::move(handler)); }
void on_player_join(std::function<void(ObjectHandle)> handler) { append(hooks().player_join, std::move(handler)); }
void on_player_leave(std::function<void(ObjectHandle)> handler) { append(hooks().player_leave, std::move(handler)); }
void on_player_death(std::function<void(ObjectHandle)> handler) { append(hooks().player_death, std::move(handler)); }
// The handler's bool goes to the hook's list as it is; what the answer means is settled where the
// hook fires, not here.
void on_player_respawn(std::function<bool(ObjectHandle)> handler) {
    append(hooks().player_respawn, std::move(handler));
}
void on_node_placed(
    std::function<bool(const Position&, const NodeRecord&, ObjectHandle, const NodeRecord&, const StackValue&)>
        handler) {
    append(hooks().node_placed, std::move(handler));
}
void on_node_dug(std::function<void(const Position&, const NodeRecord&, ObjectHandle)> handler) {
    append(hooks().node_dug, std::move(handler));
}
void on_node_punched(std::function<void(const Position&, const NodeRecord&, ObjectHandle)> handler) {
    append(hooks().node_punched, std::move(handler));
}
void on_form_fields(std::function<bool(ObjectHandle, const std::string&, const FormFields&)> handler) {
    append(hooks().form_fields, std::move(handler));
}
void on_chunk_generated(std::function<void(const Position&, const Position&, std::uint64_t)> handler) {
    append(hooks().chunk_generated, std::move(handler));
}
// The handler takes a buffer that the hook does not supply, so it is registered inside a lambda
// with the hook's own signature.
void on_chunk_generated_in_buffer(
    std::function<void(VoxelBuffer&, const Position&, const Position&, std::uint64_t)> handler) {
    // Tested here because append could not catch it: a lambda around an empty handler is itself a
    // callable that counts as present, and it would fail only when a chunk is generated.
    if (!handler) return;
    // This is the list on_chunk_generated uses too, so handlers of both kinds share one order of
    // registration.
    hooks().chunk_generated.add(
        [pass = std::move(handler)](const Position& min, const Position& max, std::uint64_t seed) {
            // The generator is looked up when the hook fires and is not captured at registration,
            // so the lambda holds nothing but the handler it owns.
            engine::active().chunk_generator().run_buffer_pass(pass, min, max, seed);
        });
}
void on_mapgen_init(std::function<void(const MapGeneratorParams&)> handler) {
    append(hooks().mapgen_init, std::move(handler));
}
void on_shutdown(std::function<void()> handler) { append(hooks().shutdown, std::move(handler)); }
void on_world_saved(std::function<void()> handler) { append(hooks().world_saved, std::move(handler)); }

// A constant: it says nothing about whether a handler has been registered through on_mapgen_init.
bool has_mapgen_init_hook() { return true; }

}  // namespace platform
