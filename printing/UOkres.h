#pragma once
// TFOkres: the period dialog of the invoice register. "Podgląd" shows the
// register in the report preview, "Drukuj" prints it through the print
// dialog; the dialog stays open for another run until "Anuluj".
//
// Calling protocol: create it with the caller as owner, set KLIENT_ID (below
// 1 = all customers), show it modally, free it. OtworzOkres does exactly that.

#include <QDialog>
#include <functional>

#include "printing/DokPrintLogika.h"

class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QGroupBox;
class TDokumentMainServices;

class TFOkres : public QDialog {
    Q_OBJECT
public:
    enum : int {
        kTxtOkres = 9450,        // "Okres"
        kTxtZlaData = 9451,      // "Nieprawidłowa data: %1. Wpisz datę w postaci dd-mm-rrrr albo zostaw pole puste."
        kTxtBladRaportu = 9452,  // "Nie można przygotować raportu: %1"
    };

    TFOkres(QWidget* owner, TDokumentMainServices& main);
    ~TFOkres() override;

    int KLIENT_ID = -1;

    QLineEdit* DataOd_Edit = nullptr;
    QLineEdit* DataDo_Edit = nullptr;
    QGroupBox* Grupowanie_GB = nullptr;
    QRadioButton* year_RG = nullptr;
    QRadioButton* month_RG = nullptr;
    QPushButton* Podglad_Btn = nullptr;
    QPushButton* Drukuj_Btn = nullptr;
    QPushButton* Anuluj_Btn = nullptr;

    // The print dialog (replaced by tests): pages 1..pageCount offered, the
    // answer in `choice`; false when cancelled.
    std::function<bool(QPrinter& printer, int pageCount, PrintChoice& choice)> choosePrinter;

    // Shared by "Podgląd" and "Drukuj": the sender decides.
    void PodgladClick(bool print);

private:
    void setupUi();
    bool readDate(QLineEdit* edit, QDate& out) const;

    TDokumentMainServices& m_main;
};

// Opens the period dialog for `klientId` (below 1: all customers) modally.
void OtworzOkres(QWidget* owner, TDokumentMainServices& main, int klientId);
