/*
 * Connects the launcher's invoice button, the browser's register hook and the invoice window's
 * printing to the code that carries them out. Printing works on the invoice object handed in by
 * the caller and takes the document kind and title from its current header. The lambdas that open
 * windows keep a pointer to the services, which must live as long as they can be called.
 */
#include "app/FakturyProgramu.h"

#include "app/DokumentyProgramu.h"
#include "app/UMainZorva500.h"
#include "documents/model/DokumentHooks.h"
#include "documents/window/UBazDok.h"
#include "documents/invoices/UFaktura.h"
#include "printing/UDokPrint.h"
#include "printing/UOkres.h"

#include <QWidget>

void InstalujFaktury(TFMainZorva500& okno, TDokumentMainServices& uslugi)
{
    TDokumentMainServices* u = &uslugi;
    okno.onFaktura = [u](QWidget* owner) { PokazBazeDokumentow(*u, owner, tdFaktura); };

    TDokumentHooks& h = DokumentHooks();
    // The register of the browser's customer filter (none: every customer).
    h.okres = [u](QWidget* owner) {
        // An owner that is not the document browser gives a null cast, and -1 then stands for no
        // customer.
        const auto* baza = qobject_cast<const TFBazDok*>(owner);
        OtworzOkres(owner, *u, baza ? baza->KLIENT_ID : -1);
    };

    TFakturaHooks& f = FakturaHooks();
    f.drukuj = [](QWidget* owner, TFakturaLogika& faktura, TFakturaWydruk wydruk) {
        // The invoice prints from the invoice window's own header, lines and totals.
        TFDokPrint druk(owner, DokPrintSources::fromFaktura(faktura));
        // TYP 2 prints as a WZ, while other values print as an invoice. The title ends in the
        // joined number: NR1 "5/" and NR2 "2024" give "5/2024".
        const bool wz = faktura.Faktura_IBQ.field(QStringLiteral("TYP")).asInteger() == 2;
        druk.SetTypWydruku(wz ? tdWz : tdFaktura);
        druk.tytul = TFakturaLogika::Widok(wz ? ftWZ : ftFaktura).tytul + QLatin1Char(' ') +
                     faktura.Faktura_IBQ.field(QStringLiteral("NR1")).asString() +
                     faktura.Faktura_IBQ.field(QStringLiteral("NR2")).asString();
        const TprintMode tryb = wydruk == TFakturaWydruk::Podglad ? pmPreview
                                : wydruk == TFakturaWydruk::Drukuj ? pmPrint
                                                                   : pmSaveDocOpenDialog;
        druk.drukuj(tryb);
        if (tryb == pmPreview)
            druk.exec();
    };
    okno.enableActions();
}
