/*
 * Connects to the database and edits the price-list columns of the settings row for the form. The
 * path and login come from the setup INI, may be changed by a login prompt, and are used by open,
 * which starts the transaction and reads the row. The setters then collect typed values in the
 * dataset, and finish ends the work by posting and committing or by cancelling and rolling back.
 * Reading and writing are both guarded by hasRow, so the getters and setters can be called before
 * open.
 */
#include "pricever/WersjaCennikLogika.h"

#include "common/Options.h"
#include "platform/ini/IniFile.h"

zdb::ConnectParams TabrevoConnectParams(const platform::IniFile& setupIni)
{
    zdb::ConnectParams p;
    p.database = setupIni.readString(QStringLiteral("Database"), QStringLiteral("Path"));
    p.user = setupIni.readString(QStringLiteral("Database"), QStringLiteral("username"));
    p.password = setupIni.readString(QStringLiteral("Database"), QStringLiteral("password"));
    // The role is fixed and not read from the INI; the other three values are.
    p.role = QStringLiteral("KIEROWNIK");
    return p;
}

// The loop compares with '0' to '9' directly, so digits of other scripts are refused too. Empty
// text passes, while text longer than kCennikVMax fails even when it is all digits.
bool WersjaTextAllowed(const QString& text)
{
    if (text.size() > kCennikVMax) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The dataset is given the database's default transaction, the same one IBTransaction1 is
// initialised from, so finish commits or rolls back what the dataset wrote.
TWersjaCennikData::TWersjaCennikData()
    : IBTransaction1(IBDatabase1.defaultTransaction()),
      Ustawienia_IBQ(IBDatabase1, &IBDatabase1.defaultTransaction())
{
    Ustawienia_IBQ.setName(QStringLiteral("Ustawienia_IBQ"));
    // ID is not shown in the form, but the update finds its row by :OLD_ID and so needs it
    // selected.
    Ustawienia_IBQ.setSql(QStringLiteral("select id, cennik_opis,cennik_v,cennik_url  from USTAWIENIA"));
    Ustawienia_IBQ.setUpdateSql({
        QStringLiteral("insert into USTAWIENIA (ID, CENNIK_OPIS, CENNIK_V, CENNIK_URL) "
                       "values (:ID, :CENNIK_OPIS, :CENNIK_V, :CENNIK_URL)"),
        QStringLiteral("update USTAWIENIA set CENNIK_OPIS = :CENNIK_OPIS, CENNIK_URL = :CENNIK_URL, "
                       "CENNIK_V = :CENNIK_V, ID = :ID where ID = :OLD_ID"),
        QStringLiteral("delete from USTAWIENIA where ID = :OLD_ID"),
        QStringLiteral("Select ID, CENNIK_OPIS, CENNIK_V, CENNIK_URL from USTAWIENIA where ID = :ID")});
    // The main program edits the same row: only the columns typed here are written.
    Ustawienia_IBQ.setWriteChangedColumns(true);
}

TWersjaCennikData::~TWersjaCennikData() = default;

// A connection left from an earlier call is closed first. A blank path fails before the user is
// asked to log in, and the prompt works on the copy p, so the caller's params stay unchanged.
TWersjaCennikData::OpenResult TWersjaCennikData::open(const zdb::ConnectParams& params, QString* error)
{
    if (IBDatabase1.connected()) IBDatabase1.disconnect();
    zdb::ConnectParams p = params;
    if (p.database.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("Brak ścieżki bazy danych: plik %1, sekcja [Database], klucz Path.").arg(SetupIniPath());
        return OpenResult::Failed;
    }
    // Without a prompt the parameters are used as given; a refused prompt is Cancelled, which
    // leaves *error untouched.
    if (loginPrompt && !loginPrompt(p)) return OpenResult::Cancelled;
    try {
        // The order matters: the parameters are needed to connect, the transaction needs the
        // connection, and the query runs inside the transaction. A failure in a later step does
        // not disconnect.
        IBDatabase1.setParams(p);
        IBDatabase1.connect();
        IBTransaction1.start();
        Ustawienia_IBQ.open();
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        if (error) {
            // An engine that opened the file for its process alone (a program
            // of an older installation, or one started with other engine
            // settings) keeps every other program out until it closes.
            if (text.contains(QLatin1String("incompatible with current")))
                *error = QStringLiteral("Baza danych %1 jest otwarta przez ZORVA500 (lub inny program) na wyłączność. "
                                        "Zamknij ZORVA500 i uruchom Tabrevo ponownie.")
                             .arg(p.database) + QLatin1Char('\n') + text;
            else
                *error = text;
        }
        return OpenResult::Failed;
    }
    return OpenResult::Opened;
}

bool TWersjaCennikData::hasRow() const
{
    // isOpen is tested first, so a dataset not yet opened is not asked whether it is empty.
    return Ustawienia_IBQ.isOpen() && !Ustawienia_IBQ.isEmpty();
}

QString TWersjaCennikData::text(const QString& field)
{
    return hasRow() ? Ustawienia_IBQ.field(field).asString() : QString();
}

QString TWersjaCennikData::opis() { return text(QStringLiteral("CENNIK_OPIS")); }
QString TWersjaCennikData::wersja() { return text(QStringLiteral("CENNIK_V")); }
QString TWersjaCennikData::url() { return text(QStringLiteral("CENNIK_URL")); }

void TWersjaCennikData::setText(const QString& field, const QString& s)
{
    if (!hasRow()) return;   // no settings row: nothing to edit
    // The first typed character puts the row into edit state; later ones only replace the value,
    // until finish posts or cancels it.
    if (!Ustawienia_IBQ.isEditing()) Ustawienia_IBQ.edit();
    // A cleared box is stored as NULL, not as an empty string.
    Ustawienia_IBQ.field(field).setValue(s.isEmpty() ? QVariant() : QVariant(s));
}

// Posting comes before the commit, and an exception from post leaves the commit undone, so the
// caller can still call finish(false). The retaining forms keep the transaction context, so the
// window can go on using the row. Without a connection there is nothing to end.
void TWersjaCennikData::finish(bool ok)
{
    if (!IBDatabase1.connected()) return;
    if (ok) {
        if (Ustawienia_IBQ.isEditing()) Ustawienia_IBQ.post();
        if (IBTransaction1.inTransaction()) IBTransaction1.commitRetaining();
    } else {
        if (Ustawienia_IBQ.isEditing()) Ustawienia_IBQ.cancel();
        if (IBTransaction1.inTransaction()) IBTransaction1.rollbackRetaining();
    }
}
