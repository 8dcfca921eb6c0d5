#pragma once
// What the type editor (TFTypEdit) decides, without a widget: its statements,
// the post errors of a type and its names, how its datasets are set up, and
// the feature list of one or several types.

#include "pricelist/KatalogLogika.h"

namespace cennik {

namespace sql {
// Types.
extern const QString Typ;
extern const QString TypUpdate[4];
extern const QString TypNazwa;
extern const QString TypNazwaUpdate[4];
extern const QString TypCechaWczytaj;      // "%1": the in-list of the selected types
extern const QString TypCechaUsun;         // "%1": types, "%2": features
extern const QString TypCechaZapisz;
extern const QString TypCechaLp;         // "%1": the moved features
extern const QString TypCechaUstawLp;
extern const QString RysNazwy;             // names of a drawing
}  // namespace sql

namespace bledy {
extern const std::vector<RegulaBledu> Typ, TypNazwa;
}  // namespace bledy

// The editor's datasets: their names and statements, the generated key of
// the type, its names under it, the languages and the feature list.
void UstawZbioryEdytoraTypu(zdb::Dataset& typ, zdb::Dataset& nazwy, zdb::Dataset& jezyki, zdb::Dataset& cechy);
// A new type of system `sys`, numbered after `lp`, shown and not on the web.
void NowyTyp(zdb::Dataset& typ, const QString& sys, int lp);

// ---- The feature list of one or several types --------------------------------------

// The fields of TypCecha_cds, its unique key (CECHA_SYMBOL) and its order (LP).
void PrzygotujListeCech(zdb::Dataset& cds);
// Loads the features of the selected types (`typy`, in-list keys) of the
// system: the first type's item of a feature stays; `count` counts the types
// holding the feature with that item. Then LP 1..n and the change log merged.
void WczytajCechy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const QString& sysSymbol,
                  const QStringList& typy, const QString& jezyk);
// Writes the list's changes into every selected type (pairs of system and
// type): features deleted from the list, and the old feature of a row whose
// feature was changed, are deleted; every new or changed row is written
// (FRYS of an existing row is kept). With several types, a row moved (LP
// its only change) is written into no type: the moved features a type has
// take that type's own LP values in the list's order, and a type without a
// feature never gets it from a move. Nothing runs without changes.
void ZapiszCechy(zdb::Database& db, zdb::Transaction& tr, zdb::Dataset& cds, const std::vector<TTypPK>& typy);
// Numbers LP 1..n over the list's own order (the LP order switched off meanwhile).
void PonumerujCechy(zdb::Dataset& cds);

}  // namespace cennik
