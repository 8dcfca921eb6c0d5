// fuzz-link: common_core
// Reads arbitrary bytes as a tagged data file: every record is read with the
// reader of its type code, as the record transfer and package readers do.
#include "common/DataFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const bool once = [] {
        StoredPicture::setMaxPixels(1 << 20);
        return true;
    }();
    (void)once;
    TDataFile d;
    d.SetData(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    qint64 last = -1;
    while (!d.EndOfStream()) {
        int typ;
        QString tag;
        std::int32_t n;
        if (!d.ReadHeader(typ, tag, n))
            break;
        if (n < 0 || n > d.Size() - d.Position())
            std::abort();   // a size that was not checked
        const qint64 end = d.Position() + n;
        switch (typ) {
        case dtPoint: { QPoint p; d.ReadPoint(p, n); break; }
        case dtString: { QString s; d.ReadString(s, n); break; }
        case dtInteger: { std::int32_t i; d.ReadInteger(i, n); break; }
        case dtBoolean: { bool b; d.ReadBoolean(b, n); break; }
        case dtFloat: { double r; d.ReadFloat(r, n); break; }
        case dtDate: { double r; d.ReadDate(r, n); break; }
        case dtByte: { std::uint8_t b; d.ReadByte(b, n); break; }
        case dtStream: { QByteArray st; d.ReadStream(st, n); break; }
        case dtPicture: { StoredPicture p; d.ReadPicture(p, n); break; }
        case dtWideString:
        case dtWideMemo: { QString s; d.ReadWideString(s, n); break; }
        default: d.Skip(n); break;
        }
        if (d.Position() != end || d.Position() <= last)
            std::abort();   // a reader that did not consume exactly its record
        last = d.Position();
    }
    return 0;
}
