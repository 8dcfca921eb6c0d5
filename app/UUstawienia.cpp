#include "app/UUstawienia.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/MainDM.h"
#include "app/UstawieniaLogika.h"
#include "common/Common.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "controls/KXCheckBoxIniFile.h"
#include "controls/KXIniFile.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SignalClose.h"
#include "printing/UEdytor.h"

using platform::DataGrid;
using platform::DbNavigator;
using platform::GridColumn;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

QLabel* etykieta(const QString& text, int id, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    if (id) setTextId(l, id);
    return l;
}

MessageAnswer pytaj(QWidget* form, const QString& text, MessageButtons buttons)
{
    return platform::messageService().ask(MessageIcon::Question, form->windowTitle(), text, buttons,
                                          buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel);
}

QVariant wartosc(zdb::Dataset& ds, int row, const char* field)
{
    return ds.valueAt(row, ds.fieldIndex(QString::fromLatin1(field)));
}

void blad(QWidget* form, const QString& text)
{
    platform::messageService().show(MessageIcon::Error, form->windowTitle(), text);
}

}  // namespace

TFUstawienia::TFUstawienia(QWidget* owner)
    : QDialog(owner),
      Waluta_IBQ(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT, this),
      Jm_IBQ(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT, this),
      JmNazwa_IBQ(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT, this),
      Platnosc_IBQ(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT, this),
      PlatnoscNazwa_IBQ(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT, this),
      Vat_IBQ(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT, this),
      Jezyk_IBQ(FMainDM->IBDatabase1, nullptr, this)
{
    setObjectName(QStringLiteral("FUstawienia"));
    setWindowTitle(QStringLiteral("ZORVA500"));
    setTextId(this, 1);

    Waluta_IBQ.setName(QStringLiteral("Waluta_IBQ"));
    Waluta_IBQ.setSql(QStringLiteral("select waluta,kurs, (select first 1 waluta from waluta where kurs = 1) waluta1  "
                                     "from WALUTA"));
    Waluta_IBQ.setUpdateSql({QStringLiteral("insert into WALUTA (KURS, WALUTA) values (:KURS, :WALUTA)"),
                             QStringLiteral("update WALUTA set WALUTA = :WALUTA, KURS = :KURS where WALUTA = :OLD_WALUTA"),
                             QStringLiteral("delete from WALUTA where WALUTA = :OLD_WALUTA"), QString()});
    Jm_IBQ.setName(QStringLiteral("Jm_IBQ"));
    Jm_IBQ.setSql(QStringLiteral("select * from JM"));
    Jm_IBQ.setUpdateSql({QStringLiteral("insert into JM (JM) values (:JM)"),
                         QStringLiteral("update JM set JM = :JM where JM = :OLD_JM"),
                         QStringLiteral("delete from JM where JM = :OLD_JM"), QString()});
    JmNazwa_IBQ.setName(QStringLiteral("JmNazwa_IBQ"));
    JmNazwa_IBQ.setSql(QStringLiteral("select * from JM_NAZWA where jm = :JM"));
    JmNazwa_IBQ.setMaster(&Jm_IBQ);
    JmNazwa_IBQ.setUpdateSql({QStringLiteral("insert into JM_NAZWA (JEZYK, JM, NAZWA) values (:JEZYK, :JM, :NAZWA)"),
                              QStringLiteral("update JM_NAZWA set JEZYK = :JEZYK, NAZWA = :NAZWA "
                                             "where JM = :OLD_JM and JEZYK = :OLD_JEZYK"),
                              QStringLiteral("delete from JM_NAZWA where JM = :OLD_JM and JEZYK = :OLD_JEZYK"), QString()});
    Platnosc_IBQ.setName(QStringLiteral("Platnosc_IBQ"));
    Platnosc_IBQ.setSql(QStringLiteral("select * from platnosc"));
    Platnosc_IBQ.setUpdateSql({QStringLiteral("insert into PLATNOSC (PLATNOSC_SYMBOL, DEF) values (:PLATNOSC_SYMBOL, :DEF)"),
                               QStringLiteral("update PLATNOSC set PLATNOSC_SYMBOL = :PLATNOSC_SYMBOL, DEF = :DEF "
                                              "where PLATNOSC_SYMBOL = :OLD_PLATNOSC_SYMBOL"),
                               QStringLiteral("delete from PLATNOSC where PLATNOSC_SYMBOL = :OLD_PLATNOSC_SYMBOL"), QString()});
    PlatnoscNazwa_IBQ.setName(QStringLiteral("PlatnoscNazwa_IBQ"));
    PlatnoscNazwa_IBQ.setSql(QStringLiteral("select * from platnosc_nazwa where platnosc_symbol = :PLATNOSC_SYMBOL"));
    PlatnoscNazwa_IBQ.setMaster(&Platnosc_IBQ);
    PlatnoscNazwa_IBQ.setUpdateSql(
        {QStringLiteral("insert into PLATNOSC_NAZWA (PLATNOSC_SYMBOL, JEZYK, NAZWA) values (:PLATNOSC_SYMBOL, :JEZYK, :NAZWA)"),
         QStringLiteral("update PLATNOSC_NAZWA set JEZYK = :JEZYK, NAZWA = :NAZWA "
                        "where PLATNOSC_SYMBOL = :OLD_PLATNOSC_SYMBOL and JEZYK = :OLD_JEZYK"),
         QStringLiteral("delete from PLATNOSC_NAZWA where PLATNOSC_SYMBOL = :OLD_PLATNOSC_SYMBOL and JEZYK = :OLD_JEZYK"),
         QString()});
    Vat_IBQ.setName(QStringLiteral("Vat_IBQ"));
    Vat_IBQ.setSql(QStringLiteral("select * from vat order by vat"));
    Vat_IBQ.setUpdateSql({QStringLiteral("insert into VAT (VAT, DEF) values (:VAT, :DEF)"),
                          QStringLiteral("update VAT set VAT = :VAT, DEF = :DEF where VAT = :OLD_VAT"),
                          QStringLiteral("delete from VAT where VAT = :OLD_VAT"), QString()});
    Jezyk_IBQ.setName(QStringLiteral("Jezyk_IBQ"));
    Jezyk_IBQ.setSql(QStringLiteral("select jezyk from jezyk"));

    // Built-in units are neither edited nor deleted.
    auto odmowJm = [](zdb::Dataset& ds) {
        if (JmWbudowana(ds.field(QStringLiteral("JM")).asString())) throw zdb::AbortOperation();
    };
    Jm_IBQ.beforeEdit = odmowJm;
    Jm_IBQ.beforeDelete = odmowJm;
    Jm_IBQ.onPostError = [](zdb::Dataset& ds, zdb::DbError& e) {
        e.setMessage(BladZapisuJm(e.message(), ds.name()));
        return zdb::Dataset::ErrorAction::Fail;
    };
    Platnosc_IBQ.onPostError = [](zdb::Dataset& ds, zdb::DbError& e) {
        e.setMessage(BladZapisuPlatnosci(e.message(), ds.name()));
        return zdb::Dataset::ErrorAction::Fail;
    };
    Waluta_IBQ.onPostError = [this](zdb::Dataset&, zdb::DbError& e) {
        blad(this, BladZapisuWaluty(e.message()));
        return zdb::Dataset::ErrorAction::Abort;
    };
    auto bladUsuwania = [this](zdb::Dataset&, zdb::DbError& e) {
        blad(this, BladUsuwania(e.message()));
        return zdb::Dataset::ErrorAction::Abort;
    };
    Waluta_IBQ.onDeleteError = bladUsuwania;
    Jm_IBQ.onDeleteError = bladUsuwania;
    Platnosc_IBQ.onDeleteError = bladUsuwania;
    Vat_IBQ.onDeleteError = bladUsuwania;
    // A name row takes its master's key; the master is posted first.
    JmNazwa_IBQ.beforeInsert = [this](zdb::Dataset&) { if (Jm_IBQ.isEditing()) Jm_IBQ.post(); };
    JmNazwa_IBQ.onNewRecord = [this](zdb::Dataset& ds) {
        ds.field(QStringLiteral("JM")).setValue(Jm_IBQ.field(QStringLiteral("JM")).value());
    };
    PlatnoscNazwa_IBQ.beforeInsert = [this](zdb::Dataset&) { if (Platnosc_IBQ.isEditing()) Platnosc_IBQ.post(); };
    PlatnoscNazwa_IBQ.onNewRecord = [this](zdb::Dataset& ds) {
        ds.field(QStringLiteral("PLATNOSC_SYMBOL")).setValue(Platnosc_IBQ.field(QStringLiteral("PLATNOSC_SYMBOL")).value());
    };
    // Rates and currencies are read again after a post (the base currency may change).
    Waluta_IBQ.afterPost = [](zdb::Dataset& ds) { FMainDM->DBRefresh(ds, QStringLiteral("WALUTA")); };
    Vat_IBQ.afterPost = [](zdb::Dataset& ds) { FMainDM->DBRefresh(ds, QStringLiteral("VAT")); };

    zbuduj();
    TranslateForm(this);
    otworz();
}

TFUstawienia::~TFUstawienia() = default;

void TFUstawienia::sledz(zdb::Dataset& ds)
{
    connect(&ds, &zdb::Dataset::stateChanged, this, [this, p = &ds] {
        if (p->isEditing()) FBylaZmiana = true;
    });
    connect(&ds, &zdb::Dataset::rowRemoved, this, [this] { FBylaZmiana = true; });
}

void TFUstawienia::zbuduj()
{
    zdb::Dataset* u = &FMainDM->Ustawienia_IBQ;
    auto* layout = new QVBoxLayout(this);
    auto* tytul = etykieta(QStringLiteral("Ustawienia programu"), 7, this);
    tytul->setObjectName(QStringLiteral("Title_Panel"));
    QFont f = tytul->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    tytul->setFont(f);
    layout->addWidget(tytul);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    resize(820, 600);

    auto lineEdit = [u](QWidget* parent, const char* field, bool sufiks = false) {
        auto* e = new platform::DBLineEdit(parent);
        e->setObjectName(QString::fromLatin1(field) + QStringLiteral("_Edit"));
        e->bind(u, QString::fromLatin1(field));
        if (sufiks) e->keyFilter = [e](QChar& c) { c = ZnakSufiksu(c, e->text()); return true; };
        return e;
    };
    auto checkBox = [u](QWidget* parent, const QString& text, int id, const char* field) {
        auto* c = new platform::DBCheckBox(parent);
        c->setText(text);
        if (id) setTextId(c, id);
        c->setObjectName(QString::fromLatin1(field) + QStringLiteral("_CheckBox"));
        c->bind(u, QString::fromLatin1(field));
        return c;
    };
    auto licznik = [this](QWidget* parent, int i) {
        auto* e = new QLineEdit(parent);
        // Digits only; a number out of range is refused when the edit is left.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        liczniki[static_cast<size_t>(i)].edit = e;
        platform::connectGuarded(e, &QLineEdit::textEdited, this, [this, i] {
            liczniki[static_cast<size_t>(i)].zmieniony = true;
            FBylaZmiana = true;
        });
        platform::connectGuarded(e, &QLineEdit::editingFinished, this, [this, i] { LicznikWpisany(liczniki[static_cast<size_t>(i)]); });
        return e;
    };
    auto jezyki = [this](QWidget* parent) {
        auto* c = new platform::DBLookupCombo(parent);
        c->setList(&FMainDM->Jezyk_IBQ, QStringLiteral("JEZYK"), QStringLiteral("JEZYK"));
        return c;
    };
    auto tekst = [this](QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption, int id,
                        const char* field, int typ) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QString::fromLatin1(name));
        setTextId(b, id);
        b->setAutoDefault(false);
        row->addWidget(b);
        platform::connectGuarded(b, &QPushButton::clicked, this,
                [this, b, f = QString::fromLatin1(field), typ] { TekstClick(f, typ, b->text()); });
    };

    // 1. Documents with their inner pages.
    auto* dok = new QWidget;
    auto* dokL = new QVBoxLayout(dok);
    PageControl2 = new QTabWidget(dok);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    dokL->addWidget(PageControl2);
    PageControl1->addTab(dok, QStringLiteral("Dokumenty"));
    setTextId(dok, 15);

    struct Strona {
        const char* tytul; int tytulId;
        const char* nrEtykieta; int nrId; int licznik; const char* nr2;
        const char* terminEtykieta; int terminId; const char* termin;
        std::vector<std::tuple<const char*, const char*, int, const char*>> przyciski;
        int typ;
    };
    const std::vector<Strona> strony{
        {"Oferta", 22, "Nr ostatniej oferty", 23, 0, "OFERTA_NR2", "Termin ważnosci oferty", 24, "OFERTA_TERMIN",
         {{"OfertaNaglowek_Btn", "Nagłówek", 537, "OFERTA_NAGLOWEK"}, {"OfertaWstep_btn", "Wstęp", 214, "OFERTA_WSTEP"},
          {"OfertaZakoncz_btn", "Zakończenie", 210, "OFERTA_ZAKONCZ"}}, teOferta},
        {"Zamówienie", 25, "Nr ostatniego zamówienia", 26, 1, "ZAM_NR2", "Termin realizacji zamówienia", 27, "ZAM_TERMIN",
         {{"ZamNaglowek_btn", "Nagłówek", 537, "ZAM_NAGLOWEK"}, {"ZamWstep_btn", "Wstęp", 214, "ZAM_WSTEP"},
          {"ZamZakoncz_btn", "Zakończenie", 210, "ZAM_ZAKONCZ"}}, teZam},
        {"Zamówienie usług", 29, "Nr ostatniego zamówienia", 30, 2, "ZAMUSLUG_NR2", "Termin realizacji zamówienia", 31,
         "ZAMUSLUG_TERMIN",
         {{"ZamUslugNaglowek_btn", "Nagłówek", 537, "ZAMUSLUG_NAGLOWEK"}, {"ZamUslugWstep_btn", "Wstęp", 214, "ZAMUSLUG_WSTEP"},
          {"ZamUslugZakoncz_btn", "Zakończenie", 210, "ZAMUSLUG_ZAKONCZ"}}, teZamUsl},
        {"Zlecenie do produkcji", 250, "Nr ostatniego zlecenia", 475, 3, "ZLECENIE_NR2", nullptr, 0, nullptr,
         {{"ZlecNaglowek_btn", "Nagłówek", 537, "ZLEC_NAGLOWEK"}, {"ZlecWstep_btn", "Wstęp", 214, "ZLEC_WSTEP"},
          {"Zleczakoncz_btn", "Zakończenie", 210, "ZLEC_ZAKONCZ"}}, teZlec},
        {"Umowa", 52, nullptr, 0, -1, nullptr, nullptr, 0, nullptr, {{"Umowa_btn", "Umowa", 52, "UMOWA"}}, teUmowa},
        {"Faktura", 411, "Nr ostatniej faktury", 412, 4, "FAKTURA_NR2", "Miejscowość", 383, "FAKTURA_MIEJSCOWOSC",
         {{"fakturaNaglowek_btn", "Nagłówek", 537, "FAKTURA_NAGLOWEK"}, {"FakturaStopka_btn", "Stopka", 210, "FAKTURA_STOPKA"}},
         teFaktura},
        {"Wz", 0, "Nr ostatniej Wz", 516, 5, "WZ_NR2", nullptr, 0, nullptr,
         {{"WzNaglowek_btn", "Nagłówek", 537, "WZ_NAGLOWEK"}, {"WzStopka_btn", "Stopka", 210, "WZ_STOPKA"}}, teFaktura},
    };
    for (const Strona& s : strony) {
        auto* w = new QWidget;
        auto* form = new QFormLayout(w);
        if (s.nrEtykieta) {
            auto* row = new QHBoxLayout;
            QLineEdit* nr = licznik(w, s.licznik);
            liczniki[static_cast<size_t>(s.licznik)].nazwa =
                Translate(QString::fromUtf8(s.tytul), s.tytulId) + QStringLiteral(": ") +
                Translate(QString::fromUtf8(s.nrEtykieta), s.nrId);
            row->addWidget(nr);
            QLabel* nrEtykieta = etykieta(QString::fromUtf8(s.nrEtykieta), s.nrId, w);
            liczniki[static_cast<size_t>(s.licznik)].etykieta = nrEtykieta;
            platform::DBLineEdit* nr2 = lineEdit(w, s.nr2, true);
            row->addWidget(nr2);
            if (s.licznik == 0) { OfertaNr1_Edit = nr; OfertaNr2_Edit = nr2; }
            if (s.licznik == 3) {
                row->addWidget(new QLabel(QStringLiteral("/"), w));
                auto* id = lineEdit(w, "FIRMAID");
                id->dataLink().setReadOnly(true);
                id->setReadOnly(true);
                row->addWidget(id);
            }
            row->addStretch(1);
            form->addRow(nrEtykieta, row);
        }
        if (s.termin) {
            auto* row = new QHBoxLayout;
            const bool miejscowosc = QByteArray(s.termin) == "FAKTURA_MIEJSCOWOSC";
            platform::DBLineEdit* t = lineEdit(w, s.termin, miejscowosc);
            row->addWidget(t);
            if (!miejscowosc) row->addWidget(etykieta(QStringLiteral("dni"), 32, w));
            row->addStretch(1);
            if (s.licznik == 0) OfertaTermin_Edit = t;
            QLabel* terminEtykieta = etykieta(QString::fromUtf8(s.terminEtykieta), s.terminId, w);
            if (!miejscowosc) {
                // A term in days: digits only, within a SMALLINT; empty leaves it unset.
                t->keyFilter = [](QChar& c) { return c.isDigit(); };
                t->check = [this, terminEtykieta](const QString& text) {
                    if (text.trimmed().isEmpty() || LiczbaPola(text, 0, kMaxTermin)) return true;
                    blad(this, BladLiczby(terminEtykieta->text(), 0, kMaxTermin));
                    return false;
                };
            }
            form->addRow(terminEtykieta, row);
        }
        if (s.licznik == 3) {
            auto* row = new QHBoxLayout;
            auto* vat = new platform::DBLookupCombo(w);
            vat->setObjectName(QStringLiteral("VatZlec_Combo"));
            vat->bind(u, QStringLiteral("VAT_ZLEC"));
            vat->setList(&Vat_IBQ, QStringLiteral("VAT"), QStringLiteral("VAT"));
            auto* x = new QPushButton(QStringLiteral("X"), w);
            x->setAutoDefault(false);
            platform::connectGuarded(x, &QPushButton::clicked, this, [vat] { vat->dataLink().write(QVariant()); });
            row->addWidget(vat);
            row->addWidget(x);
            row->addStretch(1);
            form->addRow(etykieta(QStringLiteral("VAT"), 33, w), row);
            form->addRow(checkBox(w, QStringLiteral("Dołącz dodatki do zlecenia"), 538, "DODATKIDOZLEC"));
        }
        if (s.licznik == 1) form->addRow(checkBox(w, QStringLiteral("Dołącz usługi do zamówienia okien"), 28, "USLUGIDOZAM"));
        auto* przyciski = new QHBoxLayout;
        przyciski->addWidget(jezyki(w));
        for (const auto& [name, caption, id, field] : s.przyciski)
            tekst(w, przyciski, name, QString::fromUtf8(caption), id, field, s.typ);
        przyciski->addStretch(1);
        form->addRow(przyciski);
        if (s.licznik == 0)
            form->addRow(checkBox(w, QStringLiteral("Pozostaw kopie oferty przy zmianie na zamówienie"), 593, "KOPIA_OFERTY"));
        PageControl2->addTab(w, QString::fromUtf8(s.tytul));
        if (s.tytulId) setTextId(w, s.tytulId);
    }

    // 2. Pricing.
    {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        auto* radio = new platform::DBRadioGroup(w);
        radio->setObjectName(QStringLiteral("SposobWyceny_RG"));
        radio->setTitle(QStringLiteral("Sposób wyceny z tabel cenowych "));
        setTextId(radio, 40);
        QStringList items{QStringLiteral("Szukać najbliższego wymiaru"), QStringLiteral("Szukać najbliższego większego wymiaru"),
                          QStringLiteral("Szukać najbliższego wymiaru i  wyliczać za m2"),
                          QStringLiteral("Szukać najbliższego mniejszego wymiaru")};
        if (UiLanguageCode != QLatin1String("PL")) {
            const int ids[] = {41, 42, 43, 592};
            for (int i = 0; i < 4; ++i) items[i] = Translate(QString(), ids[i]);
        }
        radio->setItems(items);
        radio->bind(u, QStringLiteral("SPOSOB_WYCENY"));
        l->addWidget(radio);
        l->addWidget(checkBox(w, QStringLiteral("Rabat do dodatków do okna"), 469, "RABAT_DODATKI"));
        l->addWidget(checkBox(w, QStringLiteral("Zaokrąglaj cenę i marżę w górę"), 9622, "CENAUP"));
        l->addStretch(1);
        PageControl1->addTab(w, QStringLiteral("Wycena"));
        setTextId(w, 17);
    }

    auto gridPage = [this](QWidget* w, QVBoxLayout* l, DataGrid*& grid, DbNavigator*& nav, zdb::Dataset* ds,
                           const char* name) {
        grid = new DataGrid(w);
        grid->setObjectName(QString::fromLatin1(name) + QStringLiteral("_DBG"));
        grid->setDataset(ds);
        nav = new DbNavigator(w);
        nav->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Nav"));
        nav->setDataset(ds);
        nav->setConfirmDelete(QString());   // the form asks its own questions
        if (UiLanguageCode != QLatin1String("PL")) nav->setHintsEnabled(false);
        l->addWidget(nav);
        l->addWidget(grid, 1);
    };
    const QString pytanie103usun = QStringLiteral("Czy chcesz usunąc ");

    // 3. Currencies.
    {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        gridPage(w, l, Waluta_DBG, Waluta_Nav, &Waluta_IBQ, "Waluta");
        GridColumn c1;
        c1.field = QStringLiteral("WALUTA");
        c1.title = QStringLiteral("Waluta");
        c1.titleId = 37;
        GridColumn c2;
        c2.field = QStringLiteral("KURS");
        c2.title = QStringLiteral("Kurs");
        c2.titleId = 39;
        c2.width = 160;
        c2.numberKind = platform::NumberKind::Rate;
        c2.displayText = [this](int row, const QVariant& v) {
            if (v.isNull()) return QString();
            return platform::formatNumber(v, platform::NumberKind::Rate) + QLatin1Char(' ') +
                   wartosc(Waluta_IBQ, row, "WALUTA1").toString();
        };
        Waluta_DBG->setColumns({c1, c2});
        // The base currency (rate 1) in bold.
        Waluta_DBG->drawCell = [this](QPainter& p, const QRect& r, int row, const QString& field, int state,
                                      const std::function<void()>& drawDefault) {
            if (wartosc(Waluta_IBQ, row, "KURS").toDouble() != 1.0) {
                drawDefault();
                return;
            }
            const bool selected = state & platform::gcsSelected;
            const QPalette& pal = Waluta_DBG->palette();
            p.fillRect(r, selected ? pal.highlight() : pal.base());
            p.setPen(selected ? pal.highlightedText().color() : pal.text().color());
            QFont font = Waluta_DBG->font();
            font.setBold(true);
            p.setFont(font);
            const int col = Waluta_DBG->columnIndex(field);
            const QVariant wyrownanie =
                col < 0 ? QVariant() : Waluta_DBG->gridModel()->data(Waluta_DBG->gridModel()->index(row, col), Qt::TextAlignmentRole);
            p.drawText(r.adjusted(3, 0, -3, 0),
                       static_cast<int>(wyrownanie.isValid() ? wyrownanie.value<Qt::Alignment>() : Qt::Alignment(Qt::AlignLeft)) |
                           Qt::AlignVCenter,
                       col < 0 ? QString() : Waluta_DBG->gridModel()->displayText(row, col));
        };
        Waluta_Nav->beforeAction = [this](DbNavigator::Button b) {
            if (b != DbNavigator::Delete) return true;
            return pytaj(this, Translate(QStringLiteral("Czy chcesz usunąc wybraną walutę?"), 103), MessageButtons::YesNo) ==
                   MessageAnswer::Yes;
        };
        auto* row = new QHBoxLayout;
        row->addWidget(etykieta(QStringLiteral("Waluta pomocnicza"), 388, w));
        auto* w2 = new platform::DBLookupCombo(w);
        w2->setObjectName(QStringLiteral("Waluta2_Combo"));
        w2->bind(u, QStringLiteral("WALUTA2"));
        w2->setList(&Waluta_IBQ, QStringLiteral("WALUTA"), QStringLiteral("WALUTA"));
        row->addWidget(w2);
        row->addStretch(1);
        l->addLayout(row);
        PageControl1->addTab(w, QStringLiteral("Waluta"));
        setTextId(w, 37);
    }

    auto defColumn = [](DataGrid* grid, zdb::Dataset* ds) {
        grid->drawCell = [ds](QPainter& p, const QRect& r, int row, const QString& field, int,
                              const std::function<void()>& drawDefault) {
            if (field != QLatin1String("DEF")) { drawDefault(); return; }
            p.fillRect(r, Qt::white);
            const int img = wartosc(*ds, row, "DEF").toInt() == 1 ? 23 : 43;
            platform::MainImageList1().draw(p, r.left() + 2, r.top() + (r.height() - 16) / 2, img);
        };
    };

    // 4. VAT.
    {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        gridPage(w, l, Vat_DBG, Vat_Nav, &Vat_IBQ, "Vat");
        GridColumn c1;
        c1.field = QStringLiteral("VAT");
        c1.title = QStringLiteral("VAT");
        c1.numberKind = platform::NumberKind::Percent;
        GridColumn c2;
        c2.field = QStringLiteral("DEF");
        c2.title = QStringLiteral("DEF");
        c2.readOnly = true;
        c2.width = 40;
        Vat_DBG->setColumns({c1, c2});
        defColumn(Vat_DBG, &Vat_IBQ);
        platform::connectGuarded(Vat_DBG, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
            if (Vat_DBG->column(i.column()).field == QLatin1String("DEF")) VatDefKlik();
        });
        Vat_Nav->beforeAction = [this](DbNavigator::Button b) {
            if (b != DbNavigator::Delete) return true;
            return pytaj(this, Translate(QStringLiteral("Czy chcesz usunąc wybrany VAT?"), 103), MessageButtons::YesNo) ==
                   MessageAnswer::Yes;
        };
        auto* c = new TKXCheckBoxInifile(w);
        c->setObjectName(QStringLiteral("DomyslnyVat_CheckBox"));
        c->setText(QStringLiteral("Użyj domyślnej stawki VAT podczas wyceny"));
        setTextId(c, 9623);
        c->setSection(QStringLiteral("opcje"));
        c->setIdent(QStringLiteral("wycena_domyslny_vat"));
        l->addWidget(c);
        PageControl1->addTab(w, QStringLiteral("VAT"));
        setTextId(w, 33);
    }

    // 5. Languages (in the default transaction, saved with the settings).
    {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        gridPage(w, l, Jezyk_DBG, Jezyk_Nav, &FMainDM->Jezyk_IBQ, "Jezyk");
        GridColumn c1;
        c1.field = QStringLiteral("JEZYK");
        c1.title = QStringLiteral("JEZYK");
        Jezyk_DBG->setColumns({c1});
        Jezyk_Nav->beforeAction = [this](DbNavigator::Button b) {
            if (b != DbNavigator::Delete) return true;
            const bool tak = pytaj(this,
                                   Translate(QStringLiteral("Wszystkie nazwy w wybranym języku zostaną usunięte."), 540) +
                                       QLatin1Char('\r') + Translate(QStringLiteral("Czy chcesz kontynuować?"), 529),
                                   MessageButtons::YesNo) == MessageAnswer::Yes;
            if (tak) FBylaZmiana = true;
            return tak;
        };
        PageControl1->addTab(w, QStringLiteral("Jezyki"));
        setTextId(w, 372);
    }

    auto nazwyColumns = [this](DataGrid* grid) {
        GridColumn c1;
        c1.field = QStringLiteral("NAZWA");
        c1.title = QStringLiteral("Nazwa");
        c1.titleId = 115;
        c1.width = 220;
        GridColumn c2;
        c2.field = QStringLiteral("JEZYK");
        c2.title = QStringLiteral("lng");
        c2.titleId = 372;
        grid->setColumns({c1, c2});
        connect(&Jezyk_IBQ, &zdb::Dataset::dataReset, grid, [this, grid] {
            QStringList lng;
            for (int r = 0; r < Jezyk_IBQ.recordCount(); ++r) lng << wartosc(Jezyk_IBQ, r, "JEZYK").toString();
            grid->column(1).pickList = lng;
        });
    };
    const bool polski = UiLanguageCode == QLatin1String("PL");
    // A page of symbols with their names per language beside them; answers
    // the page and the symbol column titled "<name> (symbol)".
    auto stronaZNazwami = [&](DataGrid*& grid, DbNavigator*& nav, zdb::Dataset* ds, const char* nazwa,
                              DataGrid*& nazwyGrid, DbNavigator*& nazwyNav, zdb::Dataset* nazwy,
                              const char* nazwaNazw, const QString& symbol, const char* tytulSymbolu, int tytulId,
                              GridColumn& c1) {
        auto* w = new QWidget;
        auto* l = new QHBoxLayout(w);
        auto* l1 = new QVBoxLayout;
        auto* l2 = new QVBoxLayout;
        l->addLayout(l1);
        l->addLayout(l2, 2);
        gridPage(w, l1, grid, nav, ds, nazwa);
        gridPage(w, l2, nazwyGrid, nazwyNav, nazwy, nazwaNazw);
        nazwyColumns(nazwyGrid);
        c1.field = symbol;
        c1.title = polski ? QString::fromUtf8(tytulSymbolu) + QStringLiteral(" (symbol)")
                          : Translate(QString::fromUtf8(tytulSymbolu), tytulId) + QStringLiteral(" (") + Translate(QStringLiteral("Symbol"), 389) + QLatin1Char(')');
        return w;
    };

    // 6. Units.
    {
        GridColumn c1;
        QWidget* w = stronaZNazwami(Jm_DBG, Jm_Nav, &Jm_IBQ, "Jm", JmNazwa_DBG, JmNazwa_Nav, &JmNazwa_IBQ, "JmNazwa",
                                    QStringLiteral("JM"), "J.m.", 112, c1);
        Jm_DBG->setColumns({c1});
        Jm_Nav->beforeAction = [this](DbNavigator::Button b) {
            Jm_DBG->setFocus();
            if (b != DbNavigator::Delete) return true;
            if (JmWbudowana(Jm_IBQ.field(QStringLiteral("JM")).asString())) return false;
            return pytaj(this, Translate(QStringLiteral("Czy chcesz usunąc wybranę J.m.?"), 103), MessageButtons::YesNo) ==
                   MessageAnswer::Yes;
        };
        PageControl1->addTab(w, QStringLiteral("J.m."));
        setTextId(w, 112);
    }

    // 7. Payment kinds.
    {
        GridColumn c1;
        QWidget* w = stronaZNazwami(Platnosc_DBG, Platnosc_Nav, &Platnosc_IBQ, "Platnosc", PlatnoscNazwa_DBG,
                                    PlatnoscNazwa_Nav, &PlatnoscNazwa_IBQ, "PlatnoscNazwa",
                                    QStringLiteral("PLATNOSC_SYMBOL"), "Płatność", 235, c1);
        c1.width = 140;
        GridColumn c2;
        c2.field = QStringLiteral("DEF");
        c2.title = QStringLiteral("DEF");
        c2.readOnly = true;
        c2.width = 40;
        Platnosc_DBG->setColumns({c1, c2});
        defColumn(Platnosc_DBG, &Platnosc_IBQ);
        platform::connectGuarded(Platnosc_DBG, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
            if (Platnosc_DBG->column(i.column()).field == QLatin1String("DEF")) PlatnoscDefKlik();
        });
        Platnosc_Nav->beforeAction = [this](DbNavigator::Button b) {
            Platnosc_DBG->setFocus();
            if (b != DbNavigator::Delete) return true;
            return pytaj(this, Translate(QStringLiteral("Czy chcesz usunąc wybrany rodzaj płatności?"), 103),
                         MessageButtons::YesNo) == MessageAnswer::Yes;
        };
        PlatnoscNazwa_Nav->beforeAction = [this](DbNavigator::Button) { PlatnoscNazwa_DBG->setFocus(); return true; };
        PageControl1->addTab(w, QStringLiteral("Płatności"));
        setTextId(w, 235);
    }

    // 8. Firm.
    {
        auto* w = new QWidget;
        auto* form = new QFormLayout(w);
        form->addRow(etykieta(QStringLiteral("Nazwa"), 56, w), lineEdit(w, "FIRMANAZWA"));
        form->addRow(etykieta(QStringLiteral("Adres"), 57, w), lineEdit(w, "FIRMAADRES"));
        form->addRow(etykieta(QStringLiteral("Miasto"), 58, w), lineEdit(w, "FIRMAMIASTO"));
        form->addRow(etykieta(QStringLiteral("Kod"), 65, w), lineEdit(w, "FIRMAKOD"));
        form->addRow(etykieta(QStringLiteral("NIP"), 61, w), lineEdit(w, "FIRMANIP"));
        form->addRow(etykieta(QStringLiteral("Bank:"), 60, w), lineEdit(w, "FIRMABANK"));
        auto* logoRow = new QHBoxLayout;
        auto* logo = new platform::DBPicture(w);
        logo->setObjectName(QStringLiteral("Logo_Image"));
        logo->setFixedSize(200, 80);
        logo->setStretch(true);
        logo->bind(u, QStringLiteral("FIRMALOGO"));
        auto* load = new QPushButton(QStringLiteral("..."), w);
        load->setObjectName(QStringLiteral("LoadLogo_Btn"));
        load->setAutoDefault(false);
        LogoSize_Label = new QLabel(w);
        LogoSize_Label->setObjectName(QStringLiteral("LogoSize_Label"));
        logoRow->addWidget(logo);
        logoRow->addWidget(load);
        logoRow->addWidget(LogoSize_Label);
        logoRow->addStretch(1);
        platform::connectGuarded(load, &QPushButton::clicked, this, [this, logo] {
            const QString filtr =
                QStringLiteral("All (*.bmp *.jpg *.jpeg *.wmf);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
                               "Metafiles (*.wmf);;Bmp (*.bmp)");
            const QString fn = onWybierzLogo ? onWybierzLogo(this, filtr)
                                             : QFileDialog::getOpenFileName(this, QString(), QString(), filtr);
            if (!fn.isEmpty()) logo->loadFromFile(fn);
        });
        auto rozmiar = [this, u] {
            if (!u->isOpen() || u->isEmpty()) { LogoSize_Label->clear(); return; }
            LogoSize_Label->setText(RozmiarLogo(u->field(QStringLiteral("FIRMALOGO")).asBytes().size()));
        };
        connect(u, &zdb::Dataset::rowChanged, this, rozmiar);
        connect(u, &zdb::Dataset::dataReset, this, rozmiar);
        rozmiar();
        form->addRow(etykieta(QStringLiteral("Logo"), 63, w), logoRow);
        auto* nagl = new platform::DBMemo(w);
        nagl->setObjectName(QStringLiteral("FIRMANAGLOWEK_Memo"));
        nagl->bind(u, QStringLiteral("FIRMANAGLOWEK"));
        nagl->setMaximumHeight(80);
        form->addRow(etykieta(QStringLiteral("Nagłówek"), 537, w), nagl);
        form->addRow(new QLabel(QStringLiteral("Email"), w), lineEdit(w, "FIRMAEMAIL"));
        auto* n1l = etykieta(QStringLiteral("#1"), 34, w);
        auto* n1 = lineEdit(w, "FIRMAN1");
        auto* n2l = etykieta(QStringLiteral("#2"), 35, w);
        auto* n2 = lineEdit(w, "FIRMAN2");
        form->addRow(n1l, n1);
        form->addRow(n2l, n2);
        if (UiLanguageCode != QLatin1String("SK") && UiLanguageCode != QLatin1String("CZ")) {
            for (QWidget* x : {static_cast<QWidget*>(n1l), static_cast<QWidget*>(n1), static_cast<QWidget*>(n2l),
                               static_cast<QWidget*>(n2)}) {
                x->setVisible(false);
                x->setEnabled(false);
            }
        }
        form->addRow(new QLabel(QStringLiteral("ID"), w), lineEdit(w, "FIRMAID"));
        PageControl1->addTab(w, QStringLiteral("Firma"));
        setTextId(w, 55);
    }

    // 9. Producers.
    {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        Producent_Btn = new QPushButton(QStringLiteral("Producent"), w);
        Producent_Btn->setObjectName(QStringLiteral("Producent_Btn"));
        setTextId(Producent_Btn, 20);
        Producent_Btn->setAutoDefault(false);
        platform::connectGuarded(Producent_Btn, &QPushButton::clicked, this, [this] { if (onProducent) onProducent(this); });
        l->addWidget(Producent_Btn, 0, Qt::AlignLeft);
        l->addStretch(1);
        PageControl1->addTab(w, QStringLiteral("Producent"));
        setTextId(w, 20);
    }

    // 10. Other.
    {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->addWidget(etykieta(QStringLiteral("Opcje opisu okna:"), 71, w));
        auto* opisy = new platform::DBMemo(w);
        opisy->setObjectName(QStringLiteral("OPISY_Memo"));
        opisy->bind(u, QStringLiteral("OPISY"));
        l->addWidget(opisy, 1);
        auto* g = new QGroupBox(QStringLiteral("Opcje"), w);
        setTextId(g, 255);
        auto* gl = new QVBoxLayout(g);
        const std::tuple<const char*, int, const char*> opcje[] = {
            {"Wyceń okno bez pytania", 560, "wycena_bez_pytania"},
            {"Zrób rysunek okna bez pytania", 561, "rysunek_bez_pytania"},
            {"Wstaw rabat klienta bez pytania", 562, "rabat_klienta_bez_pytania"}};
        for (const auto& [text, id, ident] : opcje) {
            auto* c = new TKXCheckBoxInifile(g);
            c->setText(QString::fromUtf8(text));
            setTextId(c, id);
            c->setObjectName(QString::fromLatin1(ident));
            c->setSection(QStringLiteral("opcje"));
            c->setIdent(QString::fromLatin1(ident));
            gl->addWidget(c);
        }
        l->addWidget(g);
        auto* row = new QHBoxLayout;
        Backup_Btn = new QPushButton(QStringLiteral("Kopia zapasowa bazy"), w);
        Backup_Btn->setObjectName(QStringLiteral("Backup_Btn"));
        setTextId(Backup_Btn, 403);
        Backup_Btn->setAutoDefault(false);
        platform::connectGuarded(Backup_Btn, &QPushButton::clicked, this, &TFUstawienia::BackupClick);
        Email_Btn = new QPushButton(QStringLiteral("Email"), w);
        Email_Btn->setObjectName(QStringLiteral("Email_Btn"));
        Email_Btn->setAutoDefault(false);
        platform::connectGuarded(Email_Btn, &QPushButton::clicked, this, [this] { if (onEmail) onEmail(this); });
        row->addWidget(Backup_Btn);
        row->addWidget(Email_Btn);
        row->addStretch(1);
        l->addLayout(row);
        PageControl1->addTab(w, QStringLiteral("Inne"));
        setTextId(w, 21);
    }

    // 11. Updates.
    {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        const std::tuple<const char*, int, const char*> opcje[] = {
            {"Sprawdzaj aktualizacje programu", 564, "aktualizacja_programu"},
            {"Sprawdzaj aktualizacje cennika", 565, "aktualizacja_cennika"}};
        for (const auto& [text, id, ident] : opcje) {
            auto* c = new TKXCheckBoxInifile(w);
            c->setText(QString::fromUtf8(text));
            setTextId(c, id);
            c->setObjectName(QString::fromLatin1(ident));
            c->setSection(QStringLiteral("opcje"));
            c->setIdent(QString::fromLatin1(ident));
            l->addWidget(c);
        }
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Adres do aktualizacji cennika"), w));
        row->addWidget(lineEdit(w, "CENNIK_URL"), 1);
        l->addLayout(row);
        l->addStretch(1);
        PageControl1->addTab(w, QStringLiteral("Aktualizacje"));
        setTextId(w, 568);
    }
}

void TFUstawienia::otworz()
{
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    Jezyk_IBQ.open();
    Waluta_IBQ.open();
    Jm_IBQ.open();
    JmNazwa_IBQ.open();
    Vat_IBQ.open();
    Platnosc_IBQ.open();
    PlatnoscNazwa_IBQ.open();
    for (Licznik& l : liczniki) {
        l.odczytany = FMainDM->GetGen(QString::fromLatin1(l.generator), 0);
        l.wartosc = l.odczytany;
        l.edit->setText(QString::number(l.odczytany));
        l.zmieniony = false;
    }
    for (zdb::Dataset* ds : {&FMainDM->Ustawienia_IBQ, &FMainDM->Jezyk_IBQ, &Waluta_IBQ, &Jm_IBQ, &JmNazwa_IBQ,
                             &Platnosc_IBQ, &PlatnoscNazwa_IBQ, &Vat_IBQ})
        sledz(*ds);
    FBylaZmiana = false;
    // The INI check boxes load their values from the user INI.
    auto* ini = new TKXIniFile(this);
    ini->setFileName(UserIniPath());
    ini->setActive(true);
    for (TKXCheckBoxInifile* c : findChildren<TKXCheckBoxInifile*>()) {
        c->setIniFileSource(ini);
        c->loadFromIniFile();
    }
}

bool TFUstawienia::LicznikWpisany(Licznik& l)
{
    if (const auto v = LiczbaPola(l.edit->text(), 0, kMaxLicznik)) {
        l.wartosc = *v;
        return true;
    }
    // The old value comes back before the message, so leaving the edit for
    // the message box does not refuse it again.
    l.edit->setText(QString::number(l.wartosc));
    blad(this, BladLiczby(l.etykieta ? l.etykieta->text() : QString(), 0, kMaxLicznik));
    return false;
}

bool TFUstawienia::Zapisz()
{
    // A counter is set only to a whole number the edit accepted.
    for (Licznik& l : liczniki)
        if (l.zmieniony && !LicznikWpisany(l)) return false;
    try {
        for (zdb::Dataset* ds : {&FMainDM->Ustawienia_IBQ, &FMainDM->Jezyk_IBQ, &Waluta_IBQ, &Platnosc_IBQ,
                                 &PlatnoscNazwa_IBQ, &Jm_IBQ, &JmNazwa_IBQ, &Vat_IBQ})
            if (ds->isEditing()) ds->post();
        FMainDM->Ustawienia_IBT.commitRetaining();
        // The languages live in the default transaction: they are saved with the settings.
        FMainDM->IBTransaction1.commitRetaining();
        for (Licznik& l : liczniki) {
            if (!l.zmieniony) continue;
            const QString gen = QString::fromLatin1(l.generator);
            const qint64 wpisany = l.wartosc;   // checked when it was typed
            const qint64 obecny = FMainDM->GetGen(gen, 0);
            bool ustaw = false;
            switch (DecyzjaLicznika(l.odczytany, wpisany, obecny)) {
            case LicznikZapis::Pomin: break;
            case LicznikZapis::Ustaw: ustaw = true; break;
            case LicznikZapis::Zapytaj:
                ustaw = platform::messageService().ask(
                            platform::MessageIcon::Warning, windowTitle(),
                            PytanieLicznika(l.nazwa, obecny, wpisany), platform::MessageButtons::YesNo,
                            platform::MessageAnswer::No) == platform::MessageAnswer::Yes;
                break;
            }
            if (ustaw) FMainDM->SetGen(gen, static_cast<int>(wpisany));
            l.odczytany = ustaw ? wpisany : obecny;
            l.wartosc = l.odczytany;
            l.edit->setText(QString::number(l.odczytany));
            l.zmieniony = false;
        }
    } catch (const zdb::AbortOperation&) {
        return false;
    } catch (const std::exception& e) {
        blad(this, platform::errorText(e));
        if (FMainDM->Jezyk_IBQ.isEditing()) FMainDM->Jezyk_IBQ.cancel();
        if (Waluta_IBQ.isEditing()) Waluta_IBQ.cancel();
        return false;
    }
    FBylaZmiana = false;
    return true;
}

void TFUstawienia::VatDefKlik()
{
    if (Vat_IBQ.isEmpty()) return;
    const QVariant vat = Vat_IBQ.field(QStringLiteral("VAT")).value();
    std::vector<int> defs;
    int biezacy = Vat_IBQ.recNo();
    for (int r = 0; r < Vat_IBQ.recordCount(); ++r) defs.push_back(wartosc(Vat_IBQ, r, "DEF").toInt());
    const std::vector<int> nowe = DefVatPoKliknieciu(defs, biezacy);
    try {
        if (Vat_IBQ.isEditing()) Vat_IBQ.post();
        zdb::Statement q(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT);
        q.prepare(QStringLiteral("update vat set def = 0 "));
        q.execute();
        Vat_IBQ.reopen();
        Vat_IBQ.locate(QStringLiteral("VAT"), vat);
        Vat_IBQ.edit();
        Vat_IBQ.field(QStringLiteral("DEF")).setInteger(nowe[static_cast<size_t>(biezacy)]);
        Vat_IBQ.post();
        Vat_IBQ.locate(QStringLiteral("VAT"), vat);
        FBylaZmiana = true;
    } catch (const zdb::AbortOperation&) {
    } catch (const std::exception& e) {
        blad(this, platform::errorText(e));
    }
}

void TFUstawienia::PlatnoscDefKlik()
{
    if (Platnosc_IBQ.isEmpty()) return;
    try {
        if (Platnosc_IBQ.isEditing()) Platnosc_IBQ.post();
        const QVariant symbol = Platnosc_IBQ.field(QStringLiteral("PLATNOSC_SYMBOL")).value();
        zdb::Statement q(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT);
        q.prepare(QStringLiteral("update platnosc set def = 0 "));
        q.execute();
        Platnosc_IBQ.reopen();
        Platnosc_IBQ.locate(QStringLiteral("PLATNOSC_SYMBOL"), symbol);
        Platnosc_IBQ.edit();
        Platnosc_IBQ.field(QStringLiteral("DEF")).setInteger(1);
        Platnosc_IBQ.post();
        FBylaZmiana = true;
    } catch (const zdb::AbortOperation&) {
    } catch (const std::exception& e) {
        blad(this, platform::errorText(e));
    }
}

void TFUstawienia::TekstClick(const QString& field, int typ, const QString& przycisk)
{
    const QString caption = PageControl2->tabText(PageControl2->currentIndex()) + QStringLiteral(" > ") +
                            QString(przycisk).remove(QLatin1Char('&'));
    if (onTekst) {
        onTekst(field, typ, caption);
        return;
    }
    if (FMainDM->Jezyk_IBQ.isEmpty()) return;
    if (PokazEdytor(this, FMainDM->Jezyk_IBQ, field, static_cast<TTypEdytor>(typ), caption) == QDialog::Accepted)
        FBylaZmiana = true;
}

void TFUstawienia::BackupClick()
{
    if (!onBackup) return;
    if (FBylaZmiana) {
        if (pytaj(this, Translate(QStringLiteral("Zapisać zmiany?"), 72), MessageButtons::YesNoCancel) != MessageAnswer::Yes)
            return;
        if (!Zapisz()) return;
    }
    if (onBackup(this)) {
        // A backup or restore ran: the window is done; the program reconnects.
        m_wynik = true;
        m_zamykanie = true;
        QDialog::done(QDialog::Accepted);
    }
}

bool TFUstawienia::zamknijPytajac()
{
    PageControl1->setFocus();
    for (auto* e : findChildren<platform::DBLineEdit*>()) e->commit();
    for (auto* e : findChildren<platform::DBMemo*>()) e->commit();
    if (!FBylaZmiana) return true;
    // Ending on a signal asks nothing: the unsaved edits are rolled back.
    switch (platform::closingOnSignal() ? MessageAnswer::No
                                        : pytaj(this, Translate(QStringLiteral("Zapisać zmiany?"), 72),
                                                MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        if (!Zapisz()) return false;
        m_wynik = true;
        return true;
    case MessageAnswer::No:
        for (zdb::Dataset* ds : {&FMainDM->Jezyk_IBQ, &Waluta_IBQ, &FMainDM->Ustawienia_IBQ, &Jm_IBQ, &JmNazwa_IBQ,
                                 &Platnosc_IBQ, &PlatnoscNazwa_IBQ, &Vat_IBQ})
            if (ds->isEditing()) ds->cancel();
        try {
            FMainDM->Ustawienia_IBT.rollbackRetaining();
            FMainDM->IBTransaction1.rollbackRetaining();
            FMainDM->Ustawienia_IBQ.reopen();
            FMainDM->Jezyk_IBQ.reopen();
        } catch (const std::exception& e) {
            blad(this, platform::errorText(e));
        }
        return true;
    default:
        return false;
    }
}

void TFUstawienia::done(int result)
{
    if (m_zamykanie) {
        QDialog::done(result);
        return;
    }
    if (!zamknijPytajac()) return;
    m_zamykanie = true;
    QDialog::done(m_wynik ? QDialog::Accepted : QDialog::Rejected);
}

void TFUstawienia::reject()
{
    done(QDialog::Rejected);
}

void TFUstawienia::closeEvent(QCloseEvent* e)
{
    if (m_zamykanie) {
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
    done(QDialog::Rejected);
}

bool PokazUstawienia(QWidget* owner, const std::function<void(TFUstawienia&)>& przedPokazaniem)
{
    TFUstawienia f(owner);
    if (przedPokazaniem) przedPokazaniem(f);
    return f.exec() == QDialog::Accepted;
}

bool PolaczPonownie(TFMainDM& dm)
{
    for (;;) {
        try {
            if (!dm.IBDatabase1.connected()) dm.IBDatabase1.connect();
            dm.openTables();
            return true;
        } catch (const std::exception& e) {
            const auto a = platform::messageService().ask(
                MessageIcon::Error, QStringLiteral("ZORVA500"),
                QString::fromUtf8(e.what()) + QStringLiteral("\r\r") +
                    Translate(QStringLiteral("Połączyć ponownie z bazą danych?"), 9550),
                MessageButtons::YesNo, MessageAnswer::Yes);
            if (a != MessageAnswer::Yes) return false;
        }
    }
}
