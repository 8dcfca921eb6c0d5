// fuzz-link: common_core
// Reads arbitrary bytes as a record transfer file against the built-in
// document schema. Whatever the reader accepts must be safe to insert: every
// row of an allowed table, every column one of its table, every value one its
// column can hold.
#include "common/UKopiuj.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// The reader's result is checked here against the schema a second time, so a rule the reader
// misses ends in an abort the fuzzer reports. A TransferError is a proper refusal and returns 0;
// another exception escapes and counts as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // Static, so the schema and the table list are built for the first input and shared by the
    // later ones.
    static const TransferSchema schema = TransferSchema::documentSchema();
    static const QStringList allowed = DocumentTransferTables();
    TransferContent c;
    try {
        c = ReadTransferFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), schema, allowed);
    } catch (const TransferError&) {
        return 0;
    }
    for (const TransferRow& r : c.rows) {
        const TransferTable* t = schema.table(r.table);
        if (!t || !allowed.contains(r.table)) std::abort();
        for (const auto& [name, v] : r.values) {
            const TransferColumn* col = t->column(name);
            if (!col) std::abort();
            // A null has no type or range to check, but its column must still exist.
            if (v.isNull() || !v.isValid()) continue;
            using K = TransferColumn::Kind;
            switch (col->kind) {
            case K::Text:
                // Length is counted in code points: a character outside the basic plane takes two
                // QChars but counts as one.
                if (v.typeId() != QMetaType::QString || v.toString().toUcs4().size() > col->length) std::abort();
                break;
            case K::Short:
                if (std::llabs(v.toLongLong()) > 32768) std::abort();
                break;
            case K::Int:
                if (std::llabs(v.toLongLong()) > 2147483648LL) std::abort();
                break;
            case K::Numeric: {
                const double d = v.toDouble();
                // Compared as the scaled integer: with scale 2 and storage 2, 400.00 becomes
                // 40000, which is over 32768 and aborts. The finite test is needed because a NaN
                // compares false with every bound.
                if (!std::isfinite(d) || std::fabs(d) * std::pow(10.0, col->scale) > (col->storage == 2 ? 32768.0 : col->storage == 4 ? 2147483648.0 : 9.3e18))
                    std::abort();
                break;
            }
            case K::Date:
                if (v.typeId() != QMetaType::QDate || !v.toDate().isValid() || v.toDate().year() < 1 || v.toDate().year() > 9999) std::abort();
                break;
            case K::TextBlob:
                if (v.typeId() != QMetaType::QString) std::abort();
                break;
            case K::BinaryBlob:
                if (v.typeId() != QMetaType::QByteArray) std::abort();
                break;
            default:
                break;
            }
        }
    }
    return 0;
}
