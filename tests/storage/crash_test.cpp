// The frostvale program killed (SIGKILL) at random points of a session that moves items between
// a player and a chest, saves, and runs long enough for periodic saves: after every kill the
// world reopens sound and every item is in exactly one place.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "engine/core/server.hpp"
#include "engine/map/map.hpp"
#include "engine/objects/player_record.hpp"
#include "engine/world/world_saver.hpp"
#include "tests/support/test_server.hpp"

namespace {

namespace fs = std::filesystem;

const engine::NodePos chest{1, 10, 0};
constexpr int dirt_total = 40;

// Runs the program on `world` with `script` as its standard input; `kill_after` ends it with
// SIGKILL after that long (unless it ended by itself). True when it ended by itself with status 0.
// `took` is set to how long it ran.
bool run_program(const fs::path& world, const fs::path& script, std::optional<std::chrono::milliseconds> kill_after,
                 std::chrono::milliseconds* took = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    struct Took {
        std::chrono::steady_clock::time_point start;
        std::chrono::milliseconds* out;
        ~Took() {
            if (out)
                *out = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        }
    } took_guard{start, took};
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(script.c_str(), O_RDONLY), out = open("/dev/null", O_WRONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        // Without damage: over twenty sessions' game time Ann would starve, and her bones hold the dirt.
        execl(FROSTVALE_BINARY, FROSTVALE_BINARY, "--world", world.c_str(), "--set", "enable_damage=false",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return false;
    int raw = 0;
    if (kill_after) {
        const auto until = std::chrono::steady_clock::now() + *kill_after;
        while (std::chrono::steady_clock::now() < until && waitpid(pid, &raw, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (waitpid(pid, &raw, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            return false;
        }
    } else {
        waitpid(pid, &raw, 0);
    }
    return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
}

std::string integrity(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
        answer = sqlite3_step(stmt) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return answer;
}

int dirt_in(const engine::InventoryLists& lists) {
    int count = 0;
    for (const auto& [name, list] : lists)
        for (const auto& stack : list)
            if (stack.name == "default:dirt") count += stack.count;
    return count;
}

struct StoredDirt {
    int in_player = 0, in_chest = 0;
};

// Read through the engine without the game: stored names and lists come back as stored.
StoredDirt stored_dirt(const fs::path& world) {
    frostvale_test::TestServer t({}, world);
    t.keep_dir();
    StoredDirt dirt;
    engine::PlayerRecord ann = engine::make_player_record("ann");
    if (engine::load_player(t.server(), ann)) dirt.in_player = dirt_in(ann.inventory);
    if (t.server().map().load_block(engine::block_containing(chest)))
        if (const engine::NodeMetaData* meta = t.server().map().meta(chest, false))
            dirt.in_chest = dirt_in(meta->lists);
    return dirt;
}

// Moves between Ann and the chest, steps that run periodic saves (about 90 of them), and a few
// explicit saves.
std::string session(std::mt19937& rng) {
    std::string lines = "join ann\nann at 1 11 0\n";
    for (int i = 0; i < 400; ++i) {
        const int count = 1 + static_cast<int>(rng() % 12);
        const int slot = 1 + static_cast<int>(rng() % 3);
        switch (rng() % 6) {
            case 0:
            case 1:
                lines += "ann move player:main:" + std::to_string(slot) + " node@1,10,0:main:" + std::to_string(slot) +
                         " " + std::to_string(count) + "\n";
                break;
            case 2:
            case 3:
                lines += "ann move node@1,10,0:main:" + std::to_string(slot) + " player:main:" + std::to_string(slot) +
                         " " + std::to_string(count) + "\n";
                break;
            case 4: lines += "step 4.7\n"; break;
            default: lines += rng() % 20 == 0 ? "save\n" : "step 1.9\n";
        }
    }
    return lines;
}

}  // namespace

TEST(CrashTest, KilledAnywhereTheWorldIsSoundAndEveryItemIsInOnePlace) {
    const fs::path dir = frostvale_test::fresh_world_dir(), world = dir / "world", script = dir / "script.txt";
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    std::ofstream(script) << "emerge -16 0 -16 16 20 16\n"
                             "setnode 1 10 0 default:chest\nsetnode 1 11 0 air\nsetnode 1 12 0 air\n"
                             "join ann\nann at 1 11 0\ngive ann default:dirt "
                          << dirt_total << "\nsave\n";
    ASSERT_TRUE(run_program(world, script, std::nullopt));
    const StoredDirt start = stored_dirt(world);
    ASSERT_EQ(start.in_player + start.in_chest, dirt_total);

    // A whole session first, to learn how long one runs; the kills fall anywhere within that.
    std::ofstream(script, std::ios::trunc) << session(rng);
    std::chrono::milliseconds whole{};
    ASSERT_TRUE(run_program(world, script, std::nullopt, &whole));
    int moved_into_chest = stored_dirt(world).in_chest > 0;
    int killed = 0;
    for (int round = 0; round < 20; ++round) {
        std::ofstream(script, std::ios::trunc) << session(rng);
        const auto kill_after = std::chrono::milliseconds(5 + rng() % (whole.count() * 4 / 5 + 1));
        killed += !run_program(world, script, kill_after);
        ASSERT_EQ(integrity(world / "map.sqlite"), "ok") << "round " << round;
        const StoredDirt dirt = stored_dirt(world);
        ASSERT_EQ(dirt.in_player + dirt.in_chest, dirt_total)
            << "round " << round << " killed after " << kill_after.count() << " ms of " << whole.count() << ": "
            << dirt.in_player << " in the player, " << dirt.in_chest << " in the chest";
        moved_into_chest += dirt.in_chest > 0;
    }
    EXPECT_GT(killed, 3) << "the sessions ended before their kill: the test shows little";
    EXPECT_GT(moved_into_chest, 0) << "the session never moved anything: the test shows nothing";
    std::error_code ec;
    fs::remove_all(dir, ec);
}
