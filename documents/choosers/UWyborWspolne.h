#pragma once
// Small pieces the catalogue choosers share.

#include <QWidget>

class QPushButton;

#include "platform/ui/DataGrid.h"

// Width and height of a chooser from the user INI, section = the form's name.
void CzytajRozmiarWyboru(QWidget* form);
// Writes them; a failure is shown and swallowed.
void ZapiszRozmiarWyboru(QWidget* form);
// A grid column with its Polish title and text id.
platform::GridColumn KolumnaWyboru(const QString& field, const QString& title, int textId, int width,
                                   bool pytajnik = false);
// Enter in a grid of the chooser chooses, as "Wybierz" does.
void WybierzEnterem(platform::DataGrid* grid, QPushButton* wybierz);
