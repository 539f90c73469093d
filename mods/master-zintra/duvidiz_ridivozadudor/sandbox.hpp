#pragma once
// One run of a player's program in a fresh Lua 5.1 state: a capped allocator, an instruction
// budget and a deadline, and a global environment built only from the functions it lists.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "mods/master-zintra/port_model.hpp"
#include "platform/value.hpp"

namespace mods::ridivozadudor {

inline constexpr const char* binary_code_message = "You Hacker You! Don't use binary code!";

struct Limits {
    std::size_t memory = 1 << 20;   // bytes a run's state may hold
    long instructions = 1'000'000;  // virtual machine instructions a run may take
    double seconds = 0.008;         // processor time a run may take: one run fits in a step
    std::size_t code = 64 * 1024;   // program text; a longer submission is refused, not stored
    std::size_t mem = 64 * 1024;    // the memory table, stored
    std::size_t rep = 256 * 1024;   // a string.rep result
    std::size_t pattern_subject = 64 * 1024;
    long pattern_steps = 1'000'000;  // matcher steps of all pattern calls of a run
    int print_lines = 64;
    std::size_t print_chars = 1024;
    int interrupts = 64;              // interrupt() calls a run may make
    int depth = 16;                   // nesting of tables taken out of a run
    std::size_t entries = 16 * 1024;  // entries of tables taken out of a run
};

struct RunInput {
    std::string code;
    platform::Value mem;    // a table
    platform::Value event;  // a table
    zintra::ports::PortStates pin;
    zintra::ports::PortStates port;
    int heat = 0;
    int heat_max = 0;
    // interrupt(time, iid) with a finite time; iid as it left the run (nil when it cannot).
    std::function<void(double time, const platform::Value& iid)> interrupt;
    std::function<void(const std::string& line)> print;
};

struct RunOutput {
    std::optional<std::string> error;
    platform::Value mem;                            // the table the run was given, as it left it
    std::optional<zintra::ports::PortStates> port;  // nothing when `port` is no table
};

RunOutput run_program(const RunInput& input, const Limits& limits = {});

}  // namespace mods::ridivozadudor
