#pragma once
// The layout pass: the geometry painting relies on, computed without a canvas.
//
// - The frame outline (TRama::punkty_obwodu), arcs expanded.
// - For each pane other than text and picture panes: its polygon (the pane
//   rectangle cut by the frame outline, TPole::punkty), its sash outline and
//   sash frame inner edge where its kind has them, and its glass outline
//   (TPole::punkty_obwodu), against which elements are placed.
// - The roller-box divider: a Y divider at the top of the first roller pane
//   plus its box height, marked for the dimension chain.
//
// The window runs the pass wherever it repaints (OdswiezOkno) and, for the
// frame outline, wherever it rebuilds its frame (ZrobRame), painter or not,
// so adding panes and elements and the formula queries work without painting.
// Painting reads what the pass left in the model.

#include "drawing/Uokno.h"

// The frame outline alone.
void UlozRame(TOkno& okno);
// One pane's polygon and outlines (the frame outline must be current).
void UlozPole(const TOkno& okno, TPole& pole);
// Adds (or marks) the roller-box divider.
void UlozDzielnikSkrzyni(TOkno& okno);
// The whole pass: frame, every pane, roller-box divider.
void UlozOkno(TOkno& okno);

// The first roller pane with a box height (nullptr when none).
const TPole* PoleSkrzyni(const TOkno& okno);
// Position of the top of a pane's rectangle, whatever the order of its corners.
int GoraPola(const TOkno& okno, const TPole& pole);
