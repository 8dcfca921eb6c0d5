/*
 * Shows one sash as a vertical list, with lines for its system, type, width and height followed by
 * one line per feature, and writes edited lines back to the rows they came from. WczytajCechy
 * fills the list, scrolling it moves the feature dataset to the matching row, and posting a line
 * runs zapiszWiersz before the line itself is stored. The scroll step matters for the write, which
 * goes to the feature dataset's current row. While m_wczytywanie is set both handlers are silent,
 * so loading neither scrolls nor writes the document.
 */
#include "documents/positions/CechySkrzydla.h"

#include "common/Common.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "documents/model/DokumentDM.h"
#include "documents/positions/OknoEdit1Logika.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"

using zdb::FieldType;

namespace {

zdb::FieldDef pole(const char* nazwa, FieldType typ, int skala = 0)
{
    zdb::FieldDef d;
    d.name = QString::fromLatin1(nazwa);
    d.type = typ;
    d.scale = skala;
    return d;
}

const QString kCena = QStringLiteral("cena");

// A closed or empty dataset has no current row to read fields from, so both cases count as having
// none.
bool maWiersz(const zdb::Dataset& ds) { return ds.isOpen() && !ds.isEmpty(); }

}  // namespace

TCechySkrzydla::TCechySkrzydla(TFDokumentDM& dm, TOknoEdit1Logika& edycja)
    : cecha_cds(dm.mainDM().IBDatabase1()), m_dm(dm), m_edycja(edycja)
{
    cecha_cds.setName(QStringLiteral("cecha_cds"));
    std::vector<zdb::FieldDef> pola;
    for (const char* n : {"typCechy", "lp"}) pola.push_back(pole(n, FieldType::Integer));
    for (const char* n : {"sys_symbol", "typ_symbol", "cecha_symbol", "cennik_symbol"})
        pola.push_back(pole(n, FieldType::String));
    pola.push_back(pole("skrzydloCecha_id", FieldType::Integer));
    for (const char* n : {"cecha", "wartosc_cechy"}) pola.push_back(pole(n, FieldType::String));
    pola.push_back(pole("blokada_cena", FieldType::Integer));
    pola.push_back(pole("marza", FieldType::Float));
    pola.push_back(pole("blokada_ilosc", FieldType::Integer));
    pola.push_back(pole("ilosc", FieldType::Float));
    for (const char* n : {"szer", "wys"}) pola.push_back(pole(n, FieldType::Integer));
    pola.push_back(pole("cena", FieldType::Numeric, 4));
    for (const char* n : {"jm", "jmn"}) pola.push_back(pole(n, FieldType::String));
    for (const char* n : {"drukuj", "drukrys", "drukuj_ilosc", "drukuj_cena", "blokada", "typdok", "fontcolor",
                          "fontstyle"})
        pola.push_back(pole(n, FieldType::Integer));
    pola.push_back(pole("rabat", FieldType::Float));
    pola.push_back(pole("blokada_marza", FieldType::Integer));
    cecha_cds.setMemoryFields(pola);
    cecha_cds.setFetchOrder(QStringLiteral("lp"));
    for (const char* n : {"_wartosc", "_wartosc_z_marza", "_wartosc_z_marza_z_rabatem", "_marza"})
        cecha_cds.addCalcField(QString::fromLatin1(n), FieldType::Numeric, 4);
    cecha_cds.onCalcFields = [this](zdb::Dataset& d) { policz(d); };
    // The document row is written before the line is posted, so an exception from zapiszWiersz
    // also stops the line. Lines posted by WczytajCechy came from the document and are not sent
    // back.
    cecha_cds.beforePost = [this](zdb::Dataset&) {
        if (!m_wczytywanie) zapiszWiersz();
    };
    cecha_cds.afterScroll = [this](zdb::Dataset&) {
        if (!m_wczytywanie) poPrzewinieciu();
    };
}

// A price of 100, quantity 2, margin 10 and discount -5 give 200, then 220 with margin and 209
// after the discount. The discount is a signed percentage of the price with margin, so a negative
// one lowers it.
void TCechySkrzydla::policz(zdb::Dataset& d)
{
    const Currency cena = d.field(kCena).asCurrency();
    const double ilosc = d.field(QStringLiteral("ilosc")).asDouble();
    const bool procent = d.field(QStringLiteral("jm")).asString() == QLatin1String("%");
    // With the unit "%" the quantity is a percentage of the price: 200 and 15 give 30, not 3000.
    const Currency w = RoundMoney(cena * (procent ? ilosc / 100.0 : ilosc));
    const Currency zMarza = w + w * (d.field(QStringLiteral("marza")).asDouble() / 100.0);
    const Currency zRabatem = zMarza + zMarza * (d.field(QStringLiteral("rabat")).asDouble() / 100.0);
    d.field(QStringLiteral("_wartosc")).setCurrency(w);
    d.field(QStringLiteral("_wartosc_z_marza")).setCurrency(zMarza);
    d.field(QStringLiteral("_wartosc_z_marza_z_rabatem")).setCurrency(zRabatem);
    // This is an amount, not a percentage: what remains above cost after the discount, 9 in the
    // example of 209 against 200.
    d.field(QStringLiteral("_marza")).setCurrency(zRabatem - w);
}

void TCechySkrzydla::WczytajCechy()
{
    zdb::Dataset& c = cecha_cds;
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    zdb::Dataset& sc = m_dm.SkrzydloCecha_IBQ;
    zdb::Dataset& okno = m_dm.Okno_IBQ;
    m_wczytywanie = true;
    // Remembered before the list is closed, so that the user returns to the same line after a
    // reload; without a current line the system line, number 1, is chosen.
    const int lp = c.isOpen() && !c.isEmpty() ? c.field(QStringLiteral("lp")).asInteger() : 1;
    c.disableControls();
    try {
        c.close();
        c.open();
        // Leaves the new line in insert state: the caller fills in the remaining fields and has to
        // post it.
        auto linia = [&](int typ, int nr, int idTekstu) {
            c.append();
            c.field(QStringLiteral("typCechy")).setInteger(typ);
            c.field(QStringLiteral("lp")).setInteger(nr);
            c.field(QStringLiteral("cecha")).setString(Translate(QStringLiteral("?"), idTekstu));
            c.field(QStringLiteral("drukuj")).setInteger(1);
        };
        if (maWiersz(sk)) {
            auto s = [&](const char* n) { return sk.field(QString::fromLatin1(n)).value(); };
            linia(tcSystem, 1, 97);
            c.field(QStringLiteral("wartosc_cechy")).setValue(s("_system"));
            c.field(QStringLiteral("sys_symbol")).setValue(s("SYS_SYMBOL"));
            c.field(QStringLiteral("blokada_cena")).setValue(s("BLOKADA_CENA"));
            // With a quantity of 1 and no "%" unit, policz yields the sash price itself as the
            // line's value.
            c.field(QStringLiteral("ilosc")).setInteger(1);
            c.field(kCena).setValue(sk.field(QStringLiteral("_cena")).value());
            c.field(QStringLiteral("blokada_marza")).setValue(s("BLOKADA_MARZA"));
            c.field(QStringLiteral("marza")).setValue(s("OKNO_MARZA"));
            if (maWiersz(okno)) c.field(QStringLiteral("rabat")).setValue(okno.field(QStringLiteral("RABAT")).value());
            c.post();
            linia(tcTyp, 2, 98);
            c.field(QStringLiteral("wartosc_cechy")).setValue(s("_typ"));
            c.field(QStringLiteral("sys_symbol")).setValue(s("SYS_SYMBOL"));
            c.field(QStringLiteral("typ_symbol")).setValue(s("TYP_SYMBOL"));
            c.post();
            linia(tcSzerokosc, 3, 267);
            // Sizes go into the text column that other lines use for names; zapiszWiersz turns the
            // text back into a number.
            c.field(QStringLiteral("wartosc_cechy")).setString(sk.field(QStringLiteral("SZER")).asString());
            c.post();
            linia(tcWysokosc, 4, 268);
            c.field(QStringLiteral("wartosc_cechy")).setString(sk.field(QStringLiteral("WYS")).asString());
            c.post();

            const double rabatOkna = maWiersz(okno) ? okno.field(QStringLiteral("RABAT")).asDouble() : 0.0;
            // Feature lines are numbered on from the four fixed ones, 5, 6, 7 and so on in the
            // dataset's order, whatever their own LP is.
            int nr = 5;
            if (sc.isOpen()) {
                // This walk leaves the feature dataset at its end; the poPrzewinieciu call after
                // loading puts it back on a row when the current line is a feature.
                for (sc.first(); !sc.eof(); sc.next()) {
                    auto f = [&](const char* n) { return sc.field(QString::fromLatin1(n)).value(); };
                    c.append();
                    c.field(QStringLiteral("typCechy")).setInteger(tcCecha);
                    c.field(QStringLiteral("lp")).setInteger(nr++);
                    c.field(QStringLiteral("skrzydloCecha_id")).setValue(f("SKRZYDLOCECHA_ID"));
                    c.field(QStringLiteral("cecha")).setValue(f("CECHA_NAZWA"));
                    c.field(QStringLiteral("wartosc_cechy")).setValue(f("_nazwa"));
                    // The line's fields bear the names of the dataset's columns in lower case, so
                    // one list of names serves both sides: cennik_symbol is read from
                    // CENNIK_SYMBOL.
                    for (const char* n : {"cecha_symbol", "cennik_symbol", "szer", "wys", "blokada_ilosc", "ilosc", "jm",
                                          "jmn", "blokada_cena", "blokada_marza", "marza", "drukuj", "drukrys",
                                          "drukuj_ilosc", "drukuj_cena", "fontcolor", "fontstyle", "typdok",
                                          "blokada"})
                        c.field(QString::fromLatin1(n)).setValue(f(QString::fromLatin1(n).toUpper().toLatin1().constData()));
                    c.field(kCena).setValue(sc.field(QStringLiteral("_cena")).value());
                    // In the feature row RABAT is a flag, in the line it is a percentage: with a
                    // window discount of -10 the line gets -10 when the flag is 1 and 0 otherwise.
                    c.field(QStringLiteral("rabat")).setDouble(f("RABAT").toInt() == 1 ? rabatOkna : 0.0);
                    c.post();
                }
            }
        }
        c.first();
    } catch (...) {
        // If the flag stayed set after a failure, later edits would be posted in the list without
        // reaching the document.
        m_wczytywanie = false;
        c.enableControls();
        throw;
    }
    m_wczytywanie = false;
    // The remembered line may be gone when the sash now has fewer features; the first line is
    // taken then.
    if (!c.locate(QStringLiteral("lp"), lp)) c.first();
    c.enableControls();
    // Called directly because the search need not scroll when the wanted line is already current,
    // and the feature dataset still has to be aligned.
    poPrzewinieciu();
}

// Returns -1 when there is no line, so callers can compare the kind without checking for a row
// first.
int TCechySkrzydla::TypCechy()
{
    return maWiersz(cecha_cds) ? cecha_cds.field(QStringLiteral("typCechy")).asInteger() : -1;
}

bool TCechySkrzydla::Zablokowana()
{
    return maWiersz(cecha_cds) && cecha_cds.field(QStringLiteral("blokada")).asInteger() == 1;
}

// Only a feature line needs the search; the other kinds belong to the sash that is already
// current. The callback comes last, so it finds the datasets aligned.
void TCechySkrzydla::poPrzewinieciu()
{
    if (TypCechy() == tcCecha && m_dm.SkrzydloCecha_IBQ.isOpen())
        m_dm.SkrzydloCecha_IBQ.locate(QStringLiteral("SKRZYDLOCECHA_ID"),
                                      cecha_cds.field(QStringLiteral("skrzydloCecha_id")).value());
    if (PoPrzewinieciu) PoPrzewinieciu();
}

// Does not return: after the message it drops the edits of both the target row and the line, then
// throws to stop the post. Callers depend on this and do not guard the code that follows.
void TCechySkrzydla::przerwij(const QString& tekst, zdb::Dataset& cel)
{
    m_dm.context().messages().show(platform::MessageIcon::Error, QStringLiteral("Error..."), tekst);
    if (cel.isOpen()) cel.cancel();
    cecha_cds.cancel();
    throw zdb::AbortOperation();
}

void TCechySkrzydla::zapiszWiersz()
{
    zdb::Dataset& c = cecha_cds;
    const int typ = c.field(QStringLiteral("typCechy")).asInteger();
    // The type line has nothing that can be edited here, so there is nothing to write back.
    if (typ == tcTyp) return;
    zdb::Dataset& cel = typ == tcCecha ? m_dm.SkrzydloCecha_IBQ : m_dm.Skrzydlo_IBQ;
    if (!maWiersz(cel)) return;
    // The grid shows the price rounded in the document currency: it goes
    // back only when the user changed it.
    const zdb::Field cena = c.field(kCena);
    // A newly inserted line has no earlier price to compare with, so its price counts as changed.
    const bool cenaZmieniona = c.state() == zdb::Dataset::State::Insert || cena.value() != cena.oldValue();
    // Divides the shown price by the document's rate: 50 at a rate of 4 is stored as 12.5. An
    // empty price stays empty and does not become zero.
    auto wBazowej = [&] {
        const double kurs = m_dm.DajKurs();
        return cena.isNull() ? QVariant() : QVariant::fromValue(Currency::fromDouble(cena.asCurrency().toDouble() / kurs));
    };
    const bool wSkrzydle = &cel == &m_dm.Skrzydlo_IBQ;
    QString zmienionyRozmiar;   // SZER or WYS when the typed size differs
    try {
        if (!cel.isEditing()) cel.edit();
        switch (typ) {
        case tcSystem:
            cel.field(QStringLiteral("BLOKADA_CENA")).setValue(c.field(QStringLiteral("blokada_cena")).value());
            cel.field(QStringLiteral("BLOKADA_MARZA")).setValue(c.field(QStringLiteral("blokada_marza")).value());
            if (cenaZmieniona) cel.field(QStringLiteral("OKNO_CENA")).setValue(wBazowej());
            cel.field(QStringLiteral("OKNO_MARZA")).setValue(c.field(QStringLiteral("marza")).value());
            break;
        case tcSzerokosc:
        case tcWysokosc: {
            bool ok = false;
            // Surrounding spaces are accepted, but empty text, "12a" and negative numbers are
            // refused and abort the post. Zero passes.
            const int v = c.field(QStringLiteral("wartosc_cechy")).asString().trimmed().toInt(&ok);
            if (!ok || v < 0)
                przerwij(Translate(QStringLiteral("'%1' nie jest poprawną liczbą."), 9007)
                             .arg(c.field(QStringLiteral("wartosc_cechy")).asString()),
                         cel);
            const QString pole = typ == tcSzerokosc ? QStringLiteral("SZER") : QStringLiteral("WYS");
            zdb::Field rozmiar = cel.field(pole);
            // The comparison must come before the new value is set. An empty size differs from any
            // number, so typing 0 into it counts as a change too.
            if (rozmiar.isNull() || rozmiar.asInteger() != v) zmienionyRozmiar = pole;
            rozmiar.setInteger(v);
            break;
        }
        default:
            cel.field(QStringLiteral("CENNIK_SYMBOL")).setValue(c.field(QStringLiteral("cennik_symbol")).value());
            for (const char* n : {"szer", "wys", "blokada_cena", "blokada_ilosc", "ilosc", "blokada_marza", "marza",
                                  "drukrys", "drukuj"})
                cel.field(QString::fromLatin1(n).toUpper()).setValue(c.field(QString::fromLatin1(n)).value());
            if (cenaZmieniona) cel.field(QStringLiteral("CENA")).setValue(wBazowej());
            break;
        }
        // A line of the sash itself carries the sash's change flag in the
        // same write; a feature's row is written first, then the flag.
        if (wSkrzydle) m_edycja.UstawZmiane(1);
        cel.post();
    } catch (const zdb::DbError& e) {
        // The database's message is put through PostErrorText before it is shown, then the post is
        // aborted as for a bad size.
        przerwij(m_dm.PostErrorText(cel, QString::fromUtf8(e.what())), cel);
    }
    if (!wSkrzydle) m_edycja.UstawZmiane(1);
    // Runs after the sash has been posted, so the follow-up to a new size starts from the stored
    // row. Retyping the same size does not trigger it.
    if (!zmienionyRozmiar.isEmpty()) m_edycja.ZmianaPolaSkrzydla(zmienionyRozmiar);
}

// Decides from the kind of line and the column alone, without touching the list. For a feature, 7
// typed in ilosc is accepted and names blokada_ilosc as the lock to set. The caller may pass null
// when it does not need the lock.
bool TCechySkrzydla::PrzyjmijKlawisz(int typ, const QString& kolumna, QChar klawisz, QString* blokada)
{
    if (blokada) blokada->clear();
    const QString k = kolumna.toLower();
    const bool cyfra = klawisz.isDigit();
    if (k == QLatin1String("wartosc_cechy"))
        return (typ == tcSzerokosc || typ == tcWysokosc) && (cyfra || klawisz == QChar('\b'));
    static const QStringList bezTypu = {"szer", "wys", "cena", "ilosc", "blokada_ilosc", "jmn", "drukuj"};
    // Unlike the list above, this one leaves out cena, because the system line carries the price
    // of the sash and lets it be typed.
    static const QStringList bezSystemu = {"szer", "wys", "ilosc", "blokada_ilosc", "jmn", "drukuj"};
    if ((typ == tcTyp || typ == tcSzerokosc || typ == tcWysokosc) && bezTypu.contains(k)) return false;
    if (typ == tcSystem && bezSystemu.contains(k)) return false;
    if (k == QLatin1String("jmn") || k == QLatin1String("rabat")) return false;
    // Only a digit asks for a lock. Other keys, such as a backspace or a decimal separator, are
    // let through without one.
    if (cyfra && blokada) {
        if (k == QLatin1String("ilosc")) *blokada = QStringLiteral("blokada_ilosc");
        else if (k == kCena) *blokada = QStringLiteral("blokada_cena");
        else if (k == QLatin1String("marza")) *blokada = QStringLiteral("blokada_marza");
    }
    return true;
}

bool TCechySkrzydla::Klawisz(const QString& kolumna, QChar klawisz)
{
    if (!maWiersz(cecha_cds) || Zablokowana()) return false;
    QString blokada;
    if (!PrzyjmijKlawisz(TypCechy(), kolumna, klawisz, &blokada)) return false;
    if (!blokada.isEmpty()) {
        // The lock is set on the line while it is being edited; it reaches the document together
        // with the typed value when the line is posted.
        if (!cecha_cds.isEditing()) cecha_cds.edit();
        cecha_cds.field(blokada).setInteger(1);
    }
    return true;
}
