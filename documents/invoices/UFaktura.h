#pragma once
// TFFaktura: the modal editor of one invoice or delivery note. Its decisions
// are TFakturaLogika's (FakturaLogika.h); the window binds the header to its
// editors, shows the lines in the data grid with their footers, the price
// editor over the net-price cell, and hands the invoice to the print engine.
//
// Calling protocol: create it with the caller as owner, set KLIENT_ID,
// FakturaTyp and FAKTURA_ID, OpenTables, for a new invoice NowaFaktura, exec,
// free it. OtworzFakture does exactly that.

#include <QDialog>
#include <functional>
#include <memory>

#include "documents/invoices/FakturaLogika.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TKXCheckBoxInifile;
class TKXIniFile;
namespace platform {
class DataGrid;
class DbNavigator;
class DBCheckBox;
class DBDateEdit;
class DBLineEdit;
class DBLookupEdit;
class DBMemo;
}

// The print actions of the invoice window.
enum class TFakturaWydruk { Podglad, Drukuj, Word };

// What the invoice window reaches above documents/; app/ installs it.
// Without a hook the action stays disabled. The buyer is chosen through the
// customer chooser (WybierzKlienta), the items through the price-list
// chooser (WybierzZCennika), both of documents/.
struct TFakturaHooks {
    // Up to printing/: the print engine on this invoice (its own datasets and totals).
    std::function<void(QWidget* owner, TFakturaLogika& faktura, TFakturaWydruk wydruk)> drukuj;
};
TFakturaHooks& FakturaHooks();

class TFFaktura : public QDialog {
    Q_OBJECT
    std::unique_ptr<TFakturaLogika> m_core;   // first: the fields below refer into it

public:
    TFFaktura(QWidget* owner, TDokumentMainServices& main);
    ~TFFaktura() override;

    TFakturaLogika& core() { return *m_core; }
    // The price-list chooser of add-ons (gDodatki) and services (gUslugi):
    // WybierzZCennika unless replaced; false when cancelled.
    std::function<bool(QWidget* owner, TGrupa grupa, FakturaCennikPozycja& item)> wybierzZCennika;
    int& FAKTURA_ID;
    int& KLIENT_ID;
    TFakturaTyp FakturaTyp() const { return m_core->FakturaTyp(); }
    void SetFakturaTyp(TFakturaTyp typ);
    void OpenTables();
    void NowaFaktura();
    // Shows the header's currency, rate, advance and the rest again.
    void pokazNaglowek();

    // Widgets by their component names.
    QLabel* title_Label = nullptr;
    QLabel* doc_label = nullptr;
    QTabWidget* PageControl1 = nullptr;
    platform::DBLineEdit* NR1_Edit = nullptr;
    platform::DBLineEdit* NR2_Edit = nullptr;
    QLabel* symbol_Label = nullptr;
    QComboBox* symbol_DBEdit = nullptr;
    platform::DBCheckBox* proforma_cb = nullptr;
    platform::DBDateEdit* Data_Edit = nullptr;
    platform::DBLineEdit* Miejscowosc_Edit = nullptr;
    QWidget* faktura_panel1 = nullptr;
    platform::DBDateEdit* DataSprzedazy_Edit = nullptr;
    QToolButton* Klient_SB = nullptr;
    QPlainTextEdit* klient_memo = nullptr;
    platform::DBLookupEdit* KlientAdres_Edit = nullptr;
    QGroupBox* Waluta_GB = nullptr;
    QComboBox* Waluta_CB = nullptr;
    QLineEdit* Kurs_Edit = nullptr;
    QLabel* Wal1_label = nullptr;
    TKXCheckBoxInifile* fakturaWaluta_CB = nullptr;
    QGroupBox* Platnosc_GB = nullptr;
    QComboBox* Platnosc_CB = nullptr;
    platform::DBDateEdit* termin_Edit = nullptr;
    QToolButton* sb7 = nullptr;
    QToolButton* sb14 = nullptr;
    QToolButton* sb21 = nullptr;
    platform::DBCheckBox* Zaplacone_cb = nullptr;
    QWidget* zaliczka_panel = nullptr;
    QLineEdit* Zaliczka_Edit = nullptr;
    platform::DataGrid* El_DBG = nullptr;
    platform::DbNavigator* XDBNavigator1 = nullptr;
    QLineEdit* Cena_edit = nullptr;
    platform::DBLineEdit* Handlowiec_Edit = nullptr;
    platform::DBLineEdit* Odebral_Edit = nullptr;
    platform::DBMemo* UwagiStopka_Memo = nullptr;
    platform::DBMemo* Uwagi_Memo = nullptr;
    QAction* Podglad_Action = nullptr;
    QAction* drukuj_Action = nullptr;
    QAction* word_Action = nullptr;
    QPushButton* zapisz_btn = nullptr;
    QMenu* wybierz_pm = nullptr;
    QAction* dodatki_Action = nullptr;
    QAction* uslugi_Action = nullptr;

    // The print actions (guarded: a request while one runs does nothing).
    void Drukuj(TFakturaWydruk wydruk);
    void DodajPozycjeZCennika(TGrupa grupa);
    void Klient_SBClick();
    // Saves through the "Zapisz" button: an error is shown, nothing is lost.
    bool ZapiszClick();
    bool drukowanie() const { return m_drukowanie; }

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void setupUi();
    void pokazStopki();
    void pokazDaneKlienta();
    void zapiszPole(const QString& field, const QVariant& value);
    void otworzEdytorCeny(QKeyEvent* e);
    void zamknijEdytorCeny(bool next);
    bool klawiszSiatki(QKeyEvent* e, const QString& field);
    void naglowekZmieniony();

    std::unique_ptr<TKXIniFile> m_ini;
    bool m_drukowanie = false;
    bool m_loading = false;
    bool m_closing = false;
    bool m_cenaOpen = false;
};

// The price-list chooser TFWybierz1 for add-ons or services; the chosen item on OK.
bool WybierzZCennika(QWidget* owner, TDokumentMainServices& main, TGrupa grupa, FakturaCennikPozycja& item);

// Opens the invoice window of `typ` for `klientId`: invoice `fakturaId`, or a
// new one when `nowa`; modal; answers whether it was saved on closing.
bool OtworzFakture(QWidget* owner, TDokumentMainServices& main, TFakturaTyp typ, int klientId, int fakturaId,
                   bool nowa);
