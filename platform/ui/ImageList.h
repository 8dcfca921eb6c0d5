#pragma once
// The program's image list: small pictures by index, all drawn from one
// freedesktop icon theme at one size, so tool bars and grid cells match.
// Indexes are those the forms refer to; an index without a picture gives a
// null pixmap (nothing is drawn).

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <map>

class QPainter;

namespace platform {

class ImageList {
public:
    // The images of the theme's `size` px folder; `themeDir` defaults to the
    // installed Adwaita theme.
    explicit ImageList(int size = 16, const QString& themeDir = QString());

    int imageSize() const { return m_size; }
    // Index -> icon name of the theme (without "-symbolic").
    static const std::map<int, QString>& names();

    QPixmap pixmap(int index) const;
    QIcon icon(int index) const;
    // Draws image `index` with its top left corner at (x, y).
    void draw(QPainter& p, int x, int y, int index) const;

private:
    QString fileOf(const QString& name) const;
    int m_size;
    QString m_dir;
    mutable std::map<int, QPixmap> m_cache;
};

// The one image list of the program.
ImageList& MainImageList1();

// Indexes of the images the forms use.
enum ProgramImage : int {
    imgChanged = 1,       // a row changed by hand
    imgClients = 2,
    imgOffers = 3,
    imgOrders = 4,
    imgDrawings = 5,
    imgPriceList = 6,
    imgSettings = 7,
    imgInvoice = 8,
    imgExit = 9,
    imgFirst = 10,
    imgPrior = 11,
    imgLocked = 12,
    imgNext = 13,
    imgLast = 14,
    imgInsert = 15,
    imgDelete = 16,
    imgEdit = 17,
    imgPost = 18,
    imgCancel = 19,
    imgRefresh = 20,
    imgChecked = 23,
    imgPriceTable = 31,
    imgUnchecked = 43,
    imgChoose = 66,
    // The text editor's tool bar.
    imgAlignLeft = 120,
    imgAlignCenter = 121,
    imgAlignRight = 122,
    imgAlignJustify = 123,
    imgBold = 124,
    imgItalic = 125,
    imgUnderline = 126,
    imgTextColor = 127,
    imgTextBackground = 128,
    imgIndentLess = 129,
    imgIndentMore = 130,
    imgPreview = 131,
    imgPrint = 132,
    imgCopy = 133,
};

}  // namespace platform
