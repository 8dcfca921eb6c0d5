/*
 * Keeps one add-on or service line of a document up to date while it is edited, working directly
 * on the current row of a dataset it holds by reference. Choices, calculated quantities and typed
 * prices go straight into the row's fields, and the row stays in edit mode until it is posted or
 * cancelled. A flag fixed at construction tells lines of the current window from lines of the
 * whole document, and it selects the price field, the measurements and the pricing call. The
 * item's size range is cached apart from the row, so it must be reloaded when CENNIK_SYMBOL
 * changes.
 */
#include "documents/positions/DokDodatekLogika.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "common/Common.h"
#include "documents/model/DokumentDM.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"

TDokDodatekLogika::TDokDodatekLogika(TFDokumentDM& dm, zdb::Dataset& linia)
    : m_dm(dm), m_linia(linia), RozmiarCennikTab_IBQ(dm.mainDM().IBDatabase1(), &dm.mainDM().IBTransaction1())
{
    RozmiarCennikTab_IBQ.setName(QStringLiteral("RozmiarCennikTab_IBQ"));
    RozmiarCennikTab_IBQ.setSql(QStringLiteral(
        "select min(szer) min_szer, max(szer) max_szer, min(wys) min_wys, max(wys) max_wys from tabelacennik "
        "where cennik_symbol = :CENNIK_SYMBOL"));
    // Identity of the dataset decides the mode, not its contents: only the document module's own
    // oknododatek_ibq counts as window add-ons.
    m_okna = &linia == &dm.oknododatek_ibq;
    OdswiezRozmiar();
}

TDokDodatekLogika::~TDokDodatekLogika() = default;

void TDokDodatekLogika::doEdycji()
{
    if (!m_linia.isEditing()) m_linia.edit();
}

Currency TDokDodatekLogika::UstawAkcje(TDBAkcja a)
{
    m_akcja = a;
    if (a != aEdit || !m_linia.isOpen() || m_linia.isEmpty()) return Currency();
    return m_linia.field(m_okna ? QStringLiteral("_cena") : QStringLiteral("_cena_netto")).asCurrency();
}

// The cached range is cleared first, so each early return leaves `jest` false and the limits at 0.
void TDokDodatekLogika::OdswiezRozmiar()
{
    m_rozmiar = TRozmiarCennika();
    RozmiarCennikTab_IBQ.close();
    if (!m_linia.isOpen() || m_linia.isEmpty()) return;
    RozmiarCennikTab_IBQ.setParam(QStringLiteral("CENNIK_SYMBOL"),
                                  m_linia.field(QStringLiteral("CENNIK_SYMBOL")).asString());
    RozmiarCennikTab_IBQ.open();
    // An aggregate query without GROUP BY returns one row even when nothing matches, so an item
    // without a size table shows up as a null minimum rather than an empty result.
    if (RozmiarCennikTab_IBQ.isEmpty() || RozmiarCennikTab_IBQ.field(QStringLiteral("MIN_SZER")).isNull()) return;
    m_rozmiar.jest = true;
    m_rozmiar.minSzer = RozmiarCennikTab_IBQ.field(QStringLiteral("MIN_SZER")).asInteger();
    m_rozmiar.maxSzer = RozmiarCennikTab_IBQ.field(QStringLiteral("MAX_SZER")).asInteger();
    m_rozmiar.minWys = RozmiarCennikTab_IBQ.field(QStringLiteral("MIN_WYS")).asInteger();
    m_rozmiar.maxWys = RozmiarCennikTab_IBQ.field(QStringLiteral("MAX_WYS")).asInteger();
}

QString TDokDodatekLogika::EtykietaSzer() const
{
    return QStringLiteral("[%1 - %2]").arg(m_rozmiar.minSzer).arg(m_rozmiar.maxSzer);
}

QString TDokDodatekLogika::EtykietaWys() const
{
    return QStringLiteral("[%1 - %2]").arg(m_rozmiar.minWys).arg(m_rozmiar.maxWys);
}

bool TDokDodatekLogika::PokazRozmiar() const
{
    return m_linia.isOpen() && !m_linia.isEmpty() && m_linia.field(QStringLiteral("TAB")).asInteger() == 1;
}

// Copies the chosen item into the line and leaves the row in edit mode; posting is left to the
// caller.
void TDokDodatekLogika::WybranoPozycje(const TWybranaPozycja& p)
{
    doEdycji();
    m_linia.field(QStringLiteral("CENNIK_SYMBOL")).setString(p.cennikSymbol);
    m_linia.field(QStringLiteral("CENNIK_NAZWA")).setString(p.nazwa);
    m_linia.field(QStringLiteral("JM")).setString(p.jm);
    m_linia.field(QStringLiteral("JMN")).setString(p.jmn);
    // The user option can only hold back the item's VAT on document lines; for a window add-on
    // this is false whatever the option says.
    const bool domyslnyVat = !m_okna && UserIni &&
                             UserIni->readBool(QStringLiteral("opcje"), QStringLiteral("wycena_domyslny_vat"), false);
    // An item without a rate leaves the line's VAT (a required column).
    if (!domyslnyVat && p.vat.isValid() && !p.vat.isNull()) m_linia.field(QStringLiteral("VAT")).setValue(p.vat);
    if (m_okna && m_dm.mainDM().Ustawienie(QStringLiteral("RABAT_DODATKI")).toInt() == 1)
        m_linia.field(QStringLiteral("RABAT")).setInteger(1);
    m_linia.field(QStringLiteral("TAB")).setInteger(p.tab);
    // Must follow the write of CENNIK_SYMBOL, because the range is looked up by the symbol stored
    // in the line.
    OdswiezRozmiar();
    // A table-priced item starts at its smallest size: with widths 600 to 2400 and heights 400 to
    // 1500 the line gets 600 by 400. Any other item gets 0 by 0, which also wipes the size of the
    // item chosen before.
    const bool tabela = p.tab == 1 && m_rozmiar.jest;
    m_linia.field(QStringLiteral("SZER")).setInteger(tabela ? m_rozmiar.minSzer : 0);
    m_linia.field(QStringLiteral("WYS")).setInteger(tabela ? m_rozmiar.minWys : 0);
}

void TDokDodatekLogika::PoliczIlosc(TMiaraIlosci m)
{
    doEdycji();
    double ilosc = 0;
    switch (m) {
    case miObwod: ilosc = m_okna ? m_dm.MetryBiezaceObwoduOkna() : m_dm.MetryBiezaceObwoduWszystkichOkien(); break;
    case miSzerokosc: ilosc = m_okna ? m_dm.MetryBiezaceSzerokosciOkna() : m_dm.MetryBiezaceSzerokosciWszystkichOkien(); break;
    case miWysokosc: ilosc = m_okna ? m_dm.MetryBiezacewysokosciOkna() : m_dm.MetryBiezacewysokosciWszystkichOkien(); break;
    case miPowierzchnia: ilosc = m_okna ? m_dm.MetryKwadratoweOkna() : m_dm.MetryKwadratoweWszystkichOkien(); break;
    // The only measure taken from the line's own size instead of the windows: 1200 by 1500 gives
    // 1.2 * 1500 / 1000 = 1.8.
    case miSzerRazyWys:
        ilosc = SzerRazyWys(m_linia.field(QStringLiteral("SZER")).asInteger(),
                            m_linia.field(QStringLiteral("WYS")).asInteger());
        break;
    }
    m_linia.field(QStringLiteral("ILOSC")).setDouble(ilosc);
    ZablokujIlosc();
}

void TDokDodatekLogika::ZablokujIlosc()
{
    doEdycji();
    m_linia.field(QStringLiteral("BLOKADA_ILOSC")).setInteger(1);
}

void TDokDodatekLogika::ZablokujCene()
{
    doEdycji();
    m_linia.field(QStringLiteral("BLOKADA_CENA")).setInteger(1);
}

void TDokDodatekLogika::ZablokujMarze()
{
    doEdycji();
    m_linia.field(QStringLiteral("BLOKADA_MARZA")).setInteger(1);
}

// Converts a price typed in the document currency by dividing by the rate: 100 typed at a rate of
// 4 is stored as 25.
void TDokDodatekLogika::CenaWpisana(Currency wpisana, bool zmieniona)
{
    // The editor shows a rounded price: writing it back unchanged would alter the stored one.
    if (!zmieniona) return;
    doEdycji();
    m_linia.field(QStringLiteral("CENA")).setCurrency(Currency::fromDouble(wpisana.toDouble() / m_dm.DajKurs()));
}

void TDokDodatekLogika::Kopiuj()
{
    if (!m_linia.isOpen() || m_linia.isEmpty()) return;
    if (m_linia.isEditing()) m_linia.post();
    // The values are collected before the append, since afterwards the current row is the new one.
    // The two kinds of line need not have the same columns, hence the `hasField` test.
    std::vector<std::pair<QString, QVariant>> wartosci;
    for (const char* kol : {"CENNIK_SYMBOL", "NAZWA", "SZER", "WYS", "ILOSC", "JM", "VAT", "CENA", "CENA_CEN",
                               "MARZA", "RABAT", "DRUKUJ_RYS", "TAB", "TABLOCK", "BLOKADA_CENA", "BLOKADA_ILOSC",
                               "BLOKADA_MARZA", "CENNIK_NAZWA", "JMN"})
        if (m_linia.hasField(kol)) wartosci.emplace_back(kol, m_linia.field(kol).value());
    // Scans all rows for the highest LP instead of trusting the last one: with 1, 5 and 2 the
    // result is 5. It is handed to the document module before the append.
    int lp = 0;
    const int fLp = m_linia.fieldIndex(QStringLiteral("LP"));
    for (int r = 0; r < m_linia.recordCount(); ++r) lp = std::max(lp, m_linia.valueAt(r, fLp).toInt());
    m_dm.LP = lp;
    m_linia.append();
    // Values, not their texts: a text would go through the number format.
    for (const auto& [kol, v] : wartosci) m_linia.field(kol).setValue(v);
    m_linia.post();
}

Currency TDokDodatekLogika::Wycen()
{
    if (m_okna) m_dm.WycenOknoDodatek();
    else m_dm.WycenDodatek(m_linia);
    if (!m_linia.isOpen() || m_linia.isEmpty()) return Currency();
    return m_linia.field(m_okna ? QStringLiteral("_cena") : QStringLiteral("_cena_netto")).asCurrency();
}

// Posts first and then prices, so pricing works on the written row. An abort returns false
// silently, other errors are shown, and a row still in edit mode after pricing also counts as not
// confirmed.
bool TDokDodatekLogika::Zatwierdz()
{
    try {
        if (m_linia.isEditing()) m_linia.post();
        Wycen();
        return !m_linia.isEditing();
    } catch (const zdb::AbortOperation&) {
        return false;
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

void TDokDodatekLogika::Anuluj()
{
    if (m_linia.isOpen()) m_linia.cancel();
}
