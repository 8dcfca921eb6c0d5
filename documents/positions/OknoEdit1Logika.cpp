/*
 * Carries the decisions behind editing one window position: choosing system, type and features of
 * a sash, keeping the drawing current, pricing, and confirming or undoing the whole edit. It works
 * on the document module's shared datasets, so the current rows of the window, sash, feature and
 * add-on sets are its state, along with flags for a stale or hand-edited drawing. A choice is
 * written to the sash, marks it as changed through ZMIANA, and has the feature grid rebuilt.
 * ZMIANA and the drawing flags are read again at confirmation, where the drawing is settled before
 * the sashes are priced. PrzedEdycja must run before PoEdycji, because a rejected edit is rolled
 * back to the savepoint it sets.
 */
#include "documents/positions/OknoEdit1Logika.h"

#include <QPainter>

#include <algorithm>
#include <exception>

#include "common/Common.h"
#include "common/Translate.h"
#include "documents/positions/CechySkrzydla.h"
#include "documents/model/DokumentDM.h"
#include "drawing/DrawingServices.h"
#include "drawing/Uokno.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"

namespace {

const QString kSkrzydloId = QStringLiteral("SKRZYDLO_ID");
const QString kSysSymbol = QStringLiteral("SYS_SYMBOL");
const QString kTypSymbol = QStringLiteral("TYP_SYMBOL");

void doEdycji(zdb::Dataset& ds)
{
    if (!ds.isEditing()) ds.edit();
}

// Posts only a row that is being edited, so it can be called at any point, even on a closed
// dataset.
void zapiszJesliEdytowany(zdb::Dataset& ds)
{
    if (ds.isOpen() && ds.isEditing()) ds.post();
}

bool maWiersz(const zdb::Dataset& ds) { return ds.isOpen() && !ds.isEmpty(); }

// Every pending edit of the position, its add-ons first.
void anulujPozycje(TFDokumentDM& dm)
{
    for (zdb::Dataset* ds : {&dm.oknododatek_ibq, &dm.SkrzydloCecha_IBQ, &dm.Skrzydlo_IBQ, &dm.Okno_IBQ})
        if (ds->isOpen()) ds->cancel();
}

// Goes back to the first row before each deletion, so the loop does not depend on where the cursor
// lands after one. It ends when the dataset is empty or a deletion throws.
void usunWszystkie(zdb::Dataset& ds)
{
    if (!ds.isOpen()) return;
    ds.checkBrowseMode();
    while (!ds.isEmpty()) {
        ds.first();
        ds.deleteRecord();
    }
}

}  // namespace

// The feature grid helper receives this object by reference while it is still being constructed,
// as the last initializer here. The size query is only prepared; its parameters are set at each
// refresh.
TOknoEdit1Logika::TOknoEdit1Logika(TFDokumentDM& dm)
    : m_dm(dm), RozmiarOknaTab_IBQ(dm.mainDM().IBDatabase1(), &dm.mainDM().IBTransaction1()), m_cechy(dm, *this)
{
    RozmiarOknaTab_IBQ.setName(QStringLiteral("RozmiarOknaTab_IBQ"));
    RozmiarOknaTab_IBQ.setSql(QStringLiteral(
        "select min(szer) min_szer, max(szer) max_szer, min(wys) min_wys, max(wys) max_wys from tabelatyp "
        "where sys_symbol = :SYS_SYMBOL and typ_symbol = :TYP_SYMBOL"));
}

TOknoEdit1Logika::~TOknoEdit1Logika() = default;

platform::MessageService& TOknoEdit1Logika::komunikaty() const { return m_dm.context().messages(); }

// Without a user ini file the caller's default applies.
bool TOknoEdit1Logika::opcja(const char* klucz, bool domyslna) const
{
    return UserIni ? UserIni->readBool(QStringLiteral("opcje"), QString::fromLatin1(klucz), domyslna) : domyslna;
}

// Only an explicit Yes counts as consent; every other answer is a refusal.
bool TOknoEdit1Logika::zapytaj(const QString& tekst, int id)
{
    return komunikaty().ask(platform::MessageIcon::Question, Tytul, Translate(tekst, id),
                            platform::MessageButtons::YesNo,
                            platform::MessageAnswer::Yes) == platform::MessageAnswer::Yes;
}

// ---------------------------------------------------------------------------
// The first sash and the table limits

int TOknoEdit1Logika::DajPierwszeSkrzydlo()
{
    // The first sash is the one with the lowest id in the database, whatever order the dataset
    // shows. 0 means there is no window row or no stored sash. The query runs in the editor's own
    // transaction, so it sees posted rows that are not yet committed, but not a sash still being
    // inserted.
    zdb::Dataset& okno = m_dm.Okno_IBQ;
    if (!maWiersz(okno)) return 0;
    const QVariant id = m_dm.mainDM().IBDatabase1().queryValue(
        QStringLiteral("select first 1 skrzydlo_id from skrzydlo where okno_id = :OKNO_ID order by skrzydlo_id"),
        {{QStringLiteral("OKNO_ID"), okno.field(QStringLiteral("OKNO_ID")).value()}},
        &m_dm.mainDM().IBTransaction1());
    return id.isValid() ? id.toInt() : 0;
}

bool TOknoEdit1Logika::JestPierwszymSkrzydlem()
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!maWiersz(sk)) return false;
    const int pierwsze = DajPierwszeSkrzydlo();
    // A window whose only sash is still being inserted has it as its first.
    if (pierwsze == 0) return sk.state() == zdb::Dataset::State::Insert;
    return sk.field(kSkrzydloId).asInteger() == pierwsze;
}

// Moves the shared sash cursor and does not restore it, so callers that go on to read the sash see
// the first one. If the lowest id is not found in the dataset, its first row is used.
void TOknoEdit1Logika::IdzDoPierwszegoSkrzydla()
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!maWiersz(sk)) return;
    const int pierwsze = DajPierwszeSkrzydlo();
    if (pierwsze == 0 || !sk.locate(kSkrzydloId, pierwsze)) sk.first();
}

// Reloads the size limits for the sash's current system and type. The old limits are dropped
// before the checks, so a missing row or a type without a table leaves `jest` false.
void TOknoEdit1Logika::OdswiezRozmiar()
{
    m_rozmiar = TRozmiarTabeli();
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    RozmiarOknaTab_IBQ.close();
    if (!maWiersz(sk)) return;
    RozmiarOknaTab_IBQ.setParam(kSysSymbol, sk.field(kSysSymbol).asString());
    RozmiarOknaTab_IBQ.setParam(kTypSymbol, sk.field(kTypSymbol).asString());
    RozmiarOknaTab_IBQ.open();
    // Aggregates give one row of nulls for a type without table rows.
    if (RozmiarOknaTab_IBQ.isEmpty() || RozmiarOknaTab_IBQ.field(QStringLiteral("MIN_SZER")).isNull()) return;
    m_rozmiar.jest = true;
    m_rozmiar.minSzer = RozmiarOknaTab_IBQ.field(QStringLiteral("MIN_SZER")).asInteger();
    m_rozmiar.maxSzer = RozmiarOknaTab_IBQ.field(QStringLiteral("MAX_SZER")).asInteger();
    m_rozmiar.minWys = RozmiarOknaTab_IBQ.field(QStringLiteral("MIN_WYS")).asInteger();
    m_rozmiar.maxWys = RozmiarOknaTab_IBQ.field(QStringLiteral("MAX_WYS")).asInteger();
}

// Without a table the size is left alone. The upper bound is raised to at least the lower one,
// because std::clamp is undefined when the bounds are reversed. With widths 500 to 2400, 300
// becomes 500, 3000 becomes 2400 and 900 stays.
void TOknoEdit1Logika::DopasujRozmiar(const TRozmiarTabeli& r, int& szer, int& wys)
{
    if (!r.jest) return;
    szer = std::clamp(szer, r.minSzer, std::max(r.minSzer, r.maxSzer));
    wys = std::clamp(wys, r.minWys, std::max(r.minWys, r.maxWys));
}

// ---------------------------------------------------------------------------
// Choices

void TOknoEdit1Logika::UstawZmiane(int znacznik)
{
    // Respects an edit already under way: the mark is then only set in the row and posting stays
    // with the caller. A row in browse mode is edited and posted here at once.
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!maWiersz(sk)) return;
    if (sk.isEditing()) {
        sk.field(QStringLiteral("ZMIANA")).setInteger(znacznik);
        return;
    }
    sk.edit();
    sk.field(QStringLiteral("ZMIANA")).setInteger(znacznik);
    sk.post();
}

// Fills the sash's system and discounts from the default sash. Returns false without touching
// anything when either row is missing. The sash is left in edit mode.
bool TOknoEdit1Logika::NoweSkrzydlo()
{
    zdb::Dataset& def = m_dm.def_skrzydlo_ibq;
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!maWiersz(def) || !maWiersz(sk)) return false;
    doEdycji(sk);
    sk.field(kSysSymbol).setValue(def.field(kSysSymbol).value());
    sk.field(QStringLiteral("SYS_NAZWA")).setValue(def.field(QStringLiteral("SYS_NAZWA")).value());
    sk.field(QStringLiteral("SYSTEM")).clear();
    for (const char* f : {"SYSTYP", "RABAT1", "RABAT2", "RABAT3"})
        sk.field(QString::fromLatin1(f)).setValue(def.field(QString::fromLatin1(f)).value());
    UstawZmiane(1);
    sk.refreshCalcFields();
    OdswiezRozmiar();
    m_cechy.WczytajCechy();
    return true;
}

void TOknoEdit1Logika::AnulowanoSystem()
{
    m_dm.Skrzydlo_IBQ.cancel();
}

// Applies a chosen system and then decides the fate of the sash's type. Depending on the branch
// the sash ends posted with its features rebuilt, or in edit mode with no type and no features.
void TOknoEdit1Logika::WybranoSystem(const TWybranySystem& s)
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!maWiersz(sk)) return;
    doEdycji(sk);
    sk.field(kSysSymbol).setString(s.sysSymbol);
    sk.field(QStringLiteral("SYS_NAZWA")).setString(s.nazwa);
    sk.field(QStringLiteral("SYSTEM")).clear();
    sk.field(QStringLiteral("SYSTYP")).setInteger(s.typ);
    sk.field(QStringLiteral("RABAT1")).setDouble(s.rabat1);
    sk.field(QStringLiteral("RABAT2")).setDouble(s.rabat2);
    sk.field(QStringLiteral("RABAT3")).setDouble(s.rabat3);
    UstawZmiane(1);
    const QString typ = sk.field(kTypSymbol).asString();
    // A type that passes the check against the new system is kept and its features are inserted
    // again for that system. Otherwise the type is cleared, since its size table and features are
    // looked up by system and type together.
    if (!typ.isEmpty() && m_dm.SprawdzTypSystem(typ, s.sysSymbol)) {
        // The sash has to be written before rows that belong to it are inserted.
        sk.post();
        m_dm.WstawCechyTypu(s.sysSymbol, typ);
    } else {
        // The sash must exist before its features can go.
        if (sk.state() == zdb::Dataset::State::Insert) sk.post();
        usunWszystkie(m_dm.SkrzydloCecha_IBQ);
        // The sash may have just been posted above, so edit mode is entered again before its type
        // fields are cleared.
        doEdycji(sk);
        for (const char* f : {"TYP_SYMBOL", "TYP_NAZWA", "TYP"}) sk.field(QString::fromLatin1(f)).clear();
        // Reported by hand after the fields are cleared, so that a first sash makes the drawing
        // stale. This also reloads the limits for the now empty type.
        ZmianaPolaSkrzydla(kTypSymbol);
    }
    sk.refreshCalcFields();
    OdswiezRozmiar();
    m_cechy.WczytajCechy();
}

// Stores the type, fits the sash size into the type's table, writes the sash and rebuilds its
// features. The defaults come last because they only replace values in feature rows that already
// exist.
void TOknoEdit1Logika::WybranoTyp(const QString& typSymbol, const QString& typNazwa)
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!maWiersz(sk)) return;
    doEdycji(sk);
    sk.field(kTypSymbol).setString(typSymbol);
    sk.field(QStringLiteral("TYP_NAZWA")).setString(typNazwa);
    sk.field(QStringLiteral("TYP")).clear();
    OdswiezRozmiar();
    ZmianaPolaSkrzydla(kTypSymbol);
    // The limits must already be those of the new type here, which is why they are refreshed after
    // TYP_SYMBOL is written. Without a table the size stays as it was.
    if (m_rozmiar.jest) {
        int szer = sk.field(QStringLiteral("SZER")).asInteger();
        int wys = sk.field(QStringLiteral("WYS")).asInteger();
        DopasujRozmiar(m_rozmiar, szer, wys);
        sk.field(QStringLiteral("SZER")).setInteger(szer);
        sk.field(QStringLiteral("WYS")).setInteger(wys);
    }
    UstawZmiane(1);
    // The features are rows of the sash: it is written first.
    sk.post();
    m_dm.WstawCechyTypu(sk.field(kSysSymbol).asString(), typSymbol);
    zdb::Dataset& def = m_dm.def_skrzydlo_ibq;
    // The default feature values are taken over only when the default sash has the same system as
    // this one.
    if (maWiersz(def) && def.field(kSysSymbol).asString() == sk.field(kSysSymbol).asString() &&
        maWiersz(m_dm.def_SkrzydloCecha_IBQ))
        WstawDomyslneCechy();
    sk.refreshCalcFields();
    m_cechy.WczytajCechy();
}

// Copies the default item into each feature row that has a default with the same CECHA_SYMBOL.
// Rows without a default, rows that already hold that item and locked rows are left alone, so they
// are not posted needlessly.
void TOknoEdit1Logika::WstawDomyslneCechy()
{
    zdb::Dataset& sc = m_dm.SkrzydloCecha_IBQ;
    zdb::Dataset& def = m_dm.def_SkrzydloCecha_IBQ;
    if (!maWiersz(sc) || !maWiersz(def)) return;
    for (sc.first(); !sc.eof(); sc.next()) {
        if (!def.locate(QStringLiteral("CECHA_SYMBOL"), sc.field(QStringLiteral("CECHA_SYMBOL")).value())) continue;
        const QString item = def.field(QStringLiteral("CENNIK_SYMBOL")).asString();
        if (item == sc.field(QStringLiteral("CENNIK_SYMBOL")).asString()) continue;
        if (sc.field(QStringLiteral("BLOKADA")).asInteger() != 0) continue;
        sc.edit();
        for (const char* f : {"CENNIK_SYMBOL", "CENNIK_NAZWA", "JM", "JMN"})
            sc.field(QString::fromLatin1(f)).setValue(def.field(QString::fromLatin1(f)).value());
        sc.post();
    }
}

// A row with BLOKADA equal to 1 ignores the choice. Otherwise the feature is posted at once, the
// sash is marked as changed and the grid lines are rebuilt to show the new item.
void TOknoEdit1Logika::WybranoWartoscCechy(const TWybranaWartosc& w)
{
    zdb::Dataset& sc = m_dm.SkrzydloCecha_IBQ;
    if (!maWiersz(sc) || sc.field(QStringLiteral("BLOKADA")).asInteger() == 1) return;
    doEdycji(sc);
    sc.field(QStringLiteral("CENNIK_SYMBOL")).setString(w.cennikSymbol);
    sc.field(QStringLiteral("CENNIK_NAZWA")).setString(w.nazwa);
    sc.field(QStringLiteral("JM")).setString(w.jm);
    sc.field(QStringLiteral("JMN")).setString(w.jmn);
    sc.post();
    UstawZmiane(1);
    m_cechy.WczytajCechy();
}

// Throws away the current feature rows, locked ones included, and has them inserted again for the
// sash's system and type.
void TOknoEdit1Logika::WstawWartosciDomyslne()
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!maWiersz(sk)) return;
    // Marked before the post below: if the sash is already being edited, the mark is only set in
    // the row and goes out with that post.
    UstawZmiane(1);
    zapiszJesliEdytowany(sk);
    usunWszystkie(m_dm.SkrzydloCecha_IBQ);
    m_dm.WstawCechyTypu(sk.field(kSysSymbol).asString(), sk.field(kTypSymbol).asString());
    sk.refreshCalcFields();
    m_cechy.WczytajCechy();
}

// Field names are compared in upper case, so `szer` and `SZER` act alike. Type, width and height
// can make the drawing stale; only the type changes the limits.
void TOknoEdit1Logika::ZmianaPolaSkrzydla(const QString& pole)
{
    const QString p = pole.toUpper();
    if (p == kTypSymbol || p == QLatin1String("SZER") || p == QLatin1String("WYS")) {
        // A change of another sash never makes the drawing stale.
        if (JestPierwszymSkrzydlem()) RysZmiana = true;
    }
    if (p == kTypSymbol) OdswiezRozmiar();
}

// ---------------------------------------------------------------------------
// Drawing

bool TOknoEdit1Logika::JestEdytorRysunku()
{
    // The registered editor is read by swapping in null and putting the returned one straight
    // back. Both calls are needed: leaving out the second would unregister the editor.
    TEdytorRysunku* e = UstawEdytorRysunku(nullptr);
    UstawEdytorRysunku(e);
    return e != nullptr;
}

void TOknoEdit1Logika::SprawdzRysunek()
{
    zdb::Dataset& okno = m_dm.Okno_IBQ;
    if (!maWiersz(okno) || DajPierwszeSkrzydlo() == 0) return;
    // A window without a drawing gets one without a question, and neither the stale flag nor
    // BLOKADA_RYS is looked at.
    if (okno.field(QStringLiteral("RYS")).isNull() || okno.field(QStringLiteral("RYS")).asBytes().isEmpty()) {
        ZrobRysunek();
        return;
    }
    // An existing drawing is replaced only if it is stale and not locked, and then only with the
    // user's consent or the option that skips the question.
    if (!RysZmiana || okno.field(QStringLiteral("BLOKADA_RYS")).asInteger() != 0) return;
    if (opcja("rysunek_bez_pytania", false) || zapytaj(QStringLiteral("Zrobić rysunek okna?"), 275)) ZrobRysunek();
}

// Builds the window's drawing from the library drawing of the first sash's type, scaled to that
// sash's size. On success it returns true and the window row is left in edit mode with the new
// RYS, so the caller has to post it.
bool TOknoEdit1Logika::ZrobRysunek()
{
    zdb::Dataset& okno = m_dm.Okno_IBQ;
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!maWiersz(okno)) return false;
    // A pending sash is written before the cursor moves, so that it exists in the database when
    // the first sash is looked up.
    zapiszJesliEdytowany(sk);
    IdzDoPierwszegoSkrzydla();
    if (!maWiersz(sk)) return false;
    const QString typ = sk.field(kTypSymbol).asString();
    doEdycji(okno);
    const bool maRozmiar = !sk.field(QStringLiteral("SZER")).isNull() && !sk.field(QStringLiteral("WYS")).isNull();
    // The window takes over the size of its first sash even if no library drawing is found
    // afterwards. With either dimension null, neither is copied and no drawing is made.
    if (maRozmiar) {
        okno.field(QStringLiteral("SZER")).setValue(sk.field(QStringLiteral("SZER")).value());
        okno.field(QStringLiteral("WYS")).setValue(sk.field(QStringLiteral("WYS")).value());
    }
    const QVariant blob = m_dm.mainDM().IBDatabase1().queryValue(
        QStringLiteral("select rys from rys where rys_symbol = :RYS_SYMBOL"), {{QStringLiteral("RYS_SYMBOL"), typ}},
        &m_dm.mainDM().IBTransaction1());
    const QByteArray strumien = blob.toByteArray();
    // A scratch surface for the model's painter. What is stored is the model's own stream, not
    // this image.
    QImage obraz(400, 400, QImage::Format_RGB32);
    obraz.fill(Qt::white);
    bool zrobiony = false;
    if (!strumien.isEmpty() && maRozmiar) {
        QPainter p(&obraz);
        TOkno model(&p);
        if (model.LoadFormStream(strumien).stan == TWynikOdczytu::Wczytano) {
            model.ustawWymiary(okno.field(QStringLiteral("SZER")).asInteger(), okno.field(QStringLiteral("WYS")).asInteger());
            model.OdswiezOkno();
            QByteArray wynik;
            model.SaveToStream(wynik);
            okno.field(QStringLiteral("RYS")).setBytes(wynik);
            // The drawing now matches the sash and any manual change has been replaced, so both
            // flags are cleared. They stay as they were when no drawing could be made.
            RysZmiana = false;
            recznaZmianaRys = false;
            zrobiony = true;
        }
    }
    // Without a library drawing the position keeps the drawing it has.
    if (!zrobiony) ShowError(QStringLiteral("Brak rysunku > ") + typ);
    return zrobiony;
}

// Makes sure there is something to edit before the drawing editor opens. It tries the library
// drawing first and falls back to a blank window from the registered editor; an existing drawing
// is left untouched.
void TOknoEdit1Logika::PrzedEdycjaRysunku()
{
    zdb::Dataset& okno = m_dm.Okno_IBQ;
    if (!maWiersz(okno)) return;
    auto pusty = [&okno] {
        return okno.field(QStringLiteral("RYS")).isNull() || okno.field(QStringLiteral("RYS")).asBytes().isEmpty();
    };
    if (!pusty()) return;
    if (DajPierwszeSkrzydlo() != 0 && ZrobRysunek()) return;
    // Read only after the attempt above, because a failed ZrobRysunek may still have copied the
    // first sash's size into the window.
    const int szer = okno.field(QStringLiteral("SZER")).asInteger();
    const int wys = okno.field(QStringLiteral("WYS")).asInteger();
    TEdytorRysunku* edytor = UstawEdytorRysunku(nullptr);
    UstawEdytorRysunku(edytor);
    // The fallback needs a registered editor and a positive size; otherwise the window stays
    // without a drawing.
    if (!edytor || szer <= 0 || wys <= 0 || !pusty()) return;
    TOkno model;
    edytor->InicjujOkno(model);
    model.ustawWymiary(szer, wys);
    model.OdswiezOkno();
    QByteArray strumien;
    model.SaveToStream(strumien);
    doEdycji(okno);
    okno.field(QStringLiteral("RYS")).setBytes(strumien);
}

void TOknoEdit1Logika::PoEdycjiRysunku(bool zmieniony)
{
    // Once set, the flag survives later visits that change nothing: true followed by false stays
    // true. ZrobRysunek clears it when it replaces the drawing.
    if (!recznaZmianaRys) recznaZmianaRys = zmieniony;
    zdb::Dataset& okno = m_dm.Okno_IBQ;
    if (!maWiersz(okno)) return;
    doEdycji(okno);
    // A size of 0 in either dimension leaves the window's own size in place. The row is posted in
    // both cases.
    if (LastDrawingWidth > 0 && LastDrawingHeight > 0) {
        okno.field(QStringLiteral("SZER")).setInteger(LastDrawingWidth);
        okno.field(QStringLiteral("WYS")).setInteger(LastDrawingHeight);
    }
    okno.post();
}

// The image is filled with white first, since a new QImage holds uninitialized pixels.
QImage TOknoEdit1Logika::Podglad(int rozmiar)
{
    QImage obraz(rozmiar, rozmiar, QImage::Format_RGB32);
    obraz.fill(Qt::white);
    m_dm.PokazOkno(obraz, rozmiar);
    return obraz;
}

// ---------------------------------------------------------------------------
// Pricing

void TOknoEdit1Logika::Wycen()
{
    // Prices on demand, whatever ZMIANA says. The sash is posted and the drawing settled first,
    // and the grid is rebuilt last so that it shows the new prices.
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    zapiszJesliEdytowany(sk);
    SprawdzRysunek();
    m_dm.WycenSkrzydlo();
    m_cechy.WczytajCechy();
}

void TOknoEdit1Logika::SprawdzWycene()
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!maWiersz(sk)) return;
    // Pricing is due when this sash is marked as changed or the drawing was altered by hand. The
    // drawing flag belongs to the whole window, so it makes each sash due, not just the first.
    if (sk.field(QStringLiteral("ZMIANA")).asInteger() != 1 && !recznaZmianaRys) return;
    if (opcja("wycena_bez_pytania", false) ||
        zapytaj(QStringLiteral("Okno nie zostało wycenione. Czy chcesz je wycenić?"), 278))
        m_dm.WycenSkrzydlo();
}

void TOknoEdit1Logika::SprawdzWyceneWszystkich()
{
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!maWiersz(sk)) return;
    // Written before the loop, because moving to another record must not carry a pending edit
    // along.
    zapiszJesliEdytowany(sk);
    // Record numbers start at 0 here. The current sash is the one each check looks at, so the
    // cursor has to be moved before every call.
    for (int i = 0; i < sk.recordCount(); ++i) {
        sk.setRecNo(i);
        SprawdzWycene();
    }
}

// Add-ons are priced without a question and without a test for changes. Pricing works on the
// current add-on row, hence the move before each call.
void TOknoEdit1Logika::WycenDodatkiOkna()
{
    zdb::Dataset& d = m_dm.oknododatek_ibq;
    if (!maWiersz(d)) return;
    zapiszJesliEdytowany(d);
    for (int i = 0; i < d.recordCount(); ++i) {
        d.setRecNo(i);
        m_dm.WycenOknoDodatek();
    }
}

// ---------------------------------------------------------------------------
// Closing

void TOknoEdit1Logika::DajVatSystemu()
{
    // Gives the window the VAT rate of its first sash's system. The first sash becomes the current
    // one as a side effect.
    zdb::Dataset& okno = m_dm.Okno_IBQ;
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!maWiersz(okno) || DajPierwszeSkrzydlo() == 0) return;
    IdzDoPierwszegoSkrzydla();
    const QVariant vat = m_dm.mainDM().IBDatabase1().queryValue(
        QStringLiteral("select cast(vat as double precision) from system where sys_symbol = :SYS_SYMBOL"),
        {{kSysSymbol, sk.field(kSysSymbol).asString()}}, &m_dm.mainDM().IBTransaction1());
    // A sash without a system, or a system without a rate, keeps the window's VAT.
    if (!vat.isValid() || vat.isNull()) return;
    const zdb::Field f = okno.field(QStringLiteral("VAT"));
    // An equal rate is not written again, which avoids a needless post. A null VAT does not count
    // as equal to a rate of 0.
    if (!f.isNull() && f.asDouble() == vat.toDouble()) return;
    doEdycji(okno);
    okno.field(QStringLiteral("VAT")).setDouble(vat.toDouble());
    okno.post();
}

// Offers the client's discounts for a newly added window only. The first sash's SYSTYP picks both
// the discount dataset and the method that applies it, so the two must be kept paired when a kind
// is added.
void TOknoEdit1Logika::WstawRabatKlienta()
{
    if (!NoweOkno || DajPierwszeSkrzydlo() == 0) return;
    const bool bezPytania = opcja("rabat_klienta_bez_pytania", false);
    IdzDoPierwszegoSkrzydla();
    zdb::Dataset& sk = m_dm.Skrzydlo_IBQ;
    if (!maWiersz(sk)) return;
    zdb::Dataset* rabaty = nullptr;
    void (TFDokumentDM::*wstaw)() = nullptr;
    switch (sk.field(QStringLiteral("SYSTYP")).asInteger()) {
    case 0: rabaty = &m_dm.RabatPCV_IBQ; wstaw = &TFDokumentDM::WstawRabatPCV; break;
    case 1: rabaty = &m_dm.RabatAlu_IBQ; wstaw = &TFDokumentDM::WstawRabatAlu; break;
    case 2: rabaty = &m_dm.RabatDrewno_IBQ; wstaw = &TFDokumentDM::WstawRabatDrewno; break;
    case 3: rabaty = &m_dm.RabatRoleta_IBQ; wstaw = &TFDokumentDM::WstawRabatRoleta; break;
    default: return;
    }
    // SYSTYP is tested for null separately so that a missing kind cannot pass for kind 0. With no
    // discount rows there is nothing to offer, and the user is not asked.
    if (sk.field(QStringLiteral("SYSTYP")).isNull() || !maWiersz(*rabaty)) return;
    if (bezPytania || zapytaj(QStringLiteral("Wstawić rabat klienta?"), 550)) {
        (m_dm.*wstaw)();
        zapiszJesliEdytowany(m_dm.Okno_IBQ);
    }
}

// Runs the whole confirmation and returns true only if every step got through. An abort ends it
// silently, any other error is shown. Steps already posted stay posted on failure; undoing them is
// the job of PoEdycji.
bool TOknoEdit1Logika::Zatwierdz(const std::function<void()>& zapiszSiatke)
{
    try {
        if (zapiszSiatke) zapiszSiatke();
        // Parents go before their children: the window, then its sash, then the features, and the
        // add-ons last.
        for (zdb::Dataset* ds : {&m_dm.Okno_IBQ, &m_dm.Skrzydlo_IBQ, &m_dm.SkrzydloCecha_IBQ, &m_dm.oknododatek_ibq})
            zapiszJesliEdytowany(*ds);
        // Missing key: the window takes the VAT of its system.
        if (!opcja("wycena_domyslny_vat", false)) DajVatSystemu();
        // Comes before pricing because a new drawing can change the window's size and clears the
        // manual-change flag that SprawdzWycene reads. It may leave the window in edit mode, hence
        // the post that follows.
        SprawdzRysunek();
        zapiszJesliEdytowany(m_dm.Okno_IBQ);
        SprawdzWyceneWszystkich();
        WycenDodatkiOkna();
        WstawRabatKlienta();
        zapiszJesliEdytowany(m_dm.Okno_IBQ);
        return true;
    } catch (const zdb::AbortOperation&) {
        return false;
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

// The grid drops its own open cell first, so that it cannot write into a row cancelled right
// after. This only cancels unposted edits; rows already posted are taken back by PoEdycji.
void TOknoEdit1Logika::Anuluj(const std::function<void()>& anulujSiatke)
{
    if (anulujSiatke) anulujSiatke();
    anulujPozycje(m_dm);
}

// Sets the savepoint that a rejected edit returns to, so it has to run before the position is
// changed. A sash id of 0 is passed on when there is no current sash.
void TOknoEdit1Logika::PrzedEdycja(TFDokumentDM& dm)
{
    zdb::Dataset& sk = dm.Skrzydlo_IBQ;
    dm.DomyslnyWybor(maWiersz(sk) ? sk.field(kSkrzydloId).asInteger() : 0);
    dm.mainDM().SetSavePoint(QStringLiteral("sp1"));
}

// The window is posted before the sash is appended, so that the sash has a stored window to belong
// to. The sash itself stays in insert state, which is why JestPierwszymSkrzydlem has a case for
// it.
void TOknoEdit1Logika::NowaPozycja(TFDokumentDM& dm)
{
    dm.Okno_IBQ.append();
    dm.Okno_IBQ.post();
    dm.Skrzydlo_IBQ.append();
}

void TOknoEdit1Logika::PoEdycji(TFDokumentDM& dm, bool zatwierdzona)
{
    if (zatwierdzona) {
        dm.PodsumujOkno();
        return;
    }
    // Pending edits are cancelled before the rollback, so that no half-edited row is left to be
    // written after it.
    anulujPozycje(dm);
    dm.mainDM().RollbackSavePoint(QStringLiteral("sp1"));
    // The datasets hold rows the savepoint took back: read them again.
    dm.odswiezOkno();
}

// ---------------------------------------------------------------------------
// Quantity

void TOknoEdit1Logika::IloscWGore()
{
    // Raises the quantity by one and leaves the window in edit mode, to be posted on confirmation.
    zdb::Dataset& okno = m_dm.Okno_IBQ;
    if (!maWiersz(okno)) return;
    doEdycji(okno);
    okno.field(QStringLiteral("ILOSC")).setInteger(okno.field(QStringLiteral("ILOSC")).asInt64() + 1);
}

void TOknoEdit1Logika::IloscWDol()
{
    zdb::Dataset& okno = m_dm.Okno_IBQ;
    if (!maWiersz(okno)) return;
    doEdycji(okno);
    const qint64 ilosc = okno.field(QStringLiteral("ILOSC")).asInt64();
    // The quantity never drops below 1 this way: 3 becomes 2, 2 becomes 1, and 1 or less stays as
    // it is.
    if (ilosc >= 2) okno.field(QStringLiteral("ILOSC")).setInteger(ilosc - 1);
}

// Returns the sash's system symbol as a quoted SQL literal. Embedded quotes are doubled so that
// they do not end the literal early: A'B becomes 'A''B'. An empty symbol gives a pair of quotes.
QString TOknoEdit1Logika::ListaSystemowSkrzydla() const
{
    QString sys = m_dm.Skrzydlo_IBQ.field(kSysSymbol).asString();
    return QLatin1Char('\'') + sys.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Width and height lines set only the third flag, locked or not. An unlocked system, type or
// feature line sets the first two, and a locked one sets none. A negative kind, meaning no line,
// keeps the first flag off even when unlocked.
TOknoEdit1Logika::TStanLinii TOknoEdit1Logika::StanLinii(int typCechy, bool zablokowana)
{
    const bool rozmiar = typCechy == tcSzerokosc || typCechy == tcWysokosc;
    return {!rozmiar && !zablokowana && typCechy >= 0, !rozmiar && !zablokowana, rozmiar};
}

// Decides which cells of a feature grid line show their content. Column names are matched without
// regard to case.
bool TOknoEdit1Logika::KomorkaCechyWidoczna(int typCechy, const QString& pole)
{
    static const QStringList opis = {QStringLiteral("cecha"), QStringLiteral("wartosc_cechy")};
    static const QStringList ceny = {QStringLiteral("blokada_cena"), QStringLiteral("_wartosc"), QStringLiteral("cena"),
                                     QStringLiteral("rabat"), QStringLiteral("blokada_marza"), QStringLiteral("marza"),
                                     QStringLiteral("_wartosc_z_marza"), QStringLiteral("_wartosc_z_marza_z_rabatem"),
                                     QStringLiteral("_marza")};
    if (opis.contains(pole, Qt::CaseInsensitive)) return true;
    // Type and size lines carry no prices, so beyond the two description columns they stay blank.
    // A system line adds the price, discount and margin columns, and a feature line shows every
    // column.
    if (typCechy == tcTyp || typCechy == tcSzerokosc || typCechy == tcWysokosc) return false;
    if (typCechy == tcSystem) return ceny.contains(pole, Qt::CaseInsensitive);
    return true;
}
