#pragma once
// TFlogin: the login form shown while the main data module is created.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QLabel;
class TKXPanel;
class TFMainDM;

class TFlogin : public QDialog {
    Q_OBJECT
public:
    explicit TFlogin(TFMainDM& dm, QWidget* parent = nullptr);

    QComboBox* user_edit;
    QLineEdit* Pass_Edit;
    QComboBox* lng_cb;
    TKXPanel* title_Panel;

    // Signs in with the form's values; true when the database is connected.
    bool Connect();
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lng_cbCloseUp();
    void updateCaption();
    TFMainDM& m_dm;
    // Enter is being pressed in the user-name box: the box's "activated" it
    // fires is not a choice from the list and keeps the password.
    bool m_enterInUser = false;
};
