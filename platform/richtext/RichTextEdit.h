#pragma once
// The rich-text editor: a text editor over the body of a RichDocument with the
// operations of the template editor (fonts, style bits, colours, alignment,
// indents, tables, pictures, RTF in and out), and DBRichEdit, the same editor
// bound to an RTF blob field of a dataset row.

#include "platform/richtext/RichDocument.h"
#include "platform/richtext/Rtf.h"

#include "platform/db/Dataset.h"

#include <QPointer>
#include <QTextEdit>

namespace richtext {

// What the caret stands on, for the tool bar.
struct CaretStyle {
    QString family;
    int sizePt = 10;
    int styleBits = 0;   // 1 bold, 2 italic, 4 underline
    QColor color;
    QColor background;   // invalid for none
    Qt::Alignment align = Qt::AlignLeft;
    bool operator==(const CaretStyle&) const = default;
};

class RichTextEdit : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int IndentStep = 20;    // pixels
    static constexpr int MaxIndent = 200;
    enum StyleBit { Bold = 1, Italic = 2, Underline = 4 };

    explicit RichTextEdit(QWidget* parent = nullptr);
    ~RichTextEdit() override;

    RichDocument& richDocument() { return *m_doc; }

    // Replaces the text with RTF (data that is not RTF shows as plain text and
    // is flagged in the result). Not a change by the user; clears undo.
    RtfReadResult setRtf(const QByteArray& data);
    QByteArray rtf();
    void clearText();

    CaretStyle caretStyle() const;

    // Formatting of the selection, or of the text typed next at the caret.
    void applyFontFamily(const QString& family);
    void applyFontSize(int sizePt);
    void applyStyleBit(StyleBit bit, bool on);
    void applyTextColor(const QColor& c);
    void applyBackground(const QColor& c);   // invalid colour: none
    void applyAlignment(Qt::Alignment a);
    void changeIndent(int deltaPx);           // left indent of the paragraphs, 0..MaxIndent

    // Tables. insertTable puts a 1 x 2 table without borders at the caret; the
    // others act on the table at the caret and answer false when there is none.
    void insertTable(int rows = 1, int cols = 2);
    bool insertRow(bool below);
    bool insertColumn(bool right);
    // Deletes the selected rows / columns (the caret's when nothing is
    // selected); when they are all of the table, the table goes.
    bool deleteRows();
    bool deleteColumns();

    // A picture at the caret, baseline aligned. Throws RichTextError for data
    // that cannot be shown (damaged, WMF/EMF); nothing is inserted then.
    void insertPicture(const QByteArray& encoded);
    void insertPictureFile(const QString& fileName);

    void insertTextAtCaret(const QString& text);

    // Reads an RTF file and adds it at the end of the text (a change by the
    // user); writes the whole text as an RTF file. Throw RichTextError.
    void appendRtfFile(const QString& fileName);
    void saveRtfFile(const QString& fileName);

signals:
    // The user changed the text (typing, formatting, tables, pictures, files).
    void changedByUser();
    void caretStyleChanged(const richtext::CaretStyle& style);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    template <typename F> void changeCharFormat(F&& change);
    void contentsChangedByDocument(int from, int removed, int added);
    void reportCaret();

    std::unique_ptr<RichDocument> m_doc;
    bool m_loading = false;
    CaretStyle m_lastCaret;
};

// The editor bound to an RTF blob field: it shows the field of the current row,
// follows the dataset when it moves or cancels, and on the user's first change
// puts the row into edit state and from then on keeps the field up to date. A
// field that does not hold RTF is shown as plain text with a warning, and is
// written back only when the user edits it.
class DBRichEdit : public RichTextEdit {
    Q_OBJECT
public:
    explicit DBRichEdit(QWidget* parent = nullptr);

    void setDataSource(zdb::Dataset* dataset, const QString& field);
    zdb::Dataset* dataset() const { return m_ds; }
    const QString& dataField() const { return m_field; }

    // Re-reads the field (the dataset's row changed from outside).
    void reload();
    // Writes the text into the field, putting the row into edit state.
    void writeToField();

signals:
    // The field did not hold RTF; `text` explains it (shown by the editor too).
    void notRtf(const QString& text);

private:
    void userChanged();

    QPointer<zdb::Dataset> m_ds;
    QString m_field;
    QByteArray m_shown;    // the field's bytes the editor shows
    bool m_writing = false;
};

}  // namespace richtext

Q_DECLARE_METATYPE(richtext::CaretStyle)
