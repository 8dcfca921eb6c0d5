#pragma once
// The rich-text document of printouts and text templates: a body, a page header
// and a page footer (each a QTextDocument), a style sheet of numbered text and
// paragraph styles, the page set-up in millimetres, the pictures and the
// document's author and title. No widget is involved; layout is done at a fixed
// 96 dpi so that a document paginates the same on every machine.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFrame>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>

namespace richtext {

struct BodyStep;
struct DeferredBody;

// Errors of the layer (unreadable files, unknown extensions, failed writes).
class RichTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Layout resolution: every length in the model is in pixels at this resolution.
constexpr double LayoutDpi = 96.0;
int mmToPixels(double mm, double dpi = LayoutDpi);   // rounded to a whole pixel
double pixelsToMm(double px, double dpi = LayoutDpi);

// Custom format properties our writers and readers keep.
enum Property : int {
    StyleIndexProperty = QTextFormat::UserProperty + 1,   // char: text style number
    ParaStyleIndexProperty,                               // block: paragraph style number
    FieldProperty,                                        // char: page field (FieldKind)
    ColumnWidthsMmProperty,                               // table: QList<double>, 0 = takes the rest
    KeepRowsProperty,                                     // table: rows are not split across pages
    RowHeightMmProperty,                                  // cell: minimum height of its row
    PictureAlignProperty,                                 // image: PictureAlign
    CellBorderWidthProperty,                              // table: width of cell borders (px)
    HeadsParagraphsProperty,                              // table: its heading also heads the paragraphs after it
    KeepWithNextProperty,                                 // block: word files keep it on the page of what follows
};

enum class FieldKind { None = 0, PageNumber = 1, PageCount = 2 };
enum class PictureAlign { Baseline = 0, Top = 1, FloatLeft = 2 };

struct TextStyle {
    QString name;
    QString family = QStringLiteral("Arial");
    int sizePt = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    QColor background;   // text background; invalid for none
    bool sameLook(const TextStyle& o) const;   // everything but the name
};

struct ParaStyle {
    QString name;
    Qt::Alignment align = Qt::AlignLeft;
};

class StyleSheet {
public:
    QVector<TextStyle> text;
    QVector<ParaStyle> para;

    // The printout sheet: 16 text styles (Arial) and 3 paragraph styles
    // (0 left, 1 "Centered", 2 "right").
    static StyleSheet printout();
    // Sticker sheets: guide rails (text 0..2, paragraphs 0..2) and boxes
    // (text 0..2 and 3 "extra" 18 pt bold, paragraphs 0..1).
    static StyleSheet railStickers();
    static StyleSheet boxStickers();
    // The sheet the template editor starts with.
    static StyleSheet templateEditor();

    // Index of a style that looks the same, appending one when there is none.
    int findOrAdd(const TextStyle& s);
    int findOrAdd(const ParaStyle& s);

    QTextCharFormat charFormat(int index) const;
    QTextBlockFormat blockFormat(int index) const;
    bool operator==(const StyleSheet& o) const;
};

// Page set-up in millimetres.
struct PageSetup {
    double widthMm = 210, heightMm = 297;
    double leftMm = 10, rightMm = 10, topMm = 10, bottomMm = 10;
    double headerMm = 10, footerMm = 10;   // distance of header / footer from the page edge
    static PageSetup a4() { return {}; }
    static PageSetup a5() { PageSetup p; p.widthMm = 148; p.heightMm = 210; return p; }
    double contentWidthMm() const { return widthMm - leftMm - rightMm; }
    bool operator==(const PageSetup&) const = default;
};

// A picture as stored: the encoded bytes (PNG or JPEG) and the decoded image.
// A picture added as an image is encoded as PNG only when its bytes are first
// asked for (saving as RTF or DOCX); painting and PDF need the image alone.
//
// A drawn picture keeps only what it is drawn from: it is drawn each time it
// is painted (or its bytes are first asked for) and the image is let go once
// painted, so a printout of many drawings does not hold them all as bitmaps.
// Laying it out never draws it: it takes the size it is shown at.
struct Picture {
    QByteArray format;   // "png" or "jpeg"
    QImage image;        // none for a drawn picture
    std::function<QImage()> draw;   // a drawn picture's image, called where it is painted
    QSize drawnSize;                // the size of what `draw` answers
    QImage toImage() const { return image.isNull() && draw ? draw() : image; }
    QSize pixelSize() const { return image.isNull() && draw ? drawnSize : image.size(); }
    const QByteArray& bytes() const;

private:
    friend class RichDocument;
    mutable QByteArray data;
};

class RichDocument {
public:
    explicit RichDocument(StyleSheet styles = StyleSheet::printout());
    RichDocument(const RichDocument&) = delete;
    RichDocument& operator=(const RichDocument&) = delete;

    // The body, with a layout ready to be asked (see Batch).
    QTextDocument* body() { ensureBodyLayout(); return m_body.get(); }
    QTextDocument* header() { return m_header.get(); }
    QTextDocument* footer() { return m_footer.get(); }
    const QTextDocument* body() const { ensureBodyLayout(); return m_body.get(); }
    const QTextDocument* header() const { return m_header.get(); }
    const QTextDocument* footer() const { return m_footer.get(); }

    StyleSheet& styles() { return m_styles; }
    const StyleSheet& styles() const { return m_styles; }

    PageSetup page;
    QString author;
    QString title;

    // Empties the body (header and footer stay as they are).
    void clearBody();
    void clearHeader();
    bool isEmpty() const;   // body holds no text and no object
    static bool isEmptyText(const QTextDocument* doc);   // holds no text and no object

    // Inserts the body of another document, its styles already renumbered
    // into this sheet, at the start or the end of the body, as paragraphs of
    // its own.
    void insertBodyCopy(std::unique_ptr<QTextDocument> copy, bool atEnd);

    // Adds a picture and answers its name for image formats. JPEG and PNG keep
    // their bytes; other readable formats (BMP ...) are stored as PNG. WMF/EMF
    // and unreadable data throw RichTextError.
    QString addPicture(const QByteArray& encoded);
    QString addPicture(const QImage& image);   // stored as PNG
    // Adds a drawn picture of `size` pixels: `key` tells equal pictures apart
    // (the same key, the same picture); `draw` gives its image whenever it is
    // painted, on the thread the document is painted on: the same picture
    // each time, drawn at the resolution of the output painted (shown at
    // `size` whatever that resolution).
    QString addDrawnPicture(const QByteArray& key, QSize size, std::function<QImage()> draw);
    const Picture* picture(const QString& name) const;
    const QHash<QString, Picture>& pictures() const { return m_pictures; }

    // Makes the text documents lay out at 96 dpi with our fonts.
    static void prepareTextDocument(QTextDocument* doc);
    // How wide `text` is, on one line, in text style `style` of the sheet
    // (pixels of the layout resolution).
    double textWidth(const QString& text, int style) const;

    // While a batch is open, changes to the body are not laid out at all: the
    // body has no layout until it is first asked for one (body()), or until it
    // is paginated, which lays a large body out in pieces side by side.
    // Compose a printout inside one; paginate after it.
    //
    // In an append-only batch the body is only added to at its end (nothing
    // already there changes). What builders add to it is then kept as steps,
    // not written: the part before each table appended after every few
    // thousand characters is composed and laid out in the background, while
    // the composition goes on, and the paginator paints from such parts. The
    // body itself is written from the steps when someone first asks for it;
    // asked for inside the batch, the batch goes on as any other.
    enum class Growth { Any, AppendOnly };
    static constexpr int DefaultPieceChars = 8000;
    class Batch {
    public:
        explicit Batch(RichDocument& doc, Growth growth = Growth::Any, int pieceChars = DefaultPieceChars);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        RichDocument& m_doc;
    };
    bool batchOpen() const { return m_batchDepth > 0; }

    struct Pieces;   // parts of the body laid out in the background

    // Makes `doc` paint the drawn pictures that `lookup` finds by name: each
    // is drawn where it is painted, on the painting thread, and let go at
    // once; other pictures are left to Qt. Call it again when the document
    // gets a new layout.
    using PictureLookup = std::function<const Picture*(const QString& name)>;
    static void paintDrawnPictures(QTextDocument* doc, PictureLookup lookup);

private:
    friend class Paginator;
    friend class Builder;
    void ensureBodyLayout() const;
    // The body whether laid out or not; bodyLaidOut() tells which. A body
    // kept as steps is written first.
    QTextDocument* rawBody() const
    {
        writeDeferred();
        return m_body.get();
    }
    // Keeping the steps of a body not written yet.
    int newBuilderNumber();
    void keepStep(std::shared_ptr<const BodyStep> step);
    void writeDeferred() const;
    bool bodyLaidOut() const { return m_bodyLayout; }
    QString storePicture(Picture p);
    void provideDrawnPictures(QTextDocument* doc);
    std::unique_ptr<QTextDocument> m_body, m_header, m_footer;
    StyleSheet m_styles;
    QHash<QString, Picture> m_pictures;
    int m_batchDepth = 0;
    mutable bool m_bodyLayout = true;
    mutable std::shared_ptr<Pieces> m_early;          // of an append-only batch
    mutable std::shared_ptr<DeferredBody> m_deferred;   // the steps of a body not written yet
    quint64 m_bodyGeneration = 0;      // counts the times the body was emptied or composed anew
    std::unique_ptr<QTextCursor> m_batchCursor;
};

// Plain text of a document: blocks separated by '\n', table cells in reading order.
QString plainText(const QTextDocument* doc);

}  // namespace richtext
