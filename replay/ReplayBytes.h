#pragma once
// The byte level of a replay file: fixed-size little-endian numbers,
// varints (seven bits a byte, the high bit saying more follow), zigzag
// varints for signed numbers and short texts. The reader never reads past
// its end: a read beyond it gives zeros and marks the reader failed, so a
// caller checks once after a run of reads.

#include <bit>
#include <cstdint>
#include <string>

class CByteWriter {
public:
    explicit CByteWriter(std::string& out) : m_str(out) {}
    void byte(uint8_t b) { m_str.push_back(static_cast<char>(b)); }
    void fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void varint(uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<uint8_t>(v));
    }
    /// Signed, small either way: zigzag.
    void svarint(int64_t v) {
        varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
    }
    /// At most 255 bytes of `s`, after its length.
    void text(const std::string& s) {
        const size_t n = s.size() < 255 ? s.size() : 255;
        byte(static_cast<uint8_t>(n));
        m_str.append(s, 0, n);
    }

private:
    std::string& m_str;
};

class CByteReader {
public:
    CByteReader(const char* data, size_t size, size_t at = 0)
        : m_data(data), m_size(size), m_at(at) {}
    explicit CByteReader(const std::string& s, size_t at = 0)
        : CByteReader(s.data(), s.size(), at) {}
    uint8_t byte() {
        if (m_at >= m_size) {
            m_bFailed = true;
            return 0;
        }
        return static_cast<uint8_t>(m_data[m_at++]);
    }
    uint64_t fixed(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(byte()) << (8 * i);
        return v;
    }
    uint64_t varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = byte();
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        m_bFailed = true; // more than ten bytes: not a number we wrote
        return 0;
    }
    int64_t svarint() {
        const uint64_t v = varint();
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    std::string text() {
        const size_t n = byte();
        if (n > remaining()) {
            m_bFailed = true;
            return {};
        }
        std::string s(m_data + m_at, n);
        m_at += n;
        return s;
    }
    bool failed() const { return m_bFailed; }
    bool atEnd() const { return m_at == m_size; }
    size_t position() const { return m_at; }
    size_t remaining() const { return m_size - m_at; }

private:
    const char* m_data;
    size_t m_size;
    size_t m_at;
    bool m_bFailed = false;
};

inline uint32_t floatBits(float f) {
    return std::bit_cast<uint32_t>(f);
}
inline float bitsFloat(uint64_t bits) {
    return std::bit_cast<float>(static_cast<uint32_t>(bits));
}
inline uint64_t doubleBits(double d) {
    return std::bit_cast<uint64_t>(d);
}
inline double bitsDouble(uint64_t bits) {
    return std::bit_cast<double>(bits);
}
