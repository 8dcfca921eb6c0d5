#pragma once
// The pattern the catalogue editors share: the dialog edits one record and its
// names per data language in the default transaction. Before a name row is
// inserted the record is posted (an editor may read it back under its final
// key); a new name takes the language last used ([lng] jezyk of the user INI)
// and posting it remembers the language. OK posts what is being edited,
// requires a name row and commits (retaining); any other close rolls back
// (retaining). Post errors of the record and of its names are turned into
// texts by tables (pricelist/KatalogLogika.h); the field named by the table
// gets the focus.

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <functional>
#include <vector>

#include "platform/db/Dataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "pricelist/KatalogLogika.h"

class QBoxLayout;
class QFormLayout;
class QPushButton;
class QTabWidget;
class TDokumentMainServices;

namespace cennik {

class TKatalogEdytor : public QDialog {
    Q_OBJECT
public:
    TKatalogEdytor(QWidget* owner, TDokumentMainServices& main);
    ~TKatalogEdytor() override;

    TDokumentMainServices& main() const { return m_main; }
    zdb::Database& baza() const;
    zdb::Transaction& transakcja() const;

    QPushButton* OK_Btn = nullptr;
    QPushButton* Anuluj_Btn = nullptr;

    // The record's post errors: `reguly`, otherwise the server text after
    // `prefiks` + "\r" (none when empty); `polaBledu` says whether an unknown
    // error moves the focus to `poleInne` too.
    void UstawBledyRekordu(zdb::Dataset& ds, const std::vector<RegulaBledu>& reguly, const QString& prefiks = {},
                           const QString& poleInne = {});
    // The names: their errors, the key field copied from the record, the language.
    // `przedWstawieniem` posts the record (false abandons the insert).
    void UstawNazwy(zdb::Dataset& nazwy, const std::vector<RegulaBledu>& reguly, const QString& prefiks,
                    const QStringList& kluczRekordu, zdb::Dataset& rekord, std::function<bool()> przedWstawieniem,
                    bool zapamietujJezyk = true);
    // A widget that shows a field (gets the focus from the error tables).
    void RejestrujPole(const QString& field, QWidget* w) { m_pola.insert(field.toUpper(), w); }
    QWidget* widgetPola(const QString& field) const { return m_pola.value(field.toUpper()); }

    // A value a field refused (empty in a required field, no number, out of
    // range): shown naming the field by its caption, which gets the focus;
    // false for other errors.
    bool BladPola(zdb::DbError& e);

    // Posts the record when being edited; a post error has been shown by its table.
    bool PostujRekord(zdb::Dataset& ds);

    // The names grid ("Nazwa", "Język") with its navigator (insert, delete, edit,
    // post, cancel; no question; no hints outside "PL").
    platform::DataGrid* BudujSiatkeNazw(QWidget* parent, zdb::Dataset& nazwy, zdb::Dataset& jezyki,
                                        platform::DbNavigator*& nav, const char* gridName, const char* navName);
    // A labelled data-aware line edit in `form`.
    platform::DBLineEdit* DodajPole(QWidget* parent, QFormLayout* form, const char* name, zdb::Dataset& ds,
                                    const QString& field, const QString& caption, int id);
    // A symbol field: upper case, keys filtered by `zestaw`.
    void UstawSymbol(platform::DBLineEdit* e, KlawiszeSymbolu zestaw);

    // The OK and Anuluj buttons at the bottom of `lay` (after `lewe`, when given).
    void BudujPrzyciski(QBoxLayout* lay, QWidget* lewe = nullptr);

    // Shows an error of saving: title = the caption, error icon.
    void PokazBladZapisu(const QString& text);

    // Accepted: saves (the dialog stays open when that fails); otherwise rolls back.
    void done(int r) override;

protected:
    // OK: true closes the dialog (the work has been committed).
    virtual bool Zapisz() = 0;
    // Post, name check and commit of the plain editors: posts `rekordy` when
    // being edited; with no name row shows 522 (unless `brakNazwy` shows its own).
    bool ZapiszWzorzec(const std::vector<zdb::Dataset*>& rekordy, zdb::Dataset& nazwy,
                       const std::function<void()>& przedZatwierdzeniem = {},
                       const std::function<void()>& brakNazwy = {});
    void fokusNaPole(const QString& field);

private:
    TDokumentMainServices& m_main;
    QMap<QString, QPointer<QWidget>> m_pola;
    bool m_zamykanie = false;
};

}  // namespace cennik
