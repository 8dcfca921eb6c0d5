#pragma once
// The highlighting editor of formulas and scripts: a plain-text editor with a
// gutter of line numbers, the formula language's colours, tab stops of five
// characters and text inserted at the caret.

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace platform {

class FormulaHighlighter : public QSyntaxHighlighter {
public:
    explicit FormulaHighlighter(QTextDocument* doc);
    // The format of a token class (colours of the formula editor).
    static QTextCharFormat formatFor(int tokenClass);

protected:
    void highlightBlock(const QString& text) override;
};

class HighlightEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int GutterWidth = 35;
    static constexpr int TabStopChars = 5;

    explicit HighlightEditor(QWidget* parent = nullptr);

    // Replaces the selection (or inserts at the caret) with `text`, then moves
    // the caret `caretBack` characters back, and gives the editor the focus.
    void insertAtCaret(const QString& text, int caretBack = 0);

    // Text files (UTF-8). Answers false and sets `error` when the file cannot
    // be read or written, or is not text (in the interface language); the
    // editor is then unchanged.
    bool loadTextFile(const QString& fileName, QString* error);
    bool saveTextFile(const QString& fileName, QString* error) const;

    // Paints the line numbers of the visible rows into the gutter.
    void paintGutter(class QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_gutter;
};

}  // namespace platform
