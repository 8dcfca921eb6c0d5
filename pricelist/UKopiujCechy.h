#pragma once
// TFKopiujCechy: copies the type features (kCechy) or the allowed items
// (kOgraniczenia) of a source system to a target system.

#include <QComboBox>
#include <QDialog>
#include <QPushButton>

#include "pricelist/KopiujCechyLogika.h"

namespace zdb { class Database; class Transaction; }

class TFKopiujCechy : public QDialog {
    Q_OBJECT
public:
    TFKopiujCechy(zdb::Database& db, zdb::Transaction& tr, const QString& jezyk, QWidget* owner = nullptr);
    ~TFKopiujCechy() override;

    cennik::TTryb tryb() const { return m_tryb; }
    void setTryb(cennik::TTryb t);
    QString SYS_SYMBOL1;
    QString SYS_SYMBOL2;
    // Fills both lists and chooses SYS_SYMBOL1 (or the first system) as the source.
    void OpenTables();

    QComboBox* sys1_cb;
    QComboBox* sys2_cb;
    QPushButton* Kopiuj_Btn;
    QPushButton* Anuluj_Btn;

private:
    void ustawKopiuj();
    void kopiuj();

    zdb::Database& m_db;
    zdb::Transaction& m_tr;
    QString m_jezyk;
    cennik::TTryb m_tryb = cennik::kCechy;
};

void PokazKopiujCechy(zdb::Database& db, zdb::Transaction& tr, const QString& jezyk, QWidget* owner, bool ograniczenia,
                      const QString& sysSymbol);
