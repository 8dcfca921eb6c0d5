#pragma once
// TFrameRabat: edits the RABAT rows of one owner in a control grid of four
// rows (choose button, name, percentage) with a navigator (insert, delete,
// post, cancel) and shows their combined effect as one equivalent percentage.
//
// The user of the frame sets the rows (setRabatDS), the dataset the
// percentage is computed from (policzRabat_DS: one column RABAT over the same
// posted rows) and the field of the stepped check box (rabatStopniowy_cb's
// binding). The name edit shows `_nazwa` (the own name, else the price-list
// item's); a typed key switches it to the stored NAZWA, leaving it switches
// it back. Rows that return to browse state are read again by RABAT_ID.

#include <QFrame>
#include <QPointer>
#include <span>

#include "platform/db/Dataset.h"

class QLabel;
class QToolButton;
class TDokumentMainServices;
namespace platform {
class ControlGrid;
class DBCheckBox;
class DBLineEdit;
class DbNavigator;
}
class QTabWidget;
class TFrameRabat;

// One tab of a dialog that edits discounts of several kinds (RABAT.TYP
// `typ`): where its frame is kept, the object names of the frame and the
// tab, the caption with its text id, the rows it edits, the stepped flag's
// field, and the query the equivalent is counted from.
struct TZakladkaRabatu {
    TFrameRabat** frame;
    const char* name;
    const char* tab;
    const char* tytul;
    int id;
    zdb::Dataset* rabaty;
    const char* flaga;
    zdb::Dataset* policz;
    const char* policzName;
    int typ;
    bool odswiezanie = true;
};

class TFrameRabat : public QFrame {
    Q_OBJECT
public:
    explicit TFrameRabat(QWidget* parent = nullptr);
    // A frame named `name` alone on a new last tab `tabName` of `tabs`, with
    // the caption `tytul` (text id `id`).
    static TFrameRabat* NaZakladce(QTabWidget* tabs, const char* tabName, const char* name, const char* tytul, int id);
    // The tabs in order, each frame alone on its tab, choosing on `uslugi`;
    // each counting query is named and set to `sqlPolicz` with its tab's TYP
    // bound (the caller binds the owner and hands the query to the frame).
    static void NaZakladkach(QTabWidget* tabs, std::span<const TZakladkaRabatu> zakladki, const QString& sqlPolicz,
                             TDokumentMainServices* uslugi);

    platform::ControlGrid* DBCtrlGrid1;
    platform::DbNavigator* DBNavigator1;
    platform::DBCheckBox* rabatStopniowy_cb;
    QLabel* Label1;        // "Nazwa"
    QLabel* Label2;        // "Wartość" above the percentages
    QLabel* Label3;        // "Wartość" before the equivalent
    QLabel* Rabat_Label;   // the equivalent percentage

    // The rows edited (the data source's dataset).
    void setRabatDS(zdb::Dataset* ds);
    zdb::Dataset* Rabat_DS() const { return m_rabat; }
    // The rows' percentages for the equivalent (not owned; may stay unset).
    zdb::Dataset* policzRabat_DS = nullptr;
    // The services the price-list chooser runs on (without them the choose
    // buttons do nothing).
    TDokumentMainServices* Uslugi = nullptr;
    // Rows are read again when they return to browse state.
    bool OdswiezanieWierszy = true;

    // Computes the equivalent percentage of the posted rows, shows it and
    // returns it; 0 (nothing shown) without policzRabat_DS.
    double WyliczRabat();
    // Chooses a price-list item for the row of panel `panel` (TFWybierz1).
    void WybierzZCennika(int panel);
    // Reads the rows again, keeping the current one (by RABAT_ID).
    void OdswiezWiersze();

    // The editors of panel i.
    QToolButton* Image1(int panel) const;
    platform::DBLineEdit* Nazwa_DBEdit(int panel) const;
    platform::DBLineEdit* Rabat_DBEdit(int panel) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void przelicz();
    void pokazNazwe(platform::DBLineEdit* e);
    void przywrocNazwy();
    bool edytujNazwe(platform::DBLineEdit* e);
    QPointer<zdb::Dataset> m_rabat;
    bool m_edycja = false;     // the rows were in edit or insert state
    bool m_odswiezanie = false;
};
