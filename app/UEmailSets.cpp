/*
 * Edits the mail settings kept in the [email] section of the user INI and can test the account
 * before it is used. The fields are filled in the constructor and written back in done(), which
 * every ordinary way of closing the dialog passes through, so there is no way to discard changes.
 * The account test reads the fields as they stand and does not save them. Without a user INI the
 * form still works, but nothing is loaded or stored.
 */
#include "app/UEmailSets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "common/UCzekaj.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

namespace {

constexpr int kTxtBadPort = 9250;
const QString kSection = QStringLiteral("email");

QLabel* label(const QString& text, int id, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    setTextId(l, id);
    return l;
}

}  // namespace

// Gives 0 for anything that is not a port, so callers need a single test. " 587 " is trimmed and
// gives 587; "70000" is above the range, "0" below it and "abc" no number, and all three give 0.
int portZTekstu(const QString& text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok && port >= 1 && port <= 65535 ? port : 0;
}

// The `edit` helper gives each field its object name and a common minimum width. The stored values
// are loaded before TranslateForm runs over the finished form.
TFEmailSets::TFEmailSets(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FEmailSets"));
    setWindowTitle(QStringLiteral("Email"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(260);
        return e;
    };
    toemail_Edit = edit("toemail_Edit");
    fromname_Edit = edit("fromname_Edit");
    fromemail_Edit = edit("fromemail_Edit");
    user_Edit = edit("user_Edit");
    pass_Edit = edit("pass_Edit");
    pass_Edit->setEchoMode(QLineEdit::Password);
    host_Edit = edit("host_Edit");
    port_Edit = edit("port_Edit");

    auto* layout = new QVBoxLayout(this);
    auto* adresat = new QFormLayout;
    adresat->addRow(label(QStringLiteral("Adresat"), 625, this), toemail_Edit);
    adresat->addRow(QString(), new QLabel(QStringLiteral("adresy email oddzielone przecinkiem"), this));
    layout->addLayout(adresat);

    auto* nadawca = new QGroupBox(QStringLiteral("Nadawca"), this);
    nadawca->setObjectName(QStringLiteral("Nadawca_GroupBox"));
    setTextId(nadawca, 626);
    auto* nf = new QFormLayout(nadawca);
    nf->addRow(label(QStringLiteral("Nazwa"), 56, nadawca), fromname_Edit);
    nf->addRow(new QLabel(QStringLiteral("Email"), nadawca), fromemail_Edit);
    layout->addWidget(nadawca);

    auto* konto = new QGroupBox(QStringLiteral("Konto pocztowe"), this);
    konto->setObjectName(QStringLiteral("Konto_GroupBox"));
    setTextId(konto, 631);
    auto* kf = new QFormLayout(konto);
    kf->addRow(label(QStringLiteral("Użytkownik"), 9, konto), user_Edit);
    kf->addRow(label(QStringLiteral("Hasło"), 11, konto), pass_Edit);
    kf->addRow(label(QStringLiteral("Serwer SMTP"), 628, konto), host_Edit);
    kf->addRow(label(QStringLiteral("Port"), 629, konto), port_Edit);
    layout->addWidget(konto);

    defprog_CheckBox = new QCheckBox(QStringLiteral("Użyj domyślnego programu pocztowego"), this);
    defprog_CheckBox->setObjectName(QStringLiteral("defprog_CheckBox"));
    setTextId(defprog_CheckBox, 627);
    layout->addWidget(defprog_CheckBox);

    auto* buttons = new QHBoxLayout;
    Sprawdz_Button = new QPushButton(QStringLiteral("Sprawdź ustawienia"), this);
    Sprawdz_Button->setObjectName(QStringLiteral("Sprawdz_Button"));
    setTextId(Sprawdz_Button, 630);
    Zamknij_Button = new QPushButton(QStringLiteral("Zamknij"), this);
    Zamknij_Button->setObjectName(QStringLiteral("Zamknij_Button"));
    setTextId(Zamknij_Button, 14);
    // In a dialog, push buttons are auto-default by default, and Enter in a text field would press
    // one of them. With this off, Enter neither starts the account test nor closes the form.
    Sprawdz_Button->setAutoDefault(false);
    Zamknij_Button->setAutoDefault(false);
    buttons->addWidget(Sprawdz_Button);
    buttons->addStretch(1);
    buttons->addWidget(Zamknij_Button);
    layout->addLayout(buttons);

    platform::connectGuarded(Sprawdz_Button, &QPushButton::clicked, this, &TFEmailSets::SprawdzClick);
    platform::connectGuarded(Zamknij_Button, &QPushButton::clicked, this, &QDialog::accept);

    wczytaj();
    TranslateForm(this);
}

// The default mail program is ticked before the INI is looked at, so it is also the choice when
// there is no INI. A missing key counts as 1, and any value other than 0 ticks the box.
void TFEmailSets::wczytaj()
{
    defprog_CheckBox->setChecked(true);
    if (!UserIni) return;
    toemail_Edit->setText(UserIni->readString(kSection, QStringLiteral("toemail"), QString()));
    fromname_Edit->setText(UserIni->readString(kSection, QStringLiteral("fromname"), QString()));
    fromemail_Edit->setText(UserIni->readString(kSection, QStringLiteral("fromemail"), QString()));
    user_Edit->setText(UserIni->readString(kSection, QStringLiteral("user"), QString()));
    pass_Edit->setText(UserIni->readString(kSection, QStringLiteral("pass"), QString()));
    host_Edit->setText(UserIni->readString(kSection, QStringLiteral("host"), QString()));
    port_Edit->setText(UserIni->readString(kSection, QStringLiteral("port"), QString()));
    defprog_CheckBox->setChecked(UserIni->readInteger(kSection, QStringLiteral("defprog"), 1) != 0);
}

// Texts are stored exactly as typed. The port is not checked here, so an unusable one is kept and
// shown again next time; only the account test rejects it.
void TFEmailSets::zapisz()
{
    if (!UserIni) return;
    UserIni->writeString(kSection, QStringLiteral("toemail"), toemail_Edit->text());
    UserIni->writeString(kSection, QStringLiteral("fromname"), fromname_Edit->text());
    UserIni->writeString(kSection, QStringLiteral("fromemail"), fromemail_Edit->text());
    UserIni->writeString(kSection, QStringLiteral("user"), user_Edit->text());
    UserIni->writeString(kSection, QStringLiteral("pass"), pass_Edit->text());
    UserIni->writeString(kSection, QStringLiteral("host"), host_Edit->text());
    UserIni->writeString(kSection, QStringLiteral("port"), port_Edit->text());
    UserIni->writeInteger(kSection, QStringLiteral("defprog"), defprog_CheckBox->isChecked() ? 1 : 0);
}

// accept(), reject() and the close box all lead here. A failed write is reported but does not keep
// the dialog open; catching it here also ensures that QDialog::done is still reached and exec()
// can return.
void TFEmailSets::done(int result)
{
    try {
        zapisz();
    } catch (const std::exception& e) {
        platform::messageService().show(platform::MessageIcon::Error, windowTitle(), QString::fromUtf8(e.what()));
    }
    QDialog::done(result);
}

void TFEmailSets::SprawdzClick()
{
    znet::SmtpAccount account;
    account.host = host_Edit->text();
    account.port = portZTekstu(port_Edit->text());
    account.user = user_Edit->text();
    account.password = pass_Edit->text();
    // Checked before the wait window and the connection attempt, so a bad port gets its own
    // message instead of a network error.
    if (account.port == 0) {
        platform::messageService().show(
            platform::MessageIcon::Error, windowTitle(),
            Translate(QStringLiteral("Numer portu musi być liczbą od 1 do 65535."), kTxtBadPort));
        return;
    }
    znet::SmtpCheckResult r;
    {
        // Held by a pointer local to this block, so the window is destroyed at the closing brace
        // on success and on failure alike.
        auto wait = std::make_unique<TFCzekaj>(this);
        wait->show();
        try {
            r = sprawdzKonto(account);
        } catch (const std::exception& e) {
            // An exception becomes an ordinary failed result, so both kinds of failure are shown
            // by the same message box below.
            r.ok = false;
            r.error = QString::fromUtf8(e.what());
        }
    }   // the wait window goes before any box is shown
    if (r.ok)
        platform::messageService().show(platform::MessageIcon::Information, windowTitle(), QStringLiteral("OK"));
    else
        platform::messageService().show(platform::MessageIcon::Error, windowTitle(), r.error);
}

// `przedPokazaniem` receives the form already filled and translated, before it is shown; it may be
// empty. exec() returns after done() has tried to save, so the settings are in the INI by then
// unless an error was reported or there is no INI.
void PokazEmailSets(QWidget* owner, const std::function<void(TFEmailSets&)>& przedPokazaniem)
{
    TFEmailSets form(owner);
    if (przedPokazaniem) przedPokazaniem(form);
    form.exec();
}
