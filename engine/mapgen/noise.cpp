/*
 * Computes gradient noise summed over octaves, for single points or for whole 2D and 3D grids.
 * Noise::make() checks the parameters and the constructor derives a seed, amplitude, frequency and
 * shift for each octave. Evaluation then splits each scaled coordinate into a lattice cell and an
 * offset, picks corner gradients by hash and blends them. The grid functions follow the same steps
 * as at() but cache axis splits and gradients, so a change to the arithmetic in one path has to be
 * made in the other too.
 */
#include "engine/mapgen/noise.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "engine/mapgen/hashing.hpp"

namespace engine::mapgen {
namespace {

// Coordinates past this magnitude (or not a number) are read as 0, so that the lattice
// index always fits its integer type.
constexpr double coordinate_limit = 1e15;

// Scales that bring one octave to roughly -1..1.
constexpr double scale_2d = 1.41421356237309505;
// An edge direction has two components of size 1, so at a cell's centre, where offsets are 0.5 in
// size, a corner contributes at most 0.5 + 0.5 = 1 and no correction is needed.
constexpr double scale_3d = 1.0;

struct Grad2 {
    double x, y;
};
struct Grad3 {
    double x, y, z;
};

// Sixteen unit directions, offset half a step from the axes.
const std::array<Grad2, 16> gradients_2d = [] {
    // The table is filled during program start-up because it calls std::cos and std::sin, so 2D
    // noise must not be evaluated from the static initialisers of other source files.
    std::array<Grad2, 16> table{};
    for (int k = 0; k < 16; ++k) {
        // The directions are 22.5 degrees apart and start at 11.25, so none of them runs along an
        // axis.
        const double angle = (k + 0.5) * (3.14159265358979323846 / 8.0);
        table[static_cast<std::size_t>(k)] = {std::cos(angle), std::sin(angle)};
    }
    return table;
}();

// The twelve cube edge directions, four repeated to fill sixteen.
constexpr std::array<Grad3, 16> gradients_3d{{{1, 1, 0},
                                              {-1, 1, 0},
                                              {1, -1, 0},
                                              {-1, -1, 0},
                                              {1, 0, 1},
                                              {-1, 0, 1},
                                              {1, 0, -1},
                                              {-1, 0, -1},
                                              {0, 1, 1},
                                              {0, -1, 1},
                                              {0, 1, -1},
                                              {0, -1, -1},
                                              {1, 1, 0},
                                              {-1, 1, 0},
                                              {0, -1, 1},
                                              {0, -1, -1}}};

// Runs from 0 at t = 0 to 1 at t = 1 with first and second derivatives of zero at both ends, which
// keeps cell borders from showing as creases. For example, fade(0.25) is about 0.104 and fade(0.5)
// is 0.5.
inline double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

// One coordinate split into its lattice cell, the offset inside it and the eased offset.
struct Axis {
    std::int32_t cell;
    double offset;
    double eased;
};

inline Axis split_axis(double p) {
    // Comparisons with NaN are false, so the negated form catches NaN as well as values that are
    // too large; testing for >= would let NaN through.
    if (!(std::fabs(p) < coordinate_limit)) p = 0.0;
    // Rounding down, not toward zero, keeps the offset in 0..1 for negative input too: -1.25 gives
    // cell -2 and offset 0.75.
    const double cell = std::floor(p);
    const double offset = p - cell;
    // The 64-bit step holds any value below the coordinate limit; narrowing to 32 bits then wraps,
    // so distant cells reuse lattice indices.
    return {static_cast<std::int32_t>(static_cast<std::int64_t>(cell)), offset, fade(offset)};
}

inline const Grad2& grad2(std::uint32_t seed, std::int32_t ix, std::int32_t iy) {
    // The top four bits of the hash give 0..15, exactly the table's index range. The reference
    // points into a table that lives as long as the program, so cells can keep its address.
    return gradients_2d[lattice_hash(seed, ix, iy) >> 28];
}
inline const Grad3& grad3(std::uint32_t seed, std::int32_t ix, std::int32_t iy, std::int32_t iz) {
    return gradients_3d[lattice_hash(seed, ix, iy, iz) >> 28];
}

// The gradients at the four corners of one 2D cell.
struct Cell2 {
    // The first digit is the step in x and the second the step in y, so g10 belongs to the corner
    // at (ix + 1, iy).
    const Grad2* g00;
    const Grad2* g10;
    const Grad2* g01;
    const Grad2* g11;
};

inline Cell2 cell_2d(std::uint32_t seed, std::int32_t ix, std::int32_t iy) {
    return {&grad2(seed, ix, iy), &grad2(seed, ix + 1, iy), &grad2(seed, ix, iy + 1), &grad2(seed, ix + 1, iy + 1)};
}

// Each corner contributes the dot product of its gradient with the vector from that corner to the
// point, which is why the far corners use offset - 1. The four values are blended along x, then
// along y. On a lattice point both offsets are 0, so the result is 0 whatever the gradients are.
inline double blend_2d(const Cell2& c, const Axis& ax, const Axis& ay) {
    const double x0 = ax.offset, x1 = ax.offset - 1.0;
    const double y0 = ay.offset, y1 = ay.offset - 1.0;
    const double n00 = c.g00->x * x0 + c.g00->y * y0;
    const double n10 = c.g10->x * x1 + c.g10->y * y0;
    const double n01 = c.g01->x * x0 + c.g01->y * y1;
    const double n11 = c.g11->x * x1 + c.g11->y * y1;
    const double nx0 = n00 + ax.eased * (n10 - n00);
    const double nx1 = n01 + ax.eased * (n11 - n01);
    // At the cell's centre the corners are about 0.707 away, so a unit gradient contributes at
    // most 0.707 there; scale_2d takes that bound to 1.
    return (nx0 + ay.eased * (nx1 - nx0)) * scale_2d;
}

struct Cell3 {
    const Grad3* g[8];  // corner (dx, dy, dz) at index dx + 2 dy + 4 dz
};

inline Cell3 cell_3d(std::uint32_t seed, std::int32_t ix, std::int32_t iy, std::int32_t iz) {
    Cell3 c{};
    // The bits of k are the corner's steps: k = 5 is binary 101, so dx = 1, dy = 0, dz = 1.
    // blend_3d() relies on this order when it names n101 from g[5].
    for (int k = 0; k < 8; ++k) c.g[k] = &grad3(seed, ix + (k & 1), iy + ((k >> 1) & 1), iz + ((k >> 2) & 1));
    return c;
}

inline double dot3(const Grad3* g, double x, double y, double z) { return g->x * x + g->y * y + g->z * z; }

inline double blend_3d(const Cell3& c, const Axis& ax, const Axis& ay, const Axis& az) {
    const double x0 = ax.offset, x1 = ax.offset - 1.0;
    const double y0 = ay.offset, y1 = ay.offset - 1.0;
    const double z0 = az.offset, z1 = az.offset - 1.0;
    const double u = ax.eased, v = ay.eased, w = az.eased;
    const double n000 = dot3(c.g[0], x0, y0, z0), n100 = dot3(c.g[1], x1, y0, z0);
    const double n010 = dot3(c.g[2], x0, y1, z0), n110 = dot3(c.g[3], x1, y1, z0);
    const double n001 = dot3(c.g[4], x0, y0, z1), n101 = dot3(c.g[5], x1, y0, z1);
    const double n011 = dot3(c.g[6], x0, y1, z1), n111 = dot3(c.g[7], x1, y1, z1);
    const double nx00 = n000 + u * (n100 - n000), nx10 = n010 + u * (n110 - n010);
    const double nx01 = n001 + u * (n101 - n001), nx11 = n011 + u * (n111 - n011);
    const double nxy0 = nx00 + v * (nx10 - nx00), nxy1 = nx01 + v * (nx11 - nx01);
    return (nxy0 + w * (nxy1 - nxy0)) * scale_3d;
}

// The number of values of a map of these sizes, or 0 when a size is below 1 or the map
// would exceed the limit.
std::int64_t map_volume(std::initializer_list<int> sizes) {
    std::int64_t total = 1;
    for (int s : sizes) {
        if (s < 1) return 0;
        // Checking the limit after each factor means the running product is already bounded when
        // the next size multiplies it.
        total *= s;
        if (total > Noise::max_map_values) return 0;
    }
    return total;
}

// The split x coordinates x0, x0 + 1, ... x0 + size_x - 1 for each octave, octave after octave.
template <typename Octave>
std::vector<Axis> split_x_per_octave(const Octave* octaves, int octave_count, double x0, std::size_t size_x) {
    std::vector<Axis> axes(size_x * static_cast<std::size_t>(octave_count));
    for (int o = 0; o < octave_count; ++o)
        for (std::size_t i = 0; i < size_x; ++i) {
            // Computed afresh from x0 for each column, as a caller of at() would, so rounding
            // errors do not build up along the row.
            const double x = x0 + static_cast<double>(i);
            axes[static_cast<std::size_t>(o) * size_x + i] = split_axis(x * octaves[o].freq_x + octaves[o].shift_x);
        }
    return axes;
}

}  // namespace

double perlin_2d(std::uint32_t seed, double x, double y) {
    const Axis ax = split_axis(x), ay = split_axis(y);
    return blend_2d(cell_2d(seed, ax.cell, ay.cell), ax, ay);
}

double perlin_3d(std::uint32_t seed, double x, double y, double z) {
    const Axis ax = split_axis(x), ay = split_axis(y), az = split_axis(z);
    return blend_3d(cell_3d(seed, ax.cell, ay.cell, az.cell), ax, ay, az);
}

// Spreads must be positive because the constructor divides by them, and all three are checked even
// if only 2D noise is wanted. The octave limit matches the fixed arrays in map_3d(). Offset, scale
// and persistence only need to be finite, so zero and negative values pass.
std::optional<Noise> Noise::make(const platform::NoiseParams& params, std::uint64_t world_seed) {
    const auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    if (!positive(params.spread.x) || !positive(params.spread.y) || !positive(params.spread.z)) return std::nullopt;
    if (params.octaves < 1 || params.octaves > max_octaves) return std::nullopt;
    if (!std::isfinite(params.offset) || !std::isfinite(params.scale) || !std::isfinite(params.persistence))
        return std::nullopt;
    return Noise(params, world_seed);
}

Noise::Noise(const platform::NoiseParams& params, std::uint64_t world_seed)
    : params_(params), octave_count_(params.octaves) {
    const std::uint64_t base = combine_seed(world_seed, static_cast<std::uint64_t>(params.seed));
    double frequency = 1.0, amplitude = 1.0;
    for (int i = 0; i < octave_count_; ++i) {
        const std::uint64_t h = mix64(base + static_cast<std::uint64_t>(i));
        const std::uint64_t shifts = mix64(h);
        // Takes 20 bits and scales them to [0, 1), so raw 0x80000 becomes 0.5. Start bits 0, 21
        // and 42 give the three axes separate bits of the hash. Without these shifts, the octaves
        // would all have a lattice point at the origin and the noise there would always equal the
        // offset.
        const auto fraction = [&](int bit) { return static_cast<double>((shifts >> bit) & 0xFFFFF) * 0x1.0p-20; };
        octaves_[i] = {static_cast<std::uint32_t>(h),
                       amplitude,
                       frequency / params.spread.x,
                       frequency / params.spread.y,
                       frequency / params.spread.z,
                       fraction(0),
                       fraction(21),
                       fraction(42)};
        frequency *= 2.0;
        amplitude *= params.persistence;
    }
}

// The second coordinate is scaled by spread.y and moved by the y shift, whichever world axis the
// caller passes in it.
double Noise::at(double x, double y) const {
    double sum = 0.0;
    for (int i = 0; i < octave_count_; ++i) {
        const Octave& o = octaves_[i];
        sum += o.amplitude * perlin_2d(o.seed, x * o.freq_x + o.shift_x, y * o.freq_y + o.shift_y);
    }
    return params_.offset + params_.scale * sum;
}

double Noise::at(double x, double y, double z) const {
    double sum = 0.0;
    for (int i = 0; i < octave_count_; ++i) {
        const Octave& o = octaves_[i];
        sum += o.amplitude *
               perlin_3d(o.seed, x * o.freq_x + o.shift_x, y * o.freq_y + o.shift_y, z * o.freq_z + o.shift_z);
    }
    return params_.offset + params_.scale * sum;
}

// The maps run the same arithmetic as the point functions; they only split each axis once
// per octave and reuse a cell's gradients while consecutive points stay inside it.
// The 2D map adds up a row one octave at a time (each value still sums its octaves in order),
// over runs of points inside one cell, so that the run's loop has no lookups in it.
std::vector<double> Noise::map_2d(double x0, double y0, int size_x, int size_y) const {
    std::vector<double> out;
    const std::int64_t total = map_volume({size_x, size_y});
    // Sizes below 1 or a grid over the limit give an empty vector, so callers must check for that
    // before indexing. Past this point both sizes are positive and convert cleanly to unsigned.
    if (total == 0) return out;
    out.resize(static_cast<std::size_t>(total));

    const auto sx = static_cast<std::size_t>(size_x);
    const std::vector<Axis> x_axes = split_x_per_octave(octaves_, octave_count_, x0, sx);
    // The same per octave as separate lists, and where each run of one cell ends.
    std::vector<double> x_offset(x_axes.size()), x_eased(x_axes.size());
    std::vector<std::size_t> run_end(x_axes.size());
    for (int o = 0; o < octave_count_; ++o) {
        const std::size_t base = static_cast<std::size_t>(o) * sx;
        for (std::size_t i = 0; i < sx; ++i) {
            x_offset[base + i] = x_axes[base + i].offset;
            x_eased[base + i] = x_axes[base + i].eased;
        }
        // Goes from right to left because an entry copies its right neighbour's end when both
        // share a cell. Cells 4, 4, 5 give ends 2, 2, 3. Runs are found per octave, since a higher
        // frequency crosses cells sooner.
        for (std::size_t i = sx; i-- > 0;)
            run_end[base + i] =
                i + 1 < sx && x_axes[base + i + 1].cell == x_axes[base + i].cell ? run_end[base + i + 1] : i + 1;
    }

    double* row = out.data();
    // Values are stored with x fastest, so point (i, j) lands at i + j * size_x. Until the last
    // loop of this body, the row holds the bare octave sum.
    for (int j = 0; j < size_y; ++j, row += sx) {
        const double y = y0 + static_cast<double>(j);
        std::fill(row, row + sx, 0.0);
        for (int o = 0; o < octave_count_; ++o) {
            const Octave& octave = octaves_[o];
            // y is fixed along the row, so one split per octave serves all its points.
            const Axis ay = split_axis(y * octave.freq_y + octave.shift_y);
            const std::size_t base = static_cast<std::size_t>(o) * sx;
            const double* offsets = x_offset.data() + base;
            const double* eased = x_eased.data() + base;
            for (std::size_t i = 0; i < sx;) {
                const std::size_t end = run_end[base + i];
                // The gradients depend only on the cell, so one lookup is valid up to `end`, where
                // the x cell changes.
                const Cell2 c = cell_2d(octave.seed, x_axes[base + i].cell, ay.cell);
                const double g00x = c.g00->x, g00y = c.g00->y, g10x = c.g10->x, g10y = c.g10->y;
                const double g01x = c.g01->x, g01y = c.g01->y, g11x = c.g11->x, g11y = c.g11->y;
                const double y_0 = ay.offset, y_1 = ay.offset - 1.0, v = ay.eased, amplitude = octave.amplitude;
                for (std::size_t k = i; k < end; ++k) {
                    // blend_2d, written out over the run
                    const double x_0 = offsets[k], x_1 = offsets[k] - 1.0, u = eased[k];
                    const double n00 = g00x * x_0 + g00y * y_0;
                    const double n10 = g10x * x_1 + g10y * y_0;
                    const double n01 = g01x * x_0 + g01y * y_1;
                    const double n11 = g11x * x_1 + g11y * y_1;
                    const double nx0 = n00 + u * (n10 - n00);
                    const double nx1 = n01 + u * (n11 - n01);
                    // The grouping follows blend_2d() and the sum in at(); rearranging it could
                    // change the rounding and make map values drift from point values.
                    row[k] += amplitude * ((nx0 + v * (nx1 - nx0)) * scale_2d);
                }
                i = end;
            }
        }
        // Scale and offset apply to the finished sum, so this has to wait until all octaves have
        // been added.
        for (std::size_t i = 0; i < sx; ++i) row[i] = params_.offset + params_.scale * row[i];
    }
    return out;
}

std::vector<double> Noise::map_3d(double x0, double y0, double z0, int size_x, int size_y, int size_z) const {
    std::vector<double> out;
    const std::int64_t total = map_volume({size_x, size_y, size_z});
    if (total == 0) return out;
    out.resize(static_cast<std::size_t>(total));

    const auto sx = static_cast<std::size_t>(size_x);
    const std::vector<Axis> x_axes = split_x_per_octave(octaves_, octave_count_, x0, sx);

    // These arrays start uninitialised and only the first octave_count_ entries are ever filled,
    // so the loops below must not go beyond that count.
    Axis y_axes[max_octaves], z_axes[max_octaves];
    Cell3 cells[max_octaves];
    std::int32_t cell_x[max_octaves];
    double* dst = out.data();
    for (int k = 0; k < size_z; ++k) {
        const double z = z0 + static_cast<double>(k);
        for (int o = 0; o < octave_count_; ++o) z_axes[o] = split_axis(z * octaves_[o].freq_z + octaves_[o].shift_z);
        for (int j = 0; j < size_y; ++j) {
            const double y = y0 + static_cast<double>(j);
            for (int o = 0; o < octave_count_; ++o) {
                y_axes[o] = split_axis(y * octaves_[o].freq_y + octaves_[o].shift_y);
                const Axis& first = x_axes[static_cast<std::size_t>(o) * sx];
                // A new row may lie in other y or z cells, which cell_x does not track, so the
                // gradients are fetched again here even when the x cell is the one the previous
                // row ended in.
                cells[o] = cell_3d(octaves_[o].seed, first.cell, y_axes[o].cell, z_axes[o].cell);
                cell_x[o] = first.cell;
            }
            for (std::size_t i = 0; i < sx; ++i) {
                double sum = 0.0;
                for (int o = 0; o < octave_count_; ++o) {
                    const Axis& ax = x_axes[static_cast<std::size_t>(o) * sx + i];
                    // Gradients are refetched only when this octave enters another x cell: at a
                    // frequency of 0.125 that is once every 8 points, while at 1 or more it
                    // happens at each step.
                    if (ax.cell != cell_x[o]) {
                        cells[o] = cell_3d(octaves_[o].seed, ax.cell, y_axes[o].cell, z_axes[o].cell);
                        cell_x[o] = ax.cell;
                    }
                    // The cached gradients are shared across the cell, but the offsets in ax
                    // belong to this point, so ax has to be taken anew for each i.
                    sum += octaves_[o].amplitude * blend_3d(cells[o], ax, y_axes[o], z_axes[o]);
                }
                *dst++ = params_.offset + params_.scale * sum;
            }
        }
    }
    return out;
}

}  // namespace engine::mapgen
