/*
 * Works out what the document window shows and allows, and reads the data for it from the module's
 * datasets. CzytajStanDokumentu collects kind, numbers, children and row counts; once the window
 * has added its tabs and options, PoliczStanDokumentu turns them into enabled actions, visible
 * tabs and captions. AkcjeBezObslugi supplies the actions that must stay off whatever the document
 * holds. The side panel follows the same split, with CzytajPodgladOkna reading and WierszePodgladu
 * laying out the rows. The remaining routines pick the text an action edits, the kind a printout
 * uses and the offer copy made on the way to an order.
 */
#include "documents/window/DokumentLogika.h"

#include <memory>

#include "common/Translate.h"
#include "common/UKopiuj.h"
#include "documents/model/DokumentDM.h"
#include "platform/db/Dataset.h"

const QStringList& AkcjeDokumentu()
{
    // These strings are compared with case, and the endings vary between "_Action" and "_action",
    // so each name has to be spelled here exactly as in the rules below. A name missing from the
    // list starts out disabled.
    static const QStringList all = {
        "New_Action", "Edit_Action", "Del_Action", "Kopiuj_Action", "RabatCalosc_Action", "rabat_Action",
        "RabatElement_Action", "Zmiana_Action", "Vat_Action", "Waluta_Action", "Rysunek_action", "opis_Action",
        "ZapiszOkno_Action", "otworzOkno_Action", "MoveUp_Action", "moveDown_Action", "WycenWszystko_Action",
        "FakturaOkna_action", "Wz_Action", "FakturaUsl_Action", "Oferta_Action", "OfertaZam_action", "Zam_Action",
        "ZamUslug_Action", "Zlecenie_Action", "Wstep_Action", "Zakoncz_Action", "Umowa_Action",
        "UslugiWstep_action", "Uslugizakoncz_action", "ZlecWstep_Action", "ZlecZakoncz_Action",
        "Podsumowanie_Action", "Opcej_Action", "podglad_Action", "Drukuj_Action", "Word_Action",
        "WordEmail_Action", "pdf_Action", "PDFemail_action", "Wyslij_Action", "nakprow_Action", "Nakskrz_Action",
        "Zapisz_Action", "Klient_Action", "odswiez_Action1", "Zamknij_Action", "debuginfo"};
    return all;
}

QString ZakladkaDokumentuTytul(TDokZakladka z)
{
    switch (z) {
    case dzOgolne: return Translate(QStringLiteral("Ogólne"), 511);
    case dzOferta: return Translate(QStringLiteral("Oferta"), 22);
    case dzZam: return Translate(QStringLiteral("Zamówienie"), 25);
    case dzZamUslug: return Translate(QStringLiteral("Zamówienie usług"), 29);
    case dzZlec: return Translate(QStringLiteral("Zlecenie do produkcji"), 250);
    }
    // Reached only by a value outside the enumeration, since each tab returns above.
    return QString();
}

TTypDok AktywnyTypDok(TDokZakladka zakladka, TTypDok typDok)
{
    switch (zakladka) {
    case dzOferta: return tdOferta;
    case dzZam: return tdZamowienie;
    case dzZamUslug: return tdZamUslug;
    case dzZlec: return tdZlecenie;
    case dzOgolne: break;
    }
    // The general tab has no kind of its own and ends here, as does a value outside the
    // enumeration.
    return typDok;
}

// Starts from every action enabled and narrows the set step by step. The order matters: unsaved
// changes are applied first, then the children and the active tab, then the positions, and the
// uninstalled actions are taken out last so that no earlier rule can bring them back.
TDokumentStan PoliczStanDokumentu(const TDokumentStanWe& we)
{
    TDokumentStan s;
    const bool oferta = we.typDok == tdOferta;
    const bool zam = we.typDok == tdZamowienie;
    s.widoczna[dzOgolne] = true;
    s.widoczna[dzOferta] = oferta;
    s.widoczna[dzZam] = zam;
    // An order shows the production tab even before a production order exists; the caption then
    // stays without a number.
    s.widoczna[dzZlec] = zam;
    // Services that are part of the order have no separate service order to show, so their tab is
    // hidden.
    s.widoczna[dzZamUslug] = zam && !we.uslugiDoZam;
    // A text of the language file may end in the blank that pads it to an even
    // length; the number follows after exactly one blank, and a tab ends in no blank.
    for (int i = 0; i < kDokZakladek; ++i) s.tytul[i] = ZakladkaDokumentuTytul(TDokZakladka(i)).trimmed();
    // "Oferta nr " with "12/KR" becomes "Oferta nr 12/KR". The outer trim drops the blank that an
    // empty number would leave at the end.
    const auto nr = [](const QString& napis, const QString& numer) { return (napis.trimmed() + ' ' + numer).trimmed(); };
    if (oferta) s.tytul[dzOferta] = nr(Translate(QStringLiteral("Oferta nr"), 229), we.nr);
    if (zam) s.tytul[dzZam] = nr(Translate(QStringLiteral("Zamówienie nr"), 211), we.nr);
    if (!we.uslugiDoZam && we.jestZamUslug)
        s.tytul[dzZamUslug] = nr(Translate(QStringLiteral("Zamówienie usług nr"), 212), we.nrZamUslug);
    if (we.jestZlecenie)
        s.tytul[dzZlec] = nr(Translate(QStringLiteral("Zlecenie do produkcji nr"), 545), we.nrZlecenie);

    // A new name in AkcjeDokumentu is therefore enabled by default until a rule here switches it
    // off.
    for (const QString& a : AkcjeDokumentu()) s.wlaczone.insert(a);
    auto set = [&s](const QString& a, bool on) {
        if (on) s.wlaczone.insert(a); else s.wlaczone.remove(a);
    };
    // Printing shows what is stored: nothing while changes are unsaved.
    const QStringList druk = {"podglad_Action", "Drukuj_Action", "Word_Action", "WordEmail_Action",
                              "pdf_Action", "PDFemail_action", "Wyslij_Action"};
    set("Zapisz_Action", we.bylaZmiana);
    // Saving and printing are opposites here: with unsaved changes only the first is enabled,
    // without them only the second.
    for (const QString& a : druk) set(a, !we.bylaZmiana);
    s.jezykWlaczony = !we.bylaZmiana;

    // A child that does not exist has no texts and nothing to print.
    set("ZlecWstep_Action", we.jestZlecenie);
    set("ZlecZakoncz_Action", we.jestZlecenie);
    set("Wyslij_Action", we.jestZlecenie && !we.bylaZmiana);
    set("UslugiWstep_action", we.jestZamUslug);
    set("Uslugizakoncz_action", we.jestZamUslug);
    // On these two tabs the user looks at a child order, so options and printing depend on whether
    // that child exists.
    const bool dziecko = we.zakladka == dzZlec || we.zakladka == dzZamUslug;
    if (dziecko) {
        const bool jest = we.zakladka == dzZlec ? we.jestZlecenie : we.jestZamUslug;
        set("Opcej_Action", jest);
        for (const QString& a : druk) {
            // Sending concerns the production order, so on the services tab it keeps the state set
            // above from jestZlecenie.
            if (a == QLatin1String("Wyslij_Action") && we.zakladka == dzZamUslug) continue;
            set(a, jest && !we.bylaZmiana && s.wlaczona(a));
        }
    }

    // The positions.
    const int wierszeAktywne = we.pozycje == dpOkna ? we.okna : we.pozycje == dpDodatki ? we.dodatki : we.uslugi;
    // Drawing, description and the window file actions work on the windows list, so they need its
    // tab active; opening a window from a file is allowed there even when the list is empty.
    const bool oknaTab = we.pozycje == dpOkna;
    set("Zmiana_Action", we.okna > 0);
    set("Rysunek_action", we.okna > 0 && oknaTab);
    set("opis_Action", we.okna > 0 && oknaTab);
    set("RabatCalosc_Action", we.okna > 0 || we.dodatki > 0 || we.uslugi > 0);
    set("ZapiszOkno_Action", oknaTab && we.okna > 0);
    set("otworzOkno_Action", oknaTab);
    // These act on the current row of the active list, so 3 windows do not enable them while an
    // empty add-ons tab is in front.
    for (const char* a : {"Edit_Action", "Del_Action", "Kopiuj_Action", "RabatElement_Action", "rabat_Action"})
        set(a, wierszeAktywne > 0);

    s.nakWidoczne = we.rollerShutterExtras;
    set("nakprow_Action", we.rollerShutterExtras);
    set("Nakskrz_Action", we.rollerShutterExtras);

    // Must stay after all the other rules, because set() can insert an action again.
    for (const QString& a : we.bezObslugi) s.wlaczone.remove(a);
    return s;
}

QSet<QString> AkcjeBezObslugi(const TDokumentHooks& h)
{
    QSet<QString> bez;
    // Printing is the base of the mailed variants too, so without it all seven go. Without mail
    // alone, preview, print, Word and PDF remain.
    if (!h.drukuj)
        bez.unite({"podglad_Action", "Drukuj_Action", "Word_Action", "WordEmail_Action", "pdf_Action",
                   "PDFemail_action", "Wyslij_Action"});
    if (!h.wyslijPoczta) bez.unite({"WordEmail_Action", "PDFemail_action", "Wyslij_Action"});
    if (!h.podsumowanie) bez.insert("Podsumowanie_Action");
    if (!h.opcje) bez.insert("Opcej_Action");
    if (!h.naklejki) bez.unite({"nakprow_Action", "Nakskrz_Action"});
    if (!h.edytor)
        bez.unite({"Wstep_Action", "Zakoncz_Action", "Umowa_Action", "UslugiWstep_action", "Uslugizakoncz_action",
                   "ZlecWstep_Action", "ZlecZakoncz_Action"});
    return bez;
}

bool KopiujOferteDoZamowienia(const QVariant& kopiaOferty)
{
    return kopiaOferty.toInt() == 1;
}

// The export runs at once, so the returned function imports the offer as it stood at this call,
// whatever happens to it before the customer is known.
std::function<void(int klientId)> KopiaOferty(zdb::Database& db, QObject* owner, int dokumentId)
{
    // Shared ownership keeps the exported data alive after this function returns, and lets the
    // std::function that captures it be copied.
    auto k = std::make_shared<TKopiuj>(db, owner);
    k->nowyNumer = false;
    k->ZapiszDokument(dokumentId, QString());
    return [k](int klientId) {
        k->KLIENT_ID = klientId;
        k->otworz(QString(), DocumentTransferTables());
    };
}

std::optional<TDokTekst> TekstAkcji(const QString& akcja, bool oferta)
{
    using W = TDokTekstWiersz;
    using R = TEdytorRodzaj;
    const R dok = oferta ? R::Oferta : R::Zamowienie;
    // The table is built on each call because the editor kind and template of the first two
    // entries depend on `oferta`; the others are the same for offers and orders.
    const struct {
        const char* akcja;
        W wiersz;
        const char* pole;
        R rodzaj;
        const char* wzor;
    } defs[] = {
        {"Wstep_Action", W::Dokument, "wstep", dok, oferta ? "OFERTA_WSTEP" : "ZAM_WSTEP"},
        {"Zakoncz_Action", W::Dokument, "zakonczenie", dok, oferta ? "OFERTA_ZAKONCZ" : "ZAM_ZAKONCZ"},
        {"Umowa_Action", W::Dokument, "umowa", R::Umowa, "UMOWA"},
        {"UslugiWstep_action", W::ZamUslug, "wstep", R::ZamUslug, "ZAMUSLUG_WSTEP"},
        {"Uslugizakoncz_action", W::ZamUslug, "zakonczenie", R::ZamUslug, "ZAMUSLUG_ZAKONCZ"},
        {"ZlecWstep_Action", W::Zlecenie, "wstep", R::Zlecenie, "ZLEC_WSTEP"},
        {"ZlecZakoncz_Action", W::Zlecenie, "zakonczenie", R::Zlecenie, "ZLEC_ZAKONCZ"},
    };
    for (const auto& d : defs)
        if (akcja == QLatin1String(d.akcja))
            return TDokTekst{d.wiersz, QString::fromLatin1(d.pole), d.rodzaj, QString::fromLatin1(d.wzor)};
    return std::nullopt;
}

// Two sashes with 3 features and 1 feature, plus one add-on, give 11 rows: 5 for the first sash, a
// separator, 3 for the second, a blank row and the add-on. The blank row is added even when there
// are no sashes or add-ons.
QList<QPair<QString, QString>> WierszePodgladu(const TPodgladOkna& p)
{
    QList<QPair<QString, QString>> wiersze;
    const QString system = Translate(QStringLiteral("?"), 97);
    const QString typ = Translate(QStringLiteral("Typ"), 98);
    for (qsizetype i = 0; i < p.skrzydla.size(); ++i) {
        const TSkrzydloPodgladu& s = p.skrzydla[i];
        if (i > 0) wiersze << qMakePair(QStringLiteral(" "), QStringLiteral(" "));   // the line " = "
        wiersze << qMakePair(system, s.system);
        wiersze << qMakePair(typ, s.typ + QStringLiteral("  ") + s.szerWys);
        wiersze << s.cechy;
    }
    wiersze << qMakePair(QStringLiteral(" "), QString());
    const QString dodatek = Translate(QStringLiteral("Dodatek"), 506);
    for (const QString& d : p.dodatki) wiersze << qMakePair(dodatek, d);
    return wiersze;
}

// Values are fetched by row index with valueAt and the cursors stay where they are, so filling the
// panel does not disturb the lists the user is working in.
TPodgladOkna CzytajPodgladOkna(TFDokumentDM& d)
{
    TPodgladOkna p;
    // Without a current window the panel is empty, even if the sash lists still hold rows.
    if (!d.Okno_IBQ.isOpen() || d.Okno_IBQ.isEmpty()) return p;
    zdb::Dataset& s = d.Skrzydlo_IBQ;
    zdb::Dataset& c = d.SkrzydloCecha_IBQ;
    auto biezacy = [](zdb::Dataset& ds, const char* f) {
        return ds.isOpen() ? ds.valueAt(ds.recNo(), ds.fieldIndex(QString::fromLatin1(f))).toString() : QString();
    };
    p.opis = biezacy(d.Okno_IBQ, "_opis");
    p.widok = biezacy(d.Okno_IBQ, "_widok");
    p.sysTyp = biezacy(s, "_systyp");
    if (s.isOpen()) {
        const int id = s.fieldIndex(QStringLiteral("SKRZYDLO_ID"));
        const int system = s.fieldIndex(QStringLiteral("_system"));
        const int typ = s.fieldIndex(QStringLiteral("_typ"));
        const int szerWys = s.fieldIndex(QStringLiteral("_SzerWys"));
        // The -1 is never used as a column, because features are read only while their list is
        // open.
        const int cecha = c.isOpen() ? c.fieldIndex(QStringLiteral("CECHA_NAZWA")) : -1;
        const int cennik = c.isOpen() ? c.fieldIndex(QStringLiteral("CENNIK_NAZWA")) : -1;
        for (int r = 0; r < s.recordCount(); ++r) {
            TSkrzydloPodgladu k;
            k.system = s.valueAt(r, system).toString();
            k.typ = s.valueAt(r, typ).toString();
            k.szerWys = s.valueAt(r, szerWys).toString();
            if (c.isOpen()) {
                // The current sash's features as its list shows them (an
                // edit included); another sash's as its list would.
                if (r == s.recNo()) {
                    // The features list follows the current sash, so its loaded rows belong to
                    // this one; the other sashes are looked up by their SKRZYDLO_ID.
                    for (int f = 0; f < c.recordCount(); ++f)
                        k.cechy << qMakePair(c.valueAt(f, cecha).toString(), c.valueAt(f, cennik).toString());
                } else {
                    for (const auto& w : c.valuesOfKey(s.valueAt(r, id), {cecha, cennik}))
                        k.cechy << qMakePair(w[0].toString(), w[1].toString());
                }
            }
            p.skrzydla << k;
        }
    }
    zdb::Dataset& dod = d.oknododatek_ibq;
    if (dod.isOpen()) {
        const int nazwa = dod.fieldIndex(QStringLiteral("_nazwa"));
        for (int r = 0; r < dod.recordCount(); ++r) p.dodatki << dod.valueAt(r, nazwa).toString();
    }
    return p;
}

namespace {

// Joins the two parts with nothing between, since the suffix brings its own separator: 123 and
// "/KR/2019" give "123/KR/2019". A missing row gives an empty number.
QString nrDokumentu(zdb::Dataset& ds)
{
    if (!ds.isOpen() || ds.isEmpty()) return QString();
    return ds.field(QStringLiteral("NR1")).asString() + ds.field(QStringLiteral("NR2")).asString();
}

}  // namespace

TDokumentStanWe CzytajStanDokumentu(TFDokumentDM& d)
{
    TDokumentStanWe we;
    const bool open = d.Dokument_IBQ.isOpen() && !d.Dokument_IBQ.isEmpty();
    // The kind is asked of the module only when there is a header row; otherwise the state falls
    // back to an offer.
    we.typDok = open ? d.TypDok() : tdOferta;
    we.uslugiDoZam = open && d.UslugiDoZam() == 1;
    we.nr = nrDokumentu(d.Dokument_IBQ);
    we.jestZamUslug = d.ZamUslug_IBQ.isOpen() && !d.ZamUslug_IBQ.isEmpty();
    we.nrZamUslug = nrDokumentu(d.ZamUslug_IBQ);
    we.jestZlecenie = d.Zlecenie_IBQ.isOpen() && !d.Zlecenie_IBQ.isEmpty();
    we.nrZlecenie = nrDokumentu(d.Zlecenie_IBQ);
    // A closed list counts as 0 rows, which keeps its actions disabled.
    we.okna = d.Okno_IBQ.isOpen() ? d.Okno_IBQ.recordCount() : 0;
    we.dodatki = d.Dodatek_IBQ.isOpen() ? d.Dodatek_IBQ.recordCount() : 0;
    we.uslugi = d.Usluga_IBQ.isOpen() ? d.Usluga_IBQ.recordCount() : 0;
    return we;
}

TDokDruk DrukDokumentu(TDokWydruk w, TTypDok aktywny)
{
    TDokDruk d;
    d.doProducenta = w == TDokWydruk::Wyslij;
    // Sending ignores the active tab: from the order's tab it still prints tdZlecenie, with both
    // the mail and the producer flags set.
    d.typ = d.doProducenta ? tdZlecenie : aktywny;
    d.poczta = w == TDokWydruk::WordEmail || w == TDokWydruk::PdfEmail || d.doProducenta;
    return d;
}

QString AdresProducenta(TFDokumentDM& dm)
{
    zdb::Dataset& p = dm.Producent_IBQ;
    // The column is checked as well as the row, so a producer query without EMAIL gives an empty
    // address.
    if (p.isOpen() && !p.isEmpty() && p.hasField(QStringLiteral("EMAIL")))
        return p.field(QStringLiteral("EMAIL")).asString().trimmed();
    return QString();
}
