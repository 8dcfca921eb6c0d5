#pragma once
// The drawing editor's logic without widgets: pixel points and the drawing's
// scale go in, calls of the window model come out. The editor form feeds it
// the mouse, its buttons and its edits, and shows what it asks for through
// the hooks (property dialogs, file and picture choice, messages).
//
// Tools (Funkcja): 0 pointer, 1 X divider, 2 Y divider, 3 sash pane, 4 insert
// frame vertex, 5 delete frame vertex, 6 move frame vertex, 7 move / edit a
// divider, 8 delete a divider, 9 glazing bar, 10 structural bar, 11 bar grid,
// 12 panel, 15 picture pane, 16 text pane, 17 roller-shutter pane, 18 arrow.

#include "drawing/Uokno.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
namespace platform { class IniFile; }

// Text ids of the editor's messages.
enum : int {
    kTxtRysZapisac = 72,            // "Zapisac rysunek?"
    kTxtRysNieWczytano = 9801,      // "Nie można wczytać rysunku z pliku %1."
    kTxtRysNieZapisano = 9802,      // "Nie można zapisać rysunku do pliku %1."
    kTxtRysZlyWymiar = 9803,        // "Wymiar musi być liczbą całkowitą."
    kTxtRysWymiarOdrzucony = 9804,  // "Rysunku nie można zmienić na ten wymiar: podziały nałożyłyby się."
    kTxtRysObrazek = 9805,          // "Nie można wczytać obrazka z pliku %1."
};

enum TNarzedzie : int {
    fWskaznik = 0, fPodzialX = 1, fPodzialY = 2, fSkrzydlo = 3, fDodajPunkt = 4,
    fUsunPunkt = 5, fPrzesunPunkt = 6, fPodzialy = 7, fUsunPodzial = 8,
    fSzpros = 9, fPoprzeczka = 10, fSiatkaSzprosow = 11, fPanel = 12,
    fObrazek = 15, fTekst = 16, fRoleta = 17, fStrzalka = 18,
};

// The cursor over the drawing.
enum class TKursorRys { Domyslny, Reka, PodzialPoziomy /* moves an X divider */, PodzialPionowy };

// What the buttons and edits of the editor show.
struct TStanPrzyciskow {
    bool punktyRamy = true;        // tools 4, 5, 6
    TTypokna ksztalt = toKwadrat;  // the shape button that is down
    bool elementy = false;         // tools 9-12, 18 and "Właściwości"
    bool naWierzch = false;        // to front / to back
    bool odbicie = true;           // mirror
    bool cofnij = false;           // undo
    int szerokosc = 0, wysokosc = 0;
    int widok = 0;
};

// What a mouse press asks the form to do.
enum class TOdpowiedzMyszy { Nic, Popup };

class TRysLogika {
public:
    explicit TRysLogika(TOkno& okno);
    ~TRysLogika();

    // ---- Hooks (the form installs its dialogs; tests install fakes) ----------
    std::function<void()> odswiez;                       // after every repaint of the model
    std::function<void(int pole)> edytujSkrzydlo;        // sash dialog
    std::function<void(int pole)> edytujRolete;          // roller dialog
    std::function<void(int pole)> edytujTekst;           // text dialog
    std::function<void(int pole, int element)> edytujElement;
    std::function<void()> edytujOkno;                    // window properties
    // The divider dialog: the divider and whether its position may change.
    std::function<Twymiar_siatki(const Twymiar_siatki&, bool edytowalny)> edytujPodzial;
    // The picture file chosen (empty: cancelled).
    std::function<QString()> wybierzObrazek;
    // Messages (translated text); ShowError through the message service when unset.
    std::function<void(const QString&)> blad;
    // The ruler is painted here (the image's canvas) when set.
    QPainter* linijka = nullptr;
    QSize rozmiarObrazu;
    // User INI for the roller defaults (the program's user INI when null).
    platform::IniFile* ini = nullptr;

    // ---- State ----------------------------------------------------------------
    TOkno& okno;
    bool Drawing = false;
    QPoint PStart, PEnd;
    int Skrzydlo = -1;
    int element = -1;
    int siatka = 0;
    int Funkcja = fWskaznik;
    TKursorRys kursor = TKursorRys::Reka;
    bool zapisacZmiany = false;

    // The initial drawing of the editor (size from the edits).
    static void InicjujOkno(TOkno& okno, int szerokosc, int wysokosc);

    // The steps run once when the editor opens: select the last pane or
    // element, place the drawing, ruler, repaint, and the change snapshot.
    void Otworz();

    // Tools and mouse.
    void UstawFunkcje(int f);
    TOdpowiedzMyszy MyszWcisnieta(QPoint p, bool prawy);
    void MyszRuch(QPoint p);
    void MyszPuszczona(QPoint p);
    // The rubber band while dragging: a rectangle, a line, or for tool 7 a
    // full line across the drawing. Empty when there is none.
    enum class Gumka { Brak, Prostokat, Linia };
    Gumka gumka(QPoint& a, QPoint& b) const;
    bool podpowiedzObrazu() const { return m_podpowiedz; }
    // "X: .. mm  Y: .. mm" for a pixel point.
    QString pozycja(QPoint p) const;
    // Runs the current tool from PStart to PEnd.
    void Akcja();

    // Commands.
    void Ksztalt(TTypokna t);
    void Odbicie();
    void SymetriaX();
    void SymetriaY();
    void Usun();
    void UsunWszystkie();
    void NowyRysunek(int szerokosc, int wysokosc);
    void Nastepny();
    void Poprzedni();
    void NaWierzch();
    void PodSpod();
    void Wlasciwosci();
    void Odswiez();
    void Widok(int indeks);
    // The size edits' texts; true when the drawing took them (or already had
    // them). Junk or a refused size gives a message and changes nothing.
    bool Wymiar(const QString& szer, const QString& wys);
    bool WczytajPlik(const QString& fn);
    bool ZapiszPlik(const QString& fn);
    // A library drawing over the current one, taking the current size.
    void ZBiblioteki(const QByteArray& rys, int szerokosc, int wysokosc);
    void Cofnij();

    // Closing: true when the form may close (Yes or No, or nothing changed).
    bool Zamknij();

    TStanPrzyciskow stan() const;
    bool Zmieniony() const;
    int iloscCofniec() const { return int(m_undo.size()); }
    void WyczyscCofnij();
    // Whether the popup's to-front / to-back items are enabled.
    bool popupKolejnosc() const { return element > 0; }

    // The ruler along the top and the left of the drawing.
    static void RysujLinijke(QPainter& p, const TOkno& okno, QSize obraz);

private:
    void zapamietaj();
    void wybierz();
    void wybierzOstatni();
    void przerysuj();
    void linijka_();
    void zglos(int id, const QString& tekst, const QString& arg = QString());
    std::pair<int, int> idy(QPoint p) const;
    QPoint przyciagnij(QPoint p) const;
    void dodajElement(TTypEl typ, bool uporzadkuj, int gr, int s, int w);
    bool wczytajObrazek(const QString& fn, StoredPicture& pic);

    std::vector<QByteArray> m_undo;
    QByteArray m_orygin;
    bool m_podpowiedz = false;
};

// ---- Rules of the property dialogs ------------------------------------------

// The ID a pane keeps after its ID edit is left with `wpisane`: the pane's own
// ID or a free one is taken as typed (trimmed, upper case); an empty text or
// an ID another pane holds gives the first free letter.
QString IdPolaPoEdycji(const TOkno& okno, int pole, const QString& wpisane);
// Kinds whose movable mullion the sash dialog offers when it opens (6-13, 25, 26).
bool SlupekPrzyOtwarciu(TTypPola t);
// Kinds that keep a movable mullion when the kind changes (6-13).
bool SlupekPrzyZmianie(TTypPola t);
// The handle after the kind changes: none stays none, otherwise the kind's default.
TTypKlamki KlamkaPoZmianie(TTypPola nowy, TTypKlamki obecna);
// The bar width the bar page accepts: at least the drawing's glazing bead width.
int SzerokoscSzprosu(const TOkno& okno, int wpisana);
// The roller box of a pane gets a new height: the box divider moves to the
// box's top plus the new height, and every pane takes the height.
void UstawWysokoscSkrzyni(TOkno& okno, int pole, int nowa);
