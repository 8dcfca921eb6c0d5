#pragma once
// TCustPreview: the program's own report preview window. It shows the pages
// of a composed report (a RichDocument the caller keeps while it is shown)
// maximized and on top, with first / previous / next / last page, three zoom
// modes, a close button and the page counter in the status bar.
//
// Show opens it non-modally (the window frees itself when closed); ShowModal
// shows it modally and frees it.

#include <QDialog>

class QAction;
class QLabel;
class QStatusBar;
namespace richtext { class RichDocument; class RichPreview; }

// Which navigation buttons are enabled on `page` (1-based) of `count` pages.
// The preview never goes before the first or past the last page, so a
// one-page report has all four disabled.
struct PreviewButtonStates {
    bool first = false, previous = false, next = false, last = false;
    bool operator==(const PreviewButtonStates&) const = default;
};
PreviewButtonStates PreviewButtons(int page, int count);

class TCustPreview : public QDialog {
    Q_OBJECT
public:
    TCustPreview(QWidget* owner, richtext::RichDocument* report);
    ~TCustPreview() override;

    static TCustPreview* Show(richtext::RichDocument* report);
    static void ShowModal(richtext::RichDocument* report, QWidget* owner = nullptr);

    richtext::RichPreview* QRPreview1 = nullptr;
    QAction* first_Action = nullptr;
    QAction* prior_Action = nullptr;
    QAction* next_Action = nullptr;
    QAction* last_Action = nullptr;
    QAction* zoom100_Action = nullptr;
    QAction* zoomWidth_Action = nullptr;
    QAction* zoomPage_Action = nullptr;
    QAction* close_Action = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // Panel texts of the status bar.
    QString statusText(int panel) const;

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setupUi();
    void PageStatus();
    bool handleKey(int key);

    richtext::RichDocument* fReport;
    QLabel* m_panels[2] = {nullptr, nullptr};
};
