// TFDokumentDM: detail wiring, defaults of new rows, position numbering,
// change marks, the offer-to-order conversion, refreshing and posting errors.

#include "documents/model/DokumentDM.h"

#include <QDate>
#include <algorithm>

#include "common/Clock.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "platform/db/Database.h"

namespace {

const QString kLP = QStringLiteral("LP");

// Shows only the rows whose `field` equals `parentField` of the parent's
// current row, found through the detail's index of its rows by `field`. The
// parent's key is read once per refilter, so a row inserted into the parent
// (key from the generator) gets its own empty lists at once.
void filterByParent(zdb::Dataset& detail, const QString& field, zdb::Dataset& parent, const QString& parentField)
{
    detail.setKeyFilter(field, [&parent, parentField, pos = -1]() mutable -> QVariant {
        if (!parent.isOpen() || parent.isEmpty()) return QVariant();
        if (pos < 0) pos = parent.fieldIndex(parentField);
        if (pos < 0) return QVariant();
        return parent.field(pos).raw();
    });
    detail.setFiltered(true);
}

QDate today() { return Clock::today(); }

}  // namespace

// ---------------------------------------------------------------------------
// Detail wiring

void TFDokumentDM::setupDetails()
{
    // Parameters named after fields of the master's current row follow it; the
    // order of these calls is the order in which the details open.
    for (zdb::Dataset* ds : {&ZamUslug_IBQ, &Zlecenie_IBQ, &Klient_IBQ, &Okno_IBQ, &Skrzydlo_IBQ,
                             &SkrzydloCecha_IBQ, &OknoRabat_IBQ, &oknododatek_ibq, &Dodatek_IBQ, &DodatekRabat_IBQ,
                             &Usluga_IBQ, &UslugaRabat_IBQ, &DokRabat_IBQ, &DokOknaRabat_IBQ, &DokDodatkiRabat_IBQ,
                             &DokUslugiRabat_IBQ, &RabatPCV_IBQ, &RabatAlu_IBQ, &RabatDrewno_IBQ, &RabatRoleta_IBQ})
        ds->setMaster(&Dokument_IBQ);
    Producent_IBQ.setMaster(&Zlecenie_IBQ);
    // The parameter lists are read when a formula asks for a parameter, and
    // closed again: moving through the sashes does not read them.
    SystemParam_IBQ.setMaster(&Skrzydlo_IBQ, zdb::Dataset::MasterLink::FollowsWhileOpen);
    CennikParam_IBQ.setMaster(&Skrzydlo_IBQ, zdb::Dataset::MasterLink::FollowsWhileOpen);
    def_SkrzydloCecha_IBQ.setMaster(&def_skrzydlo_ibq);
    // SumSkrzydlo_IBQ is not wired to the window list: nothing opens it, and a
    // detail that followed every window move would cost a query per move. Who
    // opens it sets :OKNO_ID.

    filterByParent(Skrzydlo_IBQ, QStringLiteral("OKNO_ID"), Okno_IBQ, QStringLiteral("OKNO_ID"));
    filterByParent(OknoRabat_IBQ, QStringLiteral("OKNO_ID"), Okno_IBQ, QStringLiteral("OKNO_ID"));
    filterByParent(oknododatek_ibq, QStringLiteral("OKNO_ID"), Okno_IBQ, QStringLiteral("OKNO_ID"));
    filterByParent(SkrzydloCecha_IBQ, QStringLiteral("SKRZYDLO_ID"), Skrzydlo_IBQ, QStringLiteral("SKRZYDLO_ID"));
    filterByParent(DodatekRabat_IBQ, QStringLiteral("DODATEK_ID"), Dodatek_IBQ, QStringLiteral("DODATEK_ID"));
    filterByParent(UslugaRabat_IBQ, QStringLiteral("DODATEK_ID"), Usluga_IBQ, QStringLiteral("DODATEK_ID"));

    Okno_IBQ.afterScroll = [this](zdb::Dataset&) { OknoScrolled(); };
    Skrzydlo_IBQ.afterScroll = [this](zdb::Dataset&) { SkrzydloScrolled(); };
    Dodatek_IBQ.afterScroll = [this](zdb::Dataset&) { showFirst(DodatekRabat_IBQ); };
    Usluga_IBQ.afterScroll = [this](zdb::Dataset&) { showFirst(UslugaRabat_IBQ); };
}

// Re-applies the parent filter and goes to the first row. An empty list runs
// its after-scroll handler too, so the lists below it follow as well.
void TFDokumentDM::showFirst(zdb::Dataset& ds)
{
    if (!ds.isOpen()) return;
    ds.refilter();
    ds.first();
    if (ds.isEmpty() && ds.afterScroll) ds.afterScroll(ds);
}

void TFDokumentDM::OknoScrolled()
{
    showFirst(SkrzydloCecha_IBQ);
    showFirst(Skrzydlo_IBQ);
    showFirst(OknoRabat_IBQ);
    showFirst(oknododatek_ibq);
    if (OknoAfterScroll) OknoAfterScroll();
}

void TFDokumentDM::SkrzydloScrolled()
{
    showFirst(SkrzydloCecha_IBQ);
    // The parameter lookups follow the current sash; with no sash in the
    // window they are read again with an empty key.
    if (Skrzydlo_IBQ.isOpen() && Skrzydlo_IBQ.isEmpty()) {
        if (SystemParam_IBQ.isOpen()) SystemParam_IBQ.reopen();
        if (CennikParam_IBQ.isOpen()) CennikParam_IBQ.reopen();
    }
    if (SkrzydloAfterScroll) SkrzydloAfterScroll();
}

// ---------------------------------------------------------------------------
// Defaults of new rows and change marks

void TFDokumentDM::markDocumentChanged()
{
    m_ctx.setBylaZmiana(true);
}

// First name and blank at most 31 characters, the last name after it, the
// whole cut to the column's length.
static QString handlowiec(zdb::Dataset& ds)
{
    QString s = (UserFirstName + QLatin1Char(' ')).left(31) + UserLastName;
    const int size = ds.field(QStringLiteral("HANDLOWIEC")).def().size;
    if (size > 0) s = s.left(size);
    return s;
}

void TFDokumentDM::setupDefaults()
{
    auto markWindow = [this](zdb::Dataset&) { BylaZmianaOkna = true; };
    auto markDocument = [this](zdb::Dataset&) { markDocumentChanged(); };

    Dokument_IBQ.afterInsert = [this](zdb::Dataset& d) {
        for (const char* f : {"DOK_RABAT_STOPNIOWY", "OKNO_RABAT_STOPNIOWY", "DODATEK_RABAT_STOPNIOWY",
                              "USLUGA_RABAT_STOPNIOWY"})
            d.field(QString::fromLatin1(f)).setInteger(0);
        TDokumentMainServices& m = mainDM();
        const QString waluta = m.WalutaPodstawowa();
        d.field(QStringLiteral("WALUTA")).setString(waluta);
        ProgramMoneyFormat().currencyString = waluta;
        zdb::Dataset& kurs = m.KursWal_IBQ();
        d.field(QStringLiteral("KURS")).setDouble(kurs.isOpen() && !kurs.isEmpty()
                                                      ? kurs.field(QStringLiteral("KURS")).asDouble() : 1.0);
        d.field(QStringLiteral("USERNAME")).setString(LoginUser);
        d.field(QStringLiteral("HANDLOWIEC")).setString(handlowiec(d));
        d.field(QStringLiteral("WYSLANE")).setInteger(0);
    };
    Dokument_IBQ.afterEdit = markDocument;

    // The service order and the production order of an order.
    auto childOrder = [this](zdb::Dataset& d, int typ) {
        TDokumentMainServices& m = mainDM();
        d.field(QStringLiteral("FKDOKUMENT_ID")).setValue(Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).value());
        d.field(QStringLiteral("TYP")).setInteger(typ);
        d.field(QStringLiteral("KLIENT_ID")).setValue(Dokument_IBQ.field(QStringLiteral("KLIENT_ID")).value());
        d.field(QStringLiteral("WALUTA")).setValue(Dokument_IBQ.field(QStringLiteral("WALUTA")).value());
        d.field(QStringLiteral("DATA")).setDate(today());
        const QString platnosc = m.PlatnoscDomyslna();
        d.field(QStringLiteral("PLATNOSC_SYMBOL")).setString(platnosc);
        d.field(QStringLiteral("ZAL_PLATNOSC_SYMBOL")).setString(platnosc);
        d.field(QStringLiteral("DATA_ZAPLATY")).setDate(today());
        d.field(QStringLiteral("DATA_ZAPLATY_ZAL")).setDate(today());
        d.field(QStringLiteral("ZALICZKA")).setInteger(0);
        d.field(QStringLiteral("WYSLANE")).setInteger(0);
    };
    ZamUslug_IBQ.afterInsert = [this, childOrder](zdb::Dataset& d) {
        childOrder(d, tdZamUslug);
        d.field(QStringLiteral("DATA_WAZNOSCI"))
            .setDate(today().addDays(mainDM().Ustawienie(QStringLiteral("ZAMUSLUG_TERMIN")).toInt()));
        d.field(QStringLiteral("ZREALIZOWANE")).setInteger(0);
        markDocumentChanged();
    };
    ZamUslug_IBQ.afterEdit = markDocument;
    Zlecenie_IBQ.afterInsert = [this, childOrder](zdb::Dataset& d) {
        childOrder(d, tdZlecenie);
        d.field(QStringLiteral("DODATKIDOZLEC")).setValue(mainDM().Ustawienie(QStringLiteral("DODATKIDOZLEC")));
        // "#NRZ#" as the suffix: the production order carries the order's number.
        if (mainDM().Ustawienie(QStringLiteral("ZLECENIE_NR2")).toString().trimmed().toUpper() == QLatin1String("#NRZ#")) {
            d.field(QStringLiteral("NR1")).setValue(Dokument_IBQ.field(QStringLiteral("NR1")).value());
            d.field(QStringLiteral("NR2")).setValue(Dokument_IBQ.field(QStringLiteral("NR2")).value());
        }
        markDocumentChanged();
    };
    Zlecenie_IBQ.afterEdit = markDocument;

    // Windows.
    Okno_IBQ.beforeInsert = [this](zdb::Dataset&) { LP = OstatnieLP(teOkno); };
    Okno_IBQ.afterInsert = [this](zdb::Dataset& d) {
        d.field(QStringLiteral("DOKUMENT_ID")).setValue(Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).value());
        d.field(kLP).setInteger(LP + 1);
        d.field(QStringLiteral("SZER")).setInteger(0);
        d.field(QStringLiteral("WYS")).setInteger(0);
        d.field(QStringLiteral("ILOSC")).setInteger(1);
        d.field(QStringLiteral("JM")).setString(QStringLiteral("SZT"));
        d.field(QStringLiteral("JMN")).setString(jmNazwa(QStringLiteral("SZT")));
        d.field(QStringLiteral("BLOKADA_RYS")).setInteger(0);
        d.field(QStringLiteral("VAT")).setDouble(mainDM().VatDef());
        d.field(QStringLiteral("MARZA")).setInteger(0);
        d.field(QStringLiteral("RABAT")).setInteger(0);
        BylaZmianaOkna = true;
    };

    // Sashes and their features.
    Skrzydlo_IBQ.afterInsert = [this](zdb::Dataset& d) {
        d.field(QStringLiteral("OKNO_ID")).setValue(Okno_IBQ.field(QStringLiteral("OKNO_ID")).value());
        d.field(QStringLiteral("DOKUMENT_ID")).setValue(Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).value());
        d.field(QStringLiteral("TABLOCK")).setInteger(1);
        d.field(QStringLiteral("BLOKADA_CENA")).setInteger(0);
        d.field(QStringLiteral("BLOKADA_MARZA")).setInteger(0);
        BylaZmianaOkna = true;
    };
    SkrzydloCecha_IBQ.afterInsert = [this](zdb::Dataset& d) {
        d.field(QStringLiteral("SKRZYDLO_ID")).setValue(Skrzydlo_IBQ.field(QStringLiteral("SKRZYDLO_ID")).value());
        d.field(QStringLiteral("DOKUMENT_ID")).setValue(Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).value());
        BylaZmianaOkna = true;
    };

    // Add-ons of a window: the next number after the highest of this window.
    // The list goes to its last row; the number is the highest of the list,
    // since rows inserted earlier stand where they were inserted, not in LP order.
    oknododatek_ibq.beforeInsert = [this](zdb::Dataset& d) {
        d.last();
        LP = 0;
        const int lp = d.fieldIndex(kLP);
        for (int row = 0; row < d.recordCount(); ++row) LP = std::max(LP, d.valueAt(row, lp).toInt());
    };
    oknododatek_ibq.afterInsert = [this](zdb::Dataset& d) {
        d.field(QStringLiteral("OKNO_ID")).setValue(Okno_IBQ.field(QStringLiteral("OKNO_ID")).value());
        d.field(QStringLiteral("DOKUMENT_ID")).setValue(Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).value());
        d.field(kLP).setInteger(LP + 1);
        for (const char* f : {"BLOKADA_ILOSC", "BLOKADA_CENA", "BLOKADA_MARZA", "RABAT", "DRUKUJ_RYS"})
            d.field(QString::fromLatin1(f)).setInteger(0);
        BylaZmianaOkna = true;
    };

    for (zdb::Dataset* ds : {&Okno_IBQ, &Skrzydlo_IBQ, &SkrzydloCecha_IBQ, &oknododatek_ibq}) {
        ds->afterEdit = markWindow;
        ds->afterDelete = markWindow;
    }

    // Document add-ons (TYP 0) and services (TYP 1).
    Dodatek_IBQ.beforeInsert = [this](zdb::Dataset&) { LP = OstatnieLP(teDodatek); };
    Usluga_IBQ.beforeInsert = [this](zdb::Dataset&) { LP = OstatnieLP(teUsluga); };
    auto dodatekDefaults = [this](zdb::Dataset& d, int typ) {
        d.field(QStringLiteral("DOKUMENT_ID")).setValue(Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).value());
        d.field(kLP).setInteger(LP + 1);
        d.field(QStringLiteral("TABLOCK")).setInteger(1);
        d.field(QStringLiteral("DRUKUJ_RYS")).setInteger(0);
        d.field(QStringLiteral("TYP")).setInteger(typ);
        for (const char* f : {"BLOKADA_CENA", "BLOKADA_ILOSC", "BLOKADA_MARZA", "MARZA", "RABAT"})
            d.field(QString::fromLatin1(f)).setInteger(0);
        d.field(QStringLiteral("VAT")).setDouble(mainDM().VatDef());
        markDocumentChanged();
    };
    Dodatek_IBQ.afterInsert = [dodatekDefaults](zdb::Dataset& d) { dodatekDefaults(d, 0); };
    Usluga_IBQ.afterInsert = [dodatekDefaults](zdb::Dataset& d) { dodatekDefaults(d, 1); };
    Dodatek_IBQ.afterEdit = markDocument;
    Usluga_IBQ.afterEdit = markDocument;

    // Discount rows and their owners.
    OknoRabat_IBQ.afterInsert = [this](zdb::Dataset& d) {
        d.field(QStringLiteral("DOKUMENT_ID")).setValue(Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).value());
        d.field(QStringLiteral("OKNO_ID")).setValue(Okno_IBQ.field(QStringLiteral("OKNO_ID")).value());
        d.field(QStringLiteral("RABAT")).setInteger(0);
    };
    DodatekRabat_IBQ.afterInsert = [this](zdb::Dataset& d) {
        d.field(QStringLiteral("DOKUMENT_ID")).setValue(Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).value());
        d.field(QStringLiteral("DODATEK_ID")).setValue(Dodatek_IBQ.field(QStringLiteral("DODATEK_ID")).value());
        d.field(QStringLiteral("RABAT")).setInteger(0);
    };
    UslugaRabat_IBQ.afterInsert = [this](zdb::Dataset& d) {
        d.field(QStringLiteral("DOKUMENT_ID")).setValue(Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).value());
        d.field(QStringLiteral("DODATEK_ID")).setValue(Usluga_IBQ.field(QStringLiteral("DODATEK_ID")).value());
        d.field(QStringLiteral("RABAT")).setInteger(0);
    };
    int typ = 0;
    for (zdb::Dataset* ds : {&DokRabat_IBQ, &DokOknaRabat_IBQ, &DokDodatkiRabat_IBQ, &DokUslugiRabat_IBQ}) {
        ds->afterInsert = [this, typ](zdb::Dataset& d) {
            d.field(QStringLiteral("DOKUMENT_ID")).setValue(Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).value());
            d.field(QStringLiteral("TYP")).setInteger(typ);
        };
        ++typ;
    }
}

// The name of a unit in the document language (empty when it has none).
QString TFDokumentDM::jmNazwa(const QString& jm)
{
    const QVariant v = mainDM().IBDatabase1().queryValue(
        QStringLiteral("select nazwa from jm_nazwa where jm = :JM and jezyk = :JEZYK"),
        {{QStringLiteral("JM"), jm}, {QStringLiteral("JEZYK"), Okno_IBQ.param(QStringLiteral("JEZYK"))}},
        &mainDM().IBTransaction1());
    return v.toString();
}

// ---------------------------------------------------------------------------
// Offer to order

void TFDokumentDM::NowaOferta()
{
    zdb::Dataset& d = Dokument_IBQ;
    if (!d.isEditing()) d.edit();
    d.field(QStringLiteral("TYP")).setInteger(tdOferta);
    d.field(QStringLiteral("DATA")).setDate(today());
    d.field(QStringLiteral("DATA_WAZNOSCI"))
        .setDate(today().addDays(mainDM().Ustawienie(QStringLiteral("OFERTA_TERMIN")).toInt()));
}

void TFDokumentDM::NoweZamowienie()
{
    zdb::Dataset& d = Dokument_IBQ;
    TDokumentMainServices& m = mainDM();
    if (!d.isEditing()) d.edit();
    d.field(QStringLiteral("TYP")).setInteger(tdZamowienie);
    d.field(QStringLiteral("NR1")).clear();
    d.field(QStringLiteral("NR2")).clear();
    d.field(QStringLiteral("USLUGIDOZAM")).setValue(m.Ustawienie(QStringLiteral("USLUGIDOZAM")));
    d.field(QStringLiteral("DATA")).setDate(today());
    d.field(QStringLiteral("DATA_WAZNOSCI")).setDate(today().addDays(m.Ustawienie(QStringLiteral("ZAM_TERMIN")).toInt()));
    d.field(QStringLiteral("WSTEP")).clear();
    d.field(QStringLiteral("ZAKONCZENIE")).clear();
    const QString platnosc = m.PlatnoscDomyslna();
    d.field(QStringLiteral("PLATNOSC_SYMBOL")).setString(platnosc);
    d.field(QStringLiteral("ZAL_PLATNOSC_SYMBOL")).setString(platnosc);
    d.field(QStringLiteral("DATA_ZAPLATY")).setDate(today());
    d.field(QStringLiteral("DATA_ZAPLATY_ZAL")).setDate(today());
    d.field(QStringLiteral("ZALICZKA")).setInteger(0);
    d.field(QStringLiteral("ZREALIZOWANE")).setInteger(0);
    d.field(QStringLiteral("USERNAME")).setString(LoginUser);
    d.field(QStringLiteral("HANDLOWIEC")).setString(handlowiec(d));
}

// ---------------------------------------------------------------------------
// Position numbers

int TFDokumentDM::OstatnieLP(TTypDokEl typ)
{
    QString sql;
    switch (typ) {
    case teOkno: sql = QStringLiteral("select max(lp) from okno where dokument_id = :DOKUMENT_ID"); break;
    case teDodatek: sql = QStringLiteral("select max(lp) from dodatek where typ = 0 and dokument_id = :DOKUMENT_ID"); break;
    case teUsluga: sql = QStringLiteral("select max(lp) from dodatek where typ = 1 and dokument_id = :DOKUMENT_ID"); break;
    }
    zdb::Dataset& q = mainDM().IBQuery1();
    q.close();
    if (q.sql() != sql) q.setSql(sql);
    q.setParam(QStringLiteral("DOKUMENT_ID"), Dokument_IBQ.isOpen() && !Dokument_IBQ.isEmpty()
                                                  ? Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).value()
                                                  : QVariant());
    q.open();
    const int lp = q.isEmpty() ? 0 : q.field(0).asInteger();
    q.close();
    return lp;
}

void TFDokumentDM::PonumerujLP(zdb::Dataset& ds, const QString& keyField)
{
    if (!ds.isOpen() || ds.isEmpty()) return;
    const auto calc = ds.onCalcFields;
    const auto scroll = ds.afterScroll;
    ds.checkBrowseMode();
    const QVariant key = ds.field(keyField).value();
    ds.onCalcFields = nullptr;
    ds.afterScroll = nullptr;
    ds.disableControls();
    auto restore = [&] {
        ds.onCalcFields = calc;
        ds.afterScroll = scroll;
        ds.locate(keyField, key);
        ds.enableControls();
    };
    try {
        int lp = 1;
        ds.first();
        while (!ds.eof()) {
            ds.edit();
            ds.field(kLP).setInteger(lp++);
            ds.next();   // moving posts the row
        }
    } catch (...) {
        try { ds.cancel(); } catch (...) {}
        restore();
        throw;
    }
    restore();
}

// ---------------------------------------------------------------------------
// Refreshing

void TFDokumentDM::odswiezOkno()
{
    mainDM().DBRefresh(Okno_IBQ, QStringLiteral("okno_id"));
    OknoRabat_IBQ.close();
    SkrzydloCecha_IBQ.close();
    Skrzydlo_IBQ.close();
    oknododatek_ibq.close();
    Skrzydlo_IBQ.open();
    SkrzydloCecha_IBQ.open();
    OknoRabat_IBQ.open();
    oknododatek_ibq.open();
}

void TFDokumentDM::OdswiezDodatek()
{
    mainDM().DBRefresh(Dodatek_IBQ, QStringLiteral("dodatek_id"));
    DodatekRabat_IBQ.close();
    DodatekRabat_IBQ.open();
}

void TFDokumentDM::OdswiezUsluge()
{
    mainDM().DBRefresh(Usluga_IBQ, QStringLiteral("dodatek_id"));
    UslugaRabat_IBQ.close();
    UslugaRabat_IBQ.open();
}

// ---------------------------------------------------------------------------
// Posting errors

QString TFDokumentDM::PostErrorText(const zdb::Dataset& ds, const QString& serverText) const
{
    const QString base = ds.name() + QLatin1Char('\r') + serverText;
    const bool dokument = &ds == &Dokument_IBQ || &ds == &ZamUslug_IBQ || &ds == &Zlecenie_IBQ;
    if (dokument) {
        if (serverText.contains(QLatin1String("UNIQUE_DOKUMENT_NR")))
            return Translate(QStringLiteral("Dokument o tym numerze już istnieje."), 547) + QStringLiteral("\r\r") + base;
        if (serverText.contains(QLatin1String("KLIENT_ID")))
            return Translate(QStringLiteral("Wybierz klienta."), 548) + QStringLiteral("\r\r") + base;
    }
    return base;
}

void TFDokumentDM::setupErrors()
{
    // The post fails with the amended text; the row stays in edit state and
    // the caller shows the message. Sashes, features, window add-ons and the
    // document discounts keep the server's own text.
    auto handler = [this](zdb::Dataset& ds, zdb::DbError& e) {
        e.setMessage(PostErrorText(ds, e.message()));
        return zdb::Dataset::ErrorAction::Fail;
    };
    for (zdb::Dataset* ds : {&Dokument_IBQ, &ZamUslug_IBQ, &Zlecenie_IBQ, &Okno_IBQ, &Dodatek_IBQ, &Usluga_IBQ,
                             &OknoRabat_IBQ, &DodatekRabat_IBQ, &UslugaRabat_IBQ})
        ds->onPostError = handler;
}
