/*
 * Builds a ZIP archive in memory. add() appends a local header and the file body to m_data and
 * records checksum, sizes and offset in m_entries; finish() copies m_data and appends the central
 * directory made from those entries, then the end record. Both headers of a file carry the same
 * method, date, checksum and sizes, so a change to one must be matched in the other. finish()
 * changes no state and may be called repeatedly.
 */
#include "platform/richtext/ZipWriter.h"

#include "platform/richtext/RichDocument.h"

#include <zlib.h>

namespace richtext {

namespace {

// ZIP numbers go low byte first whatever the host order: 0x0800 is written as 00 08.
void put16(QByteArray& b, quint16 v)
{
    b += char(v & 0xFF);
    b += char(v >> 8);
}

void put32(QByteArray& b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

QByteArray deflateRaw(const QByteArray& in)
{
    z_stream zs{};
    // Window bits of -15 ask for a raw deflate stream; ZIP entries carry no zlib header or
    // trailer.
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw RichTextError("zlib cannot start compressing");
    QByteArray out;
    // The worst-case size lets one deflate call reach the end of the stream; the buffer is cut to
    // the real length below.
    out.resize(int(deflateBound(&zs, uLong(in.size()))));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    const uLong written = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw RichTextError("zlib failed to compress");
    out.resize(int(written));
    return out;
}

// Fixed date and time (1 January 2020, 00:00) keep archives reproducible.
constexpr quint16 DosTime = 0;
constexpr quint16 DosDate = ((2020 - 1980) << 9) | (1 << 5) | 1;

}  // namespace

void ZipWriter::add(const QString& name, const QByteArray& data, bool compress)
{
    Entry e;
    e.name = name.toUtf8();
    e.crc = quint32(crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    e.size = quint32(data.size());
    // Taken before the header is appended, so it points at the header's first byte.
    e.offset = quint32(m_data.size());
    QByteArray body = compress ? deflateRaw(data) : data;
    e.method = compress ? 8 : 0;
    e.csize = quint32(body.size());

    put32(m_data, 0x04034b50);
    put16(m_data, 20);
    put16(m_data, 0x0800);   // names are UTF-8
    put16(m_data, e.method);
    put16(m_data, DosTime);
    put16(m_data, DosDate);
    put32(m_data, e.crc);
    put32(m_data, e.csize);
    put32(m_data, e.size);
    put16(m_data, quint16(e.name.size()));
    put16(m_data, 0);
    m_data += e.name;
    m_data += body;
    m_entries.push_back(e);
}

QByteArray ZipWriter::finish() const
{
    QByteArray out = m_data;
    // The directory starts right after the last file body.
    const quint32 cdStart = quint32(out.size());
    for (const Entry& e : m_entries) {
        put32(out, 0x02014b50);
        put16(out, 20);
        put16(out, 20);
        put16(out, 0x0800);
        put16(out, e.method);
        put16(out, DosTime);
        put16(out, DosDate);
        put32(out, e.crc);
        put32(out, e.csize);
        put32(out, e.size);
        put16(out, quint16(e.name.size()));
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
        put32(out, e.offset);
        out += e.name;
    }
    const quint32 cdSize = quint32(out.size()) - cdStart;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(m_entries.size()));
    put16(out, quint16(m_entries.size()));
    put32(out, cdSize);
    put32(out, cdStart);
    put16(out, 0);
    return out;
}

}  // namespace richtext
