// SIGTERM with unsaved edits in the document window or the settings window:
// nothing is asked, the edits are rolled back (the database stays as last
// saved) and the program ends at once. The program runs as a child process of
// the test, signed in on a copy of the demo database.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/types.h>

#include "app/LoginLogika.h"
#include "app/MainDM.h"
#include "app/UUstawienia.h"
#include "common/Common.h"
#include "common/Options.h"
#include "documents/model/DokumentDM.h"
#include "documents/window/UDokument.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SignalClose.h"
#include "support/TestDatabase.h"

namespace {

// The parent test writes both names into the child's environment: the first says which window to
// open, the second where the database copy is. An empty kind marks an ordinary run of the suite.
constexpr const char* kKindEnv = "ZORVA_SIGNAL_FORM";
constexpr const char* kDbEnv = "ZORVA_SIGNAL_DB";

// Says on stdout what the program shows or asks, as it happens.
class EchoMessages : public platform::MessageService {
public:
    void show(platform::MessageIcon, const QString&, const QString& text) override
    {
        std::printf("shown: %s\n", text.toUtf8().constData());
        // The child's stdout is a pipe, which stdio buffers in blocks, so without the flush the
        // parent would see the text late, or not at all if the process were killed.
        std::fflush(stdout);
    }
    platform::MessageAnswer ask(platform::MessageIcon, const QString&, const QString& text, platform::MessageButtons,
                                platform::MessageAnswer defaultAnswer) override
    {
        std::printf("asked: %s\n", text.toUtf8().constData());
        std::fflush(stdout);
        return defaultAnswer;
    }
};

// Releases the parent, which sends SIGTERM as soon as it reads this line. Both branches call it
// last, after their edits, so the signal cannot come before there is something to lose.
void gotowe()
{
    std::printf("ready\n");
    std::fflush(stdout);
}

// The program with one window holding unsaved edits.
TEST(SignalCloseFormsChild, WindowWithUnsavedEdits)
{
    const QByteArray kind = qgetenv(kKindEnv);
    if (kind.isEmpty()) GTEST_SKIP() << "run by SignalCloseForms.NothingIsAskedAndNothingSaved";
    // Has to run before "ready" goes out: by default SIGTERM kills a process at once, and the
    // closing of the window would not be exercised.
    platform::closeApplicationOnSignal();
    EchoMessages echo;
    platform::ScopedMessageService scoped(&echo);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QDir::setCurrent(home.path());
    UiLanguageCode = "PL";
    QDir().mkpath(UserIniFolder());
    UserIni = OpenUserIni();
    UserIni->writeInteger("opcje", "aktualizacja_programu", 0);
    UserIni->writeInteger("opcje", "aktualizacja_cennika", 0);
    LngIni = OpenLanguageFile();
    OpenSetupIni()->writeString("Database", "Path", QString::fromUtf8(qgetenv(kDbEnv)));
    auto dm = std::make_unique<TFMainDM>();
    FMainDM = dm.get();
    LoadLoginDefaults(*dm);
    ASSERT_TRUE(LoginConnect(*dm, "sysdba", "masterkey"));
    dm->openTables();
    LoginUser = "SYSDBA";

    if (kind == "ustawienia") {
        // The outer timer fires once QApplication::exec() below runs, the inner one when the loop
        // comes round again after the callback has handed over the form. The inner timer is bound
        // to the form, so it cannot fire on a destroyed one.
        QTimer::singleShot(0, [] {
            PokazUstawienia(nullptr, [](TFUstawienia& f) {
                QTimer::singleShot(0, &f, [&f] {
                    f.OfertaTermin_Edit->setFocus();
                    f.OfertaTermin_Edit->selectAll();
                    QTest::keyClicks(f.OfertaTermin_Edit, "45");
                    f.OfertaTermin_Edit->commit();
                    // The first field is committed, this one is left as typed, so the signal meets
                    // both states of an edit.
                    f.OfertaNr1_Edit->setFocus();
                    f.OfertaNr1_Edit->selectAll();
                    QTest::keyClicks(f.OfertaNr1_Edit, "500");
                    gotowe();
                });
            });
        });
    } else {
        // The parent picks its row with the same subquery, so both processes mean the same
        // document without passing its id.
        const int id = dm->IBDatabase1.queryValue("select min(dokument_id) from dokument where typ = 0").toInt();
        QTimer::singleShot(0, [&dm, id] {
            TFDokument okno(dm->uslugiDokumentu());
            okno.DOKUMENT_ID = id;
            okno.OpenTables();
            QTimer::singleShot(0, &okno, [&okno] {
                zdb::Dataset& d = okno.dm().Dokument_IBQ;
                d.edit();
                d.field("OPIS").setString("po sygnale");
                d.post();
                okno.setBylaZmiana(true);
                gotowe();
            });
            okno.exec();
        });
    }
    QApplication::exec();
    std::printf("ended\n");
    std::fflush(stdout);
    dm.reset();
    FMainDM = nullptr;
    UserIni.reset();
    QDir::setCurrent(QDir::tempPath());
}

// For each window: read the values, start the child, wait for "ready", send SIGTERM and read the
// values again over a new connection, which sees only what was committed.
TEST(SignalCloseForms, NothingIsAskedAndNothingSaved)
{
    for (const char* kind : {"ustawienia", "dokument"}) {
        SCOPED_TRACE(kind);
        testing_support::TestDatabase copy;
        QVariant termin, opis;
        qint64 licznik = 0;
        {
            auto c = copy.connect();
            termin = c->queryValue("select OFERTA_TERMIN from USTAWIENIA");
            opis = c->queryValue("select OPIS from DOKUMENT where DOKUMENT_ID = (select min(dokument_id) from dokument where typ = 0)");
            // A step of 0 reads the generator without moving it. Firebird generators stand outside
            // transactions, so a number written by the child would survive a rollback and show up
            // in the comparison below.
            licznik = c->queryValue("select gen_id(oferta_nr1, 0) from rdb$database").toLongLong();
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kKindEnv, kind);
        env.insert(kDbEnv, copy.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Runs the same test binary again; the filter leaves only the child test, so the parent
        // does not start itself recursively.
        child.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=SignalCloseFormsChild.*")});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray out;
        while (!out.contains("ready\n") && child.waitForReadyRead(120000)) out += child.readAll();
        // The 120 s limit above holds for each wait for output, not for the whole start; the loop
        // also ends early if the child exits.
        ASSERT_TRUE(out.contains("ready\n")) << out.toStdString();
        QElapsedTimer t;
        t.start();
        ::kill(pid_t(child.processId()), SIGTERM);
        const bool ended = child.waitForFinished(5000);
        const qint64 ms = t.elapsed();
        out += child.readAll();
        // ASSERT_TRUE below leaves the function, so a child that outlived the limit is killed and
        // reaped first.
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the program ran on after the signal\n" << out.toStdString();
        std::printf("%s ended %lld ms after the signal\n", kind, static_cast<long long>(ms));
        EXPECT_FALSE(out.contains("asked:")) << out.toStdString();
        auto c = copy.connect();
        EXPECT_EQ(c->queryValue("select OFERTA_TERMIN from USTAWIENIA"), termin);
        EXPECT_EQ(c->queryValue("select gen_id(oferta_nr1, 0) from rdb$database").toLongLong(), licznik);
        EXPECT_EQ(c->queryValue("select OPIS from DOKUMENT where DOKUMENT_ID = (select min(dokument_id) from dokument where typ = 0)"),
                  opis);
    }
}

}  // namespace
