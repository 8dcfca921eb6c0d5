// Writing and reading the records of a window drawing (see DrawingStream.h).
#include "drawing/DrawingStream.h"

#include <algorithm>
#include "drawing/Uokno.h"
#include "platform/ini/Cp1250.h"


#include <climits>
#include <cmath>
#include <exception>

namespace {

// The highest divider id or id counter a drawing may store; far above what any
// drawing uses, and far enough below the int limit that counting on never overflows.
constexpr int kNajwiekszeId = 1 << 30;

// The largest drawing file read: far above a drawing with its pictures.
constexpr qint64 kNajwiekszyPlikRysunku = qint64(64) << 20;

QString tag(const char* t)
{
    return QString::fromLatin1(t);
}

void zapiszTekst(TDataFile& d, const char* jeden, const char* szeroki, const QString& s)
{
    d.WriteString8(tag(jeden), RysTekstNaCp1250(s));
    d.WriteWideString(tag(szeroki), s);
}

} // namespace

QByteArray RysTekstNaCp1250(const QString& s)
{
    QByteArray out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        const int b = platform::unicodeToCp1250(c);
        out[i] = static_cast<char>(b >= 0 ? b : (c & 0xFF));
    }
    return out;
}

// ---- Writing ---------------------------------------------------------------

void TOkno::ToStream(TDataFile& d) const
{
    using namespace rys_tag;
    d.WriteInteger(tag(rys_tag::GR), GR);
    d.WriteInteger(tag(rys_tag::GL), GL);
    d.WriteInteger(tag(rys_tag::GO), GO);
    d.WriteInteger(tag(rys_tag::GS), GS);
    d.WriteInteger(tag(WSIZE), Wymiar_Size);
    d.WriteInteger(tag(rys_tag::ID_X), ID_X);
    d.WriteInteger(tag(rys_tag::ID_Y), ID_Y);
    d.WriteInteger(tag(SZER), szerokosc);
    d.WriteInteger(tag(WYS), wysokosc);
    d.WriteInteger(tag(SKALA), _skala);
    d.WriteFloat(tag(STALA), stala);
    d.WriteByte(tag(TYPOKNA), std::uint8_t(_TypOkna));
    d.WriteByte(tag(WIDOK), std::uint8_t(widok));
    d.WriteInteger(tag(LEFT), _Left);
    d.WriteInteger(tag(TOP), _Top);
    d.WriteBoolean(tag(ZMIANA), bylaZmiana);

    for (const auto& s : _siatka.X) {
        d.WriteInteger(tag(SX_V), s.v);
        d.WriteInteger(tag(SX_ID), s.id);
        d.WriteBoolean(tag(SX_WYM), s.wymiar);
    }
    for (const auto& s : _siatka.Y) {
        d.WriteInteger(tag(SY_V), s.v);
        d.WriteInteger(tag(SY_ID), s.id);
        d.WriteBoolean(tag(SY_WYM), s.wymiar);
    }
    if (Rama)
        for (const QPoint& p : Rama->punkty)
            d.WritePoint(tag(RAMA_P), p);

    for (const auto& pp : Pole) {
        const TPole& p = *pp;
        d.WriteByte(tag(P_TYP), std::uint8_t(p.typ));
        d.WriteInteger(tag(P_X1), p.x1);
        d.WriteInteger(tag(P_X2), p.x2);
        d.WriteInteger(tag(P_Y1), p.y1);
        d.WriteInteger(tag(P_Y2), p.y2);
        d.WriteBoolean(tag(P_SLUPEK), p.slupek_ruchomy);
        d.WriteByte(tag(P_KLAMKA), std::uint8_t(p.klamka));
        d.WriteBoolean(tag(rys_tag::SYMBOL), p.symbol);
        d.WriteBoolean(tag(GRLINIA), p.GrubaLinia);
        if (p.typ == tpObrazek)
            d.WritePicture(tag(PIC), p.pic ? *p.pic : StoredPicture());
        zapiszTekst(d, TXT, TXT_W, p.tekst);
        zapiszTekst(d, rys_tag::ID, ID_W, p.ID);
        d.WriteBoolean(tag(POKAZ_ID), p.pokaz_id);
        d.WriteBoolean(tag(ZALUZJA), p.Zaluzja);
        d.WriteBoolean(tag(SITO), p.Sito);
        d.WriteInteger(tag(WYS_SKRZ), p.wys_skrzyni);
        d.WriteInteger(tag(SZER_PROW), p.szer_prow);
        d.WriteInteger(tag(SZER_PROW_SR), p.szer_prow_sr);
        d.WriteInteger(tag(WYS_PIORA), p.wys_piora);
        d.WriteInteger(tag(WYS_LISTWY), p.wys_listwy_dolnej);
        d.WriteBoolean(tag(LK_SKRZ), p.lewa_krawedz_skrzyni);
        d.WriteBoolean(tag(PK_SKRZ), p.prawa_krawedz_skrzyni);
        d.WriteInteger(tag(PROW_L), int(p.prow_lewa));
        d.WriteInteger(tag(PROW_P), int(p.prow_prawa));
        d.WriteInteger(tag(NAPED), int(p.naped));
        for (const QPoint& q : p.punkty_obwodu)
            d.WritePoint(tag(P_PO), q);
        for (const auto& ee : p.Element) {
            const TElement& e = *ee;
            d.WriteByte(tag(EL_TYP), std::uint8_t(e.typElementu));
            d.WriteInteger(tag(EL_X1), e.x1);
            d.WriteInteger(tag(EL_X2), e.x2);
            d.WriteInteger(tag(EL_Y1), e.y1);
            d.WriteInteger(tag(EL_Y2), e.y2);
            d.WriteInteger(tag(EL_GRSZPR), e.GR_szpros);
            d.WriteInteger(tag(EL_S_SZPR), e.s_szpros);
            d.WriteInteger(tag(EL_W_SZPR), e.w_szpros);
            zapiszTekst(d, EL_WYM, EL_WYM_W, e.wymiar);
        }
    }
}

void TOkno::SaveToStream(QByteArray& s) const
{
    TDataFile d;
    ToStream(d);
    s.append(d.stream());
}

bool TOkno::SaveToFile(const QString& fn, TDataFileBlad* blad) const
{
    TDataFile d(fn);
    ToStream(d);
    try {
        d.Save();
    } catch (const TDataFileError& e) {
        if (blad)
            *blad = e.blad();
        return false;
    }
    return true;
}

// ---- Reading ---------------------------------------------------------------

// Reads the records into a fresh window that starts with the target's
// settings; only a drawing read whole, with a size, replaces the target.
class TCzytnikRysunku {
public:
    TCzytnikRysunku(TOkno& cel, TDataFile& dane) : m_cel(cel), m_d(dane)
    {
        const int linia = GruboscLinii;   // a reader's scratch window leaves painting alone
        m_nowe = std::make_unique<TOkno>(nullptr);
        GruboscLinii = linia;
    }

    TWynikOdczytu czytaj();

private:
    void rekord(const QString& t, std::int32_t size);
    // A record whose payload cannot be what its tag holds is lost; the
    // drawing is then reported as repaired.
    void zly(const QString& co)
    {
        if (m_uszkodzenia++ == 0)
            m_pierwszeUszkodzenie = co;
    }
    int liczba(std::int32_t size, int dotychczas)
    {
        std::int32_t v = dotychczas;
        if (!m_d.ReadInteger(v, size))
            zly(QStringLiteral("short integer record"));
        return v;
    }
    bool flaga(std::int32_t size, bool dotychczas)
    {
        bool v = dotychczas;
        if (!m_d.ReadBoolean(v, size))
            zly(QStringLiteral("short flag record"));
        return v;
    }
    // A byte holding an enumeration ordinal; false when missing or out of range.
    bool porzadkowa(std::int32_t size, int max, int& out)
    {
        std::uint8_t b = 0;
        if (!m_d.ReadByte(b, size) || b > max) {
            zly(QStringLiteral("enumeration out of range"));
            return false;
        }
        out = b;
        return true;
    }
    bool porzadkowaInt(std::int32_t size, int max, int& out)
    {
        std::int32_t v = 0;
        if (!m_d.ReadInteger(v, size) || v < 0 || v > max) {
            zly(QStringLiteral("enumeration out of range"));
            return false;
        }
        out = v;
        return true;
    }
    void dzielnikPozycja(std::vector<Twymiar_siatki>& os, bool osX, std::int32_t size);
    void dzielnikId(std::vector<Twymiar_siatki>& os, int& licznik, int nowy, std::int32_t size);

    TOkno& m_cel;
    TDataFile& m_d;
    std::unique_ptr<TOkno> m_nowe;

    // The divider created by the position record just read (-1: none, or refused).
    int m_nowyX = -1, m_nowyY = -1;
    // Held pane and element values, the pane and element the next records address.
    int m_pTyp = 0, m_pX1 = 0, m_pX2 = 0, m_pY1 = 0;
    int m_eTyp = 0, m_eX1 = 0, m_eX2 = 0, m_eY1 = 0;
    TPole* m_pole = nullptr;
    TElement* m_el = nullptr;
    bool m_txtSzeroki = false, m_idSzeroki = false, m_wymSzeroki = false;
    // The counters as stored.
    int m_zapisanyIdX = 0, m_zapisanyIdY = 0;
    // Records lost to damage, and what the first one was.
    int m_uszkodzenia = 0;
    QString m_pierwszeUszkodzenie;
    bool m_szerWczytana = false, m_wysWczytana = false;
};

void TCzytnikRysunku::dzielnikPozycja(std::vector<Twymiar_siatki>& os, bool osX, std::int32_t size)
{
    int& nowy = osX ? m_nowyX : m_nowyY;
    nowy = -1;
    std::int32_t v = 0;
    if (!m_d.ReadInteger(v, size))
        return;
    const size_t przed = os.size();
    if (osX)
        m_nowe->Add_X(v);
    else
        m_nowe->Add_Y(v);
    if (os.size() > przed)
        nowy = int(os.size()) - 1;
}

void TCzytnikRysunku::dzielnikId(std::vector<Twymiar_siatki>& os, int& licznik, int nowy, std::int32_t size)
{
    std::int32_t id = 0;
    if (nowy < 0 || !m_d.ReadInteger(id, size) || id <= 0 || id > kNajwiekszeId)
        return;
    // A stored id never duplicates another divider's id on the axis, and the
    // counter stays above every id so new dividers get fresh ones.
    for (size_t k = 0; k < os.size(); ++k)
        if (int(k) != nowy && os[k].id == id)
            return;
    os[size_t(nowy)].id = id;
    if (id > licznik)
        licznik = id;
}

void TCzytnikRysunku::rekord(const QString& t, std::int32_t size)
{
    using namespace rys_tag;
    TOkno& o = *m_nowe;
    auto is = [&t](const char* name) { return t == QLatin1String(name); };

    // Window
    if (is(rys_tag::GR)) { o.GR = liczba(size, o.GR); return; }
    if (is(rys_tag::GO)) { o.GO = liczba(size, o.GO); return; }
    if (is(rys_tag::GS)) { o.GS = liczba(size, o.GS); return; }
    if (is(rys_tag::GL)) { o.GL = liczba(size, o.GL); return; }
    if (is(WSIZE)) { o.Wymiar_Size = liczba(size, o.Wymiar_Size); return; }
    if (is(rys_tag::ID_X) || is(rys_tag::ID_Y)) {
        const bool osX = is(rys_tag::ID_X);
        int v = liczba(size, osX ? o.ID_X : o.ID_Y);
        // A counter outside the ids a drawing can use is damaged: it is not
        // taken, so new dividers never get a negative or overflowing id.
        if (v < 0 || v > kNajwiekszeId)
            return;
        (osX ? m_zapisanyIdX : m_zapisanyIdY) = v;
        for (const auto& dz : osX ? o._siatka.X : o._siatka.Y)
            v = std::max(v, dz.id);
        (osX ? o.ID_X : o.ID_Y) = v;
        return;
    }
    if (is(SZER)) { o.szerokosc = liczba(size, o.szerokosc); m_szerWczytana = true; return; }
    if (is(WYS)) { o.wysokosc = liczba(size, o.wysokosc); m_wysWczytana = true; return; }
    if (is(LEFT)) { o._Left = liczba(size, o._Left); return; }
    if (is(TOP)) { o._Top = liczba(size, o._Top); return; }
    if (is(SKALA)) { o._skala = liczba(size, o._skala); return; }
    if (is(STALA)) {
        double r = 0;
        if (m_d.ReadFloat(r, size))
            o.stala = std::isfinite(r) ? r : 0.0;
        return;
    }
    if (is(TYPOKNA)) {
        int v;
        if (porzadkowa(size, kTypoknaMax, v))
            o._TypOkna = TTypokna(v);
        return;
    }
    if (is(WIDOK)) {
        int v;
        if (porzadkowa(size, kWidokMax, v))
            o.widok = TWidok(v);
        return;
    }
    if (is(ZMIANA)) { o.bylaZmiana = flaga(size, o.bylaZmiana); return; }

    // Dividers
    if (is(SX_V)) { dzielnikPozycja(o._siatka.X, true, size); return; }
    if (is(SY_V)) { dzielnikPozycja(o._siatka.Y, false, size); return; }
    if (is(SX_ID)) { dzielnikId(o._siatka.X, o.ID_X, m_nowyX, size); return; }
    if (is(SY_ID)) { dzielnikId(o._siatka.Y, o.ID_Y, m_nowyY, size); return; }
    if (is(SX_WYM)) {
        if (m_nowyX >= 0)
            o._siatka.X[size_t(m_nowyX)].wymiar = flaga(size, o._siatka.X[size_t(m_nowyX)].wymiar);
        return;
    }
    if (is(SY_WYM)) {
        if (m_nowyY >= 0)
            o._siatka.Y[size_t(m_nowyY)].wymiar = flaga(size, o._siatka.Y[size_t(m_nowyY)].wymiar);
        return;
    }

    // Frame
    if (is(RAMA_P)) {
        QPoint p;
        if (m_d.ReadPoint(p, size))
            o.Rama->punkty.push_back(p);
        return;
    }

    // Pane: the held values, then the pane itself
    if (is(P_TYP)) { int v; if (porzadkowa(size, kTypPolaMax, v)) m_pTyp = v; return; }
    if (is(P_X1)) { m_pX1 = liczba(size, m_pX1); return; }
    if (is(P_X2)) { m_pX2 = liczba(size, m_pX2); return; }
    if (is(P_Y1)) { m_pY1 = liczba(size, m_pY1); return; }
    if (is(P_Y2)) {
        std::int32_t y2 = 0;
        m_pole = nullptr;
        m_el = nullptr;
        m_txtSzeroki = m_idSzeroki = m_wymSzeroki = false;
        if (!m_d.ReadInteger(y2, size))
            return;
        const int i = o.Add_Pole(m_pX1, m_pY1, m_pX2, y2, TTypPola(m_pTyp));
        if (i >= 0) {
            m_pole = o.Pole[size_t(i)].get();
            m_pole->ID.clear();
        }
        return;
    }

    // Element: the held values, then the element itself
    if (is(EL_TYP)) { int v; if (porzadkowa(size, kTypElMax, v)) m_eTyp = v; return; }
    if (is(EL_X1)) { m_eX1 = liczba(size, m_eX1); return; }
    if (is(EL_X2)) { m_eX2 = liczba(size, m_eX2); return; }
    if (is(EL_Y1)) { m_eY1 = liczba(size, m_eY1); return; }
    if (is(EL_Y2)) {
        std::int32_t y2 = 0;
        m_el = nullptr;
        m_wymSzeroki = false;
        if (!m_pole || !m_d.ReadInteger(y2, size))
            return;
        const int i = m_pole->Add_Element(m_eX1, m_eY1, m_eX2, y2, TTypEl(m_eTyp), 0, 0, 0);
        if (i >= 0)
            m_el = m_pole->Element[size_t(i)].get();
        return;
    }
    if (m_el) {
        TElement& e = *m_el;
        if (is(EL_GRSZPR)) { e.GR_szpros = liczba(size, e.GR_szpros); return; }
        if (is(EL_S_SZPR)) { e.s_szpros = liczba(size, e.s_szpros); return; }
        if (is(EL_W_SZPR)) { e.w_szpros = liczba(size, e.w_szpros); return; }
        if (is(EL_WYM)) {
            if (!m_wymSzeroki) {
                e.wymiar.clear();
                m_d.ReadString(e.wymiar, size);
            }
            return;
        }
        if (is(EL_WYM_W)) { m_d.ReadWideString(e.wymiar, size); m_wymSzeroki = true; return; }
    }

    // Everything else addresses the pane the last "P_Y2" created.
    if (!m_pole)
        return;
    TPole& p = *m_pole;
    if (is(P_SLUPEK)) { p.slupek_ruchomy = flaga(size, p.slupek_ruchomy); return; }
    if (is(P_KLAMKA)) { int v; if (porzadkowa(size, kTypKlamkiMax, v)) p.klamka = TTypKlamki(v); return; }
    if (is(rys_tag::SYMBOL)) { p.symbol = flaga(size, p.symbol); return; }
    if (is(GRLINIA)) { p.GrubaLinia = flaga(size, p.GrubaLinia); return; }
    if (is(PIC)) {
        if (p.pic)
            m_d.ReadPicture(*p.pic, size);
        return;
    }
    if (is(TXT)) {
        if (!m_txtSzeroki) {
            p.tekst.clear();
            m_d.ReadString(p.tekst, size);
        }
        return;
    }
    if (is(TXT_W)) { m_d.ReadWideString(p.tekst, size); m_txtSzeroki = true; return; }
    if (is(rys_tag::ID)) {
        if (!m_idSzeroki) {
            p.ID.clear();
            m_d.ReadString(p.ID, size);
        }
        return;
    }
    if (is(ID_W)) { m_d.ReadWideString(p.ID, size); m_idSzeroki = true; return; }
    if (is(POKAZ_ID)) { p.pokaz_id = flaga(size, p.pokaz_id); return; }
    if (is(ZALUZJA)) { p.Zaluzja = flaga(size, p.Zaluzja); return; }
    if (is(SITO)) { p.Sito = flaga(size, p.Sito); return; }
    if (is(WYS_SKRZ)) { p.wys_skrzyni = liczba(size, p.wys_skrzyni); return; }
    if (is(SZER_PROW)) { p.szer_prow = liczba(size, p.szer_prow); return; }
    if (is(SZER_PROW_SR)) { p.szer_prow_sr = liczba(size, p.szer_prow_sr); return; }
    if (is(WYS_PIORA)) { p.wys_piora = liczba(size, p.wys_piora); return; }
    if (is(WYS_LISTWY)) { p.wys_listwy_dolnej = liczba(size, p.wys_listwy_dolnej); return; }
    if (is(LK_SKRZ)) { p.lewa_krawedz_skrzyni = flaga(size, p.lewa_krawedz_skrzyni); return; }
    if (is(PK_SKRZ)) { p.prawa_krawedz_skrzyni = flaga(size, p.prawa_krawedz_skrzyni); return; }
    if (is(PROW_L)) { int v; if (porzadkowaInt(size, kTypProwadnicyMax, v)) p.prow_lewa = TTypProwadnicy(v); return; }
    if (is(PROW_P)) { int v; if (porzadkowaInt(size, kTypProwadnicyMax, v)) p.prow_prawa = TTypProwadnicy(v); return; }
    if (is(NAPED)) { int v; if (porzadkowaInt(size, kNapedMax, v)) p.naped = TNaped(v); return; }
    if (is(P_PO)) {
        QPoint q;
        if (m_d.ReadPoint(q, size))
            p.punkty_obwodu.push_back(q);
        return;
    }
    // Any other tag is skipped by the caller.
}

namespace {

// The result of a drawing that is damaged and was not read.
TWynikOdczytu uszkodzony(const QString& szczegoly)
{
    TWynikOdczytu w;
    w.stan = TWynikOdczytu::Blad;
    w.idTekstu = kTxtRysUszkodzony;
    w.tekst = QStringLiteral("Rysunek jest uszkodzony i nie został wczytany.");
    w.szczegoly = szczegoly;
    return w;
}

}  // namespace

TWynikOdczytu TCzytnikRysunku::czytaj()
{
    TOkno& o = *m_nowe;
    o.KopiujUstawieniaOkna(m_cel);
    o.Rama = std::make_unique<TRama>(nullptr, &o._siatka);
    o.ID_X = o.ID_Y = 0;
    o.Pole.clear();
    o._siatka.X.clear();
    o._siatka.Y.clear();
    m_d.Seek(0);

    while (!m_d.EndOfStream()) {
        int typ = 0;
        QString t;
        std::int32_t size = 0;
        if (!m_d.ReadHeader(typ, t, size))
            break;
        const qint64 koniec = m_d.Position() + size;
        try {
            rekord(t, size);
        } catch (const std::exception& e) {
            // One bad record is lost; the rest is read.
            zly(QStringLiteral("record \"%1\": %2").arg(t, QString::fromUtf8(e.what())));
        }
        m_d.Seek(koniec);
    }

    // A record cut short or with an impossible size ends the stream: what
    // came before it is kept.
    if (m_d.Blad())
        zly(m_d.BladOpis().szczegoly);
    TWynikOdczytu w;
    TRama& r = *o.Rama;
    r.GO = o.GO;
    r.GR = o.GR;
    r.GS = o.GS;
    r._Left = o._Left;
    r._Top = o._Top;
    r._TypOkna = o._TypOkna;
    r.stala = o.stala;
    // A damaged stream that never reached its size has nothing to show (a
    // reused window's own size would give an empty drawing in its place).
    if (m_uszkodzenia > 0 && (!m_szerWczytana || !m_wysWczytana || o.szerokosc <= 0 || o.wysokosc <= 0))
        return uszkodzony(m_pierwszeUszkodzenie);
    if (o.szerokosc <= 0 || o.wysokosc <= 0) {
        w.stan = TWynikOdczytu::BrakRysunku;
        return w;
    }
    // Every divider lies within the window. A size record after the dividers
    // that leaves one outside damages them: they are dropped, as reading the
    // saved drawing again would drop them.
    auto pozaOknem = [this](std::vector<Twymiar_siatki>& os, int wymiar) {
        const auto e = std::remove_if(os.begin(), os.end(),
                                      [wymiar](const Twymiar_siatki& d) { return d.v < 0 || d.v > wymiar; });
        if (e != os.end())
            zly(QStringLiteral("divider outside the window"));
        os.erase(e, os.end());
    };
    pozaOknem(o._siatka.X, o.szerokosc);
    pozaOknem(o._siatka.Y, o.wysokosc);
    // Each pane and element was checked against the dividers and outline
    // points as far as they had been read; records that came after it (divider
    // ids, outline points) may have changed them. Check again against the
    // drawing as read, as reading the saved drawing again would.
    const size_t pol = o.Pole.size();
    o.Pole.erase(std::remove_if(o.Pole.begin(), o.Pole.end(),
                                [&o](const std::unique_ptr<TPole>& p) {
                                    return !o.MiesciPole(p->x1, p->y1, p->x2, p->y2, p->typ);
                                }),
                 o.Pole.end());
    if (o.Pole.size() != pol)
        zly(QStringLiteral("pane outside its dividers"));
    for (auto& p : o.Pole) {
        auto& el = p->Element;
        const size_t ile = el.size();
        el.erase(std::remove_if(el.begin(), el.end(),
                                [&p](const std::unique_ptr<TElement>& e) {
                                    return !p->MiesciElement(e->x1, e->y1, e->x2, e->y2);
                                }),
                 el.end());
        if (el.size() != ile)
            zly(QStringLiteral("element outside its pane"));
    }
    // The counters come back as stored (kept above every id in use), so a
    // drawing saved again after loading gives the same bytes.
    auto licznik = [](int zapisany, const std::vector<Twymiar_siatki>& os) {
        int v = zapisany;
        for (const auto& dz : os)
            v = std::max(v, dz.id);
        return v;
    };
    o.ID_X = licznik(m_zapisanyIdX, o._siatka.X);
    o.ID_Y = licznik(m_zapisanyIdY, o._siatka.Y);
    // The frame keeps the vertices stored, however few: they are not rebuilt
    // from the shape, so loading never changes a stored drawing; painting
    // builds the outline it needs.
    m_cel.PrzejmijRysunek(o);
    w.stan = TWynikOdczytu::Wczytano;
    if (m_uszkodzenia > 0) {
        w.naprawiono = true;
        w.idTekstu = kTxtRysNaprawiony;
        w.tekst = QStringLiteral("Rysunek był uszkodzony. Wczytano to, co dało się odczytać.");
        w.szczegoly = m_pierwszeUszkodzenie;
    }
    return w;
}

TWynikOdczytu TOkno::FromStream(TDataFile& dane)
{
    TCzytnikRysunku c(*this, dane);
    return c.czytaj();
}

TWynikOdczytu TOkno::LoadFormStream(const QByteArray& s)
{
    if (s.isEmpty())
        return {};
    TDataFile d;
    d.SetData(s);
    return FromStream(d);
}

TWynikOdczytu TOkno::LoadFromFile(const QString& fn)
{
    TDataFile d(fn);
    try {
        d.Load(kNajwiekszyPlikRysunku);
    } catch (const TDataFileError& e) {
        TWynikOdczytu w;
        w.stan = TWynikOdczytu::Blad;
        w.idTekstu = e.blad().id;
        w.tekst = e.blad().tekst;
        w.szczegoly = e.blad().szczegoly;
        return w;
    }
    if (d.Size() == 0)
        return {};
    return FromStream(d);
}
