#pragma once
// A document module on a copy of the demo database, with documents written
// row by row in SQL so that every amount of a test is visible in the test.
// Amounts are formatted with "," as the decimal point and " " between
// thousands, whatever the machine's locale.

#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "common/Common.h"
#include "common/Money.h"
#include "documents/model/DokumentDM.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "support/TestDatabase.h"

class DokumentSumaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiLanguageCode = QStringLiteral("PL");
        m_savedLng = LngIni;
        LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
        db = copy.connect();
        main = std::make_unique<TDokumentMainServices>(*db);
        ctx = std::make_unique<TDokumentContext>(*main);
        dm = std::make_unique<TFDokumentDM>(*ctx);
        dm->setFormatKwot(&format);
    }
    void TearDown() override
    {
        dm.reset();
        LngIni = m_savedLng;
        UiLanguageCode = QStringLiteral("PL");
    }

    void sql(const QString& s, const QVariantMap& p = {}) { db->executeSql(s, p); }
    void settings(const QString& assignments)
    {
        sql(QStringLiteral("update ustawienia set ") + assignments);
        main->Ustawienia_IBQ().reopen();
    }
    // A document of customer 101.
    void dokument(int id, int typ, const QString& waluta = QStringLiteral("PLN"), double kurs = 1.0,
                  const QString& extraCols = {}, const QString& extraVals = {})
    {
        sql(QStringLiteral("insert into dokument (dokument_id, typ, klient_id, waluta, kurs, dok_rabat_stopniowy, "
                           "okno_rabat_stopniowy, dodatek_rabat_stopniowy, usluga_rabat_stopniowy%1) "
                           "values (:ID, :TYP, 101, :W, :K, 0, 0, 0, 0%2)")
                .arg(extraCols.isEmpty() ? QString() : ", " + extraCols,
                     extraVals.isEmpty() ? QString() : ", " + extraVals),
            {{"ID", id}, {"TYP", typ}, {"W", waluta}, {"K", kurs}});
    }
    // A window position: costs per piece in the base currency.
    void okno(int id, int dok, int lp, int ilosc, double vat, const QString& cena, const QString& cenaCen,
              const QString& marza, int szer = 1000, int wys = 1000, const QString& nazwa = {})
    {
        sql(QStringLiteral("insert into okno (okno_id, dokument_id, lp, szer, wys, ilosc, jm, vat, nazwa, cena, "
                           "cena_cen, marza, rabat, rabat_stopniowy, blokada_rys) values (:ID, :D, :LP, :S, :WY, "
                           ":IL, 'SZT', :VAT, :N, %1, %2, %3, 0, 0, 0)").arg(cena, cenaCen, marza),
            {{"ID", id}, {"D", dok}, {"LP", lp}, {"S", szer}, {"WY", wys}, {"IL", ilosc}, {"VAT", vat},
             {"N", nazwa.isEmpty() ? QVariant() : QVariant(nazwa)}});
    }
    // A document add-on (typ 0) or service (typ 1).
    void dodatek(int id, int dok, int typ, int lp, const QString& ilosc, double vat, const QString& cena,
                 const QString& cenaCen, const QString& marza, const QString& rabat = QStringLiteral("0"))
    {
        sql(QStringLiteral("insert into dodatek (dodatek_id, dokument_id, typ, lp, ilosc, jm, vat, cena, cena_cen, "
                           "marza, rabat, rabat_stopniowy, drukuj_rys) values (:ID, :D, :T, :LP, %1, 'SZT', :VAT, "
                           "%2, %3, %4, %5, 0, 0)").arg(ilosc, cena, cenaCen, marza, rabat),
            {{"ID", id}, {"D", dok}, {"T", typ}, {"LP", lp}, {"VAT", vat}});
    }
    // A document-level discount row of kind typ (0 document, 1 windows, 2 add-ons, 3 services).
    void rabatDok(int id, int dok, int typ, double rabat)
    {
        sql(QStringLiteral("insert into rabat (rabat_id, rabat, typ, dokument_id) values (:ID, :R, :T, :D)"),
            {{"ID", id}, {"R", rabat}, {"T", typ}, {"D", dok}});
    }
    void open(int id) { dm->OpenTables(id, QStringLiteral("PL")); }

    static QString txt(Currency c) { return c.toString(4); }

    testing_support::TestDatabase copy;
    std::unique_ptr<zdb::Database> db;
    std::unique_ptr<TDokumentMainServices> main;
    std::unique_ptr<TDokumentContext> ctx;
    std::unique_ptr<TFDokumentDM> dm;
    MoneyFormat format;

private:
    std::shared_ptr<platform::IniFile> m_savedLng;
};

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
