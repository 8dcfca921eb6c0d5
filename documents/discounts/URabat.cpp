/*
 * Collects discount rows in a work list and copies them onto a chosen set of document elements.
 * SetTypRabat picks the element list, fills the work rows from the current element and binds the
 * stepped check box. On OK, done posts the pending row and reads the range and the ticked
 * materials; Zapisz then takes a snapshot of the work rows, and zastosujListe walks the elements,
 * calling ZastosujRabat on one at a time. Errors travel up as exceptions to Zapisz, which cancels
 * open edits and rolls back to the savepoint. The work rows are deleted last, on either way of
 * closing.
 */
#include "documents/discounts/URabat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "documents/model/DokumentDM.h"
#include "documents/discounts/UFrameRabat.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guarded.h"

namespace {

// Restores the list's row and its controls whatever happens in between.
struct PozycjaListy {
    // An empty list has no position to return to, which the zero stands for. The bookmark is taken
    // before the walk moves the list.
    explicit PozycjaListy(zdb::Dataset& d) : ds(d), znak(d.isEmpty() ? 0 : d.bookmark()) { ds.disableControls(); }
    ~PozycjaListy()
    {
        // This destructor also runs while an exception unwinds, where a second one would end the
        // program, so errors are swallowed. A row still in edit is not left; Zapisz cancels it
        // afterwards.
        try {
            if (!ds.isEditing() && znak && ds.bookmarkValid(znak)) ds.gotoBookmark(znak);
        } catch (...) {
        }
        ds.enableControls();
    }
    zdb::Dataset& ds;
    zdb::Dataset::Bookmark znak;
};

}  // namespace

TFRabat::TFRabat(QWidget* owner, TFDokumentDM& dm)
    : QDialog(owner), Rabat_IBQ(dm.mainDM().IBDatabase1()), PoliczRabat_IBQ(dm.mainDM().IBDatabase1()), m_dm(dm)
{
    setObjectName(QStringLiteral("FRabat"));
    Rabat_IBQ.setName(QStringLiteral("Rabat_IBQ"));
    Rabat_IBQ.setSql(rabat::SqlRabatow(rabat::Wlasciciel::Ogolne));
    Rabat_IBQ.setUpdateSql(rabat::ZapisRabatu());
    Rabat_IBQ.setGeneratorField(QStringLiteral("RABAT_ID"));
    Rabat_IBQ.addCalcField(QStringLiteral("_nazwa"), zdb::FieldType::String);
    // An own name made only of blanks counts as missing: NAZWA "  " with CENNIK_NAZWA "Promo"
    // shows "Promo".
    Rabat_IBQ.onCalcFields = [](zdb::Dataset& d) {
        const QString nazwa = d.field(QStringLiteral("NAZWA")).asString();
        d.field(QStringLiteral("_nazwa"))
            .setString(nazwa.trimmed().isEmpty() ? d.field(QStringLiteral("CENNIK_NAZWA")).asString() : nazwa);
    };
    PoliczRabat_IBQ.setName(QStringLiteral("PoliczRabat_IBQ"));
    PoliczRabat_IBQ.setSql(rabat::SqlPoliczRabat(rabat::Wlasciciel::Ogolne));

    FrameRabat1 = new TFrameRabat(this);
    FrameRabat1->setObjectName(QStringLiteral("FrameRabat1"));
    FrameRabat1->Uslugi = &dm.mainDM();

    zakres_RG = new QGroupBox(QStringLiteral("Zakres"), this);
    zakres_RG->setObjectName(QStringLiteral("zakres_RG"));
    setTextId(zakres_RG, 458);
    zakres_BG = new QButtonGroup(this);
    auto* zl = new QVBoxLayout(zakres_RG);
    const QStringList pozycje = {QStringLiteral("Tylko zaznaczone pozycje"), QStringLiteral("Wszystkie pozycje"),
                                 QStringLiteral("Wszystkie okna i dodatki")};
    for (int i = 0; i < pozycje.size(); ++i) {
        auto* rb = new QRadioButton(pozycje[i], zakres_RG);
        rb->setObjectName(QStringLiteral("zakres_RB%1").arg(i));
        // The button id equals the item index, so checkedId can be cast straight to TZakres in
        // done. The order of the captions must therefore follow that enum.
        zakres_BG->addButton(rb, i);
        zl->addWidget(rb);
        m_zakresy.push_back(rb);
    }
    zl->addStretch(1);

    Typsys_Panel = new QGroupBox(QStringLiteral("Typ systemu"), this);
    Typsys_Panel->setObjectName(QStringLiteral("Typsys_Panel"));
    setTextId(Typsys_Panel, 97);
    auto* tl = new QVBoxLayout(Typsys_Panel);
    auto pole = [&](QCheckBox*& cb, const char* name, const QString& text, int id) {
        cb = new QCheckBox(text, Typsys_Panel);
        cb->setObjectName(QString::fromLatin1(name));
        setTextId(cb, id);
        cb->setChecked(true);
        tl->addWidget(cb);
    };
    pole(PCW_CB, "PCW_CB", QStringLiteral("PCW"), 446);
    pole(Aluminium_CB, "Aluminium_CB", QStringLiteral("Aluminium"), 448);
    pole(Drewno_CB, "Drewno_CB", QStringLiteral("Drewno"), 447);
    pole(Rolety_CB, "Rolety_CB", QStringLiteral("Rolety"), 449);
    tl->addStretch(1);

    PrzyciskiOkAnuluj(this, OK_Btn, Anuluj_Btn);
    platform::connectGuarded(OK_Btn, &QPushButton::clicked, this, &QDialog::accept);
    platform::connectGuarded(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(10, 10, 10, 10);
    uklad->setSpacing(10);
    uklad->addWidget(FrameRabat1);
    auto* srodek = new QHBoxLayout;
    srodek->setSpacing(10);
    srodek->addWidget(zakres_RG, 3);
    srodek->addWidget(Typsys_Panel, 2);
    uklad->addLayout(srodek);
    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(OK_Btn);
    dol->addWidget(Anuluj_Btn);
    uklad->addLayout(dol);

    // FormCreate
    TranslateForm(this);
    // These captions are set again by text id, in the order of pozycje, for languages other than
    // Polish.
    if (UiLanguageCode != QLatin1String("PL")) {
        const int ids[] = {199, 122, 188};
        for (int i = 0; i < 3; ++i) m_zakresy[static_cast<size_t>(i)]->setText(Translate(pozycje[i], ids[i]));
    }
    Rabat_IBQ.setParam(QStringLiteral("JEZYK"), dm.mainDM().WybranyJezyk());
    Rabat_IBQ.open();
    FrameRabat1->setRabatDS(&Rabat_IBQ);
    FrameRabat1->policzRabat_DS = &PoliczRabat_IBQ;
    // Needed explicitly, because the counting query was attached only after the rows and no signal
    // has followed since.
    FrameRabat1->WyliczRabat();
    setZakresIndex(UserIni ? UserIni->readInteger(QStringLiteral("opcje"), QStringLiteral("RabatZakres"), 0) : 0);
    // An index without a radio, such as a stored 7, is ignored by setZakresIndex and leaves none
    // checked; the first item then takes over.
    if (zakresIndex() < 0) setZakresIndex(0);
    platform::connectGuarded(zakres_BG, &QButtonGroup::idClicked, this, [](int i) {
        try {
            if (UserIni) UserIni->writeInteger(QStringLiteral("opcje"), QStringLiteral("RabatZakres"), i);
        } catch (...) {
            // The choice is only remembered; a failed write changes nothing else.
        }
    });
    resize(640, sizeHint().height());
}

TFRabat::~TFRabat() = default;

int TFRabat::zakresIndex() const
{
    return zakres_BG->checkedId();
}

void TFRabat::setZakresIndex(int i)
{
    if (QRadioButton* rb = zakresRadio(i)) rb->setChecked(true);
}

// Returns null for -1 and for the third item once SetTypRabat has removed it.
QRadioButton* TFRabat::zakresRadio(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_zakresy.size())) return nullptr;
    return m_zakresy[static_cast<size_t>(i)];
}

zdb::Dataset& TFRabat::elementy(TTypRabat t) const
{
    return t == trOkna ? m_dm.Okno_IBQ : t == trDodatki ? m_dm.Dodatek_IBQ : m_dm.Usluga_IBQ;
}

// Must choose by the same type as elementy, so that the discount rows belong to the element being
// changed.
zdb::Dataset& TFRabat::rabatyElementu(TTypRabat t) const
{
    return t == trOkna ? m_dm.OknoRabat_IBQ : t == trDodatki ? m_dm.DodatekRabat_IBQ : m_dm.UslugaRabat_IBQ;
}

void TFRabat::SetTypRabat(TTypRabat t)
{
    // Set before WczytajRabaty, which chooses its source by this member.
    FTypRabat = t;
    WczytajRabaty();
    Typsys_Panel->setEnabled(t == trOkna);
    Typsys_Panel->setVisible(t == trOkna);
    // The third range exists only for windows. The removal lasts for the life of the dialog, and
    // the size check keeps a repeated call from removing more.
    if (t != trOkna && m_zakresy.size() > 2) {
        // Read before the radio is deleted; if it was the checked one, the first item takes its
        // place so that the range is never empty.
        const bool bylWybrany = m_zakresy[2]->isChecked();
        zakres_BG->removeButton(m_zakresy[2]);
        delete m_zakresy[2];
        m_zakresy.pop_back();
        if (bylWybrany) setZakresIndex(0);
    }
    // The box shows the stepped flag of the element it belongs to (for
    // windows the caller may bind it as well).
    FrameRabat1->rabatStopniowy_cb->bind(&elementy(t), QStringLiteral("RABAT_STOPNIOWY"));
    // Computed again because the new binding may have changed the stepped flag that the result
    // depends on.
    FrameRabat1->WyliczRabat();
}

// Adds copies to whatever the work list holds, so it expects an empty one. It leaves the source
// list on its first row.
void TFRabat::WczytajRabaty()
{
    zdb::Dataset& zrodlo = rabatyElementu(FTypRabat);
    if (zrodlo.isOpen()) {
        for (zrodlo.first(); !zrodlo.eof(); zrodlo.next()) {
            Rabat_IBQ.append();
            // Only the symbol, the name and the percentage are copied. The copy gets no owner
            // here, which keeps it apart from the element's own rows.
            Rabat_IBQ.field(QStringLiteral("CENNIK_SYMBOL")).setValue(zrodlo.field(QStringLiteral("CENNIK_SYMBOL")).value());
            Rabat_IBQ.field(QStringLiteral("NAZWA")).setValue(zrodlo.field(QStringLiteral("NAZWA")).value());
            Rabat_IBQ.field(QStringLiteral("RABAT")).setValue(zrodlo.field(QStringLiteral("RABAT")).value());
            Rabat_IBQ.post();
        }
        zrodlo.first();
    }
    // The price-list name was not copied, so the rows are read again to be shown as the query
    // delivers them.
    Rabat_IBQ.close();
    Rabat_IBQ.open();
}

// Works on the current record of the list, which the caller must have positioned. It replaces the
// element's discount rows rather than adding to them.
void TFRabat::ZastosujRabat(TTypRabat t, double procent, const std::vector<Wiersz>& robocze)
{
    zdb::Dataset& ds = elementy(t);
    if (t == trOkna) {
        zdb::Dataset& s = m_dm.Skrzydlo_IBQ;
        // Without an open, filled sash list the type is an invalid variant, and SysTypPasuje
        // decides about it. A window that does not match returns here with its old discount
        // intact.
        const QVariant systyp = s.isOpen() && !s.isEmpty() ? s.field(QStringLiteral("SYSTYP")).value() : QVariant();
        if (!rabat::SysTypPasuje(systyp, SysTyp)) return;
    }
    ds.edit();
    ds.field(QStringLiteral("RABAT_STOPNIOWY")).setInteger(Rabat_stopniowy ? 1 : 0);
    ds.field(QStringLiteral("RABAT")).setDouble(procent);
    ds.post();
    zdb::Dataset& lista = rabatyElementu(t);
    // Settles a pending edit in the discount list before its rows are deleted.
    lista.checkBrowseMode();
    lista.first();
    while (!lista.isEmpty()) lista.deleteRecord();
    // With no work rows the loop adds nothing, and the element ends up without discount rows.
    for (const Wiersz& w : robocze) {
        lista.append();
        lista.field(QStringLiteral("CENNIK_SYMBOL")).setValue(w.symbol);
        lista.field(QStringLiteral("NAZWA")).setValue(w.nazwa);
        lista.field(QStringLiteral("RABAT")).setValue(w.rabat);
        lista.post();
    }
    if (t == trOkna) {
        m_dm.PodsumujOkno();
        // Its posting error has been shown; it stops the whole run.
        if (ds.isEditing()) {
            // The edit is cancelled before leaving. AbortOperation makes Zapisz roll back without
            // showing a second message.
            ds.cancel();
            throw zdb::AbortOperation();
        }
    }
}

void TFRabat::zastosujListe(TTypRabat t, TZakres zakres, double procent, const std::vector<Wiersz>& robocze)
{
    zdb::Dataset& ds = elementy(t);
    if (!ds.isOpen() || ds.isEmpty()) return;
    // A pending edit has to be settled before the list moves to other records.
    ds.checkBrowseMode();
    const QList<int> znaczniki = dbGrid && zakres == zZaznaczone ? dbGrid->markedRows() : QList<int>();
    // The row numbers are fixed before the walk starts, since setRecNo changes the current row
    // they may depend on.
    const std::vector<int> wiersze = rabat::Wiersze(zakres, ds.recordCount(), ds.recNo(), znaczniki);
    // Its destructor runs before the handlers in Zapisz, so the list's controls are enabled again
    // even when an element fails.
    PozycjaListy pozycja(ds);
    for (int w : wiersze) {
        ds.setRecNo(w);
        ZastosujRabat(t, procent, robocze);
    }
}

bool TFRabat::Zapisz()
{
    // The box is bound to the element list that is about to be walked, so its value is taken once,
    // before the current record changes.
    Rabat_stopniowy = FrameRabat1->rabatStopniowy_cb->isChecked();
    std::vector<Wiersz> robocze;
    // Reads by row index without moving the work list. The copied values then serve each element
    // in both passes.
    for (int i = 0; i < Rabat_IBQ.recordCount(); ++i) {
        auto v = [&](const char* f) { return Rabat_IBQ.valueAt(i, Rabat_IBQ.fieldIndex(QString::fromLatin1(f))); };
        robocze.push_back({v("CENNIK_SYMBOL"), v("NAZWA"), v("RABAT")});
    }
    TDokumentMainServices& m = m_dm.mainDM();
    const TTypRabat typ = FTypRabat;
    QString blad;
    bool przerwane = false;
    try {
        // One percentage is computed for the whole run, and its errors are handled like those of
        // the run itself.
        const double procent = FrameRabat1->WyliczRabat();
        m.SetSavePoint(QStringLiteral("sp1"));
        if (Skrolowanie) Skrolowanie(true);
        zastosujListe(FTypRabat, Zakres, procent, robocze);
        // "Wszystkie okna i dodatki": the add-ons in the same savepoint, so
        // both passes stand or fall together.
        if (Zakres == zOkna_i_Dodatki && FTypRabat == trOkna) {
            // Keeps the type member in line with the list being walked. It is put back after
            // success and also after an error, since the dialog's own type must not change.
            FTypRabat = trDodatki;
            zastosujListe(trDodatki, Zakres, procent, robocze);
        }
        FTypRabat = typ;
        return true;
    } catch (const zdb::AbortOperation&) {
        przerwane = true;
    } catch (const zdb::DbError& e) {
        blad = e.message();
    } catch (const std::exception& e) {
        blad = QString::fromUtf8(e.what());
    }
    FTypRabat = typ;
    // Edits left open by the failed step are cancelled before the rollback. Each list has its own
    // try, so one that refuses does not stop the others.
    for (zdb::Dataset* ds : {&m_dm.Okno_IBQ, &m_dm.Dodatek_IBQ, &m_dm.Usluga_IBQ, &m_dm.OknoRabat_IBQ,
                             &m_dm.DodatekRabat_IBQ, &m_dm.UslugaRabat_IBQ}) {
        try {
            if (ds->isEditing()) ds->cancel();
        } catch (...) {
        }
    }
    try {
        m.RollbackSavePoint(QStringLiteral("sp1"));
    } catch (const std::exception& e) {
        blad += QLatin1Char('\n') + QString::fromUtf8(e.what());
    }
    // Silent only when the run was aborted and the rollback worked. A failed rollback adds text
    // and is shown even after an abort.
    if (!blad.isEmpty() || !przerwane) ShowError(blad);
    return false;
}

// The work rows are posted to the table without an owner, and the next dialog's query selects such
// rows. Any left behind would turn up there.
void TFRabat::usunRobocze()
{
    try {
        if (Rabat_IBQ.isEditing()) Rabat_IBQ.cancel();
        if (!Rabat_IBQ.isOpen()) return;
        Rabat_IBQ.first();
        while (!Rabat_IBQ.isEmpty()) Rabat_IBQ.deleteRecord();
    } catch (const std::exception& e) {
        ShowError(platform::errorText(e));
    }
}

void TFRabat::done(int r)
{
    if (r == QDialog::Accepted) {
        // A pending work row is posted first; a refused row keeps the dialog open.
        try {
            Rabat_IBQ.checkBrowseMode();
        } catch (const zdb::AbortOperation&) {
            return;
        } catch (const std::exception& e) {
            ShowError(platform::errorText(e));
            return;
        }
    }
    // With no radio checked the index is -1, which max turns into 0, the first range.
    Zakres = static_cast<TZakres>(std::max(0, zakresIndex()));
    SysTyp = rabat::SysTyp(PCW_CB->isChecked(), Aluminium_CB->isChecked(), Drewno_CB->isChecked(),
                           Rolety_CB->isChecked());
    if (r == QDialog::Accepted) {
        // A failed run closes as Rejected, so BladZapisu is what lets the caller tell it from a
        // plain cancel.
        if (!Zapisz()) {
            BladZapisu = true;
            r = QDialog::Rejected;
        }
    } else {
        try {
            if (Rabat_IBQ.isEditing()) Rabat_IBQ.cancel();
        } catch (...) {
        }
    }
    // Must follow Zapisz, which copies the work rows from this list.
    usunRobocze();
    QDialog::done(r);
}
