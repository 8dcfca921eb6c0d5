/*
 * Holds the customer list's logic apart from its window: search patterns, SQL for customers and
 * their addresses, messages, CSV export, web and mail addresses, and type-ahead search. Search
 * texts pass through WarunkiSzukania::zastosuj into patterns, and parametry hands these over under
 * the names that sqlListy expects. The functions build texts and statements but run nothing
 * themselves. SzukaniePrzyrostowe is the one part that depends on time, and it takes its clock
 * from outside.
 */
#include "documents/customers/KlientLogika.h"

#include <QFileInfo>
#include <algorithm>

#include "common/Translate.h"
#include "platform/db/DbError.h"
#include "platform/ui/Guarded.h"

namespace klient {

// An empty text leaves the pattern it belongs to as it was. Patterns are upper-cased because
// sqlListy compares them with upper(column).
void WarunkiSzukania::zastosuj(const QString& n, const QString& a, const QString& m, const QString& k,
                               const QString& p, const std::function<int(const QString&)>& dlugosc)
{
    auto set = [&](QString& target, const QString& text, const char* kolumna) {
        if (text.isEmpty()) return;
        QString wzor = text.toUpper();
        // Without a length function, or with a length of 0, nothing is cut. For a column of 10,
        // "Kowalski Sp" is cut to 8 characters and becomes "%KOWALSKI%", exactly 10 long; for a
        // column of 1, "%%" is cut to "%".
        const int max = dlugosc ? dlugosc(QString::fromLatin1(kolumna)) : 0;
        // "%" before and after count too; a column of one or two characters keeps one of them.
        if (max > 0 && wzor.size() + 2 > max) wzor.truncate(std::max(0, max - 2));
        target = QLatin1Char('%') + wzor + QLatin1Char('%');
        if (max > 0 && target.size() > max) target.truncate(max);
    };
    set(nazwa, n, "NAZWA");
    set(adres, a, "ADRES");
    set(miasto, m, "MIASTO");
    set(kraj, k, "KRAJ");
    set(nip, p, "NIP");
}

QVariantMap WarunkiSzukania::parametry(int typ) const
{
    return {{QStringLiteral("TYP"), typ},       {QStringLiteral("NAZWA"), nazwa}, {QStringLiteral("ADRES"), adres},
            {QStringLiteral("MIASTO"), miasto}, {QStringLiteral("KRAJ"), kraj},   {QStringLiteral("NIP"), nip}};
}

// Texts are not trimmed here, so a single space already counts as something to search for.
bool moznaSzukac(const QStringList& teksty)
{
    for (const QString& t : teksty)
        if (!t.isEmpty()) return true;
    return false;
}

// Recognises errors by fragments of the server's message, so renaming the NIP_UNIQUE constraint or
// one of these columns in the database means changing the texts here. The first match wins, and an
// unrecognised message is returned unchanged.
QString bladZapisu(const QString& serverText)
{
    if (serverText.contains(QLatin1String("NIP_UNIQUE")))
        return Translate(QStringLiteral("Klient o takim numerze NIP już istnieje."), 535);
    if (serverText.contains(QLatin1String("Field 'NAZWA'"))) return Translate(QStringLiteral("Wpisz nazwę."), 576);
    if (serverText.contains(QLatin1String("Field 'ADRES'"))) return Translate(QStringLiteral("Wpisz adres."), 577);
    if (serverText.contains(QLatin1String("Field 'MIASTO'"))) return Translate(QStringLiteral("Wpisz miasto."), 581);
    return serverText;
}

QString bladUsuwania(const QString& serverText)
{
    // The refusals of the error-to-text table (a missing permission, rows that
    // refer to the customer) in the user's words; others as the server says.
    const QString text = platform::dbErrorText(zdb::DbError(serverText));
    return text.isEmpty() ? serverText : text;
}

QString pytanieUsun(bool producent, int zaznaczone)
{
    QString text = producent
                       ? Translate(QStringLiteral("Usunąć wybranego producenta?"), 536)
                       : Translate(QStringLiteral("Czy napewno chcesz usunąć wybranego klienta wraz ze wszystkimi jego "
                                                  "dokumentami?"),
                                   176);
    // The count is added from two rows up; for none or one the question stands alone.
    if (zaznaczone > 1)
        text += QStringLiteral("\r\r") + Translate(QStringLiteral("Zaznaczone"), 596) + QStringLiteral(": ") +
                QString::number(zaznaczone);
    return text;
}

// Each id gets its own parameter: 7 and 12 give "in (:ID0,:ID1)" with ID0 = 7 and ID1 = 12. An
// empty list gives an empty sql, which the caller must not run.
Polecenie usunZaznaczonych(const QList<qint64>& ids)
{
    Polecenie p;
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString name = QStringLiteral("ID%1").arg(i);
        names << QLatin1Char(':') + name;
        p.parametry.insert(name, ids[i]);
    }
    if (!names.isEmpty())
        p.sql = QStringLiteral("delete from klient where klient_id in (%1) ").arg(names.join(QLatin1Char(',')));
    return p;
}

// A null column passes its condition whatever the pattern is, because LIKE alone would drop such
// customers even for "%". A sort column cannot be bound as a parameter, so kolejnosc goes into the
// text as it is and must be a valid ORDER BY expression.
QString sqlListy(const QString& kolejnosc)
{
    return QStringLiteral(
               "select * from KLIENT where typ = :TYP and (upper(nazwa) like :NAZWA or nazwa is null) "
               "and (upper(adres) like :ADRES or adres is null) and (upper(miasto) like :MIASTO or miasto is null) "
               "and (upper(kraj) like :KRAJ or kraj is null) and (upper(nip) like :NIP or nip is null) ORDER BY ") +
           (kolejnosc.isEmpty() ? QStringLiteral("NAZWA") : kolejnosc);
}

zdb::UpdateSql zapisKlienta()
{
    // The insert and the update are both generated from this one list, which keeps columns and
    // parameters in step: N1 yields ":N1" and "N1 = :N1". A name added here must exist in the
    // table and be available as a parameter.
    const QStringList cols = {
        QStringLiteral("KLIENT_ID"), QStringLiteral("NAZWA"), QStringLiteral("ADRES"), QStringLiteral("MIASTO"),
        QStringLiteral("KOD"), QStringLiteral("KRAJ"), QStringLiteral("TEL"), QStringLiteral("FAX"),
        QStringLiteral("NIP"), QStringLiteral("OPIS"), QStringLiteral("TYP"), QStringLiteral("RABATPCV_STOPNIOWY"),
        QStringLiteral("RABATALU_STOPNIOWY"), QStringLiteral("RABATDREWNO_STOPNIOWY"),
        QStringLiteral("RABATROLETA_STOPNIOWY"), QStringLiteral("SYMBOL"), QStringLiteral("WALUTA"),
        QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("KOM"), QStringLiteral("EMAIL"),
        QStringLiteral("WWW")};
    QStringList values, sets;
    for (const QString& c : cols) {
        values << QLatin1Char(':') + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    zdb::UpdateSql u;
    u.insertSql = QStringLiteral("insert into KLIENT (%1) values (%2)")
                      .arg(cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    // KLIENT_ID is itself among the columns set, so the row is looked up by the key it had before
    // the edit.
    u.modifySql =
        QStringLiteral("update KLIENT set %1 where KLIENT_ID = :OLD_KLIENT_ID").arg(sets.join(QStringLiteral(", ")));
    u.deleteSql = QStringLiteral("delete from KLIENT where KLIENT_ID = :OLD_KLIENT_ID");
    u.refreshSql = QStringLiteral("select * from KLIENT where KLIENT_ID = :KLIENT_ID");
    return u;
}

QString sqlMiast()
{
    return QStringLiteral("select distinct miasto, kod from klient order by miasto");
}

QString sqlKrajow()
{
    return QStringLiteral("select distinct kraj from klient order by kraj");
}

QString sqlAdresow()
{
    return QStringLiteral("select * from KLIENT_ADRES where klient_id = :KLIENT_ID");
}

// The update writes ADRES alone, so an edited address stays with its customer. The last text is
// empty: there is no statement for rereading a row.
zdb::UpdateSql zapisAdresu()
{
    return {QStringLiteral("insert into KLIENT_ADRES (KLIENTADRES_ID, KLIENT_ID, ADRES) values "
                           "(:KLIENTADRES_ID, :KLIENT_ID, :ADRES)"),
            QStringLiteral("update KLIENT_ADRES set ADRES = :ADRES where KLIENTADRES_ID = :OLD_KLIENTADRES_ID"),
            QStringLiteral("delete from KLIENT_ADRES where KLIENTADRES_ID = :OLD_KLIENTADRES_ID"), QString()};
}

namespace {

// A field is quoted only when it holds a semicolon, a quote or a line break, and inner quotes are
// doubled: a"b becomes "a""b". A comma needs no quotes because the separator is a semicolon.
QByteArray pole(const QString& value)
{
    const bool quote = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) ||
                       value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
    if (!quote) return value.toUtf8();
    QString v = value;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return '"' + v.toUtf8() + '"';
}

// Empty values keep their separators, so the columns stay aligned: "A", "" and "C" give A;;C.
QByteArray linia(const QStringList& values)
{
    QByteArray out;
    for (int i = 0; i < values.size(); ++i) {
        if (i) out += ';';
        out += pole(values[i]);
    }
    return out + "\r\n";
}

}  // namespace

QString eksportZaznaczonych(int zaznaczone)
{
    return Translate(QStringLiteral("Do pliku CSV zostaną zapisane tylko zaznaczone wiersze listy: %1."),
                     kTxtEksportZaznaczonych)
        .arg(zaznaczone);
}

QString plikCsv(const QString& wybrany)
{
    if (wybrany.isEmpty()) return wybrany;
    // Only the file name is searched, so a dot in a folder name is not taken for an extension.
    // "lista" and "lista." both become "lista.csv", ".csv" becomes ".csv.csv", and "lista.txt"
    // stays.
    const QString nazwa = QFileInfo(wybrany).fileName();
    const int kropka = nazwa.lastIndexOf(QLatin1Char('.'));
    // "lista" and "lista." have no extension; ".csv" alone is a name.
    if (kropka <= 0 || kropka == nazwa.size() - 1)
        return (wybrany.endsWith(QLatin1Char('.')) ? wybrany : wybrany + QLatin1Char('.')) + QStringLiteral("csv");
    return wybrany;
}

QByteArray csv(const QStringList& tytuly, const QVector<QStringList>& wiersze)
{
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding; without it
    // Polish letters may come out garbled.
    QByteArray out("\xEF\xBB\xBF");
    out += linia(tytuly);
    for (const QStringList& w : wiersze) out += linia(w);
    return out;
}

QUrl mapa(const QString& kraj, const QString& miasto, const QString& adres)
{
    const QString text = QLatin1Char('"') + kraj + QLatin1Char(',') + miasto + QLatin1Char(',') + adres + QLatin1Char('"');
    // Spaces are left alone by the encoding and become "+" afterwards. A plus sign in the address
    // is already %2B by then, so the two cannot be confused: "Nowy Targ" becomes "Nowy+Targ".
    QByteArray q = QUrl::toPercentEncoding(text, " ,");
    q.replace(' ', '+');
    return QUrl::fromEncoded("https://www.google.com/maps?hl=pl&biw=0&bih=0&q=" + q, QUrl::StrictMode);
}

QString brakProgramuDlaAdresu(const QUrl& url)
{
    return Translate(QStringLiteral("Nie można uruchomić przeglądarki internetowej ani programu pocztowego. "
                                    "Skopiuj adres i otwórz go samodzielnie:"),
                     kTxtBrakProgramuDlaAdresu) +
           QStringLiteral("\n\n") + url.toString(QUrl::FullyEncoded);
}

// "@", "," and "+" stay readable, so several addresses separated by commas still work; a "?"
// becomes %3F and remains part of the address.
QUrl mailto(const QString& email)
{
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(email.trimmed(), "@,+"), QUrl::StrictMode);
}

// Only differences between clock readings are used, so the clock may count milliseconds from any
// starting point but must not run backwards.
SzukaniePrzyrostowe::SzukaniePrzyrostowe(std::function<qint64()> zegarMs) : m_zegar(std::move(zegarMs)) {}

// Returns true just once per expired prefix, since the prefix is empty afterwards; a pause of
// exactly OdstepMs already counts as expired.
bool SzukaniePrzyrostowe::wygasl()
{
    if (!m_prefix.isEmpty() && m_zegar() - m_ostatni >= OdstepMs) {
        m_prefix.clear();
        return true;
    }
    return false;
}

// Control characters such as Enter, Escape or Backspace neither change the prefix nor renew its
// time. Expiry is checked before the character is added, so "k" and "o" in quick succession give
// "ko", while an "a" after a long pause starts again with "a".
QString SzukaniePrzyrostowe::klawisz(QChar c)
{
    if (c.unicode() <= 31) return m_prefix;
    wygasl();
    m_prefix += c;
    m_ostatni = m_zegar();
    return m_prefix;
}

// Shows the stored prefix without checking its age, so wygasl has to be called first to remove an
// old one. "Nazwa" with the prefix "ko" reads "Nazwa [ko]".
QString SzukaniePrzyrostowe::tytulKolumny(const QString& tytul) const
{
    return m_prefix.isEmpty() ? tytul : tytul + QStringLiteral(" [") + m_prefix + QLatin1Char(']');
}

}  // namespace klient
