/*
 * Builds the launcher window and runs it from its first activation to its closing. Toolbar actions
 * call handlers registered from outside, and a standard exception from one ends in an error box.
 * Each activation goes through event() to FormActivate, which rereads the settings row and the
 * labels; the first one also starts a worker thread, whose result returns to applyUpdateResult
 * through a queued signal. The two links then use the update form to open the program's page or to
 * fetch a price list. Closing saves the placement, ends the worker and only then offers the
 * backup.
 */
#include "app/UMainZorva500.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaType>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <atomic>
#include <limits>

#include "app/MainDM.h"
#include "app/UUpdate.h"
#include "common/ChildProgram.h"
#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "controls/KXPanel.h"
#include "controls/KXlink.h"
#include "platform/net/Http.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SignalClose.h"

// Runs on the worker thread and uses only the copies taken by the constructor. The cancel flag is
// looked at before each fetch, and the built-in HTTP fetch also receives its address, so it can
// stop inside a request. A replaced fetch gets no flag, so stopUpdateCheck waits until that call
// returns.
void TUpdateCheckThread::run()
{
    const UpdateCheckResult r = RunUpdateCheck(m_in, [this](const QString& url, QByteArray& body) {
        if (m_cancel) return false;
        if (!m_fetch) return znet::httpGet(url, body, 30, &m_cancel).ok;
        return m_fetch(url, body);
    });
    // A cancelled run reports nothing, because its input may have been cut short and the window is
    // going away.
    if (!m_cancel) emit finishedCheck(r);
}

TFMainZorva500::TFMainZorva500(QWidget* parent) : QMainWindow(parent)
{
    // The check result travels between threads in a queued signal, for which Qt must be able to
    // copy the type by its registered name.
    qRegisterMetaType<UpdateCheckResult>("UpdateCheckResult");
    setObjectName(QStringLiteral("FMainZorva500"));
    setTextId(this, 1);
    setWindowTitle(QStringLiteral("ZORVA500"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(400);

    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    title_Panel = new TKXPanel(central);
    title_Panel->setObjectName(QStringLiteral("title_Panel"));
    title_Panel->setColor(QColor(0x71, 0xB1, 0xF2));   // $F2B171 is blue-green-red
    title_Panel->setFixedHeight(50);
    auto* tl = new QHBoxLayout(title_Panel);
    cennik_Label = new QLabel(title_Panel);
    cennik_Label->setObjectName(QStringLiteral("cennik_Label"));
    user_label = new QLabel(title_Panel);
    user_label->setObjectName(QStringLiteral("user_label"));
    user_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = cennik_Label->font();
    bold.setBold(true);
    cennik_Label->setFont(bold);
    user_label->setFont(bold);
    tl->addWidget(cennik_Label);
    tl->addStretch();
    tl->addWidget(user_label);
    lay->addWidget(title_Panel);

    // Makes one notice panel and hands its link back through the reference. The panel starts
    // disabled and hidden, and the enabled state doubles as the "update found" mark that
    // CennikUpdate_KXLinkClick reads later.
    auto makeUpdatePanel = [&](const QString& name, TKXLink*& link) {
        auto* p = new TKXPanel(central);
        p->setObjectName(name);
        p->setFixedHeight(41);
        auto* pl = new QHBoxLayout(p);
        // The two lines of the notice fill the panel's height.
        pl->setContentsMargins(9, 0, 9, 0);
        link = new TKXLink(p);
        // Drawn in the theme's link colour, readable on the panel before the
        // mouse is over it.
        QPalette pal = link->palette();
        pal.setColor(QPalette::WindowText, pal.color(QPalette::Link));
        link->setPalette(pal);
        pl->addWidget(link);
        p->setEnabled(false);
        p->hide();
        lay->addWidget(p);
        return p;
    };
    ProgramUpdate_Panel = makeUpdatePanel(QStringLiteral("ProgramUpdate_Panel"), ProgramUpdate_KXLink);
    ProgramUpdate_KXLink->setObjectName(QStringLiteral("ProgramUpdate_KXLink"));
    CennikUpdate_Panel = makeUpdatePanel(QStringLiteral("CennikUpdate_Panel"), CennikUpdate_KXLink);
    CennikUpdate_KXLink->setObjectName(QStringLiteral("CennikUpdate_KXLink"));

    ActionToolBar1 = new QToolBar(central);
    ActionToolBar1->setObjectName(QStringLiteral("ActionToolBar1"));
    ActionToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ActionToolBar1->setIconSize(QSize(platform::MainImageList1().imageSize(), platform::MainImageList1().imageSize()));
    ActionToolBar1->setContentsMargins(10, 10, 10, 10);
    lay->addWidget(ActionToolBar1);
    lay->addStretch();
    setCentralWidget(central);

    // One row per action, in toolbar order. slot is the address of the member pointer that the
    // loop fills, so the actions may be used only after the loop; tag is the text id given to
    // setTextId.
    struct Def { QAction** slot; const char* name; int tag; const char* caption; int key; int image; };
    const Def defs[] = {
        {&Klient_action, "Klient_action", 2, "&Klienci", Qt::Key_F1, platform::imgClients},
        {&oferty_Action, "oferty_Action", 3, "&Oferty", Qt::Key_F2, platform::imgOffers},
        {&zam_action, "zam_action", 4, "&Zamówienia", Qt::Key_F3, platform::imgOrders},
        {&Faktura_Action, "Faktura_Action", 411, "&Faktura", Qt::Key_F4, platform::imgInvoice},
        {&rys_action, "rys_action", 5, "&Rysunki", Qt::Key_F5, platform::imgDrawings},
        {&cennik_action, "cennik_action", 6, "&Cennik", Qt::Key_F6, platform::imgPriceList},
        {&setup_action, "setup_action", 7, "&Ustawienia", Qt::Key_F7, platform::imgSettings},
        {&exit_action, "exit_action", 14, "Z&amknij", Qt::Key_F10, platform::imgExit},
    };
    for (const Def& d : defs) {
        auto* a = new QAction(platform::MainImageList1().icon(d.image), QString::fromUtf8(d.caption), this);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setShortcut(QKeySequence(d.key));
        // The key works from other windows of the program too, not just while the launcher has the
        // focus.
        a->setShortcutContext(Qt::ApplicationShortcut);
        setTextId(a, d.tag);
        ActionToolBar1->addAction(a);
        *d.slot = a;
    }
    // The lambdas read the handler member at the click, not now, so a handler assigned after
    // construction is still found.
    platform::connectGuarded(Klient_action, &QAction::triggered, this, [this] { runModal(onKlienci); });
    platform::connectGuarded(oferty_Action, &QAction::triggered, this, [this] { runModal(onOferty); });
    platform::connectGuarded(zam_action, &QAction::triggered, this, [this] { runModal(onZamowienia); });
    platform::connectGuarded(Faktura_Action, &QAction::triggered, this, [this] { runModal(onFaktura); });
    platform::connectGuarded(rys_action, &QAction::triggered, this, [this] { runModal(onRysunki); });
    platform::connectGuarded(cennik_action, &QAction::triggered, this, [this] {
        // Tested before the database is touched, so without a handler there is no commit and no
        // reread.
        if (!onCennik) return;
        // The price-list window works on the current settings row.
        FMainDM->Ustawienia_IBT.commitRetaining();
        FMainDM->Ustawienia_IBQ.reopen();
        runModal(onCennik);
        refreshCennikLabel();
    });
    platform::connectGuarded(setup_action, &QAction::triggered, this, &TFMainZorva500::setup_actionExecute);
    platform::connectGuarded(exit_action, &QAction::triggered, this, &QWidget::close);
    // The handlers are still empty here, so this disables every action except exit_action. Whoever
    // registers handlers has to call enableActions again afterwards.
    enableActions();

    // The hooks get working defaults that can be replaced after construction. As linkFetch is set
    // here, it takes the place of the update form's own fetch in both link clicks unless it is
    // cleared.
    linkFetch = [](const QString& url, QByteArray& body) { return znet::httpGet(url, body); };
    openUrlHook = [](const QString& url) { OpenUrlExternally(QUrl(url)); };
    chooseFolderHook = [this](const QString& caption) { return QFileDialog::getExistingDirectory(this, caption); };
    platform::connectGuarded(ProgramUpdate_KXLink, &TKXLink::clicked, this, &TFMainZorva500::ProgramUpdate_KXLinkClick);
    platform::connectGuarded(CennikUpdate_KXLink, &TKXLink::clicked, this, &TFMainZorva500::CennikUpdate_KXLinkClick);

    // FormCreate
    // Every grid keeps its column layout in the user INI.
    platform::setGridLayoutStore(UserIni);
    // Translation has to come before the caption is built, because m_baseCaption is made from the
    // translated window title. FormActivate later appends the database version to it: with program
    // version 5.1 and BAZA_V 5.0, an untranslated title becomes "ZORVA500 v5.1/5.0".
    TranslateForm(this);
    user_label->setText(UserFirstName + ' ' + UserLastName);
    m_baseCaption = windowTitle() + QStringLiteral(" v") + VersionText();
    setWindowTitle(m_baseCaption);
    RestoreFormPlacement(this);
    WriteDefaultOptions();
}

TFMainZorva500::~TFMainZorva500()
{
    // Covers a window destroyed without being closed, since a QThread must not be destroyed while
    // it runs. After closeEvent the pointer is already null and the call does nothing.
    stopUpdateCheck();
}

// An action is enabled exactly when its handler is set. exit_action is left out because it needs
// no handler.
void TFMainZorva500::enableActions()
{
    Klient_action->setEnabled(bool(onKlienci));
    oferty_Action->setEnabled(bool(onOferty));
    zam_action->setEnabled(bool(onZamowienia));
    Faktura_Action->setEnabled(bool(onFaktura));
    rys_action->setEnabled(bool(onRysunki));
    cennik_action->setEnabled(bool(onCennik));
    setup_action->setEnabled(bool(onUstawienia));
}

// Runs the settings window and, only when it returns true, commits and then rereads the settings
// row. If the handler throws, ok stays false and the error is shown, but the language row is still
// located below.
void TFMainZorva500::setup_actionExecute()
{
    if (!onUstawienia) return;
    bool ok = false;
    try {
        ok = onUstawienia(this);
        if (ok && FMainDM) {
            FMainDM->Ustawienia_IBT.commitRetaining();
            FMainDM->Ustawienia_IBQ.reopen();
        }
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
    // The document language follows the settings, whatever their result.
    if (FMainDM && FMainDM->Jezyk_IBQ.isOpen()) {
        const QString selLng = UserIni ? UserIni->readString(QStringLiteral("opcje"), QStringLiteral("SelLng"), QStringLiteral("PL"))
                                       : QStringLiteral("PL");
        FMainDM->Jezyk_IBQ.locate(QStringLiteral("JEZYK"), selLng);
    }
}

// Passes this window to the handler as the owner. The exception is caught here so that one failing
// form ends in a message and the launcher goes on.
void TFMainZorva500::runModal(const std::function<void(QWidget*)>& handler)
{
    if (!handler) return;
    try {
        handler(this);
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

bool TFMainZorva500::event(QEvent* e)
{
    // A message box opened during FormActivate can activate the window again when it closes;
    // m_inActivate keeps that nested event from running FormActivate a second time.
    if (e->type() == QEvent::WindowActivate && !m_inActivate) {
        m_inActivate = true;
        platform::runGuarded(this, [this] { FormActivate(); });
        m_inActivate = false;
        // Starts after FormActivate, which has hidden both notices and reread the settings row
        // that supplies the price-list address and version. The flag is cleared first, so later
        // activations do not come here.
        if (m_firstActivation) {
            m_firstActivation = false;
            startUpdateCheck();
        }
    }
    return QMainWindow::event(e);
}

void TFMainZorva500::refreshCennikLabel()
{
    cennik_Label->setText(FMainDM ? CennikLabelText(FMainDM->CennikWersja()) : QString());
}

// Brings the window in line with the database: price-list label, document language and title.
void TFMainZorva500::FormActivate()
{
    ProgramUpdate_Panel->setEnabled(false);
    ProgramUpdate_Panel->hide();
    CennikUpdate_Panel->setEnabled(false);
    CennikUpdate_Panel->hide();
    // Leaves before m_versionChecked is set, so a later activation with the settings open still
    // gets the version check.
    if (!FMainDM || !FMainDM->Ustawienia_IBQ.isOpen()) return;
    // The price-list version may have been changed elsewhere since (the
    // version tool, another workstation): the settings row is read again,
    // unless someone is editing it.
    if (!FMainDM->Ustawienia_IBQ.isEditing()) {
        try {
            FMainDM->Ustawienia_IBQ.reopen();
        } catch (const std::exception&) {
            // Not read: the label keeps the version last read.
        }
    }
    refreshCennikLabel();
    // Sets the base height again, without the panel heights that applyUpdateResult adds for shown
    // notices.
    setMinimumHeight(220);
    const QString selLng = UserIni ? UserIni->readString(QStringLiteral("opcje"), QStringLiteral("SelLng"), QStringLiteral("PL"))
                                   : QStringLiteral("PL");
    FMainDM->Jezyk_IBQ.locate(QStringLiteral("JEZYK"), selLng);
    // An empty settings table gives an empty version, and the title then ends with the slash.
    const QString bazaV = FMainDM->Ustawienia_IBQ.isEmpty() ? QString() : FMainDM->Ustawienia_IBQ.field(QStringLiteral("BAZA_V")).asString();
    setWindowTitle(m_baseCaption + '/' + bazaV);
    // The error box is modal: when it closes, the window is activated again, and
    // that activation must not show the box once more. The check runs once.
    if (m_versionChecked) return;
    m_versionChecked = true;
    // Queued, so the box opens from the event loop after the activation has been handled. Called
    // directly, it would hold up FormActivate, and with it the start of the update check, until
    // the user closed it.
    QMetaObject::invokeMethod(this, [this] { CheckDatabaseVersion(); }, Qt::QueuedConnection);
}

// Returns true when CheckDatabaseVersionText accepts the pair of versions, otherwise shows the
// text it supplied. A missing settings row is passed on as an empty database version rather than
// skipped.
bool TFMainZorva500::CheckDatabaseVersion()
{
    QString msg;
    const QString bazaV = (FMainDM && !FMainDM->Ustawienia_IBQ.isEmpty())
                              ? FMainDM->Ustawienia_IBQ.field(QStringLiteral("BAZA_V")).asString() : QString();
    if (CheckDatabaseVersionText(VersionText(), bazaV, &msg)) return true;
    ShowError(msg);
    return false;
}

void TFMainZorva500::startUpdateCheck()
{
    // m_update stays set after the thread has finished, so a second call does nothing until
    // stopUpdateCheck has cleared it.
    if (m_update || !FMainDM) return;
    UpdateCheckInput in;
    if (UserIni) {
        // A key missing from the INI counts as 1, so each check is on until it is switched off.
        // With 0 in both keys no thread is created.
        in.checkProgram = UserIni->readInteger(QStringLiteral("opcje"), QStringLiteral("aktualizacja_programu"), 1);
        in.checkCennik = UserIni->readInteger(QStringLiteral("opcje"), QStringLiteral("aktualizacja_cennika"), 1);
    }
    if (in.checkProgram == 0 && in.checkCennik == 0) return;
    in.programVersion = VersionText();
    in.programVersionUrl = ProgramVersionFileUrl();
    // The database is read here, on the main thread, and the worker receives plain values. Without
    // a settings row the price-list address and version keep their initial values.
    if (FMainDM->Ustawienia_IBQ.isOpen() && !FMainDM->Ustawienia_IBQ.isEmpty()) {
        in.cennikUrl = FMainDM->Ustawienia_IBQ.field(QStringLiteral("CENNIK_URL")).asString();
        in.cennikVersion = FMainDM->Cennik_v();
    }
    m_update = new TUpdateCheckThread(in, updateFetch, this);
    // Connected before start, so even a very quick check cannot finish unheard. The queued
    // connection makes applyUpdateResult run on the window's thread, where widgets may be changed.
    platform::connectGuarded(m_update, &TUpdateCheckThread::finishedCheck, this, &TFMainZorva500::applyUpdateResult, Qt::QueuedConnection);
    m_update->start();
}

// The order matters: cancel asks the worker to end, wait blocks until run has returned, and only
// then may the object be deleted. Clearing the pointer makes a repeated call harmless.
void TFMainZorva500::stopUpdateCheck()
{
    if (!m_update) return;
    m_update->cancel();
    m_update->wait();
    delete m_update;
    m_update = nullptr;
}

// Shows the notices that the result calls for. The program panel is left as it is when nothing
// newer was found, and the price-list panel changes only if that check really took place.
void TFMainZorva500::applyUpdateResult(const UpdateCheckResult& r)
{
    if (r.programNewer) {
        ProgramUpdate_Panel->setEnabled(true);
        ProgramUpdate_Panel->show();
        // The minimum grows by the panel's fixed 41, so the notice does not squeeze the toolbar.
        // From 220, one notice gives 261 and both give 302.
        setMinimumHeight(minimumHeight() + ProgramUpdate_Panel->height());
        ProgramUpdate_KXLink->setText(UpdateLinkCaption(true, r.programVer));
    }
    if (r.cennikChecked) {
        if (r.cennikNewer) {
            CennikUpdate_Panel->setEnabled(true);
            CennikUpdate_Panel->show();
            setMinimumHeight(minimumHeight() + CennikUpdate_Panel->height());
            CennikUpdate_KXLink->setText(UpdateLinkCaption(false, r.cennikVer));
        } else {
            CennikUpdate_Panel->setEnabled(false);
            CennikUpdate_Panel->hide();
        }
    }
    refreshCennikLabel();
}

void TFMainZorva500::AskBackup()
{
    // No question is asked without an open database or a backup form, nor when the program is
    // closing on a signal, where nobody may be there to answer.
    if (!FMainDM || !FMainDM->IBDatabase1.connected() || !backupHook || platform::closingOnSignal()) return;
    auto setup = OpenSetupIni();
    if (!setup->readBool(QStringLiteral("backup"), QStringLiteral("AskforBackup"), true)) return;
    const auto answer = platform::messageService().ask(platform::MessageIcon::Question, Translate(QStringLiteral("ZORVA500"), 1),
                                                       BackupQuestionText(*setup), platform::MessageButtons::YesNo,
                                                       platform::MessageAnswer::Yes);
    if (answer == platform::MessageAnswer::Yes) {
        // The program's own connection is closed before the backup form runs and is not reopened
        // here, which fits only because the window is closing.
        FMainDM->IBDatabase1.disconnect();
        backupHook();
    }
}

// Closing cannot be refused: a failed save of the placement is shown and the rest goes on. The
// worker is ended before AskBackup, which may disconnect the database.
void TFMainZorva500::closeEvent(QCloseEvent* e)
{
    try {
        SaveFormPlacement(this);
    } catch (const std::exception& ex) {
        ShowError(QString::fromUtf8(ex.what()));
    }
    stopUpdateCheck();
    AskBackup();
    e->accept();
}

// Reads the program's version file, whose address the update form sets by itself, and opens the
// address found in it. A failed read is reported and ends the click.
void TFMainZorva500::ProgramUpdate_KXLinkClick()
{
    TFUpdate upd(this);
    if (linkFetch) upd.fetch = linkFetch;
    if (openUrlHook) upd.openUrlHook = openUrlHook;
    try {
        upd.Open();
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
        return;
    }
    if (!upd.OpenUrl(upd.UpdateURL()))
        ShowError(Translate(QStringLiteral("Nieprawidłowy adres w pliku wersji: %1"), 9203).arg(upd.UpdateURL()));
}

void TFMainZorva500::CennikUpdate_KXLinkClick()
{
    // The program comes first: while its notice is enabled, the price list is not downloaded.
    if (ProgramUpdate_Panel->isEnabled()) {
        ShowInfo(Translate(QStringLiteral("Najpierw należy aktualizować program."), 588));
        return;
    }
    if (!FMainDM || FMainDM->Ustawienia_IBQ.isEmpty()) return;
    TFUpdate upd(this);
    if (linkFetch) upd.fetch = linkFetch;
    // Replaces the form's default address, which is that of the program's version file, with the
    // price list's own.
    upd.URLToFileVer = FMainDM->Ustawienia_IBQ.field(QStringLiteral("CENNIK_URL")).asString().trimmed();
    try {
        upd.Open();
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
        return;
    }
    const QString url = upd.UpdateURL();
    // The server names the file, but only a price-list file is saved.
    const QString name = DownloadFileName(url);
    if (!znet::isWebUrl(url) || !IsPriceListFileName(name)) {
        ShowError(Translate(QStringLiteral("Nieprawidłowy adres w pliku wersji: %1"), 9203).arg(url));
        return;
    }
    const QString folder = chooseFolderHook ? chooseFolderHook(Translate(QStringLiteral("Wybierz folder do pobrania pliku "), 584) + '\r' + name)
                                            : QString();
    if (folder.isEmpty()) return;
    const QString target = QDir(folder).filePath(name);
    const QFileInfo existing(target);
    // The link test stands alone because exists() and isFile() follow a link to its target; a link
    // to a missing file would otherwise look like a free name. Folders and other special entries
    // are refused as well.
    if (existing.isSymLink() || (existing.exists() && !existing.isFile())) {
        ShowError(Translate(QStringLiteral("Nie można zapisać pliku %1: to nie jest zwykły plik."), kTxtDownloadNotAFile).arg(target));
        return;
    }
    // The preset answer is No, and anything but Yes leaves the existing file untouched.
    if (existing.exists() &&
        platform::messageService().ask(platform::MessageIcon::Question, windowTitle(),
                                       Translate(QStringLiteral("Plik %1 już istnieje. Czy chcesz go zastąpić?"), kTxtDownloadReplace).arg(target),
                                       platform::MessageButtons::YesNo, platform::MessageAnswer::No) != platform::MessageAnswer::Yes)
        return;
    // StartDownload takes the address again from the version lines that Open has loaded, so it
    // needs the same upd object. Any result other than mrOK counts as not downloaded.
    const bool done = downloadHook ? downloadHook(url, target) : upd.StartDownload(target) == TFUpdate::mrOK;
    // Without an import hook the click ends here and the downloaded file stays in the chosen
    // folder.
    if (!done || !importCennikHook) return;
    const auto answer = platform::messageService().ask(platform::MessageIcon::Question, windowTitle(),
                                                       Translate(QStringLiteral("Czychcesz zainstalować pobrany cennik?"), 587),
                                                       platform::MessageButtons::YesNo, platform::MessageAnswer::Yes);
    if (answer == platform::MessageAnswer::Yes) importCennikHook(this, target);
}
