#pragma once
// What the functions of a run's environment share: its limits, the allocator's count, the
// budgets used so far and the caller's input, reached from the state's allocator data.
#include <chrono>
#include <cstddef>

#include <lua.hpp>

#include "mods/master-zintra/duvidiz_ridivozadudor/sandbox.hpp"
#include "mods/master-zintra/run_clock.hpp"

namespace mods::ridivozadudor {

struct RunContext {
    const Limits* limits = nullptr;
    const RunInput* input = nullptr;
    std::size_t used = 0;  // bytes held by the state
    std::size_t cap = 0;
    long instructions = 0;
    long pattern_steps = 0;
    int prints = 0;
    int interrupts = 0;
    zintra::RunClock::time_point deadline;
    bool timed = false;        // the run is going on: its time counts
    bool out_of_time = false;  // an allocation was refused because the time was up
};

inline RunContext& context_of(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return *static_cast<RunContext*>(ud);
}

// Ends the run with an error once its time is up.
inline void check_deadline(lua_State* L) {
    if (zintra::RunClock::now() > context_of(L).deadline) luaL_error(L, "The program ran too long");
}

// Puts the bounded string.rep, find, match, gmatch and gsub into the table at the top.
void add_bounded_string_functions(lua_State* L);

}  // namespace mods::ridivozadudor
