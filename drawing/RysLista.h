#pragma once
// The list of library drawings with its preview beside it, as the drawing
// library and the drawing chooser show them: symbol and name columns ("?" for
// a drawing unnamed in the language), read-only whole-row selection, the
// layout kept in the user INI, and a white square preview.

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QString>

#include "platform/ui/DataGrid.h"

struct TRysListaUklad {
    QString nazwaSiatki;     // the grid's object name
    QString sekcja;          // the layout section in the user INI
    int symbolTextId = 398;
    int szerSymbolu = 130;
    int szerNazwy = 230;
    QString porzadek;        // the order the list opens in
    int podglad = 240;       // the preview's side in pixels
};

struct TRysLista {
    platform::DataGrid* siatka = nullptr;
    QLabel* obraz = nullptr;
};

// Builds the list over `ds` and its preview into `srodek`; `podglad` becomes
// the blank preview image.
TRysLista ZbudujListeRysunkow(QWidget* parent, QHBoxLayout* srodek, zdb::Dataset* ds, const TRysListaUklad& u,
                              QImage& podglad);
