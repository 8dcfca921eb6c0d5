#include "documents/window/DokumentLogika.h"

#include "common/Translate.h"

const QStringList& AkcjeDokumentu()
{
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
    return typDok;
}

TDokumentStan PoliczStanDokumentu(const TDokumentStanWe& we)
{
    TDokumentStan s;
    const bool oferta = we.typDok == tdOferta;
    const bool zam = we.typDok == tdZamowienie;
    s.widoczna[dzOgolne] = true;
    s.widoczna[dzOferta] = oferta;
    s.widoczna[dzZam] = zam;
    s.widoczna[dzZlec] = zam;
    s.widoczna[dzZamUslug] = zam && !we.uslugiDoZam;
    for (int i = 0; i < kDokZakladek; ++i) s.tytul[i] = ZakladkaDokumentuTytul(TDokZakladka(i));
    if (oferta) s.tytul[dzOferta] = Translate(QStringLiteral("Oferta nr"), 229) + ' ' + we.nr;
    if (zam) s.tytul[dzZam] = Translate(QStringLiteral("Zamówienie nr"), 211) + ' ' + we.nr;
    if (!we.uslugiDoZam && we.jestZamUslug)
        s.tytul[dzZamUslug] = Translate(QStringLiteral("Zamówienie usług nr"), 212) + ' ' + we.nrZamUslug;
    if (we.jestZlecenie)
        s.tytul[dzZlec] = Translate(QStringLiteral("Zlecenie do produkcji nr"), 545) + ' ' + we.nrZlecenie;

    for (const QString& a : AkcjeDokumentu()) s.wlaczone.insert(a);
    auto set = [&s](const QString& a, bool on) {
        if (on) s.wlaczone.insert(a); else s.wlaczone.remove(a);
    };
    // Printing shows what is stored: nothing while changes are unsaved.
    const QStringList druk = {"podglad_Action", "Drukuj_Action", "Word_Action", "WordEmail_Action",
                              "pdf_Action", "PDFemail_action", "Wyslij_Action"};
    set("Zapisz_Action", we.bylaZmiana);
    for (const QString& a : druk) set(a, !we.bylaZmiana);
    s.jezykWlaczony = !we.bylaZmiana;

    // A child that does not exist has no texts and nothing to print.
    set("ZlecWstep_Action", we.jestZlecenie);
    set("ZlecZakoncz_Action", we.jestZlecenie);
    set("Wyslij_Action", we.jestZlecenie && !we.bylaZmiana);
    set("UslugiWstep_action", we.jestZamUslug);
    set("Uslugizakoncz_action", we.jestZamUslug);
    const bool dziecko = we.zakladka == dzZlec || we.zakladka == dzZamUslug;
    if (dziecko) {
        const bool jest = we.zakladka == dzZlec ? we.jestZlecenie : we.jestZamUslug;
        set("Opcej_Action", jest);
        for (const QString& a : druk) {
            if (a == QLatin1String("Wyslij_Action") && we.zakladka == dzZamUslug) continue;
            set(a, jest && !we.bylaZmiana && s.wlaczona(a));
        }
    }

    // The positions.
    const int wierszeAktywne = we.pozycje == dpOkna ? we.okna : we.pozycje == dpDodatki ? we.dodatki : we.uslugi;
    const bool oknaTab = we.pozycje == dpOkna;
    set("Zmiana_Action", we.okna > 0);
    set("Rysunek_action", we.okna > 0 && oknaTab);
    set("opis_Action", we.okna > 0 && oknaTab);
    set("RabatCalosc_Action", we.okna > 0 || we.dodatki > 0 || we.uslugi > 0);
    set("ZapiszOkno_Action", oknaTab && we.okna > 0);
    set("otworzOkno_Action", oknaTab);
    for (const char* a : {"Edit_Action", "Del_Action", "Kopiuj_Action", "RabatElement_Action", "rabat_Action"})
        set(a, wierszeAktywne > 0);

    s.nakWidoczne = we.rollerShutterExtras;
    set("nakprow_Action", we.rollerShutterExtras);
    set("Nakskrz_Action", we.rollerShutterExtras);

    for (const QString& a : we.bezObslugi) s.wlaczone.remove(a);
    return s;
}
