#pragma once
// TFEmailSets, "Email": the e-mail settings of the user (recipients, sender,
// the SMTP account, the default mail program) kept in the user INI [email].
// "Sprawdź ustawienia" logs in to the SMTP server to check the account.
//
// Protocol: create it, show it modally, free it (PokazEmailSets). The values
// are read when it is created and written whenever it closes.

#include <QDialog>
#include <functional>

#include "platform/net/Smtp.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFEmailSets : public QDialog {
    Q_OBJECT
public:
    explicit TFEmailSets(QWidget* owner);

    QLineEdit* toemail_Edit = nullptr;
    QLineEdit* fromname_Edit = nullptr;
    QLineEdit* fromemail_Edit = nullptr;
    QLineEdit* user_Edit = nullptr;
    QLineEdit* pass_Edit = nullptr;
    QLineEdit* host_Edit = nullptr;
    QLineEdit* port_Edit = nullptr;
    QCheckBox* defprog_CheckBox = nullptr;
    QPushButton* Sprawdz_Button = nullptr;
    QPushButton* Zamknij_Button = nullptr;

    // The account check (tests may replace it).
    std::function<znet::SmtpCheckResult(const znet::SmtpAccount&)> sprawdzKonto = znet::checkSmtpAccount;

    void SprawdzClick();
    // Writes the eight values to the user INI.
    void zapisz();

    void done(int result) override;

private:
    void wczytaj();
};

// The port typed into the settings: 1..65535, otherwise 0.
int portZTekstu(const QString& text);

void PokazEmailSets(QWidget* owner, const std::function<void(TFEmailSets&)>& przedPokazaniem = {});
