/*
 * Exercises the update form, the HTTP calls beneath it and the launcher's price-list and
 * program-update links against a real server, a Python script run as a child process on the
 * loopback address. The server's version file names a url, the form downloads that url to a target
 * path, and the tests compare the bytes on disk with a payload both sides can build. One fixture
 * holds the server and a download folder; a second one derives from it and adds a home folder, INI
 * files, a signed-in data module and recorded messages. Calls that show a form block until it
 * closes, so whatever presses its buttons is set up on a timer beforehand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/LoginLogika.h"
#include "app/MainDM.h"
#include "app/UMainZorva500.h"
#include "app/UUpdate.h"
#include "common/AppError.h"
#include "common/Common.h"
#include "common/Options.h"
#include "controls/KXPanel.h"
#include "controls/KXlink.h"
#include "platform/ini/IniFile.h"
#include "platform/net/Http.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"

namespace {

// A small HTTP server on 127.0.0.1 started by the test: version files, a
// whole file, a body cut before its Content-Length, a body that stalls, and
// an echo of the request headers behind a cookie-setting redirect.
const char* kServer = R"PY(
import http.server, os, sys, threading, time
PAYLOAD = bytes(range(256)) * 800
# The server stops by itself: when the test that started it is gone, and at
# the latest after two minutes.
PARENT = os.getppid()
def watchdog():
    start = time.time()
    while os.getppid() == PARENT and time.time() - start < 120:
        time.sleep(0.2)
    os._exit(0)
threading.Thread(target=watchdog, daemon=True).start()
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *a): pass
    def answer(self, code, body, length=None, extra=()):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        for k, v in extra: self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()
    def do_GET(self):
        base = "http://127.0.0.1:%d" % self.server.server_address[1]
        p = self.path.split("?")[0]
        if p.startswith("/ver/"):
            self.answer(200, ("ver=13\r\nurl=%s/pliki/%s\r\n" % (base, p[5:])).encode())
        elif p == "/zorva500_7/zorva500.ver":
            self.answer(200, ("ver=99.0.0\r\nurl=%s/strona\r\n" % base).encode())
        elif p == "/pliki/CENNIK_13.CEN":
            self.answer(200, PAYLOAD)
        elif p == "/pliki/cut.cen":
            self.answer(200, PAYLOAD[:1000], length=len(PAYLOAD))
            self.close_connection = True
        elif p == "/pliki/stall.cen":
            self.answer(200, PAYLOAD[:20000], length=len(PAYLOAD) * 100)
            time.sleep(60)
        elif p == "/pliki/huge.cen":
            # Announces 5 GB and sends slowly, for at most 30 s.
            self.answer(200, PAYLOAD, length=5 * 10**9)
            try:
                for i in range(300):
                    self.wfile.write(PAYLOAD)
                    time.sleep(0.1)
            except OSError:
                pass
            self.close_connection = True
        elif p == "/pliki/endless.cen":
            # No length: chunks for as long as the client takes them (30 s at most).
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            end = time.time() + 30
            try:
                while time.time() < end:
                    self.wfile.write(b"%x\r\n" % len(PAYLOAD) + PAYLOAD + b"\r\n")
            except OSError:
                pass
            self.close_connection = True
        elif p == "/login":
            self.answer(302, b"", extra=(("Set-Cookie", "sesja=abc; Path=/"), ("Location", base + "/headers")))
        elif p == "/headers":
            self.answer(200, ("%s|%s|%s" % (self.headers.get("Accept"), self.headers.get("User-Agent"), self.headers.get("Cookie"))).encode())
        else:
            self.answer(404, b"not found")
s = http.server.ThreadingHTTPServer(("127.0.0.1", 0), H)
s.daemon_threads = True
print(s.server_address[1], flush=True)
s.serve_forever()
)PY";

// Runs the script for as long as the object lives. The port is the only state: it stays 0 when
// python3 is not there, does not start or prints nothing in time, and ok() reports that.
class LocalHttp {
public:
    LocalHttp()
    {
        // The script binds port 0, so the system picks a free one and parallel runs do not
        // collide. The number comes back as the first line on stdout, and -u keeps Python from
        // holding it in a buffer.
        m_proc.start("python3", {"-u", "-c", kServer});
        if (m_proc.waitForStarted(10000) && m_proc.waitForReadyRead(10000))
            m_port = m_proc.readLine().trimmed().toInt();
    }
    ~LocalHttp()
    {
        // The script serves until it is stopped, so it is killed and then waited for, which keeps
        // QProcess from being destroyed with a running child.
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    bool ok() const { return m_port > 0; }
    // The path goes in last: one like "/ver/..%2FZORVA500.INI" contains "%2", which a later arg()
    // would take for a place marker.
    QString url(const QString& path) const { return QString("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

private:
    QProcess m_proc;
    int m_port = 0;
};

// Must stay equal to PAYLOAD in the script: the 256 byte values in order, 800 times, 204800 bytes
// in all. Zero bytes and line ends are among them, so a transfer that treats the body as text
// would show.
QByteArray payload()
{
    QByteArray b;
    for (int i = 0; i < 800; ++i)
        for (int c = 0; c < 256; ++c) b.append(static_cast<char>(c));
    return b;
}

// A file that cannot be opened gives an empty array, so a comparison with expected content fails
// instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `step` on the form once `ready` holds (polled from the event loop).
void whenReady(TFUpdate* f, std::function<bool()> ready, std::function<void()> step)
{
    // Each shot either runs the step, once, or arms the next shot 5 ms later. The form is the
    // timer's context, so polling ends with it. Call this before the blocking StartDownload, whose
    // event loop fires the timer; anything the two functions capture by reference must outlive
    // that call.
    QTimer::singleShot(5, f, [f, ready, step] {
        if (ready()) step();
        else whenReady(f, ready, step);
    });
}

TEST(Update, GetKeyValueMatchesTheWholeNameIgnoringCase)
{
    TFUpdate f;
    // The name is what stands before the first "=", taken as it is: "ver =9.9.9" belongs to "ver "
    // with the space, and the url keeps its later "=" signs. Of the two "ver" lines the first
    // wins, so the result is 7.1.2 and not 8.0.0.
    f.FFileVer = {"name=x", "VER=7.1.2", "ver =9.9.9", "url=https://a/b?x=1=2", "ver=8.0.0", "url2=z"};
    struct Case { const char* key; bool found; const char* value; };
    const Case cases[] = {{"ver", true, "7.1.2"}, {"VER", true, "7.1.2"}, {"url", true, "https://a/b?x=1=2"},
                          {"ver ", true, "9.9.9"}, {"missing", false, ""}, {"", false, ""}};
    for (const Case& c : cases) {
        // Starts with a value so that the failing keys prove the output is emptied, not left
        // alone.
        QString v = "old";
        EXPECT_EQ(f.GetKeyValue(c.key, v), c.found) << c.key;
        EXPECT_EQ(v, c.value) << c.key;
    }
    EXPECT_EQ(f.UpdateVer(), "7.1.2");
    f.FFileVer = {"ver =7.1"};
    EXPECT_EQ(f.UpdateVer(), "");
}

TEST(Update, OpenUrlOpensOnlyWebAddressesWithTheLanguage)
{
    UiLanguageCode = "EN";
    TFUpdate f;
    QStringList opened;
    // Collects the address in place of opening it, so a refused one can be recognised by an empty
    // list as well as by the false result.
    f.openUrlHook = [&](const QString& u) { opened << u; };
    struct Case { const char* url; const char* opened; };
    // The language is joined with "?" or, when the address already has a query, with "&": "a?x=1"
    // becomes "a?x=1&lng=EN". A nullptr marks an address that must be refused.
    const Case cases[] = {
        {"https://zorva.example/setup", "https://zorva.example/setup?lng=EN"},
        {"http://zorva.example/a?x=1", "http://zorva.example/a?x=1&lng=EN"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"ftp://zorva.example/a", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(f.OpenUrl(c.url), c.opened != nullptr) << c.url;
        EXPECT_EQ(opened, c.opened ? QStringList{c.opened} : QStringList{}) << c.url;
    }
    // The language is a process-wide global, so it is set to Polish again for the tests that
    // follow.
    UiLanguageCode = "PL";
}

// The members are built anew for each test, so each one has its own server process and an empty
// download folder.
class UpdateHttp : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!http.ok()) GTEST_SKIP() << "python3 cannot serve HTTP here";
    }
    LocalHttp http;
    QTemporaryDir dir;
};

TEST_F(UpdateHttp, SendsTheClientHeadersAndKeepsCookies)
{
    QByteArray body;
    // "/login" answers 302 with a cookie and sends the client on to "/headers", which returns the
    // Accept, User-Agent and Cookie it received. The body therefore shows the second request, and
    // the cookie in it can only come from the first answer.
    ASSERT_TRUE(znet::httpGet(http.url("/login"), body, 30, nullptr, 1 << 20, TFUpdate::requestOptions()).ok);
    EXPECT_EQ(body, "text/html, */*|Mozilla/3.0 (compatible; Indy Library)|sesja=abc");
}

TEST_F(UpdateHttp, DownloadsWholeFilesAndLeavesNothingOnFailure)
{
    TFUpdate f;
    f.URLToFileVer = http.url("/ver/CENNIK_13.CEN");
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.UpdateVer(), "13");
    const QString target = dir.filePath("CENNIK_13.CEN");
    EXPECT_EQ(f.StartDownload(target), TFUpdate::mrOK);
    EXPECT_EQ(readAll(target), payload());
    EXPECT_EQ(f.title_Label->text(), "CENNIK_13.CEN");
    // The listing must hold the target alone, which shows that the temporary file was renamed or
    // removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"CENNIK_13.CEN"});

    // A 404 and a cut body: the error, in the interface language, stays shown
    // until "Anuluj"; the target that was there is kept and no temporary file
    // is left.
    for (const auto& [name, said] : {std::pair{"brak.cen", "Błąd:\nSerwer odpowiedział błędem 404."},
                                     std::pair{"cut.cen", "Błąd:\nPobieranie nie powiodło się.\n"}}) {
        SCOPED_TRACE(name);
        const QString t = dir.filePath(name);
        QFile old(t);
        // The old content makes a failed download visible: had the target been opened for writing
        // directly, this text would be gone.
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stary plik");
        old.close();
        TFUpdate g;
        g.URLToFileVer = http.url(QString("/ver/") + name);
        ASSERT_TRUE(g.Open());
        QString shown;
        // StartDownload below returns only after the form closes, so the text is copied and the
        // button pressed from inside its event loop. The text is checked by its beginning because
        // more may follow the last line break.
        whenReady(&g, [&] { return !g.error_Label->text().isEmpty(); }, [&] {
            shown = g.error_Label->text();
            EXPECT_TRUE(g.isVisible());
            g.BitBtn1->click();
        });
        EXPECT_EQ(g.StartDownload(t), TFUpdate::mrAbort);
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(said))) << shown.toStdString();
        EXPECT_EQ(readAll(t), "stary plik");
        EXPECT_FALSE(QFile::exists(t + ".part"));
    }

    // "Anuluj" in the middle of a body that stalls stops at once.
    TFUpdate h;
    h.URLToFileVer = http.url("/ver/stall.cen");
    ASSERT_TRUE(h.Open());
    const QString stalled = dir.filePath("stall.cen");
    // The server sends 20000 bytes of an announced 20480000 and then sleeps. Waiting for progress
    // above 0 makes sure the click lands in the middle of the body and not before the answer.
    whenReady(&h, [&] { return h.ProgressBar1->value() > 0; }, [&] { h.BitBtn1->click(); });
    EXPECT_EQ(h.StartDownload(stalled), TFUpdate::mrAbort);
    EXPECT_FALSE(QFile::exists(stalled));
    EXPECT_FALSE(QFile::exists(stalled + ".part"));

    // A version file that cannot be fetched raises.
    TFUpdate e;
    e.URLToFileVer = http.url("/nic.ver");
    EXPECT_THROW(e.Open(), AppError);
}

// The launcher signed in on a copy of the demo database, in a home of its own.
class LauncherHttp : public UpdateHttp {
protected:
    void SetUp() override
    {
        UpdateHttp::SetUp();
        // GTEST_SKIP in the base class returns only from the base SetUp, so without this check the
        // rest would run with no server.
        if (IsSkipped()) return;
        previous = QDir::currentPath();
        // The variable and the current folder come before the INI files are opened, so that these
        // are created in the temporary home and not in the user's own folders.
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        QDir::setCurrent(home.path());
        UiLanguageCode = "PL";
        QDir().mkpath(UserIniFolder());
        UserIni = OpenUserIni();
        // Both update options start at 0; the test that wants the program check writes 1 itself.
        UserIni->writeInteger("opcje", "aktualizacja_programu", 0);
        UserIni->writeInteger("opcje", "aktualizacja_cennika", 0);
        OpenSetupIni()->writeString("Database", "Path", copy.path());
        dm = std::make_unique<TFMainDM>();
        FMainDM = dm.get();
        LoadLoginDefaults(*dm);
        ASSERT_TRUE(LoginConnect(*dm, "sysdba", "masterkey"));
        dm->openTables();
    }
    void TearDown() override
    {
        // The window goes first, while the data module, the FMainDM pointer and the user INI still
        // exist. TearDown also runs after a skipped SetUp, where the pointers are empty and so is
        // the previous folder, hence the check on it.
        win.reset();
        dm.reset();
        FMainDM = nullptr;
        UserIni.reset();
        if (!previous.isEmpty()) QDir::setCurrent(previous);
    }
    void setCennikUrl(const QString& url)
    {
        dm->Ustawienia_IBQ.edit();
        dm->Ustawienia_IBQ.field("CENNIK_URL").setString(url);
        dm->Ustawienia_IBQ.post();
    }
    // Every name in a folder, hidden ones (a save file's temporary) included.
    static QStringList contents(const QString& folder)
    {
        // QDir::System makes broken links show up too, which a plain listing of files leaves out.
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    QTemporaryDir home;
    QString previous;
    testing_support::TestDatabase copy;
    std::unique_ptr<TFMainDM> dm;
    std::unique_ptr<TFMainZorva500> win;
    platform::RecordingMessageService messages;
};

// Presses "Anuluj" of the update form as soon as it shows an error.
class CancelOnError : public QObject {
public:
    CancelOnError()
    {
        // The launcher creates the update form itself inside the link's click handler, so a test
        // has no pointer to it for whenReady. This polls the active modal window every 10 ms
        // instead, and reads the error before the click closes the form.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* f = qobject_cast<TFUpdate*>(QApplication::activeModalWidget());
            if (!f || f->error_Label->text().isEmpty()) return;
            error = f->error_Label->text();
            f->BitBtn1->click();
        });
        m_timer.start(10);
    }
    QString error;

private:
    QTimer m_timer;
};

// The launcher's price-list link downloads through the update form.
TEST_F(LauncherHttp, CennikLinkDownloadsThroughTheUpdateForm)
{
    setCennikUrl(http.url("/ver/CENNIK_13.CEN"));
    // The one answer is meant for the question about installing. No file of that name exists yet,
    // so no question about replacing is expected, and the count of 1 below checks that.
    messages.answers.push_back(platform::MessageAnswer::Yes);
    win = std::make_unique<TFMainZorva500>();
    win->chooseFolderHook = [&](const QString&) { return dir.path(); };
    QStringList imported;
    win->importCennikHook = [&](QWidget*, const QString& file) { imported << file; };
    win->CennikUpdate_KXLinkClick();
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(messages.questions[0].text, "Czychcesz zainstalować pobrany cennik?");
    EXPECT_EQ(imported, QStringList{dir.filePath("CENNIK_13.CEN")});
    EXPECT_EQ(readAll(dir.filePath("CENNIK_13.CEN")), payload());
}

// A hostile price-list server: it names the file to write (an INI, the
// database, a hidden file, a path), sends more than any package (5 GB), or
// meets a file of that name already there. Only a price-list file within the
// package reader's cap is written, a file that is there is replaced only when
// the user agrees (and keeps its mode), a link is not written through.
TEST_F(LauncherHttp, PriceListDownloadFromAHostileServer)
{
    const QString folder = dir.filePath("pobrane");
    ASSERT_TRUE(QDir().mkpath(folder));
    win = std::make_unique<TFMainZorva500>();
    win->chooseFolderHook = [&](const QString&) { return folder; };
    QStringList imported;
    win->importCennikHook = [&](QWidget*, const QString& file) { imported << file; };

    // Each name has to be turned down by a message box before the form opens: a download error
    // would wait in the form for a click nobody makes here. "..%2F" is an encoded "../", and
    // "cennik.cen.sh" shows that the last extension decides.
    for (const char* name : {"ZORVA500.INI", "demo.fdb", ".bashrc", "..%2FZORVA500.INI", "cennik.cen.sh"}) {
        SCOPED_TRACE(name);
        setCennikUrl(http.url(QString("/ver/") + name));
        messages.messages.clear();
        win->CennikUpdate_KXLinkClick();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Error);
    }
    EXPECT_EQ(contents(folder), QStringList());

    // 5 GB announced: refused before the body, nothing left behind.
    {
        // Lives only in this block, so that it does not press a button in the later downloads. The
        // announced 5000000000 bytes do not fit in 32 bits, so the length has to be compared as a
        // 64-bit number.
        CancelOnError cancel;
        setCennikUrl(http.url("/ver/huge.cen"));
        win->CennikUpdate_KXLinkClick();
        EXPECT_EQ(cancel.error, QStringLiteral("Błąd:\nPlik jest większy, niż można pobrać."));
    }
    EXPECT_EQ(contents(folder), QStringList());
    EXPECT_TRUE(messages.questions.empty());

    // A package of that name is there (owner-only): No keeps it untouched.
    const QString target = QDir(folder).filePath("CENNIK_13.CEN");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stary cennik");
    old.close();
    // Owner-only access is set so that the check after the replacement can tell a kept mode from
    // the default mode of a new file.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    setCennikUrl(http.url("/ver/CENNIK_13.CEN"));
    messages.answers = {platform::MessageAnswer::No};
    win->CennikUpdate_KXLinkClick();
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_TRUE(messages.questions[0].text.contains(target)) << messages.questions[0].text.toStdString();
    EXPECT_EQ(readAll(target), "stary cennik");
    // Yes replaces it whole, keeping its mode; then the usual question to install.
    messages.answers = {platform::MessageAnswer::Yes, platform::MessageAnswer::No};
    win->CennikUpdate_KXLinkClick();
    // The list of questions is never cleared in this test: one from the refused attempt, then the
    // replace and install questions of this one, which puts the install question at index 2.
    ASSERT_EQ(messages.questions.size(), 3u);
    EXPECT_EQ(messages.questions[2].text, "Czychcesz zainstalować pobrany cennik?");
    EXPECT_EQ(readAll(target), payload());
    EXPECT_EQ(QFile::permissions(target) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(contents(folder), QStringList{"CENNIK_13.CEN"});
    EXPECT_TRUE(imported.isEmpty());

    // A link under the name is not written through.
    const QString victim = dir.filePath("ofiara.ini");
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("[Database]\npassword=x\n");
    v.close();
    ASSERT_TRUE(QFile::remove(target));
    // Creates a link named like the package that points to the INI file; the package had to be
    // removed first to free the name.
    ASSERT_TRUE(QFile::link(victim, target));
    messages.messages.clear();
    // Both questions would be agreed or answered if asked, so the file behind the link is not
    // spared merely because the user said No to replacing it.
    messages.answers = {platform::MessageAnswer::Yes, platform::MessageAnswer::No};
    win->CennikUpdate_KXLinkClick();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(readAll(victim), "[Database]\npassword=x\n");
}

// The download itself stops at its cap, whether the answer announces its
// length or not, and leaves no file, not even a temporary one.
TEST_F(UpdateHttp, DownloadStopsAtItsCap)
{
    // The first path announces no length, so the received bytes must be counted: five chunks of
    // 204800 make 1024000, still under the cap of 1048576, and the sixth passes it. The second
    // path can be refused from its announced length.
    for (const char* path : {"/pliki/endless.cen", "/pliki/huge.cen"}) {
        SCOPED_TRACE(path);
        const znet::HttpResult r = znet::httpDownload(http.url(path), dir.filePath("x.cen"), 1 << 20);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains("larger than")) << r.error.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    TFUpdate f;
    EXPECT_EQ(f.MaxFileSize, kPriceListFileMaxSize);
}

// The update server is the maker's unless the setup INI names another; with
// a local one named, the program's update notice appears and its link opens
// the page that server's version file names.
TEST_F(LauncherHttp, UpdateServerNamedByTheSetupIni)
{
    const QString maker = "https://update.zorva500.example/zorva500_7/zorva500.ver";
    EXPECT_EQ(ProgramVersionFileUrl(), maker);
    struct Case { const char* server; const char* url; };
    const Case cases[] = {
        {"http://aktualizacje.example:8080", "http://aktualizacje.example:8080/zorva500_7/zorva500.ver"},
        {"https://producent.example/zorva/", "https://producent.example/zorva/zorva500_7/zorva500.ver"},
        {"ftp://producent.example", nullptr},
        {"/srv/aktualizacje", nullptr},
        {"", nullptr},
    };
    // A server with http or https gets the fixed path appended, without doubling a slash at its
    // end. Other values, the empty one included, fall back to the maker's address.
    for (const Case& c : cases) {
        OpenSetupIni()->writeString("Update", "Server", c.server);
        EXPECT_EQ(ProgramVersionFileUrl(), c.url ? QString(c.url) : maker) << c.server;
    }

    OpenSetupIni()->writeString("Update", "Server", http.url(""));
    UserIni->writeInteger("opcje", "aktualizacja_programu", 1);
    win = std::make_unique<TFMainZorva500>();
    QStringList opened;
    win->openUrlHook = [&](const QString& url) { opened << url; };
    win->startUpdateCheck();
    // The check reports back through the event loop, so the wait has to keep that loop running; a
    // plain sleep would never see the panel enabled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return win->ProgramUpdate_Panel->isEnabled(); }, 20000));
    EXPECT_TRUE(win->ProgramUpdate_KXLink->text().contains("v99.0.0"));
    win->stopUpdateCheck();
    win->ProgramUpdate_KXLinkClick();
    // The server's version file names "/strona", and the interface language is added on opening,
    // as in the OpenUrl test.
    EXPECT_EQ(opened, QStringList{http.url("/strona?lng=PL")});
    EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
