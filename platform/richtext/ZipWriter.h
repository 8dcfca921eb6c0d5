#pragma once
// A small writer of ZIP archives (deflate through zlib), enough for DOCX packages.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace richtext {

class ZipWriter {
public:
    // Adds a file; `compress` false stores it as is (already compressed pictures).
    void add(const QString& name, const QByteArray& data, bool compress = true);
    // The whole archive.
    QByteArray finish() const;

private:
    struct Entry {
        QByteArray name;
        quint32 crc = 0;
        quint32 size = 0;
        quint32 csize = 0;
        quint16 method = 0;
        quint32 offset = 0;
    };
    QByteArray m_data;
    QVector<Entry> m_entries;
};

}  // namespace richtext
