#pragma once
// Start-up wiring of the drawing subsystem: the drawing editor is installed
// behind EditDrawing, and the launcher's "Rysunki" action opens the drawing
// library. The program's main and the tests call the same function.

class TFMainZorva500;

void PodlaczRysunki(TFMainZorva500* launcher);
