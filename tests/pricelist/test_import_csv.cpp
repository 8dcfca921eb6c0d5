// Item import from ';' files: decoding, splitting, and the import on a demo
// copy (all lines stored, or nothing when any line is bad).

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "common/Common.h"
#include "common/Translate.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "pricelist/ImportCsvLogika.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/ImportDialogi.h"
#include "support/GdyPokazany.h"
#include "support/TestDatabase.h"

using namespace cennik;

TEST(ImportCsvTekst, DecodesEachEncodingOfLodz)
{
    // Three of the four letters lie outside ASCII, so a wrong choice of encoding shows at once. In
    // UTF-8 the word takes seven bytes, in UTF-16 eight and in Windows-1250 four.
    const QString lodz = QStringLiteral("Łódź");
    // These encoders write no byte order mark by default, so the cases below put the mark in front
    // by hand.
    QStringEncoder u16le(QStringEncoder::Utf16LE), u16be(QStringEncoder::Utf16BE);
    // Two rows carry no mark, and the bytes alone must tell them apart. The last one starts with
    // 0xA3, which in UTF-8 can only continue a character and never begin one, so it cannot be
    // taken for UTF-8.
    const struct { const char* nazwa; QByteArray bajty; } przypadki[] = {
        {"utf8", lodz.toUtf8()},
        {"utf8 bom", QByteArray("\xEF\xBB\xBF") + lodz.toUtf8()},
        {"utf16le bom", QByteArray("\xFF\xFE") + QByteArray(u16le(lodz))},
        {"utf16be bom", QByteArray("\xFE\xFF") + QByteArray(u16be(lodz))},
        {"cp1250", QByteArray("\xA3\xF3\x64\x9F")},
    };
    // Comparing with the bare word also checks that the mark is dropped: a kept U+FEFF would give
    // five characters instead of four.
    for (const auto& p : przypadki) EXPECT_EQ(DecodeCsvText(p.bajty), lodz) << p.nazwa;
    // Plain ASCII is the same text whichever way it is read.
    EXPECT_EQ(DecodeCsvText("A1;B"), QStringLiteral("A1;B"));
}

TEST(ImportCsvTekst, SplitsOutsideQuotes)
{
    // A ";" ends a field, so one at the end of the line adds no empty field: ";;" gives two empty
    // fields, while "a;;b" keeps the empty one in the middle. Inside quotes a doubled quote stands
    // for one, and text after the closing quote is joined on up to the next ";", so "a"b" gives
    // ab". A quoted field that is never closed runs to the end of the line and takes its ";"
    // along.
    const struct { QString linia; QStringList pola; } przypadki[] = {
        {"A1;Szyba;12,50;PLN;szt;23%", {"A1", "Szyba", "12,50", "PLN", "szt", "23%"}},
        {"A1;Szyba;12,50;PLN;szt;23%;", {"A1", "Szyba", "12,50", "PLN", "szt", "23%"}},
        {"A2;\"Okno; \"\"duże\"\"\";1;PLN;szt;23", {"A2", "Okno; \"duże\"", "1", "PLN", "szt", "23"}},
        // A quote inside a field is part of the text; only a field's first
        // character (blanks before it aside) opens a quoted field.
        {"U1;Uszczelka 3/4\";2;PLN;szt;23", {"U1", "Uszczelka 3/4\"", "2", "PLN", "szt", "23"}},
        {"S1;Szyba \"Float\" 4mm;1;PLN", {"S1", "Szyba \"Float\" 4mm", "1", "PLN"}},
        {"5\";\"a\"b\";x\"", {"5\"", "ab\"", "x\""}},
        {"A3; \"x;y\";1", {"A3", "x;y", "1"}},
        {"A4;\"nie zamknięty;1", {"A4", "nie zamknięty;1"}},
        {";;", {"", ""}},
        {"a;;b", {"a", "", "b"}},
        {"x", {"x"}},
    };
    for (const auto& p : przypadki) EXPECT_EQ(SplitCsvLine(p.linia), p.pola) << p.linia.toStdString();
}

TEST(ImportCsvTekst, ParsesALineOrNamesTheFault)
{
    CsvPozycja p;
    QString powod;
    // One line covers the tolerated forms: blanks around fields, a decimal comma, a unit in small
    // letters, "%" after the VAT rate and a closing ";". The number 4 is the caller's line number,
    // handed through to the item.
    ASSERT_TRUE(ParseCsvLine(" A1 ; Szyba ;12,50;PLN; szt ;23%;", 4, p, powod));
    EXPECT_EQ(p.linia, 4);
    EXPECT_EQ(p.symbol, "A1");
    EXPECT_EQ(p.nazwa, "Szyba");
    // The raw value counts ten-thousandths: 12.50 * 10000 = 125000, and likewise 23 gives 230000
    // for the VAT rate.
    EXPECT_EQ(p.cena.raw(), 125000);
    EXPECT_EQ(p.jm, "SZT");
    EXPECT_EQ(p.vat.raw(), 230000);

    // In order: too few fields, a letter in the price, a VAT rate that is no number, and a seventh
    // field with content. The last differs from the accepted line above, where the final ";" has
    // nothing after it.
    for (const char* zla : {"A1;Szyba;12,50", "A1;Szyba;12,5x;PLN;szt;23", "A1;Szyba;1;PLN;szt;abc",
                            "A1;Szyba;1;PLN;szt;23;7"}) {
        // Cleared for each line, so that a reason left by the previous one cannot satisfy the
        // check below.
        powod.clear();
        EXPECT_FALSE(ParseCsvLine(zla, 1, p, powod)) << zla;
        EXPECT_FALSE(powod.isEmpty()) << zla;
    }
}

namespace {

// Members are destroyed in reverse order, so the connection closes before the database copy it was
// opened on goes away. The tests get a fresh fixture each and do not see one another's rows.
struct CsvNaBazie : ::testing::Test {
    testing_support::TestDatabase tdb;
    std::unique_ptr<zdb::Database> db = tdb.connect();

    int liczba(const QString& sql, const QVariantMap& p = {})
    {
        return db->queryValue(sql, p).toInt();
    }
    int pozycjeGrupy() { return liczba("select count(*) from cennik where grupa_symbol = 'G_SZYBY'"); }
    // With no rows in the group max(lp) is null, which toInt turns into 0.
    int maxLp() { return liczba("select max(lp) from cennik where grupa_symbol = 'G_SZYBY'"); }
    // Names are stored under language PL here; the dialog test at the end uses EN to show that the
    // language comes from the caller.
    WynikImportuCsv importuj(const QString& tekst)
    {
        return ImportujCsv(*db, db->defaultTransaction(), "G_SZYBY", "PL", tekst);
    }
};

}  // namespace

TEST_F(CsvNaBazie, StoresEveryLineWithItsNameAndLp)
{
    // LP and the row count are taken before the import, so the expectations do not depend on what
    // the demo data holds.
    const int lp0 = maxLp();
    const int n0 = pozycjeGrupy();
    // Four lines with mixed line ends: an item, an empty line, a line of blanks, and an item whose
    // symbol is empty. Only the first and the last give rows.
    const auto w = importuj("A1;Szyba;12,50;PLN;szt;23%\r\n\r\n   \n;\"Okno; \"\"duże\"\"\";3;EUR;m2;8;\n");
    ASSERT_TRUE(w.ok()) << OpisBledowCsv(w.bledy).toStdString();
    EXPECT_EQ(w.dodane, 2);
    db->defaultTransaction().rollbackRetaining();   // committed: a rollback keeps the rows
    EXPECT_EQ(pozycjeGrupy(), n0 + 2);

    // One text holds all the columns to check: price 12.50 * 100 = 1250, unit, currency, VAT, LP,
    // and then four flags run together. "1100" means do_okna and do_oferty are set while tab and
    // ukryj are not.
    const auto r = db->queryValue("select cast(cena * 100 as integer) || '/' || jm || '/' || waluta || '/' || "
                                  "cast(vat as integer) || '/' || lp || '/' || do_okna || do_oferty || tab || ukryj "
                                  "from cennik where cennik_symbol = 'A1'");
    EXPECT_EQ(r.toString(), QString("1250/SZT/PLN/23/%1/1100").arg(lp0 + 1));
    EXPECT_EQ(db->queryValue("select nazwa from cennik_nazwa where cennik_symbol = 'A1' and jezyk = 'PL'").toString(),
              "Szyba");
    // The empty symbol got digits from the generator; blank lines took no LP.
    const auto sym = db->queryValue("select cennik_symbol from cennik c join cennik_nazwa n using (cennik_symbol) "
                                    "where n.nazwa = 'Okno; \"duże\"'").toString();
    // toLongLong sets the flag only when the whole text is a number, so a symbol with a letter in
    // it would fail.
    bool liczbowy = false;
    sym.toLongLong(&liczbowy);
    EXPECT_TRUE(liczbowy) << sym.toStdString();
    EXPECT_EQ(liczba("select lp from cennik where cennik_symbol = :S", {{"S", sym}}), lp0 + 2);
}

TEST_F(CsvNaBazie, AnyBadLineStoresNothingAndEachIsNamedByLine)
{
    const int n0 = pozycjeGrupy();
    const auto w = importuj("B1;Dobra;1;PLN;szt;23\n"
                            "B2;Krótka;1\n"
                            "\n"
                            "B3;Cena;12,5x;PLN;szt;23\n"
                            "B4;Waluta;1;XYZ;szt;23\n"
                            "SZ_4164;Istnieje;1;PLN;szt;23\n"
                            "B5;Piąta;1;PLN;szt;23\n"
                            "B5;Powtórzona;1;PLN;szt;23\n"
                            "B6;Jednostka;1;PLN;xx;23\n"
                            "B7;Vat;1;PLN;szt;17\n"
                            "B_ZA_DLUGI_SYMBOL;Długi;1;PLN;szt;23\n");
    ASSERT_FALSE(w.ok());
    EXPECT_EQ(w.dodane, 0);
    QList<int> linie;
    for (const auto& b : w.bledy) linie.append(b.linia);
    EXPECT_EQ(linie, (QList<int>{2, 4, 5, 6, 8, 9, 10, 11}));
    for (const auto& b : w.bledy) EXPECT_FALSE(b.powod.isEmpty()) << b.linia;
    EXPECT_TRUE(w.bledy[2].powod.contains("XYZ"));
    EXPECT_TRUE(w.bledy[3].powod.contains("SZ_4164"));
    EXPECT_EQ(w.bledy[7].powod, "symbol: 17 znaków, najwyżej 10");

    // Nothing stored, not even in the open transaction; the transaction still works.
    EXPECT_EQ(pozycjeGrupy(), n0);
    // B1 and the first B5 were good lines, so a partial import would show up here; the name table
    // is checked separately because an item's name is stored there.
    EXPECT_EQ(liczba("select count(*) from cennik where cennik_symbol starting with 'B'"), 0);
    EXPECT_EQ(liczba("select count(*) from cennik_nazwa where nazwa = 'Dobra'"), 0);
    const QString opis = OpisBledowCsv(w.bledy);
    EXPECT_TRUE(opis.startsWith("Nie wczytane pozycje:"));
    EXPECT_TRUE(opis.contains("Linia 5:"));
}

TEST_F(CsvNaBazie, QuotesInsideAFieldAreStoredAsWritten)
{
    const auto w = importuj("Q1;Uszczelka 3/4\";2;PLN;szt;23\n"
                            "Q2;Szyba \"Float\" 4mm;1;PLN;szt;23\n"
                            "Q3;\"Okno; \"\"duże\"\"\";1;PLN;szt;23\n");
    ASSERT_TRUE(w.ok()) << OpisBledowCsv(w.bledy).toStdString();
    // The helper joins columns with ":" and rows with ",", so the order by is needed for a stable
    // text.
    EXPECT_EQ(tdb.rowsAsText("select cennik_symbol, nazwa from cennik_nazwa where cennik_symbol starting with 'Q' "
                             "and jezyk = 'PL' order by 1"),
              "Q1:Uszczelka 3/4\",Q2:Szyba \"Float\" 4mm,Q3:Okno; \"duże\"");
}

TEST_F(CsvNaBazie, ALineTooLongForItsColumnNamesTheFieldAndItsLimit)
{
    // 98 + 1 + 1 characters make exactly 100, but 101 UTF-16 units, since the last character takes
    // two. The L1 line is therefore stored only if the limit counts characters and not units.
    const QString sto = QString(98, QChar('a')) + QStringLiteral("ż") + QString::fromUtf8("\xF0\x9F\x98\x80");
    ASSERT_EQ(sto.size(), 101);   // 100 characters, one of them a surrogate pair
    struct Przypadek {
        QString linia;
        QString powod;   // empty: stored
    };
    // Both limits are tried at the edge and just past it: names of 100 and 101 characters, symbols
    // of 10 and 11. L3 is 102 units long, yet its reason must say 101.
    const Przypadek przypadki[] = {
        {"L1;" + sto + ";1;PLN;szt;23", ""},
        {"L2;" + QString(112, QChar('n')) + ";1;PLN;szt;23", "nazwa: 112 znaków, najwyżej 100"},
        {"L3;" + sto + "b;1;PLN;szt;23", "nazwa: 101 znaków, najwyżej 100"},
        {"LLLLLLLLL4;Dziesięć;1;PLN;szt;23", ""},
        {"LLLLLLLLLL5;Jedenaście;1;PLN;szt;23", "symbol: 11 znaków, najwyżej 10"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.linia.left(20).toStdString());
        // A separate import for each line, because one bad line in a shared file would keep the
        // good ones out as well.
        const auto w = importuj(p.linia);
        if (p.powod.isEmpty()) {
            EXPECT_TRUE(w.ok()) << OpisBledowCsv(w.bledy).toStdString();
        } else {
            ASSERT_EQ(w.bledy.size(), 1);
            EXPECT_EQ(w.bledy[0].powod, p.powod);
        }
    }
    // An exact match on the bound text shows that the name was stored whole, without being cut.
    EXPECT_EQ(liczba("select count(*) from cennik_nazwa where nazwa = :N", {{"N", sto}}), 1);

    // In the interface language.
    const auto lng = LngIni;
    // The language file and code are globals shared with the other tests, so both are kept here
    // and put back after the import.
    const QString kod = UiLanguageCode;
    LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
    UiLanguageCode = "EN";
    const auto w = importuj(przypadki[1].linia + "\n" + przypadki[4].linia);
    // Restored before the assertions: a failing ASSERT leaves the function and would otherwise
    // leave the English texts on for later tests.
    UiLanguageCode = kod;
    LngIni = lng;
    ASSERT_EQ(w.bledy.size(), 2);
    EXPECT_EQ(w.bledy[0].powod.toStdString(), "name: 112 characters, the limit is 100");
    EXPECT_EQ(w.bledy[1].powod.toStdString(), "symbol: 11 characters, the limit is 10");
}

// A savepoint or the commit refused after the rows were written: the import
// fails and nothing of it stays, not even for the next commit of the window.
TEST_F(CsvNaBazie, AFailureAfterTheWritesLeavesNothingForALaterCommit)
{
    db->executeImmediate("create exception E_ODMOWA 'Zatwierdzenie odrzucone'");
    // The exception is committed first, because the trigger below refers to it by name.
    db->defaultTransaction().commit();
    // The database itself refuses a commit while a row F_ODMOWA exists, so the failure comes after
    // all the writes and after the savepoints.
    db->executeImmediate("create trigger T_ODMOWA on transaction commit as begin "
                         "if (exists(select 1 from cennik where cennik_symbol = 'F_ODMOWA')) then exception E_ODMOWA; end");
    db->defaultTransaction().commit();
    // "union all" keeps both counts even when they are equal; a plain union would fold them into
    // one row.
    const QString stan0 = tdb.rowsAsText("select count(*) from cennik union all select count(*) from cennik_nazwa");
    const QString dobry = "F1;Pierwsza;1;PLN;szt;23\nF2;Druga;2;PLN;szt;23\n";
    struct Przypadek {
        const char* nazwa;
        QString plik;
        QStringList odmowy;   // savepoint statements the server refuses
    };
    // Where the rollback to the savepoint is refused too, cleaning up cannot rest on that
    // savepoint. The last case refuses no savepoint statement and leaves the failure to the commit
    // trigger.
    const Przypadek przypadki[] = {
        {"release", dobry, {"release savepoint CSV_IMPORT"}},
        {"release and rollback", dobry, {"release savepoint CSV_IMPORT", "rollback to savepoint CSV_IMPORT"}},
        {"a line's savepoint", dobry + "F3;Zła;1;XYZ;szt;23\n",
         {"savepoint CSV_LINIA", "rollback to savepoint CSV_IMPORT"}},
        {"commit", dobry + "F_ODMOWA;Odmowa;1;PLN;szt;23\n", {}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // The hook compares whole statements, so refusing "savepoint CSV_LINIA" does not touch
        // other statements that name the same savepoint. It holds a reference to the loop's case
        // and is removed before the next one.
        zdb::setSavepointFaultHook([&p](const QString& sql) {
            if (p.odmowy.contains(sql)) throw zdb::DbError("odmowa: " + sql);
        });
        EXPECT_THROW(importuj(p.plik), zdb::DbError);
        zdb::setSavepointFaultHook({});
        // Rows still pending in the transaction would become permanent here and change the counts
        // compared below.
        db->defaultTransaction().commitRetaining();   // as the window's next refresh does
        EXPECT_EQ(tdb.rowsAsText("select count(*) from cennik union all select count(*) from cennik_nazwa"), stan0);
    }
    // The transaction goes on working.
    EXPECT_TRUE(importuj(dobry).ok());
    // F1 and F2 were written and undone in the failed runs; a leftover of either would now be
    // refused as an existing symbol.
    EXPECT_EQ(tdb.rowsAsText("select count(*) from cennik where cennik_symbol in ('F1', 'F2')"), "2");
}

TEST_F(CsvNaBazie, ImportingTheSameFileTwiceReportsEveryLine)
{
    const QString plik = "C1;A;1;PLN;szt;23\nC2;B;2;PLN;szt;23\n";
    ASSERT_TRUE(importuj(plik).ok());
    const auto w = importuj(plik);
    // Both symbols now exist, and the import goes on past the first clash to report the second
    // line too.
    EXPECT_EQ(w.bledy.size(), 2);
}

TEST_F(CsvNaBazie, DialogImportsTheChosenFile)
{
    QTemporaryDir dir;
    const QString dobry = dir.filePath("dobry.csv"), zly = dir.filePath("zly.csv");
    {
        // The files live in their own block so that they are closed, and their contents flushed,
        // before the dialog reads them.
        QFile f(dobry);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\xA3\xF3\x64\x9F;\xA3\xF3\x64\x9F;10;PLN;szt;23\n"));   // Windows-1250
        QFile g(zly);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // The second line has only five fields. D1 is good but must stay out as well, which the
        // last count checks.
        g.write("D1;Dobra;1;PLN;szt;23\nD2;Zla;1;PLN;szt\n");
    }
    platform::RecordingMessageService msg;
    InstallImportDialogs(*db, [] { return QStringLiteral("EN"); });
    auto wybierz = [](const QString& plik) {
        // Registered before importCsv is called, because that call does not return while the
        // dialog is open. The path is captured by value, since the handler runs after wybierz has
        // returned.
        testing_support::gdyPokazany<QFileDialog>([plik](QFileDialog& d) {
            EXPECT_EQ(d.objectName(), "wczytaj_OpenDialog");
            // This is the object name inside Qt's own file dialog; a native dialog would have no
            // such child.
            auto* nazwa = d.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(nazwa, nullptr);
            nazwa->setText(plik);
            d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
        });
    };
    const int n0 = pozycjeGrupy();

    wybierz(dobry);
    cennikDialogs().importCsv(nullptr, "G_SZYBY");
    // A successful import is silent; only a refused file brings up a message.
    EXPECT_TRUE(msg.messages.empty());
    EXPECT_EQ(pozycjeGrupy(), n0 + 1);
    EXPECT_EQ(db->queryValue("select nazwa from cennik_nazwa where cennik_symbol = 'Łódź' and jezyk = 'EN'").toString(),
              "Łódź");

    wybierz(zly);
    cennikDialogs().importCsv(nullptr, "G_SZYBY");
    ASSERT_EQ(msg.messages.size(), 1u);
    EXPECT_TRUE(msg.messages[0].text.contains("Linia 2:"));
    EXPECT_EQ(pozycjeGrupy(), n0 + 1);
}
