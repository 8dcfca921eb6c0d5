#pragma once
// Formulas of a document: the prices, sizes and quantities the catalogue keeps
// as formula texts (TYP.FCENA, TYP_CECHA.FSZER/FWYS/FILOSC, CENNIK.FILOSC) are
// evaluated here against the open document.
//
// policzFx expands the script calls of a formula (skrypt('name');), binds the
// identifiers of one context and runs the text in the interpreter:
//   fxTyp, fxCechy   sash context: the current sash, its drawing, its
//                    features, the system's and the chosen items' parameters,
//                    the table price of the pricing run (tab) and the
//                    text and number functions;
//   fxOknododatek    window context: the current window's drawing, the
//                    functions and the system's parameters;
//   fxDodatek        document add-on context: window measures of the whole
//                    document, nothing else.
// A formula that fails shows one error box (the message, a line break and the
// expanded formula) and counts as 0.
//
// Everything is reached through what the owner hands in: the document's
// datasets, the catalogue connection and its transaction, the pricing run under
// way and the message service. Values from formulas go into SQL as bound
// parameters only.

#include "common/Common.h"
#include "platform/script/Interpreter.h"
#include "platform/script/Value.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TFxRysunek;
class TFDokumentDM;
namespace zdb { class Database; class Transaction; class Dataset; class Statement; }
namespace platform { class MessageService; enum class MessageIcon; }

// Text ids of the formula messages.
enum : int {
    kTxtFxArgumenty = 9380,     // "%1: potrzeba %2 argumentów, podano %3."
    kTxtFxBrakWyceny = 9381,    // "Cenę z tabeli (tab) można pobrać tylko podczas wyceny okna."
    kTxtFxNieLiczba = 9382,     // "Wynik formuły nie jest liczbą: %1"
    kTxtFxBrakWyniku = 9383,    // "Formuła nie dała żadnej wartości."
    kTxtFxBrakOkna = 9384,      // "Brak bieżącego okna."
    kTxtFxBrakSkrzydla = 9385,  // "Brak bieżącego skrzydła."
    kTxtFxKontekst = 9386,      // "Formuł skryptów nie oblicza się."
    kTxtFxArgument = 9387,      // "%1: argument %2 nie jest liczbą: %3"
};

// What the identifier tab needs of the pricing run under way: the table price
// of a window type (TABELATYP through the price-table lookup), with the
// pricing run's own lookup mode, limits and messages.
class TFxWycena;

// What formulas read again and again during one pricing run, kept for its
// length: the parameters of a system (name and value, in the order the
// select returns them), script texts by name, and the formulas' own selects,
// prepared once. A new run reads the catalogue afresh. Outside a run the
// formula module keeps one of its own for as long as nothing has changed the
// data its connection sees (see zdb::Database::changeCount).
struct TFxPamiec {
    TFxPamiec();
    ~TFxPamiec();
    TFxPamiec(const TFxPamiec&) = delete;
    TFxPamiec& operator=(const TFxPamiec&) = delete;

    // The parameters of the items chosen for a sash's features, by
    // SKRZYDLO_ID: feature symbol, parameter name and value (invalid for
    // NULL), in the order the select returns them.
    struct ParametrPozycji {
        QString cecha, nazwa;
        std::optional<double> wartosc;
    };
    std::map<qint64, std::vector<ParametrPozycji>> parametryPozycji;

    std::map<QString, std::vector<std::pair<QString, double>>> parametrySystemu;
    std::map<QString, std::optional<QString>> skrypty;
    std::map<QString, std::unique_ptr<zdb::Statement>> zapytania;

    // Forgets the values read; the prepared statements stay.
    void zapomnijWartosci();
};

class TFxWycena {
public:
    virtual ~TFxWycena() = default;
    // Price of the type at height x width, in the system's currency.
    virtual double DajCenaTypZTabeli(const QString& sysSymbol, const QString& typSymbol, int wys, int szer) = 0;
    // The lookups of the run (nullptr: every lookup goes to the database).
    virtual TFxPamiec* pamiec() { return nullptr; }
};

// The document as the formulas see it. The datasets are those of the
// document data module: their current rows are the window, the sash and the
// feature a formula is evaluated for.
struct TFxDokument {
    zdb::Database* baza = nullptr;            // catalogue and document connection
    zdb::Transaction* transakcja = nullptr;   // the document's transaction
    zdb::Dataset* Okno_IBQ = nullptr;
    zdb::Dataset* Skrzydlo_IBQ = nullptr;
    zdb::Dataset* SkrzydloCecha_IBQ = nullptr;
    zdb::Dataset* SystemParam_IBQ = nullptr;
    zdb::Dataset* CennikParam_IBQ = nullptr;
    std::function<QString()> jezyk;           // the document language
    // The message service of the boxes (null: the installed one).
    std::function<platform::MessageService&()> komunikaty;
};

class TDokumentFx {
public:
    // `dokument.baza` is required; datasets that are missing answer as empty.
    explicit TDokumentFx(const TFxDokument& dokument);
    // The formulas of a document data module.
    explicit TDokumentFx(TFDokumentDM& dm);
    ~TDokumentFx();
    TDokumentFx(const TDokumentFx&) = delete;
    TDokumentFx& operator=(const TDokumentFx&) = delete;

    // The value of a formula in a context; 0 for an empty formula and, after
    // the error box, for a formula that fails. Never throws.
    double policzFx(const QString& Fx, TTypFx typ);
    // Replaces every script call of the text by the script's text. Throws
    // (script::ScriptError, zdb::DbError) when a call has no closing ";" or
    // ")", when scripts include themselves, or when the database fails.
    void WstawSkrypty(QString& tekst);
    // What a script call is replaced by: the script's text, the warning
    // statement for a script that does not exist, "" for an empty name.
    QString DajSkrypt(const QString& nazwa);

    // Identifier handlers: the identifier, its arguments in written order
    // (none for a name written without parentheses), whether the handler
    // answered it, and its value (left empty for "no value").
    using Handler = void (TDokumentFx::*)(const QString& Identifier, const std::vector<script::Value>& Args,
                                          bool& Done, script::Value& Value);
    void JvInterpreterGetValue_Cecha(const QString& Identifier, const std::vector<script::Value>& Args,
                                     bool& Done, script::Value& Value);
    void JvInterpreterGetValue_Okno(const QString& Identifier, const std::vector<script::Value>& Args,
                                    bool& Done, script::Value& Value);
    void JvInterpreterGetValue_Dodatek(const QString& Identifier, const std::vector<script::Value>& Args,
                                       bool& Done, script::Value& Value);
    // round, trunc, strcopy and strpos; other names are left alone (Done false).
    void JvInterpreterGetValue_Funkcje(const QString& Identifier, const std::vector<script::Value>& Args,
                                       bool& Done, script::Value& Value);

    // The pricing run under way (not owned; nullptr when none). tab fails
    // without one.
    void setWycena(TFxWycena* wycena) { m_wycena = wycena; }
    TFxWycena* wycena() const { return m_wycena; }
    // A message service for the boxes in place of the document's (not owned;
    // nullptr: the document's again).
    void setMessageService(platform::MessageService* service) { m_komunikaty = service; }

    // The interpreter; it keeps the parse of each formula text.
    script::Interpreter JvInterpreter;

private:
    class Kontekst;

    platform::MessageService& komunikaty() const;
    void pokaz(platform::MessageIcon ikona, const QString& tekst) const;
    std::optional<QString> szukajSkryptu(const QString& nazwa);
    TFxPamiec* pamiec() const;
    struct Pole;
    std::optional<Pole> pierwszaWartosc(const QString& sql, const QVariantMap& params);

    zdb::Dataset& biezaceOkno() const;
    zdb::Dataset& biezaceSkrzydlo() const;
    std::unique_ptr<TFxRysunek> wczytajRysunek() const;
    // The current window's drawing for reading only: read again only when
    // the window's drawing is another one than last time.
    const TFxRysunek& rysunekDoOdczytu() const;
    void zapiszRysunek(const TFxRysunek& okno);
    bool rysunek(const QString& nazwa, const std::vector<script::Value>& args, script::Value& value,
                 bool oknoJakoCalosc);
    bool parametrSystemu(const QString& nazwa, script::Value& value);
    bool parametrCechy(const QString& cecha, const QString& nazwa, script::Value& value);
    QString jezyk() const;
    void komunikatCennika(const QString& tekst, bool ostrzezenie);
    void ustawCeche(const QString& kolumna, const QVariant& wartosc, const QString& cecha);
    std::optional<QString> wartoscCechy(const QString& kolumna, const QString& cecha);
    void metryOkien(double& m2, double& obwod, double& szer, double& wys) const;

    TFxDokument m_dok;
    TFxWycena* m_wycena = nullptr;
    // The lookups outside a pricing run, with the database's change and
    // attachment counts they were read under.
    mutable TFxPamiec m_pamiecDokumentu;
    mutable quint64 m_zmianyBazy = 0;
    mutable quint64 m_polaczenieBazy = 0;
    platform::MessageService* m_komunikaty = nullptr;
    // The drawing rysunekDoOdczytu last read, and the stream it was read
    // from (kept, so its data stays where it was while it is compared).
    mutable QByteArray m_rysDane;
    mutable std::unique_ptr<TFxRysunek> m_rysOdczyt;
};

// Sets the pricing run of a formula module for a scope and restores the
// previous one at its end.
class TFxWycenaWToku {
public:
    TFxWycenaWToku(TDokumentFx& fx, TFxWycena* wycena) : m_fx(fx), m_poprzednia(fx.wycena()) { fx.setWycena(wycena); }
    ~TFxWycenaWToku() { m_fx.setWycena(m_poprzednia); }
    TFxWycenaWToku(const TFxWycenaWToku&) = delete;
    TFxWycenaWToku& operator=(const TFxWycenaWToku&) = delete;

private:
    TDokumentFx& m_fx;
    TFxWycena* m_poprzednia;
};
