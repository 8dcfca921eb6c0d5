#pragma once
// The invoice register of a period: the invoices (not pro-formas, not
// delivery notes) with customer, number, dates, payment and values, grouped
// by month or by year with a sum per group and a grand total, composed into a
// rich-text document whose page header carries the title, the period and the
// page number.
//
// While a register is built the program's currency string is the base
// currency (the register's values are in it); RegisterCurrencyGuard puts the
// previous one back on every way out.

#include "platform/db/Currency.h"
#include "platform/richtext/RichDocument.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zdb { class Database; class Transaction; }
class TDokumentMainServices;

struct FakturaRapParams {
    QDate dataOd, dataDo;   // an invalid date is an open bound
    int klientId = -1;      // below 1: every customer
    bool grupujMiesiace = true;   // false: by year
    QString jezyk;          // language of the payment names
};

// One register row as read from V_FAKTURY.
struct FakturaRapRow {
    QString nr, platnosc, nazwa, nip;
    QDate data, dataZaplaty;
    int rok = 0, miesiac = 0;
    Currency netto, vat, brutto;
};

struct FakturaRapGroup {
    QString caption;   // "listopad 2023" or "2023"
    std::vector<FakturaRapRow> rows;
    Currency netto, vat, brutto;
};

// Sets the program's currency string for its lifetime, then restores it.
class RegisterCurrencyGuard {
public:
    explicit RegisterCurrencyGuard(const QString& currency);
    ~RegisterCurrencyGuard();
    RegisterCurrencyGuard(const RegisterCurrencyGuard&) = delete;
    RegisterCurrencyGuard& operator=(const RegisterCurrencyGuard&) = delete;

private:
    QString m_old;
};

class TQRFakturaRap {
public:
    // Text ids of the register.
    enum : int {
        kTxtFaktury = 411, kTxtNr = 179, kTxtData = 194, kTxtPlatnosc = 235, kTxtDataPlat = 236,
        kTxtNetto = 227, kTxtVat = 33, kTxtBrutto = 228, kTxtKlient = 197, kTxtNip = 61,
        kTxtRazem = 333, kTxtOkresOd = 348, kTxtDo = 349,
    };

    // Reads the invoices of the period (in `tr`, the default transaction when null).
    void open(zdb::Database& db, const FakturaRapParams& params, zdb::Transaction* tr = nullptr);
    // Groups already-read rows (ordered by date) by (year, month) or by year.
    void group(std::vector<FakturaRapRow> rows, bool byMonth);

    // "Okres od <from> do <to>" with the dates as dd-MM-yyyy (an open bound empty).
    static QString okresLabel(const QDate& od, const QDate& to);
    // The month in the interface language with the year, or the year alone.
    static QString groupCaption(int year, int month, bool byMonth);

    // Composes the register (page header, groups, summary) into a new document.
    std::unique_ptr<richtext::RichDocument> compose(const QString& okres) const;

    const std::vector<FakturaRapGroup>& groups() const { return m_groups; }
    Currency netto() const { return m_netto; }
    Currency vat() const { return m_vat; }
    Currency brutto() const { return m_brutto; }

private:
    std::vector<FakturaRapGroup> m_groups;
    Currency m_netto, m_vat, m_brutto;
};

// Builds the register of `params` for the base currency and language of
// `main` and hands the composed document to `show` (preview or printing),
// with the base currency as the currency string until it returns or throws.
void RunFakturaRap(TDokumentMainServices& main, FakturaRapParams params,
                   const std::function<void(richtext::RichDocument&)>& show);
