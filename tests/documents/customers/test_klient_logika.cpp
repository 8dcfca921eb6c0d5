// The customer register's decisions: search conditions kept and reset, the
// error texts, the delete statement with bound ids, the CSV export read back
// by Python's csv module, the map and mail links, and the incremental search
// with a fake clock; the search and the delete on a copy of the demo database.

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "common/Common.h"
#include "documents/customers/KlientLogika.h"
#include "platform/ini/IniFile.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "support/TestDatabase.h"

using namespace klient;

namespace {

// Each given text is stored upper-cased between % signs, so "war" becomes "%WAR%". An empty
// argument leaves the earlier condition alone, which is why searches add up until resetuj()
// restores the state of a new object.
TEST(KlientLogika, SearchConditionsAreKeptUntilReset)
{
    WarunkiSzukania w;
    EXPECT_EQ(w.miasto, "%");
    w.zastosuj("", "", "war", "", "");
    EXPECT_EQ(w.miasto, "%WAR%");
    w.zastosuj("ko", "", "", "", "");   // a second search keeps the city
    EXPECT_EQ(w.nazwa, "%KO%");
    EXPECT_EQ(w.miasto, "%WAR%");
    EXPECT_EQ(w.parametry(1).value("TYP"), 1);
    w.resetuj();
    EXPECT_EQ(w, WarunkiSzukania());
    // Five empty texts are refused; one filled text, even the last, is enough.
    EXPECT_FALSE(moznaSzukac({"", "", "", "", ""}));
    EXPECT_TRUE(moznaSzukac({"", "", "", "", "5"}));
}

TEST(KlientLogika, ErrorTextsAndQuestions)
{
    // LngIni outlives this test, so it is put back at the end. The checks in between are EXPECTs,
    // which do not return early, so a failed one still reaches the restore.
    const auto saved = LngIni;
    LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
    // Server message on the left, shown text on the right. The last pair matches no known
    // constraint or field and must come through unchanged.
    const std::pair<const char*, const char*> post[] = {
        {"violation of PRIMARY or UNIQUE KEY constraint \"NIP_UNIQUE\" on table \"KLIENT\"",
         "Klient o takim numerze NIP już istnieje."},
        {"validation error for column \"KLIENT\".\"NAZWA\", value \"*** null ***\" Field 'NAZWA'", "Wpisz nazwę."},
        {"Field 'ADRES' is required", "Wpisz adres."},
        {"Field 'MIASTO' is required", "Wpisz miasto."},
        {"lock conflict on no wait transaction", "lock conflict on no wait transaction"},
    };
    for (const auto& [server, shown] : post) EXPECT_EQ(bladZapisu(server), QString::fromUtf8(shown)) << server;
    EXPECT_EQ(bladUsuwania("exception 3 E_NOPERMISSION"), "Nie masz uprawnień do usunięcia.");
    EXPECT_EQ(bladUsuwania("other"), "other");
    // The first argument picks the producer or customer wording. One row gives the bare question;
    // two add the count after it.
    EXPECT_EQ(pytanieUsun(true, 1), "Usunąć wybranego producenta?");
    EXPECT_EQ(pytanieUsun(false, 2),
              "Czy napewno chcesz usunąć wybranego klienta wraz ze wszystkimi jego dokumentami?\r\rZaznaczone: 2");
    LngIni = saved;
}

TEST(KlientLogika, MapAndMailLinksEncodeTheirValues)
{
    // An unescaped & would end the q parameter and an unescaped # would start the fragment, so
    // both must arrive encoded, as %26 and %23.
    const QUrl m = mapa("Polska", "Kraków", "ul. A&B #5");
    EXPECT_TRUE(m.isValid());
    EXPECT_EQ(m.toEncoded().toStdString(),
              "https://www.google.com/maps?hl=pl&biw=0&bih=0&q=%22Polska,Krak%C3%B3w,ul.+A%26B+%235%22");
    // QUrlQuery does not turn + into a space, so the test does it after decoding. That works only
    // because this address holds no plus sign of its own.
    EXPECT_EQ(QUrlQuery(m).queryItemValue("q", QUrl::FullyDecoded).replace('+', ' '), "\"Polska,Kraków,ul. A&B #5\"");
    EXPECT_EQ(QUrlQuery(m).queryItemValue("hl"), "pl");
    EXPECT_EQ(mailto("biuro@firma.pl").toEncoded(), "mailto:biuro@firma.pl");
    // A bare ? would end the address and begin the mail headers, hence %3F.
    EXPECT_EQ(mailto("a b?x@firma.pl").toEncoded(), "mailto:a%20b%3Fx@firma.pl");

    // Without a browser: the reason in the interface language, then the whole
    // address to copy.
    const auto saved = LngIni;
    const QString code = UiLanguageCode;
    LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
    for (const char* lng : {"PL", "EN"}) {
        UiLanguageCode = lng;
        // The language file is loaded once and only UiLanguageCode changes, so the text has to be
        // looked up on every call.
        const QString t = brakProgramuDlaAdresu(m);
        EXPECT_TRUE(t.startsWith(lng == QStringLiteral("PL") ? "Nie można uruchomić przeglądarki" : "No web browser"))
            << t.toStdString();
        EXPECT_TRUE(t.endsWith("\n\n" + QString::fromLatin1(m.toEncoded()))) << t.toStdString();
    }
    UiLanguageCode = code;
    LngIni = saved;
}

TEST(KlientLogika, IncrementalSearchLapsesTwoSecondsAfterTheLastKey)
{
    // The lambda reads this variable by reference, so adding to it moves the clock without
    // sleeping. It must be declared before the search object that uses it.
    qint64 now = 1000;
    SzukaniePrzyrostowe s([&] { return now; });
    EXPECT_EQ(s.klawisz('k'), "k");
    // The key at 1000 is still alive at 2999, and the second key then starts a new two seconds.
    now += 1999;
    EXPECT_EQ(s.klawisz('o'), "ko");
    EXPECT_EQ(s.tytulKolumny("Nazwa"), "Nazwa [ko]");
    EXPECT_EQ(s.klawisz('\b'), "ko");   // control characters do not search
    now += 1999;
    EXPECT_FALSE(s.wygasl());
    // The limit is inclusive: at 4998 the prefix from 2999 still stands, at 4999 exactly 2000 ms
    // have passed and it is gone.
    now += 1;
    EXPECT_TRUE(s.wygasl());
    EXPECT_EQ(s.tytulKolumny("Nazwa"), "Nazwa");
    EXPECT_EQ(s.klawisz('b'), "b");     // a new prefix
    // Nothing calls wygasl() here, so klawisz() must check the time itself; otherwise the result
    // would be "bw".
    now += 5000;
    EXPECT_EQ(s.klawisz('w'), "w");     // lapsed even without the tick
    s.koniec();
    EXPECT_EQ(s.prefix(), "");
}

TEST(KlientLogika, CsvReadsBackThroughPythonsCsvModule)
{
    const QStringList titles{"Nazwa", "Adres", "Opis"};
    // The values cover what breaks a naive export: the separator, quotes and a line break inside a
    // field, an empty field and Polish letters.
    const QVector<QStringList> rows{{"Firma; \"Okna\"", "ul. Łąkowa 1", "linia 1\r\nlinia 2"}, {"Żaba", "", "x"}};
    const QByteArray data = csv(titles, rows);
    EXPECT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(data.contains("Nazwa;Adres;Opis\r\n"));

    QTemporaryDir dir;
    QFile f(dir.filePath("k.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    // Closing flushes the data before the other process reads it.
    f.close();
    QProcess p;
    // utf-8-sig strips the byte order mark, which would otherwise stick to the first title;
    // newline='' keeps the CR LF inside the field untranslated.
    p.start("/usr/bin/python3", {"-c",
                                 "import csv, json, sys\n"
                                 "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n",
                                 f.fileName()});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString expected = QStringLiteral(
        "[[\"Nazwa\", \"Adres\", \"Opis\"], [\"Firma; \\\"Okna\\\"\", \"ul. \\u0141\\u0105kowa 1\", "
        "\"linia 1\\r\\nlinia 2\"], [\"\\u017baba\", \"\", \"x\"]]");
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), expected);
}

TEST(KlientLogika, CsvFileNameGetsItsExtensionWhenItHasNone)
{
    struct Case { const char* wybrany; const char* plik; };
    // Only a dot inside the last path component counts: "a.b/lista" still gets the extension, a
    // trailing dot is not doubled, and ".csv" is taken as a bare name. An empty path stays empty.
    for (const Case& c : {Case{"/tmp/lista", "/tmp/lista.csv"}, Case{"/tmp/lista.", "/tmp/lista.csv"},
                          Case{"/tmp/lista.csv", "/tmp/lista.csv"}, Case{"/tmp/lista.txt", "/tmp/lista.txt"},
                          Case{"/tmp/a.b/lista", "/tmp/a.b/lista.csv"}, Case{"/tmp/.csv", "/tmp/.csv.csv"},
                          Case{"", ""}})
        EXPECT_EQ(plikCsv(c.wybrany), c.plik) << c.wybrany;
}

TEST(KlientLogika, SearchAndDeleteOnTheDemoCustomers)
{
    testing_support::TestDatabase copy;
    auto db = copy.connect();
    db->executeSql("update KLIENT set MIASTO = 'Warszawa' where KLIENT_ID = 101");
    db->executeSql("update KLIENT set MIASTO = 'Poznań', KRAJ = null where KLIENT_ID = 102");
    db->executeSql("update KLIENT set MIASTO = 'Ostrawa', KRAJ = 'Czechy' where KLIENT_ID = 103");

    zdb::Dataset q(*db);
    q.setSql(sqlListy());
    WarunkiSzukania w;
    w.zastosuj("", "", "war", "", "");
    // Binds the current conditions, reopens the query so they take effect, and sorts the ids
    // because the list comes in another order. It leaves the dataset open for kolumna().
    auto found = [&](int typ) {
        for (auto [k, v] : w.parametry(typ).asKeyValueRange()) q.setParam(k, v);
        q.close();
        q.open();
        QList<qint64> ids;
        for (q.first(); !q.eof(); q.next()) ids << q.field("KLIENT_ID").asInt64();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(found(0), QList<qint64>({101}));
    w.resetuj();
    w.zastosuj("", "", "", "pol", "");   // an empty country passes
    const QList<qint64> polish = found(0);
    EXPECT_TRUE(polish.contains(102));
    EXPECT_FALSE(polish.contains(103));

    // The list follows the grid's sort columns, by name without them.
    w.resetuj();
    // Reads the rows already fetched, so found() must run first, and again after each setSql().
    auto kolumna = [&](const char* pole) {
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << q.field(pole).asString();
        return out;
    };
    found(0);
    const QStringList nazwy = kolumna("NAZWA");
    // With fewer rows the order check would prove little.
    EXPECT_GT(nazwy.size(), 2);
    EXPECT_TRUE(std::is_sorted(nazwy.begin(), nazwy.end())) << nazwy.join('|').toStdString();
    q.setSql(sqlListy("KLIENT_ID desc"));
    found(0);
    QStringList ids = kolumna("KLIENT_ID");
    EXPECT_EQ(ids.size(), nazwy.size());
    // Compared as numbers, since as text "99" would sort above "100".
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end(), [](const QString& a, const QString& b) {
        return a.toLongLong() > b.toLongLong();
    })) << ids.join('|').toStdString();

    // Each id gets its own placeholder and travels as a parameter, not in the SQL text.
    const Polecenie del = usunZaznaczonych({101, 103});
    EXPECT_EQ(del.sql, "delete from klient where klient_id in (:ID0,:ID1) ");
    db->executeSql(del.sql, del.parametry);
    EXPECT_EQ(db->queryValue("select count(*) from KLIENT where KLIENT_ID in (101, 103)").toInt(), 0);
    EXPECT_EQ(db->queryValue("select count(*) from KLIENT where KLIENT_ID = 100").toInt(), 1);
    // No ids give no statement, as an empty "in ()" is not valid SQL.
    EXPECT_TRUE(usunZaznaczonych({}).sql.isEmpty());
}

}  // namespace
