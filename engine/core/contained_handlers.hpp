#pragma once
// Running game handlers each on its own: one that throws is logged (under `what`) and the
// others still run, so that what the engine settles after them is settled whatever they do.
#include <cstddef>
#include <string>

#include "engine/core/server.hpp"

namespace engine {

// Calls `call(handler)` for every handler of the list, each inside Server::guarded. The list
// may grow while it runs; handlers added join the run.
template <class Handlers, class Call>
void run_each_contained(Server& server, const Handlers& handlers, const std::string& what, Call&& call) {
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        const auto handler = handlers[i];  // a copy: the list may reallocate while it runs
        server.guarded(what.c_str(), [&] { call(handler); });
    }
}

}  // namespace engine
