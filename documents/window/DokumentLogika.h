#pragma once
// Decisions of the document window that need no widget: which actions are
// enabled, which top tabs show and what they are called, and which document
// kind the user is looking at. The window gathers its state into
// TDokumentStanWe and applies the result to its actions and tabs.

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "common/Common.h"
#include "documents/model/DokumentHooks.h"

class QObject;
class TFDokumentDM;
namespace zdb { class Database; }

// The top tabs of the document window, in their designed order.
enum TDokZakladka { dzOgolne = 0, dzOferta = 1, dzZam = 2, dzZamUslug = 3, dzZlec = 4 };
inline constexpr int kDokZakladek = 5;

// The positions tabs.
enum TDokPozycje { dpOkna = 0, dpDodatki = 1, dpUslugi = 2 };

struct TDokumentStanWe {
    TTypDok typDok = tdOferta;        // DOKUMENT.TYP of the document
    TDokZakladka zakladka = dzOgolne; // active top tab
    TDokPozycje pozycje = dpOkna;     // active positions tab
    bool uslugiDoZam = false;         // services are part of the order
    bool bylaZmiana = false;          // unsaved changes
    QString nr;                       // the document's number (NR1 followed by NR2)
    bool jestZamUslug = false;        // the service order exists
    QString nrZamUslug;
    bool jestZlecenie = false;        // the production order exists
    QString nrZlecenie;
    int okna = 0, dodatki = 0, uslugi = 0;   // rows of the three lists
    bool rollerShutterExtras = false;
    // Actions whose form is not installed: they stay disabled.
    QSet<QString> bezObslugi;
};

struct TDokumentStan {
    QSet<QString> wlaczone;           // names of the enabled actions
    bool widoczna[kDokZakladek] = {true, false, false, false, false};
    QString tytul[kDokZakladek];
    bool jezykWlaczony = true;        // the language box
    bool nakWidoczne = false;         // the two sticker actions are shown
    bool wlaczona(const QString& akcja) const { return wlaczone.contains(akcja); }
};

// The document's part of the state, read from the module: its kind, number,
// children and rows (the tabs, changes and options are the window's).
TDokumentStanWe CzytajStanDokumentu(TFDokumentDM& dm);

// Every action of the window's action manager, by component name.
const QStringList& AkcjeDokumentu();
// The designed (translated) caption of a top tab.
QString ZakladkaDokumentuTytul(TDokZakladka z);
TDokumentStan PoliczStanDokumentu(const TDokumentStanWe& we);
// The kind the user is looking at: the document's own on the general tab,
// else the kind of the tab.
TTypDok AktywnyTypDok(TDokZakladka zakladka, TTypDok typDok);

// The actions left without a handler because the form or routine behind them
// is not installed: `hooks` as installed.
QSet<QString> AkcjeBezObslugi(const TDokumentHooks& hooks);

// Offer to order: whether the offer is copied first (KOPIA_OFERTY is 1).
bool KopiujOferteDoZamowienia(const QVariant& kopiaOferty);

// The offer copy of offer to order: exports the offer `dokumentId` of `db`
// into memory (TKopiuj) and returns what imports it back as a separate offer
// for the customer, keeping its number unless the question about a number
// that exists, shown over `owner`, asks for a new one.
std::function<void(int klientId)> KopiaOferty(zdb::Database& db, QObject* owner, int dokumentId);

// The text an action edits: which row (the document's header, its service
// order or its production order), the column, the editor's kind and the
// template column of the language row. Nothing for other actions.
enum class TDokTekstWiersz { Dokument, ZamUslug, Zlecenie };
struct TDokTekst {
    TDokTekstWiersz wiersz = TDokTekstWiersz::Dokument;
    QString pole;
    TEdytorRodzaj rodzaj = TEdytorRodzaj::Oferta;
    QString wzor;
};
std::optional<TDokTekst> TekstAkcji(const QString& akcja, bool oferta);

// The side panel of the current window: its description and view, the
// current sash's system and type, each sash with its system, type, size and
// features (name, value), and the window's add-ons.
struct TSkrzydloPodgladu {
    QString system, typ, szerWys;
    QList<QPair<QString, QString>> cechy;
};
struct TPodgladOkna {
    QString opis, widok, sysTyp;
    QList<TSkrzydloPodgladu> skrzydla;
    QStringList dodatki;
};
// Its rows: the sashes (the line " = " between two), a blank line, the add-ons.
QList<QPair<QString, QString>> WierszePodgladu(const TPodgladOkna& p);
// Read from the module's lists without moving any of them: the sashes of the
// current window and the features of each, as the lists would show them.
TPodgladOkna CzytajPodgladOkna(TFDokumentDM& dm);

// A printout other than the preview: the kind it prints (the production order
// when it is sent, else the kind the user looks at), whether the file goes by
// e-mail and whether to the producer of the production order.
struct TDokDruk {
    TTypDok typ = tdOferta;
    bool poczta = false;
    bool doProducenta = false;
};
TDokDruk DrukDokumentu(TDokWydruk wydruk, TTypDok aktywny);
// The producer's e-mail address (empty when there is none).
QString AdresProducenta(TFDokumentDM& dm);
