/*
 * Asks for the user name and password in a modal dialog before a database connection is made.
 * ShowDbLoginDialog fills the fields from the caller's parameters and, when the user accepts,
 * replaces those parameters with the result of params(). The dialog makes no connection itself, so
 * wrong credentials come to light only when the caller connects.
 */
#include "pricever/DbLoginDialog.h"
#include "platform/ui/Guarded.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDbLoginDialog::TDbLoginDialog(const zdb::ConnectParams& params, QWidget* parent)
    : QDialog(parent), m_params(params)
{
    setObjectName(QStringLiteral("DbLoginDialog"));
    setWindowTitle(QStringLiteral("Logowanie do bazy danych"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    database_Label = new QLabel(params.database, this);
    database_Label->setObjectName(QStringLiteral("database_Label"));
    // The path cannot be edited here, but it can be selected and copied.
    database_Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    user_edit = new QLineEdit(params.user, this);
    user_edit->setObjectName(QStringLiteral("user_edit"));
    pass_edit = new QLineEdit(params.password, this);
    pass_edit->setObjectName(QStringLiteral("pass_edit"));
    pass_edit->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Baza danych:"), database_Label);
    form->addRow(QStringLiteral("Użytkownik:"), user_edit);
    form->addRow(QStringLiteral("Hasło:"), pass_edit);
    lay->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    lay->addWidget(buttons);
    platform::connectGuarded(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    platform::connectGuarded(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // With the user name given, the password is what is asked for.
    if (!params.user.isEmpty()) pass_edit->setFocus();
}

zdb::ConnectParams TDbLoginDialog::params() const
{
    // Starting from the stored copy keeps what the dialog does not edit, such as the database path
    // and the role.
    zdb::ConnectParams p = m_params;
    // Blanks around the user name are cut, so " biuro " gives "biuro"; the password is taken
    // exactly as typed, since blanks may belong to it.
    p.user = user_edit->text().trimmed();
    p.password = pass_edit->text();
    return p;
}

bool ShowDbLoginDialog(zdb::ConnectParams& params, QWidget* parent)
{
    TDbLoginDialog dlg(params, parent);
    // On cancel the caller's parameters stay as they were.
    if (dlg.exec() != QDialog::Accepted) return false;
    params = dlg.params();
    return true;
}
