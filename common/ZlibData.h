#pragma once
// The inflating file reader of Common.h, returning the bytes: a caller that
// works on the inflated data itself needs no second copy in a stream.

#include <QByteArray>
#include <QString>

#include "common/Common.h"

// Inflates the whole file as LoadZlibFile does and returns the bytes; raises
// AppError as it does.
QByteArray LoadZlibData(const QString& fileName, qint64 maxSize = kZlibFileMaxSize);
