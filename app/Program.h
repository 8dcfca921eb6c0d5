#pragma once
// The launcher wired as ZORVA500 runs it: the documents, invoices, drawings
// and price list it opens, the existing-document question of a transfer, the
// backup on exit and the settings with their producer, e-mail and backup
// pages. The program's main calls it once the data module is signed in; the
// tests of the launcher call it too, so they run what the user runs.
// FMainDM must point at `dm`.

class TFMainDM;
class TFMainZorva500;

void InstalujProgram(TFMainZorva500& okno, TFMainDM& dm);
