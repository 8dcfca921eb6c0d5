// The dealer discount and the copy between systems on copies of the demo
// database: combined percentages, the keys of a range, bound values whatever
// the locale, and the per-type copy that keeps what it cannot replace.

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>

#include "common/AppError.h"
#include "platform/db/Database.h"
#include "pricelist/KopiujCechyLogika.h"
#include "pricelist/RabatDealerskiLogika.h"
#include "support/TestDatabase.h"

using namespace cennik;

namespace {

// Exercises the discount and copy rules of the price list, first as plain arithmetic and key
// selection, then against a demo database that the fixture opens for each test. The database tests
// plant rows, call the function under test with the connection's default transaction, and read the
// outcome back with SQL. Reads share that transaction, so they see uncommitted writes; a check
// made from a second connection needs a commit first. The copy is declared before the connection,
// so the connection is destroyed first.
class NaDemo : public ::testing::Test {
protected:
    void SetUp() override { db = copy.connect(); }
    QVariant wartosc(const QString& sql, const QVariantMap& p = {})
    {
        return db->queryValue(sql, p, &db->defaultTransaction());
    }
    zdb::Transaction& tr() { return db->defaultTransaction(); }
    testing_support::TestDatabase copy;
    std::unique_ptr<zdb::Database> db;
};

TEST(RabatDealerskiLogika, CombinedDiscountAndItsMargin)
{
    // The discounts compound: 0.90 * 0.95 = 0.855, hence -14.5 and not -15. The cancelling margin
    // is 100 / 0.855 - 100, about 16.959.
    EXPECT_DOUBLE_EQ(RabatLaczny(-10, -5), -14.5);
    EXPECT_NEAR(*MarzaZnoszaca(-14.5), 16.959064327, 1e-8);
    // With one discount at -100 nothing of the price remains, so no margin can restore it and the
    // result is empty.
    EXPECT_FALSE(MarzaZnoszaca(RabatLaczny(-100, 0)));
    EXPECT_FALSE(MarzaZnoszaca(RabatLaczny(-50, -100)));
    // Two discounts of -60 add up to more than 100 but leave 0.4 * 0.4 = 16 % of the price, so a
    // margin still exists.
    EXPECT_TRUE(MarzaZnoszaca(RabatLaczny(-60, -60)));

    // The three parts are all keys, the marked keys and the current key.
    const CennikDialogs::Klucze k{{"A", "B", "C"}, {"C", "A"}, "B"};
    EXPECT_EQ(KluczeZakresu(k, zWszystko), QStringList({"A", "B", "C"}));
    // Marked keys come back in the order of marking, not in list order.
    EXPECT_EQ(KluczeZakresu(k, zZaznaczone), QStringList({"C", "A"}));
    // With nothing marked the current key stands in.
    EXPECT_EQ(KluczeZakresu({{"A", "B"}, {}, "B"}, zZaznaczone), QStringList({"B"}));
    // Without a current key either, the list is empty and does not hold one blank key.
    EXPECT_TRUE(KluczeZakresu({}, zZaznaczone).isEmpty());
}

TEST_F(NaDemo, DealerDiscountIsWrittenBoundWhateverTheLocale)
{
    const char* stary = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the buffer the pointer
    // refers to.
    const std::string zachowany = stary ? stary : "C";
    std::setlocale(LC_NUMERIC, "pl_PL.UTF-8");
    const QLocale qstary;
    // Qt keeps its own default locale apart from the C one, so both are switched to a decimal
    // comma.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));

    ZapiszRabatDealerski(*db, tr(), false, {"PCV70", "ROLETY"}, {-10, -5, 12.5, true});
    // The casts show the stored scale: two decimals for the discounts, four for the margin. 12.5
    // has to arrive as 12.5000 despite the comma locale.
    EXPECT_EQ(wartosc("select cast(rabat1 as varchar(20)) || ' ' || cast(rabat2 as varchar(20)) || ' ' || "
                      "cast(marza as varchar(20)) from system where sys_symbol = 'ROLETY'").toString(),
              "-10.00 -5.00 12.5000");
    // ALU60 is not among the keys, so the -10 must not reach it.
    EXPECT_EQ(wartosc("select cast(rabat1 as varchar(20)) from system where sys_symbol = 'ALU60'").toString(), "-5.00");

    // Groups: every item of the groups, with rabat_systemu.
    ZapiszRabatDealerski(*db, tr(), true, {"G_SZYBY"}, {-3, 0, 16.9591, true});
    EXPECT_EQ(wartosc("select count(*) from cennik where grupa_symbol = 'G_SZYBY' and (rabat1 <> -3 or marza <> 16.9591 "
                      "or rabat_systemu <> 1)").toInt(), 0);
    // Guards the check above, which would also pass if the group had no items.
    EXPECT_GT(wartosc("select count(*) from cennik where grupa_symbol = 'G_SZYBY'").toInt(), 0);
    EXPECT_EQ(wartosc("select count(*) from cennik where grupa_symbol <> 'G_SZYBY' and rabat1 = -3").toInt(), 0);
    // A zero discount with the last field false clears both the discount and the rabat_systemu
    // mark.
    ZapiszRabatDealerski(*db, tr(), true, {"G_SZYBY"}, {0, 0, 0, false});
    EXPECT_EQ(wartosc("select count(*) from cennik where grupa_symbol = 'G_SZYBY' and (rabat1 <> 0 or rabat_systemu <> 0)").toInt(), 0);

    // Both locales are process-wide and would leak into later tests. EXPECT checks do not return
    // early, so a failed one still gets here.
    QLocale::setDefault(qstary);
    std::setlocale(LC_NUMERIC, zachowany.c_str());
}

TEST_F(NaDemo, EmptyKeysChangeNothingAndMinus100IsRefused)
{
    // One string over all systems, so a stray write to a system other than PCV70 shows up as well.
    const QString stan = "select list(sys_symbol || rabat1 || rabat2 || marza, ',') from system";
    const QString przed = wartosc(stan).toString();
    // No keys means no update; it must not widen into an update of every system.
    ZapiszRabatDealerski(*db, tr(), false, {}, {-20, 0, 0, false});
    EXPECT_THROW(ZapiszRabatDealerski(*db, tr(), false, {"PCV70"}, {-100, 0, 0, false}), AppError);
    // Limits apply to each value and to the combination. -50 with -100 leaves nothing; -150 with
    // -150 gives -0.5 * -0.5 = 0.25, which looks like a valid -75, so the discounts need checking
    // one by one; the last case has an impossible margin.
    for (const RabatDealerski& r : {RabatDealerski{-50, -100, 0, false}, RabatDealerski{-150, 0, 0, false},
                                    RabatDealerski{-150, -150, 0, false}, RabatDealerski{-10, 0, -150, false}})
        EXPECT_THROW(ZapiszRabatDealerski(*db, tr(), false, {"PCV70"}, r), AppError) << r.rabat1 << " " << r.marza;
    EXPECT_EQ(wartosc(stan).toString(), przed);
}

TEST_F(NaDemo, LimitsAreCopiedExactly)
{
    // A copy needs a source, and a target that differs from it.
    EXPECT_TRUE(KopiujDozwolone("PCV70", "ALU60"));
    EXPECT_FALSE(KopiujDozwolone("PCV70", "PCV70"));
    EXPECT_FALSE(KopiujDozwolone("", "ALU60"));
    // Gives the target a limit beforehand, so the copy does not start from an empty list.
    db->executeSql("insert into systemcennik (sys_symbol, cennik_symbol) values ('ALU60', 'PAR_WEW')", {}, &tr());
    KopiujOgraniczenia(*db, tr(), "PCV70", "ALU60");
    // The inner query sorts because list() by itself promises no order, and the two strings are
    // compared as text.
    const QString lista = "select list(cennik_symbol, ',') from (select cennik_symbol from systemcennik where "
                          "sys_symbol = :S order by cennik_symbol)";
    EXPECT_EQ(wartosc(lista, {{"S", "ALU60"}}).toString(), wartosc(lista, {{"S", "PCV70"}}).toString());
    EXPECT_FALSE(wartosc(lista, {{"S", "ALU60"}}).toString().isEmpty());
}

TEST_F(NaDemo, FeaturesAreReplacedCellItemsAndColoursCopiedAndSkippedTypesNamed)
{
    // ALU60 gets PCV_O1 too (with a table of its own that lacks some sizes), and a colour to keep.
    db->executeSql("insert into typ (sys_symbol, typ_symbol, lp) values ('ALU60', 'PCV_O1', 9)", {}, &tr());
    // The target's table starts at width 1200 and is coloured 255 throughout, so a colour taken
    // from the source can be told from one left behind.
    db->executeSql("insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena, kolor) select 'ALU60', typ_symbol, "
                   "szer, wys, cena, 255 from tabelatyp where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' and szer >= 1200",
                   {}, &tr());
    // A size the source does not have, with a colour that the copy must clear.
    db->executeSql("insert into tabelatyp (sys_symbol, typ_symbol, szer, wys, cena, kolor) values ('ALU60', 'PCV_O1', 2400, "
                   "2400, 10, 65280)", {}, &tr());
    // A distinctive colour in one source cell, to be found later in the same cell of the target.
    db->executeSql("update tabelatyp set kolor = 123 where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O1' and szer = 1500 "
                   "and wys = 1500", {}, &tr());
    // A feature row of the target's own, which the copied set must replace.
    db->executeSql("insert into typ_cecha (sys_symbol, typ_symbol, cecha_symbol, cennik_symbol, lp) values ('ALU60', "
                   "'PCV_O1', 'KLAMKA', 'KL_BIALA', 1)", {}, &tr());
    // PCV_O2 exists in ALU60 too, but its copy fails: its own feature row is a stale copy the target keeps.
    db->executeSql("insert into typ (sys_symbol, typ_symbol, lp) values ('ALU60', 'PCV_O2', 10)", {}, &tr());
    db->executeSql("insert into typ_cecha (sys_symbol, typ_symbol, cecha_symbol, cennik_symbol, lp) values ('ALU60', "
                   "'PCV_O2', 'KOLOR', 'KOL_DAB', 1)", {}, &tr());
    db->executeSql("update typ_cecha set fszer = 'x' where sys_symbol = 'PCV70' and typ_symbol = 'PCV_O2' and "
                   "cecha_symbol = 'SZYBA'", {}, &tr());
    // The trigger refers to this exception, so it is created and committed first.
    db->executeSql("create exception test_odmowa 'odmowa'", {}, &tr());
    tr().commitRetaining();
    // Makes inserts for PCV_O2 in ALU60 fail. It comes after the KOLOR row was planted, since it
    // would have refused that one too.
    db->executeSql("create trigger test_odmowa_typ for typ_cecha before insert as begin if (new.sys_symbol = 'ALU60' and "
                   "new.typ_symbol = 'PCV_O2') then exception test_odmowa; end", {}, &tr());
    tr().commitRetaining();

    const QStringList pominiete = KopiujCechyTypow(*db, tr(), "PCV70", "ALU60");
    // Stops here on a wrong count, because the next lines index the list.
    ASSERT_EQ(pominiete.size(), 2) << pominiete.join(" | ").toStdString();
    // The opening bracket after the symbol shows that the entry carries more than the name.
    EXPECT_TRUE(pominiete[0].startsWith("PCV_O2 ("));
    EXPECT_TRUE(pominiete[1].startsWith("PCV_DB"));
    // Commits so that the separate connection used at the end can see the copy.
    tr().commitRetaining();

    const QString cechy = "select list(cecha_symbol || '=' || cennik_symbol, ',') from (select * from typ_cecha where "
                          "sys_symbol = :S and typ_symbol = :T order by lp)";
    EXPECT_EQ(wartosc(cechy, {{"S", "ALU60"}, {"T", "PCV_O1"}}).toString(),
              wartosc(cechy, {{"S", "PCV70"}, {"T", "PCV_O1"}}).toString());
    // The old row survives the failed insert, so whatever was done for this type is undone while
    // PCV_O1 stays copied.
    EXPECT_EQ(wartosc(cechy, {{"S", "ALU60"}, {"T", "PCV_O2"}}).toString(), "KOLOR=KOL_DAB");
    EXPECT_EQ(wartosc("select count(*) from tabelatyp_cecha where sys_symbol = 'ALU60' and typ_symbol = 'PCV_O1' and "
                      "szer = 1800 and wys = 1800").toInt(), 2);
    // Returns the raw value; toInt would turn NULL into 0, which is why the missing-cell check
    // below compares text.
    auto kolor = [&](int s, int w) {
        return wartosc("select kolor from tabelatyp where sys_symbol = 'ALU60' and typ_symbol = 'PCV_O1' and szer = :S "
                       "and wys = :W", {{"S", s}, {"W", w}});
    };
    // 123 comes from the source and replaces the target's 255.
    EXPECT_EQ(kolor(1500, 1500).toInt(), 123);
    EXPECT_EQ(kolor(1200, 1200).toInt(), 0xFFFFFF);
    // A cell the source table lacks gets no colour, as another connection sees it.
    EXPECT_EQ(copy.rowsAsText("select szer || 'x' || wys || ':' || coalesce(kolor, 'NULL') from tabelatyp where "
                              "sys_symbol = 'ALU60' and typ_symbol = 'PCV_O1' and szer in (1500, 2400) and wys = szer "
                              "order by szer"),
              "1500x1500:123,2400x2400:NULL");
}

}  // namespace
