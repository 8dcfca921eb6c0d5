/*
 * Drives the launcher window TFMainZorva500 and two URL helpers behind its update links. The
 * fixture swaps the window's network, browser, folder and download calls for lambdas that record
 * into its lists, so a test sets up settings or canned files, triggers a handler and then reads
 * what was recorded. Message boxes are followed through the shared messages object, which holds
 * shown texts, asked questions and queued answers. Settings travel through the dataset on dm and
 * the UserIni file, and some tests write them before the window is built.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "app/LoginLogika.h"
#include "app/MainDM.h"
#include "app/MainZorva500Logika.h"
#include "app/UMainZorva500.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/ImageList.h"
#include "common/Common.h"
#include "common/Options.h"
#include "controls/KXPanel.h"
#include "controls/KXlink.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"
#include "SignedInTest.h"

using testing_support::TestDatabase;

// The url line is used only when it is http or https with something after the scheme; everything
// else gives an empty string. The language is joined with "?" or, when the address already has a
// query, with "&": "a?x=1" becomes "a?x=1&lng=EN".
TEST(MainZorva500Logika, BrowserUrlOnlyForWebAddresses)
{
    struct Case { const char* file; const char* expected; };
    const Case cases[] = {
        {"ver=7.1\r\nurl=https://zorva.example/pobierz/setup.exe", "https://zorva.example/pobierz/setup.exe?lng=EN"},
        {"url=http://zorva.example/a?x=1", "http://zorva.example/a?x=1&lng=EN"},
        {"url=file:///etc/passwd", ""},
        {"url=/usr/bin/xterm", ""},
        {"url=javascript:alert(1)", ""},
        {"url=ftp://zorva.example/a", ""},
        {"url=https://", ""},
        {"ver=7.1", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgramUpdateBrowserUrl(c.file, "EN"), c.expected) << c.file;
}

// The name is the last path segment, taken after the query and fragment are cut, so the slash in
// "?token=a/b#x" does not count. Percent codes are decoded before the name is judged: "%2e%2e"
// turns into "..", and "..%2f..%2fbashrc" gains slashes, so both are refused with an empty result,
// while "%20" simply becomes a space.
TEST(MainZorva500Logika, DownloadFileNameIsOneSafeName)
{
    struct Case { const char* url; const char* name; };
    const Case cases[] = {
        {"https://c.example/cenniki/ZORVA_2027.CEN", "ZORVA_2027.CEN"},
        {"https://c.example/get/cennik.cen?token=a/b#x", "cennik.cen"},
        {"https://c.example/get/cennik.cen#../../x", "cennik.cen"},
        {"https://c.example/cenniki/", ""},
        {"https://c.example/cenniki/..", ""},
        {"https://c.example/cenniki/.", ""},
        {"https://c.example/cenniki/%2e%2e", ""},
        {"https://c.example/a/..%2f..%2fbashrc", ""},
        {"https://c.example/a/x%5c..%5cy", ""},
        {"https://c.example/a/nowy%20cennik.cen", "nowy cennik.cen"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DownloadFileName(c.url), QString::fromUtf8(c.name)) << c.url;
}

namespace {

// The launcher on a signed-in copy of the demo database, with fakes for the
// network, the browser, the folder choice and the download.
class MainWindowTest : public testing_support::SignedInTest {
protected:
    // Called by each test itself instead of during setup, so that settings and ini values can be
    // written before the window is constructed.
    void makeWindow()
    {
        win = std::make_unique<TFMainZorva500>();
        // The address is recorded before the lookup, so failed fetches appear in fetched too. An
        // address without an entry in files answers with an error.
        win->linkFetch = [this](const QString& url, QByteArray& body) {
            fetched << url;
            znet::HttpResult r;
            if (!files.contains(url)) { r.error = "404"; return r; }
            body = files.value(url);
            r.ok = true;
            return r;
        };
        win->openUrlHook = [this](const QString& url) { opened << url; };
        win->chooseFolderHook = [this](const QString& caption) { folderCaptions << caption; return folder; };
        // Reports success without writing anything to disk; tests can check only the recorded "url
        // -> target" pair.
        win->downloadHook = [this](const QString& url, const QString& target) { downloads << url + " -> " + target; return true; };
    }
    // Posts the row without committing it.
    void setCennikUrl(const QString& url)
    {
        dm->Ustawienia_IBQ.edit();
        dm->Ustawienia_IBQ.field("CENNIK_URL").setString(url);
        dm->Ustawienia_IBQ.post();
    }

    // Maps an address to the body served for it; removing the entry makes the fetch fail.
    QMap<QString, QByteArray> files;
    QStringList fetched, opened, folderCaptions, downloads;
    // What the folder choice returns; empty stands for a cancelled dialog.
    QString folder;
};

}  // namespace

TEST_F(MainWindowTest, FunctionKeysReachTheirActions)
{
    makeWindow();
    QStringList ran;
    // Builds a callback that logs its name and checks it was given an owner widget. The name is
    // captured by value because the inner lambda outlives the call to rec, while ran must stay a
    // reference to collect the calls.
    auto rec = [&ran](const char* name) { return [&ran, name](QWidget* owner) { ran << name; EXPECT_NE(owner, nullptr); }; };
    win->onKlienci = rec("Klienci");
    win->onOferty = rec("Oferty");
    win->onZamowienia = rec("Zamowienia");
    win->onFaktura = rec("Faktura");
    win->onRysunki = rec("Rysunki");
    win->onCennik = rec("Cennik");
    // Needs its own lambda because this callback returns whether the settings were accepted; false
    // means cancelled.
    win->onUstawienia = [&ran](QWidget*) { ran << "Ustawienia"; return false; };
    win->enableActions();
    win->show();
    win->activateWindow();
    // Key shortcuts work only in a window that is shown and active, so the key presses must wait
    // for this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    for (Qt::Key k : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
        QTest::keyClick(win.get(), k);
    // One ordered comparison proves both the key-to-action mapping and that no key fired twice or
    // reached a second action.
    EXPECT_EQ(ran, QStringList({"Klienci", "Oferty", "Zamowienia", "Faktura", "Rysunki", "Cennik", "Ustawienia"}));
    EXPECT_TRUE(win->isVisible());
    QTest::keyClick(win.get(), Qt::Key_F10);
    EXPECT_FALSE(win->isVisible());
    // Closing asked for a backup only where a backup form exists.
    EXPECT_TRUE(messages.questions.empty());
}

TEST_F(MainWindowTest, ToolBarImagesComeFromTheProgramImageListAndGridsUseTheUserIni)
{
    makeWindow();
    const QSize size(platform::MainImageList1().imageSize(), platform::MainImageList1().imageSize());
    EXPECT_EQ(win->ActionToolBar1->iconSize(), size);
    for (QAction* a : win->ActionToolBar1->actions()) {
        const QList<QSize> sizes = a->icon().availableSizes();
        // Must be an ASSERT: an icon without sizes would make sizes[0] read past an empty list.
        ASSERT_EQ(sizes.size(), 1) << a->objectName().toStdString();
        EXPECT_EQ(sizes[0], size);
    }
    EXPECT_EQ(platform::gridLayoutStore(), UserIni);
}

TEST_F(MainWindowTest, VersionMismatchIsShownOnceAndTheLabelFollowsTheSettings)
{
    dm->Ustawienia_IBQ.edit();
    dm->Ustawienia_IBQ.field("BAZA_V").setString("6.9");
    dm->Ustawienia_IBQ.field("CENNIK_OPIS").setString("Cennik");
    dm->Ustawienia_IBQ.field("CENNIK_V").setString("12");
    dm->Ustawienia_IBQ.post();
    makeWindow();
    win->FormActivate();
    // Runs queued events after each activation, so that a message box posted to the event loop is
    // also counted below.
    QCoreApplication::processEvents();
    win->FormActivate();   // as after the error box closes
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.messages.size(), 1u);
    // section keeps the first two parts of the version, so a version such as 7.13.4 is expected as
    // "v7.13".
    EXPECT_TRUE(messages.messages[0].text.contains("Program: v" + VersionText().section('.', 0, 1)));
    EXPECT_TRUE(win->windowTitle().endsWith("/6.9"));
    // A second activation must not append the database version to the title again.
    EXPECT_EQ(win->windowTitle().count("/6.9"), 1);
    EXPECT_EQ(win->cennik_Label->text(), "Cennik Cennik/v12");
}

TEST_F(MainWindowTest, UpdateCheckShowsTheNoticesFromTheWorker)
{
    UserIni->writeInteger("opcje", "aktualizacja_programu", 1);
    UserIni->writeInteger("opcje", "aktualizacja_cennika", 1);
    setCennikUrl("http://c.example/cennik.ver");
    dm->Ustawienia_IBQ.edit();
    dm->Ustawienia_IBQ.field("CENNIK_V").setString("12");
    dm->Ustawienia_IBQ.post();
    makeWindow();
    // Atomic because the fetch may run on another thread than the one reading the count.
    std::atomic<int> calls{0};
    win->updateFetch = [&calls](const QString& url, QByteArray& body) {
        ++calls;
        // Any address other than the program's version file gets the price-list answer, and 13 is
        // newer than the 12 stored above.
        body = url == ProgramVersionFileUrl() ? QByteArray("ver=99.0.0") : QByteArray("ver=13");
        return true;
    };
    win->startUpdateCheck();
    // Keeps the event loop running while it waits, which lets a result from another thread reach
    // the window; it returns as soon as both panels are enabled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return win->ProgramUpdate_Panel->isEnabled() && win->CennikUpdate_Panel->isEnabled(); }, 10000));
    EXPECT_EQ(calls.load(), 2);
    EXPECT_TRUE(win->ProgramUpdate_KXLink->text().contains("v99.0.0"));
    EXPECT_TRUE(win->CennikUpdate_KXLink->text().contains("v13"));
    // The fetch lambda holds a reference to the local calls, while win belongs to the fixture and
    // outlives this body, so the check has to be stopped before the test returns.
    win->stopUpdateCheck();
}

namespace {
// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted, giving 0
// for black and 1 for white.
double luminance(const QColor& c)
{
    auto ch = [](double v) { v /= 255.0; return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.red()) + 0.7152 * ch(c.green()) + 0.0722 * ch(c.blue());
}
// The contrast of the text drawn on a widget against its background: the
// background is the commonest colour, the ink the pixel farthest from it in
// luminance.
double inkContrast(const QImage& img)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ++counts[img.pixel(x, y)];
    // The starting value needs no entry of its own: value() returns 0 for an absent key, so the
    // first counted colour replaces it.
    QRgb common = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(common)) common = it.key();
    const double bg = luminance(QColor(common));
    // Starting at the background means a single-coloured image ends with far equal to bg and a
    // contrast of exactly 1.
    double far = bg;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const double l = luminance(img.pixelColor(x, y));
            if (std::abs(l - bg) > std::abs(far - bg)) far = l;
        }
    // Taking max over min makes the ratio the same for light on dark and dark on light. Black on
    // white gives 1.05 / 0.05 = 21.
    return (std::max(bg, far) + 0.05) / (std::min(bg, far) + 0.05);
}
}  // namespace

// Both update notices can be read before the mouse is over them.
TEST_F(MainWindowTest, UpdateLinksReadOnTheirPanels)
{
    makeWindow();
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    // The result is filled in by hand and applied directly, so neither a fetch nor a worker is
    // involved.
    UpdateCheckResult r;
    r.ran = r.programNewer = r.cennikChecked = r.cennikNewer = true;
    r.programVer = "99.0.0";
    r.cennikVer = "13";
    win->applyUpdateResult(r);
    for (TKXPanel* panel : {win->ProgramUpdate_Panel, win->CennikUpdate_Panel}) {
        ASSERT_TRUE(panel->isVisible());
        TKXLink* link = panel->findChild<TKXLink*>();
        EXPECT_FALSE(link->hovered());
        // Grabs the link's area from the panel, not the link itself, so the panel's own background
        // is in the picture behind the text.
        const QImage img = panel->grab(link->geometry()).toImage();
        EXPECT_GE(inkContrast(img), 3.0) << panel->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, ProgramUpdateLinkOpensOnlyWebAddresses)
{
    makeWindow();
    files[ProgramVersionFileUrl()] = "ver=9.0.0\nurl=https://zorva.example/setup.exe";
    win->ProgramUpdate_KXLinkClick();
    EXPECT_EQ(opened, QStringList({"https://zorva.example/setup.exe?lng=PL"}));
    files[ProgramVersionFileUrl()] = "ver=9.0.0\nurl=file:///bin/sh";
    win->ProgramUpdate_KXLinkClick();
    // Still one entry: the file address was not opened, and the error box names it instead.
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains("file:///bin/sh"));
}

TEST_F(MainWindowTest, PriceListLinkDecisions)
{
    makeWindow();
    QStringList imported;
    win->importCennikHook = [&imported](QWidget*, const QString& file) { imported << file; };
    // The surrounding spaces are deliberate; the fetch recorded further down must use the trimmed
    // address.
    setCennikUrl("  http://c.example/cennik.ver ");

    // A program update pending: only the notice.
    win->ProgramUpdate_Panel->setEnabled(true);
    win->CennikUpdate_KXLinkClick();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Najpierw należy aktualizować program.");
    EXPECT_TRUE(fetched.isEmpty());
    win->ProgramUpdate_Panel->setEnabled(false);

    // A cancelled folder choice downloads nothing and asks nothing.
    files["http://c.example/cennik.ver"] = "ver=13\nurl=https://c.example/pliki/ZORVA_13.CEN?k=1";
    // The version file is fetched even so, because the caption of the folder dialog shows the file
    // name taken from its url line.
    folder.clear();
    win->CennikUpdate_KXLinkClick();
    EXPECT_EQ(fetched, QStringList({"http://c.example/cennik.ver"}));
    ASSERT_EQ(folderCaptions.size(), 1);
    EXPECT_TRUE(folderCaptions[0].endsWith("\rZORVA_13.CEN"));
    EXPECT_TRUE(downloads.isEmpty());
    EXPECT_TRUE(messages.questions.empty());

    // A folder chosen: download, question, import on Yes.
    folder = home.filePath("pobrane");
    // Queued before the click, since the question is asked while the click handler is still
    // running.
    messages.answers.push_back(platform::MessageAnswer::Yes);
    win->CennikUpdate_KXLinkClick();
    const QString target = QDir(folder).filePath("ZORVA_13.CEN");
    // A single entry also confirms that the earlier cancelled click added none.
    EXPECT_EQ(downloads, QStringList({"https://c.example/pliki/ZORVA_13.CEN?k=1 -> " + target}));
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(messages.questions[0].text, "Czychcesz zainstalować pobrany cennik?");
    EXPECT_EQ(imported, QStringList({target}));

    // An address that names no file, or is no web address, is refused.
    for (const char* bad : {"url=https://c.example/pliki/..", "url=file:///etc/passwd", "ver=13"}) {
        files["http://c.example/cennik.ver"] = bad;
        const auto before = downloads.size();
        const auto errors = messages.messages.size();
        win->CennikUpdate_KXLinkClick();
        EXPECT_EQ(downloads.size(), before) << bad;
        EXPECT_EQ(messages.messages.size(), errors + 1) << bad;
    }
    // A failing fetch is an error box, not a silent stop.
    files.clear();
    // Counted afresh, because the loop above has already added its own messages.
    const auto errors = messages.messages.size();
    win->CennikUpdate_KXLinkClick();
    EXPECT_EQ(messages.messages.size(), errors + 1);
}

TEST_F(MainWindowTest, SettingsOkCommitsTheRowAndTheLanguageFollows)
{
    makeWindow();
    // Written after the window exists, so the language can follow only if running the settings
    // action reads it again.
    UserIni->writeString("opcje", "SelLng", "EN");
    win->onUstawienia = [this](QWidget*) {
        dm->Ustawienia_IBQ.edit();
        dm->Ustawienia_IBQ.field("FIRMANAZWA").setString("Okna Nowak");
        dm->Ustawienia_IBQ.post();
        return true;
    };
    win->setup_actionExecute();
    EXPECT_EQ(dm->WybranyJezyk(), "EN");
    // Queried through copy.connect() and not through dm, so the check does not rest on the row dm
    // itself has posted.
    EXPECT_EQ(copy.connect()->queryValue("select firmanazwa from ustawienia").toString(), "Okna Nowak");

    // Cancelled: nothing committed, the language still follows the settings.
    UserIni->writeString("opcje", "SelLng", "DE");
    win->onUstawienia = [this](QWidget*) {
        dm->Ustawienia_IBQ.edit();
        dm->Ustawienia_IBQ.field("FIRMANAZWA").setString("Inna");
        dm->Ustawienia_IBQ.post();
        // The callback undoes its own posted change before reporting the cancel, so the stored
        // name must remain the one from the first half.
        dm->Ustawienia_IBT.rollbackRetaining();
        return false;
    };
    win->setup_actionExecute();
    EXPECT_EQ(dm->WybranyJezyk(), "DE");
    EXPECT_EQ(copy.connect()->queryValue("select firmanazwa from ustawienia").toString(), "Okna Nowak");
}

// A price-list version changed elsewhere (the version tool, another
// workstation) shows at the launcher's next activation, not at the next
// start; a settings row being edited is not read again under the editor.
TEST_F(MainWindowTest, ActivationShowsAPriceListVersionChangedElsewhere)
{
    makeWindow();
    // Brings the window up with the old values first, so the next activation has to notice the
    // change by itself.
    win->FormActivate();
    auto other = copy.connect();
    other->executeSql("update ustawienia set cennik_opis = 'Demo', cennik_v = '2027.2'");
    // Without the commit the update would stay inside this connection's transaction and dm could
    // not see it.
    other->defaultTransaction().commitRetaining();
    win->FormActivate();
    EXPECT_EQ(win->cennik_Label->text(), "Cennik Demo/v2027.2");
    EXPECT_EQ(dm->Cennik_v(), "2027.2");

    dm->Ustawienia_IBQ.edit();
    dm->Ustawienia_IBQ.field("FIRMANAZWA").setString("W edycji");
    // Re-reading the dataset here would drop the unsaved name, so the row must still be in edit
    // mode with its text intact.
    win->FormActivate();
    EXPECT_TRUE(dm->Ustawienia_IBQ.isEditing());
    EXPECT_EQ(dm->Ustawienia_IBQ.field("FIRMANAZWA").asString(), "W edycji");
    dm->Ustawienia_IBQ.cancel();
}
