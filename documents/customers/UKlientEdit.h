#pragma once
// TFKlientEdit, "Klient": edits the current row of the owner list's
// Klient_IBQ (a customer or producer) with its construction addresses and its
// discounts per material group (PCV, aluminium, wood, roller shutters), in the
// list's transaction. OK posts the customer, the addresses and the discounts
// (a refused post is shown and the dialog stays open); Anuluj cancels the
// row; the list commits or rolls back.

#include <QDialog>
#include <memory>

#include "platform/db/Dataset.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class TFKlient;
class TFrameRabat;
class TDokumentMainServices;
namespace platform {
class DataGrid;
class DbNavigator;
class DBLineEdit;
class DBLookupCombo;
class DBLookupEdit;
class DBMemo;
}

class TFKlientEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFKlientEdit(TFKlient& owner);
    ~TFKlientEdit() override;

    void SetProducent(bool on);

    zdb::Dataset& Klient_DS;
    zdb::Dataset Miasto_IBQ;
    zdb::Dataset Kraj_IBQ;
    zdb::Dataset Waluta_IBQ;
    zdb::Dataset Adres_IBQ;
    // The customer's discounts of material groups 0..3 and their percentages.
    zdb::Dataset RabatPCV_IBQ;
    zdb::Dataset RabatAlu_IBQ;
    zdb::Dataset RabatDrewno_IBQ;
    zdb::Dataset RabatRoleta_IBQ;
    zdb::Dataset PoliczRabatPCV_IBQ;
    zdb::Dataset PoliczRabatAlu_IBQ;
    zdb::Dataset PoliczRabatDrewno_IBQ;
    zdb::Dataset PoliczRabatRoleta_IBQ;

    QTabWidget* PageControl1 = nullptr;
    QWidget* Ogolne_tab = nullptr;
    QWidget* AdrBud_tab = nullptr;
    platform::DBLineEdit* Nazwa_DBEdit = nullptr;
    platform::DBLineEdit* Adres_DBEdit = nullptr;
    platform::DBLookupEdit* Miasto_DBLookup = nullptr;
    platform::DBLineEdit* Kod_DBEdit = nullptr;
    platform::DBLineEdit* Tel_DBEdit = nullptr;
    platform::DBLineEdit* Fax_DBEdit = nullptr;
    platform::DBLineEdit* Email_DBEdit = nullptr;
    platform::DBLineEdit* Www_DBEdit = nullptr;
    platform::DBLineEdit* Nip_DBEdit = nullptr;
    platform::DBLookupEdit* Kraj_DBLookup = nullptr;
    platform::DBMemo* Opis_DBMemo = nullptr;
    platform::DBLookupCombo* Waluta_DBLookup = nullptr;
    QLabel* n1_Label = nullptr;
    platform::DBLineEdit* N1_DBEdit = nullptr;
    QLabel* n2_label = nullptr;
    platform::DBLineEdit* N2_DBEdit = nullptr;
    QPushButton* Email_Btn = nullptr;
    QPushButton* Www_Btn = nullptr;
    platform::DbNavigator* Adres_Nav = nullptr;
    platform::DataGrid* Adres_DBG = nullptr;
    QWidget* Rabat_Tab = nullptr;
    QTabWidget* Rabat_PageControl = nullptr;
    TFrameRabat* FrameRabatPCV = nullptr;
    TFrameRabat* FrameRabatAlu = nullptr;
    TFrameRabat* FrameRabatDrewno = nullptr;
    TFrameRabat* FrameRabatRoleta = nullptr;
    QPushButton* OK_Btn = nullptr;
    QPushButton* Anuluj_Btn = nullptr;

    // OK: posts what is pending; false (dialog stays) when the database refused.
    bool zapisz();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool postKlienta();
    void budujRabaty();
    TFKlient& m_owner;
    // The services the frames' price-list chooser and the names' language come from.
    std::unique_ptr<TDokumentMainServices> m_uslugi;
    bool Fproducent = false;
};
