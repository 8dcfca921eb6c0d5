// fuzz-link: platform_image_core
// Draws arbitrary bytes as a Windows metafile: a picture that does not read
// must come back null, never crash or hang the program.
#include "platform/image/Wmf.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QImage img = platform::readWmf(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!img.isNull() && (img.width() > platform::kMaxWmfSide || img.height() > platform::kMaxWmfSide))
        std::abort();   // larger than the cap
    return 0;
}
