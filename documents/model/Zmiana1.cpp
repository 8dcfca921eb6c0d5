/*
 * Gathers the systems and features of a range of windows into an in-memory list, then writes the
 * edited lines of that list back to the sashes. The list's change log decides what is applied:
 * loading ends by merging it, so only lines posted afterwards count as changed. Both passes go
 * through dlaOkien, which scrolls the window list, and they rely on the sash and feature datasets
 * following its current row. Two nested savepoints cover the writing: the outer one undoes the
 * whole run, the inner one a single sash whose move to another system failed.
 */
#include "documents/model/Zmiana1.h"

#include "common/Translate.h"
#include "documents/model/DokumentDM.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"

using zdb::FieldType;

namespace {

const QString kSp1 = QStringLiteral("sp1");
// Each sash's move to a new system runs inside this one, within "sp1".
const QString kSpSkrzydlo = QStringLiteral("sp_zmiana");

zdb::FieldDef pole(const char* nazwa, FieldType typ, int rozmiar = 0)
{
    zdb::FieldDef d;
    d.name = QString::fromLatin1(nazwa);
    d.type = typ;
    d.size = rozmiar;
    return d;
}

QString tekst(zdb::Dataset& ds, const char* f) { return ds.field(QString::fromLatin1(f)).asString(); }


}  // namespace

// For lp 3 and the name O1 the text is "3) O1", a line break, then the fixed sentence.
QString KomunikatSystemNieZmieniony(int lp, const QString& nazwaOkna)
{
    return QString::number(lp) + QStringLiteral(") ") + nazwaOkna + QStringLiteral("\n\r") +
           QStringLiteral("System nie został zmieniony.");
}

TZmiana1::TZmiana1(TFDokumentDM& dm) : cecha_cds(dm.mainDM().IBDatabase1()), m_dm(dm)
{
    cecha_cds.setName(QStringLiteral("cecha_cds"));
    cecha_cds.setMemoryFields({pole("typcechy", FieldType::Integer), pole("lp", FieldType::Integer),
                               pole("sys_symbol", FieldType::String, 10), pole("sys_nazwa", FieldType::String, 400),
                               pole("cecha_symbol", FieldType::String, 40), pole("cecha_nazwa", FieldType::String, 400),
                               pole("cennik_symbol", FieldType::String, 40),
                               pole("cennik_nazwa", FieldType::String, 400), pole("count", FieldType::Integer),
                               pole("systyp", FieldType::Integer), pole("rabat1", FieldType::Float),
                               pole("rabat2", FieldType::Float), pole("rabat3", FieldType::Float)});
    // The system line is stored with lp 0, so it comes before every feature whose LP is above 0.
    cecha_cds.setFetchOrder(QStringLiteral("lp"));
    cecha_cds.addCalcField(QStringLiteral("_cecha"), FieldType::String);
    cecha_cds.addCalcField(QStringLiteral("_nazwa"), FieldType::String);
    // System and feature lines keep their names in different columns; these two calculated fields
    // bring them together, so one pair of grid columns can show both kinds.
    cecha_cds.onCalcFields = [](zdb::Dataset& d) {
        if (d.field(QStringLiteral("typcechy")).asInteger() == tzSystem) {
            d.field(QStringLiteral("_cecha")).setString(Translate(QStringLiteral("?"), 97));
            d.field(QStringLiteral("_nazwa")).setString(tekst(d, "sys_nazwa"));
        } else {
            d.field(QStringLiteral("_cecha")).setString(tekst(d, "cecha_nazwa"));
            d.field(QStringLiteral("_nazwa")).setString(tekst(d, "cennik_nazwa"));
        }
    };
}

// Runs `naOknie` on every chosen window, the window being the current row of
// the window list; the window that was current is current again afterwards.
template <typename F>
void TZmiana1::dlaOkien(F&& naOknie)
{
    zdb::Dataset& ok = m_dm.Okno_IBQ;
    if (!ok.isOpen() || ok.isEmpty()) return;
    const zdb::Dataset::Bookmark biezace = ok.bookmark();
    // Scrolls back only when another row is current, and only if the bookmark still points at a
    // row.
    auto wroc = [&] {
        if (ok.isOpen() && ok.bookmarkValid(biezace) && ok.bookmark() != biezace) ok.gotoBookmark(biezace);
    };
    try {
        if (Zakres == zWszystko) {
            for (ok.first(); !ok.eof(); ok.next()) naOknie();
        } else {
            // Works on a copy, so falling back to the current window does not alter the user's
            // selection. Bookmarks that are no longer valid are skipped without a message.
            std::vector<zdb::Dataset::Bookmark> okna = Zaznaczone;
            if (okna.empty()) okna.push_back(biezace);
            for (zdb::Dataset::Bookmark b : okna) {
                if (!ok.bookmarkValid(b)) continue;
                if (ok.bookmark() != b) ok.gotoBookmark(b);
                naOknie();
            }
        }
    } catch (...) {
        // A second failure while scrolling back is swallowed, so the caller gets the error that
        // stopped the run.
        try {
            wroc();
        } catch (...) {
        }
        throw;
    }
    wroc();
}

void TZmiana1::WczytajZakres()
{
    // Reopening starts from an empty list. DodajSystem depends on that, because it takes an empty
    // list to mean the first sash.
    cecha_cds.close();
    cecha_cds.open();
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    zdb::Dataset& sc = m_dm.SkrzydloCecha_IBQ;
    {
        zdb::ControlsDisabled bez{&cecha_cds, &m_dm.Okno_IBQ, &sk, &sc, &m_dm.oknododatek_ibq, &m_dm.OknoRabat_IBQ};
        dlaOkien([&] {
            if (!sk.isOpen()) return;
            for (sk.first(); !sk.eof(); sk.next()) {
                // The system has to be added before the features: once a feature line exists the
                // list is no longer empty and DodajSystem would not create the system line.
                DodajSystem();
                if (!sc.isOpen()) continue;
                for (sc.first(); !sc.eof(); sc.next()) DodajCeche();
            }
        });
        cecha_cds.first();
        // Turns the appended lines into unmodified ones. Without it LiczbaZmian would count every
        // loaded line and Wykonaj would treat them all as chosen by the user.
        cecha_cds.mergeChangeLog();
    }
}

// Besides answering, this makes the system line current in cecha_cds; the callers read its fields
// straight afterwards.
bool TZmiana1::liniaSystemu()
{
    return cecha_cds.locate(QStringLiteral("typcechy"), tzSystem);
}

// Each sash is compared with the first one, and each that differs adds one to the count: systems
// A, A, B give 2, and A, B, B give 3. A count of 1 therefore means that all sashes agree.
void TZmiana1::DodajSystem()
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    const QString sys = tekst(sk, "SYS_SYMBOL");
    if (!cecha_cds.isEmpty()) {
        if (liniaSystemu() && tekst(cecha_cds, "sys_symbol") != sys) {
            cecha_cds.edit();
            cecha_cds.field(QStringLiteral("count")).setInteger(cecha_cds.field(QStringLiteral("count")).asInteger() + 1);
            cecha_cds.post();
        }
        return;
    }
    cecha_cds.append();
    cecha_cds.field(QStringLiteral("lp")).setInteger(0);
    cecha_cds.field(QStringLiteral("typcechy")).setInteger(tzSystem);
    cecha_cds.field(QStringLiteral("sys_symbol")).setString(sys);
    cecha_cds.field(QStringLiteral("sys_nazwa")).setString(tekst(sk, "_system"));
    cecha_cds.field(QStringLiteral("count")).setInteger(1);
    cecha_cds.post();
}

// Counts like DodajSystem, but per feature symbol: the first row met supplies the item, the names
// and the position, and a later row with another item only raises the count.
void TZmiana1::DodajCeche()
{
    zdb::Dataset& sc = m_dm.SkrzydloCecha_IBQ;
    const QString cecha = tekst(sc, "CECHA_SYMBOL");
    const QString cennik = tekst(sc, "CENNIK_SYMBOL");
    if (cecha_cds.locate(QStringLiteral("cecha_symbol"), cecha)) {
        if (tekst(cecha_cds, "cennik_symbol") != cennik) {
            cecha_cds.edit();
            cecha_cds.field(QStringLiteral("count")).setInteger(cecha_cds.field(QStringLiteral("count")).asInteger() + 1);
            cecha_cds.post();
        }
        return;
    }
    cecha_cds.append();
    cecha_cds.field(QStringLiteral("typcechy")).setInteger(tzCecha);
    cecha_cds.field(QStringLiteral("lp")).setValue(sc.field(QStringLiteral("LP")).value());
    cecha_cds.field(QStringLiteral("cecha_symbol")).setString(cecha);
    cecha_cds.field(QStringLiteral("cecha_nazwa")).setString(tekst(sc, "CECHA_NAZWA"));
    cecha_cds.field(QStringLiteral("cennik_symbol")).setString(cennik);
    cecha_cds.field(QStringLiteral("cennik_nazwa")).setString(tekst(sc, "CENNIK_NAZWA"));
    cecha_cds.field(QStringLiteral("count")).setInteger(1);
    cecha_cds.post();
}

// Writes to whichever line is current, so the caller must be standing on the system line. The type
// and discounts are kept here until ZmienSystem copies them to the sashes.
void TZmiana1::WybranoSystem(const TWybranySystem& s)
{
    zmienionoSystem = true;
    cecha_cds.edit();
    cecha_cds.field(QStringLiteral("typcechy")).setInteger(tzSystem);
    cecha_cds.field(QStringLiteral("sys_symbol")).setString(s.sysSymbol);
    cecha_cds.field(QStringLiteral("sys_nazwa")).setString(s.nazwa);
    cecha_cds.field(QStringLiteral("systyp")).setInteger(s.typ);
    cecha_cds.field(QStringLiteral("rabat1")).setDouble(s.rabat1);
    cecha_cds.field(QStringLiteral("rabat2")).setDouble(s.rabat2);
    cecha_cds.field(QStringLiteral("rabat3")).setDouble(s.rabat3);
    // One value now stands for the whole range, so the count of differing values starts again at
    // 1.
    cecha_cds.field(QStringLiteral("count")).setInteger(1);
    cecha_cds.post();
}

// The feature's line must be current. Its cecha_symbol is left alone, since ZmienCechy finds the
// line by it.
void TZmiana1::WybranoWartoscCechy(const QString& cennikSymbol, const QString& cennikNazwa)
{
    cecha_cds.edit();
    cecha_cds.field(QStringLiteral("typcechy")).setInteger(tzCecha);
    cecha_cds.field(QStringLiteral("cennik_symbol")).setString(cennikSymbol);
    cecha_cds.field(QStringLiteral("cennik_nazwa")).setString(cennikNazwa);
    cecha_cds.field(QStringLiteral("count")).setInteger(1);
    cecha_cds.post();
}

bool TZmiana1::Zastosuj()
{
    // Has to come before the count, because an edit that is still pending is not yet in the change
    // log.
    cecha_cds.checkBrowseMode();
    if (LiczbaZmian() == 0) return false;
    TDokumentMainServices& m = m_dm.mainDM();
    m.SetSavePoint(kSp1);
    Wycofano = false;
    // Stays empty after an AbortOperation, so such a run is rolled back without a message.
    QString blad;
    try {
        Wykonaj();
        return Zmieniono;
    } catch (const zdb::AbortOperation&) {
    } catch (const zdb::DbError& e) {
        blad = e.message();
    } catch (const std::exception& e) {
        // Not a database error, but the run stopped half way all the same:
        // nothing of it is kept.
        blad = QString::fromUtf8(e.what());
    }
    // Rows left in edit state by the failure are dropped before the rollback, from the innermost
    // dataset outwards, so that their values cannot be posted later.
    for (zdb::Dataset* ds : {&m_dm.SkrzydloCecha_IBQ, &m_dm.Skrzydlo_IBQ, &m_dm.Okno_IBQ})
        if (ds->isOpen() && ds->isEditing()) ds->cancel();
    Wycofano = true;
    try {
        m.RollbackSavePoint(kSp1);
    } catch (const std::exception& e) {
        blad += QLatin1Char('\n') + QString::fromUtf8(e.what());
    }
    if (!blad.isEmpty())
        m_dm.context().messages().show(platform::MessageIcon::Error, QStringLiteral("Error..."), blad);
    return false;
}

// For each sash the system goes first, then the features, then the price. ZmienSystem brings in
// the features of the type in the new system, and ZmienCechy checks items against the system the
// sash has by then.
void TZmiana1::Wykonaj()
{
    cecha_cds.checkBrowseMode();
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    zdb::Dataset& sc = m_dm.SkrzydloCecha_IBQ;
    CzyWycenicSkrzydlo = false;
    Zmieniono = false;
    zdb::ControlsDisabled bez{&cecha_cds, &m_dm.Okno_IBQ, &sk, &sc, &m_dm.oknododatek_ibq, &m_dm.OknoRabat_IBQ};
    dlaOkien([&] {
        if (sk.isOpen()) {
            for (sk.first(); !sk.eof(); sk.next()) {
                ZmienSystem();
                if (sc.isOpen())
                    for (sc.first(); !sc.eof(); sc.next()) ZmienCechy();
                // The flag is cleared per window, not per sash: when the first of three sashes
                // changes, the two after it are priced again as well.
                if (CzyWycenicSkrzydlo) m_dm.WycenSkrzydlo();
            }
        }
        if (CzyWycenicSkrzydlo) {
            // The total is taken once, after the window's last sash has been priced. Clearing the
            // flag keeps the next window from being priced because of this one.
            m_dm.PodsumujOkno();
            CzyWycenicSkrzydlo = false;
        }
    });
}

void TZmiana1::ZmienSystem()
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!sk.isOpen() || sk.isEmpty()) return;
    // The test for a change uses recNo, so it must follow liniaSystemu, which selects the line.
    if (!liniaSystemu() || !Zmieniona(cecha_cds.recNo())) return;
    const QString sys = tekst(cecha_cds, "sys_symbol");
    if (sys == tekst(sk, "SYS_SYMBOL")) return;

    TDokumentMainServices& m = m_dm.mainDM();
    // An earlier sash of the same window may already have asked for pricing; a failed move must
    // restore that request, not erase it.
    const bool bylo = CzyWycenicSkrzydlo;
    m.SetSavePoint(kSpSkrzydlo);
    // A type missing from the new system is thrown as a DbError so that it takes the same way back
    // as a failed write. An exception of another kind leaves this method and makes Zastosuj undo
    // the whole run.
    try {
        const QString typ = tekst(sk, "TYP_SYMBOL");
        // The sash keeps its type: a system without it cannot take the sash.
        if (!m_dm.SprawdzTypSystem(typ, sys))
            throw zdb::DbError(QStringLiteral("Type %1 does not exist in system %2").arg(typ, sys));
        sk.edit();
        sk.field(QStringLiteral("SYS_SYMBOL")).setString(sys);
        if (sk.hasField(QStringLiteral("SYS_NAZWA"))) sk.field(QStringLiteral("SYS_NAZWA")).setString(tekst(cecha_cds, "sys_nazwa"));
        sk.field(QStringLiteral("SYSTEM")).clear();
        sk.field(QStringLiteral("SYSTYP")).setValue(cecha_cds.field(QStringLiteral("systyp")).value());
        // The sash's columns and the list's fields differ only in case: RABAT1 takes its value
        // from rabat1.
        for (const char* r : {"RABAT1", "RABAT2", "RABAT3"})
            sk.field(QString::fromLatin1(r)).setValue(cecha_cds.field(QString::fromLatin1(r).toLower()).value());
        // The sash is stored under its new system before its features are rebuilt for that system.
        sk.post();
        CzyWycenicSkrzydlo = true;
        m_dm.WstawCechyTypu(sys, typ);
        m_dm.sprawdzWartosciCechZSystemem();
        Zmieniono = true;
    } catch (const zdb::DbError&) {
        // Everything of this sash's move is undone, in the database and in
        // the lists; the run goes on with the next sash.
        CzyWycenicSkrzydlo = bylo;
        // The database goes back first; reading the sash again before that would bring the new
        // values back into the lists.
        m.RollbackSavePoint(kSpSkrzydlo);
        przywrocSkrzydlo();
        zdb::Dataset& ok = m_dm.Okno_IBQ;
        m_dm.context().messages().show(
            platform::MessageIcon::Information, QStringLiteral("Information"),
            KomunikatSystemNieZmieniony(ok.field(QStringLiteral("LP")).asInteger(), tekst(ok, "_nazwa")));
    }
}

// The current sash and its features as the database holds them again.
void TZmiana1::przywrocSkrzydlo()
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    zdb::Dataset& sc = m_dm.SkrzydloCecha_IBQ;
    if (sc.isOpen() && sc.isEditing()) sc.cancel();
    if (sk.isEditing()) sk.cancel();
    sk.refreshRecord();
    if (sc.isOpen()) {
        // Refreshing one record is not enough here, because the move may have changed which
        // feature rows exist, so the whole list is read again.
        sc.close();
        sc.open();
    }
    sc.refilter();
    sc.first();
}

void TZmiana1::ZmienCechy()
{
    zdb::Dataset& sc = m_dm.SkrzydloCecha_IBQ;
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    // A feature without a line in the list, such as one that came in with the new system, keeps
    // its item.
    if (!cecha_cds.locate(QStringLiteral("cecha_symbol"), tekst(sc, "CECHA_SYMBOL"))) return;
    if (!Zmieniona(cecha_cds.recNo())) return;
    const QString cennik = tekst(cecha_cds, "cennik_symbol");
    if (cennik == tekst(sc, "CENNIK_SYMBOL")) return;
    if (sc.field(QStringLiteral("BLOKADA")).asInteger() != 0) return;
    // Uses the system the sash has now: the new one after a successful move, the old one if the
    // move was undone. An item not allowed there is skipped silently.
    if (!m_dm.sprawdzSystemCennik(tekst(sk, "SYS_SYMBOL"), cennik)) return;
    sc.edit();
    sc.field(QStringLiteral("CENNIK_SYMBOL")).setString(cennik);
    sc.field(QStringLiteral("CENNIK_NAZWA")).setString(tekst(cecha_cds, "cennik_nazwa"));
    sc.post();
    CzyWycenicSkrzydlo = true;
    Zmieniono = true;
}
