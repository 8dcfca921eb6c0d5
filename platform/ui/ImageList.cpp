/*
 * Turns an image index into a picture from an icon theme's folder. names() maps the index to an
 * icon name, fileOf() finds a file for that name, and pixmap() loads it, brings it to size and
 * caches it; icon() and draw() both go through pixmap(). Failures are cached too, so a picture not
 * found at its first use stays null for the life of the list. The cache has no lock, so a list
 * belongs to the GUI thread, as QPixmap does.
 */
#include "platform/ui/ImageList.h"

#include <QDir>
#include <QFile>
#include <QPainter>

namespace platform {

namespace {
// The order is the search order: a name present in two of these folders is taken from the earlier
// one.
const char* const kContexts[] = {"actions", "places", "status", "mimetypes", "apps", "devices",
                                 "categories", "emblems", "ui", "legacy"};
}

// The folder is not checked here; a wrong one shows up later as null pixmaps.
ImageList::ImageList(int size, const QString& themeDir)
    : m_size(size), m_dir(themeDir.isEmpty() ? QStringLiteral("/usr/share/icons/Adwaita") : themeDir)
{
}

const std::map<int, QString>& ImageList::names()
{
    // Shared by all lists and built at the first call. Two indexes may name the same icon, as
    // imgChanged and imgEdit do; each then has its own cache entry.
    static const std::map<int, QString> n = {
        {imgChanged, QStringLiteral("document-edit")},
        {imgClients, QStringLiteral("system-users")},
        {imgOffers, QStringLiteral("x-office-document")},
        {imgOrders, QStringLiteral("x-office-spreadsheet")},
        {imgDrawings, QStringLiteral("image-x-generic")},
        {imgPriceList, QStringLiteral("accessories-dictionary")},
        {imgSettings, QStringLiteral("preferences-system")},
        {imgInvoice, QStringLiteral("text-x-generic")},
        {imgExit, QStringLiteral("application-exit")},
        {imgFirst, QStringLiteral("go-first")},
        {imgPrior, QStringLiteral("go-previous")},
        {imgLocked, QStringLiteral("changes-prevent")},
        {imgNext, QStringLiteral("go-next")},
        {imgLast, QStringLiteral("go-last")},
        {imgInsert, QStringLiteral("list-add")},
        {imgDelete, QStringLiteral("list-remove")},
        {imgEdit, QStringLiteral("document-edit")},
        {imgPost, QStringLiteral("object-select")},
        {imgCancel, QStringLiteral("process-stop")},
        {imgRefresh, QStringLiteral("view-refresh")},
        {imgChecked, QStringLiteral("checkbox-checked")},
        {imgPriceTable, QStringLiteral("view-grid")},
        {imgUnchecked, QStringLiteral("checkbox")},
        {imgChoose, QStringLiteral("edit-find")},
        {imgAlignLeft, QStringLiteral("format-justify-left")},
        {imgAlignCenter, QStringLiteral("format-justify-center")},
        {imgAlignRight, QStringLiteral("format-justify-right")},
        {imgAlignJustify, QStringLiteral("format-justify-fill")},
        {imgBold, QStringLiteral("format-text-bold")},
        {imgItalic, QStringLiteral("format-text-italic")},
        {imgUnderline, QStringLiteral("format-text-underline")},
        {imgTextColor, QStringLiteral("color-select")},
        {imgTextBackground, QStringLiteral("format-text-rich")},
        {imgIndentLess, QStringLiteral("format-indent-less")},
        {imgIndentMore, QStringLiteral("format-indent-more")},
        {imgPreview, QStringLiteral("document-print-preview")},
        {imgPrint, QStringLiteral("document-print")},
        {imgCopy, QStringLiteral("edit-copy")},
    };
    return n;
}

QString ImageList::fileOf(const QString& name) const
{
    // Size 16 with the default theme gives "/usr/share/icons/Adwaita/16x16/"; one arg() fills both
    // places of %2.
    const QString sizeDir = QStringLiteral("%1/%2x%2/").arg(m_dir).arg(m_size);
    for (const char* ctx : kContexts) {
        // Within a folder the symbolic picture goes before the plain one, but an earlier folder
        // wins even if it has only the plain one.
        for (const QString& file : {name + QStringLiteral("-symbolic.symbolic.png"), name + QStringLiteral(".png")}) {
            const QString path = sizeDir + QLatin1String(ctx) + QLatin1Char('/') + file;
            if (QFile::exists(path)) return path;
        }
    }
    return QString();
}

QPixmap ImageList::pixmap(int index) const
{
    auto hit = m_cache.find(index);
    if (hit != m_cache.end()) return hit->second;
    QPixmap pm;
    auto it = names().find(index);
    if (it != names().end()) {
        const QString file = fileOf(it->second);
        // load() has to come before the width test, as it fills `pm`. Scaling keeps the
        // proportions, so a 32 x 16 picture becomes 16 x 8 in a list of 16.
        if (!file.isEmpty() && pm.load(file) && pm.width() != m_size)
            pm = pm.scaled(m_size, m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    m_cache[index] = pm;
    return pm;
}

QIcon ImageList::icon(int index) const
{
    const QPixmap pm = pixmap(index);
    return pm.isNull() ? QIcon() : QIcon(pm);
}

void ImageList::draw(QPainter& p, int x, int y, int index) const
{
    const QPixmap pm = pixmap(index);
    if (!pm.isNull()) p.drawPixmap(x, y, pm);
}

ImageList& MainImageList1()
{
    // Built at the first call and loads no picture by itself. pixmap() needs the application
    // object to exist.
    static ImageList list(16);
    return list;
}

}  // namespace platform
