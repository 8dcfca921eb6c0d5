/*
 * Gives the catalogue editors their common skeleton: it builds controls, hooks dataset events and
 * controls how the dialog closes. Both buttons lead to done(), which runs the derived Zapisz() or
 * a retaining rollback; a failed save keeps the dialog open. ZapiszWzorzec is the ready-made body
 * for Zapisz(): it posts records, then names, requires a name and commits. Post errors are shown
 * by the handlers from UstawBledyRekordu and UstawNazwy, which find the control to focus in the
 * map filled by RejestrujPole. These handlers hold references to the rule tables, and one to the
 * record's dataset, so those must outlive them.
 */
#include "pricelist/KatalogEdytor.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/model/UDokumentContext.h"
#include "platform/db/Database.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

namespace cennik {

TKatalogEdytor::TKatalogEdytor(QWidget* owner, TDokumentMainServices& main) : QDialog(owner), m_main(main)
{
    setModal(true);
}

TKatalogEdytor::~TKatalogEdytor() = default;

zdb::Database& TKatalogEdytor::baza() const
{
    return m_main.IBDatabase1();
}

zdb::Transaction& TKatalogEdytor::transakcja() const
{
    return m_main.IBTransaction1();
}

void TKatalogEdytor::fokusNaPole(const QString& field)
{
    if (field.isEmpty()) return;
    // Null for a field never registered and, as the map holds QPointers, for a widget already
    // destroyed; the focus then stays where it is.
    QWidget* w = widgetPola(field);
    if (!w) return;
    // The field may lie on another tab: bring that tab forward first.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr)) {
            // QTabWidget keeps its pages in an inner stack, so the tab widget is the page's
            // grandparent. The walk goes on to the top, which also switches the outer tabs of
            // nested ones.
            const int i = tabs->indexOf(p);
            if (i >= 0) tabs->setCurrentIndex(i);
        }
    w->setFocus();
}

void TKatalogEdytor::UstawBledyRekordu(zdb::Dataset& ds, const std::vector<RegulaBledu>& reguly,
                                       const QString& prefiks, const QString& poleInne)
{
    // `reguly` is captured by reference, so the table must live as long as the handler; the two
    // strings are copied.
    ds.onPostError = [this, &reguly, prefiks, poleInne](zdb::Dataset&, zdb::DbError& e) {
        const BladWpisu b = ZnajdzBlad(reguly, e.message(), prefiks);
        // The rules come first. Only an error they don't know is offered to BladPola, which shows
        // the message and moves the focus itself, so nothing is shown twice.
        if (!b.znany && BladPola(e)) return zdb::Dataset::ErrorAction::Abort;
        ShowError(b.tekst);
        fokusNaPole(b.znany ? b.pole : poleInne);
        return zdb::Dataset::ErrorAction::Abort;
    };
}

void TKatalogEdytor::UstawNazwy(zdb::Dataset& nazwy, const std::vector<RegulaBledu>& reguly, const QString& prefiks,
                                const QStringList& kluczRekordu, zdb::Dataset& rekord,
                                std::function<bool()> przedWstawieniem, bool zapamietujJezyk)
{
    nazwy.onPostError = [this, &reguly, prefiks](zdb::Dataset&, zdb::DbError& e) {
        const BladWpisu b = ZnajdzBlad(reguly, e.message(), prefiks);
        if (!b.znany && BladPola(e)) return zdb::Dataset::ErrorAction::Abort;
        // Unlike the record's handler, this one leaves the focus alone for errors from the table
        // or the server.
        ShowError(b.tekst);
        return zdb::Dataset::ErrorAction::Abort;
    };
    // The record is posted before its name row is created. When that is refused, the exception
    // abandons the insert.
    nazwy.beforeInsert = [przedWstawieniem](zdb::Dataset&) {
        if (przedWstawieniem && !przedWstawieniem()) throw zdb::AbortOperation();
    };
    // The key is read when a row is created, not when the hook is set, so the name gets the key
    // the record has after posting.
    nazwy.onNewRecord = [&rekord, kluczRekordu](zdb::Dataset& ds) {
        for (const QString& k : kluczRekordu) ds.field(k).setValue(rekord.field(k).value());
        ds.field(QStringLiteral("JEZYK")).setString(JezykNazwy());
    };
    if (zapamietujJezyk)
        nazwy.afterPost = [](zdb::Dataset& ds) { ZapamietajJezykNazwy(ds.field(QStringLiteral("JEZYK")).asString()); };
}

// The caption is written into the error by nameField, so that call must come before errorText
// builds the message. Any other kind of error returns false untouched, for the caller to show.
bool TKatalogEdytor::BladPola(zdb::DbError& e)
{
    auto* f = dynamic_cast<zdb::FieldValueError*>(&e);
    if (!f) return false;
    platform::nameField(e, this);
    ShowError(platform::errorText(e));
    fokusNaPole(f->field());
    return true;
}

bool TKatalogEdytor::PostujRekord(zdb::Dataset& ds)
{
    // A record not being edited has nothing to post and counts as success, so callers may pass all
    // their datasets without checking.
    if (!ds.isEditing()) return true;
    try {
        ds.post();
        return true;
    } catch (const zdb::AbortOperation&) {
        // An aborted post is silent here because the post handler has already shown its message.
        return false;
    } catch (const zdb::DbError& e) {
        PokazBladZapisu(e.message());
        return false;
    }
}

platform::DataGrid* TKatalogEdytor::BudujSiatkeNazw(QWidget* parent, zdb::Dataset& nazwy, zdb::Dataset& jezyki,
                                                     platform::DbNavigator*& nav, const char* gridName,
                                                     const char* navName)
{
    // The navigator is handed back through `nav`; like the grid, it belongs to `parent`.
    nav = new platform::DbNavigator(parent);
    nav->setObjectName(QString::fromLatin1(navName));
    nav->setVisibleButtons({platform::DbNavigator::Insert, platform::DbNavigator::Delete,
                            platform::DbNavigator::Edit, platform::DbNavigator::Post, platform::DbNavigator::Cancel});
    nav->setDataset(&nazwy);
    if (UiLanguageCode != QLatin1String("PL")) nav->setHintsEnabled(false);
    auto* grid = new platform::DataGrid(parent);
    grid->setObjectName(QString::fromLatin1(gridName));
    grid->setTitleSort(false);
    // The languages are read once, while the grid is built, so `jezyki` must be open by then;
    // otherwise the pick list is empty.
    QStringList lista;
    if (jezyki.isOpen())
        for (int r = 0; r < jezyki.recordCount(); ++r)
            lista << jezyki.valueAt(r, jezyki.fieldIndex(QStringLiteral("JEZYK"))).toString();
    // The language first and in bold: a new row takes the language of the name
    // saved last, which the user sees before typing the name.
    grid->setColumns({platform::column(QStringLiteral("JEZYK"), 10600, QStringLiteral("Język"), 90).pickList(lista).bold(),
                      platform::column(QStringLiteral("NAZWA"), 115, QStringLiteral("Nazwa"), 300)});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setDataset(&nazwy);
    // A new name row: the grid takes the focus for typing the name.
    connect(nav, &platform::DbNavigator::clicked, grid, [grid](int b) {
        grid->setFocus();
        if (b == platform::DbNavigator::Insert) grid->setCurrentField(QStringLiteral("NAZWA"));
    });
    return grid;
}

platform::DBLineEdit* TKatalogEdytor::DodajPole(QWidget* parent, QFormLayout* form, const char* name,
                                                zdb::Dataset& ds, const QString& field, const QString& caption, int id)
{
    auto* e = new platform::DBLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->bind(&ds, field);
    auto* l = new QLabel(caption, parent);
    // An id of 0 leaves the given caption without a text id.
    if (id) setTextId(l, id);
    l->setBuddy(e);
    form->addRow(l, e);
    // Lets the error handlers focus this edit by field name. A later registration of the same
    // field replaces the earlier one.
    RejestrujPole(field, e);
    return e;
}

void TKatalogEdytor::UstawSymbol(platform::DBLineEdit* e, KlawiszeSymbolu zestaw)
{
    if (zestaw == KlawiszeSymbolu::Male) {
        // Upper-case keys are dropped, so the upper-casing happens after the filter.
        e->keyFilter = [](QChar& c) {
            if (!FiltrujKlawisz(KlawiszeSymbolu::Male, c)) return false;
            c = c.toUpper();
            return true;
        };
    } else {
        // These sets accept both cases, so the edit can do the upper-casing itself.
        e->setUpperCase(true);
        e->keyFilter = [zestaw](QChar& c) { return FiltrujKlawisz(zestaw, c); };
    }
}

void TKatalogEdytor::BudujPrzyciski(QBoxLayout* lay, QWidget* lewe)
{
    auto* h = new QHBoxLayout;
    if (lewe) h->addWidget(lewe);
    h->addStretch(1);
    // Fills OK_Btn and Anuluj_Btn, so it has to run before they are laid out and connected.
    PrzyciskiOkAnuluj(this, OK_Btn, Anuluj_Btn);
    h->addWidget(OK_Btn);
    h->addWidget(Anuluj_Btn);
    lay->addLayout(h);
    connect(OK_Btn, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(Anuluj_Btn, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void TKatalogEdytor::PokazBladZapisu(const QString& text)
{
    platform::messageService().show(platform::MessageIcon::Error, windowTitle(), text);
}

bool TKatalogEdytor::ZapiszWzorzec(const std::vector<zdb::Dataset*>& rekordy, zdb::Dataset& nazwy,
                                   const std::function<void()>& przedZatwierdzeniem,
                                   const std::function<void()>& brakNazwy)
{
    // The records go before the names, which carry their keys. The first refusal stops the chain;
    // what was already posted stays uncommitted until OK succeeds or the dialog is cancelled.
    for (zdb::Dataset* ds : rekordy)
        if (!PostujRekord(*ds)) return false;
    if (!PostujRekord(nazwy)) return false;
    try {
        // Runs after the posts and before the commit, so what it does in this transaction is
        // committed or rolled back with them.
        if (przedZatwierdzeniem) przedZatwierdzeniem();
    } catch (const zdb::DbError& e) {
        PokazBladZapisu(e.message());
        return false;
    }
    // Checked after posting, so a name typed just before OK counts.
    if (!nazwy.isOpen() || nazwy.isEmpty()) {
        if (brakNazwy) brakNazwy();
        else PokazBladZapisu(Translate(QStringLiteral("Brak nazwy."), kTxtBrakNazwy));
        return false;
    }
    try {
        transakcja().commitRetaining();
    } catch (const zdb::DbError& e) {
        PokazBladZapisu(e.message());
        return false;
    }
    return true;
}

// Escape and the window's close button also arrive here through QDialog::reject(), so they roll
// back just as Anuluj does.
void TKatalogEdytor::done(int r)
{
    if (m_zamykanie) return;
    if (r == QDialog::Accepted) {
        // The OK button takes the focus first, so an editor writes what it still holds.
        if (OK_Btn) OK_Btn->setFocus();
        // Becomes true only when Zapisz() returns true; an exception leaves it false.
        bool ok = false;
        platform::runGuarded(this, [&] { ok = Zapisz(); });
        if (!ok) return;
    } else {
        platform::runGuarded(this, [&] {
            try {
                transakcja().rollbackRetaining();
            } catch (const zdb::DbError& e) {
                // A failed rollback is reported, but the dialog still closes.
                ShowError(e.message());
            }
        });
    }
    // Ignores a second call that arrives while QDialog::done() is running.
    m_zamykanie = true;
    QDialog::done(r);
    m_zamykanie = false;
}

}  // namespace cennik
