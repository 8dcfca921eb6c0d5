/*
 * Imports a price list package or a names file into the database and exports the price list as a
 * package. ImportujPlik chooses by file extension; ImportujPakiet then reads the package twice.
 * The first reading checks it and prepares its statements into Polecenia, the second has
 * ZapisPakietu execute them in the same order, inside one transaction that is committed only at
 * the end. Both readings must see the same steps, because SQL sections are matched by their number
 * and row statements by table and margin flag. EksportujCennik builds the steps of such a package
 * from the tables.
 */
#include "pricelist/ImportCenLogika.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "common/AppError.h"
#include "common/Clock.h"
#include "common/Translate.h"
#include "common/Common.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "pricelist/ImportXmlLogika.h"

namespace cennik {

namespace {

// Makes a quoted SQL identifier; an inner quote is doubled, so a"b becomes "a""b" and cannot end
// the name early.
QString cytuj(const QString& nazwa)
{
    QString n = nazwa;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Server statement types a package statement may have: insert, update, delete.
bool typDanych(unsigned t) { return t == 2 || t == 3 || t == 4; }

QString przerwany() { return Translate(QStringLiteral("Import cennika przerwany."), kTxtCenPrzerwany); }

// The question about a row the server refused: which row, table and key,
// and which of its values does not fit its column.
class OpisWiersza {
public:
    OpisWiersza(zdb::Database& db, zdb::Transaction& tr) : m_db(db), m_tr(tr) {}

    // Builds the text from the row's own values and the limits read from the catalogue, so it can
    // point at several misfitting columns at once. When no column explains the refusal, the
    // server's message at the end is the only detail.
    QString pytanie(int nr, const PakietKrok& k, const QString& blad)
    {
        const Tabela& t = tabela(k.tabela);
        QStringList klucz;
        for (const QString& c : t.klucz) {
            QString v;
            // Column names are compared without regard to case. A key column the row does not
            // contain is listed with nothing after the equals sign, while a null shows as NULL.
            for (const auto& [kol, w] : k.wartosci)
                if (kol.compare(c, Qt::CaseInsensitive) == 0) v = w.isNull() ? QStringLiteral("NULL") : w.toString();
            klucz.append(c + QStringLiteral(" = ") + v);
        }
        QStringList linie{Translate(QStringLiteral("Wiersz %1 pakietu nie został zapisany: tabela %2, klucz %3."),
                                    kTxtCenWierszBlad)
                              .arg(nr)
                              .arg(k.tabela, klucz.join(QStringLiteral(", ")))};
        for (const auto& [kol, w] : k.wartosci) {
            const auto it = t.kolumny.find(kol.toUpper());
            // A column unknown to the catalogue result, or one without a value, has no limit to
            // compare with.
            if (it == t.kolumny.end() || w.isNull() || !w.isValid()) continue;
            const Kolumna& c = it->second;
            if (c.znaki > 0 && (w.typeId() == QMetaType::QString) && w.toString().size() > c.znaki) {
                linie.append(Translate(QStringLiteral("Kolumna %1: %2 znaków, najwyżej %3."), kTxtCenKolumnaDluga)
                                 .arg(kol)
                                 .arg(w.toString().size())
                                 .arg(c.znaki));
            } else if (c.najwiecej > 0 && (w.typeId() == QMetaType::Double || w.typeId() == QMetaType::Int)) {
                bool ok = false;
                const double d = w.toDouble(&ok);
                // The bound is exclusive: NUMERIC(9,2) has the bound 10000000, so 12345678.9 is
                // reported and 9999999.99 is not.
                if (ok && std::fabs(d) >= c.najwiecej)
                    linie.append(Translate(QStringLiteral("Kolumna %1: wartość %2 poza zakresem %3."),
                                           kTxtCenKolumnaZakres)
                                     .arg(kol, w.toString(), c.typ));
            }
        }
        linie.append(QString());
        linie.append(Translate(QStringLiteral("OK pomija ten wiersz i import trwa dalej, Anuluj przerywa import."),
                               kTxtCenWierszPytanie));
        linie.append(QString());
        linie.append(Translate(QStringLiteral("Szczegóły: %1"), kTxtCenSzczegoly).arg(blad));
        return linie.join(QLatin1Char('\n'));
    }

private:
    struct Kolumna {
        int znaki = 0;          // a text's limit in characters
        double najwiecej = 0;   // a number's bound (exclusive)
        QString typ;
    };
    struct Tabela {
        QStringList klucz;
        std::map<QString, Kolumna> kolumny;
    };

    // Reads a table's key and column limits from the system tables once and keeps them. The
    // references it returns stay valid while more tables are added, because std::map does not move
    // its elements.
    const Tabela& tabela(const QString& nazwa)
    {
        auto it = m_tabele.find(nazwa);
        if (it != m_tabele.end()) return it->second;
        // The entry is created before the queries run, so a failed read leaves it empty or partly
        // filled and is not repeated for the next refused row.
        Tabela& t = m_tabele[nazwa];
        try {
            zdb::Statement k(m_db, &m_tr);
            k.prepare(QStringLiteral(
                "select trim(s.rdb$field_name) from rdb$relation_constraints c "
                "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                "where c.rdb$relation_name = :T and c.rdb$constraint_type = 'PRIMARY KEY' "
                "order by s.rdb$field_position"));
            for (const auto& r : k.rows({{QStringLiteral("T"), nazwa}})) t.klucz.append(r[0].toString());
            zdb::Statement q(m_db, &m_tr);
            q.prepare(QStringLiteral(
                "select trim(rf.rdb$field_name), f.rdb$field_type, coalesce(f.rdb$character_length, 0), "
                "coalesce(f.rdb$field_precision, 0), coalesce(f.rdb$field_scale, 0) from rdb$relation_fields rf "
                "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = :T"));
            for (const auto& r : q.rows({{QStringLiteral("T"), nazwa}})) {
                Kolumna c;
                // The catalogue stores a scale as a negative number: -2 means two decimals, hence
                // the sign change.
                const int typ = r[1].toInt(), precyzja = r[3].toInt(), skala = -r[4].toInt();
                if (typ == 37 || typ == 14) {
                    c.znaki = r[2].toInt();
                } else if ((typ == 7 || typ == 8 || typ == 16) && precyzja > 0) {
                    c.najwiecej = std::pow(10.0, precyzja - skala);
                    c.typ = QStringLiteral("NUMERIC(%1,%2)").arg(precyzja).arg(skala);
                } else if (typ == 7) {
                    c.najwiecej = 32768;
                    c.typ = QStringLiteral("SMALLINT");
                } else if (typ == 8) {
                    c.najwiecej = 2147483648.0;
                    c.typ = QStringLiteral("INTEGER");
                }
                // A type matched by no branch keeps both limits at 0, which pytanie takes as
                // nothing to check.
                t.kolumny[r[0].toString()] = c;
            }
        } catch (const zdb::DbError&) {
            // The question then names the row and its table only.
        }
        return t;
    }

    zdb::Database& m_db;
    zdb::Transaction& m_tr;
    std::map<QString, Tabela> m_tabele;
};

}  // namespace

QStringList TabelePlanu(const QString& plan)
{
    // Table "NAME" as "ALIAS" ...; a name's own quotes are doubled.
    static const QRegularExpression re(QStringLiteral("\\b(Table|Procedure) \"((?:[^\"]|\"\")*)\""));
    // Names come out in plan order, repeats included, with doubled quotes reduced to one. The
    // PROCEDURE prefix keeps a procedure from passing as a table of the same name.
    QStringList out;
    for (auto it = re.globalMatch(plan); it.hasNext();) {
        const auto m = it.next();
        QString n = m.captured(2);
        n.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        out.append(m.captured(1) == QLatin1String("Table") ? n : QStringLiteral("PROCEDURE ") + n);
    }
    return out;
}

QString UpdateSqlFor(zdb::Database& db, zdb::Transaction& tr, const QString& tabela, bool rabatDealerski)
{
    // The languages are written by their key column alone, without asking the catalogue.
    if (tabela == QLatin1String("JEZYK"))
        return QStringLiteral("update or insert into JEZYK (JEZYK) values (:JEZYK)");
    zdb::Statement q(db, &tr);
    // The columns come from the server, not from the package, so the statement holds real columns
    // only. Computed ones are left out because they cannot be written.
    q.prepare(QStringLiteral(
        "select trim(rf.rdb$field_name) from rdb$relation_fields rf "
        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where rf.rdb$relation_name = :T and f.rdb$computed_blr is null order by rf.rdb$field_position"));
    // Without dealer margins in the package these four columns stay out of the statement, so an
    // update leaves the values already in the database untouched.
    const bool bezMarz = !rabatDealerski && (tabela == QLatin1String("SYSTEM") || tabela == QLatin1String("CENNIK"));
    QStringList kolumny, parametry;
    for (const auto& r : q.rows({{QStringLiteral("T"), tabela}})) {
        const QString n = r[0].toString();
        if (bezMarz && (n == "MARZA" || n == "RABAT1" || n == "RABAT2" || n == "RABAT3")) continue;
        // A parameter takes the column's name, so only plain names can be written.
        static const QRegularExpression prosta(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
        if (!prosta.match(n).hasMatch()) continue;
        kolumny.append(cytuj(n));
        parametry.append(QStringLiteral(":") + n);
    }
    // A table the catalogue does not know yields no columns and ends here, as does one without a
    // single writable column.
    if (kolumny.isEmpty())
        throw AppError(Translate(QStringLiteral("Pakiet cennika zawiera niedozwoloną tabelę: %1"), kTxtPakietTabela)
                           .arg(tabela));
    // For a table T with columns A and B this gives: update or insert into "T" ("A","B") values
    // (:A,:B). With no MATCHING clause the server finds an existing row by the primary key.
    return QStringLiteral("update or insert into %1 (%2) values (%3)")
        .arg(cytuj(tabela), kolumny.join(QLatin1Char(',')), parametry.join(QLatin1Char(',')));
}

namespace {

// What a package needs prepared before the first write: the row statement of
// each table (with or without dealer margins) and each SQL section's
// statements, in order. Nothing of the package itself is kept (a parsed
// package takes about nine times its inflated size): its rows are read again,
// one by one, as they are written.
struct Polecenia {
    // The flag is part of the key because the margin columns change the statement; one table can
    // need both forms if the package has several headers.
    std::map<std::pair<QString, bool>, std::unique_ptr<zdb::Statement>> wiersze;
    // One inner list per SQL section, in package order; ZapisPakietu::skrypt takes them by
    // counting.
    std::vector<std::vector<std::unique_ptr<zdb::Statement>>> skrypty;
};

// Reads and checks the whole package and prepares every statement it needs,
// each SQL statement confirmed as a data change of allowed tables by the
// server. Empty, or the message of the statement refused (the log names it);
// a package that cannot be read raises.
QString przygotujPolecenia(zdb::Database& db, zdb::Transaction& tr, const QByteArray& dane, Polecenia& p,
                           const std::function<void(const QString&)>& log)
{
    bool rabat = false;
    QString blad;
    CzytajPakiet(dane, [&](PakietKrok&& k) {
        if (k.rodzaj == PakietKrok::Naglowek) {
            // Applies to the rows that follow until another header. ZapisPakietu::naglowek sets
            // its flag at the same point, so both readings form the same keys.
            rabat = k.naglowek.rabatDealerski;
        } else if (k.rodzaj == PakietKrok::Wiersz) {
            // The lookup inserts an empty pointer for a new pair, so the statement is prepared at
            // the first row of a table and reused for the rest.
            auto& st = p.wiersze[{k.tabela, rabat}];
            if (!st) {
                st = std::make_unique<zdb::Statement>(db, &tr);
                st->prepare(UpdateSqlFor(db, tr, k.tabela, rabat));
            }
        } else {
            // Added even for a section without statements, otherwise the numbering of later
            // sections would slip.
            auto& lista = p.skrypty.emplace_back();
            for (const QString& ins : k.instrukcje) {
                auto st = std::make_unique<zdb::Statement>(db, &tr);
                bool ok = true;
                try {
                    // Preparing executes nothing, so a package can be turned down here with the
                    // data unchanged.
                    st->prepare(ins, false);
                    ok = typDanych(st->statementType());
                    // The server's own reading of what the statement reads.
                    for (const QString& t : TabelePlanu(st->plan()))
                        if (!TabelaPakietuDozwolona(t)) ok = false;
                } catch (const zdb::DbError&) {
                    // A statement the server cannot prepare is refused in the same way as a
                    // forbidden one.
                    ok = false;
                }
                if (!ok) {
                    log(QStringLiteral("*** Sql script error ***"));
                    log(ins);
                    blad = Translate(QStringLiteral("Pakiet cennika zawiera niedozwoloną instrukcję SQL: %1"),
                                     kTxtPakietSql)
                               .arg(ins);
                    // Returning false stops the reading; the message already stored in blad tells
                    // the caller why.
                    return false;
                }
                lista.push_back(std::move(st));
            }
        }
        return true;
    });
    return blad;
}

// The message of an error that ends the import.
QString tekstBledu(const std::exception& e)
{
    // The two own error types carry their text as a QString; for other exceptions what() is read
    // as UTF-8.
    if (auto* a = dynamic_cast<const AppError*>(&e)) return a->message();
    if (auto* d = dynamic_cast<const zdb::DbError*>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

// Writes the steps of a package with its prepared statements in one
// transaction, a savepoint per row. Each step false when the import stops:
// then the work is rolled back and the result says so.
class ZapisPakietu {
public:
    ZapisPakietu(zdb::Database& db, zdb::Transaction& tr, Polecenia& p, const ImportCenZdarzenia& z,
                 WynikImportuCen& w)
        : m_tr(tr), m_p(p), m_z(z), m_w(w), naglowek_(db, &tr), usun1(db, &tr), usun2(db, &tr),
          usunTyp1(db, &tr), usunTyp2(db, &tr), opis(db, tr)
    {
    }

    // Returns false only after przerwijImport has rolled back and filled in the result, so the
    // caller merely has to stop reading. A failing header statement raises instead.
    bool krok(const PakietKrok& k)
    {
        switch (k.rodzaj) {
        case PakietKrok::Naglowek: naglowek(k); return true;
        case PakietKrok::Sql: return skrypt(k);
        case PakietKrok::Wiersz: return wiersz(k);
        }
        return true;
    }

    // Returns false in every case so that a step can end with it directly.
    bool przerwijImport()
    {
        wycofaj();
        m_w.stan = WynikImportuCen::Przerwany;
        m_w.komunikat = przerwany();
        return false;
    }

    // Undoes all uncommitted work of the transaction, including what a caller did in it before the
    // import; the retaining form keeps the transaction open for further use. Errors of the
    // rollback are swallowed so that they do not replace the one being reported.
    void wycofaj()
    {
        try { m_tr.rollbackRetaining(); } catch (...) {}
    }

private:
    void log(const QString& s) const
    {
        if (m_z.log) m_z.log(s);
    }

    void naglowek(const PakietKrok& k)
    {
        rabat = k.naglowek.rabatDealerski;
        m_w.naglowek = k.naglowek;
        // Prepared at the first header and reused if another follows. It runs outside a row's
        // savepoint, so its failure ends the whole import.
        if (!naglowek_.isPrepared())
            naglowek_.prepare(QStringLiteral(
                "update ustawienia set cennik_v = :CENNIK_V, cennik_opis = :CENNIK_OPIS"));
        naglowek_.setParam(QStringLiteral("CENNIK_V"), k.naglowek.cennik_v);
        naglowek_.setParam(QStringLiteral("CENNIK_OPIS"), k.naglowek.cennik_opis);
        naglowek_.execute();
        log(k.naglowek.cennik_opis + QStringLiteral(" v") + k.naglowek.cennik_v);
        log(k.naglowek.info);
    }

    bool skrypt(const PakietKrok& k)
    {
        // at() raises if the second reading has more SQL sections than the first. Index i fits
        // both lists, since each instruction was prepared into exactly one statement.
        const auto& lista = m_p.skrypty.at(nrSkryptu++);
        for (size_t i = 0; i < lista.size(); ++i) {
            try {
                lista[i]->execute();
            } catch (const zdb::DbError& e) {
                log(QStringLiteral("*** Sql script error ***"));
                log(k.instrukcje[int(i)]);
                log(e.message());
                // Unlike a refused row, a failed SQL statement cannot be skipped: the import stops
                // without a question and everything is undone.
                return przerwijImport();
            }
        }
        return true;
    }

    bool wiersz(const PakietKrok& k)
    {
        // Counts the rows of the whole package from 1, skipped ones included, so the number in the
        // question is the row's place in the package.
        ++nrWiersza;
        zdb::Statement& st = *m_p.wiersze.at({k.tabela, rabat});
        // The statement is shared by all rows of the table; without clearing, a column missing
        // from this row would be written with the previous row's value.
        st.clearParams();
        klucze.clear();
        for (const auto& [kol, v] : k.wartosci) {
            // Values without a parameter, such as margins left out or computed columns, are
            // ignored here but still kept in klucze.
            if (st.hasParam(kol)) st.setParam(kol, v);
            klucze.insert(kol, v);
        }
        // Set before the deletions below, so that a refused row also gets its deleted dependent
        // rows back.
        m_tr.setSavepoint(QStringLiteral("IMPORT_CEN_WIERSZ"));
        try {
            // The dependent rows of a type are removed so that those in the package replace them
            // and stale ones do not remain. A package must therefore list a TYP row before its
            // TYP_CECHA and TABELATYP rows, as EksportujCennik does; in the other order the rows
            // just written would be deleted.
            if (k.tabela == QLatin1String("TYP")) {
                if (!usunTyp1.isPrepared()) {
                    usunTyp1.prepare(QStringLiteral("delete from typ_cecha where sys_symbol = :SYS_SYMBOL and "
                                                    "typ_symbol = :TYP_SYMBOL"));
                    usunTyp2.prepare(QStringLiteral("delete from tabelatyp where sys_symbol = :SYS_SYMBOL and "
                                                    "typ_symbol = :TYP_SYMBOL"));
                }
                const QVariantMap kl{{"SYS_SYMBOL", klucze.value("SYS_SYMBOL").toString()},
                                     {"TYP_SYMBOL", klucze.value("TYP_SYMBOL").toString()}};
                usunTyp1.setParams(kl);
                usunTyp1.execute();
                usunTyp2.setParams(kl);
                usunTyp2.execute();
            } else if (k.tabela == QLatin1String("CENNIK")) {
                if (!usun1.isPrepared()) {
                    usun1.prepare(QStringLiteral("delete from tabelacennik where cennik_symbol = :CENNIK_SYMBOL"));
                    usun2.prepare(QStringLiteral("delete from systemcennik where cennik_symbol = :CENNIK_SYMBOL"));
                }
                const QVariantMap kl{{"CENNIK_SYMBOL", klucze.value("CENNIK_SYMBOL").toString()}};
                usun1.setParams(kl);
                usun1.execute();
                usun2.setParams(kl);
                usun2.execute();
            }
            st.execute();
            m_tr.releaseSavepoint(QStringLiteral("IMPORT_CEN_WIERSZ"));
        } catch (const zdb::DbError& e) {
            // The row's deletions go with it before anyone is asked.
            m_tr.rollbackToSavepoint(QStringLiteral("IMPORT_CEN_WIERSZ"));
            // Rolling back to a savepoint leaves the savepoint itself in place, so it is released
            // as well.
            m_tr.releaseSavepoint(QStringLiteral("IMPORT_CEN_WIERSZ"));
            // Without a handler a refused row ends the import. If the handler returns true, only
            // this row is lost and the next one is processed.
            if (!m_z.bladWiersza || !m_z.bladWiersza(opis.pytanie(nrWiersza, k, e.message())))
                return przerwijImport();
        }
        return true;
    }

    zdb::Transaction& m_tr;
    Polecenia& m_p;
    const ImportCenZdarzenia& m_z;
    WynikImportuCen& m_w;
    zdb::Statement naglowek_, usun1, usun2, usunTyp1, usunTyp2;
    OpisWiersza opis;
    QVariantMap klucze;
    bool rabat = false;
    size_t nrSkryptu = 0;
    int nrWiersza = 0;
};

}  // namespace

WynikImportuCen ImportujPakiet(zdb::Database& db, zdb::Transaction& tr, const QByteArray& dane,
                               const ImportCenZdarzenia& z)
{
    WynikImportuCen w;
    auto log = [&](const QString& s) { if (z.log) z.log(s); };
    // Without a callback the import cannot be stopped from outside.
    auto stop = [&] { return z.przerwij && z.przerwij(); };

    // 1. Read and check the whole package and prepare every statement it
    // needs before the first write.
    tr.ensureStarted();
    Polecenia polecenia;
    try {
        w.komunikat = przygotujPolecenia(db, tr, dane, polecenia, log);
        // A message means a statement was refused. Nothing has been written yet, so no rollback is
        // needed.
        if (!w.komunikat.isEmpty()) return w;
    } catch (const std::exception& e) {
        w.komunikat = tekstBledu(e);
        return w;
    }

    // 2. Write, all in one transaction.
    const qint64 rozmiar = dane.size();
    ZapisPakietu zapis(db, tr, polecenia, z, w);
    try {
        const bool caly = CzytajPakiet(dane, [&](PakietKrok&& k) {
            // Asked before each step, so a stop takes effect between rows and not within one.
            if (stop()) return zapis.przerwijImport();
            if (z.postep) z.postep(k.offset, rozmiar);
            return zapis.krok(k);
        });
        // False means zapis stopped the reading; it has already rolled back and set state and
        // message in w.
        if (!caly) return w;
        if (z.postep) z.postep(rozmiar, rozmiar);
        // A stop asked for after the last record still stops the import.
        if (stop()) {
            zapis.przerwijImport();
            return w;
        }
        // Inside the try, so a failed commit is rolled back and reported like any other error.
        tr.commitRetaining();
    } catch (const std::exception& e) {
        // A database error outside the rows, or a package that read
        // differently the second time.
        zapis.wycofaj();
        w.stan = WynikImportuCen::Blad;
        w.komunikat = tekstBledu(e);
        return w;
    }
    w.stan = WynikImportuCen::Zakonczony;
    w.komunikat = Translate(QStringLiteral("Import cennika zakończony."), kTxtCenZakonczony);
    return w;
}

bool PlikImportuZnany(const QString& plik)
{
    // Looks only at the last extension and ignores case, so "cennik.Cen" is accepted; whether the
    // file exists is not checked.
    const QString ext = QFileInfo(plik).suffix().toUpper();
    return ext == QLatin1String("CEN") || ext == QLatin1String("XML");
}

WynikImportuCen ImportujPlik(zdb::Database& db, zdb::Transaction& tr, const QString& plik,
                             const ImportCenZdarzenia& z)
{
    WynikImportuCen w;
    try {
        // Only XML is told apart here; a file with another extension is read as a package.
        if (QFileInfo(plik).suffix().toUpper() == QLatin1String("XML")) {
            // A names file: not stopped by Anuluj.
            QFile f(plik);
            const QFileInfo fi(plik);
            // The size is checked before readAll, so an oversized file is refused without being
            // loaded into memory.
            if (!fi.isFile() || fi.size() > kZlibFileMaxSize || !f.open(QIODevice::ReadOnly))
                throw AppError(Translate(QStringLiteral("Nie można otworzyć pliku: %1"), kTxtFileOpen).arg(plik));
            const auto x = ImportujNazwyXml(
                db, tr, f.readAll(), [&z](const QString& s) { if (z.log) z.log(s); },
                [&z](int i, int n) { if (z.postep) z.postep(i, n); });
            w.stan = x.ok ? WynikImportuCen::Zakonczony : WynikImportuCen::Blad;
            w.komunikat = x.komunikat;
            return w;
        }
        return ImportujPakiet(db, tr, WczytajPakietCen(plik), z);
    } catch (const std::exception& e) {
        // Standard exceptions become a result here, so the caller sees failures in stan and
        // komunikat.
        w.stan = WynikImportuCen::Blad;
        w.komunikat = QString::fromUtf8(e.what());
        if (auto* a = dynamic_cast<const AppError*>(&e)) w.komunikat = a->message();
    }
    return w;
}

}  // namespace cennik

namespace cennik {

Pakiet EksportujCennik(zdb::Database& db, zdb::Transaction& tr)
{
    // Table and sort order. Import follows the same sequence, so TYP and CENNIK stand before the
    // tables whose rows are deleted with them, and groups without a parent come first among the
    // groups. "1" sorts by the first column.
    static const char* const kolejnosc[][2] = {
        {"JEZYK", "jezyk"}, {"WALUTA", "waluta"}, {"VAT", "vat"}, {"JM", "jm"}, {"JM_NAZWA", "1"},
        {"RYS", "1"}, {"RYS_NAZWA", "1"}, {"SCRIPT", "1"}, {"SYSTEM", "lp"}, {"SYSTEM_NAZWA", "1"},
        {"SYSTEM_PARAM", "1"}, {"CECHA", "1"}, {"CECHA_NAZWA", "1"},
        {"CENNIKGR", "parent_symbol nulls first, lp"}, {"CENNIKGR_NAZWA", "1"}, {"CENNIK", "grupa_symbol, lp"},
        {"CENNIK_NAZWA", "1"}, {"CENNIK_PARAM", "1"}, {"TYP", "sys_symbol, lp"}, {"TYP_NAZWA", "1"},
        {"TYP_CECHA", "1"}, {"TABELATYP", "1"}, {"TABELATYP_CECHA", "1"}, {"CECHA_WARTOSC", "1"},
        {"SYSTEMCENNIK", "1"}, {"TABELACENNIK", "1"}};
    tr.ensureStarted();
    Pakiet p;
    PakietKrok h;
    h.rodzaj = PakietKrok::Naglowek;
    h.naglowek.cennik_v = db.queryValue(QStringLiteral("select cennik_v from ustawienia"), {}, &tr).toString();
    h.naglowek.cennik_opis = db.queryValue(QStringLiteral("select cennik_opis from ustawienia"), {}, &tr).toString();
    h.naglowek.data = Clock::now();
    // The rows are taken with select *, margins included, so the flag has to be true for an import
    // to write them back.
    h.naglowek.rabatDealerski = true;
    p.kroki.push_back(h);
    for (const auto& t : kolejnosc) {
        const QString tabela = QLatin1String(t[0]);
        // The same test that the tables of a package's SQL statements must pass on import.
        if (!TabelaPakietuDozwolona(tabela)) continue;
        zdb::Statement q(db, &tr);
        // Table names from the list above only; the order is fixed text.
        q.prepare(QStringLiteral("select * from ") + tabela + QStringLiteral(" order by ") + QLatin1String(t[1]));
        const auto& kol = q.columns();
        for (const auto& r : q.rows({})) {
            PakietKrok k;
            k.rodzaj = PakietKrok::Wiersz;
            k.tabela = tabela;
            for (size_t i = 0; i < kol.size(); ++i) {
                QVariant v = r[i];
                if (!v.isNull() && v.isValid()) {
                    switch (kol[i].type) {
                    // The value arrives as a scaled integer: 1250 with scale 2 becomes 12.5.
                    case zdb::FieldType::Numeric: v = v.toDouble() / std::pow(10.0, kol[i].scale); break;
                    case zdb::FieldType::Integer: v = v.toInt(); break;
                    // A date is written as a date and time at midnight.
                    case zdb::FieldType::Date: v = QDateTime(v.toDate(), QTime(0, 0)); break;
                    case zdb::FieldType::Memo: v = v.toString(); break;
                    case zdb::FieldType::Blob: v = v.toByteArray(); break;
                    case zdb::FieldType::Boolean: v = v.toBool() ? 1 : 0; break;
                    default: break;
                    }
                    // A 64-bit number left over from the default branch goes out as text.
                    if (v.typeId() == QMetaType::LongLong) v = v.toString();
                } else {
                    // Null and invalid values become one form, an empty QVariant without a type.
                    v = QVariant();
                }
                k.wartosci.append({kol[i].name, v});
            }
            p.kroki.push_back(std::move(k));
        }
    }
    return p;
}

}  // namespace cennik
