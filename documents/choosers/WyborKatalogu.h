#pragma once
// The plain rules of the catalogue choosers: their queries (the item queries
// with their system filter), the kind filter, the shown price and the filter
// match.
//
// A system list is kept in its text form (symbols in single quotes, quotes
// inside doubled, separated by commas, as the document module gives it); it
// is split here and every symbol is bound as a parameter (:SYS0, :SYS1, ...).
// An empty list means no system filter.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/db/Currency.h"

class MoneyFormat;
namespace zdb {
class Database;
class Dataset;
}

// "'A','B''C'" -> {"A", "B'C"}; blank entries are dropped.
QStringList RozbierzListeSystemow(const QString& lista);

// The items of a price-list group (TFWybierz1), limited to the listed systems
// (and items of no system) when `liczbaSystemow` > 0.
QString SqlPozycjiGrupy(int liczbaSystemow);
// The allowed items of a feature in one group (TFWybierzWartoscCechy).
QString SqlWartosciCechy(int liczbaSystemow);
// The price-list groups under :PARENT_SYMBOL, named in :JEZYK, in LP order (TFWybierz1).
QString SqlGrup();
// The groups of a feature's allowed items (:CECHA_SYMBOL), named in :JEZYK
// (TFWybierzWartoscCechy); the group comes from the item, so a group without
// a name in that language is listed too.
QString SqlGrupCechy();
// The systems not hidden of kind :TYP and symbol :SYS_SYMBOL (both LIKE
// patterns), named in :JEZYK, in LP order (TFWybierzSystem).
QString SqlSystemow();
// The types not hidden of system :SYS_SYMBOL matching :TYP_SYMBOL, with
// their picture (RYS) and name in :JEZYK, in LP order (TFWybierzTyp).
QString SqlTypow();
// The group of a price-list item; empty for an unknown item, and for an
// empty symbol without asking the database.
QString GrupaPozycji(zdb::Database& db, const QString& cennikSymbol);
// Binds :SYS0 .. :SYSn-1.
void UstawSystemy(zdb::Dataset& ds, const QStringList& systemy);

// The :TYP of the system chooser for the kind combo's index ("%" for 0 = all).
QString ParametrRodzaju(int indeks);

// The price shown for an item: CENA converted from its currency into the
// program's currency, or CENA itself for a percentage item (JM "%"). None
// when a rate is missing (not above 0); never negative because of a rate.
std::optional<double> CenaPozycji(Currency cena, const QString& jm, const QString& waluta,
                                  const QString& walutaProgramu, const std::function<double(const QString&)>& kurs);
// The price as the column shows it: currency format for items, a plain
// number for percentages, empty without a price.
QString TekstCeny(const std::optional<double>& cena, const QString& jm, const MoneyFormat& f);

// Where the (lower-case) filter text occurs in the name, ignoring case; -1 when not.
int PozycjaFiltra(const QString& nazwa, const QString& filtr);

// A name as the lists show it: "?" when blank after trimming.
QString NazwaLubPytajnik(const QString& nazwa);
