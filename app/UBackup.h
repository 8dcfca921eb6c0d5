#pragma once
// TFBackup: backs the program's database up through the backup service,
// restores a backup safely, and keeps the backup options in the setup INI
// [backup]. The services run on a worker thread; their lines fill Memo1 as
// they come, and the form waits for the run before it closes.

#include <QDialog>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

#include "app/BackupLogika.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TKXPanel;
namespace platform { class IniFile; }
namespace zdb { class Database; }

class TFBackup : public QDialog {
    Q_OBJECT
public:
    // `db` is the program's connection: it is closed before a service runs and
    // left closed after it (the caller reopens it).
    explicit TFBackup(zdb::Database& db, QWidget* parent = nullptr);
    ~TFBackup() override;

    TKXPanel* title_Panel;
    QLabel* title_Label;
    QTabWidget* PageControl1;
    QWidget* Kopia_Page;
    QWidget* Opcje_Page;
    QPushButton* Backup_btn;
    QPushButton* Restore_btn;
    // Shown while a restore runs: stops it (as the close box and Esc do).
    QPushButton* Anuluj_btn;
    QPlainTextEdit* Memo1;
    QCheckBox* pytaj_cb;
    QCheckBox* autoKopia_cb;
    QLineEdit* pass_edit;
    QLineEdit* Path_edit;
    QToolButton* Path_btn;

    // Dialog hooks (tests replace them). An empty answer means cancelled.
    std::function<QString(const QString& folder, const QString& proposed)> saveFileHook;
    std::function<QString(const QString& folder)> openFileHook;
    std::function<QString(const QString& caption, const QString& prompt)> passwordHook;
    std::function<QString(const QString& current)> folderHook;

    // Automatic backup into [backup] path (or the current folder).
    void AutoKopia();
    void Backup_btnClick();
    void Restore_btnClick();
    // The backup run on `target`; true when it completed.
    bool BackupRun(const QString& target);
    bool RestoreRun();
    // The exit mode of the launcher: restore disabled; with `automatic`, both
    // buttons hidden and the options page removed.
    void setExitMode(bool automatic);
    bool running() const { return m_worker != nullptr; }
    // Asks the running restore to stop; its partial file is removed and the
    // database stays as it was.
    void cancelRestore();

    // The setup INI [backup] keys.
    static constexpr const char* kSection = "backup";

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void savePath();
    // Runs `work` on the worker thread while the event loop keeps running.
    void runWorker(const std::function<void(const LineSink&)>& work);
    void appendLine(const QString& line);

    zdb::Database& m_db;
    std::shared_ptr<platform::IniFile> iniFile;
    QThread* m_worker = nullptr;
    std::atomic<bool> m_cancel{false};
    bool m_restoring = false;
};

// The backup offered by the launcher at closing (connection already closed):
// the form with the restore disabled, automatic when [backup] AutoBackup is set.
void RunExitBackup(zdb::Database& db, QWidget* owner);
// The form opened from the settings window, shown modally. True when a
// service ran (the connection is then closed and the caller reopens it).
bool ShowBackupForm(zdb::Database& db, QWidget* owner);
