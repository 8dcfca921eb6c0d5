/*
 * Turns the pricing formulas kept as text into numbers. policzFx first expands script references
 * in the formula, then picks a handler by formula type and lets the interpreter ask that handler
 * for each name it meets. A handler answers from the window drawing, the current sash, system and
 * item parameters or the sums over the document's windows, and some names write back to the
 * drawing or the sash's features. Lookups share one memory, the pricing run's while a run is on
 * and this object's own otherwise. Formulas read the current rows of the document's lists, so the
 * caller must position those before evaluating.
 */
#include "documents/model/DokumentFx.h"

#include "common/Translate.h"
#include "documents/model/DokumentDM.h"
#include "documents/model/DokumentSql.h"
#include "documents/model/FxRysunek.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Statement.h"
#include "platform/script/ScriptContext.h"
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptExpansion.h"
#include "platform/script/StandardFunctions.h"
#include "platform/ui/MessageService.h"

#include <QVariantMap>
#include <cmath>
#include <limits>
#include <stdexcept>

using script::Value;

namespace {

QString tekstFx(const char* polski, int id) { return Translate(QString::fromUtf8(polski), id); }

// Being noreturn, it lets callers such as biezaceOkno use the checked pointer right after the test
// without a dummy return.
[[noreturn]] void blad(const QString& tekst) { throw AppError(tekst); }

// Checks only the lower bound: surplus arguments are accepted and ignored. It has to run before
// liczba or calkowita, which index the arguments without a check.
void wymagaj(const QString& nazwa, const std::vector<Value>& args, std::size_t ile)
{
    if (args.size() < ile)
        blad(tekstFx("%1: potrzeba %2 argumentów, podano %3.", kTxtFxArgumenty)
                 .arg(nazwa).arg(ile).arg(args.size()));
}

// A number argument: empty counts as 0, text is read with "." or ",".
double liczba(const QString& nazwa, const std::vector<Value>& args, std::size_t i)
{
    const Value& v = args[i];
    if (v.isEmpty()) return 0;
    double d = 0;
    // A boolean is refused here, though calkowita accepts it as a flag. Infinity and NaN are
    // refused as well, so they cannot spread into a price. The message counts arguments from 1,
    // hence i + 1.
    if (v.isBool() || !v.toDouble(d) || !std::isfinite(d))
        blad(tekstFx("%1: argument %2 nie jest liczbą: %3", kTxtFxArgument).arg(nazwa).arg(i + 1).arg(v.toString()));
    return d;
}

// An integer argument (a flag or a count): numbers are rounded, True is 1.
int calkowita(const QString& nazwa, const std::vector<Value>& args, std::size_t i)
{
    const Value& v = args[i];
    if (v.isBool()) return v.asBool() ? 1 : 0;
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    const double d = std::nearbyint(liczba(nazwa, args, i));
    // The range is tested while the number is still a double, because converting an out-of-range
    // double to int is undefined behaviour.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        blad(tekstFx("%1: argument %2 nie jest liczbą: %3", kTxtFxArgument).arg(nazwa).arg(i + 1).arg(v.toString()));
    return int(d);
}

// The value of a formula as a number: integers and doubles as they are, text
// read with "." or "," as the decimal separator whatever the system locale.
double wynikFormuly(const Value& v)
{
    // An empty result is an error, unlike an empty argument, which liczba reads as 0. A formula
    // that ends on a name no handler could fill therefore gets a message instead of passing for a
    // zero price.
    if (v.isEmpty())
        blad(tekstFx("Formuła nie dała żadnej wartości.", kTxtFxBrakWyniku));
    double d = 0;
    if (v.isBool() || !v.toDouble(d) || !std::isfinite(d))
        blad(tekstFx("Wynik formuły nie jest liczbą: %1", kTxtFxNieLiczba).arg(v.toString()));
    return d;
}

// A column value as text: integers as they are, NUMERIC without trailing zeros.
QString tekstKolumny(const QVariant& raw, const zdb::FieldDef& def)
{
    if (!raw.isValid() || raw.isNull()) return QString();
    // The raw value is an integer with the scale held apart: 12500 at scale 4 is 1.2500 and
    // becomes "1.25". Stripping zeros is harmless because the decimal point stops the loop, so
    // 100.0000 ends as "100" and not "1".
    if (def.type == zdb::FieldType::Numeric) {
        QString s = Currency::fromScaled(raw.toLongLong(), def.scale).toString(4);
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
        // A small negative amount that rounds to zero would otherwise leave a bare minus sign in
        // front of the 0.
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    if (def.type == zdb::FieldType::Float) return Value::fromDouble(raw.toDouble()).toString();
    if (raw.typeId() == QMetaType::QByteArray) return QString::fromUtf8(raw.toByteArray());
    return raw.toString();
}


// Feature columns a formula may read, by identifier (lower case).
QString kolumnaCechy(const QString& n)
{
    // The names returned are put straight into SQL text by wartoscCechy, so they must stay fixed
    // literals. An empty result means the identifier is not one of these columns.
    if (n == QLatin1String("cechailosc")) return QStringLiteral("ILOSC");
    if (n == QLatin1String("cechaszer")) return QStringLiteral("SZER");
    if (n == QLatin1String("cechawys")) return QStringLiteral("WYS");
    return QString();
}

// Closes a dataset at the end of a scope unless it was open before.
class ZamknijPo {
public:
    // The open state is noted at construction, so the guard must be created before the code closes
    // or reopens the dataset.
    explicit ZamknijPo(zdb::Dataset& ds) : m_ds(ds), m_otwarty(ds.isOpen()) {}
    // Errors from closing are swallowed, since an exception leaving a destructor would end the
    // program, above all while another one is already unwinding the stack.
    ~ZamknijPo() { if (!m_otwarty) try { m_ds.close(); } catch (...) {} }
    bool bylOtwarty() const { return m_otwarty; }
private:
    zdb::Dataset& m_ds;
    bool m_otwarty;
};

} // namespace

TFxPamiec::TFxPamiec() = default;
TFxPamiec::~TFxPamiec() = default;

// Drops what was read but keeps the prepared statements: a data change makes the values stale,
// while a statement can simply be executed again.
void TFxPamiec::zapomnijWartosci()
{
    parametryPozycji.clear();
    parametrySystemu.clear();
    skrypty.clear();
}

namespace {

// The select `sql` prepared once in the memory of lookups.
zdb::Statement& przygotowane(TFxPamiec& p, zdb::Database& db, zdb::Transaction* tr, const QString& sql)
{
    // The SQL text alone is the key; the database and transaction count only when the statement is
    // first prepared, so one text has to go with one transaction.
    auto& z = p.zapytania[sql];
    if (!z) {
        // Prepared in a local first: if prepare throws, the slot stays null and the next call
        // tries again instead of using a half-made statement.
        auto nowe = std::make_unique<zdb::Statement>(db, tr);
        nowe->prepare(sql);
        z = std::move(nowe);
    }
    return *z;
}

// A parameter value as the parameter lists show it: NUMERIC scaled.
double liczbaParametru(const QVariant& w, const zdb::FieldDef& def)
{
    // For example, a raw 1234 with scale 2 gives 12.34. Values of other types are converted as
    // they are, and an invalid one gives 0.
    if (w.isValid() && def.type == zdb::FieldType::Numeric && w.typeId() == QMetaType::LongLong)
        return static_cast<double>(w.toLongLong()) / std::pow(10.0, def.scale);
    return w.toDouble();
}

}  // namespace

TFxPamiec* TDokumentFx::pamiec() const
{
    // During a run the run's own memory is returned before either counter below is looked at, so
    // those checks do not apply to it.
    if (m_wycena) return m_wycena->pamiec();
    // Outside a run: what was read holds until the connection changes data
    // (a write, a commit or a rollback); statements hold until it reconnects.
    zdb::Database& db = *m_dok.baza;
    if (m_polaczenieBazy != db.attachmentCount()) {
        m_pamiecDokumentu.zapytania.clear();
        m_polaczenieBazy = db.attachmentCount();
    }
    // Stale values are dropped on the next lookup, not at the moment of the change. A reference
    // into the remembered lists must therefore not be held across a call that may come back here
    // after a write.
    if (m_zmianyBazy != db.changeCount()) {
        m_pamiecDokumentu.zapomnijWartosci();
        m_zmianyBazy = db.changeCount();
    }
    return &m_pamiecDokumentu;
}

// The column definition travels with the value because a raw NUMERIC cannot be read without its
// scale.
struct TDokumentFx::Pole {
    QVariant wartosc;
    zdb::FieldDef def;
};

// First row's first column of a select: nullopt when there is no row. In a
// pricing run the select is prepared once for the run.
std::optional<TDokumentFx::Pole> TDokumentFx::pierwszaWartosc(const QString& sql, const QVariantMap& params)
{
    zdb::Database& db = *m_dok.baza;
    zdb::Transaction* tr = m_dok.transakcja ? m_dok.transakcja : &db.defaultTransaction();
    std::unique_ptr<zdb::Statement> wlasne;
    // Never owns the statement: it points either into the shared memory or at the private one
    // above, which lives until the function returns.
    zdb::Statement* s = nullptr;
    if (TFxPamiec* p = pamiec()) {
        s = &przygotowane(*p, db, tr, sql);
    } else {
        wlasne = std::make_unique<zdb::Statement>(db, tr);
        wlasne->prepare(sql);
        s = wlasne.get();
    }
    // All given parameters are set on each call, as a reused statement may still hold those of the
    // previous one.
    for (auto it = params.begin(); it != params.end(); ++it) s->setParam(it.key(), it.value());
    s->execute();
    std::vector<QVariant> row;
    // Stays nullopt only when no row came. A row whose column is NULL still yields a Pole holding
    // a null value, and callers such as wartoscCechy rely on that difference.
    std::optional<Pole> out;
    try {
        if (s->fetch(row) && !row.empty()) out = Pole{row[0], s->columns().at(0)};
    } catch (...) {
        // The statement may be a remembered one that will be executed again, so its cursor is
        // closed on the error path too.
        s->closeCursor();
        throw;
    }
    s->closeCursor();
    return out;
}

// ---- Binding of a context to the interpreter ---------------------------------

class TDokumentFx::Kontekst : public script::ScriptContext {
public:
    // Passes the interpreter's two callbacks to one handler method of the owner. An instance
    // serves a single evaluation in policzFx and keeps only a reference to the owner.
    Kontekst(TDokumentFx& fx, Handler handler) : m_fx(fx), m_handler(handler) {}

    bool getIdentifier(const QString& name, Value& out) override
    {
        // A plain name arrives with an empty argument list, which is how handlers tell szer, the
        // size of the whole, from szer(id), the size of one field.
        bool done = false;
        (m_fx.*m_handler)(name, {}, done, out);
        return done;
    }
    bool callFunction(const QString& name, const std::vector<Value>& args, Value& out) override
    {
        bool done = false;
        (m_fx.*m_handler)(name, args, done, out);
        return done;
    }

private:
    TDokumentFx& m_fx;
    Handler m_handler;
};

TDokumentFx::TDokumentFx(const TFxDokument& dokument) : m_dok(dokument)
{
    // The database is the one mandatory part. The datasets, the transaction and the callbacks may
    // be left out; their absence is tested where they are used.
    if (!m_dok.baza) throw std::invalid_argument("TDokumentFx: no database");
}

// Keeps pointers into the data module and callbacks that capture it by reference, so the module
// must outlive this object.
TDokumentFx::TDokumentFx(TFDokumentDM& dm)
{
    TDokumentMainServices& main = dm.mainDM();
    m_dok.baza = &main.IBDatabase1();
    m_dok.transakcja = &main.IBTransaction1();
    m_dok.Okno_IBQ = &dm.Okno_IBQ;
    m_dok.Skrzydlo_IBQ = &dm.Skrzydlo_IBQ;
    m_dok.SkrzydloCecha_IBQ = &dm.SkrzydloCecha_IBQ;
    m_dok.SystemParam_IBQ = &dm.SystemParam_IBQ;
    m_dok.CennikParam_IBQ = &dm.CennikParam_IBQ;
    // A callback rather than a stored text, so the language is read at the time of each lookup and
    // a later change of the parameter is picked up.
    m_dok.jezyk = [&dm] { return dm.Okno_IBQ.param(QStringLiteral("JEZYK")).toString(); };
    m_dok.komunikaty = [&dm]() -> platform::MessageService& { return dm.context().messages(); };
}

TDokumentFx::~TDokumentFx() = default;

platform::MessageService& TDokumentFx::komunikaty() const
{
    // A service set on this object wins, then the document's own, then the program-wide one.
    if (m_komunikaty) return *m_komunikaty;
    return m_dok.komunikaty ? m_dok.komunikaty() : platform::messageService();
}

void TDokumentFx::pokaz(platform::MessageIcon ikona, const QString& tekst) const
{
    // The captions of the program's three message boxes.
    switch (ikona) {
    case platform::MessageIcon::Error:
        komunikaty().show(platform::MessageIcon::Error, QStringLiteral("Error..."), tekst);
        break;
    case platform::MessageIcon::Warning:
        komunikaty().show(platform::MessageIcon::Warning, QStringLiteral("Warning"), tekst);
        break;
    default:
        komunikaty().show(platform::MessageIcon::Information, QStringLiteral("Information"), tekst);
        break;
    }
}

// ---- Evaluation ------------------------------------------------------------------

double TDokumentFx::policzFx(const QString& Fx, TTypFx typ)
{
    // A blank formula is a price of 0 and shows no message.
    if (Fx.trimmed().isEmpty()) return 0;
    // A working copy, because the scripts are expanded in place. The error message shows this
    // copy: the expanded formula, or the original one when the expansion itself failed.
    QString tekst = Fx;
    try {
        WstawSkrypty(tekst);
        Handler handler = nullptr;
        switch (typ) {
        case fxCechy:
        case fxTyp: handler = &TDokumentFx::JvInterpreterGetValue_Cecha; break;
        case fxDodatek: handler = &TDokumentFx::JvInterpreterGetValue_Dodatek; break;
        case fxOknododatek: handler = &TDokumentFx::JvInterpreterGetValue_Okno; break;
        // Thrown inside the try, so an unsupported type is reported like a failed formula and also
        // ends as 0.
        default: blad(tekstFx("Formuł skryptów nie oblicza się.", kTxtFxKontekst));
        }
        Kontekst kontekst(*this, handler);
        return wynikFormuly(JvInterpreter.evaluate(tekst, kontekst));
    } catch (const std::exception& e) {
        // The error stops here: it is shown and 0 is returned, so the caller cannot tell a failed
        // formula from one worth 0.
        pokaz(platform::MessageIcon::Error, QString::fromUtf8(e.what()) + QStringLiteral("\r\n") + tekst);
    }
    return 0;
}

// ---- Scripts -----------------------------------------------------------------------

std::optional<QString> TDokumentFx::szukajSkryptu(const QString& nazwa)
{
    TFxPamiec* p = pamiec();
    if (p) {
        const auto it = p->skrypty.find(nazwa);
        if (it != p->skrypty.end()) return it->second;
    }
    const auto w = pierwszaWartosc(QStringLiteral("select script from script where nazwa = ") + tekstParametru("NAZWA"),
                                   {{QStringLiteral("NAZWA"), nazwa}});
    // A missing script is remembered too, as nullopt, so its name is not queried again until the
    // memory is cleared. A script that exists with a NULL text is an empty string instead.
    std::optional<QString> skrypt;
    if (w) skrypt = tekstKolumny(w->wartosc, w->def);
    if (p) p->skrypty.emplace(nazwa, skrypt);
    return skrypt;
}

void TDokumentFx::WstawSkrypty(QString& tekst)
{
    tekst = script::expandScripts(tekst, [this](const QString& nazwa) { return szukajSkryptu(nazwa); });
}

QString TDokumentFx::DajSkrypt(const QString& nazwa)
{
    if (nazwa.isEmpty()) return QString();
    if (const auto skrypt = szukajSkryptu(nazwa)) return *skrypt;
    // The name ends up inside a quoted literal of the generated script, so its apostrophes are
    // doubled: a'b becomes a''b. Otherwise the name would end the literal early.
    QString wCudzyslowie = nazwa;
    wCudzyslowie.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("warning('Nie znaleziono skryptu \"%1\"');").arg(wCudzyslowie);
}

// ---- Current rows and the drawing ---------------------------------------------------

zdb::Dataset& TDokumentFx::biezaceOkno() const
{
    // A list that is absent, closed or empty gives the same error, so callers may read fields of
    // the returned row without further checks.
    zdb::Dataset* ds = m_dok.Okno_IBQ;
    if (!ds || !ds->isOpen() || ds->isEmpty())
        blad(tekstFx("Brak bieżącego okna.", kTxtFxBrakOkna));
    return *ds;
}

zdb::Dataset& TDokumentFx::biezaceSkrzydlo() const
{
    zdb::Dataset* ds = m_dok.Skrzydlo_IBQ;
    if (!ds || !ds->isOpen() || ds->isEmpty())
        blad(tekstFx("Brak bieżącego skrzydła.", kTxtFxBrakSkrzydla));
    return *ds;
}

std::unique_ptr<TFxRysunek> TDokumentFx::wczytajRysunek() const
{
    // Parses the stream anew on each call, giving the caller a private copy to modify. The drawing
    // from rysunekDoOdczytu is shared between reads and must stay unchanged.
    return std::make_unique<TFxRysunek>(biezaceOkno().field(QStringLiteral("RYS")).asBytes());
}

const TFxRysunek& TDokumentFx::rysunekDoOdczytu() const
{
    const QByteArray dane = biezaceOkno().field(QStringLiteral("RYS")).asBytes();
    // The same stream shares its data with the one kept: a changed drawing
    // is a new stream.
    if (!m_rysOdczyt || dane.constData() != m_rysDane.constData() || dane.size() != m_rysDane.size()) {
        // Parsed before either member is touched: if the stream cannot be read, the kept bytes and
        // the kept drawing still belong together.
        auto rys = std::make_unique<TFxRysunek>(dane);
        // Holding the bytes also keeps their buffer alive. Its address cannot be reused for
        // another drawing, which is what makes comparing addresses instead of contents valid.
        m_rysDane = dane;
        m_rysOdczyt = std::move(rys);
    }
    return *m_rysOdczyt;
}

void TDokumentFx::zapiszRysunek(const TFxRysunek& okno)
{
    // The drawing is turned into bytes before the row enters edit state, so a failure here leaves
    // the row as it was.
    const QByteArray rys = okno.zapisz();
    zdb::Dataset& ds = biezaceOkno();
    if (!ds.isEditing()) ds.edit();
    ds.field(QStringLiteral("RYS")).setBytes(rys);
    // The post also writes any other fields of the window row that were already being edited, and
    // leaves the row out of edit state.
    ds.post();
}

// Identifiers answered from the drawing: sizes and areas of a field given by
// its ID, the drawing's own size (also for the names without an argument when
// the window is the whole, `oknoJakoCalosc`), and the field counts.
bool TDokumentFx::rysunek(const QString& n, const std::vector<Value>& args, Value& value, bool oknoJakoCalosc)
{
    const bool pole = !args.empty();
    if (n == QLatin1String("m2")) {
        // With false the name counts as not answered and the value is left alone. This keeps the
        // window's size from standing in for the sash's in feature and type formulas.
        if (!pole && !oknoJakoCalosc) return false;
        const TFxRysunek& okno = rysunekDoOdczytu();
        // Each side is divided by 1000 before multiplying: a drawing of 1200 by 1500 gives 1.2 *
        // 1.5 = 1.8.
        value = pole ? Value::fromDouble(okno.DajPowPola(args[0].toString()))
                     : Value::fromDouble(okno.szerokosc() / 1000.0 * (okno.wysokosc() / 1000.0));
        return true;
    }
    const bool szer = n == QLatin1String("szer") || n == QLatin1String("width");
    const bool wys = n == QLatin1String("wys") || n == QLatin1String("height");
    if (szer || wys) {
        if (!pole && !oknoJakoCalosc) return false;
        const TFxRysunek& okno = rysunekDoOdczytu();
        if (pole) value = Value::fromInt(szer ? okno.DajSzerPola(args[0].toString()) : okno.DajWysPola(args[0].toString()));
        else value = Value::fromInt(szer ? okno.szerokosc() : okno.wysokosc());
        return true;
    }
    if (n == QLatin1String("szerrys") || n == QLatin1String("widthwin")) {
        value = Value::fromInt(rysunekDoOdczytu().szerokosc());
        return true;
    }
    if (n == QLatin1String("wysrys") || n == QLatin1String("heightwin")) {
        value = Value::fromInt(rysunekDoOdczytu().wysokosc());
        return true;
    }
    if (n == QLatin1String("iloscskotw")) {
        value = Value::fromInt(rysunekDoOdczytu().DajIloscSkrzydelOtwieranych());
        return true;
    }
    if (n == QLatin1String("iloscsk")) {
        // Each argument is one symbol; without arguments an empty list is passed on.
        QStringList symbole;
        for (const Value& a : args) symbole << a.toString();
        value = Value::fromInt(rysunekDoOdczytu().DajIloscSkrzydel(symbole));
        return true;
    }
    return false;
}

// ---- Parameters ------------------------------------------------------------------------

bool TDokumentFx::parametrSystemu(const QString& nazwa, Value& value)
{
    zdb::Dataset* sk = m_dok.Skrzydlo_IBQ;
    zdb::Dataset* q = m_dok.SystemParam_IBQ;
    // With no current sash the parameter is simply not found; unlike biezaceSkrzydlo, this raises
    // no error.
    if (!q || !sk || !sk->isOpen() || sk->isEmpty()) return false;
    const QString sys = sk->field(QStringLiteral("SYS_SYMBOL")).asString();
    if (TFxPamiec* p = pamiec()) {
        // The system's parameters are read once per run, as the parameter
        // list reads them.
        auto it = p->parametrySystemu.find(sys);
        if (it == p->parametrySystemu.end()) {
            std::vector<std::pair<QString, double>> lista;
            // Runs the parameter list's own SQL in its own transaction through a separate
            // statement, so the dataset is neither reopened nor moved. Columns are read by
            // position, name first and value second, and the select must keep that order.
            zdb::Statement* z = &przygotowane(*p, *m_dok.baza, &q->transaction(), q->sql());
            z->setParam(QStringLiteral("SYS_SYMBOL"), sys);
            z->execute();
            try {
                const auto& kolumny = z->columns();
                std::vector<QVariant> row;
                while (z->fetch(row)) lista.emplace_back(row.at(0).toString(), liczbaParametru(row.at(1), kolumny.at(1)));
            } catch (...) {
                z->closeCursor();
                throw;
            }
            z->closeCursor();
            // Stored only after the whole list was read, so a failed fetch leaves no partial list
            // behind. A system without parameters is stored as an empty list and not read again.
            it = p->parametrySystemu.emplace(sys, std::move(lista)).first;
        }
        for (const auto& [n, w] : it->second) {
            // Case is ignored and the first match wins when names repeat.
            if (n.compare(nazwa, Qt::CaseInsensitive) == 0) {
                value = Value::fromDouble(w);
                return true;
            }
        }
        return false;
    }
    // Must precede the close below, or the list would count as closed beforehand and a list the
    // user had open would not stay open.
    ZamknijPo zamknij(*q);
    if (q->isOpen()) q->close();
    q->setParam(QStringLiteral("SYS_SYMBOL"), sys);
    q->open();
    const int iNazwa = q->fieldIndex(QStringLiteral("NAZWA"));
    const int iWartosc = q->fieldIndex(QStringLiteral("WARTOSC"));
    for (int r = 0; r < q->recordCount(); ++r) {
        if (q->valueAt(r, iNazwa).toString().compare(nazwa, Qt::CaseInsensitive) == 0) {
            value = Value::fromDouble(q->valueAt(r, iWartosc).toDouble());
            return true;
        }
    }
    return false;
}

bool TDokumentFx::parametrCechy(const QString& cecha, const QString& nazwa, Value& value)
{
    zdb::Dataset* sk = m_dok.Skrzydlo_IBQ;
    zdb::Dataset* q = m_dok.CennikParam_IBQ;
    if (!q || !sk || !sk->isOpen() || sk->isEmpty()) return false;
    const QVariant id = sk->field(QStringLiteral("SKRZYDLO_ID")).value();
    // The lists are keyed by sash ID, so a sash without one takes the dataset path further down.
    if (TFxPamiec* p = pamiec(); p && id.isValid()) {
        // The items' parameters of a sash are read once, as the list reads them.
        auto it = p->parametryPozycji.find(id.toLongLong());
        if (it == p->parametryPozycji.end()) {
            std::vector<TFxPamiec::ParametrPozycji> lista;
            zdb::Statement& z = przygotowane(*p, *m_dok.baza, &q->transaction(), q->sql());
            z.setParam(QStringLiteral("SKRZYDLO_ID"), id);
            z.execute();
            try {
                const auto& kolumny = z.columns();
                std::vector<QVariant> row;
                while (z.fetch(row)) {
                    // Positions in the select matter: 0 is the feature, 2 the parameter's name, 3
                    // its value. A NULL value is kept as nullopt so that it does not turn into 0.
                    TFxPamiec::ParametrPozycji r{row.at(0).toString(), row.at(2).toString(), std::nullopt};
                    if (row.at(3).isValid()) r.wartosc = liczbaParametru(row.at(3), kolumny.at(3));
                    lista.push_back(std::move(r));
                }
            } catch (...) {
                z.closeCursor();
                throw;
            }
            z.closeCursor();
            it = p->parametryPozycji.emplace(id.toLongLong(), std::move(lista)).first;
        }
        for (const auto& r : it->second) {
            if (r.cecha.compare(cecha, Qt::CaseInsensitive) == 0 && r.nazwa.compare(nazwa, Qt::CaseInsensitive) == 0) {
                // A matching row without a value ends the search as not found; later rows with the
                // same names are not tried.
                if (!r.wartosc) return false;
                value = Value::fromDouble(*r.wartosc);
                return true;
            }
        }
        return false;
    }
    ZamknijPo zamknij(*q);
    if (q->isOpen()) q->close();
    q->setParam(QStringLiteral("SKRZYDLO_ID"), id);
    q->open();
    const int iCecha = q->fieldIndex(QStringLiteral("CECHA_SYMBOL"));
    const int iNazwa = q->fieldIndex(QStringLiteral("NAZWA"));
    const int iWartosc = q->fieldIndex(QStringLiteral("WARTOSC"));
    for (int r = 0; r < q->recordCount(); ++r) {
        if (q->valueAt(r, iCecha).toString().compare(cecha, Qt::CaseInsensitive) == 0
            && q->valueAt(r, iNazwa).toString().compare(nazwa, Qt::CaseInsensitive) == 0) {
            const QVariant w = q->valueAt(r, iWartosc);
            // Same rule as for the remembered list: a match without a value means not found, not
            // 0.
            if (!w.isValid()) return false;
            value = Value::fromDouble(w.toDouble());
            return true;
        }
    }
    return false;
}

// ---- Features of the current sash ------------------------------------------------------

QString TDokumentFx::jezyk() const
{
    return m_dok.jezyk ? m_dok.jezyk() : QString();
}

void TDokumentFx::komunikatCennika(const QString& tekst, bool ostrzezenie)
{
    // The text is first tried as a price-list symbol, to show its name in the document's language.
    // When there is no such name, or it is empty, the text itself is shown, so a formula can pass
    // either a symbol or a plain message.
    const auto w = pierwszaWartosc(QStringLiteral("select nazwa from cennik_nazwa where cennik_symbol = %1 and jezyk = :JEZYK").arg(tekstParametru("CENNIK_SYMBOL")),
                                   {{QStringLiteral("CENNIK_SYMBOL"), tekst}, {QStringLiteral("JEZYK"), jezyk()}});
    QString pokazany = w ? tekstKolumny(w->wartosc, w->def) : QString();
    if (pokazany.isEmpty()) pokazany = tekst;
    pokaz(ostrzezenie ? platform::MessageIcon::Warning : platform::MessageIcon::Information, pokazany);
}

std::optional<QString> TDokumentFx::wartoscCechy(const QString& kolumna, const QString& cecha)
{
    // `kolumna` is one of a fixed set of column names, never formula text.
    const auto w = pierwszaWartosc(
        QStringLiteral("select %1 from skrzydlocecha where skrzydlo_id = :SKRZYDLO_ID and cecha_symbol = %2").arg(kolumna, tekstParametru("CECHA_SYMBOL")),
        {{QStringLiteral("SKRZYDLO_ID"), biezaceSkrzydlo().field(QStringLiteral("SKRZYDLO_ID")).value()},
         {QStringLiteral("CECHA_SYMBOL"), cecha}});
    // No value means the sash has no row for this feature; an empty string means the row exists
    // but the column is NULL. Only the statement is remembered, not the result, so a value just
    // set by ustawCeche is seen by the next read.
    if (!w) return std::nullopt;
    return tekstKolumny(w->wartosc, w->def);
}

void TDokumentFx::ustawCeche(const QString& kolumna, const QVariant& wartosc, const QString& cecha)
{
    const QVariant skrzydlo = biezaceSkrzydlo().field(QStringLiteral("SKRZYDLO_ID")).value();
    zdb::Dataset* sc = m_dok.SkrzydloCecha_IBQ;
    const bool otwarty = sc && sc->isOpen();
    // Has to be read before checkBrowseMode, which ends the edit state this flag records.
    const bool edycja = otwarty && sc->isEditing();
    // A feature row being priced keeps what was set so far: it is posted
    // before the update and put back into edit state after the list reopens.
    if (otwarty) sc->checkBrowseMode();
    const QVariant biezaca = otwarty && !sc->isEmpty() ? sc->field(QStringLiteral("SKRZYDLOCECHA_ID")).value() : QVariant();
    // The update goes past the dataset, which still holds the old rows; hence the close and open
    // that follow. If the sash has no such feature, no row is changed and no error is raised.
    m_dok.baza->executeSql(
        QStringLiteral("update skrzydlocecha set %1 = :WARTOSC where skrzydlo_id = :SKRZYDLO_ID and cecha_symbol = %2").arg(kolumna, tekstParametru("CECHA_SYMBOL")),
        {{QStringLiteral("WARTOSC"), wartosc}, {QStringLiteral("SKRZYDLO_ID"), skrzydlo}, {QStringLiteral("CECHA_SYMBOL"), cecha}},
        m_dok.transakcja);
    if (!otwarty) return;
    sc->close();
    sc->open();
    // Reopening puts the list on its first row. Without the return to the remembered ID, a pricing
    // loop walking the features would go on from the wrong one.
    if (biezaca.isValid()) sc->locate(QStringLiteral("SKRZYDLOCECHA_ID"), biezaca);
    if (edycja && !sc->isEmpty()) sc->edit();
}

// ---- Window measures of the document -------------------------------------------------------

void TDokumentFx::metryOkien(double& m2, double& obwod, double& szer, double& wys) const
{
    // Zeroed before the check, so a document without an open window list yields sums of 0 rather
    // than unset numbers.
    m2 = obwod = szer = wys = 0;
    zdb::Dataset* ds = m_dok.Okno_IBQ;
    if (!ds || !ds->isOpen()) return;
    // Read from the cached rows: the window list keeps its current row.
    const int iIlosc = ds->fieldIndex(QStringLiteral("ILOSC"));
    const int iSzer = ds->fieldIndex(QStringLiteral("SZER"));
    const int iWys = ds->fieldIndex(QStringLiteral("WYS"));
    for (int r = 0; r < ds->recordCount(); ++r) {
        // Quantity multiplies each measure. Two windows of 1200 by 1500 add 3.6 to the area, 2 *
        // (2.4 + 3.0) = 10.8 to the perimeter, 2.4 to the widths and 3.0 to the heights.
        const double ilosc = ds->valueAt(r, iIlosc).toDouble();
        const double s = ds->valueAt(r, iSzer).toDouble() / 1000.0;
        const double w = ds->valueAt(r, iWys).toDouble() / 1000.0;
        m2 += ilosc * (s * w);
        obwod += ilosc * (2 * s + 2 * w);
        szer += ilosc * s;
        wys += ilosc * w;
    }
}

// ---- Handlers ---------------------------------------------------------------------------------

void TDokumentFx::JvInterpreterGetValue_Funkcje(const QString& Identifier, const std::vector<Value>& Args,
                                                bool& Done, Value& Value)
{
    // Done is only ever raised here, never cleared, so the calling handler can go on with its own
    // names when this one had no answer.
    if (script::callStandardFunction(Identifier, Args, Value)) Done = true;
}

void TDokumentFx::JvInterpreterGetValue_Cecha(const QString& Identifier, const std::vector<Value>& Args,
                                              bool& Done, Value& Value)
{
    // Standard functions come first, so a parameter that shares a name with one of them cannot be
    // reached from a formula.
    JvInterpreterGetValue_Funkcje(Identifier, Args, Done, Value);
    if (Done) return;
    // From here on each name counts as known. One that matches nothing leaves the value untouched
    // instead of being reported as unknown to the interpreter.
    Done = true;
    const QString n = Identifier.toLower();

    // The sash's own size.
    if (Args.empty()) {
        if (n == QLatin1String("m2")) {
            zdb::Dataset& sk = biezaceSkrzydlo();
            Value = Value::fromDouble(sk.field(QStringLiteral("SZER")).asInteger() / 1000.0
                                      * (sk.field(QStringLiteral("WYS")).asInteger() / 1000.0));
            return;
        }
        if (n == QLatin1String("szer") || n == QLatin1String("width")) {
            Value = Value::fromInt(biezaceSkrzydlo().field(QStringLiteral("SZER")).asInteger());
            return;
        }
        if (n == QLatin1String("wys") || n == QLatin1String("height")) {
            Value = Value::fromInt(biezaceSkrzydlo().field(QStringLiteral("WYS")).asInteger());
            return;
        }
    }
    // Names without an argument were answered above from the sash row; those with a field ID are
    // measured on the drawing.
    if (rysunek(n, Args, Value, false)) return;

    if (n == QLatin1String("uw")) {
        // The first eight arguments are read as numbers, the last two as rounded integers.
        wymagaj(Identifier, Args, 10);
        double a[8];
        for (std::size_t i = 0; i < 8; ++i) a[i] = liczba(Identifier, Args, i);
        Value = Value::fromDouble(WindowUValue(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7],
                                               calkowita(Identifier, Args, 8), calkowita(Identifier, Args, 9)));
        return;
    }
    if (n == QLatin1String("zaluzja") || n == QLatin1String("moskitiera")) {
        wymagaj(Identifier, Args, 2);
        const int flaga = calkowita(Identifier, Args, 1);
        // A private copy, since the setters modify it and the shared reading copy must not change.
        auto okno = wczytajRysunek();
        const bool zmiana = n == QLatin1String("zaluzja") ? okno->UstawZaluzje(Args[0].toString(), flaga)
                                                            : okno->ustawSita(Args[0].toString(), flaga);
        // The window row is posted only when the setter reports a change, so pricing the same
        // formula again does not rewrite an unchanged drawing. These two names give no value.
        if (zmiana) zapiszRysunek(*okno);
        return;
    }
    if (n == QLatin1String("skrzydlo")) {
        wymagaj(Identifier, Args, 1);
        auto okno = wczytajRysunek();
        // One argument reads the field's sash; a second one sets it, and that form gives no value.
        if (Args.size() == 1) {
            Value = Value::fromString(okno->getSkrzydlo(Args[0].toString()));
        } else if (okno->ustawSkrzydlo(Args[0].toString(), Args[1].toString())) {
            zapiszRysunek(*okno);
        }
        return;
    }
    if (n == QLatin1String("ksztalt")) {
        Value = Value::fromInt(rysunekDoOdczytu().TypOkna());
        return;
    }
    if (n == QLatin1String("zmiana")) {
        Value = Value::fromBool(rysunekDoOdczytu().bylaZmiana());
        return;
    }
    if (n == QLatin1String("katy")) {
        Value = Value::fromInt(wczytajRysunek()->katy());
        return;
    }
    if (n == QLatin1String("info") || n == QLatin1String("warning")) {
        wymagaj(Identifier, Args, 1);
        komunikatCennika(Args[0].toString(), n == QLatin1String("warning"));
        return;
    }
    if (n == QLatin1String("tab")) {
        if (!m_wycena)
            blad(tekstFx("Cenę z tabeli (tab) można pobrać tylko podczas wyceny okna.", kTxtFxBrakWyceny));
        zdb::Dataset& sk = biezaceSkrzydlo();
        // The height is passed before the width here, the reverse of the usual order in this code.
        Value = Value::fromDouble(m_wycena->DajCenaTypZTabeli(sk.field(QStringLiteral("SYS_SYMBOL")).asString(),
                                                              sk.field(QStringLiteral("TYP_SYMBOL")).asString(),
                                                              sk.field(QStringLiteral("WYS")).asInteger(),
                                                              sk.field(QStringLiteral("SZER")).asInteger()));
        return;
    }
    if (n == QLatin1String("cecha")) {
        wymagaj(Identifier, Args, 1);
        // A feature the sash does not have and one with no symbol both read as empty text, so a
        // formula needs no separate test for either.
        Value = Value::fromString(wartoscCechy(QStringLiteral("CENNIK_SYMBOL"), Args[0].toString()).value_or(QString()));
        return;
    }
    if (const QString kolumna = kolumnaCechy(n); !kolumna.isEmpty()) {
        wymagaj(Identifier, Args, 1);
        // A missing feature and a NULL column both count as 0. The result is text such as "1.25",
        // which wynikFormuly can still read as a number.
        QString w = wartoscCechy(kolumna, Args[0].toString()).value_or(QStringLiteral("0"));
        Value = Value::fromString(w.isEmpty() ? QStringLiteral("0") : w);
        return;
    }
    if (n == QLatin1String("wartosccechy") || n == QLatin1String("cechawartosc")) {
        wymagaj(Identifier, Args, 2);
        // The formula names the feature first and the new symbol second, while ustawCeche takes
        // the value before the feature.
        ustawCeche(QStringLiteral("CENNIK_SYMBOL"), Args[1].toString(), Args[0].toString());
        return;
    }
    if (n == QLatin1String("cechadrukuj")) {
        wymagaj(Identifier, Args, 2);
        ustawCeche(QStringLiteral("DRUKUJ"), calkowita(Identifier, Args, 1), Args[0].toString());
        return;
    }

    // Any other name: a parameter of the sash's system, or, with the
    // parameter's name as argument, of the item chosen for the feature.
    biezaceSkrzydlo();
    // A system parameter wins over a feature with the same name, even when the name was written
    // with an argument.
    if (parametrSystemu(Identifier, Value)) return;
    // The identifier is the feature and its first argument the parameter's name. The result is not
    // checked: when nothing is found the value stays as it came in.
    if (!Args.empty()) parametrCechy(Identifier, Args[0].toString(), Value);
}

void TDokumentFx::JvInterpreterGetValue_Okno(const QString& Identifier, const std::vector<Value>& Args,
                                             bool& Done, Value& Value)
{
    JvInterpreterGetValue_Funkcje(Identifier, Args, Done, Value);
    if (Done) return;
    Done = true;
    // The window is the whole here, so szer, wys and m2 without an argument give the size of the
    // drawing, not of a sash.
    if (rysunek(Identifier.toLower(), Args, Value, true)) return;
    // The system is that of the current sash, so the caller must have placed the sash list first,
    // as WycenOknoDodatek does by going to the window's first sash.
    parametrSystemu(Identifier, Value);
}

void TDokumentFx::JvInterpreterGetValue_Dodatek(const QString& Identifier, const std::vector<Value>& Args,
                                                bool& Done, Value& Value)
{
    (void)Args;
    // Each name counts as answered, including those not listed below, which leave the value
    // untouched. Only sums over all windows are offered, because a document add-on belongs to no
    // single window.
    Done = true;
    const QString n = Identifier.toLower();
    double m2, obwod, szer, wys;
    if (n == QLatin1String("m2")) {
        metryOkien(m2, obwod, szer, wys);
        Value = Value::fromDouble(m2);
    } else if (n == QLatin1String("mbo") || n == QLatin1String("circuitmeters")) {
        metryOkien(m2, obwod, szer, wys);
        Value = Value::fromDouble(obwod);
    } else if (n == QLatin1String("mbszer") || n == QLatin1String("widthmeters")) {
        metryOkien(m2, obwod, szer, wys);
        Value = Value::fromDouble(szer);
    } else if (n == QLatin1String("mbwys") || n == QLatin1String("heightmeters")) {
        metryOkien(m2, obwod, szer, wys);
        Value = Value::fromDouble(wys);
    }
}
