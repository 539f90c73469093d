#pragma once
// The three families of console verbs. Each reads and checks every argument before it acts,
// so a refused line changes nothing. The server must be the active one.
#include <optional>

#include "apps/frostvale/answer.hpp"
#include "apps/frostvale/line_words.hpp"

namespace engine {
class Server;
struct PlayerRecord;
}  // namespace engine

namespace console {

struct VerbContext {
    engine::Server& server;
    bool shutdown_done = false;  // set by `shutdown`: the console ends after its answer
};

// Operator verbs, named by the first word (step, time, give, ...); nothing when the first
// word is not one of them.
std::optional<Answer> run_operator_verb(VerbContext& context, const Words& words);
// Inspection verbs, named by the first word (node, inv, player, ...).
std::optional<Answer> run_inspection_verb(VerbContext& context, const Words& words);
// The winter verbs: snowbiome X Z RADIUS [NAME], weather snow|none.
std::optional<Answer> run_winter_verb(VerbContext& context, const Words& words);
// The reference verbs: commands, object ID.
std::optional<Answer> run_reference_verb(VerbContext& context, const Words& words);
// Player verbs: join NAME, leave NAME and NAME VERB ...; nothing when the line is none of them.
std::optional<Answer> run_player_verb(VerbContext& context, const Words& words);

// "NAME dig X Y Z"-style forms of a verb for the reasons of refused lines.
Answer wrong_arguments(const char* form);
// The player of that name, online or known this run; nullptr otherwise.
engine::PlayerRecord* known_player(engine::Server& server, std::string_view name);
Answer unknown_player(std::string_view name);

}  // namespace console
