/*
 * Holds the database connection and the datasets shared by the program, takes the user through
 * login and answers questions about settings, languages and currencies. DataModuleCreate sets the
 * order: the user INI first, then the login hook, then the tables, from which the language and
 * price-list getters read. Many services pass straight to the document services object, while
 * currency conversion, row numbering and setting a counter are worked out here. The settings row
 * is saved in its own transaction, so committing it does not commit pending work in the default
 * one.
 */
#include "app/MainDM.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "Version.h"
#include "common/AppError.h"
#include "common/Common.h"
#include "common/Options.h"
#include "common/Slowniki.h"
#include "common/Translate.h"
#include "documents/model/UDokumentContext.h"
#include "documents/model/DokumentSql.h"
#include "platform/ini/IniFile.h"

// Set by the first module constructed and cleared only by the destructor of that same module; a
// further instance leaves it alone.
TFMainDM* FMainDM = nullptr;

QString VersionText()
{
    return QStringLiteral("%1.%2.%3").arg(ZORVA_VERSION_MAJOR).arg(ZORVA_VERSION_MINOR).arg(ZORVA_VERSION_PATCH);
}

// Members are initialised in the order of their declaration, so IBDatabase1 exists before the
// transactions and datasets that take it. Ustawienia_IBQ is the only dataset here given a
// transaction of its own.
TFMainDM::TFMainDM(QObject* parent)
    : QObject(parent),
      IBTransaction1(IBDatabase1.defaultTransaction()),
      Ustawienia_IBT(IBDatabase1),
      Jezyk_IBQ(IBDatabase1),
      Ustawienia_IBQ(IBDatabase1, &Ustawienia_IBT),
      KursWal_IBQ(IBDatabase1),
      IBQuery1(IBDatabase1),
      IBQuery2(IBDatabase1)
{
    Jezyk_IBQ.setName(QStringLiteral("Jezyk_IBQ"));
    TSlowniki::Edycja(Jezyk_IBQ, TSlownik::Jezyk);
    // A new language starts as not the default; openTables looks for the row with DEF 1.
    Jezyk_IBQ.afterInsert = [](zdb::Dataset& d) { d.field(QStringLiteral("DEF")).setInteger(0); };

    Ustawienia_IBQ.setName(QStringLiteral("Ustawienia_IBQ"));
    Ustawienia_IBQ.setSql(sqlUstawienia());
    Ustawienia_IBQ.setGeneratorField(QStringLiteral("ID"), QStringLiteral("ID_GEN"));
    // Other workstations and the price-list version tool write the same row:
    // a save writes the columns it changed, and leaves theirs alone.
    Ustawienia_IBQ.setWriteChangedColumns(true);
    KursWal_IBQ.setName(QStringLiteral("KursWal_IBQ"));
    IBQuery1.setName(QStringLiteral("IBQuery1"));
    IBQuery2.setName(QStringLiteral("IBQuery2"));
    m_uslugiDokumentu = std::make_unique<TDokumentMainServices>(IBDatabase1, &Ustawienia_IBQ, &Jezyk_IBQ,
                                                                &IBQuery1, &KursWal_IBQ);
    if (!FMainDM) FMainDM = this;
}

TFMainDM::~TFMainDM()
{
    if (FMainDM == this) FMainDM = nullptr;
}

TDokumentMainServices& TFMainDM::uslugiDokumentu() const
{
    return *m_uslugiDokumentu;
}

bool TFMainDM::DataModuleCreate()
{
    if (IBDatabase1.connected()) IBDatabase1.disconnect();
    try {
        // The error thrown here lands in the handler just below, so a folder that cannot be made
        // and an INI that cannot be opened both show a message and return false.
        if (!QDir().mkpath(UserIniFolder()))
            throw AppError(QStringLiteral("Cannot create the folder %1").arg(UserIniFolder()));
        UserIni = OpenUserIni();
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    // From here on nothing is caught: an exception from the login hook or from opening the tables
    // reaches the caller.
    if (!ShowLogin()) return false;
    openTables();
    return true;
}

bool TFMainDM::ShowLogin()
{
    // Without an installed hook this counts as a cancelled login.
    return showLoginHook ? showLoginHook() : false;
}

// The settings row is written through an update statement built from the columns
// the select returns, so every column of USTAWIENIA round-trips.
static zdb::UpdateSql settingsUpdateSql(zdb::Dataset& ds)
{
    QStringList cols, sets, params;
    for (const zdb::FieldDef& f : ds.fieldDefs()) {
        // A calculated field is no column of the table, so naming it would make the statements
        // fail.
        if (f.calculated) continue;
        cols << f.name;
        params << ':' + f.name;
        sets << f.name + " = :" + f.name;
    }
    // For the columns ID and GUID the update reads "set ID = :ID, GUID = :GUID where ID =
    // :OLD_ID".
    return {QStringLiteral("insert into USTAWIENIA (%1) values (%2)").arg(cols.join(", "), params.join(", ")),
            QStringLiteral("update USTAWIENIA set %1 where ID = :OLD_ID").arg(sets.join(", ")),
            QStringLiteral("delete from USTAWIENIA where ID = :OLD_ID"),
            QStringLiteral("select * from USTAWIENIA where ID = :ID")};
}

void TFMainDM::openTables()
{
    Jezyk_IBQ.open();
    // The current row serves as the document language, so without a row marked DEF 1 the first one
    // is taken.
    if (!Jezyk_IBQ.locate(QStringLiteral("DEF"), 1)) Jezyk_IBQ.first();
    Ustawienia_IBQ.open();
    // Must follow open(), because the statements are built from the fields the select returned.
    Ustawienia_IBQ.setUpdateSql(settingsUpdateSql(Ustawienia_IBQ));
    // Gives the settings row an identifier once. A failure does not stop the start: the edit is
    // dropped, the transaction rolled back, and the next start tries again because the GUID is
    // still blank.
    if (!Ustawienia_IBQ.isEmpty() && Ustawienia_IBQ.field(QStringLiteral("GUID")).asString().trimmed().isEmpty()) {
        try {
            Ustawienia_IBQ.edit();
            Ustawienia_IBQ.field(QStringLiteral("GUID")).setString(NewGuidString());
            Ustawienia_IBQ.post();
            Ustawienia_IBT.commitRetaining();
        } catch (const std::exception&) {
            Ustawienia_IBQ.cancel();
            try { Ustawienia_IBT.rollbackRetaining(); } catch (...) {}
        }
    }
}

QString TFMainDM::WybranyJezyk()
{
    // The languages are opened by openTables; until then no language is chosen
    // (the document services would open them on first use).
    if (!Jezyk_IBQ.isOpen()) return QString();
    return m_uslugiDokumentu->WybranyJezyk();
}

QString TFMainDM::WalutaPodstawowa()
{
    return m_uslugiDokumentu->WalutaPodstawowa();
}

QString TFMainDM::WalutaKlienta(int klientId)
{
    return m_uslugiDokumentu->WalutaKlienta(klientId);
}

double TFMainDM::DajKursWal(const QString& waluta)
{
    return m_uslugiDokumentu->DajKursWal(waluta);
}

double TFMainDM::ZamienWalute(Currency c, const QString& waluta1, const QString& waluta2)
{
    // Equal names, compared without surrounding blanks, need no rate at all, so this works even
    // for a currency that has none.
    if (waluta1.trimmed() == waluta2.trimmed()) return c.toDouble();
    const double k1 = DajKursWal(waluta1);
    const double k2 = DajKursWal(waluta2);
    // A currency without a rate cannot be converted; -1 as a rate would give a wrong amount.
    if (k1 < 0 || k2 < 0)
        throw AppError(Translate(QStringLiteral("Brak kursu waluty: %1"), 9201).arg(k1 < 0 ? waluta1.trimmed() : waluta2.trimmed()));
    // Avoids a division by zero. Otherwise 100 at a rate of 4 converted to a currency at 5 gives
    // 100 * 4 / 5 = 80.
    if (k2 == 0) return 0.0;
    return c.toDouble() * k1 / k2;
}

double TFMainDM::VatDef()
{
    return m_uslugiDokumentu->VatDef();
}

QString TFMainDM::PlatnoscDomyslna()
{
    return m_uslugiDokumentu->PlatnoscDomyslna();
}

QString TFMainDM::Cennik_v()
{
    if (!Ustawienia_IBQ.isOpen() || Ustawienia_IBQ.isEmpty()) return QString();
    return Ustawienia_IBQ.field(QStringLiteral("CENNIK_V")).asString();
}

QString TFMainDM::CennikWersja()
{
    if (!Ustawienia_IBQ.isOpen() || Ustawienia_IBQ.isEmpty()) return QString();
    const QString opis = Ustawienia_IBQ.field(QStringLiteral("CENNIK_OPIS")).asString();
    const QString v = Ustawienia_IBQ.field(QStringLiteral("CENNIK_V")).asString();
    // A description "A" with version "3" gives "A/v3"; without a version the description stands
    // alone.
    return v.isEmpty() ? opis : opis + QStringLiteral("/v") + v;
}

bool TFMainDM::EdycjaCennikaDozwolona()
{
    // With no settings row to consult, editing is allowed; only DEALER equal to 1 forbids it.
    if (!Ustawienia_IBQ.isOpen() || Ustawienia_IBQ.isEmpty()) return true;
    return Ustawienia_IBQ.field(QStringLiteral("DEALER")).asInteger() != 1;
}

int TFMainDM::GetGen(const QString& aName, int step)
{
    return m_uslugiDokumentu->GetGen(aName, step);
}

void TFMainDM::SetGen(const QString& aName, int value)
{
    // Its own short transaction: the server applies a counter's new value when
    // the transaction that set it commits, and every workstation numbers from
    // it from then on; the default transaction would hold it until its next save.
    zdb::Transaction t(IBDatabase1);
    t.start();
    IBDatabase1.setGenerator(aName, value, &t);
    t.commit();
}

void TFMainDM::SetSavePoint(const QString& nazwa)
{
    m_uslugiDokumentu->SetSavePoint(nazwa);
}

void TFMainDM::RollbackSavePoint(const QString& nazwa)
{
    m_uslugiDokumentu->RollbackSavePoint(nazwa);
}

void TFMainDM::relocate(zdb::Dataset& ds, const QStringList& fields, const QVariantList& values)
{
    // Each value belongs to the field at the same position. A row that is not found is not
    // reported to the caller.
    if (fields.isEmpty() || !ds.isOpen()) return;
    ds.locate(fields.join(';'), values);
}

void TFMainDM::ZamienPozycje(zdb::Dataset& ds, int key)
{
    m_uslugiDokumentu->ZamienPozycje(ds, key);
}

void TFMainDM::ponumerujLP(zdb::Dataset& ds, const QString& keyFields)
{
    // The key values are read before the loop moves the current row, since they are the only way
    // back to it. Rows with LP 3, 7, 7 come out as 1, 2, 3.
    const QStringList fields = keyFields.split(';', Qt::SkipEmptyParts);
    QVariantList values;
    for (const QString& f : fields) values << ds.field(f.trimmed()).asString();
    ds.disableControls();
    try {
        int lp = 1;
        for (ds.first(); !ds.eof(); ds.next()) {
            ds.edit();
            ds.field(QStringLiteral("LP")).setInteger(lp++);
            ds.post();
        }
    } catch (...) {
        // Both exits restore the row and re-enable the controls, or the linked widgets would stay
        // frozen. Rows posted before the failure keep their new numbers; undoing them is left to
        // the caller's transaction.
        relocate(ds, fields, values);
        ds.enableControls();
        throw;
    }
    relocate(ds, fields, values);
    ds.enableControls();
}

void TFMainDM::DBRefresh(zdb::Dataset& ds, const QString& keyFields)
{
    m_uslugiDokumentu->DBRefresh(ds, keyFields);
}
