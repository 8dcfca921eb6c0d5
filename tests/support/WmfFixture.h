#pragma once
// Small Windows metafiles written byte by byte for the tests: a placeable
// header, the standard header and a few records.

#include <QByteArray>
#include <QColor>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace testwmf {

class Writer {
public:
    // A picture of `width` x `height` logical units at `unitsPerInch`.
    Writer(int width, int height, int unitsPerInch = 96) : m_w(width), m_h(height), m_inch(unitsPerInch)
    {
        record(0x020B, {0, 0});                                  // SETWINDOWORG y, x
        record(0x020C, {std::uint16_t(height), std::uint16_t(width)});   // SETWINDOWEXT y, x
    }

    // A solid brush and a pen of `c`, selected, and a rectangle filled with them.
    Writer& filledRect(const QRect& r, const QColor& c)
    {
        const auto lo = std::uint16_t(c.red() | c.green() << 8), hi = std::uint16_t(c.blue());
        record(0x02FC, {0, lo, hi, 0});            // CREATEBRUSHINDIRECT solid
        record(0x012D, {m_objects++});             // SELECTOBJECT
        record(0x02FA, {0, 1, 0, lo, hi});         // CREATEPENINDIRECT solid, width 1
        record(0x012D, {m_objects++});
        record(0x041B, {std::uint16_t(r.bottom() + 1), std::uint16_t(r.right() + 1),
                        std::uint16_t(r.top()), std::uint16_t(r.left())});   // RECTANGLE
        return *this;
    }

    // The whole file, with the end record; `placeable` adds the 22-byte header.
    QByteArray bytes(bool placeable = true) const
    {
        std::vector<std::uint16_t> body = m_records;
        for (std::uint16_t v : {std::uint16_t(3), std::uint16_t(0), std::uint16_t(0)}) body.push_back(v);   // EOF
        std::uint32_t maxRecord = 3;
        for (std::size_t i = 0; i < body.size();) {
            const std::uint32_t n = body[i] | std::uint32_t(body[i + 1]) << 16;
            maxRecord = std::max(maxRecord, n);
            i += n;
        }
        std::vector<std::uint16_t> words;
        if (placeable) {
            words = {0xCDD7, 0x9AC6, 0, 0, 0, std::uint16_t(m_w), std::uint16_t(m_h), std::uint16_t(m_inch), 0, 0};
            std::uint16_t sum = 0;
            for (std::uint16_t v : words) sum ^= v;
            words.push_back(sum);
        }
        const auto total = std::uint32_t(9 + body.size());
        for (std::uint16_t v : {std::uint16_t(1), std::uint16_t(9), std::uint16_t(0x0300), std::uint16_t(total & 0xFFFF),
                                std::uint16_t(total >> 16), m_objects, std::uint16_t(maxRecord & 0xFFFF),
                                std::uint16_t(maxRecord >> 16), std::uint16_t(0)})
            words.push_back(v);
        words.insert(words.end(), body.begin(), body.end());
        QByteArray out;
        for (std::uint16_t v : words) {
            out.append(char(v & 0xFF));
            out.append(char(v >> 8));
        }
        return out;
    }

private:
    void record(std::uint16_t function, std::initializer_list<std::uint16_t> params)
    {
        const auto n = std::uint32_t(3 + params.size());
        m_records.push_back(std::uint16_t(n & 0xFFFF));
        m_records.push_back(std::uint16_t(n >> 16));
        m_records.push_back(function);
        m_records.insert(m_records.end(), params.begin(), params.end());
    }

    int m_w, m_h, m_inch;
    std::uint16_t m_objects = 0;
    std::vector<std::uint16_t> m_records;
};

// A 96 x 48 unit picture: white, with a red square on the left and a blue one on the right.
inline QByteArray twoSquares(bool placeable = true)
{
    return Writer(96, 48)
        .filledRect(QRect(8, 8, 32, 32), QColor(255, 0, 0))
        .filledRect(QRect(56, 8, 32, 32), QColor(0, 0, 255))
        .bytes(placeable);
}

} // namespace testwmf
