#pragma once
// TFMainZorva500: the launcher window. Each action opens one modal form of a
// subsystem; the window shows the price-list version and the signed-in user,
// checks the database version at every activation, shows the update notices
// found by its update-check thread and offers a backup when it closes.

#include <QMainWindow>
#include <QThread>
#include <atomic>
#include <functional>

#include "app/MainZorva500Logika.h"
#include "platform/net/Http.h"

class QAction;
class QLabel;
class QToolBar;
class TKXPanel;
class TKXLink;

// The update check on a worker thread; it gets plain values and reports once.
class TUpdateCheckThread : public QThread {
    Q_OBJECT
public:
    TUpdateCheckThread(const UpdateCheckInput& in, FetchFn fetch, QObject* parent = nullptr)
        : QThread(parent), m_in(in), m_fetch(std::move(fetch)) { setObjectName(QStringLiteral("ZORVA500update")); }
    void cancel() { m_cancel = true; }
    const std::atomic<bool>* cancelFlag() const { return &m_cancel; }
signals:
    void finishedCheck(const UpdateCheckResult& result);
protected:
    void run() override;
private:
    UpdateCheckInput m_in;
    FetchFn m_fetch;
    std::atomic<bool> m_cancel{false};
};

class TFMainZorva500 : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMainZorva500(QWidget* parent = nullptr);
    ~TFMainZorva500() override;

    TKXPanel* title_Panel;
    QLabel* cennik_Label;
    QLabel* user_label;
    TKXPanel* ProgramUpdate_Panel;
    TKXPanel* CennikUpdate_Panel;
    TKXLink* ProgramUpdate_KXLink;
    TKXLink* CennikUpdate_KXLink;
    QToolBar* ActionToolBar1;
    QAction* Klient_action;
    QAction* oferty_Action;
    QAction* zam_action;
    QAction* Faktura_Action;
    QAction* rys_action;
    QAction* cennik_action;
    QAction* setup_action;
    QAction* exit_action;

    // Forms of other subsystems register here as they are built; an action
    // without a handler stays disabled.
    std::function<void(QWidget*)> onKlienci, onOferty, onZamowienia, onFaktura, onRysunki, onCennik;
    // The settings window; true when it closed with OK.
    std::function<bool(QWidget*)> onUstawienia;
    void setup_actionExecute();
    // Runs the backup form; when not set, no backup is offered on closing.
    std::function<void()> backupHook;
    // Fetch used by the update check (tests replace it); when not set, the
    // check uses HTTP and can be cancelled in the middle of a request.
    FetchFn updateFetch;
    // HTTP GET used by the two update links (tests replace it).
    std::function<znet::HttpResult(const QString& url, QByteArray& body)> linkFetch;
    // Opens an address in the default browser.
    std::function<void(const QString& url)> openUrlHook;
    // Asks for the folder of a download (the caption names the file); empty = cancelled.
    std::function<QString(const QString& caption)> chooseFolderHook;
    // Downloads `url` into `target`; true when the file is complete. When not
    // set, the update form downloads it with its progress bar.
    std::function<bool(const QString& url, const QString& target)> downloadHook;
    // Imports a downloaded price-list package; the question to install is asked
    // only when an import is available.
    std::function<void(QWidget* owner, const QString& file)> importCennikHook;

    void ProgramUpdate_KXLinkClick();
    void CennikUpdate_KXLinkClick();

    void FormActivate();
    bool CheckDatabaseVersion();
    void AskBackup();
    void refreshCennikLabel();
    void applyUpdateResult(const UpdateCheckResult& r);
    void startUpdateCheck();
    void stopUpdateCheck();
    void enableActions();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void runModal(const std::function<void(QWidget*)>& handler);
    QString m_baseCaption;
    bool m_firstActivation = true;
    bool m_inActivate = false;
    bool m_versionChecked = false;   // the version error box is shown once per run
    TUpdateCheckThread* m_update = nullptr;
};
