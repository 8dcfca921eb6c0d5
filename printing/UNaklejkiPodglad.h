#pragma once
// The preview window the two sticker printouts share: the composed stickers
// filling the window, page navigation (Up / Down arrows for the previous and
// next page), "Str. %d / %d" in the status bar and "Drukuj" through the
// print dialog.

#include <QDialog>
#include <functional>
#include <memory>

#include "platform/richtext/RichDocument.h"
#include "printing/DokPrintLogika.h"

class QAction;
class QLabel;
class QPrinter;
class QStatusBar;
class QToolBar;
namespace richtext { class RichPreview; }
namespace zdb { class Database; }

class TFNaklejkiPodglad : public QDialog {
    Q_OBJECT
public:
    TFNaklejkiPodglad(QWidget* owner, zdb::Database& db, richtext::StyleSheet styles, int paperCode);
    ~TFNaklejkiPodglad() override;

    QString DOKUMENT_ID;

    // Reads the order's windows, composes the stickers and shows the first page.
    virtual void utworzWydruk() = 0;

    richtext::RichDocument& dokument() { return *m_doc; }
    int pageCount() const;
    int currentPage() const;
    QString statusText() const;

    richtext::RichPreview* RVPrintPreview1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QAction* first_action = nullptr;
    QAction* prew_Action = nullptr;
    QAction* next_Action = nullptr;
    QAction* last_Action = nullptr;
    QAction* print_Action = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // The print dialog (pages 1..count preselected); tests replace it.
    std::function<bool(QPrinter& printer, int pageCount, PrintChoice& choice)> choosePrinter;
    // Prints through the print dialog; false when it was cancelled or a selection was chosen.
    bool drukuj();

protected:
    // Shows the composed document on its first page at full-page zoom.
    void pokaz();
    // Called after the print dialog was confirmed, before printing.
    virtual void przedDrukiem() {}

    zdb::Database& m_db;
    std::unique_ptr<richtext::RichDocument> m_doc;

private:
    void pokazStrone();
    int m_paperCode;
    QLabel* m_status = nullptr;
};

// The calling protocol of a sticker form: created for the order `dokumentId`,
// composed, shown modally, freed. `przedPokazaniem` runs before the modal
// loop (tests drive the form from it).
template <class F>
void PokazNaklejki(QWidget* owner, zdb::Database& db, const QString& dokumentId,
                   const std::function<void(F&)>& przedPokazaniem)
{
    auto form = std::make_unique<F>(owner, db);
    form->DOKUMENT_ID = dokumentId;
    form->utworzWydruk();
    if (przedPokazaniem) przedPokazaniem(*form);
    form->exec();
}
