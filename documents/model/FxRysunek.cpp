/*
 * Wraps a TOkno so that formulas can measure and change a window drawing without showing it. The
 * constructor prepares the drawing and loads the stream; the queries and setters then pass
 * straight to it, and zapisz writes out its current state.
 */
#include "documents/model/FxRysunek.h"

#include "common/AppError.h"
#include "common/Translate.h"
#include "drawing/Uokno.h"

namespace {

// No canvas and no painter take part: the layout pass of OdswiezOkno is all
// the queries need.
OknoPainter& bezMalowania()
{
    // One painter serves all drawings and lives until the program ends, so the pointer each TOkno
    // holds stays valid.
    static OknoPainter painter;
    return painter;
}

} // namespace

TFxRysunek::TFxRysunek(const QByteArray& rys) : m_okno(std::make_unique<TOkno>(nullptr))
{
    m_okno->painter = &bezMalowania();
    // Drops the messages the drawing raises itself; a failed load is reported by the exception
    // below instead.
    m_okno->komunikat = [](int, const QString&) {};
    if (rys.isEmpty()) return;
    const TWynikOdczytu w = m_okno->LoadFormStream(rys);
    // Only Blad stops the load; with any other state the drawing is kept as read.
    if (w.stan == TWynikOdczytu::Blad) throw AppError(Translate(w.tekst, w.idTekstu));
}

// Defined here because unique_ptr needs the complete TOkno to delete it, and the header only
// declares that class.
TFxRysunek::~TFxRysunek() = default;

int TFxRysunek::szerokosc() const { return m_okno->szerokosc; }
int TFxRysunek::wysokosc() const { return m_okno->wysokosc; }
double TFxRysunek::DajPowPola(const QString& id) const { return m_okno->DajPowPola(id); }
int TFxRysunek::DajSzerPola(const QString& id) const { return m_okno->DajSzerPola(id); }
int TFxRysunek::DajWysPola(const QString& id) const { return m_okno->DajWysPola(id); }
int TFxRysunek::DajIloscSkrzydelOtwieranych() const { return m_okno->DajIloscSkrzydelOtwieranych(); }
int TFxRysunek::DajIloscSkrzydel(const QStringList& symbole) const { return m_okno->DajIloscSkrzydel(symbole); }
bool TFxRysunek::UstawZaluzje(const QString& id, int v) { return m_okno->UstawZaluzje(id, v); }
bool TFxRysunek::ustawSita(const QString& id, int v) { return m_okno->ustawSita(id, v); }
bool TFxRysunek::ustawSkrzydlo(const QString& id, const QString& symbol) { return m_okno->ustawSkrzydlo(id, symbol); }
QString TFxRysunek::getSkrzydlo(const QString& id) const { return m_okno->getSkrzydlo(id); }
int TFxRysunek::TypOkna() const { return int(m_okno->TypOkna()); }
bool TFxRysunek::bylaZmiana() const { return m_okno->bylaZmiana; }

int TFxRysunek::katy()
{
    m_okno->OdswiezOkno();
    return m_okno->katy();
}

QByteArray TFxRysunek::zapisz() const
{
    QByteArray rys;
    m_okno->SaveToStream(rys);
    return rys;
}
