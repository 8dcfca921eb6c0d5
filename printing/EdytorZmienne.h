#pragma once
// The decisions of the text editor that need no widget: the kinds of text, the
// placeholder menu with its categories, which categories a kind of text
// offers, the size box's reading and the template field behind a document text.

#include <QString>
#include <QStringList>
#include <vector>

// The kind of text being edited; decides the placeholder groups on offer.
enum TTypEdytor {
    teOferta = 0,
    teZam = 1,
    teZamUsl = 2,
    teZlec = 3,
    teUmowa = 4,
    teDocUmowa = 5,
    teFaktura = 6,
};

namespace edytor {

// One entry of the "Zmienne" menu. `menu` is the submenu path below
// "Zmienne" (empty for the top-level items); an entry without a caption is a
// separator. `kategoria` is the group the kinds of text enable or disable.
struct Zmienna {
    QStringList menu;
    QString caption;
    QString znacznik;
    QString kategoria;
    bool separator() const { return caption.isEmpty(); }
};

// The whole menu in order: top-level items, then Firma, Klient, Oferta,
// Zamówienie, Zamówienie usług, Zlecenie (with Producent) and Faktura/Wz.
const std::vector<Zmienna>& menuZmiennych();

// The text id of a caption of the "Zmienne" menu (an item or a submenu, with
// or without its "&"); 0 for none.
int tekstZmiennej(const QString& caption);

// The categories a kind of text does not offer.
QStringList wylaczoneKategorie(TTypEdytor typ);
bool kategoriaDostepna(TTypEdytor typ, const QString& kategoria);

// Preview and print of the text are offered for a document's contract only.
inline bool podgladDostepny(TTypEdytor typ) { return typ == teDocUmowa; }

// The size box: a number, otherwise the default size 10.
int rozmiarZPola(const QString& text);

// The sizes of the size box's list.
const QList<int>& rozmiaryCzcionki();

// The JEZYK column that holds the default text of a document's field
// ("WSTEP", "ZAKONCZENIE", "UMOWA") for a kind of text; empty when none.
QString poleWzoru(TTypEdytor typ, const QString& poleDokumentu);

}  // namespace edytor
