// The rule presets and the two signal states.
#include "mods/master-zintra/duvidiz/zintra.hpp"

namespace mods::duvidiz_files {

using zintra::Rule;
using zintra::RuleList;

namespace {
Rule offset(int x, int y, int z) {
    Rule r;
    r.x = x, r.y = y, r.z = z;
    return r;
}
}  // namespace

void presets() {
    auto& t = zintra::zintra();
    t.state = {};
    // The flat wires' twelve joins: the four sides on the level, one up and one down.
    zintra::RuleVec all;
    for (int dy : {0, 1, -1}) {
        all.push_back(offset(1, dy, 0));
        all.push_back(offset(-1, dy, 0));
        all.push_back(offset(0, dy, 1));
        all.push_back(offset(0, dy, -1));
    }
    t.rules.default_ = zintra::share(RuleList::flat(all));
    t.rules.flat =
        zintra::share(RuleList::flat({offset(1, 0, 0), offset(-1, 0, 0), offset(0, 0, 1), offset(0, 0, -1)}));
    // A wall button or lever feeds the receiver two nodes behind it.
    t.rules.buttonlike_get = [](const platform::NodeRecord& node) {
        static constexpr int behind[4][3] = {{0, 0, 2}, {2, 0, 0}, {0, 0, -2}, {-2, 0, 0}};
        const auto& b = behind[node.param2 < 4 ? node.param2 : 1];  // other axes: +x, as facing 1
        return RuleList::flat({offset(b[0], b[1], b[2])});
    };
}

}  // namespace mods::duvidiz_files
