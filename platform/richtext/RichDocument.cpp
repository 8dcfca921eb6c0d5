/*
 * Keeps body, header and footer as three text documents that share one style sheet and one table
 * of pictures, measured on a fixed 96 dpi device. Style indexes are turned into Qt formats that
 * carry the index with them. A picture is stored once under a name made from its content; its
 * image is registered with all three documents, while one drawn on demand reaches them through a
 * layout handler and a resource provider. Body content can wait as steps, which have to be written
 * by writeDeferred before the body is laid out.
 */
#include "platform/richtext/RichDocument.h"

#include "platform/richtext/BodySteps.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QTextObjectInterface>
#include <QThread>
#include <QCryptographicHash>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>

// The resolution Qt's own image handler measures pictures against.
Q_GUI_EXPORT int qt_defaultDpi();

namespace richtext {

// Rounds to the nearest pixel, so going there and back is not exact: 10 mm at 96 dpi is 37.8,
// gives 38, and 38 pixels are 10.05 mm.
int mmToPixels(double mm, double dpi) { return int(std::lround(mm / 25.4 * dpi)); }
double pixelsToMm(double px, double dpi) { return px * 25.4 / dpi; }

// The name plays no part. rgb() leaves out the alpha, so colours that differ only in transparency
// count as equal, and two styles without a background match whatever colour value the unset ones
// hold.
bool TextStyle::sameLook(const TextStyle& o) const
{
    return family.compare(o.family, Qt::CaseInsensitive) == 0 && sizePt == o.sizePt && bold == o.bold
        && italic == o.italic && underline == o.underline && color.rgb() == o.color.rgb()
        && background.isValid() == o.background.isValid()
        && (!background.isValid() || background.rgb() == o.background.rgb());
}

namespace {

TextStyle ts(const char* name, int size, bool b = false, bool i = false, bool u = false,
             QColor color = Qt::black)
{
    TextStyle s;
    s.name = QString::fromUtf8(name);
    s.sizePt = size;
    s.bold = b;
    s.italic = i;
    s.underline = u;
    s.color = color;
    return s;
}

ParaStyle ps(const char* name, Qt::Alignment a) { return ParaStyle{QString::fromUtf8(name), a}; }

// "Arial" is drawn with the metric-compatible Liberation Sans, else DejaVu Sans.
void installFontSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

// A 96 dpi paint device, so that layout does not depend on the screen.
QPaintDevice* layoutDevice()
{
    // Only the resolution of this image is used, so one pixel is enough. 96 / 0.0254 is 3779.5,
    // stored as 3780 dots per metre, which Qt reads back as 96 dpi. It is static because the
    // layouts keep a pointer to it.
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(int(std::lround(LayoutDpi / 0.0254)));
        i.setDotsPerMeterY(int(std::lround(LayoutDpi / 0.0254)));
        return i;
    }();
    return &img;
}

}  // namespace

// The position in each list is the style's index, so a new entry belongs at the end: one put in
// between changes what existing indexes mean. Index 0 is the fallback for a bad index. The numbers
// in the names are not point sizes: "normal 16" is 8 pt.
StyleSheet StyleSheet::printout()
{
    StyleSheet s;
    s.text = {ts("Normal text", 9),
              ts("Bold", 9, true),
              ts("underline", 9, false, false, true),
              ts("normal 16", 8),
              ts("bold 16", 8, true),
              ts("grey", 9, false, false, false, Qt::gray),
              ts("bold 20", 10, true),
              ts("italic 16", 8, false, true),
              ts("italic 12", 6, false, true),
              ts("bold 14", 7, true),
              ts("normal 14", 7),
              ts("underline 16", 8, false, false, true),
              ts("boldItalic 16", 8, true, true),
              ts("BoldUnderline", 8, true, false, true),
              ts("ItalicUnderline 16", 8, false, true, true),
              ts("BoldItalicUnderline 16", 8, true, true, true)};
    s.para = {ps("Normal", Qt::AlignLeft), ps("Centered", Qt::AlignHCenter), ps("right", Qt::AlignRight)};
    return s;
}

StyleSheet StyleSheet::railStickers()
{
    StyleSheet s;
    s.text = {ts("Normal text", 9), ts("Bold", 9, true), ts("underline", 9, false, false, true)};
    s.para = {ps("Normal", Qt::AlignLeft), ps("Centered", Qt::AlignHCenter), ps("right", Qt::AlignRight)};
    return s;
}

StyleSheet StyleSheet::boxStickers()
{
    StyleSheet s;
    s.text = {ts("Normal text", 9), ts("Bold", 9, true), ts("underline", 9, false, false, true),
              ts("extra", 18, true)};
    // There is no right-aligned style here: index 2, valid in the two sheets above, falls back to
    // 0 in blockFormat and gives left alignment.
    s.para = {ps("Normal", Qt::AlignLeft), ps("Centered", Qt::AlignHCenter)};
    return s;
}

StyleSheet StyleSheet::templateEditor()
{
    StyleSheet s;
    s.text = {ts("Normal text", 10),
              ts("Heading", 10, true, false, false, Qt::blue),
              ts("Subheading", 10, true, false, false, QColor(0, 0, 128)),
              ts("Keywords", 10, false, true, false, QColor(128, 0, 0)),
              ts("Jump 1", 10, false, false, true, QColor(0, 128, 0)),
              ts("Jump 2", 10, false, false, true, QColor(0, 128, 0))};
    s.para = {ps("Normal", Qt::AlignLeft), ps("Centered", Qt::AlignHCenter)};
    return s;
}

// The first style with the same look wins and the name asked for is dropped. In the templateEditor
// sheet "Jump 2" looks like "Jump 1", so looking it up returns 4, not 5.
int StyleSheet::findOrAdd(const TextStyle& s)
{
    for (int i = 0; i < text.size(); ++i)
        if (text[i].sameLook(s))
            return i;
    TextStyle n = s;
    // The size is read before the style is appended, so the number in the name is also the new
    // index: a sheet of three styles gets "Style 3".
    if (n.name.isEmpty())
        n.name = QStringLiteral("Style %1").arg(text.size());
    text.push_back(n);
    return text.size() - 1;
}

int StyleSheet::findOrAdd(const ParaStyle& s)
{
    // Alignment is the whole look of a paragraph style, so a sheet gains at most one new entry per
    // alignment this way.
    for (int i = 0; i < para.size(); ++i)
        if (para[i].align == s.align)
            return i;
    ParaStyle n = s;
    if (n.name.isEmpty())
        n.name = QStringLiteral("Paragraph %1").arg(para.size());
    para.push_back(n);
    return para.size() - 1;
}

// An index out of range is taken as 0. With no text styles at all the format comes back empty,
// without even the style index.
QTextCharFormat StyleSheet::charFormat(int index) const
{
    if (index < 0 || index >= text.size())
        index = 0;
    QTextCharFormat f;
    if (text.isEmpty())
        return f;
    const TextStyle& s = text[index];
    f.setFontFamilies({s.family});
    f.setFontPointSize(s.sizePt);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setForeground(s.color);
    if (s.background.isValid())
        f.setBackground(s.background);
    // Stores the index after the range check, so a format asked for with a bad index says 0, the
    // style it really shows.
    f.setProperty(StyleIndexProperty, index);
    return f;
}

// Falls back to index 0 as charFormat does, but an empty sheet still gives a usable format:
// left-aligned and marked with index 0.
QTextBlockFormat StyleSheet::blockFormat(int index) const
{
    if (index < 0 || index >= para.size())
        index = 0;
    QTextBlockFormat f;
    f.setAlignment(para.isEmpty() ? Qt::AlignLeft : para[index].align);
    f.setProperty(ParaStyleIndexProperty, index);
    return f;
}

// Stricter than findOrAdd: names and order count as well, since an index stored in a text must
// mean the same style in both sheets.
bool StyleSheet::operator==(const StyleSheet& o) const
{
    if (text.size() != o.text.size() || para.size() != o.para.size())
        return false;
    for (int i = 0; i < text.size(); ++i)
        if (text[i].name != o.text[i].name || !text[i].sameLook(o.text[i]))
            return false;
    for (int i = 0; i < para.size(); ++i)
        if (para[i].name != o.para[i].name || para[i].align != o.para[i].align)
            return false;
    return true;
}

void RichDocument::prepareTextDocument(QTextDocument* doc)
{
    installFontSubstitutes();
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    doc->setDefaultFont(f);
    doc->setDocumentMargin(0);
    doc->setUndoRedoEnabled(false);
    // documentLayout() creates the layout if the document has none yet. The device has to be set
    // on that layout, or text would be measured at the screen's resolution.
    doc->documentLayout()->setPaintDevice(layoutDevice());
}

namespace {

// Paints the drawn pictures of one text document in place of Qt's image
// handler, which would draw a picture (and throw it away) every time a line
// holding it is laid out, on whatever thread lays it out. A drawn picture is
// measured by the size it is shown at and drawn only where it is painted, as
// Qt paints an image (a pixmap on the application's thread, an image
// elsewhere). Every other picture goes to Qt's handler.
class DrawnPictures : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // The layout is the parent, so the handler dies with it, and paintDrawnPictures can find it
    // among the layout's children.
    DrawnPictures(QAbstractTextDocumentLayout* layout, QTextObjectInterface* images,
                  RichDocument::PictureLookup lookup)
        : QObject(layout), m_images(images), m_lookup(std::move(lookup))
    {
    }

    QSizeF intrinsicSize(QTextDocument* doc, int pos, const QTextFormat& format) override
    {
        const QTextImageFormat f = format.toImageFormat();
        // Without both sizes the picture's own size is needed, so Qt's handler measures it, at the
        // cost of fetching the image.
        if (!drawn(f) || !f.hasProperty(QTextFormat::ImageWidth) || !f.hasProperty(QTextFormat::ImageHeight))
            return m_images->intrinsicSize(doc, pos, format);
        // As Qt measures a picture of that size.
        QSize size(qRound(f.width()), qRound(f.height()));
        // The format's size is in units of Qt's default resolution. On the 96 dpi device a width
        // of 100 stays 100 if that default is 96, and becomes 133 if it is 72.
        if (const QPaintDevice* device = doc->documentLayout()->paintDevice())
            size *= qreal(device->logicalDpiY()) / qreal(qt_defaultDpi());
        return size;
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int pos,
                    const QTextFormat& format) override
    {
        const Picture* p = drawn(format.toImageFormat());
        if (!p) {
            m_images->drawObject(painter, rect, doc, pos, format);
            return;
        }
        // Drawn anew at each painting and not kept; the result is then stretched to `rect`,
        // whatever size the function returned.
        const QImage image = p->draw();
        // A QPixmap belongs to the application's thread. Without an application object the image
        // path is taken too.
        if (QCoreApplication::instance() && QCoreApplication::instance()->thread() == QThread::currentThread()) {
            const QPixmap pixmap = QPixmap::fromImage(image);
            painter->drawPixmap(rect, pixmap, QRectF(pixmap.rect()));
        } else {
            painter->drawImage(rect, image, QRectF(image.rect()));
        }
    }

private:
    // A picture counts as drawn only if it has a function and no stored image. Unknown names give
    // null as well, and so go on to Qt's handler.
    const Picture* drawn(const QTextImageFormat& f) const
    {
        const Picture* p = m_lookup(f.name());
        return p && p->image.isNull() && p->draw ? p : nullptr;
    }

    QTextObjectInterface* m_images;   // Qt's handler, owned by the layout
    RichDocument::PictureLookup m_lookup;
};

}  // namespace

void RichDocument::paintDrawnPictures(QTextDocument* doc, PictureLookup lookup)
{
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // Calling this again changes nothing: the first handler and its lookup stay. Otherwise each
    // call would wrap the handler before it in another one.
    if (layout->findChild<DrawnPictures*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // Fetched before registering, because registerHandler puts the new handler in its place and
    // the old one is still needed for ordinary images.
    QTextObjectInterface* images = layout->handlerForObject(QTextFormat::ImageObject);
    if (!images)
        return;
    layout->registerHandler(QTextFormat::ImageObject, new DrawnPictures(layout, images, std::move(lookup)));
}

// Width in 96 dpi pixels, measured on the same device as the layout so that the two agree. A style
// index out of range is measured as style 0.
double RichDocument::textWidth(const QString& text, int style) const
{
    installFontSubstitutes();
    return QFontMetricsF(m_styles.charFormat(style).font(), layoutDevice()).horizontalAdvance(text);
}

RichDocument::RichDocument(StyleSheet styles)
    : m_body(std::make_unique<QTextDocument>()),
      m_header(std::make_unique<QTextDocument>()),
      m_footer(std::make_unique<QTextDocument>()),
      m_styles(std::move(styles))
{
    for (QTextDocument* d : {m_body.get(), m_header.get(), m_footer.get()}) {
        prepareTextDocument(d);
        provideDrawnPictures(d);
    }
}

// Drawn pictures are not resources of the text documents: a document asks for
// one when it paints it, and does not keep it.
void RichDocument::provideDrawnPictures(QTextDocument* doc)
{
    // Both lambdas hold `this`, so a text document set up here must not ask for pictures after
    // this object is gone.
    paintDrawnPictures(doc, [this](const QString& name) { return picture(name); });
    doc->setResourceProvider([this](const QUrl& url) -> QVariant {
        // Answers for drawn pictures only, since stored images are registered as resources under
        // their names. An invalid variant means there is nothing to offer.
        const Picture* p = picture(url.toString());
        if (p && p->image.isNull() && p->draw)
            return p->draw();
        return {};
    });
}

// Steps not written yet are thrown away, not written first. Pictures stay in m_pictures, so names
// handed out earlier remain valid.
void RichDocument::clearBody()
{
    if (batchOpen())
        throw RichTextError("the document is still being composed");
    m_deferred.reset();
    m_early.reset();
    m_body->clear();
    // A number noted before the clearing no longer matches, which tells a holder of pieces copied
    // from the body that they belong to an earlier one.
    ++m_bodyGeneration;
    prepareTextDocument(m_body.get());
    m_bodyLayout = true;
    provideDrawnPictures(m_body.get());
    // Registers the stored images again, so that text put in later can still use their names.
    // Drawn pictures have no image and come through the provider set above.
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it)
        if (!it->image.isNull())
            m_body->addResource(QTextDocument::ImageResource, QUrl(it.key()), it->image);
}

void RichDocument::clearHeader()
{
    m_header->clear();
    prepareTextDocument(m_header.get());
    provideDrawnPictures(m_header.get());
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it)
        if (!it->image.isNull())
            m_header->addResource(QTextDocument::ImageResource, QUrl(it.key()), it->image);
}

// Completes a layout that was put off. The steps go in before the device and the picture handler
// are attached; while a batch is open the layout is left for later.
void RichDocument::ensureBodyLayout() const
{
    writeDeferred();
    if (m_bodyLayout || m_batchDepth > 0)
        return;
    m_bodyLayout = true;
    m_body->documentLayout()->setPaintDevice(layoutDevice());
    const_cast<RichDocument*>(this)->provideDrawnPictures(m_body.get());
}

bool RichDocument::isEmpty() const
{
    return isEmptyText(rawBody());
}

// Even an empty document has one block, whose length of 1 is its closing separator; a single
// letter makes it 2. A table or other frame counts as content although its cells are blank.
bool RichDocument::isEmptyText(const QTextDocument* doc)
{
    return doc->blockCount() <= 1 && doc->firstBlock().length() <= 1 && doc->rootFrame()->childFrames().isEmpty();
}

void RichDocument::writeDeferred() const
{
    if (!m_deferred)
        return;
    // Taken out of the member first, so that a call coming back here while the steps are being
    // written finds nothing left and returns.
    const std::shared_ptr<DeferredBody> kept = std::move(m_deferred);
    m_deferred.reset();
    // Pieces cut from the steps do not follow what is done to the body from
    // now on.
    m_early.reset();
    // One edit block around all the steps lets Qt handle them as a single change when it ends, not
    // one layout update per step.
    QTextCursor c(m_body.get());
    c.beginEditBlock();
    writeSteps(kept->steps, m_body.get(), m_styles, page);
    c.endEditBlock();
}

// Takes over `copy`. Either the document itself is kept as a step, to be inserted when the steps
// are written, or its content goes into the body now and it is freed on return.
void RichDocument::insertBodyCopy(std::unique_ptr<QTextDocument> copy, bool atEnd)
{
    // Kept at the end of a body not written yet; at the start only while it
    // is empty, which is the end too.
    if (m_deferred && m_batchDepth > 0 && (atEnd || m_deferred->steps.empty())) {
        auto step = std::make_shared<BodyStep>();
        step->kind = BodyStep::Kind::Document;
        step->builder = -1;
        // What it adds depends on how the body ends: inserted once at the
        // end of a document that ends alike.
        QTextDocument end;
        // Three endings are told apart: nothing yet, a last paragraph with text (the "x" stands
        // for it), and an empty last paragraph after other content.
        if (m_deferred->chars > 0) {
            QTextCursor c(&end);
            c.insertText(QStringLiteral("x"));
            if (m_deferred->tailEmpty)
                c.insertBlock();
        }
        // characterCount() includes the closing separator, so this is 1, 2 or 3 for those endings,
        // and the difference taken below is just what the copy adds.
        const int before = end.characterCount();
        insertCopy(&end, *copy, true);
        step->chars = end.characterCount() - before;
        m_deferred->tailEmpty = end.lastBlock().length() <= 1;
        step->copy = std::make_shared<BodyStep::Copy>();
        // Moved only here, as the trial insertion above still had to read it.
        step->copy->doc = std::move(copy);
        keepStep(std::move(step));
        return;
    }
    insertCopy(body(), *copy, atEnd);
}

// Returns the name under which the text refers to the picture. If the name is known already, the
// stored picture stays and `p` is dropped, including its draw function.
QString RichDocument::storePicture(Picture p)
{
    // Equal pictures share one name: by their bytes, or by the pixels of an
    // image that is not encoded yet.
    QString key;
    if (p.image.isNull()) {
        // For a drawn picture `data` holds only the identifying key. It is cleared after hashing,
        // or bytes() would take it for an encoded image. The "d" keeps these names apart from
        // hashes of real picture bytes.
        key = QStringLiteral("d") + QString::fromLatin1(QCryptographicHash::hash(p.data, QCryptographicHash::Sha1).toHex().left(16));
        p.data.clear();
    } else if (!p.data.isEmpty()) {
        key = QString::fromLatin1(QCryptographicHash::hash(p.data, QCryptographicHash::Sha1).toHex().left(16));
    } else {
        const QImage& img = p.image;
        // Gives names such as "pic-i640x480-" followed by 16 hex digits. The hash runs over the
        // raw memory, so the same picture in another pixel format gets another name.
        key = QStringLiteral("i%1x%2-%3")
                  .arg(img.width())
                  .arg(img.height())
                  .arg(qHashBits(img.constBits(), size_t(img.sizeInBytes()), 0), 16, 16, QLatin1Char('0'));
    }
    const QString name = QStringLiteral("pic-") + key;
    if (!m_pictures.contains(name)) {
        // Added to all three documents, since the name may be used in any of them, and before `p`
        // is moved into the table.
        if (!p.image.isNull())
            for (QTextDocument* d : {m_body.get(), m_header.get(), m_footer.get()})
                d->addResource(QTextDocument::ImageResource, QUrl(name), p.image);
        m_pictures.insert(name, std::move(p));
    }
    return name;
}

// Encodes to PNG at the first call and keeps the result in `data`. The name was fixed when the
// picture was stored, so filling this in later does not change it. A null image leaves the result
// empty.
const QByteArray& Picture::bytes() const
{
    if (data.isEmpty()) {
        const QImage img = toImage();
        if (!img.isNull()) {
            QBuffer buf(&data);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
        }
    }
    return data;
}

QString RichDocument::addPicture(const QByteArray& encoded)
{
    // Windows metafiles start with a placeable header (D7 CD C6 9A) or a plain
    // header; enhanced metafiles carry " EMF" at offset 40.
    if (encoded.startsWith("\xD7\xCD\xC6\x9A") || encoded.mid(40, 4) == " EMF"
        || encoded.startsWith(QByteArray::fromHex("0100090000")))
        throw RichTextError("WMF/EMF pictures cannot be shown here; convert the picture to PNG or JPEG");
    QBuffer buf;
    buf.setData(encoded);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    // Asked for before read(), while the buffer still stands at the start of the picture.
    const QByteArray fmt = reader.format();
    QImage img = reader.read();
    if (img.isNull())
        throw RichTextError("the picture cannot be read");
    Picture p;
    // PNG and JPEG bytes are kept as they came, so a JPEG is not compressed a second time. Any
    // other readable format goes on as pixels and becomes PNG when its bytes are asked for.
    if (fmt == "png" || fmt == "jpeg" || fmt == "jpg") {
        p.data = encoded;
        p.format = fmt == "png" ? QByteArray("png") : QByteArray("jpeg");
        p.image = img;
        return storePicture(std::move(p));
    }
    return addPicture(img);
}

QString RichDocument::addPicture(const QImage& image)
{
    if (image.isNull())
        throw RichTextError("empty picture");
    Picture p;
    p.format = "png";
    p.image = image;
    return storePicture(std::move(p));
}

// The name comes from key and size: "a" at 100 by 50 is hashed as "a/100x50". Equal key and size
// keep the first function, so the key must cover everything else that changes the drawing. The
// image stays null, which marks the picture as drawn.
QString RichDocument::addDrawnPicture(const QByteArray& key, QSize size, std::function<QImage()> draw)
{
    if (!draw || size.isEmpty())
        throw RichTextError("empty picture");
    Picture p;
    p.format = "png";
    p.draw = std::move(draw);
    p.drawnSize = size;
    p.data = key + '/' + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
    return storePicture(std::move(p));
}

// Null for an unknown name. The pointer leads into m_pictures, so use it at once and do not hold
// it while pictures are added.
const Picture* RichDocument::picture(const QString& name) const
{
    auto it = m_pictures.constFind(name);
    return it == m_pictures.cend() ? nullptr : &*it;
}

// One line per block, with no newline at the end: paragraphs "a", "" and "b" give "a", an empty
// line and "b".
QString plainText(const QTextDocument* doc)
{
    // Qt lists table cells, nested ones included, in document order already.
    QStringList out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        out << b.text();
    return out.join(QLatin1Char('\n'));
}

}  // namespace richtext

#include "RichDocument.moc"
