#include "drawing/RysLogika.h"

#include "common/Common.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "drawing/FrameShapes.h"
#include "drawing/Layout.h"
#include "drawing/Polygon.h"
#include "platform/ini/ExternalFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

using geom::Zaokraglij;

namespace {
// The largest picture file put into a drawing.
constexpr qint64 kMaxPictureFileBytes = qint64(16) << 20;
constexpr int kLeft = 100;
constexpr int kTop = 70;
} // namespace

TRysLogika::TRysLogika(TOkno& o) : okno(o) {}
TRysLogika::~TRysLogika() = default;

void TRysLogika::InicjujOkno(TOkno& o, int szer, int wys)
{
    o.setLeft(kLeft);
    o.setTop(kTop);
    o.szerokosc = szer;
    o.wysokosc = wys;
    o.setSkala(400);
    o.skala_1 = 400;
    o.GR = 60;
    o.GL = 15;
    o.GO = 40;
    o.GS = 10;
    o.Add_X(szer / 2);
    o.Add_X(szer);
    o.Add_Y(wys / 2);
    o.Add_Y(wys);
    o.prezentacja = false;
    o.PokazWymiary = true;
    o.setTypOkna(toKwadrat);
    o.Create_Rama();
}

// ---- Internal routines ------------------------------------------------------------

void TRysLogika::zapamietaj()
{
    QByteArray s;
    okno.SaveToStream(s);
    m_undo.push_back(std::move(s));
}

void TRysLogika::WyczyscCofnij()
{
    m_undo.clear();
}

bool TRysLogika::Zmieniony() const
{
    QByteArray s;
    okno.SaveToStream(s);
    return !StreamsEqual(s, m_orygin);
}

void TRysLogika::przerysuj()
{
    okno.OdswiezOkno();
    if (odswiez)
        odswiez();
}

void TRysLogika::wybierz()
{
    if (Skrzydlo < 0 || Skrzydlo >= okno.Ilosc_Pol()) {
        przerysuj();
        return;
    }
    if (element < 0) {
        okno.setAktywne_skrzydlo(Skrzydlo);
    } else {
        // setAktywne_skrzydlo(-1) clears every pane and element selection.
        okno._Aktywne_skrzydlo = Skrzydlo;
        for (auto& p : okno.Pole) {
            p->aktywne = false;
            p->setAktywny_Element(-1);
        }
        okno.Pole[Skrzydlo]->setAktywny_Element(element);
    }
    przerysuj();
}

void TRysLogika::wybierzOstatni()
{
    Skrzydlo = okno.Ilosc_Pol() - 1;
    element = Skrzydlo >= 0 ? okno.Pole[Skrzydlo]->Ilosc_Elementow() - 1 : -1;
    UstawFunkcje(fWskaznik);
}

void TRysLogika::linijka_()
{
    if (linijka)
        RysujLinijke(*linijka, okno, rozmiarObrazu);
}

void TRysLogika::zglos(int id, const QString& tekst, const QString& arg)
{
    QString t = Translate(tekst, id);
    if (!arg.isNull())
        t = t.arg(arg);
    if (blad)
        blad(t);
    else
        ShowError(t);
}

std::pair<int, int> TRysLogika::idy(QPoint p) const
{
    return {okno.Get_near_X(p.x()), okno.Get_near_Y(p.y())};
}

QPoint TRysLogika::przyciagnij(QPoint p) const
{
    return {okno.Left() + okno.Get_X_p(okno.Get_near_X(p.x())),
            okno.Top() + okno.Get_Y_p(okno.Get_near_Y(p.y()))};
}

void TRysLogika::RysujLinijke(QPainter& p, const TOkno& o, QSize obraz)
{
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(QPoint(0, 0), obraz), Qt::white);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QColor(Qt::lightGray));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    p.setFont(f);
    const QFontMetrics fm(f);
    const double st = o.stala;
    // Along the top.
    const int y0 = o.Top() - 15;
    p.drawLine(o.Left(), y0, o.Left() + Zaokraglij(o.szerokosc * st), y0);
    for (int n = 0; n <= o.szerokosc; n += 100) {
        const int x = o.Left() + Zaokraglij(n * st);
        if (n % 500 == 0) {
            p.drawLine(x, y0, x, y0 - 10);
            const QString t = QString::number(n);
            p.drawText(x - fm.horizontalAdvance(t) / 2, o.Top() - 40 + fm.ascent(), t);
        } else {
            p.drawLine(x, y0, x, y0 - 5);
        }
    }
    {
        const int x = o.Left() + Zaokraglij(o.szerokosc * st);
        p.drawLine(x, y0, x, y0 - 10);
    }
    // Along the left.
    const int x0 = o.Left() - 15;
    p.drawLine(x0, o.Top(), x0, o.Top() + Zaokraglij(o.wysokosc * st));
    for (int n = 0; n <= o.wysokosc; n += 100) {
        const int y = o.Top() + Zaokraglij(n * st);
        if (n % 500 == 0) {
            p.drawLine(x0, y, x0 - 10, y);
            const QString t = QString::number(n);
            p.drawText(o.Left() - fm.horizontalAdvance(t) - 30, y - fm.height() / 2 + fm.ascent(), t);
        } else {
            p.drawLine(x0, y, x0 - 5, y);
        }
    }
    {
        const int y = o.Top() + Zaokraglij(o.wysokosc * st);
        p.drawLine(x0, y, x0 - 10, y);
    }
    p.restore();
}

// ---- Opening and closing ----------------------------------------------------------

void TRysLogika::Otworz()
{
    zapisacZmiany = false;
    wybierzOstatni();
    okno.setLeft(kLeft);
    okno.setTop(kTop);
    // The font resolution follows the scale that the font height sets, so a
    // second pass settles the scale before the change snapshot is taken.
    okno.AktualizujUstawienia();
    okno.AktualizujUstawienia();
    linijka_();
    wybierz();
    m_orygin.clear();
    okno.SaveToStream(m_orygin);
}

bool TRysLogika::Zamknij()
{
    platform::MessageAnswer a = platform::MessageAnswer::No;
    if (Zmieniony())
        a = platform::messageService().ask(platform::MessageIcon::Question,
                                           Translate(QStringLiteral("ZORVA 500"), 1),
                                           Translate(QStringLiteral("Zapisac rysunek?"), kTxtRysZapisac),
                                           platform::MessageButtons::YesNoCancel,
                                           platform::MessageAnswer::Yes);
    if (a == platform::MessageAnswer::Cancel)
        return false;
    if (a == platform::MessageAnswer::Yes) {
        okno.bylaZmiana = true;
        zapisacZmiany = true;
    } else {
        zapisacZmiany = false;
    }
    return true;
}

// ---- Tools and mouse ----------------------------------------------------------------

void TRysLogika::UstawFunkcje(int f)
{
    Funkcja = f;
    if (okno.Rama)
        okno.Rama->pokaz_punkty = (f == fDodajPunkt || f == fUsunPunkt || f == fPrzesunPunkt);
    kursor = f == fWskaznik ? TKursorRys::Reka
        : f == fPodzialX ? TKursorRys::PodzialPoziomy
        : f == fPodzialY ? TKursorRys::PodzialPionowy
        : TKursorRys::Domyslny;
    m_podpowiedz = false;
    przerysuj();
}

TOdpowiedzMyszy TRysLogika::MyszWcisnieta(QPoint p, bool prawy)
{
    if (prawy) {
        if (Funkcja == fPodzialy) {
            const bool osX = kursor == TKursorRys::PodzialPoziomy;
            if (!osX && kursor != TKursorRys::PodzialPionowy)
                return TOdpowiedzMyszy::Nic;
            const int id = osX ? okno.Get_near_X(p.x()) : okno.Get_near_Y(p.y());
            Twymiar_siatki d;
            d.id = id;
            d.v = osX ? okno.Get_X(id) : okno.Get_Y(id);
            d.wymiar = osX ? okno.Get_wymiar_X(id) : okno.Get_wymiar_Y(id);
            const int pelny = osX ? okno.szerokosc : okno.wysokosc;
            if (!edytujPodzial)
                return TOdpowiedzMyszy::Nic;
            const Twymiar_siatki w = edytujPodzial(d, d.v != 0 && d.v != pelny);
            if (w.v != d.v || w.wymiar != d.wymiar) {
                zapamietaj();
                if (osX)
                    okno.Set_X(id, w.v, w.wymiar);
                else
                    okno.Set_Y(id, w.v, w.wymiar);
                okno.AktualizujUstawienia();
                okno.ZrobRame();
            }
            przerysuj();
            return TOdpowiedzMyszy::Nic;
        }
        return Skrzydlo >= 0 ? TOdpowiedzMyszy::Popup : TOdpowiedzMyszy::Nic;
    }
    switch (Funkcja) {
    case fWskaznik: {
        const int s = okno.Get_Skrzydlo(p.x(), p.y());
        if (s >= 0) {
            Skrzydlo = s;
            element = okno.Get_Element(p.x(), p.y());
            wybierz();
        }
        break;
    }
    case fPodzialX:
    case fPodzialY:
    case fUsunPodzial:
        PStart = PEnd = p;
        Akcja();
        break;
    default:
        PStart = przyciagnij(p);
        PEnd = PStart;
        Drawing = true;
        if (Funkcja == fPodzialy)
            siatka = kursor == TKursorRys::PodzialPoziomy ? okno.Get_near_X(p.x())
                : kursor == TKursorRys::PodzialPionowy ? okno.Get_near_Y(p.y()) : 0;
        break;
    }
    return TOdpowiedzMyszy::Nic;
}

void TRysLogika::MyszRuch(QPoint p)
{
    if (Drawing) {
        PEnd = p;
        return;
    }
    if (Funkcja == fPodzialy || Funkcja == fUsunPodzial) {
        const int px = okno.Left() + okno.Get_X_p(okno.Get_near_X(p.x()));
        const int py = okno.Top() + okno.Get_Y_p(okno.Get_near_Y(p.y()));
        if (std::abs(px - p.x()) <= 10)
            kursor = TKursorRys::PodzialPoziomy;
        else if (std::abs(py - p.y()) <= 10)
            kursor = TKursorRys::PodzialPionowy;
        else
            kursor = TKursorRys::Domyslny;
        m_podpowiedz = Funkcja == fPodzialy && kursor != TKursorRys::Domyslny;
    }
}

QString TRysLogika::pozycja(QPoint p) const
{
    const double st = okno.stala > 0 ? okno.stala : 1.0;
    const int x = std::max(0, Zaokraglij((p.x() - okno.Left()) / st));
    const int y = std::max(0, Zaokraglij((p.y() - okno.Top()) / st));
    return QStringLiteral("X: %1 mm  Y: %2 mm").arg(x).arg(y);
}

TRysLogika::Gumka TRysLogika::gumka(QPoint& a, QPoint& b) const
{
    if (!Drawing)
        return Gumka::Brak;
    switch (Funkcja) {
    case fSkrzydlo: case fSiatkaSzprosow: case fPanel: case fObrazek: case fRoleta: case fTekst:
        a = PStart;
        b = PEnd;
        return Gumka::Prostokat;
    case fDodajPunkt: case fPrzesunPunkt: case fSzpros: case fPoprzeczka: case fStrzalka:
        a = PStart;
        b = PEnd;
        return Gumka::Linia;
    case fPodzialy: {
        const int w = Zaokraglij(okno.szerokosc * okno.stala), h = Zaokraglij(okno.wysokosc * okno.stala);
        if (kursor == TKursorRys::PodzialPoziomy) {
            a = {PEnd.x(), okno.Top() - 10};
            b = {PEnd.x(), okno.Top() + h + 10};
            return Gumka::Linia;
        }
        if (kursor == TKursorRys::PodzialPionowy) {
            a = {okno.Left() - 10, PEnd.y()};
            b = {okno.Left() + w + 10, PEnd.y()};
            return Gumka::Linia;
        }
        return Gumka::Brak;
    }
    default:
        return Gumka::Brak;
    }
}

void TRysLogika::MyszPuszczona(QPoint p)
{
    if (Drawing) {
        PEnd = p;
        Drawing = false;
        Akcja();
    }
    Drawing = false;
}

// ---- The action -------------------------------------------------------------------------

bool TRysLogika::wczytajObrazek(const QString& fn, StoredPicture& pic)
{
    // A regular file of a picture's size only: never a FIFO or a device.
    QByteArray data;
    TDataFileBlad b;
    if (platform::readExternalFile(fn, kMaxPictureFileBytes, data) != platform::ExternalFileError::None ||
        !pic.setFromFileData(data, &b)) {
        zglos(kTxtRysObrazek, QStringLiteral("Nie można wczytać obrazka z pliku %1."),
              QFileInfo(fn).fileName() + (b.jest() ? QStringLiteral("\n") + Translate(b.tekst, b.id) : QString()));
        return false;
    }
    return true;
}

void TRysLogika::dodajElement(TTypEl typ, bool uporzadkuj, int gr, int s, int w)
{
    auto [sx, sy] = idy(PStart);
    auto [ex, ey] = idy(PEnd);
    if (uporzadkuj) {
        if (sx > ex) std::swap(sx, ex);
        if (sy > ey) std::swap(sy, ey);
    }
    TPole& pole = *okno.Pole[Skrzydlo];
    const int nowy = pole.Add_Element(sx, sy, ex, ey, typ, gr, s, w);
    // Only the element just added is selected and edited; a refused one
    // leaves the selection alone.
    if (nowy >= 0) {
        element = nowy;
        wybierz();
        if (edytujElement)
            edytujElement(Skrzydlo, element);
        przerysuj();
    } else {
        przerysuj();
    }
}

void TRysLogika::Akcja()
{
    const int f = Funkcja;
    const bool elementowe = f == fSzpros || f == fPoprzeczka || f == fSiatkaSzprosow || f == fPanel || f == fStrzalka;
    if (elementowe) {
        const QPoint m = (PStart + PEnd) / 2;
        const int s = okno.Get_Skrzydlo(m.x(), m.y());
        if (s < 0) {
            przerysuj();
            return;
        }
        Skrzydlo = s;
    }
    zapamietaj();
    const bool rozne = PStart != PEnd;
    auto [sx, sy] = idy(PStart);
    auto [ex, ey] = idy(PEnd);
    int ox1 = sx, oy1 = sy, ox2 = ex, oy2 = ey;
    if (ox1 > ox2) std::swap(ox1, ox2);
    if (oy1 > oy2) std::swap(oy1, oy2);
    int nowePole = -1;

    switch (f) {
    case fPodzialX:
        okno.Add_X(Zaokraglij((PStart.x() - okno.Left()) / okno.stala));
        okno.AktualizujUstawienia();
        okno.ZrobRame();
        break;
    case fPodzialY:
        okno.Add_Y(Zaokraglij((PStart.y() - okno.Top()) / okno.stala));
        okno.AktualizujUstawienia();
        okno.ZrobRame();
        break;
    case fSkrzydlo:
        if (rozne)
            nowePole = okno.Add_Pole(ox1, oy1, ox2, oy2, tpSR);
        break;
    case fDodajPunkt:
        Insert_Punkt(okno, sx, sy, ex, ey);
        break;
    case fUsunPunkt:
        Delete_Punkt(okno, sx, sy);
        break;
    case fPrzesunPunkt:
        Move_Punkt(okno, sx, sy, ex, ey);
        break;
    case fPodzialy: {
        if (siatka == 0)
            break;
        const bool osX = kursor == TKursorRys::PodzialPoziomy;
        const int v = osX ? okno.Get_X(siatka) : okno.Get_Y(siatka);
        const int pelny = osX ? okno.szerokosc : okno.wysokosc;
        if (v > 0 && v < pelny) {
            if (osX)
                okno.Set_X(siatka, Zaokraglij((PEnd.x() - okno.Left()) / okno.stala), okno.Get_wymiar_X(siatka));
            else
                okno.Set_Y(siatka, Zaokraglij((PEnd.y() - okno.Top()) / okno.stala), okno.Get_wymiar_Y(siatka));
            okno.AktualizujUstawienia();
            okno.ZrobRame();
        }
        break;
    }
    case fUsunPodzial:
        if (kursor == TKursorRys::PodzialPoziomy)
            okno.delete_x(okno.Get_near_X(PStart.x()));
        else if (kursor == TKursorRys::PodzialPionowy)
            okno.delete_Y(okno.Get_near_Y(PStart.y()));
        break;
    case fSzpros:
        if (rozne)
            dodajElement(teSzprosZwykly, false, okno.GL, 0, 0);
        else
            przerysuj();
        break;
    case fPoprzeczka:
        if (rozne)
            dodajElement(teSzprosKonstr, false, okno.GR, 0, 0);
        else
            przerysuj();
        break;
    case fSiatkaSzprosow:
        dodajElement(teSzprosPole, true, okno.GL, 2, 2);
        break;
    case fPanel:
        dodajElement(tePanel1, true, 0, 0, 0);
        break;
    case fStrzalka:
        dodajElement(teStrzalka, false, 1, 0, 0);
        break;
    case fObrazek:
        if (rozne && wybierzObrazek) {
            const QString fn = wybierzObrazek();
            if (fn.isEmpty())
                break;
            auto pic = std::make_unique<StoredPicture>();
            if (!wczytajObrazek(fn, *pic))
                break;
            nowePole = okno.Add_Pole(ox1, oy1, ox2, oy2, tpObrazek);
            if (nowePole >= 0)
                okno.Pole[nowePole]->pic = std::move(pic);
        }
        break;
    case fTekst:
        nowePole = okno.Add_Pole(sx, sy, ex, ey, tpTekst);
        break;
    case fRoleta:
        if (rozne) {
            nowePole = okno.Add_Pole(sx, sy, ex, ey, tpRoleta);
            if (nowePole >= 0) {
                platform::IniFile* i = ini ? ini : UserIni.get();
                auto czytaj = [i](const char* key, int def) {
                    return i ? i->readInteger(QStringLiteral("Rys"), QString::fromLatin1(key), def) : def;
                };
                TPole& p = *okno.Pole[nowePole];
                p.wys_skrzyni = czytaj("SkrzyniaRol", OptionDefaults::RollerBox);
                p.szer_prow = czytaj("SzerProw", OptionDefaults::RollerGuideWidth);
                p.szer_prow_sr = 59;
                p.wys_piora = czytaj("WysPiora", OptionDefaults::SlatHeight);
                p.wys_listwy_dolnej = czytaj("WysListwy", OptionDefaults::EndSlatHeight);
                p.lewa_krawedz_skrzyni = true;
                p.prawa_krawedz_skrzyni = true;
                p.prow_lewa = tprKrancowa;
                p.prow_prawa = tprKrancowa;
            }
        }
        break;
    default:
        break;
    }

    if (f == fSkrzydlo || f == fObrazek || f == fTekst || f == fRoleta) {
        // Dialogs open only for the pane this action added.
        if (nowePole >= 0) {
            okno.AktualizujUstawienia();
            Skrzydlo = nowePole;
            element = -1;
            okno.setAktywne_skrzydlo(Skrzydlo);
            if (f == fSkrzydlo && edytujSkrzydlo)
                edytujSkrzydlo(Skrzydlo);
            else if (f == fRoleta && edytujRolete)
                edytujRolete(Skrzydlo);
            else if (f == fTekst && edytujTekst)
                edytujTekst(Skrzydlo);
        }
        przerysuj();
    } else if (!elementowe) {
        przerysuj();
    }
    if (f == fPodzialX || f == fPodzialY || f == fUsunPodzial) {
        const TKursorRys k = kursor;
        UstawFunkcje(fPodzialy);
        if (f == fUsunPodzial)
            kursor = k;
    }
}

// ---- Commands -----------------------------------------------------------------------------

void TRysLogika::Ksztalt(TTypokna t)
{
    zapamietaj();
    okno.setTypOkna(t);
    okno.AktualizujUstawienia();
    okno.ZrobRame();
    przerysuj();
}

void TRysLogika::Odbicie()
{
    if (!stan().odbicie)
        return;
    zapamietaj();
    odbicieY(okno);
    okno.AktualizujUstawienia();
    okno.ZrobRame();
    przerysuj();
}

void TRysLogika::SymetriaX()
{
    okno.SymSiatka_X();
    okno.ZrobRame();
    przerysuj();
}

void TRysLogika::SymetriaY()
{
    okno.SymSiatka_Y();
    okno.ZrobRame();
    przerysuj();
}

void TRysLogika::Usun()
{
    if (okno.Ilosc_Pol() == 0 || Skrzydlo < 0 || Skrzydlo >= okno.Ilosc_Pol())
        return;
    zapamietaj();
    if (element < 0) {
        okno.Delete_Skrzydlo(Skrzydlo);
        Skrzydlo = okno.Ilosc_Pol() - 1;
        element = -1;
    } else {
        TPole& p = *okno.Pole[Skrzydlo];
        p.Delete_Element(element);
        element = p.Ilosc_Elementow() - 1;
    }
    wybierz();
}

void TRysLogika::UsunWszystkie()
{
    zapamietaj();
    okno.UsunSkrzydla();
    Skrzydlo = element = -1;
    przerysuj();
}

void TRysLogika::NowyRysunek(int szer, int wys)
{
    okno.CzyscOkno();
    InicjujOkno(okno, szer, wys);
    okno.AktualizujUstawienia();
    Skrzydlo = element = -1;
    linijka_();
    przerysuj();
    WyczyscCofnij();
}

void TRysLogika::Nastepny()
{
    if (Skrzydlo < 0 || Skrzydlo >= okno.Ilosc_Pol())
        return;
    const int ost = okno.Pole[Skrzydlo]->Ilosc_Elementow() - 1;
    if (element >= ost) {
        if (Skrzydlo + 1 < okno.Ilosc_Pol()) {
            ++Skrzydlo;
            element = -1;
        }
    } else {
        ++element;
    }
    wybierz();
}

void TRysLogika::Poprzedni()
{
    if (Skrzydlo < 0 || Skrzydlo >= okno.Ilosc_Pol())
        return;
    if (element >= 0) {
        --element;
    } else if (Skrzydlo > 0) {
        --Skrzydlo;
        element = okno.Pole[Skrzydlo]->Ilosc_Elementow() - 1;
    }
    wybierz();
}

void TRysLogika::NaWierzch()
{
    if (Skrzydlo < 0 || Skrzydlo >= okno.Ilosc_Pol() || element < 0)
        return;
    TPole& p = *okno.Pole[Skrzydlo];
    p.PrzesunNaWierzch(element);
    element = p.Ilosc_Elementow() - 1;
    wybierz();
}

void TRysLogika::PodSpod()
{
    if (Skrzydlo < 0 || Skrzydlo >= okno.Ilosc_Pol() || element < 0)
        return;
    okno.Pole[Skrzydlo]->PrzesunPodSpod(element);
    element = 0;
    wybierz();
}

void TRysLogika::Wlasciwosci()
{
    if (Skrzydlo < 0 || Skrzydlo >= okno.Ilosc_Pol())
        return;
    TPole& p = *okno.Pole[Skrzydlo];
    if (element >= 0 && element < p.Ilosc_Elementow()) {
        if (edytujElement)
            edytujElement(Skrzydlo, element);
    } else if (p.typ == tpObrazek) {
        const QString fn = wybierzObrazek ? wybierzObrazek() : QString();
        if (!fn.isEmpty()) {
            auto pic = std::make_unique<StoredPicture>();
            if (wczytajObrazek(fn, *pic)) {
                zapamietaj();
                p.pic = std::move(pic);
            }
        }
    } else if (p.typ == tpTekst) {
        if (edytujTekst) edytujTekst(Skrzydlo);
    } else if (p.typ == tpRoleta) {
        if (edytujRolete) edytujRolete(Skrzydlo);
    } else {
        if (edytujSkrzydlo) edytujSkrzydlo(Skrzydlo);
    }
    przerysuj();
}

void TRysLogika::Odswiez()
{
    przerysuj();
}

void TRysLogika::Widok(int i)
{
    if (i >= 0 && i <= kWidokMax)
        okno.widok = TWidok(i);
    przerysuj();
}

bool TRysLogika::Wymiar(const QString& szerT, const QString& wysT)
{
    bool ok1 = false, ok2 = false;
    int szer = szerT.trimmed().toInt(&ok1);
    int wys = wysT.trimmed().toInt(&ok2);
    if (!ok1 || !ok2 || szer < 0 || wys < 0) {
        zglos(kTxtRysZlyWymiar, QStringLiteral("Wymiar musi być liczbą całkowitą."));
        return false;
    }
    if (szer == okno.szerokosc && wys == okno.wysokosc)
        return true;
    if (szer <= 100) szer = 1000;
    if (wys <= 100) wys = 1000;
    QByteArray przed;
    okno.SaveToStream(przed);
    if (!okno.ustawWymiary(szer, wys)) {
        zglos(kTxtRysWymiarOdrzucony,
              QStringLiteral("Rysunku nie można zmienić na ten wymiar: podziały nałożyłyby się."));
        return false;
    }
    m_undo.push_back(std::move(przed));
    okno.AktualizujUstawienia();
    okno.ZrobRame();
    linijka_();
    przerysuj();
    return true;
}

bool TRysLogika::WczytajPlik(const QString& fn)
{
    const TWynikOdczytu w = okno.LoadFromFile(fn);
    if (!w.ok()) {
        QString szcz = QFileInfo(fn).fileName();
        if (w.stan == TWynikOdczytu::Blad && !w.tekst.isEmpty())
            szcz += QStringLiteral("\n") + Translate(w.tekst, w.idTekstu);
        zglos(kTxtRysNieWczytano, QStringLiteral("Nie można wczytać rysunku z pliku %1."), szcz);
        return false;
    }
    okno.setLeft(kLeft);
    okno.setTop(kTop);
    okno.AktualizujUstawienia();
    wybierzOstatni();
    linijka_();
    wybierz();
    WyczyscCofnij();
    return true;
}

bool TRysLogika::ZapiszPlik(const QString& fn)
{
    TDataFileBlad b;
    if (!okno.SaveToFile(fn, &b)) {
        zglos(kTxtRysNieZapisano, QStringLiteral("Nie można zapisać rysunku do pliku %1."),
              QFileInfo(fn).fileName() + (b.jest() ? QStringLiteral("\n") + Translate(b.tekst, b.id) : QString()));
        return false;
    }
    return true;
}

void TRysLogika::ZBiblioteki(const QByteArray& rys, int szer, int wys)
{
    okno.CzyscOkno();
    InicjujOkno(okno, szer, wys);
    okno.LoadFormStream(rys);
    okno.setLeft(kLeft);
    okno.setTop(kTop);
    okno.ustawWymiary(szer, wys);
    okno.AktualizujUstawienia();
    okno.ZrobRame();
    wybierzOstatni();
    linijka_();
    wybierz();
    WyczyscCofnij();
}

void TRysLogika::Cofnij()
{
    if (m_undo.empty())
        return;
    const QByteArray s = std::move(m_undo.back());
    m_undo.pop_back();
    okno.LoadFormStream(s);
    okno.AktualizujUstawienia();
    wybierzOstatni();
    linijka_();
    wybierz();
}

TStanPrzyciskow TRysLogika::stan() const
{
    TStanPrzyciskow s;
    s.punktyRamy = okno.TypOkna() != toNic;
    s.ksztalt = okno.TypOkna();
    const bool pole = Skrzydlo >= 0 && Skrzydlo < okno.Ilosc_Pol();
    s.elementy = pole;
    s.naWierzch = pole && element >= 0 && okno.Pole[Skrzydlo]->Ilosc_Elementow() >= 2;
    s.odbicie = std::none_of(okno.Pole.begin(), okno.Pole.end(),
                             [](const auto& p) { return p->typ == tpRoleta; });
    s.cofnij = !m_undo.empty();
    s.szerokosc = okno.szerokosc;
    s.wysokosc = okno.wysokosc;
    s.widok = okno.widok;
    return s;
}

// ---- Rules of the property dialogs --------------------------------------------------------

QString IdPolaPoEdycji(const TOkno& okno, int pole, const QString& wpisane)
{
    const QString id = wpisane.trimmed().toUpper();
    if (id.isEmpty())
        return okno.DajNoweID();
    const int ktory = okno.FindPoleById(id);
    if (ktory < 0 || ktory == pole)
        return id;
    return okno.DajNoweID();
}

bool SlupekPrzyOtwarciu(TTypPola t)
{
    return (t >= 6 && t <= 13) || t == 25 || t == 26;
}

bool SlupekPrzyZmianie(TTypPola t)
{
    return t >= 6 && t <= 13;
}

TTypKlamki KlamkaPoZmianie(TTypPola nowy, TTypKlamki obecna)
{
    return obecna == tkBrak ? tkBrak : DomyslnaKlamka(nowy);
}

int SzerokoscSzprosu(const TOkno& okno, int wpisana)
{
    return std::max(wpisana, okno.GL);
}

void UstawWysokoscSkrzyni(TOkno& okno, int pole, int nowa)
{
    if (pole < 0 || pole >= okno.Ilosc_Pol())
        return;
    TPole& p = *okno.Pole[pole];
    const int stara = p.wys_skrzyni;
    if (stara == nowa)
        return;
    const int gora = GoraPola(okno, p);
    const int id = okno.Get_Index_Y(gora + stara);
    for (auto& q : okno.Pole)
        q->wys_skrzyni = nowa;
    // The box divider follows the box, so the sash below it (which may use it)
    // keeps meeting the box.
    if (id != 0 && stara != 0)
        okno.Set_Y(id, gora + nowa, okno.Get_wymiar_Y(id));
    okno.AktualizujUstawienia();
    okno.ZrobRame();
}
