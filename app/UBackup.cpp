/*
 * Runs the database backup and restore services from a dialog and stores the dialog's options in
 * the setup INI. A button or the automatic mode leads to BackupRun or RestoreRun, which collects
 * the file and password, closes the program's connection and passes the job to runWorker. That
 * method blocks its caller in a local event loop while a thread does the work, so the window stays
 * alive and can receive clicks in the meantime. m_worker being set marks a run in progress, and
 * the closing methods refuse to close until it is null again. The connection is not reopened here.
 */
#include "app/UBackup.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/MainDM.h"
#include "common/Clock.h"
#include "platform/ui/Guarded.h"
#include "common/Common.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "controls/KXPanel.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

namespace {
const QString S = QStringLiteral("backup");
}

// Widgets come first, then the replaceable dialog hooks, then the signals, and the INI values
// last. Loading after connecting writes nothing back, because the handlers listen to `clicked` and
// `editingFinished`, which setChecked and setText do not emit.
TFBackup::TFBackup(zdb::Database& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("FBackup"));
    setWindowTitle(QStringLiteral("ZORVA500"));
    setTextId(this, 1);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(520, 420);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 8);

    title_Panel = new TKXPanel(this);
    title_Panel->setObjectName(QStringLiteral("title_Panel"));
    title_Panel->setColor(QColor(0x7A, 0x96, 0xDF));   // $DF967A
    title_Panel->setAlign(TKXPanel::alTop);
    title_Panel->setFixedHeight(44);
    auto* tl = new QHBoxLayout(title_Panel);
    title_Label = new QLabel(QStringLiteral("Kopia zapasowa bazy"), title_Panel);
    title_Label->setObjectName(QStringLiteral("title_Label"));
    setTextId(title_Label, 403);
    QFont big = title_Label->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    title_Label->setFont(big);
    tl->addWidget(title_Label);
    lay->addWidget(title_Panel);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Kopia_Page = new QWidget;
    Kopia_Page->setObjectName(QStringLiteral("Kopia_Page"));
    auto* kl = new QVBoxLayout(Kopia_Page);
    auto* buttons = new QHBoxLayout;
    Backup_btn = new QPushButton(QStringLiteral("Utwórz kopię"), Kopia_Page);
    Backup_btn->setObjectName(QStringLiteral("Backup_btn"));
    setTextId(Backup_btn, 409);
    Restore_btn = new QPushButton(QStringLiteral("Wczytaj kopię"), Kopia_Page);
    Restore_btn->setObjectName(QStringLiteral("Restore_btn"));
    setTextId(Restore_btn, 410);
    Anuluj_btn = new QPushButton(QStringLiteral("Anuluj"), Kopia_Page);
    Anuluj_btn->setObjectName(QStringLiteral("Anuluj_btn"));
    setTextId(Anuluj_btn, 13);
    Anuluj_btn->hide();
    buttons->addWidget(Backup_btn);
    buttons->addWidget(Restore_btn);
    buttons->addStretch();
    buttons->addWidget(Anuluj_btn);
    kl->addLayout(buttons);
    Memo1 = new QPlainTextEdit(Kopia_Page);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Beyond 20000 lines the oldest are dropped, which bounds the memory a very long service log
    // can take.
    Memo1->setMaximumBlockCount(20000);
    kl->addWidget(Memo1);
    PageControl1->addTab(Kopia_Page, QStringLiteral("Kopia"));
    setTextId(Kopia_Page, 403);

    Opcje_Page = new QWidget;
    Opcje_Page->setObjectName(QStringLiteral("Opcje_Page"));
    auto* ol = new QGridLayout(Opcje_Page);
    pytaj_cb = new QCheckBox(QStringLiteral("Pytaj o utworzenie kopii bazy przy wyjściu z programu"), Opcje_Page);
    pytaj_cb->setObjectName(QStringLiteral("pytaj_cb"));
    setTextId(pytaj_cb, 404);
    autoKopia_cb = new QCheckBox(QStringLiteral("Automatyczne tworzenie kopii"), Opcje_Page);
    autoKopia_cb->setObjectName(QStringLiteral("autoKopia_cb"));
    setTextId(autoKopia_cb, 496);
    auto* passLabel = new QLabel(QStringLiteral("Hasło SYSDBA"), Opcje_Page);
    passLabel->setObjectName(QStringLiteral("pass_Label"));
    setTextId(passLabel, 495);
    pass_edit = new QLineEdit(Opcje_Page);
    pass_edit->setObjectName(QStringLiteral("pass_edit"));
    pass_edit->setEchoMode(QLineEdit::Password);
    auto* pathLabel = new QLabel(QStringLiteral("Katalog tworzenia kopii"), Opcje_Page);
    pathLabel->setObjectName(QStringLiteral("Path_Label"));
    setTextId(pathLabel, 497);
    Path_edit = new QLineEdit(Opcje_Page);
    Path_edit->setObjectName(QStringLiteral("Path_edit"));
    Path_btn = new QToolButton(Opcje_Page);
    Path_btn->setObjectName(QStringLiteral("Path_btn"));
    Path_btn->setText(QStringLiteral("..."));
    ol->addWidget(pytaj_cb, 0, 0, 1, 3);
    ol->addWidget(autoKopia_cb, 1, 0, 1, 3);
    ol->addWidget(passLabel, 2, 0);
    ol->addWidget(pass_edit, 2, 1, 1, 2);
    ol->addWidget(pathLabel, 3, 0);
    ol->addWidget(Path_edit, 3, 1);
    ol->addWidget(Path_btn, 3, 2);
    ol->setRowStretch(4, 1);
    ol->setColumnStretch(1, 1);
    PageControl1->addTab(Opcje_Page, QStringLiteral("Opcje"));
    setTextId(Opcje_Page, 255);
    lay->addWidget(PageControl1);

    // A name typed without an extension gets one: "kopia" becomes "kopia.fbk". A cancelled dialog
    // gives an empty string, which the callers take as "do nothing".
    saveFileHook = [this](const QString& folder, const QString& proposed) {
        QFileDialog d(this, QString(), folder, QStringLiteral("*.fbk"));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QStringLiteral("fbk"));
        d.selectFile(proposed);
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    };
    openFileHook = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("*.fbk"));
    };
    passwordHook = [this](const QString& caption, const QString& prompt) {
        return QInputDialog::getText(this, caption, prompt, QLineEdit::Password);
    };
    folderHook = [this](const QString& current) { return QFileDialog::getExistingDirectory(this, QString(), current); };

    platform::connectGuarded(Backup_btn, &QPushButton::clicked, this, &TFBackup::Backup_btnClick);
    platform::connectGuarded(Restore_btn, &QPushButton::clicked, this, &TFBackup::Restore_btnClick);
    platform::connectGuarded(Anuluj_btn, &QPushButton::clicked, this, [this] { cancelRestore(); });
    // Switching the question off only greys the automatic option; its stored AutoBackup value is
    // kept and applies again when the question is switched back on.
    platform::connectGuarded(pytaj_cb, &QCheckBox::clicked, this, [this](bool on) {
        iniFile->writeBool(S, QStringLiteral("AskForBackup"), on);
        autoKopia_cb->setEnabled(on);
    });
    platform::connectGuarded(autoKopia_cb, &QCheckBox::clicked, this, [this](bool on) { iniFile->writeBool(S, QStringLiteral("AutoBackup"), on); });
    platform::connectGuarded(pass_edit, &QLineEdit::editingFinished, this, [this] {
        iniFile->writeString(S, QStringLiteral("AdminPassword"), pass_edit->text());
        pass_edit->setModified(false);
    });
    platform::connectGuarded(Path_edit, &QLineEdit::editingFinished, this, &TFBackup::savePath);
    platform::connectGuarded(Path_btn, &QToolButton::clicked, this, [this] {
        const QString folder = folderHook ? folderHook(Path_edit->text()) : QString();
        if (folder.isEmpty()) return;
        Path_edit->setText(folder);
        savePath();
    });

    // FormCreate
    PageControl1->setCurrentIndex(0);
    iniFile = OpenSetupIni();
    if (UiLanguageCode != QLatin1String("PL")) TranslateForm(this);
    else StyleComponents(this);
    // A tab's caption belongs to the tab widget and not to the page, so both captions are set here
    // explicitly.
    PageControl1->setTabText(0, Translate(QStringLiteral("Kopia zapasowa bazy"), 403));
    PageControl1->setTabText(1, Translate(QStringLiteral("Opcje"), 255));
    const bool ask = iniFile->readBool(S, QStringLiteral("AskForBackup"), true);
    pytaj_cb->setChecked(ask);
    autoKopia_cb->setChecked(iniFile->readBool(S, QStringLiteral("AutoBackup"), false));
    pass_edit->setText(iniFile->readString(S, QStringLiteral("AdminPassword")));
    Path_edit->setText(iniFile->readString(S, QStringLiteral("path")));
    autoKopia_cb->setEnabled(ask);
}

// Destroying a QThread that is still running aborts the program, hence the wait before the delete.
TFBackup::~TFBackup()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

// The folder is stored in the form BackupFolderText gives it, and the field is updated to show the
// same text. Clearing the modified mark keeps the closing code from saving it a second time.
void TFBackup::savePath()
{
    const QString p = BackupFolderText(Path_edit->text());
    if (p != Path_edit->text()) Path_edit->setText(p);
    iniFile->writeString(S, QStringLiteral("Path"), p);
    Path_edit->setModified(false);
}

// Without `automatic` only the restore is blocked and the user still starts the backup. removeTab
// takes the options page out of view but does not delete it, so the fields that the closing code
// reads remain valid.
void TFBackup::setExitMode(bool automatic)
{
    Restore_btn->setEnabled(false);
    if (!automatic) return;
    Backup_btn->hide();
    Restore_btn->hide();
    PageControl1->removeTab(PageControl1->indexOf(Opcje_Page));
}

void TFBackup::appendLine(const QString& line)
{
    Memo1->appendPlainText(line);
}

// Returns only when `work` has ended, although events are handled meanwhile. Callers can therefore
// let `work` write to their local variables by reference and read them afterwards. Both start
// buttons are disabled for the duration, so a click handled by the inner loop cannot start a
// second run.
void TFBackup::runWorker(const std::function<void(const LineSink&)>& work)
{
    Backup_btn->setEnabled(false);
    // Remembered because the exit mode disables the restore for good; enabling it blindly after
    // the run would undo that.
    const bool restoreWas = Restore_btn->isEnabled();
    Restore_btn->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPointer<TFBackup> self(this);
    // The worker hands its lines to the main thread as they come, gathered:
    // one queued call takes every line that arrived since the last one, so a
    // fast service cannot flood the event loop with one call per line.
    struct Pending {
        QMutex mutex;
        QStringList lines;
        bool posted = false;
    };
    auto pending = std::make_shared<Pending>();
    // Called on the worker thread, so it touches no widget. Example: line A posts a call; B and C
    // arrive before the main thread gets to it and are only stored; the call then appends all
    // three at once.
    const LineSink sink = [self, pending](const QString& line) {
        QMutexLocker lock(&pending->mutex);
        pending->lines << line;
        if (pending->posted) return;
        pending->posted = true;
        QMetaObject::invokeMethod(self, [self, pending] {
            QStringList lines;
            {
                // The list is emptied and `posted` cleared under one lock. A line arriving just
                // after finds `posted` false and posts its own call, so no line is left waiting
                // without a call to fetch it.
                QMutexLocker guard(&pending->mutex);
                lines.swap(pending->lines);
                pending->posted = false;
            }
            if (self && !lines.isEmpty()) self->appendLine(lines.join(QLatin1Char('\n')));
        }, Qt::QueuedConnection);
    };
    // Reset before the thread starts, or a cancel from an earlier restore would stop this one at
    // once.
    m_cancel = false;
    // RestoreRun sets m_restoring before calling here; a plain backup shows no cancel button
    // because it cannot be cancelled.
    Anuluj_btn->setVisible(m_restoring);
    Anuluj_btn->setEnabled(true);
    m_worker = QThread::create([work, sink] { work(sink); });
    m_worker->setObjectName(QStringLiteral("ZORVA500_backup"));
    QEventLoop loop;
    // Connected before start(), so even a run that ends immediately still ends the loop.
    platform::connectGuarded(m_worker, &QThread::finished, &loop, &QEventLoop::quit);
    m_worker->start();
    loop.exec();
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    // The loop may quit while a call with lines is still queued. Delivering it now puts the
    // service's output ahead of the "OK" line or error box that the caller adds next.
    QCoreApplication::sendPostedEvents(this);   // the last lines before the verdict
    QApplication::restoreOverrideCursor();
    Anuluj_btn->hide();
    Backup_btn->setEnabled(true);
    Restore_btn->setEnabled(restoreWas);
}

// Uses the stored password and asks only when there is none. Without a password it returns before
// the disconnect, so the program keeps its connection; after that point the connection stays
// closed, whether the backup succeeds or fails.
bool TFBackup::BackupRun(const QString& target)
{
    QString password = iniFile->readString(S, QStringLiteral("AdminPassword"));
    if (password.isEmpty() && passwordHook) password = passwordHook(windowTitle(), Translate(QStringLiteral("Hasło SYSDBA"), 495));
    if (password.isEmpty()) return false;
    m_db.disconnect();
    const QString dbName = m_db.databaseName();
    Memo1->clear();
    BackupOutcome out;
    runWorker([&out, dbName, password, target](const LineSink& sink) { out = RunBackup(dbName, password, target, sink); });
    if (!out.ok) {
        ShowError(Translate(QStringLiteral("Kopia zapasowa nie powiodła się:"), kTxtBackupFailed) + QLatin1Char('\r') + out.error);
        return false;
    }
    appendLine(QStringLiteral("--- OK ---"));
    // Recorded only after success, so the file and date in the INI keep describing the last backup
    // that completed.
    iniFile->writeString(S, QStringLiteral("fileName"), target);
    iniFile->writeString(S, QStringLiteral("date"), Clock::today().toString(Qt::ISODate));
    return true;
}

// Every question is put before the connection is closed, so cancelling the file, the password or
// the confirmation changes nothing. From the disconnect on, each way out, refusals included,
// leaves the connection closed.
bool TFBackup::RestoreRun()
{
    const QString fbk = openFileHook ? openFileHook(iniFile->readString(S, QStringLiteral("path"))) : QString();
    if (fbk.isEmpty()) return false;
    // Always asked for, unlike in BackupRun: the stored password is not used for replacing the
    // database.
    const QString password = passwordHook ? passwordHook(windowTitle(), Translate(QStringLiteral("Hasło SYSDBA"), 495)) : QString();
    if (password.isEmpty()) return false;
    const QString dbName = m_db.databaseName();
    // No is the default answer. The two-argument arg() fills %1 and %2 in one pass, so a path that
    // itself contains "%2" is not expanded again.
    const auto answer = platform::messageService().ask(
        platform::MessageIcon::Question, windowTitle(),
        Translate(QStringLiteral("Wczytać kopię %2 do bazy %1? Bieżąca zawartość bazy zostanie zastąpiona."), kTxtRestoreAsk).arg(dbName, fbk),
        platform::MessageButtons::YesNo, platform::MessageAnswer::No);
    if (answer != platform::MessageAnswer::Yes) return false;
    m_db.disconnect();
    // Nobody else may work on the database while it is replaced: they would
    // lose what they save, and a server refuses to drop it anyway.
    int others = 0;
    // If the count cannot be obtained, the restore is refused as well, and the message adds that
    // the database is unchanged.
    try {
        others = OtherAttachments(dbName, password);
    } catch (const std::exception& e) {
        ShowError(Translate(QStringLiteral("Wczytanie kopii nie powiodło się:"), kTxtRestoreFailed) + QLatin1Char('\r') +
                  QString::fromUtf8(e.what()) + QStringLiteral("\r\r") +
                  Translate(QStringLiteral("Baza danych nie została zmieniona."), kTxtRestoreUnchanged));
        return false;
    }
    // A single remaining connection is enough to refuse; with 2 of them the text names 2 and
    // nothing is started.
    if (others > 0) {
        ShowError(Translate(QStringLiteral("Wczytanie kopii jest niemożliwe: z bazą połączonych jest jeszcze %1 innych "
                                           "użytkowników lub programów. Poproś o zamknięcie programu ZORVA500 na pozostałych "
                                           "stanowiskach i spróbuj ponownie."),
                            kTxtRestoreInUse).arg(others) +
                  QStringLiteral("\r\r") + Translate(QStringLiteral("Baza danych nie została zmieniona."), kTxtRestoreUnchanged));
        return false;
    }
    Memo1->clear();
    BackupOutcome out;
    // The time and version are taken on the main thread and copied into the job, as are the names
    // and password; only `out` and the cancel flag are shared with the worker.
    const QDateTime when = Clock::now();
    const QString version = VersionText();
    std::atomic<bool>* cancel = &m_cancel;
    // Must be set before runWorker, which shows the cancel button by it, and cleared after, since
    // cancelRestore acts only while it is true.
    m_restoring = true;
    runWorker([&out, dbName, password, fbk, when, version, cancel](const LineSink& sink) {
        out = RunSafeRestore(dbName, password, fbk, when, sink, version, cancel);
    });
    m_restoring = false;
    if (!out.ok) {
        QString text = Translate(QStringLiteral("Wczytanie kopii nie powiodło się:"), kTxtRestoreFailed) + QLatin1Char('\r') + out.error;
        // The outcome's note is shown on both paths: below the error here, or as a last log line
        // after a success.
        if (!out.note.isEmpty()) text += QStringLiteral("\r\r") + out.note;
        ShowError(text);
        return false;
    }
    appendLine(QStringLiteral("--- OK ---"));
    if (!out.note.isEmpty()) appendLine(out.note);
    return true;
}

// Needs no file dialog: the name is built from the version and the current time. The name is
// appended directly to the folder, so the fallback to the current directory adds the slash itself.
void TFBackup::AutoKopia()
{
    QString folder = BackupFolderText(iniFile->readString(S, QStringLiteral("path")));
    if (folder.isEmpty()) folder = QDir::currentPath() + QLatin1Char('/');
    BackupRun(folder + BackupFileName(VersionText(), Clock::now()));
}

void TFBackup::Backup_btnClick()
{
    const QString folder = iniFile->readString(S, QStringLiteral("path"));
    const QString target = saveFileHook ? saveFileHook(folder, BackupFileName(VersionText(), Clock::now())) : QString();
    if (target.isEmpty()) return;
    BackupRun(target);
}

void TFBackup::Restore_btnClick()
{
    RestoreRun();
}

// Moving the focus makes the edited field emit editingFinished, whose handler saves it and clears
// its modified mark. The two checks then catch an edit that this did not save. The options are
// saved even when a running job makes the window refuse to close.
void TFBackup::closeEvent(QCloseEvent* e)
{
    // A pending edit is saved by moving the focus away; a running service is
    // waited for.
    PageControl1->setFocus();
    if (Path_edit->isModified()) savePath();
    if (pass_edit->isModified()) iniFile->writeString(S, QStringLiteral("AdminPassword"), pass_edit->text());
    if (m_worker) {
        // The run ends first; a restore is asked to stop.
        cancelRestore();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Only raises the flag that RunSafeRestore was given and returns at once; the window stays open
// until the worker has ended. Without a run, or during a backup, it does nothing.
void TFBackup::cancelRestore()
{
    if (!m_worker || !m_restoring) return;
    m_cancel = true;
    Anuluj_btn->setEnabled(false);
}

// Esc comes here directly. The close box also ends up here, through QDialog::closeEvent, so the
// saving may run twice with the same text.
void TFBackup::reject()
{
    if (m_worker) {   // the run ends first
        cancelRestore();
        return;
    }
    PageControl1->setFocus();
    if (Path_edit->isModified()) savePath();
    if (pass_edit->isModified()) iniFile->writeString(S, QStringLiteral("AdminPassword"), pass_edit->text());
    QDialog::reject();
}

// In automatic mode the form is shown without exec() and the events are processed once so that it
// can appear. AutoKopia then returns only when the backup has ended, and leaving the function
// destroys the form. Otherwise the user works in the modal form and may close it without a backup.
void RunExitBackup(zdb::Database& db, QWidget* owner)
{
    TFBackup f(db, owner);
    auto setup = OpenSetupIni();
    const bool automatic = setup->readBool(QStringLiteral("backup"), QStringLiteral("AutoBackup"), false);
    f.setExitMode(automatic);
    if (automatic) {
        f.show();
        QApplication::processEvents();
        f.AutoKopia();
    } else {
        f.exec();
    }
}

// The result is read from the connection itself: closing the form, or cancelling at the file or
// password question, leaves it open and gives false. A failed service, or a restore refused
// because others are connected, gives true, since the connection was closed by then.
bool ShowBackupForm(zdb::Database& db, QWidget* owner)
{
    TFBackup f(db, owner);
    f.exec();
    return !db.connected();
}
