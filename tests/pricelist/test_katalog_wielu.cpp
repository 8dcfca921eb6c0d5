// Several types and several items edited at once, on a copy of the demo
// database: the shared lists, their silver rows and what is written back
// into every selected record (read through a second connection).

#include <gtest/gtest.h>

#include <map>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "pricelist/CechaEditLogika.h"
#include "pricelist/CenEditLogika.h"
#include "pricelist/GrupaEditLogika.h"
#include "pricelist/SysEditLogika.h"
#include "pricelist/TypEditLogika.h"
#include "pricelist/KatalogLogika.h"
#include "support/TestDatabase.h"

using namespace cennik;

namespace {

struct Wielu : ::testing::Test {
    testing_support::TestDatabase kopia;
    std::unique_ptr<zdb::Database> db = kopia.connect();
    std::unique_ptr<zdb::Database> drugie = kopia.connect();
    zdb::Transaction& tr() { return db->defaultTransaction(); }

    void wykonaj(const QString& sql)
    {
        db->executeSql(sql, {}, &tr());
        tr().commitRetaining();
    }
    // feature -> item of one type, as stored (second connection).
    std::map<QString, QString> cechy(const QString& typ)
    {
        zdb::Transaction t(*drugie);
        zdb::Statement st(*drugie, &t);
        st.prepare("select cecha_symbol, coalesce(cennik_symbol, '') from typ_cecha where sys_symbol = 'PCV70' and "
                   "typ_symbol = :T");
        std::map<QString, QString> out;
        for (const auto& r : st.rows({{"T", typ}})) out[r[0].toString()] = r[1].toString();
        t.commit();
        return out;
    }
    QVariant wartosc(const QString& sql)
    {
        zdb::Transaction t(*drugie);
        const QVariant v = drugie->queryValue(sql, {}, &t);
        t.commit();
        return v;
    }
    static int wiersz(zdb::Dataset& ds, const QString& pole, const QString& wartosc)
    {
        const int f = ds.fieldIndex(pole);
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.valueAt(r, f).toString() == wartosc) return r;
        return -1;
    }
};

}  // namespace

TEST_F(Wielu, ThreeTypesShareOneFeatureListWrittenIntoEachOfThem)
{
    // The three types differ: PCV_DB has no KLAMKA, PCV_O2 another glass; PCV_O1's KLAMKA has a drawing formula.
    wykonaj("delete from typ_cecha where sys_symbol = 'PCV70' and typ_symbol = 'PCV_DB' and cecha_symbol = 'KLAMKA'");
    wykonaj("update typ_cecha set cennik_symbol = 'SZ_3SZ' where typ_symbol = 'PCV_O2' and cecha_symbol = 'SZYBA'");
    wykonaj("update typ_cecha set frys = 'rysuj(1)' where typ_symbol = 'PCV_O1' and cecha_symbol = 'KLAMKA'");

    zdb::Dataset cds(*db);
    PrzygotujListeCech(cds);
    const std::vector<TTypPK> typy{{"PCV70", "PCV_O1"}, {"PCV70", "PCV_O2"}, {"PCV70", "PCV_DB"}};
    WczytajCechy(*db, tr(), cds, "PCV70", {"PCV_O1", "PCV_O2", "PCV_DB"}, "PL");
    ASSERT_EQ(cds.recordCount(), 6);
    EXPECT_EQ(cds.changeCount(), 0);   // the loaded state is the base
    const int fCount = cds.fieldIndex("COUNT");
    auto count = [&](const char* cecha) { return cds.valueAt(wiersz(cds, "CECHA_SYMBOL", cecha), fCount).toInt(); };
    EXPECT_EQ(count("PROFIL"), 3);
    EXPECT_EQ(count("KLAMKA"), 2);
    EXPECT_LT(count("SZYBA"), 3);       // one type holds another item: silver
    EXPECT_TRUE(WierszSrebrny(count("KLAMKA"), 3));
    EXPECT_FALSE(WierszSrebrny(count("PROFIL"), 3));
    // LP numbered 1..6 in the list's order.
    for (int r = 0; r < cds.recordCount(); ++r) EXPECT_EQ(cds.valueAt(r, cds.fieldIndex("LP")).toInt(), r + 1);

    // The user: deletes OKUCIE, turns the KOLOR row into OKUCIE, touches KLAMKA, adds NAPED.
    auto count3 = [&] { cds.field("COUNT").setInteger(3); };   // the editor's before-post handler
    cds.setRecNo(wiersz(cds, "CECHA_SYMBOL", "OKUCIE"));
    cds.deleteRecord();
    cds.setRecNo(wiersz(cds, "CECHA_SYMBOL", "KOLOR"));
    cds.edit();
    cds.field("CECHA_SYMBOL").setString("OKUCIE");
    cds.field("CENNIK_SYMBOL").setString("OK_RC2");
    count3();
    cds.post();
    cds.setRecNo(wiersz(cds, "CECHA_SYMBOL", "KLAMKA"));
    cds.edit();
    cds.field("DRUKUJ").setInteger(0);
    count3();
    cds.post();
    cds.append();
    cds.field("CECHA_SYMBOL").setString("NAPED");
    cds.field("CENNIK_SYMBOL").setString("NAP_TASMA");
    cds.field("LP").setInteger(7);
    cds.field("FONTSTYLE").setString("5");
    count3();
    cds.post();
    // A feature already in the list is refused by the list's unique key.
    cds.append();
    cds.field("CECHA_SYMBOL").setString("PROFIL");
    EXPECT_THROW(cds.post(), zdb::DbError);
    cds.cancel();

    ZapiszCechy(*db, tr(), cds, typy);
    tr().commitRetaining();

    for (const char* typ : {"PCV_O1", "PCV_O2", "PCV_DB"}) {
        const auto c = cechy(typ);
        EXPECT_EQ(c.count("KOLOR"), 0u) << typ;            // the changed feature replaced the old one
        EXPECT_EQ(c.at("OKUCIE"), QStringLiteral("OK_RC2")) << typ;
        EXPECT_EQ(c.at("KLAMKA"), QStringLiteral("KL_BIALA")) << typ;   // now in PCV_DB too
        EXPECT_EQ(c.at("NAPED"), QStringLiteral("NAP_TASMA")) << typ;
        EXPECT_EQ(c.count("PROFIL"), 1u) << typ;
    }
    // Rows not touched keep what each type had; FRYS is never written.
    EXPECT_EQ(cechy("PCV_O2").at("SZYBA"), QStringLiteral("SZ_3SZ"));
    EXPECT_EQ(wartosc("select frys from typ_cecha where typ_symbol = 'PCV_O1' and cecha_symbol = 'KLAMKA'").toString(),
              QStringLiteral("rysuj(1)"));
    EXPECT_EQ(wartosc("select drukuj from typ_cecha where typ_symbol = 'PCV_DB' and cecha_symbol = 'KLAMKA'").toInt(), 0);
    EXPECT_EQ(wartosc("select fontstyle from typ_cecha where typ_symbol = 'PCV_O2' and cecha_symbol = 'NAPED'").toInt(), 5);
    // Types outside the selection are untouched.
    EXPECT_EQ(wartosc("select count(*) from typ_cecha where sys_symbol = 'ALU60' and cecha_symbol = 'NAPED'").toInt(), 0);
}

TEST_F(Wielu, NothingIsWrittenWithoutChangesOrKeys)
{
    zdb::Dataset cds(*db);
    PrzygotujListeCech(cds);
    WczytajCechy(*db, tr(), cds, "PCV70", {}, "PL");   // an empty selection reads nothing ("in ( )" never runs)
    EXPECT_TRUE(cds.isEmpty());
    WczytajCechy(*db, tr(), cds, "PCV70", {"PCV_O1"}, "PL");
    EXPECT_NO_THROW(ZapiszCechy(*db, tr(), cds, {{"PCV70", "PCV_O1"}}));
    zdb::Dataset sys(*db);
    PrzygotujListeSystemow(sys);
    WczytajSystemy(*db, tr(), sys, {}, "X", "PL");
    EXPECT_TRUE(sys.isEmpty());
    EXPECT_NO_THROW(ZapiszSystemy(*db, tr(), sys, {}));
}

TEST_F(Wielu, ThreeItemsShareOneSystemList)
{
    // KOL_DAB is also allowed in ALU60, the other two are not.
    wykonaj("insert into systemcennik (sys_symbol, cennik_symbol) values ('ALU60', 'KOL_DAB')");
    zdb::Dataset cds(*db);
    PrzygotujListeSystemow(cds);
    const QStringList pozycje{"KOL_DAB", "KOL_ANTR", "OP_5KOM"};
    WczytajSystemy(*db, tr(), cds, pozycje, "KOL_DAB", "PL");
    ASSERT_EQ(cds.recordCount(), 2);
    const int fCount = cds.fieldIndex("COUNT");
    EXPECT_EQ(cds.valueAt(wiersz(cds, "SYS_SYMBOL", "PCV70"), fCount).toInt(), 3);
    EXPECT_TRUE(WierszSrebrny(cds.valueAt(wiersz(cds, "SYS_SYMBOL", "ALU60"), fCount).toInt(), 3));
    EXPECT_FALSE(cds.valueAt(wiersz(cds, "SYS_SYMBOL", "PCV70"), cds.fieldIndex("NAZWA")).toString().isEmpty());

    // Deleting PCV70 removes it from all three; adding ROLETY links all three; a second ROLETY is refused.
    cds.setRecNo(wiersz(cds, "SYS_SYMBOL", "PCV70"));
    cds.deleteRecord();
    cds.append();
    cds.field("SYS_SYMBOL").setString("ROLETY");
    cds.field("CENNIK_SYMBOL").setString("KOL_DAB");
    cds.post();
    cds.append();
    cds.field("SYS_SYMBOL").setString("ROLETY");
    cds.field("CENNIK_SYMBOL").setString("KOL_DAB");
    EXPECT_THROW(cds.post(), zdb::DbError);
    cds.cancel();
    ZapiszSystemy(*db, tr(), cds, pozycje);
    tr().commitRetaining();

    for (const QString& p : pozycje) {
        EXPECT_EQ(wartosc(QStringLiteral("select count(*) from systemcennik where sys_symbol = 'PCV70' and "
                                         "cennik_symbol = '%1'").arg(p)).toInt(), 0) << p.toStdString();
        EXPECT_EQ(wartosc(QStringLiteral("select count(*) from systemcennik where sys_symbol = 'ROLETY' and "
                                         "cennik_symbol = '%1'").arg(p)).toInt(), 1) << p.toStdString();
    }
    // The silver row untouched stays with the one item that had it.
    EXPECT_EQ(wartosc("select count(*) from systemcennik where sys_symbol = 'ALU60' and cennik_symbol in "
                      "('KOL_DAB', 'KOL_ANTR', 'OP_5KOM')").toInt(), 1);
    // Other items keep their links.
    EXPECT_EQ(wartosc("select count(*) from systemcennik where sys_symbol = 'PCV70' and cennik_symbol = 'OK_STD'").toInt(), 1);
}

TEST_F(Wielu, FeatureChooserOffersItemsOfTheSystemOrOfNoSystem)
{
    auto oferta = [&](const QString& sys) {
        zdb::Dataset ds(*db);
        ds.setSql(sql::WyborWartosciCechy);
        ds.setParam("CECHA_SYMBOL", "KOLOR");
        ds.setParam("JEZYK", "PL");
        ds.setParam("SYS_SYMBOL", sys);
        ds.open();
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, ds.fieldIndex("CENNIK_SYMBOL")).toString();
        return out;
    };
    EXPECT_EQ(oferta("PCV70"), (QStringList{"KOL_BIALY", "KOL_DAB", "KOL_ANTR"}));
    EXPECT_EQ(oferta("ALU60"), (QStringList{"KOL_BIALY", "KOL_RAL"}));
    EXPECT_EQ(oferta("ROLETY"), (QStringList{"KOL_BIALY"}));
}
