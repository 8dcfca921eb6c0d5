#pragma once
// Decisions of the document window that need no widget: which actions are
// enabled, which top tabs show and what they are called, and which document
// kind the user is looking at. The window gathers its state into
// TDokumentStanWe and applies the result to its actions and tabs.

#include <QSet>
#include <QString>
#include <QStringList>

#include "common/Common.h"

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

// Every action of the window's action manager, by component name.
const QStringList& AkcjeDokumentu();
// The designed (translated) caption of a top tab.
QString ZakladkaDokumentuTytul(TDokZakladka z);
TDokumentStan PoliczStanDokumentu(const TDokumentStanWe& we);
// The kind the user is looking at: the document's own on the general tab,
// else the kind of the tab.
TTypDok AktywnyTypDok(TDokZakladka zakladka, TTypDok typDok);
