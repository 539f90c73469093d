/*
 * Starts server objects to check their boot, and checks that a module is listed after the modules
 * it needs. The order rule is tried through check_module_order alone and then through
 * Server::load_modules, which must apply it before a module runs.
 */
#include <gtest/gtest.h>

#include "tests/support/test_server.hpp"

TEST(ServerBoot, CreatesWorldDirectory) {
    frostvale_test::TestServer t;
    EXPECT_TRUE(std::filesystem::exists(t.dir()));
    EXPECT_TRUE(engine::has_active());
}

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/server/module_order.hpp"
#include "mods/modules.hpp"

namespace {

// Turns the exception into text so that a table can hold the expected result; an empty string
// means the order was accepted.
std::string order_error(const std::vector<engine::ModuleEntry>& modules) {
    try {
        engine::check_module_order(modules);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(ModuleOrder, AModuleWhoseNeedsDoNotLoadBeforeItIsNamed) {
    const engine::ModuleEntry base{"base", {}, {}};
    const engine::ModuleEntry tools{"tools", {}, {}, {"base"}};
    const engine::ModuleEntry both{"both", {}, {}, {"base", "tools"}};
    const struct {
        std::vector<engine::ModuleEntry> modules;
        std::string error;
    } cases[] = {
        {{base, tools, both}, ""},
        {{tools, base}, "module \"tools\" needs \"base\", which loads after it"},
        {{base, both, tools}, "module \"both\" needs \"tools\", which loads after it"},
        {{tools}, "module \"tools\" needs \"base\", which is not in the module list"},
    };
    for (const auto& c : cases) EXPECT_EQ(order_error(c.modules), c.error);
    // The game's own module list has to obey the same rule.
    EXPECT_EQ(order_error(mods::game_modules()), "");
}

TEST(ModuleOrder, TheServerRefusesToStartAndRunsNoModule) {
    bool ran = false;
    // Both modules set the same flag, so it stays false only if neither was started.
    const engine::ModuleEntry early{"early", {}, [&] { ran = true; }, {"late"}};
    const engine::ModuleEntry late{"late", {}, [&] { ran = true; }};
    engine::ServerConfig config;
    config.modules = {early, late};
    config.storage = false;
    engine::Server server(std::move(config));
    EXPECT_THROW(server.load_modules(), std::invalid_argument);
    EXPECT_FALSE(ran);
}
