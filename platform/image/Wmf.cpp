#include "platform/image/Wmf.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace platform {

namespace {

constexpr qsizetype kPlaceableHeader = 22;
constexpr qsizetype kStandardHeader = 18;
constexpr qsizetype kRecordHeader = 6;   // size in words (4) and function (2)
constexpr double kDpi = 96.0;
// The PNG of the largest picture drawn, with room to spare.
constexpr qsizetype kMaxPngBytes = qsizetype(kMaxWmfSide) * kMaxWmfSide * 4 + (qsizetype(1) << 20);
// How long the reader may take over one metafile. A picture is drawn in tens of
// milliseconds; pens thousands of pixels wide can keep the library busy for
// longer than anyone waits for a picture.
constexpr std::chrono::seconds kReaderTime{5};

std::uint16_t u16(const QByteArray& d, qsizetype at)
{
    return std::uint16_t(std::uint8_t(d[at]) | std::uint8_t(d[at + 1]) << 8);
}

std::uint32_t u32(const QByteArray& d, qsizetype at)
{
    return std::uint32_t(u16(d, at)) | std::uint32_t(u16(d, at + 2)) << 16;
}

void putU32(QByteArray& d, qsizetype at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        d[at + i] = char((v >> (8 * i)) & 0xFF);
}

bool placeable(const QByteArray& d)
{
    return d.size() >= 4 && u32(d, 0) == 0x9AC6CDD7u;
}

// Checks the headers and walks the records: every record must be at least a
// header long and lie wholly inside the data, up to the end-of-file record.
// The copy handed to libwmf states the largest record actually present, which
// libwmf sizes its record buffer by; a forged figure could ask for gigabytes.
bool checkedCopy(const QByteArray& data, QByteArray& out, QString& why)
{
    qsizetype at = 0;
    if (placeable(data)) {
        if (data.size() < kPlaceableHeader + kStandardHeader) {
            why = QStringLiteral("metafile header cut short");
            return false;
        }
        const auto left = std::int16_t(u16(data, 6)), top = std::int16_t(u16(data, 8));
        const auto right = std::int16_t(u16(data, 10)), bottom = std::int16_t(u16(data, 12));
        if (u16(data, 14) == 0 || right == left || bottom == top) {
            why = QStringLiteral("metafile without a size");
            return false;
        }
        at = kPlaceableHeader;
    } else if (data.size() < kStandardHeader) {
        why = QStringLiteral("metafile header cut short");
        return false;
    }
    const std::uint16_t type = u16(data, at);
    if ((type != 1 && type != 2) || u16(data, at + 2) != 9) {
        why = QStringLiteral("no metafile header");
        return false;
    }
    const qsizetype maxRecordAt = at + 12;
    at += kStandardHeader;

    std::uint32_t largest = 3;
    bool ended = false;
    while (at + kRecordHeader <= data.size()) {
        const std::uint32_t words = u32(data, at);
        if (words < 3 || qsizetype(words) > (data.size() - at) / 2) {
            why = QStringLiteral("metafile record of a wrong size at byte %1").arg(at);
            return false;
        }
        largest = std::max(largest, words);
        const std::uint16_t function = u16(data, at + 4);
        at += qsizetype(words) * 2;
        if (function == 0) {
            ended = true;
            break;
        }
    }
    if (!ended) {
        why = QStringLiteral("metafile without its end record");
        return false;
    }
    out = data.left(at);
    putU32(out, maxRecordAt, largest);
    return true;
}

struct Api {
    wmfAPI* api = nullptr;
    ~Api() { destroy(); }
    void destroy()
    {
        if (api) {
            wmf_mem_close(api);
            wmf_api_destroy(api);
            api = nullptr;
        }
    }
};

// Draws checked metafile bytes with libwmf into a PNG. Runs in the child
// process of readWmf. The answer is "P" and the PNG, or "E" and the reason.
std::string drawAsPng(std::string bytes)
{
    std::string png = "P";
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    Api a;
    if (wmf_api_create(&a.api, flags, &options) != wmf_E_None || !a.api) return "Elibwmf could not start";
    // The drawing comes back as a PNG through the device's sink, so libwmf
    // frees its pixels itself (an image handed over could not be freed: the
    // library does not export its image functions).
    auto* gd = WMF_GD_GetData(a.api);
    gd->type = wmf_gd_png;
    gd->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    gd->sink.context = &png;
    gd->sink.function = [](void* context, char* buffer, int length) {
        if (length > 0) static_cast<std::string*>(context)->append(buffer, std::size_t(length));
        return length;
    };
    if (wmf_mem_open(a.api, reinterpret_cast<unsigned char*>(bytes.data()), long(bytes.size())) != wmf_E_None)
        return "Emetafile could not be opened";
    wmfD_Rect bbox{};
    if (wmf_scan(a.api, 0, &bbox) != wmf_E_None) return "Emetafile could not be read";
    unsigned int w = 0, h = 0;
    if (wmf_display_size(a.api, &w, &h, kDpi, kDpi) != wmf_E_None || w == 0 || h == 0)
        return "Emetafile without a size";
    if (std::max(w, h) > unsigned(kMaxWmfSide)) {
        const double f = double(kMaxWmfSide) / std::max(w, h);
        w = std::max(1u, unsigned(std::lround(w * f)));
        h = std::max(1u, unsigned(std::lround(h * f)));
    }
    gd->bbox = bbox;
    gd->width = w;
    gd->height = h;
    if (wmf_play(a.api, 0, &bbox) != wmf_E_None) return "Emetafile could not be drawn";
    a.destroy();
    return png;
}

bool writeAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= std::size_t(k);
    }
    return true;
}

// Everything the child writes, until it closes the pipe or the time is up.
bool readAll(int fd, std::string& out, std::chrono::steady_clock::time_point deadline)
{
    char buf[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, int(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        const ssize_t k = ::read(fd, buf, sizeof buf);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) return false;
        if (k == 0) return true;
        if (out.size() + std::size_t(k) > std::size_t(kMaxPngBytes)) return false;
        out.append(buf, std::size_t(k));
    }
}

} // namespace

bool looksLikeWmf(const QByteArray& data)
{
    if (placeable(data)) return true;
    return data.size() >= 4 && (data[0] == 1 || data[0] == 2) && data[1] == 0 && data[2] == 9 && data[3] == 0;
}

bool looksLikeEmf(const QByteArray& data)
{
    return data.size() >= 44 && u32(data, 0) == 1 && data.mid(40, 4) == " EMF";
}

QImage readWmf(const QByteArray& data, QString* why)
{
    QString reason;
    const auto fail = [&](const QString& r) {
        if (why) *why = r;
        return QImage();
    };
    if (data.size() > kMaxWmfBytes) return fail(QStringLiteral("metafile too large"));
    QByteArray checked;
    if (!checkedCopy(data, checked, reason)) return fail(reason);

    // libwmf is drawn in a child process of its own: a metafile that makes
    // the library crash or loop ends that process, not the program.
    std::string bytes(checked.constData(), std::size_t(checked.size()));
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return fail(QStringLiteral("no pipe for the metafile reader"));
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return fail(QStringLiteral("the metafile reader could not start"));
    }
    if (child == 0) {
        ::close(fds[0]);
        const std::string answer = drawAsPng(std::move(bytes));
        ::_exit(writeAll(fds[1], answer.data(), answer.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string answer;
    const bool whole = readAll(fds[0], answer, std::chrono::steady_clock::now() + kReaderTime);
    ::close(fds[0]);
    if (!whole) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!whole) return fail(QStringLiteral("the metafile reader took too long"));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty())
        return fail(QStringLiteral("the metafile reader failed on this metafile"));
    if (answer[0] != 'P') return fail(QString::fromStdString(answer.substr(1)));
    QImage img;
    if (!img.loadFromData(reinterpret_cast<const uchar*>(answer.data()) + 1, int(answer.size() - 1), "PNG"))
        return fail(QStringLiteral("metafile drew nothing"));
    return img;
}

} // namespace platform
