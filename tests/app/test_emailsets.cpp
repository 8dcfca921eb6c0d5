// The e-mail settings against an SMTP server on loopback that the test starts
// (aiosmtpd): right credentials, a wrong password, a server offering no
// authentication, nothing listening and a bad port; the values kept in the user INI.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/UEmailSets.h"
#include "common/Common.h"
#include "common/UCzekaj.h"
#include "platform/ini/IniFile.h"
#include "platform/net/Smtp.h"
#include "platform/ui/MessageService.h"

namespace {

// An SMTP server on 127.0.0.1 for user "jan" with password "tajne". With
// `offerAuth` false it requires TLS for AUTH and has none, so it offers no AUTH.
class SmtpServer {
public:
    explicit SmtpServer(bool offerAuth)
    {
        // The script binds port 0 to let the system pick a free port, notes the number, closes
        // that socket and gives the number to the controller. It prints the port only after
        // c.start(), so a reader that gets the line can connect at once. It then blocks on stdin
        // until the test closes it.
        const QString script = QStringLiteral(
            "import sys, socket\n"
            "from aiosmtpd.controller import Controller\n"
            "from aiosmtpd.smtp import AuthResult\n"
            "class H:\n"
            "    async def handle_DATA(self, server, session, envelope): return '250 OK'\n"
            "def auth(server, session, envelope, mechanism, data):\n"
            "    if data.login == b'jan' and data.password == b'tajne': return AuthResult(success=True)\n"
            "    return AuthResult(success=False, handled=False)\n"
            "s = socket.socket(); s.bind(('127.0.0.1', 0)); port = s.getsockname()[1]; s.close()\n"
            "c = Controller(H(), hostname='127.0.0.1', port=port, authenticator=auth,\n"
            "               auth_require_tls=(sys.argv[1] == 'noauth'))\n"
            "c.start()\n"
            "print(port, flush=True)\n"
            "sys.stdin.read()\n"
            "c.stop()\n");
        m_proc.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), script, offerAuth ? QStringLiteral("auth") : QStringLiteral("noauth")});
        // port stays 0 when no line arrives within 30 seconds, so a caller must check that it is
        // above 0 before using the server.
        if (m_proc.waitForReadyRead(30000)) port = m_proc.readLine().trimmed().toInt();
    }
    ~SmtpServer()
    {
        // End of input ends the script's stdin.read(), so it can stop the controller itself.
        // Killing is the fallback after 10 seconds, and the last wait collects the killed process
        // before m_proc is destroyed.
        m_proc.closeWriteChannel();
        if (!m_proc.waitForFinished(10000)) m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    int port = 0;

private:
    QProcess m_proc;
};

bool waitWindowShown()
{
    // The wait window is looked for by its type among all widgets of the application, and one that
    // exists but is hidden does not count.
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<TFCzekaj*>(w) && w->isVisible()) return true;
    return false;
}

class EmailSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // UserIni is shared by the whole program, so it is kept here and put back in TearDown.
        // Between the two, the form reads and writes a file in the temporary folder.
        savedUser = UserIni;
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
    }
    void TearDown() override { UserIni = savedUser; }

    // Types the account into the form, clicks "Sprawdź ustawienia", answers the message.
    platform::Message check(TFEmailSets& f, const QString& host, const QString& port, const QString& pass)
    {
        f.host_Edit->setText(host);
        f.port_Edit->setText(port);
        f.user_Edit->setText("jan");
        f.pass_Edit->setText(pass);
        // Emptied before the click, so the count of exactly one message below belongs to this
        // check alone.
        messages.messages.clear();
        bool waitDuringCheck = false;
        auto real = f.sprawdzKonto;
        // The wrapper looks for the wait window while the check is running, then passes the
        // account on to the real function. It refers to local variables of this method, so the
        // original must be back in the form before the method returns.
        f.sprawdzKonto = [&](const znet::SmtpAccount& a) {
            waitDuringCheck = waitWindowShown();
            return real(a);
        };
        QTest::mouseClick(f.Sprawdz_Button, Qt::LeftButton);
        f.sprawdzKonto = real;
        EXPECT_FALSE(waitWindowShown());
        // The wait window is demanded only for a port that portZTekstu turns into a non-zero
        // number; for "abc" or "65536" just the message counts.
        if (portZTekstu(port) != 0) EXPECT_TRUE(waitDuringCheck);
        EXPECT_EQ(messages.messages.size(), 1u);
        // EXPECT_EQ does not stop the method, so an empty list must still be handled here: back()
        // on it would be undefined.
        return messages.messages.empty() ? platform::Message{} : messages.messages.back();
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::IniFile> savedUser;
    platform::RecordingMessageService messages;
};

TEST_F(EmailSets, CheckTellsAWorkingAccountFromEveryFailureAndKeepsTheValues)
{
    SmtpServer auth(true), noAuth(false);
    ASSERT_GT(auth.port, 0);
    ASSERT_GT(noAuth.port, 0);
    // A loopback port nobody listens on: bound once for its number, then closed.
    int closedPort = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroing the address leaves sin_port at 0, which asks the system for a free port;
        // getsockname then fills in the number chosen, in network byte order.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        closedPort = ntohs(a.sin_port);
        ::close(fd);
    }

    PokazEmailSets(nullptr, [&](TFEmailSets& f) {
        // Queued so that the steps run from the event loop, once the form has been set up and
        // opened. With f as the context, the call is dropped if the form is destroyed first.
        QTimer::singleShot(0, &f, [&] {
            EXPECT_TRUE(f.defprog_CheckBox->isChecked());   // default 1
            platform::Message m = check(f, "127.0.0.1", QString::number(auth.port), "tajne");
            EXPECT_EQ(m.icon, platform::MessageIcon::Information);
            EXPECT_EQ(m.text, "OK");

            m = check(f, "127.0.0.1", QString::number(auth.port), "zle");
            EXPECT_EQ(m.icon, platform::MessageIcon::Error);
            EXPECT_TRUE(m.text.contains("Login denied")) << m.text.toStdString();

            // libcurl itself calls this a success: the missing login must not.
            m = check(f, "127.0.0.1", QString::number(noAuth.port), "tajne");
            EXPECT_EQ(m.icon, platform::MessageIcon::Error);
            EXPECT_TRUE(m.text.contains("no authentication")) << m.text.toStdString();

            m = check(f, "127.0.0.1", QString::number(closedPort), "tajne");
            EXPECT_EQ(m.icon, platform::MessageIcon::Error);

            // 0 and 65536 lie just outside the range 1 to 65535, while "abc" and the empty text
            // are no numbers at all.
            for (const char* bad : {"0", "65536", "abc", ""}) {
                m = check(f, "127.0.0.1", bad, "tajne");
                EXPECT_EQ(m.icon, platform::MessageIcon::Error);
                EXPECT_EQ(m.text, "Numer portu musi być liczbą od 1 do 65535.");
            }

            f.toemail_Edit->setText("a@b.pl, c@d.pl");
            // A semicolon and quotes can have a meaning of their own in INI files, so this name
            // shows that the text comes back unchanged.
            f.fromname_Edit->setText("Firma; \"X\"");
            f.fromemail_Edit->setText("biuro@firma.pl");
            f.port_Edit->setText("587");
            f.pass_Edit->setText("tajne");
            f.defprog_CheckBox->setChecked(false);
            QTest::mouseClick(f.Zamknij_Button, Qt::LeftButton);
        });
    });

    const std::pair<const char*, const char*> expected[] = {
        {"toemail", "a@b.pl, c@d.pl"}, {"fromname", "Firma; \"X\""}, {"fromemail", "biuro@firma.pl"},
        {"user", "jan"}, {"pass", "tajne"}, {"host", "127.0.0.1"}, {"port", "587"}, {"defprog", "0"}};
    auto reread = platform::IniFile::open(dir.filePath("user.ini"));
    // The default "?" differs from every expected value, so a key that was not written fails the
    // comparison.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(reread->readString("email", key, "?"), QString::fromUtf8(value)) << key;

    // The next opening shows them again.
    PokazEmailSets(nullptr, [](TFEmailSets& f) {
        // The fields are compared before the form is opened to the user; only the closing is
        // queued, as it needs the form's event loop.
        EXPECT_EQ(f.port_Edit->text(), "587");
        EXPECT_FALSE(f.defprog_CheckBox->isChecked());
        QTimer::singleShot(0, &f, [&f] { f.reject(); });
    });
}

}  // namespace
