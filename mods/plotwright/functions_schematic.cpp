// Regions as schematic text: one line per node, "X Y Z NAME PARAM1 PARAM2", and the old
// table format read as data.
#include <charconv>
#include <cmath>
#include <array>
#include <map>

#include "mods/plotwright/old_schematic.hpp"
#include "mods/plotwright/plotwright.hpp"
#include "mods/plotwright/region_cells.hpp"
#include "platform/content_registry.hpp"
#include "platform/voxel_world.hpp"

namespace mods {

using namespace plotwright_parts;
using platform::Position;

namespace {

void append_number(std::string& out, std::int64_t n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Content ids of the names a text gives, looked up once each; nothing for "ignore" and the
// empty name, which are never written. A name no module defines is kept as it is, as the map
// keeps one read from storage, but only so many of them and none too long: a text beyond
// that is refused whole, so that one file cannot use up the content ids.
class NameIds {
public:
    static constexpr std::size_t max_unknown_names = 256;
    static constexpr std::size_t max_name_bytes = 256;

    std::optional<platform::ContentId> id(std::string_view name) {
        auto it = ids_.find(name);
        if (it != ids_.end()) return it->second;
        std::optional<platform::ContentId> id;
        if (name != "ignore" && !name.empty()) {
            if (platform::lookup_node_def(name)) {
                id = platform::node_content_id(name);
            } else if (name.size() > max_name_bytes) {
                refused_ = "a node name is longer than " + std::to_string(max_name_bytes) + " bytes";
            } else if (++unknown_ > max_unknown_names) {
                refused_ = "it names more than " + std::to_string(max_unknown_names) + " nodes not defined here";
            } else {
                id = platform::node_content_id(name);
                if (*id == platform::node_content_id("ignore")) id.reset();  // no content id left
            }
        }
        ids_.emplace(std::string(name), id);
        return id;
    }
    const std::optional<std::string>& refused() const { return refused_; }

private:
    std::map<std::string, std::optional<platform::ContentId>, std::less<>> ids_;
    std::size_t unknown_ = 0;
    std::optional<std::string> refused_;
};

// The 128-cube tiles the cells land in, each as the box of its cells: what a load must have
// loaded.
std::vector<CellBox> tile_boxes(const std::vector<CellWriter::Placed>& cells) {
    std::map<std::array<std::int64_t, 3>, CellBox> tiles;
    std::array<std::int64_t, 3> last_key{};
    CellBox* last = nullptr;
    for (const CellWriter::Placed& c : cells) {
        const std::array<std::int64_t, 3> key{floor_div(c.pos[0], tile_side), floor_div(c.pos[1], tile_side),
                                              floor_div(c.pos[2], tile_side)};
        if (!last || key != last_key) {
            const auto [it, added] = tiles.try_emplace(key, CellBox{c.pos, c.pos});
            last = &it->second, last_key = key;
            if (added) continue;
        }
        for (Axis a = 0; a < 3; ++a)
            last->lo[a] = std::min(last->lo[a], c.pos[a]), last->hi[a] = std::max(last->hi[a], c.pos[a]);
    }
    std::vector<CellBox> boxes;
    boxes.reserve(tiles.size());
    for (const auto& [key, box] : tiles) boxes.push_back(box);
    return boxes;
}

PlotwrightTable::Loaded past_the_edge() { return {0, "it reaches past the world's edge"}; }

std::optional<std::string> too_many(std::size_t nodes) {
    if (static_cast<std::int64_t>(nodes) <= max_cells) return std::nullopt;
    return "it holds more than " + std::to_string(max_cells) + " nodes";
}

// Loads the cells' area and writes them, or writes nothing and says why.
PlotwrightTable::Loaded write_loaded(std::vector<CellWriter::Placed> cells, const NameIds& names) {
    if (names.refused()) return {0, names.refused()};
    if (auto refused = load_cells(tile_boxes(cells))) return {0, std::move(refused)};
    ContentInfo info;
    CellWriter writer(info);
    writer.place(std::move(cells));
    return {writer.written(), std::nullopt};
}

// Whole-number coordinates of a node written at origin + offset, when inside the world.
std::optional<Vec3> target_of(const Vec3& origin, const double offset[3]) {
    Vec3 at;
    for (Axis a = 0; a < 3; ++a) {
        const double v = std::floor(static_cast<double>(origin[a]) + offset[a] + 0.5);
        if (!(v >= -world_limit && v <= world_limit)) return std::nullopt;
        at[a] = static_cast<std::int64_t>(v);
    }
    return at;
}

// The line pattern at `i`: three signed numbers, a word and two unsigned numbers separated by
// whitespace, then the rest of the line and the line breaks after it. Answers where the scan
// goes on, or nothing when no match begins at `i`.
struct Line {
    double offset[3];
    std::string_view name;
    std::int64_t param1, param2;
};

class LineScanner {
public:
    explicit LineScanner(std::string_view text) : s_(text) {}

    std::optional<std::size_t> match(std::size_t i, Line& line) const {
        for (double& o : line.offset) {
            if (!signed_number(i, o) || !spaces(i)) return std::nullopt;
        }
        const std::size_t start = i;
        while (i < s_.size() && !is_space(s_[i])) ++i;
        if (i == start) return std::nullopt;
        line.name = s_.substr(start, i - start);
        if (!spaces(i) || !digits(i, line.param1) || !spaces(i) || !digits(i, line.param2)) return std::nullopt;
        while (i < s_.size() && s_[i] != '\r' && s_[i] != '\n') ++i;
        while (i < s_.size() && (s_[i] == '\r' || s_[i] == '\n')) ++i;
        return i;
    }

private:
    bool spaces(std::size_t& i) const {
        const std::size_t start = i;
        while (i < s_.size() && is_space(s_[i])) ++i;
        return i != start;
    }
    // Digits; a number too long to be any node's gives a value beyond every limit.
    bool digits(std::size_t& i, std::int64_t& value) const {
        const std::size_t start = i;
        value = 0;
        while (i < s_.size() && is_digit(s_[i])) {
            if (value < (std::int64_t{1} << 40)) value = value * 10 + (s_[i] - '0');
            ++i;
        }
        return i != start;
    }
    bool signed_number(std::size_t& i, double& value) const {
        std::size_t at = i;
        const bool negative = at < s_.size() && s_[at] == '-';
        if (at < s_.size() && (s_[at] == '-' || s_[at] == '+')) ++at;
        std::int64_t magnitude = 0;
        if (!digits(at, magnitude)) return false;
        i = at;
        value = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
        return true;
    }

    std::string_view s_;
};

}  // namespace

std::pair<std::string, std::int64_t> PlotwrightTable::serialize(const Position& a, const Position& b) {
    const CellBox region = region_of(a, b);
    ContentInfo info;
    const BoxCells cells = read_cells(region, info);
    std::int64_t count = 0;
    for (const Cell& c : cells.cells) count += c.id != info.air() && c.id != info.ignore();
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 28);
    std::size_t k = 0;
    Vec3 p;
    for (p[0] = 0; p[0] < region.extent(0); ++p[0])
        for (p[1] = 0; p[1] < region.extent(1); ++p[1])
            for (p[2] = 0; p[2] < region.extent(2); ++p[2]) {
                const Cell& c = cells.cells[k++];
                if (c.id == info.air() || c.id == info.ignore()) continue;
                if (!text.empty()) text += '\n';
                append_number(text, p[0]);
                text += ' ';
                append_number(text, p[1]);
                text += ' ';
                append_number(text, p[2]);
                text += ' ';
                text += info.name(c.id);
                text += ' ';
                append_number(text, c.param1);
                text += ' ';
                append_number(text, c.param2);
            }
    return {std::move(text), count};
}

PlotwrightTable::Loaded PlotwrightTable::deserialize(const Position& origin, std::string_view text) {
    const Vec3 o = to_vec(origin);
    const LineScanner scanner(text);
    NameIds names;
    std::vector<CellWriter::Placed> cells;
    Line line;
    for (std::size_t i = 0; i < text.size() && !names.refused();) {
        const auto next = scanner.match(i, line);
        if (!next) {
            ++i;
            continue;
        }
        i = *next;
        if (line.param1 > 255 || line.param2 > 255) continue;
        const auto id = names.id(line.name);
        if (!id) continue;
        const auto at = target_of(o, line.offset);
        if (!at) return past_the_edge();
        cells.push_back({*at, {*id, static_cast<std::uint8_t>(line.param1), static_cast<std::uint8_t>(line.param2)}});
        if (auto refused = too_many(cells.size())) return {0, std::move(refused)};
    }
    return write_loaded(std::move(cells), names);
}

PlotwrightTable::Loaded PlotwrightTable::deserialize_old(const Position& origin, std::string_view text) {
    const auto nodes = read_old_schematic(text);
    if (!nodes) return {};
    if (auto refused = too_many(nodes->size())) return {0, std::move(refused)};
    const Vec3 o = to_vec(origin);
    NameIds names;
    std::vector<CellWriter::Placed> cells;
    auto param = [](const std::optional<double>& v) -> std::optional<std::uint8_t> {
        if (!v) return std::uint8_t{0};
        if (!(*v >= 0 && *v <= 255) || std::floor(*v) != *v) return std::nullopt;
        return static_cast<std::uint8_t>(*v);
    };
    for (const OldNode& n : *nodes) {
        const double offset[3] = {n.x, n.y, n.z};
        const auto id = names.id(n.name);
        const auto p1 = param(n.param1), p2 = param(n.param2);
        if (!id || !p1 || !p2) continue;
        const auto at = target_of(o, offset);
        if (!at) return past_the_edge();
        cells.push_back({*at, {*id, *p1, *p2}});
    }
    return write_loaded(std::move(cells), names);
}

}  // namespace mods
