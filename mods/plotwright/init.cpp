// The world-editing module: its privilege, table and markers, the punch selection and the
// twenty chat commands, each typed with two slashes ("//set default:stone").
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "mods/plotwright/command_words.hpp"
#include "mods/plotwright/mark.hpp"
#include "mods/plotwright/plotwright.hpp"
#include "mods/plotwright/region_cells.hpp"
#include "mods/plotwright/touched_boxes.hpp"
#include "platform/chat.hpp"
#include "platform/content_registry.hpp"
#include "platform/hooks.hpp"
#include "platform/module.hpp"
#include "platform/objects.hpp"
#include "platform/settings.hpp"

namespace mods {

PlotwrightTable& plotwright() { return platform::module_state<PlotwrightTable>(); }

namespace {

using namespace plotwright_parts;
using platform::Position;

// Shared by the privilege's definition in load_plotwright and by define, which puts it on each
// command; the two must stay the same.
constexpr const char* privilege = "plotwright";
// Saved regions are read whole; a larger file is not opened.
constexpr std::uintmax_t max_schematic_bytes = std::uintmax_t{1} << 30;

// This and the two helpers below return nothing, so a handler can report a problem and stop in one
// statement, as in return tell(...).
void tell(std::string_view player, const std::string& text) { platform::send_chat_to_player(player, text); }

std::string count_text(std::int64_t n) { return std::to_string(n); }

void invalid_usage(std::string_view player, std::string_view param) {
    tell(player, "Invalid usage: " + std::string(param));
}

void not_online(std::string_view player) { tell(player, "Player " + std::string(player) + " is not online"); }

// The caller's corners; nothing (and the caller told) when a needed one is unset.
struct Corners {
    // Kept in the order they were selected, not sorted; region_of or sort_pos puts them in order
    // where that matters.
    Position a, b;
};
std::optional<Corners> both_corners(std::string_view player) {
    auto& t = plotwright();
    const auto a = t.pos1.find(player), b = t.pos2.find(player);
    if (a == t.pos1.end() || b == t.pos2.end()) {
        tell(player, "No Plotwright region selected");
        return std::nullopt;
    }
    // These are copies, so /move can shift the stored corners afterwards while its handler still
    // holds the region it started from.
    return Corners{a->second, b->second};
}
// For commands that build from a single point (cylinders, spiral, load); position 2 may be unset
// and is not looked at.
std::optional<Position> corner1(std::string_view player) {
    auto& t = plotwright();
    const auto a = t.pos1.find(player);
    if (a == t.pos1.end()) {
        tell(player, "No Plotwright region selected");
        return std::nullopt;
    }
    return a->second;
}

// Regions larger than this are refused whole, before anything changes.
bool region_fits(std::string_view player, const Corners& c) {
    const std::int64_t volume = PlotwrightTable::volume(c.a, c.b);
    if (volume <= max_cells) return true;
    tell(player,
         "Plotwright region too large: " + count_text(volume) + " nodes (at most " + count_text(max_cells) + ")");
    return false;
}

// Loads the boxes a command reads and writes; false, with the caller told why and nothing
// changed, when they cannot all be loaded.
bool area_loaded(std::string_view player, const std::vector<CellBox>& boxes) {
    const auto refused = load_cells(boxes);
    if (!refused) return true;
    tell(player, "Plotwright cannot load the area: " + *refused);
    return false;
}

// Resolves "?" to the caller's look axis, multiplying `number` by its sign. Nothing while the
// caller is offline.
bool resolve_axis(std::string_view player, Axis& axis, std::int64_t* number = nullptr) {
    // A named axis leaves the number alone. With "?", a caller looking towards negative z who
    // typed 5 ends up with axis 2 and -5.
    if (axis != look_axis) return true;
    const auto look = PlotwrightTable::player_axis(player);
    if (!look) {
        not_online(player);
        return false;
    }
    axis = look->first;
    // Flip, transpose and rotate pass no number, so for them the look direction picks the axis and
    // its sign is dropped.
    if (number) *number *= look->second;
    return true;
}

// The name carries one slash of its own, which is the second of the two the player types. Going
// through here is what puts the privilege on a command, so a new command should be added this way
// too.
void define(std::string_view name, std::string params, std::string description,
            std::function<void(const std::string&, const std::string&)> handler) {
    platform::ChatCommandDef def;
    def.params = std::move(params);
    def.description = std::move(description);
    def.privileges = {privilege};
    def.handler = std::move(handler);
    platform::define_chat_command(name, std::move(def));
}

// --- selection ---

void set_corner_here(const std::string& player, int corner) {
    const platform::ObjectHandle object = platform::find_player(player);
    if (!object) return not_online(player);
    const Position at = platform::object_position(object);
    // Floored, not cut towards zero, so that positions below zero land in the right cell: -0.5
    // gives -1, where cutting would give 0.
    const Position p{std::floor(at.x), std::floor(at.y), std::floor(at.z)};
    auto& t = plotwright();
    (corner == 1 ? t.pos1 : t.pos2).insert_or_assign(player, p);
    // The marker calls are given only the player's name, so the corner has to be in the table
    // before they run.
    corner == 1 ? t.mark_pos1(player) : t.mark_pos2(player);
    tell(player, "Plotwright position " + std::to_string(corner) + " set to " + platform::position_text(p));
}

// Runs on node punches by anyone. The player's set_pos entry holds the state: absent means not
// selecting, 1 waits for the first corner, 2 for the second.
void on_punch(const Position& pos, const platform::NodeRecord&, platform::ObjectHandle puncher) {
    const std::string player = platform::object_player_name(puncher);
    // An empty name means the puncher is not a player, so there is no selection to update.
    if (player.empty()) return;
    auto& t = plotwright();
    const auto state = t.set_pos.find(player);
    if (state == t.set_pos.end()) return;
    if (state->second == 1) {
        t.pos1.insert_or_assign(player, pos);
        // The next punch now sets position 2. Position 2 from an earlier selection stays in force
        // until then.
        state->second = 2;
        t.mark_pos1(player);
        tell(player, "Plotwright region position 1 set to " + platform::position_text(pos));
    } else {
        t.pos2.insert_or_assign(player, pos);
        // Ends the selection, so later punches change nothing until /p set is used again. The
        // iterator is dead after this line and must not be used below it.
        t.set_pos.erase(state);
        t.mark_pos2(player);
        tell(player, "Plotwright region position 2 set to " + platform::position_text(pos));
    }
}

void register_selection_commands() {
    define("/reset", "", "Reset the region so that it is empty", [](const std::string& player, const std::string&) {
        auto& t = plotwright();
        t.pos1.erase(player);
        t.pos2.erase(player);
        // Called after both erasures, so that the markers are brought in line with a selection
        // that no longer exists.
        t.mark_pos1(player);
        t.mark_pos2(player);
        tell(player, "Plotwright region reset");
    });
    define("/mark", "", "Show markers at the region positions", [](const std::string& player, const std::string&) {
        plotwright().mark_pos1(player);
        plotwright().mark_pos2(player);
        tell(player, "Plotwright region marked");
    });
    define("/pos1", "", "Set Plotwright region position 1 to the player's location",
           [](const std::string& player, const std::string&) { set_corner_here(player, 1); });
    define("/pos2", "", "Set Plotwright region position 2 to the player's location",
           [](const std::string& player, const std::string&) { set_corner_here(player, 2); });
    define("/p", "set/get", "Set Plotwright region by punching two nodes, or display the current Plotwright region",
           [](const std::string& player, const std::string& param) {
               auto& t = plotwright();
               if (param == "set") {
                   // Starts again at the first corner even when a selection was half done. The
                   // stored corners stay until punches replace them.
                   t.set_pos.insert_or_assign(player, 1);
                   tell(player, "Select positions by punching two nodes");
               } else if (param == "get") {
                   // Each corner is reported by itself, so a half-made selection shows one
                   // position and one "not set".
                   for (int corner : {1, 2}) {
                       const auto& corners = corner == 1 ? t.pos1 : t.pos2;
                       const auto it = corners.find(player);
                       const std::string label = "Plotwright position " + std::to_string(corner);
                       tell(player, it == corners.end() ? label + " not set"
                                                        : label + ": " + platform::position_text(it->second));
                   }
               } else {
                   tell(player, "Unknown subcommand: " + param);
               }
           });
}

void register_volume_command() {
    define("/volume", "", "Display the volume of the current Plotwright region",
           [](const std::string& player, const std::string&) {
               const auto c = both_corners(player);
               if (!c) return;
               // Both corners belong to the region: (0, 0, 0) and (2, 3, 4) give 3*4*5 = 60 nodes.
               // No node is read, so neither the size limit nor loading applies here.
               const CellBox box = region_of(c->a, c->b);
               tell(player, "Current Plotwright region has a volume of " + count_text(box.volume()) + " nodes (" +
                                count_text(box.extent(0)) + "*" + count_text(box.extent(1)) + "*" +
                                count_text(box.extent(2)) + ")");
           });
}

// --- fill and shapes ---

void register_fill_commands() {
    define("/set", "<node>", "Set the current Plotwright region to <node>",
           [](const std::string& player, const std::string& param) {
               const auto c = both_corners(player);
               if (!c) return;
               const auto name = PlotwrightTable::resolve_node_name(param);
               if (!name) return tell(player, "Invalid node name: " + param);
               // The size is tested first and the || stops there, so an oversized region is never
               // loaded and the player gets a single message. The other region commands keep this
               // order.
               if (!region_fits(player, *c) || !area_loaded(player, {region_of(c->a, c->b)})) return;
               tell(player, count_text(PlotwrightTable::set(c->a, c->b, *name)) + " nodes set");
           });
    define("/replace", "<search node> <replace node>",
           "Replace all instances of <search node> with <place node> in the current Plotwright region",
           [](const std::string& player, const std::string& param) {
               const auto c = both_corners(player);
               if (!c) return;
               // The fields are views into param, so they are valid only while the handler runs. A
               // third word makes the whole text invalid instead of being ignored.
               const auto words = fields(param, 2);
               if (!words) return invalid_usage(player, param);
               const auto search = PlotwrightTable::resolve_node_name((*words)[0]);
               if (!search) return tell(player, "Invalid search node name: " + std::string((*words)[0]));
               const auto replacement = PlotwrightTable::resolve_node_name((*words)[1]);
               if (!replacement) return tell(player, "Invalid replace node name: " + std::string((*words)[1]));
               if (!region_fits(player, *c) || !area_loaded(player, {region_of(c->a, c->b)})) return;
               // Unlike /set, this reports only the nodes that matched, which may be 0.
               tell(player,
                    count_text(PlotwrightTable::replace(c->a, c->b, *search, *replacement)) + " nodes replaced");
           });
    // Builds both cylinder commands from one body. The flag is captured by value because the
    // handler runs long after this lambda has returned.
    const auto define_cylinder = [](bool hollow) {
        const std::string shape = hollow ? "hollow cylinder" : "cylinder";
        define(hollow ? "/hollowcylinder" : "/cylinder", "x/y/z/? <length> <radius> <node>",
               "Add " + shape +
                   " at Plotwright position 1 along the x/y/z/? axis with length <length> and radius <radius>, "
                   "composed of <node>",
               [hollow](const std::string& player, const std::string& param) {
                   const auto base = corner1(player);
                   if (!base) return;
                   const auto words = fields(param, 4);
                   // When the text does not split into four fields, all three values stay empty,
                   // so the single test below covers both a wrong field count and an unreadable
                   // field.
                   const auto axis_read = words ? axis_word((*words)[0]) : std::nullopt;
                   const auto length_read = words ? signed_number((*words)[1]) : std::nullopt;
                   const auto radius_read = words ? unsigned_number((*words)[2]) : std::nullopt;
                   if (!axis_read || !length_read || !radius_read) return invalid_usage(player, param);
                   Axis axis = *axis_read;
                   std::int64_t length = *length_read;
                   const std::int64_t radius = *radius_read;
                   // Must come before the length is checked or used, as looking in a negative
                   // direction turns the length round and the cylinder then grows the other way.
                   if (!resolve_axis(player, axis, &length)) return;
                   const auto name = PlotwrightTable::resolve_node_name((*words)[3]);
                   if (!name) return tell(player, "Invalid node name: " + std::string((*words)[3]));
                   // Length and radius are bounded first, and the || keeps the product from being
                   // formed with larger values, which could overflow. The product is the box
                   // around the cylinder, not its own nodes: radius 5 and length 10 count as
                   // 11*11*10 = 1210, hollow or not.
                   if (std::abs(length) > world_extent || radius > world_limit ||
                       (2 * radius + 1) * (2 * radius + 1) * std::abs(length) > max_cells)
                       return invalid_usage(player, param);
                   // A length of zero has no box to load; the call below then answers 0 and the
                   // player is told that 0 nodes were added.
                   if (length != 0 && !area_loaded(player, {cylinder_box(to_vec(*base), axis, length, radius)})) return;
                   const std::int64_t n = hollow ? PlotwrightTable::hollow_cylinder(*base, axis, length, radius, *name)
                                                 : PlotwrightTable::cylinder(*base, axis, length, radius, *name);
                   tell(player, count_text(n) + " nodes added");
               });
    };
    define_cylinder(true);
    define("/spiral", "<size> <node>", "Add spiral at Plotwright position 1 with size <size>, composed of <node>",
           [](const std::string& player, const std::string& param) {
               const auto base = corner1(player);
               if (!base) return;
               const auto found = number_and_last_word(param);
               if (!found) return invalid_usage(player, param);
               const auto name = PlotwrightTable::resolve_node_name(found->second);
               if (!name) return tell(player, "Invalid node name: " + std::string(found->second));
               // The spiral reaches size*size - 1 nodes along z: at most the world's extent.
               const std::int64_t size = found->first;
               // Dividing avoids the overflow that size*size could give, with the same outcome:
               // were the extent 100, size 10 would pass (10 > 10 is false) and 11 would be
               // refused (11 > 9). The first test keeps zero out of the division.
               if (size < 0 || (size > 0 && size > world_extent / size)) return invalid_usage(player, param);
               // Size 0 is accepted but has no box, so loading is skipped and 0 nodes are
               // reported.
               if (size > 0 && !area_loaded(player, {spiral_box(to_vec(*base), size)})) return;
               tell(player, count_text(PlotwrightTable::spiral(*base, found->first, *name)) + " nodes changed");
           });
    define_cylinder(false);
}

// --- copy, move, stack ---

void register_copy_commands() {
    // One row per command; the three share their parsing and checks and differ in the boxes they
    // load and the function they call.
    struct Shift {
        const char* name;
        const char* params;
        const char* description;
        const char* verb;
    };
    const Shift shifts[] = {
        {"/copy", "x/y/z/? <amount>", "Copy the current Plotwright region along the x/y/z/? axis by <amount> nodes",
         "copied"},
        {"/move", "x/y/z/? <amount>", "Move the current Plotwright region along the x/y/z/? axis by <amount> nodes",
         "moved"},
        {"/stack", "x/y/z/? <count>", "Stack the current Plotwright region along the x/y/z/? axis <count> times",
         "stacked"},
    };
    for (const Shift& s : shifts) {
        // Copied into strings that the handler captures by value, since the table and the loop
        // variable are gone when the command runs. The name later selects the branch.
        const std::string name = s.name, verb = s.verb;
        define(name, s.params, s.description, [name, verb](const std::string& player, const std::string& param) {
            const auto c = both_corners(player);
            if (!c) return;
            const auto words = fields(param, 2);
            const auto axis_read = words ? axis_word((*words)[0]) : std::nullopt;
            const auto amount_read = words ? signed_number((*words)[1]) : std::nullopt;
            if (!axis_read || !amount_read) return invalid_usage(player, param);
            Axis axis_value = *axis_read;
            std::int64_t amount_value = *amount_read;
            if (!resolve_axis(player, axis_value, &amount_value)) return;
            const Axis* axis = &axis_value;
            const std::int64_t* amount = &amount_value;
            // Checked in this order so that no product can overflow.
            if (std::abs(*amount) > world_extent) return invalid_usage(player, param);
            const CellBox region = region_of(c->a, c->b);
            // Keeps count times extent within the world's extent, without forming the product
            // first. For a region 10 wide the count may be at most a tenth of that extent.
            if (name == "/stack" && std::abs(*amount) > world_extent / std::max<std::int64_t>(region.extent(*axis), 1))
                return invalid_usage(player, param);
            if (!region_fits(player, *c)) return;
            std::vector<CellBox> boxes;
            if (name == "/copy") {
                // Two separate boxes, so a copy to a far place does not load everything between
                // source and target.
                boxes = {region, region.shifted(*axis, *amount)};
            } else if (name == "/move") {
                // A move is written in one pass over the span from region to target, so the gap is
                // loaded as well: x 0 to 3 moved by 10 needs 0 to 13.
                boxes = {bounding_box(region, region.shifted(*axis, *amount))};
            } else {
                const std::int64_t copies = std::abs(*amount);
                // region_fits has bounded only the source; this bounds all the copies together,
                // again by division so that the product cannot overflow.
                if (copies > max_cells / region.volume())
                    return tell(player, "Plotwright stack too large: " + count_text(copies) + " copies of " +
                                            count_text(region.volume()) + " nodes (at most " + count_text(max_cells) +
                                            " nodes)");
                // The copies lie side by side, so the source and the last copy enclose them all: x
                // 0 to 3 stacked -2 times puts the last one at -8 to -5, and the box is -8 to 3.
                boxes = {bounding_box(region, region.shifted(*axis, *amount * region.extent(*axis)))};
            }
            if (!area_loaded(player, boxes)) return;
            std::int64_t n = 0;
            if (name == "/copy") {
                n = PlotwrightTable::copy(c->a, c->b, *axis, *amount);
            } else if (name == "/stack") {
                n = PlotwrightTable::stack(c->a, c->b, *axis, *amount);
            } else {
                n = PlotwrightTable::move(c->a, c->b, *axis, *amount);
                auto& t = plotwright();
                // The selection follows the moved nodes, so a second /move acts on the same ones.
                // Copy and stack leave it on the source.
                for (auto* corners : {&t.pos1, &t.pos2}) {
                    // at() throws for a missing key, but both_corners has already found this
                    // player in both maps.
                    Position& p = corners->at(player);
                    // Pointers to the three coordinates let the axis number choose which one is
                    // shifted.
                    double* component[3] = {&p.x, &p.y, &p.z};
                    *component[*axis] += static_cast<double>(*amount);
                }
                t.mark_pos1(player);
                t.mark_pos2(player);
            }
            tell(player, count_text(n) + " nodes " + verb);
        });
    }
}

// --- transpose, flip, rotate ---

void register_turn_commands() {
    define("/transpose", "x/y/z/? x/y/z/?",
           "Transpose the current Plotwright region along the x/y/z/? and x/y/z/? axes",
           [](const std::string& player, const std::string& param) {
               const auto c = both_corners(player);
               if (!c) return;
               const auto words = fields(param, 2);
               auto u = words ? axis_word((*words)[0]) : std::nullopt;
               auto w = words ? axis_word((*words)[1]) : std::nullopt;
               if (!u || !w) return invalid_usage(player, param);
               if (!resolve_axis(player, *u) || !resolve_axis(player, *w)) return;
               // Compared only after "?" is resolved: "? x" names one axis twice when the caller
               // looks along x, and "? ?" does so whichever way they look.
               if (*u == *w) return tell(player, "Invalid usage: axes are the same");
               if (!region_fits(player, *c)) return;
               const CellBox region = region_of(c->a, c->b);
               // Unequal sides make the result reach outside the region: 5 by 3 becomes 3 by 5
               // from the same min corner. Both boxes are read and written, so both must be
               // loaded.
               if (!area_loaded(player, {region, transposed_box(region, *u, *w)})) return;
               tell(player, count_text(PlotwrightTable::transpose(c->a, c->b, *u, *w)) + " nodes transposed");
           });
    define("/flip", "x/y/z/?", "Flip the current Plotwright region along the x/y/z/? axis",
           [](const std::string& player, const std::string& param) {
               const auto c = both_corners(player);
               if (!c) return;
               auto axis = axis_word(param);
               if (!axis) return invalid_usage(player, param);
               if (!resolve_axis(player, *axis)) return;
               // A flip mirrors the region within its own bounds, so no other box is needed.
               if (!region_fits(player, *c) || !area_loaded(player, {region_of(c->a, c->b)})) return;
               tell(player, count_text(PlotwrightTable::flip(c->a, c->b, *axis)) + " nodes flipped");
           });
    define("/rotate", "<axis> <angle>",
           "Rotate the current Plotwright region around the axis <axis> by angle <angle> (90 degree increment)",
           [](const std::string& player, const std::string& param) {
               const auto c = both_corners(player);
               if (!c) return;
               const auto words = fields(param, 2);
               auto axis = words ? axis_word((*words)[0]) : std::nullopt;
               const auto angle = words ? signed_number((*words)[1]) : std::nullopt;
               if (!axis || !angle) return invalid_usage(player, param);
               if (!resolve_axis(player, *axis)) return;
               // Negative angles and those beyond 360 pass; rotate brings them into 0 to 270, so
               // -90 turns as 270. A full turn changes nothing but still reports the region's
               // volume.
               if (*angle % 90 != 0) return tell(player, "Invalid usage: angle must be multiple of 90");
               if (!region_fits(player, *c)) return;
               const CellBox region = region_of(c->a, c->b);
               // The same plane that rotate works out for itself, so the box loaded below matches
               // the one its transpose step writes.
               const auto [u, w] = rotation_plane(*axis);
               std::vector<CellBox> boxes{region};
               // Only quarter turns go through a transpose and can leave the region; a half turn
               // is two flips inside it. For example 450 % 180 is 90, so the second box is added.
               if (*angle % 180 != 0) boxes.push_back(transposed_box(region, u, w));
               if (!area_loaded(player, boxes)) return;
               tell(player, count_text(PlotwrightTable::rotate(c->a, c->b, *axis, *angle)) + " nodes rotated");
           });
    define("/dig", "", "Dig the current Plotwright region", [](const std::string& player, const std::string&) {
        const auto c = both_corners(player);
        if (!c || !region_fits(player, *c) || !area_loaded(player, {region_of(c->a, c->b)})) return;
        // The number is the volume of the whole region, cells with nothing to dig included.
        tell(player, count_text(PlotwrightTable::dig(c->a, c->b)) + " nodes dug");
    });
}

// --- save and load ---

// A file name the player may use: not empty, no path separator, no "..", no control character.
bool file_name_is_usable(std::string_view name) {
    // Two dots are refused anywhere in the name, so "a..b" is turned down as well as "..".
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    // Read as unsigned so that bytes of 0x80 and above, as in UTF-8 names, are not taken for
    // negative values below 0x20.
    for (unsigned char ch : name)
        if (ch == '/' || ch == '\\' || ch < 0x20 || ch == 0x7f) return false;
    return true;
}

// The path as players see it in messages, relative to the world folder; the file itself is opened
// through world_dir().
std::string shown_path(std::string_view file) { return "schems/" + std::string(file) + ".plw"; }

bool write_file(const std::filesystem::path& dir, const std::string& file, const std::string& text) {
    if (!platform::world_is_stored()) return false;  // a run without storage writes nothing in the world
    std::error_code ec;
    // The error is not looked at here: if the folder could not be made, opening the temporary file
    // fails and reports it.
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path target = dir / (file + ".plw");
    // Written beside the target so that the rename stays within one folder. Until that rename, an
    // earlier save under this name is untouched, whatever goes wrong while writing.
    const std::filesystem::path temporary = dir / ("." + file + ".plw.tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Pushes buffered data out now, so that a write failure such as a full disk shows in the
        // stream's state before the file takes the target's place.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    // The inner block has closed the stream by now. The rename replaces an existing file of that
    // name.
    std::filesystem::rename(temporary, target, ec);
    if (!ec) return true;
    std::filesystem::remove(temporary, ec);
    return false;
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    // Tested before the buffer is allocated, as the file's size decides how much memory is taken.
    if (ec || size > max_schematic_bytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // A short read counts as a failure, so a file that shrank meanwhile is not loaded in part. An
    // empty file is no failure and gives an empty text.
    if (in.gcount() != static_cast<std::streamsize>(size)) return std::nullopt;
    return text;
}

void register_schematic_commands() {
    define("/save", "<file>", "Save the current Plotwright region to \"(world folder)/schems/<file>.plw\"",
           [](const std::string& player, const std::string& param) {
               const auto c = both_corners(player);
               if (!c) return;
               if (!file_name_is_usable(param)) return invalid_usage(player, param);
               if (!region_fits(player, *c) || !area_loaded(player, {region_of(c->a, c->b)})) return;
               // The count leaves out air and ignore nodes, which are not written to the text, so
               // it can be well below the region's volume.
               const auto [text, count] = PlotwrightTable::serialize(c->a, c->b);
               if (!write_file(platform::world_dir() / "schems", param, text))
                   return tell(player, "Could not save file to \"" + shown_path(param) + "\"");
               tell(player, count_text(count) + " nodes saved");
           });
    define("/load", "<file>",
           "Load nodes from \"(world folder)/schems/<file>.plw\" with position 1 of the current Plotwright region as "
           "the origin",
           [](const std::string& player, const std::string& param) {
               const auto origin = corner1(player);
               if (!origin) return;
               if (!file_name_is_usable(param)) return invalid_usage(player, param);
               const auto text = read_file(platform::world_dir() / "schems" / (param + ".plw"));
               if (!text) return tell(player, "Could not open file \"" + shown_path(param) + "\"");
               // A brace anywhere in the text selects the reader for the old table format. Neither
               // path needs area_loaded, because both load the area their nodes land in before
               // writing.
               const auto loaded = text->find('{') != std::string::npos
                                       ? PlotwrightTable::deserialize_old(*origin, *text)
                                       : PlotwrightTable::deserialize(*origin, *text);
               if (loaded.refused)
                   return tell(player, "Plotwright cannot load \"" + shown_path(param) + "\": " + *loaded.refused);
               tell(player, count_text(loaded.count) + " nodes loaded");
           });
}

}  // namespace

void load_plotwright() {
    platform::define_privilege(privilege, "Can use Plotwright commands");
    plotwright();
    register_markers();
    register_selection_commands();
    // Safe to call for each punch, since on_punch returns at once unless /p set has put the player
    // in set_pos.
    platform::on_node_punched(on_punch);
    register_volume_command();
    register_fill_commands();
    register_copy_commands();
    register_turn_commands();
    register_schematic_commands();
}

}  // namespace mods
