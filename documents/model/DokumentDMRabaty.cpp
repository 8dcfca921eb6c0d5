// TFDokumentDM: discount rows and how they combine, the customer's discounts
// copied onto a window, the document-level discount factors, the dealer
// discounts of sashes and the currency conversions of the document.

#include "documents/model/DokumentDM.h"

#include <QList>

#include "common/Money.h"
#include "documents/model/LiczbaTekst.h"
#include "platform/db/Database.h"

namespace {

const QString kRabat = QStringLiteral("RABAT");

}  // namespace

// ---------------------------------------------------------------------------
// Combining

double TFDokumentDM::PoliczRabatDS(zdb::Dataset& ds, int stopniowy)
{
    // Reads the rows ds currently shows, so a filtered list contributes only its visible rows. A
    // closed dataset yields an empty list. The loop leaves ds at its end and does not restore the
    // caller's row.
    QList<double> procenty;
    if (ds.isOpen()) {
        const int fi = ds.field(kRabat).index();
        ds.first();
        while (!ds.eof()) {
            procenty << ds.field(fi).asDouble();
            ds.next();
        }
    }
    return CombinePercents(procenty, stopniowy != 0 ? 1 : 0);
}

// Runs on the shared IBQuery1, which other methods here also use, so a caller must not be reading
// from that query. The rows come from the database while the flag comes from the current document
// row in memory.
double TFDokumentDM::rabatDokumentu(int typ, const QString& flaga)
{
    zdb::Dataset& q = mainDM().IBQuery1();
    q.close();
    const QString sql = QStringLiteral(
        "select rabat from rabat where klient_id is null and okno_id is null and dodatek_id is null "
        "and dokument_id = :DOKUMENT_ID and typ = :TYP");
    if (q.sql() != sql) q.setSql(sql);
    const bool maDokument = Dokument_IBQ.isOpen() && !Dokument_IBQ.isEmpty();
    // With no document the id is null, and an SQL comparison with null matches no row, so the
    // factor is then built from an empty list.
    q.setParam(QStringLiteral("DOKUMENT_ID"),
               maDokument ? Dokument_IBQ.field(QStringLiteral("DOKUMENT_ID")).value() : QVariant());
    q.setParam(QStringLiteral("TYP"), typ);
    q.open();
    const int stopniowy = maDokument ? Dokument_IBQ.field(flaga).asInteger() : 0;
    const double f = PoliczRabatDS(q, stopniowy);
    q.close();
    return f;
}

// The type numbers 0 to 3 in these four methods must match the TYP that setupDefaults writes into
// new rows of the four document discount lists.
double TFDokumentDM::DajRabatDokument() { return rabatDokumentu(0, QStringLiteral("DOK_RABAT_STOPNIOWY")); }
double TFDokumentDM::DajRabatOkna() { return rabatDokumentu(1, QStringLiteral("OKNO_RABAT_STOPNIOWY")); }
double TFDokumentDM::DajRabatDodatki() { return rabatDokumentu(2, QStringLiteral("DODATEK_RABAT_STOPNIOWY")); }
double TFDokumentDM::DajRabatUslugi() { return rabatDokumentu(3, QStringLiteral("USLUGA_RABAT_STOPNIOWY")); }

// ---------------------------------------------------------------------------
// The customer's discounts onto the current window

void TFDokumentDM::KopiujRabaty(zdb::Dataset& zrodlo, zdb::Dataset& cel)
{
    // An empty or closed source returns before the deletion, so the target keeps the rows it had.
    if (!zrodlo.isOpen() || zrodlo.isEmpty()) return;
    cel.checkBrowseMode();
    cel.first();
    while (!cel.isEmpty()) cel.deleteRecord();
    zrodlo.first();
    while (!zrodlo.eof()) {
        // For OknoRabat_IBQ the insert runs the afterInsert handler, which fills in the document
        // and window ids and a zero RABAT; the loop below then overwrites that zero.
        cel.insert();
        for (const char* f : {"CENNIK_SYMBOL", "NAZWA", "RABAT"})
            cel.field(QString::fromLatin1(f)).setValue(zrodlo.field(QString::fromLatin1(f)).value());
        cel.post();
        zrodlo.next();
    }
    cel.close();
    cel.open();
}

// The flag has to be written before the discount is computed, because it is read back from the
// window row. The window is left in edit state, so posting it is up to the caller.
void TFDokumentDM::wstawRabatKlienta(zdb::Dataset& rabaty, const QString& flagaKlienta)
{
    zdb::Dataset& okno = Okno_IBQ;
    if (!okno.isEditing()) okno.edit();
    const QVariant flaga = Klient_IBQ.isOpen() && !Klient_IBQ.isEmpty() ? Klient_IBQ.field(flagaKlienta).value()
                                                                       : QVariant();
    okno.field(QStringLiteral("RABAT_STOPNIOWY")).setValue(flaga);
    KopiujRabaty(rabaty, OknoRabat_IBQ);
    const double f = PoliczRabatDS(OknoRabat_IBQ, okno.field(QStringLiteral("RABAT_STOPNIOWY")).asInteger());
    // Turns the factor into a signed percentage: 0.9 becomes -10 and 1.0 becomes 0.
    okno.field(kRabat).setDouble((f - 1.0) * 100.0);
    // The sash, feature and window add-on rows show prices with the window's discount.
    for (zdb::Dataset* ds : {&Skrzydlo_IBQ, &SkrzydloCecha_IBQ, &oknododatek_ibq}) ds->refreshCalcFields();
}

void TFDokumentDM::WstawRabatPCV() { wstawRabatKlienta(RabatPCV_IBQ, QStringLiteral("RABATPCV_STOPNIOWY")); }
void TFDokumentDM::WstawRabatAlu() { wstawRabatKlienta(RabatAlu_IBQ, QStringLiteral("RABATALU_STOPNIOWY")); }
void TFDokumentDM::WstawRabatDrewno() { wstawRabatKlienta(RabatDrewno_IBQ, QStringLiteral("RABATDREWNO_STOPNIOWY")); }
void TFDokumentDM::WstawRabatRoleta() { wstawRabatKlienta(RabatRoleta_IBQ, QStringLiteral("RABATROLETA_STOPNIOWY")); }

// ---------------------------------------------------------------------------
// Dealer discounts of sashes

QString TFDokumentDM::DajRabatDealerskiSkrzydlaStr(zdb::Dataset& ds)
{
    // Zero discounts are skipped, so 10, 0 and 5 give two entries. Each entry ends with a comma
    // and a blank, which the final chop removes; with no entries the string stays empty.
    QString s;
    for (const char* f : {"RABAT1", "RABAT2", "RABAT3"}) {
        const double v = ds.field(QString::fromLatin1(f)).asDouble();
        if (v != 0.0) s += LiczbaTekst(v, FormatKwot()) + QStringLiteral("%, ");
    }
    s.chop(2);
    return s;
}

QString TFDokumentDM::DajRabatDealerskiWszystkichSkrzydelStr()
{
    zdb::Dataset& q = mainDM().IBQuery1();
    q.close();
    // Each combination once, in the order of the first sash that carries it.
    const QString sql = QStringLiteral(
        "select rabat1,rabat2,rabat3 from skrzydlo where okno_id = :OKNO_ID "
        "group by rabat1,rabat2,rabat3 order by min(skrzydlo_id)");
    if (q.sql() != sql) q.setSql(sql);
    q.setParam(QStringLiteral("OKNO_ID"), Okno_IBQ.isOpen() && !Okno_IBQ.isEmpty()
                                              ? Okno_IBQ.field(QStringLiteral("OKNO_ID")).value() : QVariant());
    q.open();
    QString s;
    q.first();
    while (!q.eof()) {
        s += DajRabatDealerskiSkrzydlaStr(q) + QStringLiteral(" ; ") + QStringLiteral(" ");
        q.next();
    }
    q.close();
    s.chop(2);
    return s;
}

// ---------------------------------------------------------------------------
// Currencies

double TFDokumentDM::DajKurs()
{
    // The result is the reciprocal of KURS: a rate of 4 gives 0.25. A missing document or a zero
    // rate gives 1, which also avoids dividing by zero.
    if (!Dokument_IBQ.isOpen() || Dokument_IBQ.isEmpty()) return 1.0;
    const double kurs = Dokument_IBQ.field(QStringLiteral("KURS")).asDouble();
    return kurs == 0.0 ? 1.0 : 1.0 / kurs;
}

std::optional<double> TFDokumentDM::Wal1NaWal2(Currency kwota)
{
    const QString w2 = mainDM().Ustawienie(QStringLiteral("WALUTA2")).toString();
    const bool maDokument = Dokument_IBQ.isOpen() && !Dokument_IBQ.isEmpty();
    const QString waluta = maDokument ? Dokument_IBQ.field(QStringLiteral("WALUTA")).asString() : QString();
    // This test must come first: with no document and no second currency both strings are empty,
    // and the amount is returned unchanged instead of as zero.
    if (w2 == waluta) return kwota.toDouble();
    if (w2.isEmpty()) return 0.0;
    // A second currency without a usable rate (unknown: -1, or 0) has no amount.
    const double kursW2 = mainDM().DajKursWal(w2);
    // Written as a negation so that a NaN rate is rejected too.
    if (!(kursW2 > 0.0)) return std::nullopt;
    double kurs = maDokument ? Dokument_IBQ.field(QStringLiteral("KURS")).asDouble() : 1.0;
    if (kurs == 0.0) kurs = 1.0;
    // Converts through the common base of both rates: 100 at a document rate of 4 and a second
    // rate of 5 gives 80.
    return kwota.toDouble() * kurs / kursW2;
}

QString TFDokumentDM::Wal1NaWal2Str(Currency kwota)
{
    const std::optional<double> v = Wal1NaWal2(kwota);
    // An amount without a usable rate becomes an empty text, so it can't be mistaken for a real
    // zero.
    if (!v) return QString();
    return FormatKwot().formatNumber(*v, 15, 2) + QLatin1Char(' ') +
           mainDM().Ustawienie(QStringLiteral("WALUTA2")).toString();
}

double TFDokumentDM::DajVATZlec()
{
    return mainDM().Ustawienie(QStringLiteral("VAT_ZLEC")).toDouble();
}

const MoneyFormat& TFDokumentDM::FormatKwot() const
{
    // A format set on this module takes precedence over the program-wide one.
    return m_formatKwot ? *m_formatKwot : ProgramMoneyFormat();
}

void TFDokumentDM::UstawWaluteFormatu()
{
    // Changes the program-wide format, so the currency applies beyond this document. Without a
    // current document the previous currency stays in place.
    if (Dokument_IBQ.isOpen() && !Dokument_IBQ.isEmpty())
        ProgramMoneyFormat().currencyString = Dokument_IBQ.field(QStringLiteral("WALUTA")).asString();
}
