#pragma once
// The decisions of the print options dialog, without widgets: which tabs the
// open document offers, the section of each tab, the check boxes with their
// keys, which boxes a tab enables, the keys a tab forces to 0, and how the
// boxes depend on each other.

#include "common/Common.h"

#include <QString>
#include <QVector>

struct TOpcjaWydruku {
    const char* key;       // the key of the user INI
    const char* caption;   // the Polish caption (UTF-8)
    int id;                // its text id; 0 = not translated
    bool okna;             // in the "Okna/Drzwi/Rolety" group (else "Ogólne")
};

namespace opcje_wydruku {

// Every box in the dialog's order.
const QVector<TOpcjaWydruku>& pola();

// What the printout takes for a box whose key the section does not hold yet.
bool domyslnie(const QString& key);

// The tabs the open document offers: an offer only "Oferta"; any other kind
// "Zamówienie", "Zamówienie uslug" (unless the order counts its services,
// USLUGIDOZAM) and "Zlecenie do produkcji".
QVector<TTypDok> zakladki(TTypDok dokument, bool uslugiDoZam);
// The user INI section and the caption of a tab.
QString sekcja(TTypDok kind);
QString tytul(TTypDok kind);

// Whether the tab lets a box be used at all: "Ceny z marzą", "Rabat" and
// "Dopłata" everywhere but on "Zlecenie do produkcji"; "Rabat dealerski" and
// "Ceny bez rabatu dealerskiego" only there. A click on "Ceny" never enables a
// box its tab does not use: the printout of any other kind ignores the key.
bool naZakladce(const QString& key, TTypDok kind);
// The boxes a click on "Ceny" and on "Wyposażenie " enables or disables.
QStringList zalezneOdCen();
QStringList zalezneOdWyposazenia();
// Whether a box is enabled on the tab after clicks left "Ceny" and
// "Wyposażenie " as given.
bool wlaczone(const QString& key, TTypDok kind, bool ceny, bool wyposazenie);
// The "Okna/Drzwi/Rolety" group is shown except on "Zamówienie uslug".
bool grupaOkna(TTypDok kind);
// The keys that opening the tab unchecks and stores as 0.
QStringList wymuszoneZera(TTypDok kind);

}  // namespace opcje_wydruku
