#pragma once
// The decisions of the settings window that need no widget: the key filter of
// the number suffix edits, the default flags of VAT rates and payment kinds,
// the built-in units and the texts of post and delete errors.

#include <QChar>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace zdb {
class Database;
class Transaction;
}

// A character typed into a number suffix edit (or the invoice town) holding
// `text`: a blank becomes "_", a digit typed into an empty (blank-only) edit
// becomes "/". Other characters stay.
QChar ZnakSufiksu(QChar typed, const QString& text);

// The DEF flags after a click on the DEF cell of row `clicked`. VAT: the rate
// becomes the only default, or (when it was the default) none is left.
// Payment kinds: the clicked kind always becomes the only default.
std::vector<int> DefVatPoKliknieciu(const std::vector<int>& defs, int clicked);
std::vector<int> DefPlatnosciPoKliknieciu(const std::vector<int>& defs, int clicked);

// The further registration numbers of the firm (#1, #2) are shown and
// edited only with a Czech or Slovak interface.
bool NumeryRejestroweWidoczne(const QString& jezykInterfejsu);

// "SZT", "M", "M2" and "%": editing or deleting them is refused.
bool JmWbudowana(const QString& jm);

// Post errors of units and payment kinds: the text the post fails with.
QString BladZapisuJm(const QString& serverText, const QString& datasetName);
QString BladZapisuPlatnosci(const QString& serverText, const QString& datasetName);
// Post errors of currencies: the text of the error box.
QString BladZapisuWaluty(const QString& serverText);
// Delete errors of currencies, units, payment kinds and VAT rates.
QString BladUsuwania(const QString& serverText);

// What saving does with a number counter the user edited: `odczytany` is the
// value the window read, `wpisany` the typed one, `obecny` the counter now.
// An unchanged value sets nothing; a counter another workstation moved since
// it was read is not set back without the user's yes.
enum class LicznikZapis { Pomin, Ustaw, Zapytaj };
LicznikZapis DecyzjaLicznika(qint64 odczytany, qint64 wpisany, qint64 obecny);
// The question asked for a moved counter.
QString PytanieLicznika(const QString& nazwa, qint64 obecny, qint64 wpisany);

// The highest number in use that the next numbers of a counter would meet:
// that of the documents of its kind carrying the suffix new ones get (taken
// from the settings row through `ustawienie`). 0 when there is none.
qint64 NajwyzszyNumerLicznika(zdb::Database& db, zdb::Transaction& t, const QString& generator,
                              const std::function<QVariant(const QString&)>& ustawienie);
// The question asked before a counter is set below the highest number in use.
QString PytanieNumeruWUzyciu(const QString& nazwa, qint64 najwyzszy, qint64 wpisany);

// The size label of the logo: "12.34 Kb".
QString RozmiarLogo(qint64 bytes);

// Numeric fields of the window (the counters and the terms in days) take
// digits only. The whole number a field's text holds when it lies in
// [min, max]; nothing for any other text (an empty text is no number).
std::optional<qint64> LiczbaPola(const QString& text, qint64 min, qint64 max);
// The message for a value a numeric field refuses, naming the field by its caption.
QString BladLiczby(const QString& pole, qint64 min, qint64 max);
// Ranges: a counter holds what a generator may be set to; a term a SMALLINT.
inline constexpr qint64 kMaxLicznik = 2147483647;
inline constexpr qint64 kMaxTermin = 32767;
