#pragma once
// TFUstawienia: the settings window. It edits the settings row (in the
// settings transaction of the main data module), the document-number
// counters, the printout texts per document language, the currencies, VAT
// rates, payment kinds, units and languages, the firm's data and logo and the
// user's options in the user INI; from it the producers, the e-mail settings
// and the database backup are opened.
//
// Protocol: create it, show it modally, free it (PokazUstawienia). Closing
// with changes asks "Zapisać zmiany?": Yes commits the settings transaction
// and the default transaction (the languages live there) together, No rolls
// both back. The result is Accepted only after a successful save.

#include <QDialog>
#include <array>
#include <functional>

#include "platform/db/Dataset.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TKXIniFile;

namespace platform {
class DataGrid;
class DbNavigator;
class DBLineEdit;
class DBLookupCombo;
class DBPicture;
}  // namespace platform

class TFUstawienia : public QDialog {
    Q_OBJECT
public:
    explicit TFUstawienia(QWidget* owner);
    ~TFUstawienia() override;

    zdb::Dataset Waluta_IBQ;
    zdb::Dataset Jm_IBQ;
    zdb::Dataset JmNazwa_IBQ;
    zdb::Dataset Platnosc_IBQ;
    zdb::Dataset PlatnoscNazwa_IBQ;
    zdb::Dataset Vat_IBQ;
    zdb::Dataset Jezyk_IBQ;   // the language list of the name grids (default transaction)

    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;

    // The six counters: offer, order, service order, production order, invoice, Wz.
    struct Licznik {
        const char* generator;
        QLineEdit* edit = nullptr;
        bool zmieniony = false;
        qint64 odczytany = 0;   // the value the window read
        QString nazwa{};        // page and label, for the question

        QLabel* etykieta = nullptr;   // names the counter in messages
        qint64 wartosc = 0;           // the last value the edit accepted
    };
    std::array<Licznik, 6> liczniki{{{"oferta_nr1"}, {"zam_nr1"}, {"zamUslug_nr1"},
                                     {"zlecenie_nr1"}, {"faktura_nr1"}, {"wz_nr1"}}};
    QLineEdit* OfertaNr1_Edit = nullptr;
    platform::DBLineEdit* OfertaTermin_Edit = nullptr;
    platform::DBLineEdit* OfertaNr2_Edit = nullptr;

    platform::DataGrid* Waluta_DBG = nullptr;
    platform::DataGrid* Vat_DBG = nullptr;
    platform::DataGrid* Jezyk_DBG = nullptr;
    platform::DataGrid* Jm_DBG = nullptr;
    platform::DataGrid* JmNazwa_DBG = nullptr;
    platform::DataGrid* Platnosc_DBG = nullptr;
    platform::DataGrid* PlatnoscNazwa_DBG = nullptr;
    platform::DbNavigator* Waluta_Nav = nullptr;
    platform::DbNavigator* Vat_Nav = nullptr;
    platform::DbNavigator* Jezyk_Nav = nullptr;
    platform::DbNavigator* Jm_Nav = nullptr;
    platform::DbNavigator* JmNazwa_Nav = nullptr;
    platform::DbNavigator* Platnosc_Nav = nullptr;
    platform::DbNavigator* PlatnoscNazwa_Nav = nullptr;
    QPushButton* Producent_Btn = nullptr;
    QPushButton* Email_Btn = nullptr;
    QPushButton* Backup_Btn = nullptr;
    QLabel* LogoSize_Label = nullptr;

    bool FBylaZmiana = false;

    // Hooks of the buttons (the program installs them; tests replace them).
    std::function<void(QWidget*)> onProducent;
    std::function<void(QWidget*)> onEmail;
    // Runs the backup form; true when a service ran (the connection is closed).
    std::function<bool(QWidget*)> onBackup;
    // Opens the text editor (default: PokazEdytor on the main languages).
    std::function<void(const QString& field, int typ, const QString& caption)> onTekst;
    // The picture dialog of the logo: the chosen file, empty when cancelled
    // (default: the file dialog with `filter`).
    std::function<QString(QWidget* owner, const QString& filter)> onWybierzLogo;

    // Posts what is being edited, commits, writes the changed counters.
    // False (error shown, language and currency rows cancelled) on a database error.
    bool Zapisz();
    // Checks a counter's text: a whole number in range is taken; anything else
    // is refused with a message naming the counter and the old value comes back.
    bool LicznikWpisany(Licznik& l);
    void OznaczZmiane() { FBylaZmiana = true; }
    void VatDefKlik();
    void PlatnoscDefKlik();
    void TekstClick(const QString& field, int typ, const QString& przycisk);
    void BackupClick();

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    bool zamknijPytajac();
    void blad(const QString& text);
    static QLabel* etykieta(const QString& text, int id, QWidget* parent);
    // The pages, in their order (UUstawieniaStrony.cpp, UUstawieniaSlowniki.cpp).
    void zbuduj();
    void zbudujDokumenty();
    void zbudujWycene();
    void zbudujWaluty();
    void zbudujVat();
    void zbudujJezyki();
    void zbudujJm();
    void zbudujPlatnosci();
    void zbudujFirme();
    void zbudujProducenta();
    void zbudujInne();
    void zbudujAktualizacje();
    void otworz();
    void sledz(zdb::Dataset& ds);
    bool m_zamykanie = false;
    bool m_wynik = false;
};

// Shows the settings window modally. True when the changes were saved.
bool PokazUstawienia(QWidget* owner, const std::function<void(TFUstawienia&)>& przedPokazaniem = {});

class TFMainDM;
// After a backup or restore closed the connection: reconnects and reopens the
// tables. A failure is shown with the question whether to try again; false
// when the user gives up (the program cannot go on without its database).
bool PolaczPonownie(TFMainDM& dm);
