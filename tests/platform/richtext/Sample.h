#pragma once
// A document that uses every feature of the rich-text layer, and helpers to run
// the external checkers (pdftotext, unrtf, python-docx, LibreOffice) with a timeout.

#include "platform/richtext/Builder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

namespace sample {

using namespace richtext;

inline QByteArray encoded(QColor color, int w, int h, const char* format)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::black);
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

inline const QString Polish = QString::fromUtf8("Zażółć gęślą jaźń");

// Three pages: a styled intro and a table with merges, borders, nesting three
// deep, a minimum row height, multi-paragraph cells and pictures; a page break
// before a paragraph; a page break before a table. The page header holds a
// logo floating left of the page fields, the kind and the number.
inline void build(RichDocument& doc)
{
    doc.author = QStringLiteral("Jan Kowalski");
    doc.title = QStringLiteral("Oferta 12/2024");

    Builder h(doc, doc.header());
    Table head(1, 1);
    head.hideAllBorders();
    head.ruleBelowRow(0);
    Content& hc = head.cell(0, 0).content;
    hc.addPicture(doc.addPicture(encoded(Qt::red, 300, 40, "PNG")), QSize(mmToPixels(60), mmToPixels(8)),
                  PictureAlign::FloatLeft, 0);
    hc.addField(FieldKind::PageNumber, 0, 2);
    hc.addText(QStringLiteral(" / "), 0, -1);
    hc.addField(FieldKind::PageCount, 0, -1);
    hc.addText(QString(), 0, 2);
    hc.addText(QStringLiteral("OFERTA"), 0, 2);
    hc.addText(QStringLiteral("NR-12/2024"), 0, 2);
    h.appendTable(head);

    Builder b(doc);
    b.addText(Polish, 6, 1);
    b.addText(QStringLiteral(" continued"), 1, -1);
    b.addText(QStringLiteral("Intro #NRO# and #NRO#, not x#NRO#"), 0, 0);

    Table t(3, 4);
    t.keepRowsTogether = true;
    t.headerRows = 1;
    t.setColumnWidthMm(1, 20);
    t.setColumnWidthMm(2, 30);
    t.setColumnWidthMm(3, 30);
    t.hideAllBorders();
    t.ruleBelowRow(0);
    t.setRowHeightMm(0, 12);
    const char* heads[] = {"Okna/Drzwi", "Ilość", "Wartość netto", "Wartość brutto"};
    for (int c = 0; c < 4; ++c)
        t.cell(0, c).content.addText(QString::fromUtf8(heads[c]), 4, c ? 2 : 0);
    t.mergeCells(1, 0, 1, 3);
    t.cell(1, 0).content.addText(QStringLiteral("Merged across three #NRO#"), 3, 0);
    t.mergeCells(1, 3, 2, 1);
    t.cell(1, 3).content.addText(QStringLiteral("Down two rows"), 3, 2);
    t.cell(2, 0).content.addText(QStringLiteral("line one"), 3, 0);
    t.cell(2, 0).content.addText(QStringLiteral("line two"), 7, 0);
    Table& level2 = t.cell(2, 1).content.addTable(1, 2);
    level2.cell(0, 0).content.addText(QStringLiteral("level two"), 0, 0);
    Table& level3 = level2.cell(0, 1).content.addTable(1, 1);
    level3.cell(0, 0).content.addText(QStringLiteral("level three"), 12, 0);
    level3.ruleAboveRow(0);
    t.cell(2, 2).content.addText(QStringLiteral("(1)"), 4, 0);
    t.cell(2, 2).content.addPicture(doc.addPicture(encoded(Qt::green, 80, 40, "JPEG")),
                                    QSize(mmToPixels(20), mmToPixels(10)), PictureAlign::Top, -1);
    b.appendTable(t);
    b.addText(QStringLiteral(" "), 0, -1);
    b.addPicture(doc.addPicture(encoded(Qt::blue, 64, 64, "PNG")), QSize(32, 32), PictureAlign::Baseline, 0);

    b.addPageBreak();
    b.addText(QStringLiteral("Second page"), 1, 0);

    b.addPageBreak();
    Table last(1, 2);
    last.borderWidth = 1;
    last.cell(0, 0).content.addText(QStringLiteral("Third page table"), 3, 0);
    last.cell(0, 1).content.addText(QStringLiteral("right"), 3, 2);
    b.appendTable(last);
}

// Runs a program with a timeout; answers its standard output.
inline QByteArray run(const QString& program, const QStringList& args, int timeoutMs = 20000,
                      int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000)) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return {};
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        ADD_FAILURE() << program.toStdString() << " timed out";
        return {};
    }
    if (exitCode)
        *exitCode = p.exitCode();
    return p.readAllStandardOutput();
}

}  // namespace sample
