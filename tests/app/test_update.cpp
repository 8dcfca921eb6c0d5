#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/LoginCore.h"
#include "app/MainDM.h"
#include "app/UMainZorva500.h"
#include "app/UUpdate.h"
#include "common/AppError.h"
#include "common/Common.h"
#include "common/Options.h"
#include "platform/ini/IniFile.h"
#include "platform/net/Http.h"
#include "platform/ui/MessageService.h"
#include "support/TestDatabase.h"

namespace {

// A small HTTP server on 127.0.0.1 started by the test: version files, a
// whole file, a body cut before its Content-Length, a body that stalls, and
// an echo of the request headers behind a cookie-setting redirect.
const char* kServer = R"PY(
import http.server, sys, time
PAYLOAD = bytes(range(256)) * 800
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
        elif p == "/pliki/CENNIK_13.CEN":
            self.answer(200, PAYLOAD)
        elif p == "/pliki/cut.cen":
            self.answer(200, PAYLOAD[:1000], length=len(PAYLOAD))
            self.close_connection = True
        elif p == "/pliki/stall.cen":
            self.answer(200, PAYLOAD[:20000], length=len(PAYLOAD) * 100)
            time.sleep(600)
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

class LocalHttp {
public:
    LocalHttp()
    {
        m_proc.start("python3", {"-u", "-c", kServer});
        if (m_proc.waitForStarted(10000) && m_proc.waitForReadyRead(10000))
            m_port = m_proc.readLine().trimmed().toInt();
    }
    ~LocalHttp()
    {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    bool ok() const { return m_port > 0; }
    QString url(const QString& path) const { return QString("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

private:
    QProcess m_proc;
    int m_port = 0;
};

QByteArray payload()
{
    QByteArray b;
    for (int i = 0; i < 800; ++i)
        for (int c = 0; c < 256; ++c) b.append(static_cast<char>(c));
    return b;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `step` on the form once `ready` holds (polled from the event loop).
void whenReady(TFUpdate* f, std::function<bool()> ready, std::function<void()> step)
{
    QTimer::singleShot(5, f, [f, ready, step] {
        if (ready()) step();
        else whenReady(f, ready, step);
    });
}

TEST(Update, GetKeyValueMatchesTheWholeNameIgnoringCase)
{
    TFUpdate f;
    f.FFileVer = {"name=x", "VER=7.1.2", "ver =9.9.9", "url=https://a/b?x=1=2", "ver=8.0.0", "url2=z"};
    struct Case { const char* key; bool found; const char* value; };
    const Case cases[] = {{"ver", true, "7.1.2"}, {"VER", true, "7.1.2"}, {"url", true, "https://a/b?x=1=2"},
                          {"ver ", true, "9.9.9"}, {"missing", false, ""}, {"", false, ""}};
    for (const Case& c : cases) {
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
    f.openUrlHook = [&](const QString& u) { opened << u; };
    struct Case { const char* url; const char* opened; };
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
    UiLanguageCode = "PL";
}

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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"CENNIK_13.CEN"});

    // A 404 and a cut body: "ERROR:" stays shown until "Anuluj"; the target
    // that was there is kept and no temporary file is left.
    for (const char* name : {"brak.cen", "cut.cen"}) {
        SCOPED_TRACE(name);
        const QString t = dir.filePath(name);
        QFile old(t);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stary plik");
        old.close();
        TFUpdate g;
        g.URLToFileVer = http.url(QString("/ver/") + name);
        ASSERT_TRUE(g.Open());
        QString shown;
        whenReady(&g, [&] { return !g.error_Label->text().isEmpty(); }, [&] {
            shown = g.error_Label->text();
            EXPECT_TRUE(g.isVisible());
            g.BitBtn1->click();
        });
        EXPECT_EQ(g.StartDownload(t), TFUpdate::mrAbort);
        EXPECT_TRUE(shown.startsWith("ERROR:\n")) << shown.toStdString();
        EXPECT_EQ(readAll(t), "stary plik");
        EXPECT_FALSE(QFile::exists(t + ".part"));
    }

    // "Anuluj" in the middle of a body that stalls stops at once.
    TFUpdate h;
    h.URLToFileVer = http.url("/ver/stall.cen");
    ASSERT_TRUE(h.Open());
    const QString stalled = dir.filePath("stall.cen");
    whenReady(&h, [&] { return h.ProgressBar1->value() > 0; }, [&] { h.BitBtn1->click(); });
    EXPECT_EQ(h.StartDownload(stalled), TFUpdate::mrAbort);
    EXPECT_FALSE(QFile::exists(stalled));
    EXPECT_FALSE(QFile::exists(stalled + ".part"));

    // A version file that cannot be fetched raises.
    TFUpdate e;
    e.URLToFileVer = http.url("/nic.ver");
    EXPECT_THROW(e.Open(), AppError);
}

// The launcher's price-list link downloads through the update form.
TEST_F(UpdateHttp, CennikLinkDownloadsThroughTheUpdateForm)
{
    QTemporaryDir home;
    const QString previous = QDir::currentPath();
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QDir::setCurrent(home.path());
    struct Back { QString p; ~Back() { QDir::setCurrent(p); UserIni.reset(); FMainDM = nullptr; } } back{previous};
    testing_support::TestDatabase copy;
    {
        auto db = copy.connect();
        db->executeSql("update ustawienia set cennik_url = :U", {{"U", http.url("/ver/CENNIK_13.CEN")}});
        db->defaultTransaction().commit();
    }
    UiLanguageCode = "PL";
    QDir().mkpath(UserIniFolder());
    UserIni = OpenUserIni();
    UserIni->writeInteger("opcje", "aktualizacja_programu", 0);
    UserIni->writeInteger("opcje", "aktualizacja_cennika", 0);
    OpenSetupIni()->writeString("Database", "Path", copy.path());
    auto dm = std::make_unique<TFMainDM>();
    FMainDM = dm.get();
    LoadLoginDefaults(*dm);
    ASSERT_TRUE(LoginConnect(*dm, "sysdba", "masterkey"));
    dm->openTables();
    platform::RecordingMessageService messages;
    messages.answers.push_back(platform::MessageAnswer::Yes);
    TFMainZorva500 win;
    win.chooseFolderHook = [&](const QString&) { return dir.path(); };
    QStringList imported;
    win.importCennikHook = [&](QWidget*, const QString& file) { imported << file; };
    win.CennikUpdate_KXLinkClick();
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(messages.questions[0].text, "Czychcesz zainstalować pobrany cennik?");
    EXPECT_EQ(imported, QStringList{dir.filePath("CENNIK_13.CEN")});
    EXPECT_EQ(readAll(dir.filePath("CENNIK_13.CEN")), payload());
}

}  // namespace
