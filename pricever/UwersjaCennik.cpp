/*
 * Shows the three price-list fields of the settings row and passes each typed change straight to
 * the data object, which holds the connection, the row and the transaction. FormCreate has to run
 * after construction to connect and fill the boxes; until then they are empty and disabled. Every
 * way of closing goes through done, which saves or discards the changes and may keep the window
 * open.
 */
#include "pricever/UwersjaCennik.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Options.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Guarded.h"
#include "pricever/DbLoginDialog.h"

namespace {
// Digits only: letters, dots and blanks are refused as they are typed or pasted.
class WersjaValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid rather than Intermediate makes the line edit refuse the change at once: "12" is
    // taken, "1.2" is not. Empty text is acceptable, so the version can be cleared.
    State validate(QString& input, int&) const override
    {
        return WersjaTextAllowed(input) ? Acceptable : Invalid;
    }
};
}  // namespace

TFwersjaCennik::TFwersjaCennik(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FwersjaCennik"));
    setWindowTitle(QStringLiteral("Wersja cennika"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    opis_edit = new QLineEdit(this);
    opis_edit->setObjectName(QStringLiteral("opis_edit"));
    opis_edit->setMaxLength(kCennikOpisMax);
    wersja_edit = new QLineEdit(this);
    wersja_edit->setObjectName(QStringLiteral("wersja_edit"));
    wersja_edit->setMaxLength(kCennikVMax);
    wersja_edit->setValidator(new WersjaValidator(wersja_edit));
    url_edit = new QLineEdit(this);
    url_edit->setObjectName(QStringLiteral("url_edit"));
    url_edit->setMaxLength(kCennikUrlMax);
    url_edit->setMinimumWidth(360);
    form->addRow(QStringLiteral("Opis"), opis_edit);
    form->addRow(QStringLiteral("Wersja"), wersja_edit);
    form->addRow(QStringLiteral("Adres aktualizacji "), url_edit);
    lay->addLayout(form);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Anuluj"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    lay->addLayout(buttons);
    lay->setSizeConstraint(QLayout::SetFixedSize);   // a single border: not resizable
    platform::connectGuarded(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Typing puts the row into edit state, as a data-aware edit does.
    platform::connectGuarded(opis_edit, &QLineEdit::textEdited, this, [this](const QString& s) { data.setOpis(s); });
    // textEdited reports only the user's typing, not setText, so showRow can refill the boxes
    // without putting the row into edit state.
    platform::connectGuarded(wersja_edit, &QLineEdit::textEdited, this, [this](const QString& s) { data.setWersja(s); });
    platform::connectGuarded(url_edit, &QLineEdit::textEdited, this, [this](const QString& s) { data.setUrl(s); });

    // Has to be set before data.open, which calls it; the parameters are passed by reference so
    // that the typed login reaches the connection.
    data.loginPrompt = [this](zdb::ConnectParams& p) { return ShowDbLoginDialog(p, this); };
    showRow();
}

TFwersjaCennik::~TFwersjaCennik() = default;

// A cancelled login shows no error box and simply gives false. If the connection opens but reading
// the row fails, the error is shown and the result is still true, with the boxes left disabled.
bool TFwersjaCennik::FormCreate()
{
    auto setup = OpenSetupIni();
    QString error;
    const auto r = data.open(TabrevoConnectParams(*setup), &error);
    if (r == TWersjaCennikData::OpenResult::Failed) ShowError(error);
    showRow();
    return data.IBDatabase1.connected();
}

void TFwersjaCennik::showRow()
{
    // Without a row the texts come back empty and the boxes are disabled, as there is nothing to
    // write typed text to.
    const bool row = data.hasRow();
    opis_edit->setText(data.opis());
    wersja_edit->setText(data.wersja());
    url_edit->setText(data.url());
    opis_edit->setEnabled(row);
    wersja_edit->setEnabled(row);
    url_edit->setEnabled(row);
}

// OK, Anuluj and the window's close button all arrive here; only Accepted saves. The data is
// finished before QDialog::done, because after that call the dialog can no longer stay open.
void TFwersjaCennik::done(int r)
{
    try {
        data.finish(r == QDialog::Accepted);
    } catch (const zdb::AbortOperation&) {
        // Another user changed or deleted the row meanwhile; the user was told.
        // The window stays open on the row as it is now (or as typed, when kept).
        showRow();
        // Returning without QDialog::done keeps the dialog running, so the user can correct the
        // values and press OK again.
        return;
    } catch (const std::exception& e) {
        // The window closes; the error is shown and the changes are not kept.
        ShowError(platform::errorText(e));
        // Rolls back what the failed attempt left. A second error is swallowed, since the first
        // has been shown and the window has to close anyway.
        try { data.finish(false); } catch (...) {}
    }
    QDialog::done(r);
}
