#pragma once
// TFDokPrint: the print engine's window. It owns the engine (DokPrintLogika.h),
// supplies the real print and save dialogs, and in preview mode shows the
// composed pages with zoom, page navigation, the page counter and printing.
// The window itself speaks the user's interface language; the printout the
// document's.
//
// Calling protocol: create it with the calling window as owner and the
// datasets it prints (DokPrintSources::fromModule or fromFaktura); set
// TypWydruku; set FileName (tytul, autor) for the file modes; call drukuj; for
// pmPreview show it modally; free it.

#include <QDialog>
#include <memory>

#include "printing/DokPrintLogika.h"

class QAction;
class QLabel;
class QStatusBar;
namespace richtext { class RichPreview; }

class TFDokPrint : public QDialog {
    Q_OBJECT
    std::unique_ptr<DokPrintEngine> m_engine;   // first: the fields below refer into it

public:
    TFDokPrint(QWidget* owner, const DokPrintSources& sources);
    ~TFDokPrint() override;

    TTypDok TypWydruku() const { return m_engine->TypWydruku(); }
    void SetTypWydruku(TTypDok kind) { m_engine->SetTypWydruku(kind); }
    void drukuj(TprintMode mode);

    DokPrintEngine& engine() { return *m_engine; }
    QString& FileName;
    QString& tytul;
    QString& autor;

    richtext::RichPreview* RVPrintPreview1 = nullptr;
    QAction* first_action = nullptr;
    QAction* prew_Action = nullptr;
    QAction* next_Action = nullptr;
    QAction* last_Action = nullptr;
    QAction* close_Action = nullptr;
    QAction* zoom100_Action = nullptr;
    QAction* zoomPage_Action = nullptr;
    QAction* zoomWidth_Action = nullptr;
    QAction* print_Action = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // The page counter as shown in the status bar.
    QString statusText() const;

public slots:
    // Shared by the four navigation actions: the triggering action decides.
    void prew_ActionExecute();
    void close_ActionExecute();

private:
    void setupUi();
    void installDialogs();
    void showPageStatus();
    void printFromPreview();

    QLabel* m_status = nullptr;
};
