// The launcher's price-list update link on a demo copy, end to end: the update
// check finds a newer price list on a local HTTP server, a click on the link
// downloads the package through the update form, the answer Yes imports it in
// the import window, and the launcher shows the new version.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QToolButton>
#include <QMutex>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <future>
#include <thread>

#include "app/CennikStart.h"
#include "app/MainZorva500Logika.h"
#include "app/UUpdate.h"
#include "controls/KXPanel.h"
#include "controls/KXlink.h"
#include "platform/db/Dataset.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/CennikUslugi.h"
#include "pricelist/PakietCen.h"
#include "pricelist/UCennik.h"
#include "pricelist/UImportCen.h"
#include "SignedInTest.h"
#include "support/GdyPokazany.h"

namespace {

// An HTTP server on 127.0.0.1 on a thread of its own (the program's requests
// block the thread that makes them): it answers each GET from a table of
// paths, "%PORT%" in a body standing for its port, and 404 otherwise.
class SerwerHttp {
public:
    // Starts the serving thread and returns only once that thread has reported its port, so url()
    // can be used as soon as the constructor is done. The thread is created in the body, not in
    // the initializer list, because it reads members such as m_stop and m_mutex that are declared
    // after m_watek and would not be initialized yet.
    explicit SerwerHttp(QMap<QByteArray, QByteArray> pliki) : m_pliki(std::move(pliki))
    {
        std::promise<quint16> port;
        std::future<quint16> gotowy = port.get_future();
        // The promise is captured by reference although it is a local of the constructor. That
        // works because the constructor waits on the future, and the thread does not touch the
        // promise again after set_value.
        m_watek = std::thread([this, &port] {
            QTcpServer s;
            // Port 0 lets the system choose a free port, so parallel runs do not collide. A failed
            // listen reports port 0, which ok() turns into false, and the thread ends at once but
            // stays joinable.
            if (!s.listen(QHostAddress::LocalHost, 0)) {
                port.set_value(0);
                return;
            }
            port.set_value(s.serverPort());
            while (!m_stop) {
                // The wait is limited to 20 ms so that m_stop is looked at regularly; an endless
                // wait would leave the destructor hanging in join().
                if (!s.waitForNewConnection(20)) continue;
                std::unique_ptr<QTcpSocket> c(s.nextPendingConnection());
                QByteArray zadanie;
                while (!zadanie.contains("\r\n\r\n") && c->waitForReadyRead(5000)) zadanie += c->readAll();
                // Takes the second word of the request line and drops the query: "GET
                // /cennik.ver?x=1 HTTP/1.1" gives "/cennik.ver". value() returns an empty array
                // for a missing part, so a cut or empty request ends as a 404 instead of an index
                // error.
                const QByteArray sciezka = zadanie.split(' ').value(1).split('?').value(0);
                {
                    QMutexLocker l(&m_mutex);
                    m_zadania << QString::fromLatin1(sciezka);
                }
                const bool jest = m_pliki.contains(sciezka);
                QByteArray tresc = jest ? m_pliki.value(sciezka) : QByteArray("not found");
                // The port is put in before the length is taken, because "%PORT%" and the number
                // differ in size and Content-Length has to match the bytes really sent.
                tresc.replace("%PORT%", QByteArray::number(s.serverPort()));
                c->write((jest ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                         QByteArray("Content-Length: ") + QByteArray::number(tresc.size()) +
                         "\r\nConnection: close\r\n\r\n" + tresc);
                // No event loop runs on this thread, so the answer has to be pushed out by hand
                // before the socket is closed and destroyed at the end of the pass.
                while (c->bytesToWrite() > 0 && c->waitForBytesWritten(5000)) {}
                c->disconnectFromHost();
                if (c->state() != QAbstractSocket::UnconnectedState) c->waitForDisconnected(5000);
            }
        });
        m_port = gotowy.get();
    }
    ~SerwerHttp()
    {
        // The flag has to be set before join(), otherwise the loop would not end. Joining here
        // also guarantees that the thread is gone before the members it uses are destroyed.
        m_stop = true;
        m_watek.join();
    }
    bool ok() const { return m_port > 0; }
    QString url(const QString& sciezka) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(sciezka); }
    QStringList zadania()
    {
        // The list is appended to by the server thread, so the test gets a copy made under the
        // lock.
        QMutexLocker l(&m_mutex);
        return m_zadania;
    }

private:
    // Read by the server thread without a lock, which is possible because it is const and filled
    // before the thread starts.
    const QMap<QByteArray, QByteArray> m_pliki;
    std::thread m_watek;
    std::atomic<bool> m_stop{false};
    quint16 m_port = 0;
    QMutex m_mutex;
    QStringList m_zadania;
};

// A package of price-list version 13: three items with their names.
QByteArray pakiet()
{
    cennik::Pakiet p;
    cennik::PakietKrok h;
    h.rodzaj = cennik::PakietKrok::Naglowek;
    h.naglowek.cennik_v = "13";
    h.naglowek.cennik_opis = "Okna 2027";
    h.naglowek.info = "Nowe szyby";
    p.kroki.push_back(h);
    // Each item is two steps, the price row and then its Polish name, joined by the symbol. For i
    // = 2 they are NS2 with LP 202 and price 21.0, and the name "Szyba nowa 2".
    for (int i = 1; i <= 3; ++i) {
        cennik::PakietKrok w;
        w.tabela = "CENNIK";
        w.wartosci = {{"CENNIK_SYMBOL", QString("NS%1").arg(i)}, {"GRUPA_SYMBOL", QString("G_SZYBY")},
                      {"LP", 200 + i}, {"CENA", 10.5 * i}, {"WALUTA", QString("PLN")}, {"JM", QString("SZT")}};
        p.kroki.push_back(w);
        cennik::PakietKrok n;
        n.tabela = "CENNIK_NAZWA";
        n.wartosci = {{"CENNIK_SYMBOL", QString("NS%1").arg(i)}, {"JEZYK", QString("PL")},
                      {"NAZWA", QString("Szyba nowa %1").arg(i)}};
        p.kroki.push_back(n);
    }
    return cennik::ZapiszPakietCen(p);
}

class CennikAktualizacjaTest : public testing_support::SignedInTest {
protected:
    void TearDown() override
    {
        // Both hook sets are shared by the whole process, so they are emptied here; otherwise the
        // next test would still call into what this one installed.
        cennik::cennikDialogs() = {};
        cennik::uslugiCennika() = {};
        SignedInTest::TearDown();
    }
    QString zBazy(const QString& sql)
    {
        return copy.rowsAsText(sql);
    }
    void ustawWersje()
    {
        // Gives the copy a known starting version, "Okna" v12, one below the package's 13. The
        // commit also covers settings posted earlier on the same transaction, so the link test
        // calls this after it has posted CENNIK_URL.
        dm->Ustawienia_IBQ.edit();
        dm->Ustawienia_IBQ.field("CENNIK_OPIS").setString("Okna");
        dm->Ustawienia_IBQ.field("CENNIK_V").setString("12");
        dm->Ustawienia_IBQ.post();
        dm->Ustawienia_IBT.commitRetaining();
    }
    QTemporaryDir pobrane;
};

}  // namespace

TEST_F(CennikAktualizacjaTest, LinkDownloadsAndImportsThePackageFromTheServer)
{
    SerwerHttp serwer({{"/zorva500_7/zorva500.ver", "ver=" + VersionText().toUtf8() + "\r\n"},
                       {"/cennik.ver", "ver=13\r\nurl=http://127.0.0.1:%PORT%/pliki/CENNIK_13.CEN\r\n"},
                       {"/pliki/CENNIK_13.CEN", pakiet()}});
    ASSERT_TRUE(serwer.ok());
    OpenSetupIni()->writeString("Update", "Server", serwer.url(""));
    UserIni->writeInteger("opcje", "aktualizacja_cennika", 1);
    dm->Ustawienia_IBQ.edit();
    dm->Ustawienia_IBQ.field("CENNIK_URL").setString(serwer.url("/cennik.ver"));
    dm->Ustawienia_IBQ.post();
    ustawWersje();

    win = std::make_unique<TFMainZorva500>();
    InstallCennik(*win);
    // The folder dialog is the desktop's; the rest is the program's own.
    win->chooseFolderHook = [this](const QString&) { return pobrane.path(); };
    win->show();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    EXPECT_EQ(win->cennik_Label->text(), "Cennik Okna/v12");
    // The first activation starts the update check; its notice shows the link.
    ASSERT_TRUE(QTest::qWaitFor([&] { return win->CennikUpdate_Panel->isVisible(); }, 20000));
    EXPECT_TRUE(win->CennikUpdate_KXLink->text().contains("v13"));

    // What the modal windows show while they run.
    QStringList okna;
    int postepImportu = -1;
    QTimer obserwator;
    // The click below returns only after the modal windows have closed, so they can be observed
    // only from a timer that fires inside their event loops. Repeated sightings of the same window
    // are stored once, and the highest progress is kept.
    QObject::connect(&obserwator, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        const QString nazwa = w ? w->objectName() : QString();
        if (w && (okna.isEmpty() || okna.last() != nazwa)) okna << nazwa;
        if (auto* f = qobject_cast<TFImportCen*>(w)) postepImportu = std::max(postepImportu, f->Progress->value());
    });
    obserwator.start(1);
    // The answer has to be queued before the click, because the question is asked while mouseClick
    // is still running.
    messages.answers = {platform::MessageAnswer::Yes};
    QTest::mouseClick(win->CennikUpdate_KXLink, Qt::LeftButton);
    obserwator.stop();

    // Order and number both count: the version file of the price list is requested twice and the
    // package once, after it.
    EXPECT_EQ(serwer.zadania(), QStringList({"/zorva500_7/zorva500.ver", "/cennik.ver", "/cennik.ver",
                                             "/pliki/CENNIK_13.CEN"}));
    ASSERT_EQ(messages.questions.size(), 1u);
    EXPECT_EQ(messages.questions[0].text, "Czychcesz zainstalować pobrany cennik?");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text.toStdString(), "Import cennika zakończony.");
    EXPECT_TRUE(okna.contains("FImportCen")) << okna.join(' ').toStdString();
    // The starting value -1 would remain if the timer had never met the import window, so 0 is
    // already enough as proof.
    EXPECT_GE(postepImportu, 0);
    EXPECT_TRUE(QFile::exists(pobrane.filePath("CENNIK_13.CEN")));

    // Stored and committed, and the launcher shows the new version at once.
    EXPECT_EQ(zBazy("select cennik_v, cennik_opis from ustawienia").toStdString(), "13:Okna 2027");
    // The prices follow from 10.5 times the item number: 10.50, 21.00 and 31.50. The join also
    // proves that each price row got its name.
    EXPECT_EQ(zBazy("select c.cennik_symbol, c.grupa_symbol, c.cena, n.nazwa from cennik c "
                    "join cennik_nazwa n on n.cennik_symbol = c.cennik_symbol and n.jezyk = 'PL' "
                    "where c.cennik_symbol starting with 'NS' order by 1")
                  .toStdString(),
              "NS1:G_SZYBY:10.50:Szyba nowa 1,NS2:G_SZYBY:21.00:Szyba nowa 2,NS3:G_SZYBY:31.50:Szyba nowa 3");
    EXPECT_EQ(win->cennik_Label->text().toStdString(), "Cennik Okna 2027/v13");
}

// The same package through the price-list window's Import: the window's title
// and, once it is closed, the launcher show the new version.
TEST_F(CennikAktualizacjaTest, PackageImportedFromTheWindowShowsItsVersion)
{
    const QString plik = pobrane.filePath("CENNIK_13.CEN");
    {
        // The inner scope closes the file, which flushes it to disk before the import opens it by
        // its path.
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pakiet());
    }
    ustawWersje();
    win = std::make_unique<TFMainZorva500>();
    InstallCennik(*win);
    QString przed, po;
    // The handler is prepared before the action is triggered, since trigger() does not return
    // until the price-list window is closed. It reads the title on both sides of the click on
    // Import, so the change has to be visible while the window is still open.
    testing_support::gdyPokazany<TFCennik>([&](TFCennik& c) {
        c.plikImportu = [&](QWidget*) { return plik; };
        przed = c.title_Label->text();
        c.import_sb->click();
        po = c.title_Label->text();
        c.reject();
    });
    win->cennik_action->trigger();
    EXPECT_EQ(przed.toStdString(), "Cennik Okna/v12");
    EXPECT_EQ(po.toStdString(), "Cennik Okna 2027/v13");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text.toStdString(), "Import cennika zakończony.");
    EXPECT_EQ(zBazy("select count(*) from cennik where cennik_symbol starting with 'NS'").toStdString(), "3");
    EXPECT_EQ(win->cennik_Label->text().toStdString(), "Cennik Okna 2027/v13");
}
