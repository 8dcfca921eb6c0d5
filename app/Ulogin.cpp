/*
 * Signs the user in to the database through a dialog with a user name, a password and an interface
 * language. The constructor builds the controls, connects their signals, then fills in the
 * remembered values and translates the form. OK and Cancel both end in done(), which calls
 * Connect() for an accepted form and closes it only if that succeeds. Choosing a language
 * retranslates the open form at once. The event filter and the handler for a chosen user share
 * m_enterInUser, which tells Enter in the name box from a choice in the list.
 */
#include "app/Ulogin.h"

#include <QKeyEvent>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/LoginLogika.h"
#include "app/MainDM.h"
#include "common/Common.h"
#include "common/UiLanguage.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "controls/KXPanel.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Guarded.h"

// Only a reference to the data module is kept, so the module has to outlive the form.
TFlogin::TFlogin(TFMainDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FLogin"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setTextId(this, 1);
    setWindowTitle(QStringLiteral("ZORVA500"));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    title_Panel = new TKXPanel(this);
    title_Panel->setObjectName(QStringLiteral("title_Panel"));
    auto* titleLay = new QVBoxLayout(title_Panel);
    auto* title = new QLabel(QStringLiteral("Logowanie"), title_Panel);
    title->setObjectName(QStringLiteral("title_Label"));
    setTextId(title, 10);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    titleLay->addWidget(title);
    lay->addWidget(title_Panel);

    auto* form = new QFormLayout;
    form->setContentsMargins(16, 12, 16, 12);
    user_edit = new QComboBox(this);
    user_edit->setObjectName(QStringLiteral("user_edit"));
    user_edit->setEditable(true);
    Pass_Edit = new QLineEdit(this);
    Pass_Edit->setObjectName(QStringLiteral("Pass_Edit"));
    Pass_Edit->setEchoMode(QLineEdit::Password);
    lng_cb = new QComboBox(this);
    lng_cb->setObjectName(QStringLiteral("lng_cb"));
    lng_cb->setMaxVisibleItems(9);
    auto* l1 = new QLabel(QStringLiteral("Użytkownik:"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    setTextId(l1, 9);
    auto* l2 = new QLabel(QStringLiteral("Hasło:"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    setTextId(l2, 11);
    auto* l3 = new QLabel(QStringLiteral("Język:"), this);
    l3->setObjectName(QStringLiteral("Label3"));
    setTextId(l3, 372);
    form->addRow(l1, user_edit);
    form->addRow(l2, Pass_Edit);
    form->addRow(l3, lng_cb);
    lay->addLayout(form);

    auto* bottom = new TKXPanel(this);
    bottom->setGradient(-30);
    auto* bl = new QHBoxLayout(bottom);
    auto* ok = new QPushButton(QStringLiteral("OK"), bottom);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    setTextId(ok, 12);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), bottom);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    setTextId(cancel, 13);
    bl->addStretch();
    bl->addWidget(ok);
    bl->addWidget(cancel);
    lay->addWidget(bottom);
    platform::connectGuarded(ok, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Typed user names are upper case; changing the user clears the password.
    platform::connectGuarded(user_edit, &QComboBox::editTextChanged, this, [this](const QString& t) {
        const QString up = t.toUpper();
        // setEditText raises this signal again. The second time the text is already upper case, so
        // the comparison ends the recursion.
        if (up != t) {
            // setEditText moves the cursor to the end. Typing "a" inside "JN" gives "JaN" with the
            // cursor at 2, and it is put back at 2 in "JAN", so typing can go on in the middle.
            const int pos = user_edit->lineEdit()->cursorPosition();
            user_edit->setEditText(up);
            user_edit->lineEdit()->setCursorPosition(pos);
        }
    });
    // Only editing the name or choosing one from the list clears the password;
    // Enter in the box, which the box also reports as "activated", signs in
    // with what the form shows.
    platform::connectGuarded(user_edit->lineEdit(), &QLineEdit::textEdited, Pass_Edit, &QLineEdit::clear);
    connect(user_edit, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (m_enterInUser)
            return;
        Pass_Edit->clear();
        Pass_Edit->setFocus();
    });
    // The box and its inner edit are separate objects and key or focus events can reach either, so
    // both are watched.
    user_edit->installEventFilter(this);
    user_edit->lineEdit()->installEventFilter(this);
    connect(lng_cb, qOverload<int>(&QComboBox::activated), this, [this](int) { lng_cbCloseUp(); });

    // FormCreate: fill the lists and the remembered values.
    lng_cb->addItems(LngIni ? LngIni->sections() : QStringList());
    // addItems has made the first language current, so that name is passed in, or an empty text if
    // there are none.
    const LoginDefaults d = LoadLoginDefaults(m_dm, lng_cb->currentText());
    // findText gives -1 for a language not in the list, which leaves nothing selected.
    lng_cb->setCurrentIndex(static_cast<int>(lng_cb->findText(d.language)));
    user_edit->addItems(d.users);
    // Text set from code raises neither textEdited nor activated, so the handlers that clear the
    // password stay quiet here.
    user_edit->setEditText(d.user.toUpper());
    Pass_Edit->setText(d.password);
    TranslateForm(this);
    // Comes after TranslateForm so that the title with the version number is the one that remains.
    updateCaption();
}

bool TFlogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == user_edit || watched == user_edit->lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            // Every key press sets the flag anew, so any key other than Enter also clears it.
            m_enterInUser = k == Qt::Key_Return || k == Qt::Key_Enter;
        } else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut) {
            // Focus loss counts too, since the release of Enter may go to another window, such as
            // an error message.
            m_enterInUser = false;
        }
    }
    // The filter only observes; the event goes on to the base class.
    return QDialog::eventFilter(watched, event);
}

void TFlogin::updateCaption()
{
    setWindowTitle(Translate(QStringLiteral("ZORVA500"), 1) + QStringLiteral(" v") + VersionText());
}

void TFlogin::lng_cbCloseUp()
{
    // The language has to be switched first, as the two calls after it fetch their texts in the
    // current one.
    SetUiLanguage(lng_cb->currentText());
    TranslateForm(this);
    updateCaption();
}

bool TFlogin::Connect()
{
    return LoginConnect(m_dm, user_edit->currentText(), Pass_Edit->text());
}

// QDialog's accept() and reject() both arrive here, which makes it the one place to hold the form
// open. Cancel skips the connection.
void TFlogin::done(int r)
{
    if (r == QDialog::Accepted) {
        try {
            if (!Connect()) return;   // the form stays open
        } catch (const std::exception& e) {
            // A failed connection is reported and the form stays, with its entries intact for
            // another try.
            ShowError(platform::errorText(e));
            return;
        }
    }
    QDialog::done(r);
}
