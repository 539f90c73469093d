#pragma once
// The delayer's own fields, kept on each of its type definitions.
#include <string>

namespace mods::zintra {

struct Delayer {
    double delayer_time = 0;
    std::string delayer_onstate;   // off twins
    std::string delayer_offstate;  // on twins
};

}  // namespace mods::zintra
