// Price-list packages: the writer's output read back, and what the reader
// refuses before anything could be written.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <zlib.h>

#include "common/AppError.h"
#include "common/DataFile.h"
#include "pricelist/PakietCen.h"

using namespace cennik;

namespace {

// The sample has one header, one SQL step and two rows of different tables, so the round trip
// below passes through all three kinds of step.
Pakiet przyklad()
{
    Pakiet p;
    PakietKrok h;
    h.rodzaj = PakietKrok::Naglowek;
    // The values are positional: the third is the price list's version and the last the dealer
    // discount flag.
    h.naglowek = {"7.0", "3", "2026.12", "Cennik testowy", "Nowe ceny", QDateTime(QDate(2026, 12, 1), QTime(8, 30)),
                  true};
    p.kroki.push_back(h);
    PakietKrok s;
    s.rodzaj = PakietKrok::Sql;
    s.instrukcje = {"delete from tabelacennik where cennik_symbol = 'X'", "update cennik set cena = 2 where lp = 1"};
    p.kroki.push_back(s);
    PakietKrok w;
    w.rodzaj = PakietKrok::Wiersz;
    w.tabela = "CENNIK";
    // The row mixes text, integer, fraction, null and binary data. The byte array is given its
    // length because it begins with a zero byte, where a plain C string would end.
    w.wartosci = {{"CENNIK_SYMBOL", QString("P1")}, {"GRUPA_SYMBOL", QString("G_SZYBY")}, {"LP", 7},
                  {"CENA", 12.5}, {"PKWIU", QVariant()}, {"PICTURE", QByteArray("\x00\x01", 2)}};
    p.kroki.push_back(w);
    PakietKrok n;
    n.rodzaj = PakietKrok::Wiersz;
    n.tabela = "CENNIK_NAZWA";
    n.wartosci = {{"CENNIK_SYMBOL", QString("P1")}, {"JEZYK", QString("PL")}, {"NAZWA", QString("Łódź")}};
    p.kroki.push_back(n);
    return p;
}

// Raw records for hand-made packages.
QByteArray rekord(const QByteArray& tag, int typ, const QByteArray& dane)
{
    // A record is a length byte, the tag, a type byte, four bytes of data size and the data. The
    // tag length has to fit in one byte. A section record for "SQL" is thus 1 + 1 + 1 + 4 + 3 = 10
    // bytes long, which is how the offsets in the last test come about.
    QByteArray r;
    r.append(char(tag.size()));
    r.append(tag);
    r.append(char(typ));
    char sz[4];
    // Written in little-endian order whatever the host uses, since the size is part of the file
    // format.
    qToLittleEndian<qint32>(qint32(dane.size()), sz);
    r.append(sz, 4);
    r.append(dane);
    return r;
}
// A section is itself a record, tagged "@", whose data is the name. A number as the name opens a
// row of the table with that index.
QByteArray sekcja(const QByteArray& nazwa) { return rekord("@", dtString, nazwa); }
QByteArray tekst16(const QByteArray& tag, const QString& s)
{
    // The size is in bytes, twice the count of UTF-16 units. An empty text gives a record of size
    // zero.
    return rekord(tag, dtWideString, QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2));
}
QByteArray slowniki(const QList<QByteArray>& pola, const QList<QByteArray>& tabele)
{
    // The names travel as tags, and their order sets the indexes that rows use later. The single
    // data byte matters: a record of size zero would be skipped and the name lost.
    QByteArray d = sekcja("FIELDS");
    for (const auto& p : pola) d += rekord(p, dtByte, QByteArray(1, 0));
    d += sekcja("TABLES");
    for (const auto& t : tabele) d += rekord(t, dtByte, QByteArray(1, 0));
    return d;
}
QByteArray sql(const QString& s) { return sekcja("SQL") + tekst16("sql", s); }

}  // namespace

TEST(PakietCen, WritersPackageReadsBackAsWritten)
{
    const Pakiet p = przyklad();
    const Pakiet r = CzytajPakiet(ZapiszPakiet(p));
    // Asserted first, because the loop indexes both lists by the same number.
    ASSERT_EQ(r.kroki.size(), p.kroki.size());
    for (size_t i = 0; i < p.kroki.size(); ++i) {
        EXPECT_EQ(r.kroki[i].rodzaj, p.kroki[i].rodzaj) << i;
        EXPECT_EQ(r.kroki[i].naglowek, p.kroki[i].naglowek) << i;
        EXPECT_EQ(r.kroki[i].instrukcje, p.kroki[i].instrukcje) << i;
        EXPECT_EQ(r.kroki[i].tabela, p.kroki[i].tabela) << i;
        EXPECT_EQ(r.kroki[i].wartosci, p.kroki[i].wartosci) << i;
    }
    // The zlib form inflates to the same bytes.
    QByteArray z = ZapiszPakietCen(p);
    // qUncompress expects the unpacked size as four big-endian bytes in front of the zlib stream.
    // The package form has no such prefix, so the test adds it.
    char sz[4];
    qToBigEndian<quint32>(quint32(ZapiszPakiet(p).size()), sz);
    EXPECT_EQ(qUncompress(QByteArray(sz, 4) + z), ZapiszPakiet(p));
}

// Step by step, the reader gives the same steps, each as soon as it is read,
// and stops where it is told to; a fault after the steps already given still
// raises.
TEST(PakietCen, StepByStepReadingGivesTheSameStepsAndStops)
{
    const Pakiet p = przyklad();
    const QByteArray d = ZapiszPakiet(p);
    std::vector<PakietKrok> kroki;
    // The callback takes over the step and answers whether to go on; the reader returns true only
    // when it was not stopped.
    EXPECT_TRUE(CzytajPakiet(d, [&](PakietKrok&& k) {
        kroki.push_back(std::move(k));
        return true;
    }));
    ASSERT_EQ(kroki.size(), p.kroki.size());
    for (size_t i = 0; i < kroki.size(); ++i) {
        EXPECT_EQ(kroki[i].rodzaj, p.kroki[i].rodzaj) << i;
        EXPECT_EQ(kroki[i].tabela, p.kroki[i].tabela) << i;
        EXPECT_EQ(kroki[i].wartosci, p.kroki[i].wartosci) << i;
    }
    int ile = 0;
    // The callback answers true for the first step (1 < 2) and false for the second (2 < 2), so
    // the second is still delivered and nothing after it is.
    EXPECT_FALSE(CzytajPakiet(d, [&](PakietKrok&&) { return ++ile < 2; }));
    EXPECT_EQ(ile, 2);
    ile = 0;
    // The added section is faulty, but it comes after the last step and the callback never stops
    // the reading, so the reader gets as far as the fault.
    EXPECT_THROW(CzytajPakiet(d + sekcja("7"), [&](PakietKrok&&) { return ++ile > 0; }), AppError);
    // All the steps had been handed over before the exception. A caller that writes as it reads
    // must therefore be able to undo what it wrote.
    EXPECT_EQ(ile, int(p.kroki.size()));
}

TEST(PakietCen, ReadsWhatTheFormatAllows)
{
    // Zero-size records are skipped, an empty header text counts, "@N" is
    // NULL, 8-bit texts are read, blank SQL gives no statement.
    const QByteArray d = rekord("x", dtString, {}) + sekcja("HEADER") + rekord("a", dtWideString, {}) +
                         tekst16("b", "3") + tekst16("c", "v2") + tekst16("d", "Opis") +
                         rekord("e", dtDate, QByteArray(8, 0)) + tekst16("f", "") + rekord("g", dtBoolean, QByteArray(1, 0)) +
                         sql("  \n ") + slowniki({"JEZYK", "NAZWA"}, {"JEZYK"}) + sekcja("0") +
                         rekord("0", dtString, "EN") + rekord("1", dtWideString, {}) + tekst16("1", "@N");
    // The leading record "x" stands outside any section and would be refused if it held data. In
    // the row, the first record "1" is empty and is skipped, and the second gives the same column
    // its null.
    const Pakiet p = CzytajPakiet(d);
    ASSERT_EQ(p.kroki.size(), 3u);
    EXPECT_EQ(p.kroki[0].naglowek.program_v, "");
    // An empty first record still takes its place in the header; if it were skipped here too, "v2"
    // would move up by one.
    EXPECT_EQ(p.kroki[0].naglowek.cennik_v, "v2");
    EXPECT_FALSE(p.kroki[0].naglowek.rabatDealerski);
    // Blank SQL still makes a step, only one without statements.
    EXPECT_TRUE(p.kroki[1].instrukcje.isEmpty());
    EXPECT_EQ(p.kroki[2].tabela, "JEZYK");
    // Two values and not three: the record of size zero left nothing behind.
    ASSERT_EQ(p.kroki[2].wartosci.size(), 2);
    EXPECT_EQ(p.kroki[2].wartosci[0].second.toString(), "EN");
    EXPECT_TRUE(p.kroki[2].wartosci[1].second.isNull());
}

TEST(PakietCen, RefusesMalformedPackages)
{
    // A sound beginning with one column and two tables, so a case built on it fails for its own
    // fault and not for missing dictionaries.
    const QByteArray dobre = slowniki({"JEZYK"}, {"JEZYK", "USTAWIENIA"});
    // Index "2" is one past the two tables, and column "1" one past the single column. Cutting one
    // byte leaves a record that promises more than there is. In the last case the tag length says
    // 5, but only two bytes follow.
    const struct { const char* nazwa; QByteArray dane; } przypadki[] = {
        {"top-level record without @", rekord("X", dtString, "HEADER")},
        {"table index outside", dobre + sekcja("2") + rekord("0", dtString, "EN")},
        {"unknown section", dobre + sekcja("COS")},
        {"column index outside", dobre + sekcja("0") + rekord("1", dtString, "EN")},
        {"size past the end", dobre + sekcja("0") + rekord("0", dtString, "EN").chopped(1)},
        {"2-byte integer", dobre + sekcja("0") + rekord("0", 2, "\x01\x00")},
        {"integer of 8 bytes", dobre + sekcja("0") + rekord("0", dtInteger, QByteArray(8, 0))},
        {"odd UTF-16", dobre + sekcja("0") + rekord("0", dtWideString, "abc")},
        {"header cut short", sekcja("HEADER") + tekst16("a", "1")},
        {"header flag of 4 bytes", sekcja("HEADER") + tekst16("a", "1") + tekst16("b", "1") + tekst16("c", "1") +
                                       tekst16("d", "1") + rekord("e", dtDate, QByteArray(8, 0)) +
                                       tekst16("f", "1") + rekord("g", dtInteger, QByteArray(4, 1))},
        {"SQL cut short", sekcja("SQL")},
        {"table outside the list", dobre + sekcja("1") + rekord("0", dtString, "x")},
        {"header record cut short", QByteArray("\x05@@", 3)},
    };
    for (const auto& p : przypadki) {
        EXPECT_THROW(CzytajPakiet(p.dane), AppError) << p.nazwa;
    }
    // The loop above has already shown that this input throws; here only the message is checked.
    // The table is in the package's own dictionary and is still refused, so a package cannot
    // extend the list of tables it may fill.
    try {
        CzytajPakiet(dobre + sekcja("1") + rekord("0", dtString, "x"));
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains("USTAWIENIA"));
    }
}

TEST(PakietCen, SqlSectionAcceptsOnlyDataChangesOnAllowedTables)
{
    // The five accepted forms are insert, update, delete, update or insert, and merge. A ";"
    // inside a text, a comment in front and a quoted table name do not get in the way, and a
    // subquery may read another allowed table.
    for (const char* dobra : {
             "insert into cennik (cennik_symbol, grupa_symbol) values ('A', 'B')",
             "UPDATE cennik SET cena = cena * 1.1 WHERE grupa_symbol IN (SELECT grupa_symbol FROM cennikgr)",
             "delete from tabelacennik where cennik_symbol = 'A;B'",
             "update or insert into jm (jm) values ('KG') matching (jm)",
             "merge into cennik c using cennik_nazwa n on c.cennik_symbol = n.cennik_symbol "
             "when matched then update set lp = coalesce(lp, 0)",
             "/* komentarz */ update \"CENNIK\" set lp = 1",
         })
        EXPECT_TRUE(SqlPakietuDozwolony(dobra)) << dobra;

    // Refused are changes to the schema and to rights, transaction control, procedural blocks,
    // plain queries and sequences. A commit inside a package would end the transaction around it,
    // and a rollback does not bring a sequence back. A table outside the list is refused wherever
    // it appears: as the target, in a subquery or as the source of a merge. Unknown functions,
    // parameters, "returning" and unclosed texts are refused as well.
    for (const char* zla : {
             "create table x (a integer)", "alter table cennik add x integer", "drop table cennik",
             "grant all on cennik to public", "revoke all on cennik from public", "create user x password 'y'",
             "commit", "rollback", "set transaction", "savepoint a",
             "execute block as begin delete from cennik; end", "execute procedure p", "select * from cennik",
             "set generator id_gen to 5", "alter sequence id_gen restart with 1",
             "update cennik set lp = gen_id(id_gen, 1)", "update cennik set lp = next value for id_gen",
             "update ustawienia set cennik_v = 'x'", "delete from dokument", "insert into klient (id) values (1)",
             "delete from rdb$relations", "delete from mon$attachments",
             "update cennik set lp = (select count(*) from dokument)",
             "update cennik set lp = (select count(*) from mon$statements)", "update cennik set lp = f(1)",
             "insert into \"USTAWIENIA\" (a) values (1)", "update cennik set lp = 1 returning lp",
             "update cennik set lp = :x", "update cennik set nazwa = 'unclosed",
             "merge into cennik using dokument d on 1 = 1 when matched then delete",
         })
        EXPECT_FALSE(SqlPakietuDozwolony(zla)) << zla;
    // Blanks and words are the engine's: a no-break space is no blank, a
    // non-Latin letter no part of a name.
    for (const char16_t* zla : {u"delete\u00a0from tabelacennik", u"delete from tabelacennik\u00a0where lp = 1",
                                u"update cennik set lp = 1 where \u0101commit = 1"})
        EXPECT_FALSE(SqlPakietuDozwolony(QString::fromUtf16(zla))) << QString::fromUtf16(zla).toStdString();

    // Refused in a package, by the statement.
    try {
        // The first statement is fine by itself, yet the whole package is refused, and the message
        // quotes the one at fault.
        CzytajPakiet(sql("update cennik set lp = 1; drop table cennik"));
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains("drop table cennik"));
    }
    // Semicolons inside the text and the comments do not split. Outer blanks are trimmed, comments
    // before and within a statement stay with it, and the blank piece between the last two
    // semicolons is dropped.
    EXPECT_EQ(PodzielSqlPakietu("a = ';' ; -- x;\n b /* ; */; ;"),
              (QStringList{"a = ';'", "-- x;\n b /* ; */"}));
}

// The tokenizer reads what the engine reads: each text, name, comment and
// number ends where the engine ends it.
TEST(PakietCen, TokensEndWhereTheEnginesEnd)
{
    auto czytaj = [](const char* sql) {
        QList<TokenSql> t;
        // A false result means that a text, a name or a block comment had no end; it is turned
        // into a marker so that such cases fit the same table.
        if (!TokenySql(QByteArray(sql), t)) return QStringList{"(unclosed)"};
        QStringList out;
        for (const TokenSql& x : t) {
            // The letters are indexed by the token's kind: word, quoted name, text, number and
            // sign. Their order has to follow the order of the kinds.
            static const char* const rodzaj[] = {"w", "n", "t", "l", "z"};
            out.append(QString(rodzaj[x.rodzaj]) + ":" + x.tekst);
        }
        return out;
    };
    const struct {
        const char* sql;
        QStringList tokeny;
    } przypadki[] = {
        {"q'{'}' x", {"t:'", "w:X"}},
        {"Q'(a)b)' q'[]' q'<<>' q'!'!'", {"t:a)b", "t:", "t:<", "t:'"}},
        {"q'{a}}'}' z", {"t:a}}'", "w:Z"}},   // a closing brace not followed by ' takes the next one along
        {"q'{a' b", {"w:Q", "t:{a", "w:B"}},  // no end: q is a word and a plain text follows
        {"'a''b' \"x\"\"y\" \"low\"", {"t:a'b", "n:x\"y", "n:low"}},
        {"x'4142' x'414' X'zz'", {"t:4142", "w:X", "t:414", "w:X", "t:zz"}},
        {"_utf8'a' _win1250", {"w:_UTF8", "t:a", "w:_WIN1250"}},
        {"1gen_id 1.5e+3x .5 0x1F 1.2.3 1e", {"l:1", "w:GEN_ID", "l:1.5e+3", "w:X", "l:.5", "l:0x1F", "z:1",
                                              "z:.", "l:2.3", "z:1", "w:E"}},
        {"a--b\nc/*d*/e/**/f", {"w:A", "w:C", "w:E", "w:F"}},
        {"a||b<>c<= d! =e", {"w:A", "z:||", "w:B", "z:<>", "w:C", "z:<=", "w:D", "z:!", "z:=", "w:E"}},
        {"lp\f=1 ab$_9", {"w:LP", "z:\f", "z:=", "l:1", "w:AB$_9"}},
        {"a /* b", {"(unclosed)"}},
        {"a /*/ b", {"(unclosed)"}},
        {"'abc", {"(unclosed)"}},
        {"\"abc", {"(unclosed)"}},
        {"a -- b", {"w:A"}},
    };
    for (const auto& p : przypadki) EXPECT_EQ(czytaj(p.sql), p.tokeny) << p.sql;

    // A script splits at the ";" tokens only.
    EXPECT_EQ(PodzielSqlPakietu("a = q'{;}' ; b = q'(;)'; -- x;\n /* ; */ ; c 'x;'"),
              (QStringList{"a = q'{;}'", "b = q'(;)'", "c 'x;'"}));
}

namespace {

// Returns the full path; the file is closed as the function ends, so the caller can read it at
// once.
QString zapiszPlik(const QTemporaryDir& dir, const QString& nazwa, const QByteArray& dane)
{
    QFile f(dir.filePath(nazwa));
    f.open(QIODevice::WriteOnly);
    f.write(dane);
    return f.fileName();
}

// The peak of the process's resident memory, in KiB; `od nowa` starts a new
// peak from what is resident now.
qint64 szczytPamieci(bool odNowa = false)
{
    // Writing 5 to clear_refs makes Linux set the recorded peak back to the memory resident now.
    if (odNowa) {
        QFile c("/proc/self/clear_refs");
        if (c.open(QIODevice::WriteOnly)) c.write("5");
    }
    QFile f("/proc/self/status");
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    // Reached when the status text has no such line, for example on a system without /proc.
    return -1;
}

// `mib` MiB of zeros as one zlib stream, deflated piece by piece.
QByteArray bomba(int mib)
{
    // Zeroed fields make zlib use its own allocation functions.
    z_stream zs{};
    deflateInit(&zs, 9);
    // The same 1 MiB block is fed in again and again, so the unpacked data never exists as a
    // whole, not even while the stream is built.
    const QByteArray zera(1 << 20, '\0');
    QByteArray out;
    char buf[1 << 16];
    for (int i = 0; i < mib; ++i) {
        // The cast is needed because zlib's input pointer is not const; deflate only reads from
        // it.
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zera.constData()));
        zs.avail_in = uInt(zera.size());
        // Only the last piece ends the stream. Finishing earlier would close it after the first
        // MiB.
        const int flush = i + 1 == mib ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled buffer means more output may be waiting, so deflate is called again
        // until it leaves room.
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buf);
            zs.avail_out = sizeof buf;
            deflate(&zs, flush);
            out.append(buf, int(sizeof buf - zs.avail_out));
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return out;
}

}  // namespace

// A package file is one zlib stream: what is wrong with one that is not is
// told in words, and one that inflates past the cap is refused before it
// costs memory.
TEST(PakietCen, PackageFileFaultsAreToldApartAndABombCostsNoMemory)
{
    QTemporaryDir dir;
    const QByteArray z = ZapiszPakietCen(przyklad());
    // This call only unpacks, so it is compared with the raw package bytes and not with the steps.
    EXPECT_EQ(WczytajPakietCen(zapiszPlik(dir, "dobry.cen", z)), ZapiszPakiet(przyklad()));

    // An empty file counts as no package at all, while a stream that began properly and stops
    // early is called cut. The offset z.size() is the first byte after the stream, and a second
    // complete stream there is refused like any other trailing data.
    const struct {
        const char* nazwa;
        QByteArray dane;
        QString komunikat;
    } zle[] = {
        {"tekst.cen", "to nie jest zlib", "Plik nie jest pakietem cennika: %1"},
        {"pusty.cen", "", "Plik nie jest pakietem cennika: %1"},
        {"uciety.cen", z.left(z.size() - 5), "Pakiet cennika jest ucięty: %1"},
        {"ogon.cen", z + "XYZ", "Pakiet cennika ma dane po końcu (pozycja " + QString::number(z.size()) + "): %1"},
        {"dwa.cen", z + z, "Pakiet cennika ma dane po końcu (pozycja " + QString::number(z.size()) + "): %1"},
    };
    for (const auto& p : zle) {
        const QString plik = zapiszPlik(dir, p.nazwa, p.dane);
        try {
            WczytajPakietCen(plik);
            ADD_FAILURE() << p.nazwa;
        } catch (const AppError& e) {
            EXPECT_EQ(e.message().toStdString(), p.komunikat.arg(plik).toStdString()) << p.nazwa;
        }
    }

    // 320 MiB of zeros packed into a few hundred KiB.
    const QString plik = zapiszPlik(dir, "bomba.cen", bomba(320));
    // Measured after the file is built, with the peak reset, so the memory used for packing does
    // not count.
    const qint64 przed = szczytPamieci(true);
    try {
        WczytajPakietCen(plik);
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().startsWith("Rozpakowane dane są za duże")) << e.message().toStdString();
    }
    // The values are in KiB, so the allowance is 64 MiB, far below the 320 MiB the stream would
    // unpack to.
    EXPECT_LT(szczytPamieci() - przed, 64 * 1024);
    // A package near the cap still reads.
    const QString duzy = zapiszPlik(dir, "duzy.cen", bomba(int(kPakietCenMaxRozmiar >> 20) - 1));
    // The sum is exact as long as the cap is a whole number of MiB.
    EXPECT_EQ(WczytajPakietCen(duzy).size(), kPakietCenMaxRozmiar - (1 << 20));
}

// The fault inside a damaged package is told in the interface language after its offset.
TEST(PakietCen, DamagedPackageNamesTheFaultInWords)
{
    // Offsets follow from the record layout. The "HEADER" section takes 13 bytes and the
    // one-letter text 9, so the header breaks off at 22; the "SQL" section alone ends at 10. A
    // record that is itself faulty is reported by its start, hence 0 in the last two cases, even
    // though the missing byte is at the end.
    const struct {
        QByteArray dane;
        QString komunikat;
    } przypadki[] = {
        {sekcja("HEADER") + tekst16("a", "1"), "Pakiet cennika jest uszkodzony (pozycja 22): nagłówek jest ucięty"},
        {sekcja("SQL"), "Pakiet cennika jest uszkodzony (pozycja 10): sekcja SQL jest ucięta"},
        {rekord("X", dtString, "HEADER"), "Pakiet cennika jest uszkodzony (pozycja 0): rekord „X” poza sekcją"},
        {sekcja("0").chopped(1), "Pakiet cennika jest uszkodzony (pozycja 0): rekord sięga poza koniec danych"},
    };
    for (const auto& p : przypadki) {
        try {
            CzytajPakiet(p.dane);
            ADD_FAILURE() << p.komunikat.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.message().toStdString(), p.komunikat.toStdString());
        }
    }
}
