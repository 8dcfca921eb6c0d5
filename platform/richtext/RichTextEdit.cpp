/*
 * Edits the body of a RichDocument in a QTextEdit and, in DBRichEdit, ties that text to a dataset
 * field as RTF. Formatting calls change the body through cursors and drop the style numbers they
 * make stale. Changes to the body come back through contentsChange and go out as changedByUser,
 * unless m_loading marks them as a load. DBRichEdit writes the field on that signal and reloads on
 * the dataset's signals; m_writing and m_shown keep the two directions from triggering each other.
 */
#include "platform/richtext/RichTextEdit.h"

#include "platform/db/Dataset.h"
#include "platform/ini/ExternalFile.h"
#include "platform/richtext/DocumentIO.h"
#include "platform/ui/MessageService.h"

#include <QFile>
#include <QMimeData>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextTable>
#include <algorithm>

namespace richtext {

namespace {

constexpr qint64 MaxPictureFileBytes = 64 * 1024 * 1024;

// A format without the style numbers of the sheet, so that the writers derive
// the style from what the text now looks like.
void forgetStyleIndex(QTextCharFormat& f) { f.clearProperty(StyleIndexProperty); }

}  // namespace

RichTextEdit::RichTextEdit(QWidget* parent)
    : QTextEdit(parent), m_doc(std::make_unique<RichDocument>(StyleSheet::templateEditor()))
{
    // Lets a CaretStyle travel through queued connections and QVariant.
    qRegisterMetaType<CaretStyle>();
    setDocument(m_doc->body());
    setAcceptRichText(true);
    connect(m_doc->body(), &QTextDocument::contentsChange, this, &RichTextEdit::contentsChangedByDocument);
    // Both signals are needed: the caret can move, and the format can change while it stays put.
    // reportCaret drops the repeats.
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextEdit::reportCaret);
    connect(this, &QTextEdit::currentCharFormatChanged, this, &RichTextEdit::reportCaret);
}

RichTextEdit::~RichTextEdit()
{
    // The document belongs to the RichDocument; detach it before either goes.
    disconnect(m_doc->body(), nullptr, this, nullptr);
    // Swapping the document can move the caret, which would otherwise run reportCaret and emit
    // signals from an object being destroyed.
    disconnect(this, nullptr, this, nullptr);
    setDocument(nullptr);
}

void RichTextEdit::contentsChangedByDocument(int, int removed, int added)
{
    if (!m_loading && (removed || added))
        emit changedByUser();
}

RtfReadResult RichTextEdit::setRtf(const QByteArray& data)
{
    // Replacing the text also fires contentsChange; the flag keeps that from being reported as an
    // edit by the user. It is cleared on the error path as well, or later typing would go
    // unreported.
    m_loading = true;
    RtfReadResult r;
    try {
        r = readRtf(*m_doc, data);
    } catch (...) {
        m_loading = false;
        throw;
    }
    // Undo must not lead back to the text that was there before the load.
    m_doc->body()->clearUndoRedoStacks();
    m_doc->body()->setModified(false);
    m_loading = false;
    moveCursor(QTextCursor::Start);
    reportCaret();
    return r;
}

QByteArray RichTextEdit::rtf() { return writeRtf(*m_doc); }

void RichTextEdit::clearText()
{
    // Silent like setRtf: the emptied body is not reported as the user's change, so DBRichEdit can
    // clear the view without writing an empty text to its field.
    m_loading = true;
    m_doc->clearBody();
    m_doc->body()->clearUndoRedoStacks();
    m_loading = false;
}

CaretStyle RichTextEdit::caretStyle() const
{
    const QTextCharFormat f = textCursor().charFormat();
    CaretStyle s;
    const QStringList fam = f.fontFamilies().toStringList();
    // What the format leaves unset is reported as Arial, 10 pt and black, with an invalid
    // background colour for none. Sizes are whole points, so 10.5 is reported as 11, and weights
    // from DemiBold up count as bold.
    s.family = fam.isEmpty() ? QStringLiteral("Arial") : fam.first();
    s.sizePt = f.fontPointSize() > 0 ? qRound(f.fontPointSize()) : 10;
    s.styleBits = (f.fontWeight() >= QFont::DemiBold ? Bold : 0) | (f.fontItalic() ? Italic : 0)
        | (f.fontUnderline() ? Underline : 0);
    s.color = f.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : f.foreground().color();
    if (f.background().style() != Qt::NoBrush) s.background = f.background().color();
    s.align = textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (s.align == Qt::AlignLeading) s.align = Qt::AlignLeft;
    return s;
}

void RichTextEdit::reportCaret()
{
    const CaretStyle s = caretStyle();
    if (s == m_lastCaret) return;
    // Stored before the signal, so a listener that causes another report with the same style does
    // not start a loop.
    m_lastCaret = s;
    emit caretStyleChanged(s);
}

template <typename F>
void RichTextEdit::changeCharFormat(F&& change)
{
    // `change` gets a copy of each format and sets only its own property, so a new size over bold
    // and italic words leaves them bold and italic.
    QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        QTextCharFormat f = c.charFormat();
        change(f);
        forgetStyleIndex(f);
        c.setCharFormat(f);   // the format of the text typed next
        setTextCursor(c);
        // No text has changed here, so only the caret style is reported.
        reportCaret();
        return;
    }
    // Each fragment keeps what the change does not touch.
    const int start = c.selectionStart(), end = c.selectionEnd();
    // The edit block makes the whole change one undo step, however many fragments it touches.
    c.beginEditBlock();
    for (QTextBlock b = m_doc->body()->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // The fragment is cut to the selection: with 5 to 20 selected, a fragment at 10 of
            // length 15 is changed from 10 to 20 only.
            const int fs = std::max(start, frag.position());
            const int fe = std::min(end, frag.position() + frag.length());
            if (fs >= fe) continue;
            QTextCharFormat f = frag.charFormat();
            change(f);
            forgetStyleIndex(f);
            QTextCursor part(m_doc->body());
            part.setPosition(fs);
            part.setPosition(fe, QTextCursor::KeepAnchor);
            part.setCharFormat(f);
        }
    }
    c.endEditBlock();
    emit changedByUser();
    reportCaret();
}

void RichTextEdit::applyFontFamily(const QString& family)
{
    if (family.isEmpty()) return;
    changeCharFormat([&](QTextCharFormat& f) { f.setFontFamilies({family}); });
}

void RichTextEdit::applyFontSize(int sizePt)
{
    // Out-of-range sizes move to the nearest bound, so 0 becomes 1; a font needs a point size
    // above zero.
    sizePt = std::clamp(sizePt, 1, 1638);
    changeCharFormat([&](QTextCharFormat& f) { f.setFontPointSize(sizePt); });
}

void RichTextEdit::applyStyleBit(StyleBit bit, bool on)
{
    changeCharFormat([&](QTextCharFormat& f) {
        switch (bit) {
        case Bold: f.setFontWeight(on ? QFont::Bold : QFont::Normal); break;
        case Italic: f.setFontItalic(on); break;
        case Underline: f.setFontUnderline(on); break;
        }
    });
}

void RichTextEdit::applyTextColor(const QColor& c)
{
    if (!c.isValid()) return;
    changeCharFormat([&](QTextCharFormat& f) { f.setForeground(c); });
}

void RichTextEdit::applyBackground(const QColor& c)
{
    changeCharFormat([&](QTextCharFormat& f) {
        // An invalid colour means no background and removes the property, whereas applyTextColor
        // ignores one.
        if (c.isValid()) f.setBackground(c);
        else f.clearBackground();
    });
}

void RichTextEdit::applyAlignment(Qt::Alignment a)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    const int start = c.selectionStart(), end = c.selectionEnd();
    // The test is <= so that a caret in an empty paragraph, where start, end and block position
    // are equal, still reaches that paragraph. A selection ending right at the start of a
    // paragraph includes it too.
    for (QTextBlock b = m_doc->body()->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        bf.setAlignment(a);
        // The number would still name a style with the former alignment.
        bf.clearProperty(ParaStyleIndexProperty);
        QTextCursor(b).setBlockFormat(bf);
    }
    c.endEditBlock();
    reportCaret();
}

void RichTextEdit::changeIndent(int deltaPx)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    const int start = c.selectionStart(), end = c.selectionEnd();
    for (QTextBlock b = m_doc->body()->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        // Each paragraph moves from its own margin and stops at the bounds: 30 with a step of -40
        // becomes 0. The paragraph style number can stay, since a ParaStyle holds only a name and
        // an alignment.
        bf.setLeftMargin(std::clamp(qRound(bf.leftMargin()) + deltaPx, 0, MaxIndent));
        QTextCursor(b).setBlockFormat(bf);
    }
    c.endEditBlock();
}

void RichTextEdit::insertTable(int rows, int cols)
{
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    QVector<QTextLength> widths;
    // Equal shares of the full width, for example 25 % each for four columns. With no columns
    // asked for, the list stays empty and the table still gets one column.
    for (int i = 0; i < cols; ++i) widths << QTextLength(QTextLength::PercentageLength, 100.0 / cols);
    tf.setColumnWidthConstraints(widths);
    textCursor().insertTable(std::max(1, rows), std::max(1, cols), tf);
}

bool RichTextEdit::insertRow(bool below)
{
    QTextCursor c = textCursor();
    QTextTable* t = c.currentTable();
    if (!t) return false;
    const QTextTableCell cell = t->cellAt(c);
    // The span takes the new row past a merged cell: below a cell at row 2 that spans 3 rows, it
    // goes in at 5.
    t->insertRows(cell.row() + (below ? cell.rowSpan() : 0), 1);
    return true;
}

bool RichTextEdit::insertColumn(bool right)
{
    QTextCursor c = textCursor();
    QTextTable* t = c.currentTable();
    if (!t) return false;
    const QTextTableCell cell = t->cellAt(c);
    const int at = cell.column() + (right ? cell.columnSpan() : 0);
    t->insertColumns(at, 1);
    // The columns share the width again.
    QTextTableFormat tf = t->format();
    // Going from three columns to four changes each share from 33.3 to 25 %. The widths in
    // millimetres describe the former columns, so they are dropped. A table without width
    // constraints is left as it is.
    if (!tf.columnWidthConstraints().isEmpty()) {
        QVector<QTextLength> widths;
        for (int i = 0; i < t->columns(); ++i) widths << QTextLength(QTextLength::PercentageLength, 100.0 / t->columns());
        tf.setColumnWidthConstraints(widths);
        tf.clearProperty(ColumnWidthsMmProperty);
        t->setFormat(tf);
    }
    return true;
}

namespace {

// The cells of the selection (or the caret's cell): first row, rows, first column, columns.
bool selectedCells(const QTextCursor& c, QTextTable* t, int& row, int& rows, int& col, int& cols)
{
    // A complex selection is a block of cells, which Qt reports directly. Otherwise the cells at
    // both ends of the selection span the range, and for a plain caret both are the same cell.
    if (c.hasComplexSelection()) {
        c.selectedTableCells(&row, &rows, &col, &cols);
        return rows > 0 && cols > 0;
    }
    const QTextTableCell a = t->cellAt(c.selectionStart());
    const QTextTableCell b = t->cellAt(c.selectionEnd());
    if (!a.isValid() || !b.isValid()) return false;
    row = std::min(a.row(), b.row());
    // Spans count: a cell at row 1 spanning 2 and one at row 4 spanning 1 give max(3, 5) - 1 = 4
    // rows.
    rows = std::max(a.row() + a.rowSpan(), b.row() + b.rowSpan()) - row;
    col = std::min(a.column(), b.column());
    cols = std::max(a.column() + a.columnSpan(), b.column() + b.columnSpan()) - col;
    return true;
}

void removeTable(QTextTable* t)
{
    QTextCursor c(t->document());
    // The range starts before the table's opening marker and ends after its closing one. A removal
    // that stays inside the table would only empty its cells.
    c.setPosition(t->firstPosition() - 1);
    c.setPosition(t->lastPosition() + 1, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

}  // namespace

bool RichTextEdit::deleteRows()
{
    QTextCursor c = textCursor();
    QTextTable* t = c.currentTable();
    if (!t) return false;
    int row = 0, rows = 0, col = 0, cols = 0;
    if (!selectedCells(c, t, row, rows, col, cols)) return false;
    c.beginEditBlock();
    // With every row covered, the table itself goes. Either way it is one undo step.
    if (rows >= t->rows()) removeTable(t);
    else t->removeRows(row, rows);
    c.endEditBlock();
    return true;
}

bool RichTextEdit::deleteColumns()
{
    QTextCursor c = textCursor();
    QTextTable* t = c.currentTable();
    if (!t) return false;
    int row = 0, rows = 0, col = 0, cols = 0;
    if (!selectedCells(c, t, row, rows, col, cols)) return false;
    c.beginEditBlock();
    if (cols >= t->columns()) {
        removeTable(t);
    } else {
        // The columns left share the full width again, as after insertColumn, inside the same undo
        // step as the removal.
        t->removeColumns(col, cols);
        QTextTableFormat tf = t->format();
        if (!tf.columnWidthConstraints().isEmpty()) {
            QVector<QTextLength> widths;
            for (int i = 0; i < t->columns(); ++i)
                widths << QTextLength(QTextLength::PercentageLength, 100.0 / t->columns());
            tf.setColumnWidthConstraints(widths);
            tf.clearProperty(ColumnWidthsMmProperty);
            t->setFormat(tf);
        }
    }
    c.endEditBlock();
    return true;
}

void RichTextEdit::insertPicture(const QByteArray& encoded)
{
    const QString name = m_doc->addPicture(encoded);   // throws for what cannot be shown
    const Picture* p = m_doc->picture(name);
    QTextImageFormat f;
    // The text holds only this name; the picture itself stays in the document's store. As
    // addPicture comes first, a picture it refuses leaves the text untouched.
    f.setName(name);
    if (p && !p->image.isNull()) {
        // Shown at one layout pixel per picture pixel, so 200 by 100 pixels take up 200 by 100.
        f.setWidth(p->image.width());
        f.setHeight(p->image.height());
    }
    f.setProperty(PictureAlignProperty, static_cast<int>(PictureAlign::Baseline));
    textCursor().insertImage(f);
}

void RichTextEdit::insertPictureFile(const QString& fileName)
{
    // Checked before it is opened: a FIFO or a device is never read.
    QByteArray data;
    if (platform::readExternalFile(fileName, MaxPictureFileBytes, data) != platform::ExternalFileError::None)
        throw RichTextError("Cannot read picture from file " + fileName.toStdString());
    // The decoder's error is replaced by one that names the file, the same as for a failed read.
    try {
        insertPicture(data);
    } catch (const RichTextError&) {
        throw RichTextError("Cannot read picture from file " + fileName.toStdString());
    }
}

void RichTextEdit::insertTextAtCaret(const QString& text)
{
    QTextCursor c = textCursor();
    // Selected text is replaced, and the caret ends up behind the new text.
    c.insertText(text);
    setTextCursor(c);
}

void RichTextEdit::appendRtfFile(const QString& fileName)
{
    // Read into a document of its own, so a file that fails to load or is not RTF leaves the
    // edited text as it was.
    RichDocument loaded(m_doc->styles());
    const RtfReadResult r = loadRtfFile(loaded, fileName);
    if (!r.isRtf)
        throw RichTextError(r.warning.isEmpty() ? std::string("The file is not RTF.") : r.warning.toStdString());
    insertDocument(*m_doc, loaded, InsertAt::End);
    emit changedByUser();
}

void RichTextEdit::saveRtfFile(const QString& fileName)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write keeps the former file.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf()) < 0 || !f.commit())
        throw RichTextError(f.errorString().toStdString());
}

bool RichTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    // Offers paste and drop for bare images too, which insertFromMimeData handles itself.
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void RichTextEdit::insertFromMimeData(const QMimeData* source)
{
    // Pictures go through the document's picture store, so they are saved.
    if (source->hasImage()) {
        const QImage img = qvariant_cast<QImage>(source->imageData());
        // An image that cannot be converted falls through to the text formats.
        if (!img.isNull()) {
            const QString name = m_doc->addPicture(img);
            QTextImageFormat f;
            f.setName(name);
            f.setWidth(img.width());
            f.setHeight(img.height());
            textCursor().insertImage(f);
            return;
        }
    }
    if (source->hasHtml() || source->hasText()) {
        // Foreign rich text may refer to pictures we do not hold; keep its text.
        const bool ours = source->hasFormat(QStringLiteral("application/vnd.oasis.opendocument.text"));
        if (!ours && !source->hasFormat(QStringLiteral("application/x-qrichtext"))) {
            textCursor().insertText(source->text());
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}

// ---------------------------------------------------------------- DBRichEdit

DBRichEdit::DBRichEdit(QWidget* parent) : RichTextEdit(parent)
{
    connect(this, &RichTextEdit::changedByUser, this, &DBRichEdit::userChanged);
}

void DBRichEdit::setDataSource(zdb::Dataset* dataset, const QString& field)
{
    // The lambdas below use this object as their context, so this call removes them from the
    // former dataset as well.
    if (m_ds) disconnect(m_ds, nullptr, this, nullptr);
    m_ds = dataset;
    m_field = field;
    if (m_ds) {
        connect(m_ds, &zdb::Dataset::currentChanged, this, [this] { reload(); });
        connect(m_ds, &zdb::Dataset::dataReset, this, [this] { reload(); });
        connect(m_ds, &zdb::Dataset::rowChanged, this, [this](int row) {
            // Changes to other rows do not concern the text shown, and m_writing skips the signal
            // caused by our own write.
            if (!m_writing && m_ds && row == m_ds->recNo()) reload();
        });
        connect(m_ds, &zdb::Dataset::stateChanged, this, [this] {
            // A cancelled edit puts the stored text back.
            if (!m_writing && m_ds && !m_ds->isEditing()) reload();
        });
    }
    reload();
}

void DBRichEdit::reload()
{
    // A reload in the middle of a write would replace the text being typed with the stored one.
    if (m_writing) return;
    QByteArray data;
    // With no open dataset, no record, no such field or a null value, data stays empty and the
    // view is loaded with an empty text.
    if (m_ds && m_ds->isOpen() && !m_ds->isEmpty() && m_ds->hasField(m_field)) {
        zdb::Field f = m_ds->field(m_field);
        if (!f.isNull())
            data = f.type() == zdb::FieldType::Blob ? f.asBytes() : f.asString().toUtf8();
    }
    // The same text is not loaded again, which keeps the caret and the undo history.
    if (data == m_shown && !document()->isEmpty()) return;
    m_shown = data;
    RtfReadResult r;
    try {
        r = setRtf(data);
    } catch (const RichTextError& e) {
        // Damaged RTF: show nothing editable over it, and say why.
        clearText();
        // Leads into the warning below with the reader's own message.
        r.isRtf = false;
        r.warning = QString::fromStdString(e.what());
    }
    // An empty field is normal and gives no warning.
    if (!r.isRtf && !data.isEmpty()) {
        const QString text = r.warning.isEmpty() ? QStringLiteral("The text is not RTF.") : r.warning;
        emit notRtf(text);
        platform::messageService().show(platform::MessageIcon::Warning, QStringLiteral("Warning"), text);
    }
}

void DBRichEdit::writeToField()
{
    if (!m_ds || !m_ds->isOpen()) return;
    // edit() and setValue() can make the dataset signal a change, and reload() must ignore it
    // until the write is done.
    m_writing = true;
    try {
        if (!m_ds->isEditing()) m_ds->edit();
        zdb::Field f = m_ds->field(m_field);
        const QByteArray data = rtf();
        if (f.type() == zdb::FieldType::Blob) f.setValue(data);
        else f.setValue(QString::fromLatin1(data));
        // Remembered as shown, so a later reload that finds this same text in the field leaves the
        // editor alone.
        m_shown = data;
    } catch (...) {
        // Left set, the flag would block every later reload.
        m_writing = false;
        throw;
    }
    m_writing = false;
}

void DBRichEdit::userChanged()
{
    // With no current record there is nothing to write to, so the typing stays in the editor only.
    if (!m_ds || !m_ds->isOpen() || m_ds->isEmpty()) return;
    // This runs as a slot, and Qt does not support exceptions passing through its signal delivery,
    // so a failed write is shown as a message instead.
    try {
        writeToField();
    } catch (const std::exception& e) {
        platform::messageService().show(platform::MessageIcon::Error, QStringLiteral("Error..."),
                                        QString::fromStdString(e.what()));
    }
}

}  // namespace richtext
