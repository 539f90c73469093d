/*
 * Turns numbers and text into a growing byte string and reads them back from a view in the same
 * order. A failed read moves the reader to its end and clears ok_, so later reads yield zero or
 * empty values and a caller may check ok() once after a series of them.
 */
#pragma once
// Little-endian binary writing and bounds-checked reading for stored blocks. A reader that
// runs past its end or meets a malformed number fails, and stays failed.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace engine {

class ByteWriter {
public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Stores the bit pattern, so negative zero and NaN bits survive.
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    // Unsigned LEB128.
    void varint(std::uint64_t v) {
        if (v < 0x80) {  // most run lengths and table numbers
            u8(static_cast<std::uint8_t>(v));
            return;
        }
        // Seven bits a byte, lowest first, the top bit meaning more follow: 300 becomes 0xAC 0x02.
        while (v >= 0x80) {
            u8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<std::uint8_t>(v));
    }
    // Zigzag-coded signed number.
    void svarint(std::int64_t v) { varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    void text(std::string_view s) {
        varint(s.size());
        out_.append(s);
    }
    void raw(std::string_view s) { out_.append(s); }

    const std::string& bytes() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

class ByteReader {
public:
    // Keeps only a view, so the bytes must outlive the reader.
    explicit ByteReader(std::string_view in) : in_(in) {}

    bool ok() const { return ok_; }
    // Also true after a failure, so it proves a full read only together with ok().
    bool at_end() const { return pos_ == in_.size(); }
    std::size_t remaining() const { return in_.size() - pos_; }

    std::uint8_t u8() {
        if (!need(1)) return 0;
        return static_cast<std::uint8_t>(in_[pos_++]);
    }
    std::uint64_t u64() {
        if (!need(8)) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(in_[pos_ + i])) << (8 * i);
        pos_ += 8;
        return v;
    }
    double f64() { return std::bit_cast<double>(u64()); }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t byte = u8();
            if (!ok_) return 0;
            // The tenth byte has room for bit 63 alone; a larger value would overflow or run on.
            if (shift == 63 && byte > 1) return fail();
            v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return v;
        }
        return fail();
    }
    std::int64_t svarint() {
        const std::uint64_t z = varint();
        // The low bit picks the sign: 3 gives 1 ^ -1 = -2.
        return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
    }
    // A varint that must not exceed `max`.
    std::uint64_t bounded(std::uint64_t max) {
        // Zero is both a valid value and the answer on failure; ok() tells them apart.
        const std::uint64_t v = varint();
        return v > max ? fail() : v;
    }
    std::string text() {
        const std::uint64_t n = varint();
        // The length is checked against the bytes left before anything is copied, so a damaged one
        // cannot ask for a huge string.
        if (!ok_ || !need(n)) return {};
        std::string s(in_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    std::uint64_t fail() {
        ok_ = false;
        pos_ = in_.size();
        return 0;
    }

private:
    bool need(std::uint64_t n) {
        // pos_ never passes the size, so the subtraction cannot wrap, whereas pos_ + n could for a
        // huge n.
        if (!ok_ || n > in_.size() - pos_) {
            fail();
            return false;
        }
        return true;
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// FNV-1a, 64 bits: the check sum that tells a damaged stored block.
inline std::uint64_t fnv1a64(std::string_view data) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Bytes are taken unsigned, so those above 0x7f are not sign-extended into the hash.
    for (unsigned char c : data) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace engine
