// Document totals per VAT rate: the groups (windows, add-ons, services) with
// their discounts, the offer or order, its service order and its production
// order; summing twice; an error while summing.
//
// Every document has the same three rows, in PLN:
//   window   1 pc,  VAT 23, cost 800, list 900, margin 200:  net 800 / gross 984,
//            with margin 1000 / 1230, list 900 / 1107; 1000 x 1000 mm
//   add-on   2 pcs, VAT 8, cost 100, list 120, margin 10 %:  net 200 / 216,
//            with margin 220 / 237.60, list 240 / 259.20
//   service  3 pcs, VAT 23, cost 50, list 50, no margin:     net 150 / 184.50 throughout
// and the discounts: windows -5 % (0.95), services -20 % (0.8), document -10 % (0.9).

#include <vector>

#include "../DokumentSumaFixture.h"
#include "documents/model/UDokumentSuma.h"
#include "platform/ui/MessageService.h"

namespace {

// The ten sums of a rate in the order: netto, brutto, netto_z_rabatem, brutto_z_rabatem,
// netto_z_marza, brutto_z_marza, netto_z_marza_z_rabatem, brutto_z_marza_z_rabatem, netto_cen, brutto_cen.
using Sums = std::vector<QString>;
struct Rate { double vat; Sums sums; };

std::vector<Rate> rates(const TElementSuma& e)
{
    std::vector<Rate> out;
    for (int i = 0; i < e.vat.Count(); ++i) {
        const TVat& t = e.vat[i];
        out.push_back({t.vat, {t.netto.toString(2), t.brutto.toString(2), t.netto_z_rabatem.toString(2),
                               t.brutto_z_rabatem.toString(2), t.netto_z_marza.toString(2),
                               t.brutto_z_marza.toString(2), t.netto_z_marza_z_rabatem.toString(2),
                               t.brutto_z_marza_z_rabatem.toString(2), t.netto_cen.toString(2),
                               t.brutto_cen.toString(2)}});
    }
    return out;
}

void PrintTo(const Rate& r, std::ostream* os)
{
    *os << r.vat << ":";
    for (const QString& s : r.sums) *os << ' ' << s.toStdString();
}
bool operator==(const Rate& a, const Rate& b) { return a.vat == b.vat && a.sums == b.sums; }

class DokumentSumaTotals : public DokumentSumaTest {
protected:
    // A document of kind typ with the three rows and the discounts above.
    void documentWithRows(int id, int typ, int uslugiDoZam = 0)
    {
        dokument(id, typ, "PLN", 1, "uslugidozam", QString::number(uslugiDoZam));
        okno(id + 1, id, 1, 1, 23, "800", "900", "200");
        dodatek(id + 2, id, 0, 1, "2", 8, "100", "120", "10");
        dodatek(id + 3, id, 1, 1, "3", 23, "50", "50", "0");
        rabatDok(id + 4, id, 1, -5);
        rabatDok(id + 5, id, 3, -20);
        rabatDok(id + 6, id, 0, -10);
    }
    // A production order of the order id.
    void zlecenie(int id, int dodatkiDoZlec)
    {
        sql("insert into dokument (dokument_id, fkdokument_id, typ, klient_id, waluta, kurs, dodatkidozlec) "
            "values (:ID, :O, 3, 101, 'PLN', 1, :DZ)", {{"ID", id + 9}, {"O", id}, {"DZ", dodatkiDoZlec}});
    }

    // Windows 23 %: the group discount on the selling value, 1230 x 0.95 = 1168.50.
    const Rate oknaRate{23, {"800.00", "984.00", "800.00", "984.00", "1000.00", "1230.00", "950.00", "1168.50",
                             "900.00", "1107.00"}};
    const Rate dodatkiRate{8, {"200.00", "216.00", "200.00", "216.00", "220.00", "237.60", "220.00", "237.60",
                               "240.00", "259.20"}};
    // Services: 150 x 0.8 = 120, 184.50 x 0.8 = 147.60.
    const Rate uslugiRate{23, {"150.00", "184.50", "150.00", "184.50", "150.00", "184.50", "120.00", "147.60",
                               "150.00", "184.50"}};
};

TEST_F(DokumentSumaTotals, OfferCountsEveryGroupAndDiscountsTheSumPerRateOnce)
{
    documentWithRows(97000, tdOferta);
    open(97000);
    TDokumentSuma suma(dm.get());
    for (int run = 0; run < 2; ++run) {   // a second summing gives the same totals
        ASSERT_TRUE(suma.sumuj());
        EXPECT_EQ(rates(suma.Okna), std::vector<Rate>{oknaRate});
        EXPECT_EQ(rates(suma.Dodatki), std::vector<Rate>{dodatkiRate});
        EXPECT_EQ(rates(suma.Uslugi), std::vector<Rate>{uslugiRate});
        // Document, rates in the order met (windows 23, add-ons 8, the service joins 23):
        //   23: cost 800 + 150 = 950 / 984 + 184.50 = 1168.50; selling 950 + 120 = 1070 / 1168.50 + 147.60 = 1316.10;
        //       after the document discount 1070 x 0.9 = 963.00, 1316.10 x 0.9 = 1184.49.
        //    8: 220 x 0.9 = 198.00, 237.60 x 0.9 = 213.84.
        EXPECT_EQ(rates(suma.Dokument),
                  (std::vector<Rate>{
                      {23, {"950.00", "1168.50", "950.00", "1168.50", "1070.00", "1316.10", "963.00", "1184.49", "0.00", "0.00"}},
                      {8, {"200.00", "216.00", "200.00", "216.00", "220.00", "237.60", "198.00", "213.84", "0.00", "0.00"}}}));
        EXPECT_TRUE(rates(suma.ZamUslug).empty());
        // The production order: cost and list values of the windows at VAT_ZLEC 23.
        EXPECT_EQ(rates(suma.Zlecenie),
                  (std::vector<Rate>{{23, {"800.00", "984.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "900.00", "1107.00"}}}));
        EXPECT_EQ(suma.Dokument.netto_z_marza_z_rabatem().toString(2), "1161.00");
        EXPECT_EQ(suma.Dokument.brutto_z_marza_z_rabatem().toString(2), "1398.33");
        EXPECT_EQ(suma.Okna.Rabat, "-5 %");
        EXPECT_EQ(suma.Dodatki.Rabat, "0 %");
        EXPECT_EQ(suma.Uslugi.Rabat, "-20 %");
        EXPECT_EQ(suma.Dokument.Rabat, "-10 %");
        EXPECT_DOUBLE_EQ(suma.ZamUslug.Rabat_wspolczynnik, 0.9);
        EXPECT_EQ(suma.Okna.Ilosc, 1);
        EXPECT_DOUBLE_EQ(suma.Okna.m2Okien, 1.0);
        EXPECT_DOUBLE_EQ(suma.Okna.mboOkien, 4.0);
        EXPECT_DOUBLE_EQ(suma.Okna.mbSzerOkien, 1.0);
    }
}

TEST_F(DokumentSumaTotals, OrderServicesGoToTheServiceOrderUnlessPartOfTheOrder)
{
    // USLUGIDOZAM 0: the services only in the service order, discounted by the document:
    //   120 x 0.9 = 108.00, 147.60 x 0.9 = 132.84; the order's 23 % is the window alone:
    //   950 x 0.9 = 855.00, 1168.50 x 0.9 = 1051.65.
    documentWithRows(97100, tdZamowienie, 0);
    open(97100);
    TDokumentSuma suma(dm.get());
    ASSERT_TRUE(suma.sumuj());
    EXPECT_EQ(rates(suma.ZamUslug),
              (std::vector<Rate>{{23, {"150.00", "184.50", "150.00", "184.50", "120.00", "147.60", "108.00", "132.84", "0.00", "0.00"}}}));
    ASSERT_EQ(suma.Dokument.vat.Count(), 2);
    EXPECT_EQ(rates(suma.Dokument)[0],
              (Rate{23, {"800.00", "984.00", "800.00", "984.00", "950.00", "1168.50", "855.00", "1051.65", "0.00", "0.00"}}));

    // USLUGIDOZAM 1: as in an offer, the services count in the order and not in a service order.
    documentWithRows(97200, tdZamowienie, 1);
    open(97200);
    ASSERT_TRUE(suma.sumuj());   // the same object, summed again from zero on another document
    EXPECT_TRUE(rates(suma.ZamUslug).empty());
    EXPECT_EQ(rates(suma.Dokument)[0].sums[6], "963.00");
}

TEST_F(DokumentSumaTotals, ProductionOrderTakesWindowsAndOptionallyAddOnsAtItsRate)
{
    // VAT_ZLEC 8 while the production order is shown: the window's gross values
    // at 8 %: 800 x 1.08 = 864, list 900 x 1.08 = 972.
    settings("vat_zlec = 8");
    ctx->setActiveTypdok(tdZlecenie);
    struct Case { int dodatkiDoZlec; Rate zlecenie; };
    const Case cases[] = {
        {0, {8, {"800.00", "864.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "900.00", "972.00"}}},
        // With the add-ons: 800 + 200, 864 + 216, 900 + 240, 972 + 259.20.
        {1, {8, {"1000.00", "1080.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "1140.00", "1231.20"}}},
    };
    int id = 97300;
    for (const Case& c : cases) {
        id += 100;
        documentWithRows(id, tdZamowienie, 1);
        zlecenie(id, c.dodatkiDoZlec);
        open(id);
        TDokumentSuma suma(dm.get());
        ASSERT_TRUE(suma.sumuj());
        EXPECT_EQ(rates(suma.Zlecenie), std::vector<Rate>{c.zlecenie}) << c.dodatkiDoZlec;
        // The windows keep their own rate as the group key.
        EXPECT_EQ(suma.Okna.vat[0].vat, 23);
    }
}

TEST_F(DokumentSumaTotals, EmptyDocumentHasNoRatesButShowsTheWindowDiscount)
{
    dokument(97900, tdOferta);
    rabatDok(97901, 97900, 1, -5);
    open(97900);
    TDokumentSuma suma(dm.get());
    ASSERT_TRUE(suma.sumuj());
    const std::initializer_list<const TElementSuma*> all = {&suma.Okna, &suma.Dodatki, &suma.Uslugi,
                                                            &suma.Dokument, &suma.ZamUslug, &suma.Zlecenie};
    for (const TElementSuma* e : all) {
        EXPECT_EQ(e->vat.Count(), 0);
        EXPECT_TRUE(e->brutto_z_marza_z_rabatem().isZero());
    }
    EXPECT_EQ(suma.Okna.Rabat, "-5 %");
}

TEST_F(DokumentSumaTotals, AnErrorLeavesNoPartialTotalsAndIsReported)
{
    // The second window's gross value (900 000 000 000 000 x 1.23) is beyond the currency range.
    dokument(98000, tdOferta);
    okno(98001, 98000, 1, 1, 23, "800", "900", "200");
    okno(98002, 98000, 2, 1, 23, "900000000000000", "0", "0");
    open(98000);
    platform::RecordingMessageService messages;
    TDokumentSuma suma(dm.get());
    EXPECT_FALSE(suma.sumuj());
    EXPECT_FALSE(suma.Blad().isEmpty());
    EXPECT_EQ(suma.Okna.vat.Count(), 0);
    EXPECT_EQ(suma.Dokument.vat.Count(), 0);
    EXPECT_EQ(suma.Okna.Ilosc, 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(messages.messages[0].caption, "Error...");
    EXPECT_EQ(messages.messages[0].text, suma.Blad());
    EXPECT_FALSE(dm->Okno_IBQ.controlsDisabled());
}

TEST_F(DokumentSumaTotals, DemoOfferAsStored)
{
    // Offer 1/OF of the demo data, PLN, windows group discount -5 %, no document discount:
    //   window 300: 2 x 959.41, margin 239.85, list 1045.81: net 1918.82, gross RM(2360.1486) = 2360.15,
    //     selling 2 x 1199.26 = 2398.52, gross RM(2950.1796) = 2950.18, after -5 %: RM(2278.594) = 2278.59,
    //     RM(2950.1796 x 0.95 = 2802.6706) = 2802.67; list 2091.62, RM(2572.6926) = 2572.69
    //   window 301: 1 x 2981.65, margin 745.41, list 3256.50: gross RM(3667.4295) = 3667.43, selling 3727.06,
    //     RM(4584.2838) = 4584.28, RM(3540.707) = 3540.71, RM(4355.0696) = 4355.07; list 3256.50, RM(4005.495) = 4005.50
    //   add-on 600: 2 x 186.00 + 20 %: net 372.00 / 457.56, selling 2 x 223.20 = 446.40 / RM(549.072) = 549.07
    //   service 601: 3 x 150.00 + 20 %, VAT 8: net 450.00 / 486.00, selling 540.00 / 583.20
    open(200);
    TDokumentSuma suma(dm.get());
    ASSERT_TRUE(suma.sumuj());
    EXPECT_EQ(rates(suma.Okna), (std::vector<Rate>{{23, {"4900.47", "6027.58", "4900.47", "6027.58", "6125.58",
                                                          "7534.46", "5819.30", "7157.74", "5348.12", "6578.19"}}}));
    EXPECT_EQ(rates(suma.Dokument),
              (std::vector<Rate>{
                  {23, {"5272.47", "6485.14", "5272.47", "6485.14", "6265.70", "7706.81", "6265.70", "7706.81", "0.00", "0.00"}},
                  {8, {"450.00", "486.00", "450.00", "486.00", "540.00", "583.20", "540.00", "583.20", "0.00", "0.00"}}}));
    EXPECT_EQ(rates(suma.Zlecenie), (std::vector<Rate>{{23, {"4900.47", "6027.58", "0.00", "0.00", "0.00", "0.00",
                                                             "0.00", "0.00", "5348.12", "6578.19"}}}));
    // What the customer pays: 6265.70 + 540.00 net, 7706.81 + 583.20 gross.
    EXPECT_EQ(suma.Dokument.netto_z_marza_z_rabatem().toString(2), "6805.70");
    EXPECT_EQ(suma.Dokument.brutto_z_marza_z_rabatem().toString(2), "8290.01");
    EXPECT_EQ(suma.Okna.Ilosc, 3);
    EXPECT_NEAR(suma.Okna.m2Okien, 2 * 1.8 + 2.52, 1e-12);
    EXPECT_EQ(dm->Okno_IBQ.recNo(), 1);   // the list ends on its last window
}

TEST(VatList, RatesAreFoundByExactValueInTheOrderMet)
{
    TVatList l;
    EXPECT_EQ(l.AddVat(23), 0);
    EXPECT_EQ(l.AddVat(8), 1);
    EXPECT_EQ(l.AddVat(23.0000001), 2);
    EXPECT_EQ(l.AddVat(23), 0);
    EXPECT_EQ(l.Index(), 0);
    EXPECT_EQ(l.FindIndexByVat(5), -1);
    EXPECT_EQ(l.Index(), -1);
    EXPECT_EQ(l.Count(), 3);
    EXPECT_TRUE(l[1].netto.isZero());
}

}  // namespace
