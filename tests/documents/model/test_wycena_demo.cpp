// The demo offer and order as the demo installation has them (drawings in
// OKNO.RYS), priced end to end: every stored price and every total of the
// run, against the figures the same run gave before the document lists were
// indexed, unchanged rows went unwritten and the lookups of a run were kept
// for its length (with sash prices stored half away from zero: 1352.85 x 0.9
// = 1217.565 is stored as 1217.57). Pricing a second time changes nothing. The feature list
// reads the rows its joined select reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/Common.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/UDokumentSuma.h"
#include "documents/model/UWycena.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"

#include "../DokumentModuleFixture.h"

namespace {

// The tests share one pattern: open a document in dm, price it, and turn what is stored and summed
// into lines of text that can be compared with kWyniki. ceny reads the rows back by SQL, sumy has
// the summary class total them, and wiadomosci supplies the text shown when a run raised messages.
// The lines of ceny come first and those of sumy second, so both the order inside each helper and
// the order of the two calls belong to the expected figures.
class WycenaDemo : public DokumentModuleTest {
protected:
    // Every stored price of a document's rows, one line per row, in key order.
    QStringList ceny(int dok)
    {
        // The order of the tables here is the order of lines in kWyniki, and the columns are split
        // at single spaces. In the skrzydlo rows the discounts apply one after another: sash 404
        // goes 1124.78 x 0.95 x 0.98 = 1047.17, where a joint 7 % would give 1046.05.
        const struct { const char* tabela; const char* klucz; const char* kolumny; } tabele[] = {
            {"skrzydlo", "skrzydlo_id", "okno_cena_tab okno_cena okno_marza rabat1 rabat2 rabat3 zmiana"},
            {"skrzydlocecha", "skrzydlocecha_id", "cennik_symbol ilosc szer wys cena cena_cen marza"},
            {"oknododatek", "oknododatek_id", "ilosc cena cena_cen marza jm"},
            {"okno", "okno_id", "cena cena_cen marza"},
            {"dodatek", "dodatek_id", "ilosc cena cena_cen marza"},
        };
        QStringList out;
        for (const auto& t : tabele) {
            QStringList cz;
            // In SQL a null operand makes the whole concatenation null, so one empty column would
            // wipe out its line; a null is shown as '-' instead. The NULL in some expected rows is
            // therefore stored text. The cast keeps the digits of the column's scale, as in
            // 25.0000.
            for (const QString& k : QString::fromLatin1(t.kolumny).split(' '))
                cz << "coalesce(cast(" + k + " as varchar(30)), '-')";
            // Reads in the default transaction, so rows written there by a run are seen before any
            // commit.
            zdb::Statement s(*db, &db->defaultTransaction());
            // Table and column names cannot be bound as parameters, so they are put into the text;
            // the document number is bound. Ordering by the key keeps the lines in a fixed order
            // from run to run.
            s.prepare(QStringLiteral("select %1 || ': ' || %2 from %3 where dokument_id = :D order by %1")
                          .arg(QString::fromLatin1(t.klucz), cz.join(" || ' ' || "), QString::fromLatin1(t.tabela)));
            s.setParam("D", dok);
            s.execute();
            std::vector<QVariant> row;
            while (s.fetch(row)) out << QString::fromLatin1(t.tabela) + ' ' + row[0].toString();
            s.closeCursor();
        }
        return out;
    }

    // Every total of the document's summary, one line per element and rate.
    QStringList sumy()
    {
        // The totals are filled by sumuj, so it has to run before any element is read. If it
        // fails, the test is marked as failed with the text from Blad and goes on.
        TDokumentSuma suma(dm.get());
        EXPECT_TRUE(suma.sumuj()) << suma.Blad().toStdString();
        QStringList out;
        // The pointers refer to members of suma and are valid while it lives. An element without
        // VAT rates gives no line, which is why zamuslug is absent from both expected lists.
        const struct { const char* nazwa; TElementSuma* e; } elementy[] = {
            {"okna", &suma.Okna}, {"dodatki", &suma.Dodatki}, {"uslugi", &suma.Uslugi},
            {"dokument", &suma.Dokument}, {"zamuslug", &suma.ZamUslug}, {"zlecenie", &suma.Zlecenie}};
        for (const auto& el : elementy) {
            TElementSuma& e = *el.e;
            for (int i = 0; i < e.vat.Count(); ++i) {
                const TVat& v = e.vat[i];
                // Each arg call fills the lowest markers still left: name, rate, then nine amounts
                // for %3 to %11, and the tenth in a call of its own for %12. The percent sign
                // before the colon is literal, as no digit follows it.
                out << QStringLiteral("%1 %2%: %3 %4 %5 %6 %7 %8 %9 %10 %11 %12")
                           .arg(QString::fromLatin1(el.nazwa)).arg(v.vat)
                           .arg(v.netto.toString(2), v.brutto.toString(2), v.netto_z_rabatem.toString(2),
                                v.brutto_z_rabatem.toString(2), v.netto_z_marza.toString(2), v.brutto_z_marza.toString(2),
                                v.netto_z_marza_z_rabatem.toString(2), v.brutto_z_marza_z_rabatem.toString(2),
                                v.netto_cen.toString(2))
                           .arg(v.brutto_cen.toString(2));
            }
        }
        return out;
    }

    // Used as failure text, so that an unexpected message shows its caption and wording and not
    // just that the list was not empty.
    QString wiadomosci() const
    {
        QString out;
        for (const auto& m : messages.messages) out += m.caption + ": " + m.text + "\n";
        return out;
    }
};

// Prices and totals after a run: the stored rows (key: columns), then the
// totals per element and VAT rate (netto, brutto, with discount, with margin,
// with margin and discount, catalogue).
const struct { int dok; QStringList wynik; } kWyniki[] = {
    {200, {
         "skrzydlo 400: 864.00 777.60 25.0000 -10.00 0.00 0.00 0",
         "skrzydlo 401: 2041.20 1837.08 25.0000 -10.00 0.00 0.00 0",
         "skrzydlocecha 1000: OP_5KOM 0.000 0 0 0.00 0.00 20.0000",
         "skrzydlocecha 1001: SZ_4164 1.515 1090 1390 120.00 120.00 20.0000",
         "skrzydlocecha 1002: KOL_BIALY 0.000 0 0 864.00 864.00 20.0000",
         "skrzydlocecha 1003: OK_STD 1.000 0 0 0.00 0.00 20.0000",
         "skrzydlocecha 1004: KL_BIALA 1.000 0 0 0.00 0.00 20.0000",
         "skrzydlocecha 1005: NULL 0.000 0 0 0.00 0.00 0.0000",
         "skrzydlocecha 1006: OP_5KOM 0.000 0 0 0.00 0.00 20.0000",
         "skrzydlocecha 1007: SZ_4164 2.180 1690 1290 120.00 120.00 20.0000",
         "skrzydlocecha 1008: KOL_DAB 25.000 0 0 2041.20 2041.20 20.0000",
         "skrzydlocecha 1009: OK_STD 1.000 0 0 0.00 0.00 20.0000",
         "skrzydlocecha 1010: KL_BIALA 2.000 0 0 0.00 0.00 20.0000",
         "skrzydlocecha 1011: PAR_ZEW 1.850 1850 0 76.50 85.00 25.0000",
         "oknododatek 500: 0.000 154.00 154.00 20.00 SZT",
         "okno 300: 959.40 1045.80 230.76",
         "okno 301: 2750.51 2970.35 649.03",
         "dodatek 600: 0.000 186.00 186.00 20.00",
         "dodatek 601: 0.000 150.00 150.00 20.00",
         "okna 23%: 4669.31 5743.25 4669.31 5743.25 5779.86 7109.22 5490.86 6753.76 5061.95 6226.20",
         "dodatki 23%: 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
         "uslugi 8%: 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
         "dokument 23%: 4669.31 5743.25 4669.31 5743.25 5490.86 6753.76 5490.86 6753.76 0.00 0.00",
         "dokument 8%: 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
         "zlecenie 23%: 4669.31 5743.25 0.00 0.00 0.00 0.00 0.00 0.00 5061.95 6226.20",
    }},
    {201, {
         "skrzydlo 402: 1352.85 1217.57 25.0000 -10.00 0.00 0.00 0",
         "skrzydlo 403: 475.20 475.20 30.0000 0.00 0.00 0.00 0",
         "skrzydlo 404: 1124.78 1047.17 20.0000 -5.00 -2.00 0.00 0",
         "skrzydlocecha 1012: OP_7KOM 0.000 0 0 0.00 0.00 20.0000",
         "skrzydlocecha 1013: SZ_3SZ 1.651 790 2090 210.00 210.00 20.0000",
         "skrzydlocecha 1014: KOL_BIALY 0.000 0 0 1352.85 1352.85 20.0000",
         "skrzydlocecha 1015: OK_STD 1.000 0 0 0.00 0.00 20.0000",
         "skrzydlocecha 1016: KL_KLUCZ 1.000 0 0 45.00 45.00 20.0000",
         "skrzydlocecha 1017: NULL 0.000 0 0 0.00 0.00 0.0000",
         "skrzydlocecha 1018: KOL_BIALY 0.000 0 0 475.20 475.20 20.0000",
         "skrzydlocecha 1019: NAP_TASMA 1.000 0 0 0.00 0.00 20.0000",
         "skrzydlocecha 1020: OP_ALU 0.000 0 0 0.00 0.00 20.0000",
         "skrzydlocecha 1021: SZ_4164 0.970 890 1090 120.00 120.00 20.0000",
         "skrzydlocecha 1022: KOL_RAL 10.000 0 0 1124.78 1124.78 20.0000",
         "skrzydlocecha 1023: OK_ALU 1.000 0 0 177.48 192.60 20.0000",
         "skrzydlocecha 1024: KL_BIALA 1.000 0 0 0.00 0.00 20.0000",
         "skrzydlocecha 1025: NULL 0.000 0 0 0.00 0.00 0.0000",
         "oknododatek 501: 0.950 76.50 85.00 25.00 M",
         "okno 302: 2157.16 2300.51 543.46",
         "okno 303: 1453.53 1546.26 290.71",
         "dodatek 602: 3.180 60.00 60.00 20.00",
         "dodatek 603: 3.180 35.00 35.00 20.00",
         "dodatek 604: 0.000 200.00 200.00 20.00",
         "okna 23%: 3610.69 4441.15 3610.69 4441.15 4444.86 5467.18 4444.86 5467.18 3846.77 4731.53",
         "uslugi 8%: 302.10 326.26 302.10 326.26 362.52 391.52 362.52 391.52 302.10 326.26",
         "uslugi 23%: 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
         "dokument 23%: 3610.69 4441.15 3610.69 4441.15 4444.86 5467.18 4444.86 5467.18 0.00 0.00",
         "dokument 8%: 302.10 326.26 302.10 326.26 362.52 391.52 362.52 391.52 0.00 0.00",
         "zlecenie 23%: 3610.69 4441.15 0.00 0.00 0.00 0.00 0.00 0.00 3846.77 4731.53",
    }},
};

TEST_F(WycenaDemo, PricingTheDemoDocumentsGivesThePricesAndTotalsItGaveBefore)
{
    for (const auto& w : kWyniki) {
        SCOPED_TRACE(w.dok);
        // The figures are meant for windows with drawings. If the document has none, the test
        // stops here instead of failing later on prices that are hard to trace.
        ASSERT_FALSE(db->queryValue("select first 1 rys from okno where dokument_id = :D and rys is not null",
                                    {{"D", w.dok}}).toByteArray().isEmpty());
        dm = std::make_unique<TFDokumentDM>(ctx);
        dm->OpenTables(w.dok, "PL");
        // Kept from before pricing and compared after each pass, so a run that adds or drops a
        // window is noticed.
        const int okna = dm->Okno_IBQ.recordCount();
        ASSERT_GT(okna, 0);
        // The second pass starts from the rows the first one stored and must give the same lines.
        // A discount taken again from a reduced price would show here: sash 402 would go from
        // 1217.57 to 1095.81.
        for (int przebieg = 0; przebieg < 2; ++przebieg) {
            SCOPED_TRACE(przebieg);
            dm->WycenWszystko();
            EXPECT_TRUE(messages.messages.empty()) << wiadomosci().toStdString();
            EXPECT_EQ(dm->Okno_IBQ.recordCount(), okna);
            // The lines can be checked against each other. For document 200, 2 x 959.40 + 2750.51
            // = 4669.31 net, and x 1.23 = 5743.25 gross. For document 201 the services are rounded
            // row by row: 190.80 and 111.30 net give 206.06 + 120.20 = 326.26, while 302.10 x 1.08
            // would round to 326.27.
            const QStringList wynik = ceny(w.dok) + sumy();
            // Equal lengths are required before the loop below, which indexes both lists by the
            // same i.
            ASSERT_EQ(wynik.size(), w.wynik.size()) << wynik.join('\n').toStdString();
            for (int i = 0; i < wynik.size(); ++i) EXPECT_EQ(wynik[i].toStdString(), w.wynik[i].toStdString());
        }
        // Drops what was written in the default transaction, so the next document is priced from
        // the data as it was before this one.
        db->defaultTransaction().rollback();
        messages.messages.clear();
    }
}

// A pricing run reads a system parameter and a script once; the next run
// sees the catalogue as changed meanwhile.
TEST_F(WycenaDemo, LookupsOfARunLastForTheRunOnly)
{
    // The script returns 1, so with CenaM2 at 450 the formula below gives 451.
    db->executeSql("insert into script (nazwa, script) values ('dodaj', '1')");
    dm = std::make_unique<TFDokumentDM>(ctx);
    dm->OpenTables(200, "PL");   // the first sash is PCV70: CenaM2 450
    const QString fx = QStringLiteral("CenaM2 + skrypt('dodaj');");
    // Changes both lookups at once, with values that tell them apart. After the first change a
    // fresh read gives 500 + 2 = 502; a stale parameter alone would give 452, a stale script alone
    // 501.
    auto zmien = [&](int cena, const char* skrypt) {
        db->executeSql("update system_param set wartosc = :W where sys_symbol = 'PCV70' and nazwa = 'CenaM2'", {{"W", cena}});
        db->executeSql("update script set script = :S where nazwa = 'dodaj'", {{"S", QString(skrypt)}});
    };
    {
        // The run lasts as long as wToku, so the inner block sets its end. wToku is declared after
        // wycena and is therefore destroyed before it.
        TWycen wycena(dm.get());
        TWycenaWToku wToku(wycena, dm->Formuly());
        EXPECT_EQ(dm->Formuly().policzFx(fx, fxCechy), 451);
        zmien(500, "2");
        // The rows now hold 500 and 2, yet the result stays 451, because both values were already
        // looked up in this run.
        EXPECT_EQ(dm->Formuly().policzFx(fx, fxCechy), 451);
    }
    // Outside a run every formula reads the database.
    EXPECT_EQ(dm->Formuly().policzFx(fx, fxCechy), 502);
    {
        TWycen wycena(dm.get());
        TWycenaWToku wToku(wycena, dm->Formuly());
        // The change comes after the run has begun but before its first formula. The expected 603
        // = 600 + 3 shows that these lookups are read at first use, not when wToku is created.
        zmien(600, "3");
        EXPECT_EQ(dm->Formuly().policzFx(fx, fxCechy), 603);
    }
    EXPECT_TRUE(messages.messages.empty()) << wiadomosci().toStdString();
}

// Another workstation commits a price change in the middle of a run: the
// run prices every window from the list as it was when the run began (the
// oak colour of window 301 stays at 25 %, as in a run without the change),
// and the next run prices from the changed list.
TEST_F(WycenaDemo, ARunPricesEveryWindowFromOneList)
{
    // A second connection has a transaction of its own, so its commit reaches the database without
    // touching the one the run works in.
    const std::unique_ptr<zdb::Database> inny = tdb.connect();
    dm = std::make_unique<TFDokumentDM>(ctx);
    dm->OpenTables(200, "PL");
    bool zmieniono = false;
    // The handler already set is kept and called first from the replacement, so that the dataset
    // behaves as it does without the test.
    const zdb::Dataset::Event poprzedni = dm->Okno_IBQ.afterScroll;
    dm->Okno_IBQ.afterScroll = [&](zdb::Dataset& d) {
        if (poprzedni) poprzedni(d);
        // Window 300 is priced; window 301 is next.
        if (zmieniono || d.field("OKNO_ID").asInteger() != 301) return;
        inny->executeSql("update cennik set cena = 30 where cennik_symbol = 'KOL_DAB'", {}, &inny->defaultTransaction());
        // Without the commit the new price would stay invisible to the pricing connection, and
        // unchanged results would prove nothing about the run.
        inny->defaultTransaction().commit();
        zmieniono = true;
    };
    dm->WycenWszystko();
    // If the scroll to window 301 did not happen, the prices would match for the wrong reason, so
    // the test stops here.
    ASSERT_TRUE(zmieniono);
    EXPECT_TRUE(messages.messages.empty()) << wiadomosci().toStdString();
    // The first entry of kWyniki must be document 200. Row 1008 is the telling one: it has to keep
    // 25.000 although the list already says 30.
    const QStringList wynik = ceny(200) + sumy();
    ASSERT_EQ(wynik.size(), kWyniki[0].wynik.size()) << wynik.join('\n').toStdString();
    for (int i = 0; i < wynik.size(); ++i) EXPECT_EQ(wynik[i].toStdString(), kWyniki[0].wynik[i].toStdString());

    // The replacement refers to local variables of this test, while dm belongs to the fixture, so
    // the earlier handler is put back.
    dm->Okno_IBQ.afterScroll = poprzedni;
    dm->WycenWszystko();
    // The changed list price appears in the ilosc column, 25.000 becoming 30.000, while both
    // prices of the row stay at 2041.20.
    EXPECT_TRUE(ceny(200).contains("skrzydlocecha 1008: KOL_DAB 30.000 0 0 2041.20 2041.20 20.0000"))
        << ceny(200).join('\n').toStdString();
}

TEST_F(WycenaDemo, FeatureListReadsTheRowsOfItsJoinedSelect)
{
    // A feature whose item has a picture, one with no catalogue row and no
    // names, and one with the same LP as another of its sash.
    db->executeSql("update cennik set picture = :P where cennik_symbol = 'SZ_4164'", {{"P", QByteArray("\x89PNG\0\x01", 6)}});
    // Sash 400 gets a feature whose symbols are meant to match nothing in the outer joins, so the
    // joined columns come back null. Its LP of 2 is shared with another row, which puts the second
    // sort key to use.
    db->executeSql("insert into skrzydlocecha (skrzydlocecha_id, skrzydlo_id, dokument_id, cecha_symbol, cennik_symbol, lp) "
                   "values (1900, 400, 200, 'BRAK', 'BRAK_POZ', 2)");
    // The language is passed to OpenTables, so each language gets a newly opened module.
    for (const char* jezyk : {"PL", "EN"}) {
        SCOPED_TRACE(jezyk);
        dm = std::make_unique<TFDokumentDM>(ctx);
        dm->OpenTables(200, jezyk);
        zdb::Dataset& sc = dm->SkrzydloCecha_IBQ;
        zdb::Statement s(*db, &db->defaultTransaction());
        // This select is the reference for the dataset. The outer joins keep features without a
        // name, unit or catalogue row, and skrzydlocecha_id settles the order where LP is equal.
        s.prepare("select sc.*, jmn.nazwa jmn, c.jm, c.picture, chn.nazwa cecha_nazwa, cn.nazwa cennik_nazwa "
                  "from skrzydlocecha sc "
                  "left outer join cecha_nazwa chn on sc.cecha_symbol = chn.cecha_symbol and chn.jezyk = :JEZYK "
                  "left outer join cennik_nazwa cn on sc.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK "
                  "left outer join cennik c on c.cennik_symbol = sc.cennik_symbol "
                  "left outer join jm_nazwa jmn on c.jm = jmn.jm and jmn.jezyk = :JEZYK "
                  "where sc.skrzydlo_id = :S order by sc.lp, sc.skrzydlocecha_id");
        int wiersze = 0;
        // Moving through windows and sashes makes the detail datasets follow, so sc holds the
        // features of the current sash when it is compared.
        for (dm->Okno_IBQ.first(); !dm->Okno_IBQ.eof(); dm->Okno_IBQ.next())
        for (dm->Skrzydlo_IBQ.first(); !dm->Skrzydlo_IBQ.eof(); dm->Skrzydlo_IBQ.next()) {
            s.setParam("JEZYK", QString(jezyk));
            s.setParam("S", dm->Skrzydlo_IBQ.field("SKRZYDLO_ID").value());
            s.execute();
            std::vector<QVariant> row;
            int r = 0;
            while (s.fetch(row)) {
                // Keeps valueAt below within the rows of the dataset if the select returns more of
                // them.
                ASSERT_LT(r, sc.recordCount());
                const auto& kolumny = s.columns();
                // Calculated fields have no column in the select, so they are left out of the
                // count.
                ASSERT_EQ(int(kolumny.size()), sc.fieldCount() - int(std::count_if(sc.fieldDefs().begin(), sc.fieldDefs().end(),
                                                                                 [](const zdb::FieldDef& d) { return d.calculated; })));
                for (size_t k = 0; k < kolumny.size(); ++k) {
                    const int fi = sc.fieldIndex(kolumny[k].name);
                    // A field has to stand at the same position as its column, not merely exist.
                    // This also makes the index k valid for fieldDefs on the next line.
                    ASSERT_EQ(fi, int(k)) << kolumny[k].name.toStdString();
                    EXPECT_EQ(sc.fieldDefs()[k].type, kolumny[k].type) << kolumny[k].name.toStdString();
                    // The statement delivers NUMERIC as a scaled integer, so the expected value is
                    // divided by a power of ten: 25000 with scale 3 becomes 25.0. A null is
                    // compared as it is.
                    const QVariant mam = sc.valueAt(r, fi);
                    // The dataset gives NUMERIC values as double.
                    const QVariant chce = kolumny[k].type == zdb::FieldType::Numeric && row[k].isValid()
                                              ? QVariant(double(row[k].toLongLong()) / std::pow(10.0, kolumny[k].scale))
                                              : row[k];
                    EXPECT_EQ(mam, chce) << kolumny[k].name.toStdString() << " row " << r;
                }
                ++r;
                ++wiersze;
            }
            // The same prepared statement is executed again for the next sash, so its cursor is
            // closed first.
            s.closeCursor();
            // The loop above goes by the rows of the select; this catches surplus rows in the
            // dataset.
            EXPECT_EQ(r, sc.recordCount());
        }
        // Document 200 has 12 features, 1000 to 1011, and the inserted one makes 13. The count
        // also fails if the walk visited no sash and so compared nothing.
        EXPECT_EQ(wiersze, 13);
    }
}

}  // namespace
