#pragma once
// TFRabatDealerski: two cascaded dealer discounts and a margin, written by
// the dialog itself into the chosen systems or into every item of the chosen
// price-list groups of the price-list window.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "common/Common.h"
#include "controls/KXNumEdit.h"
#include "pricelist/CennikHooks.h"

class QGroupBox;
namespace zdb { class Database; class Transaction; }

class TFRabatDealerski : public QDialog {
    Q_OBJECT
public:
    TFRabatDealerski(zdb::Database& db, zdb::Transaction& tr, QWidget* owner = nullptr);

    // 0: the window's systems; otherwise its price-list groups.
    int GRRabat() const { return m_grRabat; }
    void setGRRabat(int g);
    // The keys of the window's list the range takes from.
    cennik::CennikDialogs::Klucze klucze;
    TZakres zakres = zZaznaczone;

    TKXNumEdit* Rabat1_Edit;
    TKXNumEdit* Rabat2_Edit;
    QLabel* Rabat_label;
    TKXNumEdit* marza_Edit;
    QToolButton* policz_sb;
    QCheckBox* rabatSystemu_cb;
    QGroupBox* zakres_RG;
    QRadioButton* zaznaczone_RB;
    QRadioButton* wszystkie_RB;
    QPushButton* OK_Btn;
    QPushButton* Anuluj_Btn;

private:
    void pokazLaczny();
    void policz();
    void zapisz();

    zdb::Database& m_db;
    zdb::Transaction& m_tr;
    int m_grRabat = 0;
};

bool PokazRabatDealerski(zdb::Database& db, zdb::Transaction& tr, QWidget* owner, int grRabat,
                         const cennik::CennikDialogs::Klucze& klucze);
