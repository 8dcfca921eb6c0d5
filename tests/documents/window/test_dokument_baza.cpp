// Work of the document window and the browser on a copy of the demo
// database, without widgets: the side panel read without moving a list, the
// document's state, dropping unsaved changes, the defaults of a new document,
// deleting with the permission refusal in the user's words, and writing a
// new document that either commits or leaves nothing.

#include <gtest/gtest.h>

#include <QDate>
#include <functional>

#include "common/AppError.h"
#include "common/Common.h"
#include "documents/window/BazDokLogika.h"
#include "documents/window/DokumentLogika.h"
#include "documents/window/DokumentAkcjeLogika.h"
#include "platform/db/DbError.h"
#include "../DokumentModuleFixture.h"

namespace {

using Wiersze = QList<QPair<QString, QString>>;

class DokumentBazaTest : public DokumentModuleTest {
protected:
    void otworz(int dokumentId)
    {
        dm = std::make_unique<TFDokumentDM>(ctx);
        dm->OpenTables(dokumentId, QStringLiteral("PL"));
    }
    QVariant committed(const QString& sql) const { return tdb.connect()->queryValue(sql); }
};

}  // namespace

// The panel shows, sash by sash, what the lists show when the user moves to
// each sash, and reading it moves no list and runs no scroll handler.
TEST_F(DokumentBazaTest, SidePanelIsWhatTheListsShowSashBySashWithoutMovingThem)
{
    otworz(201);
    zdb::Dataset& s = dm->Skrzydlo_IBQ;
    zdb::Dataset& c = dm->SkrzydloCecha_IBQ;
    bool sprawdzone = false;
    for (int okno = 0; okno < dm->Okno_IBQ.recordCount(); ++okno) {
        dm->Okno_IBQ.setRecNo(okno);
        if (s.recordCount() < 2) continue;
        SCOPED_TRACE(okno);
        sprawdzone = true;
        s.setRecNo(s.recordCount() - 1);   // not the first sash
        const int biezace = s.recNo();
        int przewiniecia = 0;
        const auto przed = s.afterScroll;
        s.afterScroll = [&przewiniecia, przed](zdb::Dataset& ds) {
            ++przewiniecia;
            if (przed) przed(ds);
        };
        const TPodgladOkna p = CzytajPodgladOkna(*dm);
        EXPECT_EQ(przewiniecia, 0);
        EXPECT_EQ(s.recNo(), biezace);
        EXPECT_EQ(p.opis, dm->Okno_IBQ.field("_opis").asString());
        EXPECT_EQ(p.widok, dm->Okno_IBQ.field("_widok").asString());
        EXPECT_EQ(p.sysTyp, s.field("_systyp").asString());
        // The lists, sash by sash.
        ASSERT_EQ(p.skrzydla.size(), s.recordCount());
        for (int r = 0; r < s.recordCount(); ++r) {
            s.setRecNo(r);
            const TSkrzydloPodgladu& k = p.skrzydla[r];
            EXPECT_EQ(k.system, s.field("_system").asString());
            EXPECT_EQ(k.typ, s.field("_typ").asString());
            EXPECT_EQ(k.szerWys, s.field("_SzerWys").asString());
            Wiersze cechy;
            for (int f = 0; f < c.recordCount(); ++f)
                cechy << qMakePair(c.valueAt(f, c.fieldIndex("CECHA_NAZWA")).toString(),
                                   c.valueAt(f, c.fieldIndex("CENNIK_NAZWA")).toString());
            EXPECT_FALSE(cechy.isEmpty());
            EXPECT_EQ(k.cechy, cechy) << r;
        }
        s.afterScroll = przed;
        QStringList dodatki;
        for (int r = 0; r < dm->oknododatek_ibq.recordCount(); ++r)
            dodatki << dm->oknododatek_ibq.valueAt(r, dm->oknododatek_ibq.fieldIndex("_nazwa")).toString();
        EXPECT_EQ(p.dodatki, dodatki);
    }
    EXPECT_TRUE(sprawdzone) << "no window of two sashes in the document";
}

// The document's part of the window state: kind, numbers, children, rows.
TEST_F(DokumentBazaTest, StateReadFromTheModule)
{
    otworz(201);
    const TDokumentStanWe we = CzytajStanDokumentu(*dm);
    EXPECT_EQ(we.typDok, tdZamowienie);
    EXPECT_EQ(we.nr, dm->Dokument_IBQ.field("NR1").asString() + dm->Dokument_IBQ.field("NR2").asString());
    EXPECT_EQ(we.jestZlecenie, !dm->Zlecenie_IBQ.isEmpty());
    EXPECT_EQ(we.okna, dm->Okno_IBQ.recordCount());
    EXPECT_GT(we.okna, 0);
    EXPECT_EQ(we.dodatki, dm->Dodatek_IBQ.recordCount());
    EXPECT_EQ(we.uslugi, dm->Usluga_IBQ.recordCount());

    dm = std::make_unique<TFDokumentDM>(ctx);
    const TDokumentStanWe pusty = CzytajStanDokumentu(*dm);
    EXPECT_EQ(pusty.typDok, tdOferta);
    EXPECT_TRUE(pusty.nr.isEmpty());
    EXPECT_EQ(pusty.okna, 0);
}

// Discarding cancels the rows left in edit and rolls back what was posted.
TEST_F(DokumentBazaTest, DiscardingDropsPostedAndOpenEdits)
{
    otworz(200);
    const QString opis = dm->Dokument_IBQ.field("OPIS").asString();
    const QVariant okno = dm->Okno_IBQ.field("OKNO_ID").value();
    const QString ilosc = dm->Okno_IBQ.field("ILOSC").asString();
    dm->Dokument_IBQ.edit();
    dm->Dokument_IBQ.field("OPIS").setString("zmieniony");
    dm->Dokument_IBQ.post();
    dm->Okno_IBQ.edit();
    dm->Okno_IBQ.field("ILOSC").setInteger(77);
    OdrzucZmiany(*dm, false);
    EXPECT_FALSE(dm->Okno_IBQ.isEditing());
    EXPECT_EQ(db->queryValue("select opis from dokument where dokument_id = 200", {}, &main.IBTransaction1()).toString(),
              opis);
    EXPECT_EQ(db->queryValue("select ilosc from okno where okno_id = :ID", {{"ID", okno}}, &main.IBTransaction1())
                  .toString(),
              ilosc);
}

// A new offer is dated today and valid for OFERTA_TERMIN days, a new order
// takes the order's defaults; both take the customer and its currency.
TEST_F(DokumentBazaTest, NewDocumentTakesTheDefaultsOfItsKind)
{
    db->executeSql("update ustawienia set oferta_termin = 14, zam_termin = 30");
    main.Ustawienia_IBQ().reopen();
    const QDate dzis = QDate::currentDate();
    const struct {
        TTypDok typ;
        int dni;
    } cases[] = {{tdOferta, 14}, {tdZamowienie, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.typ));
        otworz(0);
        NowyDokument(*dm, c.typ, 101);
        zdb::Dataset& d = dm->Dokument_IBQ;
        EXPECT_TRUE(d.isEditing());
        EXPECT_EQ(d.field("TYP").asInteger(), int(c.typ));
        EXPECT_EQ(d.field("KLIENT_ID").asInteger(), 101);
        EXPECT_EQ(d.field("DATA").asDate(), dzis);
        EXPECT_EQ(d.field("DATA_WAZNOSCI").asDate(), dzis.addDays(c.dni));
        QString waluta = main.WalutaKlienta(101);
        if (waluta.isEmpty()) waluta = main.WalutaPodstawowa();
        EXPECT_EQ(d.field("WALUTA").asString(), waluta);
        d.cancel();
    }
}

// Another salesperson's documents and invoices stay, with the refusal in the
// user's words; the owner's go.
TEST_F(DokumentBazaTest, DeletingAnotherUsersDocumentOrInvoiceIsRefusedInTheUsersWords)
{
    {
        auto sys = tdb.connect();
        sys->executeImmediate("grant handlowiec to user marek");
        sys->executeImmediate("grant handlowiec to user ewa");
        sys->defaultTransaction().commit();
        sys->executeSql("insert into faktura (faktura_id, typ, klient_id, data, data_sprzedazy, data_zaplaty, "
                        "miejscowosc, platnosc_symbol, username) values (9100, 1, 100, current_date, current_date, "
                        "current_date, 'P', 'GOTOWKA', 'MAREK')");
        sys->defaultTransaction().commit();
    }
    const struct {
        const char* user;
        bool faktura;
        int id;
        bool usuniety;
    } cases[] = {
        {"EWA", true, 9100, false},
        {"EWA", false, 200, false},
        {"MAREK", true, 9100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.user).arg(c.id).toStdString());
        zdb::Database kto;
        kto.setParams({tdb.path(), c.user, QString(), "HANDLOWIEC"});
        kto.connect();
        zdb::Transaction& tr = kto.defaultTransaction();
        QString blad;
        try {
            if (c.faktura) UsunFakture(kto, tr, c.id);
            else UsunDokumenty(kto, tr, {c.id});
        } catch (const AppError& e) {
            blad = e.message();
        }
        const QString sql = c.faktura ? QString("select count(*) from faktura where faktura_id = %1").arg(c.id)
                                      : QString("select count(*) from dokument where dokument_id = %1").arg(c.id);
        EXPECT_EQ(committed(sql).toInt(), c.usuniety ? 0 : 1);
        EXPECT_EQ(blad, c.usuniety ? QString() : QString::fromUtf8("Nie masz uprawnień do usunięcia."));
    }
}

// A new document is committed with its id; a failure leaves nothing and
// says why, a database error with its code.
TEST_F(DokumentBazaTest, ANewDocumentIsCommittedOrLeavesNothing)
{
    zdb::Transaction& tr = main.IBTransaction1();
    auto wstaw = [&](int id) {
        tr.ensureStarted();
        db->executeSql("insert into dokument (dokument_id, typ, klient_id, waluta) values (:ID, 0, 101, 'PLN')",
                       {{"ID", id}}, &tr);
    };
    const TNowyDokument ok = ZapiszNowyDokument(tr, [&] {
        wstaw(9200);
        return 9200;
    });
    EXPECT_EQ(ok.id, 9200);
    EXPECT_TRUE(ok.blad.isEmpty());
    EXPECT_EQ(committed("select count(*) from dokument where dokument_id = 9200").toInt(), 1);

    const struct {
        const char* name;
        std::function<void()> blad;
        const char* tekst;
    } cases[] = {
        {"database", [] { throw zdb::DbError("lock conflict", -913); }, "lock conflict\r-913"},
        {"other", [] { throw AppError("brak pliku"); }, "brak pliku"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TNowyDokument n = ZapiszNowyDokument(tr, [&] {
            wstaw(9201);
            c.blad();
            return 9201;
        });
        EXPECT_EQ(n.id, 0);
        EXPECT_EQ(n.blad, QString::fromUtf8(c.tekst));
        EXPECT_EQ(committed("select count(*) from dokument where dokument_id = 9201").toInt(), 0);
        EXPECT_EQ(db->queryValue("select count(*) from dokument where dokument_id = 9201", {}, &tr).toInt(), 0);
    }
}
