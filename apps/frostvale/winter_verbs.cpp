// The winter verbs: the weather, and where the generator makes a snow biome near a point, and what lies there.
#include <cmath>
#include <string>
#include <vector>

#include "apps/frostvale/console_text.hpp"
#include "apps/frostvale/verb_table.hpp"
#include "apps/frostvale/verbs.hpp"
#include "engine/client/player_actions.hpp"
#include "engine/core/server.hpp"
#include "engine/objects/player_record.hpp"
#include "engine/world/emerge.hpp"
#include "mods/snow/src/falling_snow.hpp"
#include "mods/snow/src/mapgen.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace console {

namespace {

using Handler = Answer (*)(VerbContext&, const Args&);

constexpr int search_step = 16;
constexpr int chunk_side = 80;
constexpr int chunk_offset = 32;  // chunk (0, 0, 0) spans -32..47
// Deep in a snow biome: every such column is in the biome, also where the biome's edge is smooth.
constexpr double deep_cold = 0.73;
constexpr const char* counted[] = {"default:snow", "default:dirt_with_snow", "default:ice", "snow:needles"};

// The first column deep in a snow biome on squares growing around (x, z), every search_step nodes.
std::optional<platform::Position> nearest_cold_column(int x, int z, int radius) {
    for (int r = 0; r <= radius; r += search_step)
        for (int dz = -r; dz <= r; dz += search_step)
            for (int dx = -r; dx <= r; dx += search_step) {
                if (std::abs(dx) != r && std::abs(dz) != r) continue;
                const double cx = x + dx, cz = z + dz;
                if (mods::snow_mapgen::cold_at(cx, cz) > deep_cold) return platform::Position{cx, 0, cz};
            }
    return std::nullopt;
}

double chunk_low(double v) { return std::floor((v + chunk_offset) / chunk_side) * chunk_side - chunk_offset; }

// snowbiome X Z RADIUS [NAME]: finds the nearest column deep in a snow biome, loads the map chunk at
// ground level around it and counts its winter nodes; NAME is then set on the ground there.
Answer snowbiome(VerbContext& context, const Args& args) {
    const bool placing = args.given(3);
    if (placing) {
        const auto* player = known_player(context.server, args.text(3));
        if (!player) return unknown_player(args.text(3));
        if (!player->online) return Answer::refused(args.text(3) + " is not online");
    }

    const auto column = nearest_cold_column(int(args.whole(0)), int(args.whole(1)), int(args.whole(2)));
    if (!column) return Answer::listing({});
    const platform::Position lo{chunk_low(column->x), -chunk_offset, chunk_low(column->z)};
    const platform::Position hi{lo.x + chunk_side - 1, lo.y + chunk_side - 1, lo.z + chunk_side - 1};
    if (const auto loaded = engine::emerge_area(context.server, lo, hi); loaded.refused)
        return Answer::refused(*loaded.refused);

    std::vector<std::string> lines{
        "snowbiome " + real_text(column->x) + "," + real_text(column->z) +
        " cold=" + real_text(std::round(mods::snow_mapgen::cold_at(column->x, column->z) * 1000) / 1000)};
    std::string counts = "count";
    for (const char* name : counted)
        counts += " " + std::string(name) + "=" + std::to_string(platform::find_nodes_in_box(lo, hi, {name}).size());
    lines.push_back(counts);

    if (placing) {
        double ground = hi.y;
        while (ground > lo.y) {
            const auto* def = platform::lookup_node_def(platform::read_node({column->x, ground, column->z}).name);
            if (def && (def->walkable || def->liquid_kind != "none")) break;
            --ground;
        }
        const auto moved = engine::actions::move_to(context.server, args.text(3), {column->x, ground + 0.5, column->z});
        if (!moved.ok) return Answer::of(moved);
        lines.push_back("player " + args.text(3) + " at " + position_text({column->x, ground + 0.5, column->z}));
    }
    return Answer::listing(std::move(lines));
}

// weather snow|none: starts or stops the snowfall, as the weather's own change does.
Answer weather(VerbContext&, const Args& args) {
    const std::string& weather = args.text(0);
    if (weather != "snow" && weather != "none") return wrong_arguments("weather snow|none");
    if (!mods::snow_weather::snowfall_running()) return Answer::refused("snowfall is switched off in this world");
    mods::snow_weather::set_weather(weather);
    return Answer::done(weather == "snow" ? "it snows" : "it does not snow");
}

const std::vector<Verb<Handler>>& winter_verbs() {
    static const std::vector<Verb<Handler>> table = {
        {"snowbiome",
         "snowbiome X Z RADIUS [NAME]",
         {{Kind::whole, "X", -30000, 30000},
          {Kind::whole, "Z", -30000, 30000},
          {Kind::whole, "RADIUS", 0, 4000},
          {Kind::word, "NAME", -unbounded, unbounded, true}},
         snowbiome},
        {"weather", "weather snow|none", {{Kind::word, "WEATHER"}}, weather},
    };
    return table;
}

}  // namespace

std::optional<Answer> run_winter_verb(VerbContext& context, const Words& words) {
    const auto* verb = find_verb(winter_verbs(), words[0]);
    if (!verb) return std::nullopt;
    const auto args = read_verb_args(*verb, words, 1);
    if (!args) return Answer::refused(args.error());
    return verb->handler(context, *args);
}

}  // namespace console
