/*
 * Fills the launcher's callbacks and the global document hooks with lambdas, so that document
 * windows can print, mail, edit texts and print labels without calling those modules themselves. A
 * print request arrives as a TDokWydruk, is turned into a print mode and, for the two modes that
 * save a file for sending, also into a path in the temporary folder. That path goes back to the
 * caller, and the mail hook takes such a path as its attachment. The lambdas keep a plain pointer
 * to the services object, so it must outlive the launcher's callbacks and the hooks.
 */
#include "app/DokumentyProgramu.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

#include "app/UMainZorva500.h"
#include "common/ChildProgram.h"
#include "common/Common.h"
#include "common/Slowniki.h"
#include "documents/model/DokumentDM.h"
#include "documents/window/UBazDok.h"
#include "documents/customers/UKlient.h"
#include "platform/ui/MessageService.h"
#include "printing/UDokPrint.h"
#include "printing/UEdytor.h"
#include "printing/UNakProw.h"
#include "printing/UNakSkrz.h"
#include "printing/UOpcje.h"
#include "printing/UPodsumowanie.h"

// Wyslij shares pmSavePdf with PdfEmail, so both get a generated .pdf name in the drukuj hook. A
// value outside the listed cases ends in pmTest.
TprintMode TrybWydruku(TDokWydruk wydruk)
{
    switch (wydruk) {
    case TDokWydruk::Podglad: return pmPreview;
    case TDokWydruk::Drukuj: return pmPrint;
    case TDokWydruk::Word: return pmSaveDocOpenDialog;
    case TDokWydruk::WordEmail: return pmSaveDoc;
    case TDokWydruk::Pdf: return pmSavePdfOpenDialog;
    case TDokWydruk::PdfEmail: return pmSavePdf;
    case TDokWydruk::Wyslij: return pmSavePdf;
    }
    return pmTest;
}

TTypEdytor RodzajEdytora(TEdytorRodzaj rodzaj)
{
    switch (rodzaj) {
    case TEdytorRodzaj::Oferta: return teOferta;
    case TEdytorRodzaj::Zamowienie: return teZam;
    case TEdytorRodzaj::Umowa: return teDocUmowa;
    case TEdytorRodzaj::ZamUslug: return teZamUsl;
    case TEdytorRodzaj::Zlecenie: return teZlec;
    }
    return teOferta;
}

// The file and the address are separate arguments. A blank address adds none, which leaves the
// recipient to be filled in by the user in the mail client.
QStringList PolecenieEmail(const QString& plik, const QString& adres)
{
    QStringList args{QStringLiteral("--attach"), plik};
    if (!adres.trimmed().isEmpty()) args << adres.trimmed();
    return args;
}

QString PlikWydrukuDoWyslania(TFDokumentDM& dm, TTypDok typ, const QString& rozszerzenie)
{
    QString nr;
    // Only service orders and job orders have datasets of their own here; other kinds take their
    // number from Dokument_IBQ.
    zdb::Dataset& d = typ == tdZamUslug ? dm.ZamUslug_IBQ : typ == tdZlecenie ? dm.Zlecenie_IBQ : dm.Dokument_IBQ;
    if (d.isOpen() && !d.isEmpty())
        nr = d.field(QStringLiteral("NR1")).asString() + d.field(QStringLiteral("NR2")).asString();
    // A slash in the number would otherwise act as a folder separator in filePath. NR1 "12/" with
    // NR2 "2024" becomes "12_2024", so the name ends in "_12_2024.pdf" for a PDF.
    nr.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    // Covers a closed or empty dataset as well as a document without a number.
    if (nr.isEmpty()) nr = QStringLiteral("dokument");
    return QDir(GetTempDir()).filePath(DocumentKindText(typ).replace(' ', '_') + '_' + nr + rozszerzenie);
}

void InstalujDokumenty(TFMainZorva500& okno, TDokumentMainServices& uslugi)
{
    TDokumentMainServices* u = &uslugi;
    okno.onOferty = [u](QWidget* owner) { PokazBazeDokumentow(*u, owner, tdOferta); };
    okno.onZamowienia = [u](QWidget* owner) { PokazBazeDokumentow(*u, owner, tdZamowienie); };
    // The customer register; its Dokumenty opens the browser on the customer's offers.
    okno.onKlienci = [u](QWidget* owner) {
        PokazKlientow(owner, u->IBDatabase1(), false, false, 0, nullptr, [u](TFKlient& lista) {
            lista.Uslugi = u;
            lista.dokumentyKlienta = [u](TFKlient& l, qint64 klientId) {
                // The customer window becomes the owner of the browser, and the id is narrowed to
                // the int the browser takes.
                PokazBazeDokumentow(*u, &l, tdOferta, static_cast<int>(klientId));
            };
        });
    };

    TDokumentHooks& h = DokumentHooks();
    h.drukuj = [](QWidget* owner, TFDokumentDM& dm, TTypDok typ, TDokWydruk wydruk, QString& plik) {
        TFDokPrint druk(owner, DokPrintSources::fromModule(dm));
        druk.SetTypWydruku(typ);
        const TprintMode tryb = TrybWydruku(wydruk);
        // Only the two plain save modes get a name here; the modes with a dialog keep whatever
        // name druk has.
        if (tryb == pmSaveDoc) druk.FileName = PlikWydrukuDoWyslania(dm, typ, QStringLiteral(".docx"));
        if (tryb == pmSavePdf) druk.FileName = PlikWydrukuDoWyslania(dm, typ, QStringLiteral(".pdf"));
        druk.drukuj(tryb);
        if (tryb == pmPreview) druk.exec();
        // Read after the run, so the caller receives the name druk holds at the end.
        plik = druk.FileName;
        return true;
    };
    // Assigned only when xdg-email is on the search path; otherwise the mail hook is left as it
    // was.
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty()) {
        h.wyslijPoczta = [](const QString& plik, const QString& adres) {
            if (!StartProgram(QStringLiteral("xdg-email"), PolecenieEmail(plik, adres)))
                platform::messageService().show(platform::MessageIcon::Error, QStringLiteral("Error..."),
                                                QStringLiteral("xdg-email: ") + plik);
        };
    }
    h.opcje = [](QWidget* owner, TFDokumentDM& dm, TTypDok typ) { PokazOpcjeWydruku(owner, dm, typ); };
    h.podsumowanie = [](QWidget* owner, TFDokumentDM& dm, TTypDok typ) { PokazPodsumowanie(owner, dm, typ); };

    // The text editor on a document's text, with the template of the data
    // language as its default text.
    h.edytor = [u](QWidget* owner, const TEdytorTekstu& r) {
        if (!r.dataSet) return false;
        // This local dataset lives until the editor has returned, so the template field taken from
        // it stays usable while the user edits. If the language row or the named field is missing,
        // wzor stays empty and the editor gets no default text.
        zdb::Dataset jezyk(u->IBDatabase1());
        TSlowniki::Jezyk(jezyk, u->WybranyJezyk());
        jezyk.open();
        std::optional<zdb::Field> wzor;
        if (!jezyk.isEmpty() && !r.wzorField.isEmpty() && jezyk.hasField(r.wzorField))
            wzor = jezyk.field(r.wzorField);
        return PokazEdytor(owner, *r.dataSet, r.dataField, RodzajEdytora(r.rodzaj), r.caption, wzor, {},
                           r.dokument ? DokPrintSources::fromModule(*r.dokument) : DokPrintSources())
            == QDialog::Accepted;
    };
    h.naklejki = [u](QWidget* owner, int dokumentId, bool prowadnice) {
        if (prowadnice) PokazNaklejkiProwadnic(owner, u->IBDatabase1(), QString::number(dokumentId));
        else PokazNaklejkiSkrzynek(owner, u->IBDatabase1(), QString::number(dokumentId));
    };
    okno.enableActions();
}
