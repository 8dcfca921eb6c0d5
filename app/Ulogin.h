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

private:
    void lng_cbCloseUp();
    void updateCaption();
    TFMainDM& m_dm;
};
