#include "app/DokumentyProgramu.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

#include "app/UMainZorva500.h"
#include "common/Common.h"
#include "documents/DokumentDM.h"
#include "documents/UBazDok.h"
#include "platform/ui/MessageService.h"
#include "printing/UDokPrint.h"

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

QStringList PolecenieEmail(const QString& plik, const QString& adres)
{
    QStringList args{QStringLiteral("--attach"), plik};
    if (!adres.trimmed().isEmpty()) args << adres.trimmed();
    return args;
}

namespace {

// A file in the temporary folder named after the open document.
QString plikTymczasowy(TTypDok typ, const QString& rozszerzenie)
{
    QString nr;
    if (FDokumentDM) {
        zdb::Dataset& d = typ == tdZamUslug ? FDokumentDM->ZamUslug_IBQ
                          : typ == tdZlecenie ? FDokumentDM->Zlecenie_IBQ
                                              : FDokumentDM->Dokument_IBQ;
        if (d.isOpen() && !d.isEmpty())
            nr = d.field(QStringLiteral("NR1")).asString() + d.field(QStringLiteral("NR2")).asString();
    }
    nr.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    if (nr.isEmpty()) nr = QStringLiteral("dokument");
    return QDir(GetTempDir()).filePath(DocumentKindText(typ).replace(' ', '_') + '_' + nr + rozszerzenie);
}

}  // namespace

void InstalujDokumenty(TFMainZorva500& okno, TDokumentMainServices& uslugi)
{
    TDokumentMainServices* u = &uslugi;
    okno.onOferty = [u](QWidget* owner) { PokazBazeDokumentow(*u, owner, tdOferta); };
    okno.onZamowienia = [u](QWidget* owner) { PokazBazeDokumentow(*u, owner, tdZamowienie); };

    TDokumentHooks& h = DokumentHooks();
    h.drukuj = [](QWidget* owner, TTypDok typ, TDokWydruk wydruk, QString& plik) {
        TFDokPrint druk(owner);
        FDokPrint = &druk;
        struct Zwolnij {
            ~Zwolnij() { FDokPrint = nullptr; }
        } zwolnij;
        druk.SetTypWydruku(typ);
        const TprintMode tryb = TrybWydruku(wydruk);
        if (tryb == pmSaveDoc) druk.FileName = plikTymczasowy(typ, QStringLiteral(".docx"));
        if (tryb == pmSavePdf) druk.FileName = plikTymczasowy(typ, QStringLiteral(".pdf"));
        druk.drukuj(tryb);
        if (tryb == pmPreview) druk.exec();
        plik = druk.FileName;
        return true;
    };
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty()) {
        h.wyslijPoczta = [](const QString& plik, const QString& adres) {
            if (!QProcess::startDetached(QStringLiteral("xdg-email"), PolecenieEmail(plik, adres)))
                platform::messageService().show(platform::MessageIcon::Error, QStringLiteral("Error..."),
                                                QStringLiteral("xdg-email: ") + plik);
        };
    }
    okno.enableActions();
}
