#pragma once
// The logic gates: diode, not, nand, and, xor, lying flat and facing by param2.
#include <optional>
#include <string>
#include <vector>

#include "mods/master-zintra/duvidiz/zintra.hpp"

namespace mods::zintra {

struct GateKind {
    std::string name;
    int inputnumber = 1;
};

// The gate kinds in their order.
std::vector<GateKind> gates();

// The kind a gate node names in its definition.
struct GateField {
    std::string duvidiz_gate;
};

RuleList gate_get_output_rules(const platform::NodeRecord& node);
RuleList gate_get_input_rules_oneinput(const platform::NodeRecord& node);
RuleList gate_get_input_rules_twoinputs(const platform::NodeRecord& node);
// The gate's output for its kind from the ports in its own frame.
bool gate_output(const std::string& kind, bool a, bool b, bool d);
void update_gate(const platform::Position& pos, const platform::NodeRecord& node,
                 const std::optional<ChangeInput>& rule, const std::string& newstate);

}  // namespace mods::zintra
