// Reads arbitrary bytes as RTF and lays the result out into pages. Any outcome
// other than a document or a RichTextError (a crash, a sanitizer report, a
// hang on nested tables) is a bug.
// fuzz-link: platform_richtext_core
#include "platform/richtext/Paginator.h"
#include "platform/richtext/Rtf.h"

#include <QGuiApplication>
#include <cstdint>

// The font library keeps what the text layout asked of it for the life of the
// process: not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_rtf_reader";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QByteArray in(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    richtext::RichDocument doc;
    try {
        richtext::readRtf(doc, in);
    } catch (const richtext::RichTextError&) {
        return 0;
    }
    richtext::Paginator(doc).pageCount();
    return 0;
}
