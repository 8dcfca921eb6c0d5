/*
 * Runs an invoice or WZ apart from its widgets: loads the header, lines and lookup lists, applies
 * edits, computes amounts and saves. The datasets share one transaction, faktura_IBT, so posted
 * rows stay provisional until Zapisz commits them, and Zamknij can still roll them back. Prices
 * are stored in the base currency and divided by the header's KURS in calculated fields, so a new
 * rate needs those fields refreshed and Podsumuj run again. OpenTables must come before the
 * editing methods. SetBylaZmiana records whether closing has to ask, and the program-wide currency
 * string is changed meanwhile and restored at the end.
 */
#include "documents/invoices/FakturaLogika.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "documents/model/UDokumentContext.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UiText.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace {

// The left joins keep an invoice that has no payment name or no document. The client is joined
// strictly: without a matching KLIENT row the invoice is not returned. The same text also serves
// as the refresh statement.
const char* const kFakturaSelect =
    "select f.*, k.nazwa k_nazwa, k.adres k_adres, k.kod k_kod, k.miasto k_miasto, k.nip k_nip, k.n1 k_n1, "
    "k.n2 k_n2, k.kraj k_kraj, pn.nazwa platnosc_nazwa, d.opis from faktura f left outer join platnosc_nazwa pn "
    "on f.platnosc_symbol = pn.platnosc_symbol and pn.jezyk = :JEZYK left outer join dokument d on "
    "f.dokument_id = d.dokument_id, klient k where k.klient_id = f.klient_id and f.faktura_id = :FAKTURA_ID";

// The order by lp matters beyond display: ponumerujLP gives out numbers by row position and relies
// on rows arriving in this order.
const char* const kFakturaElSelect =
    "select f.* , jmn.nazwa jmn from faktura_el f left outer join jm_nazwa jmn on jmn.jm = f.jm and "
    "jmn.jezyk = :JEZYK where faktura_id = :FAKTURA_ID order by lp";

// Only columns of the FAKTURA table itself belong here. K_NAZWA, PLATNOSC_NAZWA and the like come
// from joins; listing them would make the generated insert and update fail.
const QStringList kFakturaCols = {
    "FAKTURA_ID", "TYP", "NR1", "NR2", "KLIENT_ID", "DATA", "DATA_SPRZEDAZY", "DATA_ZAPLATY", "MIEJSCOWOSC",
    "PLATNOSC_SYMBOL", "ODEBRAL", "WALUTA", "KURS", "HANDLOWIEC", "USERNAME", "UWAGI", "UWAGI_STOPKA",
    "KLIENT_ADRES", "SYMBOL", "ZALICZKA", "DOKUMENT_ID", "ZAPLACONE"};

const QStringList kFakturaElCols = {"FAKTURAEL_ID", "FAKTURA_ID", "LP", "ILOSC", "JM",
                                    "CENA", "VAT", "RABAT", "PKWIU", "NAZWA"};

// Builds the write statements from one column list. For the key FAKTURA_ID the update ends in
// "where FAKTURA_ID = :OLD_FAKTURA_ID"; the OLD_ parameter is needed because the key is also among
// the columns being set, under its plain name.
zdb::UpdateSql updateSqlFor(const QString& table, const QString& key, const QStringList& cols, const QString& refresh)
{
    QStringList params, sets;
    for (const QString& c : cols) {
        params << ':' + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    return {QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QStringLiteral(", ")),
                                                                  params.join(QStringLiteral(", "))),
            QStringLiteral("update %1 set %2 where %3 = :OLD_%3").arg(table, sets.join(QStringLiteral(", ")), key),
            QStringLiteral("delete from %1 where %2 = :OLD_%2").arg(table, key), refresh};
}

QString S(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// ---------------------------------------------------------------- amounts

double KursFaktury(const QVariant& kurs)
{
    // A missing, null or zero rate counts as 1, so callers can divide by the result without a test
    // of their own.
    if (!kurs.isValid() || kurs.isNull())
        return 1.0;
    const double k = kurs.toDouble();
    return k == 0.0 ? 1.0 : k;
}

// Computes one line in the invoice currency, rounding at each step and going on from the rounded
// value, so the shown price times the quantity gives the shown value. VAT is the difference of
// gross and net, which makes the three agree exactly. Price 100.00, quantity 3, VAT 23 and rate 4
// give a net price of 25.00, net value 75.00, gross 92.25 and VAT 17.25.
FakturaPozycjaKwoty LiczPozycjeFaktury(Currency cena, double ilosc, double vat, double kurs)
{
    if (kurs == 0.0)
        kurs = 1.0;
    FakturaPozycjaKwoty k;
    k.cenaNetto = RoundMoney(cena / kurs);
    k.wartoscNetto = RoundMoney(k.cenaNetto * ilosc);
    k.wartoscBrutto = RoundMoney(k.wartoscNetto * (1.0 + vat / 100.0));
    k.wartoscVat = k.wartoscBrutto - k.wartoscNetto;
    return k;
}

// Adds each line's rounded net and gross to the entry whose index AddVat returns for its rate. The
// totals are therefore sums of the rounded lines, not a rounded raw total. A closed dataset leaves
// them at zero.
void TFakturaSuma::sumuj(zdb::Dataset& lines)
{
    zeruj();
    if (!lines.isOpen())
        return;
    const int iVat = lines.fieldIndex(QStringLiteral("VAT"));
    const int iNet = lines.fieldIndex(QStringLiteral("_wartosc_netto_wal"));
    const int iBr = lines.fieldIndex(QStringLiteral("_wartosc_brutto_wal"));
    for (int r = 0; r < lines.recordCount(); ++r) {
        TVat& v = vat.Items(vat.AddVat(lines.valueAt(r, iVat).toDouble()));
        v.netto += RoundMoney(Currency::fromDouble(lines.valueAt(r, iNet).toDouble()));
        v.brutto += RoundMoney(Currency::fromDouble(lines.valueAt(r, iBr).toDouble()));
    }
}

// ---------------------------------------------------------------- core

TFakturaLogika::TFakturaLogika(TDokumentMainServices& main)
    : faktura_IBT(main.IBDatabase1()),
      Faktura_IBQ(main.IBDatabase1(), &faktura_IBT),
      FakturaEl_IBQ(main.IBDatabase1(), &faktura_IBT),
      SumFakturaEl_IBQ(main.IBDatabase1(), &faktura_IBT),
      Platnosc_IBQ(main.IBDatabase1(), &faktura_IBT),
      Waluta_IBQ(main.IBDatabase1(), &faktura_IBT),
      KlientAdres_IBQ(main.IBDatabase1(), &faktura_IBT),
      JM_IBQ(main.IBDatabase1(), &faktura_IBT),
      VAT_IBQ(main.IBDatabase1(), &faktura_IBT),
      m_main(main),
      mem_currencyString(ProgramMoneyFormat().currencyString)
{
    // The currency string was saved in the initializer list, before anything here can replace it.
    // The datasets are only described at this point; OpenTables opens them.
    setupDatasets();
}

// Restores the currency string and drops whatever was not committed. An error of the rollback is
// swallowed because an exception leaving a destructor would end the program.
TFakturaLogika::~TFakturaLogika()
{
    ProgramMoneyFormat().currencyString = mem_currencyString;
    try {
        if (faktura_IBT.inTransaction())
            faktura_IBT.rollback();
    } catch (const std::exception&) {
    }
}

// Gives the datasets their SQL, calculated fields and handlers. The handlers capture this, so they
// are valid only while the object stays in place. Much of the class's work happens in them:
// defaults, line numbers, totals and the changed flag follow from insert, post and delete rather
// than from explicit calls.
void TFakturaLogika::setupDatasets()
{
    Faktura_IBQ.setName(QStringLiteral("Faktura_IBQ"));
    Faktura_IBQ.setSql(S(kFakturaSelect));
    Faktura_IBQ.setUpdateSql(updateSqlFor(QStringLiteral("FAKTURA"), QStringLiteral("FAKTURA_ID"), kFakturaCols,
                                          S(kFakturaSelect)));
    Faktura_IBQ.setGeneratorField(QStringLiteral("FAKTURA_ID"));
    Faktura_IBQ.addCalcField(QStringLiteral("_zaliczka_wal"), zdb::FieldType::Numeric, 2);
    Faktura_IBQ.onCalcFields = [this](zdb::Dataset& d) {
        // The advance is stored in the base currency and shown in that of the invoice: ZALICZKA
        // 400.00 at KURS 4 gives 100.00.
        const Currency z = d.field(QStringLiteral("ZALICZKA")).asCurrency();
        d.field(QStringLiteral("_zaliczka_wal")).setCurrency(RoundMoney(z / KursFaktury(d.field(QStringLiteral("KURS")).value())));
    };
    // Fills a new header. It uses KLIENT_ID, FTypFaktura, the base currency and the payment list,
    // so these have to be set or loaded before the insert.
    Faktura_IBQ.afterInsert = [this](zdb::Dataset& d) {
        // While this flag is set, UstawWalute does not report a change, so choosing the default
        // currency does not by itself mark the new invoice as changed. Reset clears the flag on
        // any way out, also when an exception passes through.
        m_defaults = true;
        struct Reset { bool& f; ~Reset() { f = false; } } reset{m_defaults};
        FAKTURA_ID = d.field(QStringLiteral("FAKTURA_ID")).asInteger();
        const QDate today = Clock::today();
        d.field(QStringLiteral("DATA")).setDate(today);
        d.field(QStringLiteral("DATA_SPRZEDAZY")).setDate(today);
        d.field(QStringLiteral("DATA_ZAPLATY")).setDate(today);
        const QString miejscowosc = m_main.Ustawienie(QStringLiteral("FAKTURA_MIEJSCOWOSC")).toString().trimmed();
        d.field(QStringLiteral("MIEJSCOWOSC")).setString(miejscowosc.isEmpty() ? QStringLiteral("?") : miejscowosc);
        d.field(QStringLiteral("TYP")).setInteger(FTypFaktura);
        d.field(QStringLiteral("ZAPLACONE")).setInteger(0);
        // The buyer, read with a bound parameter.
        zdb::Dataset k(m_main.IBDatabase1(), &faktura_IBT);
        k.setSql(QStringLiteral("select * from klient where klient_id = :KLIENT_ID"));
        k.setParam(QStringLiteral("KLIENT_ID"), KLIENT_ID);
        k.open();
        if (!k.isEmpty()) {
            // The K_ fields normally come from the join, which has not been read for a row just
            // inserted. They are copied by hand so that the buyer can be shown before the first
            // post.
            for (const char* f : {"NAZWA", "ADRES", "KOD", "MIASTO", "KRAJ", "NIP", "N1", "N2"})
                d.field(QStringLiteral("K_") + QString::fromLatin1(f)).setValue(k.field(QString::fromLatin1(f)).value());
        }
        d.field(QStringLiteral("KLIENT_ID")).setInteger(KLIENT_ID);
        QString waluta = k.isEmpty() ? QString() : k.field(QStringLiteral("WALUTA")).asString().trimmed();
        UstawWalute(waluta.isEmpty() ? m_walutaPodstawowa : waluta);
        // The first row of the payment list becomes the default. The name is set next to the
        // symbol because it, too, is a joined column.
        if (Platnosc_IBQ.isOpen() && !Platnosc_IBQ.isEmpty()) {
            Platnosc_IBQ.first();
            d.field(QStringLiteral("PLATNOSC_SYMBOL")).setString(Platnosc_IBQ.field(QStringLiteral("PLATNOSC_SYMBOL")).asString());
            d.field(QStringLiteral("PLATNOSC_NAZWA")).setString(Platnosc_IBQ.field(QStringLiteral("NAZWA")).asString());
        }
        d.field(QStringLiteral("USERNAME")).setString(LoginUser);
        d.field(QStringLiteral("HANDLOWIEC")).setString((UserFirstName + QLatin1Char(' ') + UserLastName).trimmed());
        d.field(QStringLiteral("ZALICZKA")).setCurrency(Currency());
    };
    // Merely opening the header for editing counts as a change, so closing asks even when nothing
    // was posted.
    Faktura_IBQ.afterEdit = [this](zdb::Dataset&) { SetBylaZmiana(true); };
    Faktura_IBQ.afterPost = [this](zdb::Dataset&) { SetBylaZmiana(true); };

    FakturaEl_IBQ.setName(QStringLiteral("FakturaEl_IBQ"));
    FakturaEl_IBQ.setSql(S(kFakturaElSelect));
    FakturaEl_IBQ.setUpdateSql(updateSqlFor(
        QStringLiteral("FAKTURA_EL"), QStringLiteral("FAKTURAEL_ID"), kFakturaElCols,
        QStringLiteral("select f.* , jmn.nazwa jmn from faktura_el f left outer join jm_nazwa jmn on jmn.jm = f.jm "
                       "and jmn.jezyk = :JEZYK where fakturael_id = :FAKTURAEL_ID")));
    FakturaEl_IBQ.setGeneratorField(QStringLiteral("FAKTURAEL_ID"));
    SumFakturaEl_IBQ.setName(QStringLiteral("SumFakturaEl_IBQ"));
    SumFakturaEl_IBQ.setSql(QStringLiteral("select cena,ilosc,vat from faktura_el where faktura_id = :FAKTURA_ID"));
    // Both line datasets get the same fields and the same calculation, so the totals cannot follow
    // another rounding than the lines on screen.
    for (zdb::Dataset* d : {&FakturaEl_IBQ, &SumFakturaEl_IBQ}) {
        for (const char* f : {"_cena_netto_wal", "_cena_brutto_wal", "_wartosc_netto_wal", "_wartosc_vat_wal",
                              "_wartosc_brutto_wal"})
            d->addCalcField(QString::fromLatin1(f), zdb::FieldType::Numeric, 2);
        d->onCalcFields = [this](zdb::Dataset& ds) { liczPozycje(ds); };
    }
    FakturaEl_IBQ.addCalcField(QStringLiteral("_jmn"), zdb::FieldType::String);
    FakturaEl_IBQ.beforeInsert = [this](zdb::Dataset&) {
        LP = 0;
        for (int r = 0; r < FakturaEl_IBQ.recordCount(); ++r)
            LP = std::max(LP, FakturaEl_IBQ.valueAt(r, FakturaEl_IBQ.fieldIndex(QStringLiteral("LP"))).toInt());
    };
    FakturaEl_IBQ.afterInsert = [this](zdb::Dataset& d) {
        // The line takes its link from the current header row, which is why NowaPozycja posts an
        // edited header before it appends.
        d.field(QStringLiteral("FAKTURA_ID")).setInteger(Faktura_IBQ.field(QStringLiteral("FAKTURA_ID")).asInteger());
        d.field(QStringLiteral("LP")).setInteger(LP + 1);
        d.field(QStringLiteral("CENA")).setCurrency(Currency());
        d.field(QStringLiteral("ILOSC")).setDouble(1);
        d.field(QStringLiteral("JM")).setString(QStringLiteral("SZT"));
        d.field(QStringLiteral("VAT")).setDouble(m_main.VatDef());
    };
    FakturaEl_IBQ.afterPost = [this](zdb::Dataset&) {
        // ponumerujLP posts rows one by one. Without this exit each of those posts would query the
        // totals again; afterDelete does it once when the numbering is finished.
        if (m_renumbering)
            return;
        Podsumuj();
        SetBylaZmiana(true);
    };
    FakturaEl_IBQ.afterDelete = [this](zdb::Dataset&) {
        // Numbering comes first, so that the totals and the change report see the finished list.
        ponumerujLP();
        Podsumuj();
        SetBylaZmiana(true);
    };

    Platnosc_IBQ.setName(QStringLiteral("Platnosc_IBQ"));
    Platnosc_IBQ.setSql(QStringLiteral(
        "select p.platnosc_symbol, pn.nazwa from (platnosc p left outer join platnosc_nazwa pn on "
        "p.platnosc_symbol = pn.platnosc_symbol and pn.jezyk = :JEZYK )"));
    Waluta_IBQ.setName(QStringLiteral("Waluta_IBQ"));
    Waluta_IBQ.setSql(QStringLiteral("select * from WALUTA"));
    KlientAdres_IBQ.setName(QStringLiteral("KlientAdres_IBQ"));
    KlientAdres_IBQ.setSql(QStringLiteral("select * from klient_adres where klient_id = :KLIENT_ID"));
    JM_IBQ.setName(QStringLiteral("JM_IBQ"));
    JM_IBQ.setSql(QStringLiteral("select jm,nazwa jmn from jm_nazwa where jezyk = :JEZYK"));
    VAT_IBQ.setName(QStringLiteral("VAT_IBQ"));
    VAT_IBQ.setSql(QStringLiteral("select vat from vat"));
}

void TFakturaLogika::liczPozycje(zdb::Dataset& d)
{
    // The rate is read from the header at the time of calculation. Calculated values already held
    // by a dataset go stale when KURS changes, hence the refreshCalcFields calls in UstawWalute
    // and UstawKurs.
    const double kurs = Kurs();
    const FakturaPozycjaKwoty k =
        LiczPozycjeFaktury(d.field(QStringLiteral("CENA")).asCurrency(), d.field(QStringLiteral("ILOSC")).asDouble(),
                           d.field(QStringLiteral("VAT")).asDouble(), kurs);
    d.field(QStringLiteral("_cena_netto_wal")).setCurrency(k.cenaNetto);
    d.field(QStringLiteral("_wartosc_netto_wal")).setCurrency(k.wartoscNetto);
    d.field(QStringLiteral("_wartosc_vat_wal")).setCurrency(k.wartoscVat);
    d.field(QStringLiteral("_wartosc_brutto_wal")).setCurrency(k.wartoscBrutto);
    // Only FakturaEl_IBQ has this field; the totals dataset uses the same handler without it. The
    // name is looked up by the row's present JM, which also serves a line not yet saved. When the
    // list is closed or lacks the unit, the code itself is shown.
    if (d.hasField(QStringLiteral("_jmn"))) {
        const QString jm = d.field(QStringLiteral("JM")).asString();
        QString jmn = jm;
        if (JM_IBQ.isOpen() && JM_IBQ.locate(QStringLiteral("JM"), jm))
            jmn = JM_IBQ.field(QStringLiteral("JMN")).asString();
        d.field(QStringLiteral("_jmn")).setString(jmn);
    }
}

double TFakturaLogika::Kurs()
{
    // An empty dataset is accepted only while it is being edited, as with a header just inserted.
    // Without any header the rate is 1.
    if (!Faktura_IBQ.isOpen() || (Faktura_IBQ.isEmpty() && !Faktura_IBQ.isEditing()))
        return 1.0;
    return KursFaktury(Faktura_IBQ.field(QStringLiteral("KURS")).value());
}

// Set the type before NowaFaktura: afterInsert copies it into TYP. It also selects the number
// generator in NadajNumer.
void TFakturaLogika::SetFakturaTyp(TFakturaTyp typ)
{
    FTypFaktura = typ;
}

FakturaWidok TFakturaLogika::Widok(TFakturaTyp typ)
{
    FakturaWidok w;
    // For a WZ the money-related parts and the sale date are switched off. Other types keep the
    // defaults of FakturaWidok and get the invoice title.
    if (typ == ftWZ) {
        w.tytul = Translate(QStringLiteral("WZ"), kTxtWz);
        w.platnosc = w.waluta = w.dataSprzedazy = w.zaliczka = w.proforma = w.wartosci = false;
    } else {
        w.tytul = Translate(QStringLiteral("Faktura"), kTxtFaktura);
    }
    return w;
}

void TFakturaLogika::SetBylaZmiana(bool v)
{
    FBylaZmiana = v;
    // The listener is called on each report, also when the value has not changed.
    if (onBylaZmiana)
        onBylaZmiana(v);
}

// Opens everything for the invoice FAKTURA_ID. The base currency and language come first because
// the queries and the defaults of a new invoice use them. The changed flag is cleared last, so
// that loading does not count as an edit.
void TFakturaLogika::OpenTables()
{
    m_walutaPodstawowa = m_main.WalutaPodstawowa();
    const QString jezyk = m_main.WybranyJezyk();
    faktura_IBT.ensureStarted();
    for (zdb::Dataset* d : {&Faktura_IBQ, &FakturaEl_IBQ, &Platnosc_IBQ, &JM_IBQ})
        d->setParam(QStringLiteral("JEZYK"), jezyk);
    Faktura_IBQ.setParam(QStringLiteral("FAKTURA_ID"), FAKTURA_ID);
    Faktura_IBQ.open();
    if (!Faktura_IBQ.isEmpty())
        ProgramMoneyFormat().currencyString = Faktura_IBQ.field(QStringLiteral("WALUTA")).asString();
    // The unit list has to be open before the lines, since liczPozycje looks up unit names in it
    // while the lines are calculated.
    JM_IBQ.open();
    Platnosc_IBQ.open();
    Waluta_IBQ.open();
    VAT_IBQ.open();
    // The master link supplies the lines' :FAKTURA_ID, and below the addresses' :KLIENT_ID, from
    // the header row; so the header is opened first.
    FakturaEl_IBQ.setMaster(&Faktura_IBQ);
    FakturaEl_IBQ.open();
    KlientAdres_IBQ.setMaster(&Faktura_IBQ);
    KlientAdres_IBQ.open();
    Podsumuj();
    SetBylaZmiana(false);
}

// Only starts the row; the afterInsert handler fills it. Call OpenTables first, otherwise the base
// currency and the default payment are missing.
void TFakturaLogika::NowaFaktura()
{
    Faktura_IBQ.insert();
}

// Reads inside the invoice's own transaction. A client without a currency, or an unknown id, gives
// the base currency.
QString TFakturaLogika::walutaKlienta(int klientId)
{
    const QVariant v = m_main.IBDatabase1().queryValue(
        QStringLiteral("select waluta from klient where klient_id = :KLIENT_ID"), {{QStringLiteral("KLIENT_ID"), klientId}},
        &faktura_IBT);
    const QString w = v.toString().trimmed();
    return w.isEmpty() ? m_walutaPodstawowa : w;
}

// Changes the buyer and saves the header at once, because the buyer's name and address come from a
// join and are read again only after a post and reopen. The post is provisional until Zapisz
// commits.
void TFakturaLogika::UstawKlienta(int klientId)
{
    if (!Faktura_IBQ.isEditing())
        Faktura_IBQ.edit();
    Faktura_IBQ.field(QStringLiteral("KLIENT_ID")).setInteger(klientId);
    UstawWalute(walutaKlienta(klientId));
    // A delivery address picked for the former client must not stay with the new one.
    Faktura_IBQ.field(QStringLiteral("KLIENT_ADRES")).clear();
    Faktura_IBQ.post();
    FAKTURA_ID = Faktura_IBQ.field(QStringLiteral("FAKTURA_ID")).asInteger();
    // The query may still hold the id it was opened with, which for a new invoice is not that of
    // the row just posted. Without this the reopen could miss the invoice.
    Faktura_IBQ.setParam(QStringLiteral("FAKTURA_ID"), FAKTURA_ID);
    Faktura_IBQ.reopen();
    FakturaEl_IBQ.reopen();
    KlientAdres_IBQ.reopen();
    Podsumuj();
}

void TFakturaLogika::UstawWalute(const QString& waluta)
{
    if (!Faktura_IBQ.isEditing())
        Faktura_IBQ.edit();
    double kurs = m_main.DajKursWal(waluta);
    // A currency without a usable rate is still accepted, with a warning and rate 1.
    // DodajPozycjeZCennika is stricter and throws when the rate is negative.
    if (kurs <= 0) {
        ShowWarning(Translate(QStringLiteral("Waluta %1 nie ma kursu; przyjęto kurs 1."), kTxtNieznanaWaluta).arg(waluta));
        kurs = 1.0;
    }
    Faktura_IBQ.field(QStringLiteral("WALUTA")).setString(waluta);
    Faktura_IBQ.field(QStringLiteral("KURS")).setDouble(kurs);
    ProgramMoneyFormat().currencyString = waluta;
    // Stored prices stay in the base currency; only their converted values change. The refresh
    // updates the lines on screen, Podsumuj the footer.
    FakturaEl_IBQ.refreshCalcFields();
    Podsumuj();
    // The defaults of a new invoice are not the user's change; any other call is.
    if (Faktura_IBQ.state() != zdb::Dataset::State::Insert || !m_defaults)
        SetBylaZmiana(true);
}

// Shows the error itself, so callers only have to return when it gives false.
bool TFakturaLogika::parse(const QString& text, Currency& out) const
{
    if (Currency::tryParse(text.trimmed(), out))
        return true;
    ShowError(Translate(QStringLiteral("Nieprawidłowa liczba: %1"), kTxtZlaLiczba).arg(text));
    return false;
}

bool TFakturaLogika::UstawKurs(const QString& text)
{
    Currency c;
    const QString t = text.trimmed();
    bool ok = false;
    QString wpisany;
    double kurs = ProgramMoneyFormat().readTyped(t, wpisany) ? wpisany.toDouble(&ok) : 0.0;
    // isfinite refuses texts such as "inf" or "nan", which the conversion itself would accept as
    // numbers.
    if (!ok || !std::isfinite(kurs)) {
        ShowError(Translate(QStringLiteral("Nieprawidłowa liczba: %1"), kTxtZlaLiczba).arg(text));
        return false;
    }
    if (kurs < 0) {
        ShowError(Translate(QStringLiteral("Kurs waluty musi być większy od zera."), kTxtUjemnyKurs));
        return false;
    }
    // Zero is taken as 1, the same reading KursFaktury gives to a stored zero.
    if (kurs == 0)
        kurs = 1;
    if (!Faktura_IBQ.isEditing())
        Faktura_IBQ.edit();
    // The header stays under edit here; it is posted by Zapisz or by the next NowaPozycja.
    Faktura_IBQ.field(QStringLiteral("KURS")).setDouble(kurs);
    FakturaEl_IBQ.refreshCalcFields();
    Podsumuj();
    SetBylaZmiana(true);
    return true;
}

void TFakturaLogika::UstawPlatnosc(const QString& symbol)
{
    if (!Faktura_IBQ.isEditing())
        Faktura_IBQ.edit();
    Faktura_IBQ.field(QStringLiteral("PLATNOSC_SYMBOL")).setString(symbol);
    // Only the symbol is saved. The name is a joined column, set here so that the window shows it
    // before the header is read again.
    if (Platnosc_IBQ.locate(QStringLiteral("PLATNOSC_SYMBOL"), symbol))
        Faktura_IBQ.field(QStringLiteral("PLATNOSC_NAZWA")).setString(Platnosc_IBQ.field(QStringLiteral("NAZWA")).asString());
    SetBylaZmiana(true);
}

void TFakturaLogika::UstawTermin(int dni)
{
    if (!Faktura_IBQ.isEditing())
        Faktura_IBQ.edit();
    // The term counts from the issue date, not the sale date: the 20th of March with 14 days gives
    // the 3rd of April. Without an issue date the due date stays as it is.
    const QDate d = Faktura_IBQ.field(QStringLiteral("DATA")).asDate();
    if (d.isValid())
        Faktura_IBQ.field(QStringLiteral("DATA_ZAPLATY")).setDate(d.addDays(dni));
    SetBylaZmiana(true);
}

// Takes the advance in the invoice currency and stores it in the base currency: 100 typed at rate
// 4 is kept as 400.00. An empty text means no advance; an unreadable one changes nothing.
bool TFakturaLogika::UstawZaliczke(const QString& text)
{
    Currency c;
    if (text.trimmed().isEmpty())
        c = Currency();
    else if (!parse(text, c))
        return false;
    if (!Faktura_IBQ.isEditing())
        Faktura_IBQ.edit();
    Faktura_IBQ.field(QStringLiteral("ZALICZKA")).setCurrency(RoundMoney(c * Kurs()));
    SetBylaZmiana(true);
    return true;
}

// The way back from UstawZaliczke, with the same division as the calculated field _zaliczka_wal.
// Without a header it gives zero.
Currency TFakturaLogika::ZaliczkaWal()
{
    if (!Faktura_IBQ.isOpen() || (Faktura_IBQ.isEmpty() && !Faktura_IBQ.isEditing()))
        return {};
    return RoundMoney(Faktura_IBQ.field(QStringLiteral("ZALICZKA")).asCurrency() / Kurs());
}

QString TFakturaLogika::DaneKlienta()
{
    if (!Faktura_IBQ.isOpen() || (Faktura_IBQ.isEmpty() && !Faktura_IBQ.isEditing()))
        return {};
    auto f = [this](const char* n) { return Faktura_IBQ.field(QString::fromLatin1(n)).asString(); };
    QStringList lines = {f("K_NAZWA"), f("K_ADRES"), f("K_KOD") + QLatin1Char(' ') + f("K_MIASTO"),
                         Translate(QStringLiteral("?"), kTxtNip) + QLatin1Char(' ') + f("K_NIP"), f("K_KRAJ")};
    // The two extra numbers appear only when filled. The five lines above are kept even when
    // empty, so the block has five to seven lines.
    if (!f("K_N1").trimmed().isEmpty())
        lines << Translate(QStringLiteral("?"), kTxtN1) + QLatin1Char(' ') + f("K_N1");
    if (!f("K_N2").trimmed().isEmpty())
        lines << Translate(QStringLiteral("?"), kTxtN2) + QLatin1Char(' ') + f("K_N2");
    return lines.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------- lines

bool TFakturaLogika::NowaPozycja()
{
    if (!Faktura_IBQ.isOpen() || (Faktura_IBQ.isEmpty() && !Faktura_IBQ.isEditing()))
        return false;
    // The header must be in the database before a line can refer to it. The dates are checked
    // first so that the user is told which one is missing instead of getting a database error.
    if (Faktura_IBQ.isEditing()) {
        const QString brak = brakDaty();
        if (!brak.isEmpty()) {
            ShowError(brak);
            return false;
        }
        try {
            Faktura_IBQ.post();
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
            return false;
        }
    }
    // Finishes an edit still open on the current line before the new one is appended.
    FakturaEl_IBQ.checkBrowseMode();
    FakturaEl_IBQ.append();
    return true;
}

void TFakturaLogika::UsunPozycje()
{
    // The afterDelete handler then renumbers the remaining lines and updates the totals.
    if (FakturaEl_IBQ.isOpen() && !FakturaEl_IBQ.isEmpty())
        FakturaEl_IBQ.deleteRecord();
}

// Closes gaps in LP after a deletion. If the second of four lines goes, 1, 3, 4 becomes 1, 2, 3:
// the first row already fits and is skipped, the other two are edited and posted.
void TFakturaLogika::ponumerujLP()
{
    m_renumbering = true;
    try {
        const int lp = FakturaEl_IBQ.fieldIndex(QStringLiteral("LP"));
        const int cur = FakturaEl_IBQ.recNo();
        for (int r = 0; r < FakturaEl_IBQ.recordCount(); ++r) {
            if (FakturaEl_IBQ.valueAt(r, lp).toInt() == r + 1)
                continue;
            FakturaEl_IBQ.setRecNo(r);
            FakturaEl_IBQ.edit();
            FakturaEl_IBQ.field(lp).setInteger(r + 1);
            FakturaEl_IBQ.post();
        }
        // Returns to the row that was current before the loop; the range test covers an empty
        // list.
        if (cur >= 0 && cur < FakturaEl_IBQ.recordCount())
            FakturaEl_IBQ.setRecNo(cur);
    } catch (...) {
        // If the flag stayed set after a failed post, later posts would no longer update the
        // totals or report a change.
        m_renumbering = false;
        throw;
    }
    m_renumbering = false;
}

void TFakturaLogika::DodajPozycjeZCennika(const FakturaCennikPozycja& item)
{
    // The rate first: a currency without one leaves every line as it was.
    const double kurs = m_main.DajKursWal(item.waluta);
    if (kurs < 0)
        throw AppError(Translate(QStringLiteral("Kurs waluty nie został zdefiniowany!"), kTxtBrakKursu));
    // Tells whether the current line is taken: it has a name and is not being edited. Such a line
    // is kept and a new one is appended. A nameless line, or one still under edit, is filled
    // instead.
    const bool filled = FakturaEl_IBQ.isOpen() && !FakturaEl_IBQ.isEmpty() && !FakturaEl_IBQ.isEditing() &&
                        !FakturaEl_IBQ.field(QStringLiteral("NAZWA")).asString().trimmed().isEmpty();
    if (FakturaEl_IBQ.isEmpty() || filled) {
        if (!NowaPozycja())
            return;
    } else if (!FakturaEl_IBQ.isEditing()) {
        FakturaEl_IBQ.edit();
    }
    zdb::Dataset& d = FakturaEl_IBQ;
    try {
        d.field(QStringLiteral("NAZWA")).setString(item.nazwa);
        d.field(QStringLiteral("JM")).setString(item.jm.isEmpty() ? QStringLiteral("SZT") : item.jm);
        d.field(QStringLiteral("VAT")).setDouble(item.vat);
        d.field(QStringLiteral("PKWIU")).setString(item.pkwiu);
        d.field(QStringLiteral("ILOSC")).setDouble(1);
        // The price list has its own currency; the line stores the base currency. An item at 10.00
        // with rate 4 is stored as 40.00.
        d.field(QStringLiteral("CENA")).setCurrency(RoundMoney(item.cena * kurs));
        d.post();
    } catch (...) {
        // Drops the half-filled line: an appended one disappears, an existing one gets its old
        // values back.
        d.cancel();
        throw;
    }
}

// Takes a net price in the invoice currency and stores it converted to the base currency. The
// result is false for no line or an unreadable number.
bool TFakturaLogika::UstawCeneNetto(const QString& text)
{
    if (!FakturaEl_IBQ.isOpen() || FakturaEl_IBQ.isEmpty())
        return false;
    Currency typed;
    if (!parse(text, typed))
        return false;
    typed = RoundMoney(typed);
    // Converting back and forth loses cents. A stored 10.00 at rate 3 is shown as 3.33, and
    // storing 3.33 again would turn it into 9.99, so the typed price is compared with the shown
    // one first.
    const Currency shown = FakturaEl_IBQ.field(QStringLiteral("_cena_netto_wal")).asCurrency();
    if (typed == shown && !FakturaEl_IBQ.isEditing())
        return true;   // nothing typed: the stored price stays exact
    if (!FakturaEl_IBQ.isEditing())
        FakturaEl_IBQ.edit();
    // A line already under edit is posted in any case, with its other changes, but an unchanged
    // price is not converted again.
    if (typed != shown)
        FakturaEl_IBQ.field(QStringLiteral("CENA")).setCurrency(RoundMoney(typed * Kurs()));
    FakturaEl_IBQ.post();
    return true;
}

const std::vector<FakturaKolumna>& TFakturaLogika::KolumnyPozycji()
{
    using K = FakturaKolumna;
    auto k = [](const char* pole, const char* tytul, int id, int szer, K::Rodzaj rodzaj, bool tylkoOdczyt,
                bool wielokropek = false) {
        K c;
        c.pole = QString::fromLatin1(pole);
        c.tytul = QString::fromUtf8(tytul);
        c.id = id;
        c.szer = szer;
        c.rodzaj = rodzaj;
        c.tylkoOdczyt = tylkoOdczyt;
        c.wielokropek = wielokropek;
        return c;
    };
    // Built once, on the first call. Names starting with an underscore are calculated fields and
    // read-only in the grid; the net price among them is still changed, through the price editor
    // that Klawisz opens.
    static const std::vector<FakturaKolumna> kolumny = {
        k("LP", "L.p.", 96, 40, K::Tekst, true),
        k("NAZWA", "Nazwa", 423, 300, K::Tekst, false, true),
        k("PKWIU", "PKWIU", 381, 80, K::Tekst, false),
        k("_cena_netto_wal", "Cena netto", 225, 100, K::Kwota, true),
        k("ILOSC", "Ilość", 224, 60, K::Ilosc, false),
        k("_jmn", "j.m.", 112, 50, K::Tekst, true),
        k("_wartosc_netto_wal", "Wartość netto", 227, 100, K::Kwota, true),
        k("VAT", "VAT", 113, 50, K::StawkaVat, false),
        k("_wartosc_vat_wal", "Wartość VAT", 10605, 100, K::Kwota, true),
        k("_wartosc_brutto_wal", "Wartość brutto", 228, 100, K::Kwota, true),
    };
    return kolumny;
}

// The price, value and VAT columns as a group. The names have to match the pole values in
// KolumnyPozycji.
const QStringList& TFakturaLogika::KolumnyWartosci()
{
    static const QStringList kolumny = {QStringLiteral("_cena_netto_wal"), QStringLiteral("_wartosc_netto_wal"),
                                        QStringLiteral("VAT"), QStringLiteral("_wartosc_vat_wal"),
                                        QStringLiteral("_wartosc_brutto_wal")};
    return kolumny;
}

QStringList TFakturaLogika::Waluty()
{
    QStringList w;
    const int f = Waluta_IBQ.fieldIndex(QStringLiteral("WALUTA"));
    for (int r = 0; r < Waluta_IBQ.recordCount(); ++r)
        w << Waluta_IBQ.valueAt(r, f).toString();
    return w;
}

std::vector<FakturaPlatnosc> TFakturaLogika::Platnosci()
{
    std::vector<FakturaPlatnosc> p;
    const int fSymbol = Platnosc_IBQ.fieldIndex(QStringLiteral("PLATNOSC_SYMBOL"));
    const int fNazwa = Platnosc_IBQ.fieldIndex(QStringLiteral("NAZWA"));
    for (int r = 0; r < Platnosc_IBQ.recordCount(); ++r) {
        const QString symbol = Platnosc_IBQ.valueAt(r, fSymbol).toString();
        const QString nazwa = Platnosc_IBQ.valueAt(r, fNazwa).toString();
        // Pairs the text to show with the symbol to store. A payment without a name in the chosen
        // language shows its symbol.
        p.push_back({nazwa.isEmpty() ? symbol : nazwa, symbol});
    }
    return p;
}

QStringList TFakturaLogika::StawkiVat()
{
    QStringList v;
    // The query selects a single column, hence index 0.
    for (int r = 0; r < VAT_IBQ.recordCount(); ++r)
        v << platform::formatNumber(VAT_IBQ.valueAt(r, 0));
    return v;
}

// Decides what a key does in the line grid; the order of the tests is part of the rule. Tab moves
// between columns everywhere.
FakturaKlawisz TFakturaLogika::Klawisz(int key, bool shift, const QString& pole)
{
    if (key == Qt::Key_Tab && !shift)
        return FakturaKlawisz::NastepnaKolumna;
    if (key == Qt::Key_Backtab || key == Qt::Key_Tab)
        return FakturaKlawisz::PoprzedniaKolumna;
    const bool pisze = key == Qt::Key_Backspace || key == Qt::Key_Space || key == Qt::Key_Delete ||
                       (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) ||
                       key == Qt::Key_F2;
    // Tested before F2 below: on the net price F2 opens the price editor, in other columns the
    // services. A WZ has no price editing, so F2 gives the services there too. F1 is not among the
    // writing keys and works in any column.
    if (pole == QLatin1String("_cena_netto_wal") && FakturaEl_IBQ.isOpen() && !FakturaEl_IBQ.isEmpty() && pisze &&
        FTypFaktura != ftWZ)
        return FakturaKlawisz::EdytorCeny;
    if (key == Qt::Key_F1)
        return FakturaKlawisz::Dodatki;
    if (key == Qt::Key_F2)
        return FakturaKlawisz::Uslugi;
    return FakturaKlawisz::Siatka;
}

EdytorCenyKlawisz TFakturaLogika::KlawiszEdytoraCeny(int key)
{
    // Enter and Tab close the editor and go on to the next step, the vertical arrows only close
    // it; other keys stay with the text.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)
        return EdytorCenyKlawisz::ZamknijDalej;
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        return EdytorCenyKlawisz::Zamknij;
    return EdytorCenyKlawisz::Pisz;
}

QString TFakturaLogika::CenaDoEdycji()
{
    // The same value UstawCeneNetto compares with, so closing the editor on untouched text changes
    // nothing.
    return ProgramMoneyFormat().formatNumber(FakturaEl_IBQ.field(QStringLiteral("_cena_netto_wal")).asCurrency(), 2);
}

void TFakturaLogika::CenaZEdytora(const QString& text, bool wpisana)
{
    // Without typing the stored price is left alone, whatever rounding the shown text has.
    if (!wpisana)
        return;
    try {
        // The result can be ignored: an unreadable text has already been reported by parse.
        UstawCeneNetto(text);
    } catch (...) {
        // A failed post would leave the line under edit and hold up later steps, so the edit is
        // undone before the error goes on to the caller.
        if (FakturaEl_IBQ.isEditing())
            FakturaEl_IBQ.cancel();
        throw;
    }
}

// Reads the lines again from the database in the invoice's transaction, so posted but uncommitted
// lines count, while a line still under edit does not until it is posted. The listener is called
// each time, also when the totals are zero.
void TFakturaLogika::Podsumuj()
{
    if (Faktura_IBQ.isOpen() && !Faktura_IBQ.isEmpty()) {
        SumFakturaEl_IBQ.close();
        SumFakturaEl_IBQ.setParam(QStringLiteral("FAKTURA_ID"), Faktura_IBQ.field(QStringLiteral("FAKTURA_ID")).asInteger());
        SumFakturaEl_IBQ.open();
        FakturaSuma.sumuj(SumFakturaEl_IBQ);
        SumFakturaEl_IBQ.close();
    } else {
        FakturaSuma.zeruj();
    }
    if (onSumy)
        onSumy();
}

QString TFakturaLogika::StopkaNetto() const { return ProgramMoneyFormat().formatCurrency(FakturaSuma.netto(), 2); }
QString TFakturaLogika::StopkaVat() const
{
    // Gross minus net, so the three footer amounts add up exactly.
    return ProgramMoneyFormat().formatCurrency(FakturaSuma.brutto() - FakturaSuma.netto(), 2);
}
QString TFakturaLogika::StopkaBrutto() const { return ProgramMoneyFormat().formatCurrency(FakturaSuma.brutto(), 2); }

// ---------------------------------------------------------------- saving

void TFakturaLogika::NadajNumer()
{
    // A number is given once. If either part is already filled, saving again keeps it.
    if (!Faktura_IBQ.field(QStringLiteral("NR1")).asString().trimmed().isEmpty() ||
        !Faktura_IBQ.field(QStringLiteral("NR2")).asString().trimmed().isEmpty())
        return;
    const char* gen = nullptr;
    const char* suffix = nullptr;
    if (FTypFaktura == ftFaktura) {
        gen = "FAKTURA_NR1";
        suffix = "FAKTURA_NR2";
    } else if (FTypFaktura == ftWZ) {
        gen = "WZ_NR1";
        suffix = "WZ_NR2";
    } else {
        // Types other than an invoice or a WZ get no number here.
        return;
    }
    if (!Faktura_IBQ.isEditing())
        Faktura_IBQ.edit();
    Faktura_IBQ.field(QStringLiteral("NR1")).setInteger(m_main.IBDatabase1().genId(QString::fromLatin1(gen), 1, &faktura_IBT));
    Faktura_IBQ.field(QStringLiteral("NR2")).setString(m_main.Ustawienie(QString::fromLatin1(suffix)).toString());
    // Posts the header itself, together with any edits that were open, so Zapisz may find nothing
    // left to post.
    Faktura_IBQ.post();
}

// Gives the message for the first missing date in the order listed, or an empty text when all
// three are filled. NowaPozycja and Zapisz share it.
QString TFakturaLogika::brakDaty()
{
    const struct { const char* field; const char* text; int id; } dates[] = {
        {"DATA", "Data", kTxtData}, {"DATA_SPRZEDAZY", "Data sprzedaży", kTxtDataSprzedazy},
        {"DATA_ZAPLATY", "Termin zapłaty", kTxtTerminZaplaty}};
    for (const auto& d : dates) {
        if (Faktura_IBQ.field(QString::fromLatin1(d.field)).isNull())
            return Translate(QStringLiteral("Wpisz datę: %1."), kTxtBrakDaty).arg(Translate(QString::fromUtf8(d.text), d.id));
    }
    return {};
}

// Saves the invoice, or throws and leaves the decision to the caller. The dates are checked before
// NadajNumer, so a refused save does not take a number from the generator.
void TFakturaLogika::Zapisz()
{
    if (Faktura_IBQ.isEditing() || !Faktura_IBQ.isEmpty()) {
        const QString brak = brakDaty();
        if (!brak.isEmpty())
            throw AppError(brak);
    }
    NadajNumer();
    // The header goes before the line that refers to it.
    if (Faktura_IBQ.isEditing())
        Faktura_IBQ.post();
    if (FakturaEl_IBQ.isEditing())
        FakturaEl_IBQ.post();
    // Makes all posts since the last commit permanent and keeps the transaction going, so that
    // work in the open datasets can continue.
    faktura_IBT.commitRetaining();
    SetBylaZmiana(false);
    const QString symbol = Faktura_IBQ.field(QStringLiteral("SYMBOL")).asString().trimmed();
    // A symbol that would break the INI line is not kept as a key.
    static const QRegularExpression unsafe(QStringLiteral("[=;\\[\\]\\r\\n]"));
    // The symbol is the key and the value is a fixed mark, so a repeated symbol adds no second
    // entry. It is written only after the commit; an invoice that failed to save leaves no trace
    // here.
    if (!symbol.isEmpty() && !symbol.contains(unsafe) && UserIni)
        UserIni->writeString(QStringLiteral("FakturaSymbol"), symbol, QStringLiteral("x"));
}

// Returns whether the window may close. The parameter accepted becomes true only when the user
// answered Yes and the save succeeded; closing an unchanged invoice leaves it false.
bool TFakturaLogika::Zamknij(bool& accepted)
{
    accepted = false;
    if (FBylaZmiana) {
        const platform::MessageAnswer a = platform::messageService().ask(
            platform::MessageIcon::Question, Widok(FTypFaktura).tytul,
            Translate(QStringLiteral("Zapisać zmiany?"), kTxtZapisacZmiany), platform::MessageButtons::YesNoCancel,
            platform::MessageAnswer::Yes);
        switch (a) {
        case platform::MessageAnswer::Yes:
            try {
                Zapisz();
                accepted = true;
            } catch (const std::exception& e) {
                // Nothing is lost: the window stays open with the invoice as it was typed.
                ShowError(Translate(QStringLiteral("Nie zapisano faktury: %1"), kTxtBladZapisu).arg(QString::fromUtf8(e.what())));
                return false;
            }
            break;
        case platform::MessageAnswer::No:
            break;
        // Cancel keeps the window open, with the edits and the transaction untouched.
        default:
            return false;
        }
    }
    // Reached after Yes, No or without changes. Open edits are dropped before the rollback, which
    // then undoes posted but uncommitted rows; after a save there are none left to undo.
    if (Faktura_IBQ.isEditing())
        Faktura_IBQ.cancel();
    if (FakturaEl_IBQ.isEditing())
        FakturaEl_IBQ.cancel();
    if (faktura_IBT.inTransaction())
        faktura_IBT.rollbackRetaining();
    // Other windows format money with this string as well, so it is restored as soon as closing is
    // settled instead of waiting for the destructor.
    ProgramMoneyFormat().currencyString = mem_currencyString;
    return true;
}
