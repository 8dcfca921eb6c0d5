/*
 * Colours formula text line by line, paints line numbers beside it and moves whole files in and
 * out of the editor. The highlighter hangs on the editor's document, and Qt reruns it for changed
 * blocks, each line starting from the state the line above ended with. The gutter is a child
 * widget that hands its paint event to paintGutter, because the block geometry needed there is
 * protected in QPlainTextEdit. Loading finishes its checks before it touches the document, so a
 * refused file leaves the text as it was.
 */
#include "platform/ui/HighlightEditor.h"

#include "platform/script/Highlight.h"
#include "platform/ini/ExternalFile.h"
#include "platform/ui/UiText.h"

#include <QFile>
#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextBlock>

namespace platform {

namespace {

// 8388608 bytes. The file is held whole in memory, first as bytes and then as decoded text.
constexpr qint64 MaxTextFileBytes = 8 * 1024 * 1024;

// Texts of the language file.
enum : int {
    kTxtFileOpen = 9002,       // "Nie można otworzyć pliku: %1"
    kTxtCannotWrite = 9405,    // "Nie można zapisać pliku: %1"
    kTxtNotAFile = 9412,       // "to nie jest plik"
    kTxtFileTooLarge = 9413,   // "plik jest za duży"
    kTxtNotUtf8Text = 11200,   // "Plik nie jest tekstem UTF-8: %1"
};

// Why a file was not read, in the interface language; the system's own
// detail, when there is one, in brackets.
QString openErrorText(ExternalFileError error, const QString& fileName, const QString& detail)
{
    QString text = Translate(QStringLiteral("Nie można otworzyć pliku: %1"), kTxtFileOpen).arg(fileName);
    QString reason = detail;
    // These two errors replace the system's detail with a fixed text; other errors keep the
    // detail, which may be empty and then adds no brackets.
    if (error == ExternalFileError::NotRegular) reason = Translate(QStringLiteral("to nie jest plik"), kTxtNotAFile);
    else if (error == ExternalFileError::TooLarge) reason = Translate(QStringLiteral("plik jest za duży"), kTxtFileTooLarge);
    // Appended after arg() has run, so a "%1" inside the reason is not taken for a placeholder.
    if (!reason.isEmpty()) text += QStringLiteral(" (") + reason + QLatin1Char(')');
    return text;
}

class Gutter : public QWidget {
public:
    explicit Gutter(HighlightEditor* editor) : QWidget(editor), m_editor(editor) {}

protected:
    void paintEvent(QPaintEvent* e) override { m_editor->paintGutter(e); }

private:
    // The parent widget, which also deletes the gutter, so the pointer holds as long as the gutter
    // is in use.
    HighlightEditor* m_editor;
};

}  // namespace

FormulaHighlighter::FormulaHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {}

// `tokenClass` is a script::TokenClass passed as int. Plain, like a value outside the enumeration,
// gives an empty format, which leaves the editor's own text colour in place.
QTextCharFormat FormulaHighlighter::formatFor(int tokenClass)
{
    QTextCharFormat f;
    switch (static_cast<script::TokenClass>(tokenClass)) {
    case script::TokenClass::Comment:
        f.setForeground(QColor(0x80, 0x80, 0x00));   // olive
        f.setFontItalic(true);
        break;
    case script::TokenClass::Number:
        f.setForeground(QColor(0x00, 0x00, 0x80));   // navy
        break;
    case script::TokenClass::String:
        f.setForeground(QColor(0x80, 0x00, 0x80));   // purple
        break;
    case script::TokenClass::Symbol:
        f.setForeground(QColor(0x00, 0x00, 0xFF));   // blue
        break;
    case script::TokenClass::Reserved:
        f.setForeground(QColor(0x00, 0x00, 0x80));   // navy, bold
        f.setFontWeight(QFont::Bold);
        break;
    case script::TokenClass::Plain:
        break;
    }
    return f;
}

void FormulaHighlighter::highlightBlock(const QString& text)
{
    // Qt answers -1 for the first line, which has no line above, and for a line not highlighted
    // yet; both start as normal text.
    const int start = previousBlockState() < 0 ? script::LineNormal : previousBlockState();
    int end = script::LineNormal;
    for (const script::HighlightSpan& s : script::highlightLine(text, start, &end))
        setFormat(s.start, s.length, formatFor(static_cast<int>(s.cls)));
    // When this value differs from the one stored before, Qt goes on to highlight the next block.
    // Without it, an edit that opens or closes a construct spanning lines would leave the lines
    // below in stale colours.
    setCurrentBlockState(end);
}

HighlightEditor::HighlightEditor(QWidget* parent) : QPlainTextEdit(parent), m_gutter(new Gutter(this))
{
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(10);
    setFont(mono);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Must follow setFont, since the width of a space is taken from the current font: at 8 pixels
    // a space, tab stops are 40 pixels apart.
    setTabStopDistance(TabStopChars * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    // Keeps the text out of the left 35 pixels, where resizeEvent places the gutter.
    setViewportMargins(GutterWidth, 0, 0, 0);
    // The document is its parent and deletes it.
    new FormulaHighlighter(document());
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) {
        // A non-zero dy means the text scrolled: the gutter's pixels are shifted by the same
        // amount and only the uncovered strip is repainted. Otherwise just the changed band of
        // rows is.
        if (dy) m_gutter->scroll(0, dy);
        else m_gutter->update(0, r.y(), m_gutter->width(), r.height());
    });
}

void HighlightEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect cr = contentsRect();
    m_gutter->setGeometry(QRect(cr.left(), cr.top(), GutterWidth, cr.height()));
}

void HighlightEditor::paintGutter(QPaintEvent* event)
{
    QPainter p(m_gutter);
    p.fillRect(event->rect(), palette().color(QPalette::Window));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setFont(font());
    QTextBlock block = firstVisibleBlock();
    // contentOffset turns document coordinates into those of the viewport. The gutter starts at
    // the same height, so the value serves there unchanged.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int rowHeight = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible()) {
            // With a gutter of 35 the box is 28 wide from x = 2, so the numbers end at 30 and
            // leave 5 pixels before the text.
            const QRect r(2, top, GutterWidth - 7, rowHeight);
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QString::number(block.blockNumber() + 1));
        }
        top += qRound(blockBoundingRect(block).height());
        block = block.next();
    }
}

void HighlightEditor::insertAtCaret(const QString& text, int caretBack)
{
    QTextCursor c = textCursor();
    c.insertText(text);
    // Inserting "IF()" with `caretBack` 1 leaves the caret between the brackets.
    if (caretBack > 0)
        c.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, caretBack);
    setTextCursor(c);
    setFocus();
}

bool HighlightEditor::loadTextFile(const QString& fileName, QString* error)
{
    // Checked before it is opened: a FIFO would block the program.
    QByteArray data;
    QString detail;
    const ExternalFileError e = readExternalFile(fileName, MaxTextFileBytes, data, &detail);
    if (e != ExternalFileError::None) {
        if (error) *error = openErrorText(e, fileName, detail);
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(data);
    // A zero byte is valid UTF-8, so the decoder alone would let some binary files through.
    if (utf8.hasError() || data.contains('\0')) {
        if (error) *error = Translate(QStringLiteral("Plik nie jest tekstem UTF-8: %1"), kTxtNotUtf8Text).arg(fileName);
        return false;
    }
    // Left in, a byte order mark would be an invisible first character of the text. It is not
    // written back on saving.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    setPlainText(text);
    return true;
}

bool HighlightEditor::saveTextFile(const QString& fileName, QString* error) const
{
    QSaveFile f(fileName);
    // QSaveFile writes to a temporary file and commit() puts it in place, so a failure at any of
    // the three steps leaves an existing file as it was. Lines are written with "\n", whatever
    // ends the loaded file had.
    if (!f.open(QIODevice::WriteOnly) || f.write(toPlainText().toUtf8()) < 0 || !f.commit()) {
        if (error) {
            *error = Translate(QStringLiteral("Nie można zapisać pliku: %1"), kTxtCannotWrite).arg(fileName);
            if (!f.errorString().isEmpty()) *error += QStringLiteral(" (") + f.errorString() + QLatin1Char(')');
        }
        return false;
    }
    return true;
}

}  // namespace platform
