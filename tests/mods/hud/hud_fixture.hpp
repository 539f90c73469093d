#pragma once
// The base module and the survival HUD, player "ann" joined on a stage at y 200, the HUD's
// step handler already registered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/client/player_actions.hpp"
#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/objects.hpp"
#include "mods/default/default.hpp"
#include "mods/hud/hud.hpp"
#include "platform/inventory.hpp"
#include "platform/objects.hpp"
#include "platform/voxel_world.hpp"
#include "tests/support/test_server.hpp"

namespace hud_test {

using Settings = std::vector<std::pair<std::string, std::string>>;

inline std::vector<engine::ModuleEntry> hud_modules(const std::filesystem::path& hud_dir,
                                                    std::vector<engine::ModuleEntry> before = {}) {
    std::vector<engine::ModuleEntry> modules{{"default", {}, mods::load_default}};
    for (auto& m : before) modules.push_back(std::move(m));
    modules.push_back({"hud", hud_dir, mods::load_hud});
    return modules;
}

class HudFixture {
public:
    explicit HudFixture(Settings settings = {}, std::vector<engine::ModuleEntry> before = {},
                        const std::string& conf = "")
        : hud_dir_(conf_dir(conf)),
          t_(hud_modules(hud_dir_, std::move(before)), frostvale_test::fresh_world_dir(), std::move(settings)) {
        t_.server().map().emerge_area({-16, 192, -16}, {15, 215, 15});
        platform::write_node({0, 200, 0}, {"default:stone"});
        join("ann");
        run(3);  // past the HUD's start and the bars' half second
    }
    HudFixture(const HudFixture&) = delete;
    ~HudFixture() {
        std::error_code ec;
        std::filesystem::remove_all(hud_dir_, ec);
    }

    // The HUD's module directory, holding "hud.conf" when a text is given.
    static std::filesystem::path conf_dir(const std::string& conf) {
        auto dir = frostvale_test::fresh_world_dir();
        if (!conf.empty()) std::ofstream(dir / "hud.conf") << conf;
        return dir;
    }

    platform::ObjectHandle join(const std::string& name) {
        EXPECT_TRUE(engine::actions::join(t_.server(), name).ok);
        EXPECT_TRUE(engine::actions::move_to(t_.server(), name, {0, 200.5, 0}).ok);
        return platform::find_player(name);
    }
    platform::ObjectHandle ann() { return platform::find_player("ann"); }
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 10 + 0.5); i < n; ++i) t_.server().step(0.1);
    }
    platform::StackValue hunger_slot(const std::string& name = "ann") {
        return platform::get_slot(*platform::player_inventory(platform::find_player(name)), "hunger", 1);
    }
    // The statbar's number on the player's screen, by its texture; -1 when there is none.
    int bar(const std::string& texture, const std::string& name = "ann") {
        const auto* player = t_.server().objects().player_by_name(name);
        for (const auto& [id, spec] : player->view.hud)
            if (spec.text == texture) return std::stoi(spec.number);
        return -1;
    }
    // Sets hunger as eating or the step would, and the bars catch up.
    void set_hunger(int value) {
        mods::hud().hunger["ann"] = value;
        mods::hud().set_hunger(ann());
    }

    std::filesystem::path hud_dir_;
    frostvale_test::TestServer t_;
};

}  // namespace hud_test
