#pragma once
// The inflating file reader of Common.h, returning the bytes: a caller that
// works on the inflated data itself needs no second copy in a stream.

#include <QByteArray>
#include <QString>

#include "common/Common.h"

// Inflates the whole file as LoadZlibFile does and returns the bytes; raises
// AppError as it does.
QByteArray LoadZlibData(const QString& fileName, qint64 maxSize = kZlibFileMaxSize);

// How an inflation of one zlib stream ended.
enum class ZlibResult { Ok, NotZlib, CutShort, DataAfterEnd, Damaged, TooLarge };
// Inflates `in`, which must be exactly one zlib stream, into `out`. The
// inflated bytes are first counted without being kept, and the stream is
// refused as soon as they pass `maxSize`; only a stream that fits is
// inflated again, into a buffer of its exact size. So a refused stream costs
// no memory and an accepted one its own size, with no copy on growth.
// `offset` gets where in `in` a fault was found (the end of the stream for
// data after it). `out` is left alone unless the answer is Ok.
ZlibResult InflateZlib(const QByteArray& in, qint64 maxSize, QByteArray& out, qint64* offset = nullptr);
