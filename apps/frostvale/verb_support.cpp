/*
 * Helpers that verb handlers share: a player lookup by name and ready-made refusals.
 */
#include <string>

#include "apps/frostvale/verbs.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/objects.hpp"

namespace console {

Answer wrong_arguments(const char* form) { return Answer::refused(std::string("expected: ") + form); }

// Callers test for null and answer with `unknown_player`, as `snowbiome` does.
engine::PlayerRecord* known_player(engine::Server& server, std::string_view name) {
    return server.objects().player_by_name(name);
}

Answer unknown_player(std::string_view name) {
    return Answer::refused("player " + std::string(name) + " is not known in this run (join first)");
}

}  // namespace console
