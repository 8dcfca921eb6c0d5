#pragma once
// The drawing of a window position as the formulas use it: loaded from the
// OKNO.RYS stream, measured, changed and written back as a stream. Nothing is
// painted; the layout pass gives what the queries need.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class TOkno;

class TFxRysunek {
public:
    // An empty stream gives an empty drawing (size 0, no fields); a stream
    // that cannot be read raises AppError with the drawing stream's message.
    explicit TFxRysunek(const QByteArray& rys);
    ~TFxRysunek();
    TFxRysunek(const TFxRysunek&) = delete;
    TFxRysunek& operator=(const TFxRysunek&) = delete;

    int szerokosc() const;
    int wysokosc() const;
    double DajPowPola(const QString& id) const;
    int DajSzerPola(const QString& id) const;
    int DajWysPola(const QString& id) const;
    int DajIloscSkrzydelOtwieranych() const;
    int DajIloscSkrzydel(const QStringList& symbole) const;
    // False (nothing changed) when no field has the id; ustawSkrzydlo also
    // for a symbol it does not know.
    bool UstawZaluzje(const QString& id, int v);
    bool ustawSita(const QString& id, int v);
    bool ustawSkrzydlo(const QString& id, const QString& symbol);
    QString getSkrzydlo(const QString& id) const;
    int TypOkna() const;
    bool bylaZmiana() const;
    // Refreshes the drawing, then counts its slanted frame corners.
    int katy();
    // The drawing as a stream.
    QByteArray zapisz() const;

private:
    std::unique_ptr<TOkno> m_okno;
};
