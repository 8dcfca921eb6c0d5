#pragma once
// What the document window and the document browser reach outside documents/,
// installed by app/. The print engine and the forms of printing/ are above
// documents/ (printing/ builds on it), so they can only come in this way. The
// mail client is app/'s choice (the program finds it). Forms of documents/
// itself (the position actions, the customer chooser, the invoice window) and
// the record transfer of common/ (TKopiuj) are called directly. An action
// whose hook is empty stays disabled and its key does nothing.

#include <QString>
#include <functional>

#include "common/Common.h"

class QWidget;
class TFDokumentDM;
namespace zdb { class Dataset; }

// What a printing action asks of the print engine.
enum class TDokWydruk { Podglad, Drukuj, Word, WordEmail, Pdf, PdfEmail, Wyslij };

// The kinds of text the template editor edits for a document.
enum class TEdytorRodzaj { Oferta, Zamowienie, Umowa, ZamUslug, Zlecenie };

// The text-template editor's request (the field and the template of the language row).
struct TEdytorTekstu {
    zdb::Dataset* dataSet = nullptr;
    QString dataField;      // "wstep", "zakonczenie", "umowa"
    TEdytorRodzaj rodzaj = TEdytorRodzaj::Oferta;
    QString wzorField;      // the template column of the language row
    QString caption;
    TFDokumentDM* dokument = nullptr;   // the document whose text it is (its contract is printed from it)
};

struct TDokumentHooks {
    // Up to printing/: the print engine (TFDokPrint) on the document of `dm`:
    // the output of `wydruk` for the kind; the file modes for e-mail put the
    // file's name into `plik`. Returns false when nothing was produced
    // (cancelled dialog).
    std::function<bool(QWidget* owner, TFDokumentDM& dm, TTypDok typ, TDokWydruk wydruk, QString& plik)> drukuj;
    // app/: hands a file to the desktop mail client, addressed to `adres`
    // (may be empty); installed only where the program finds one.
    std::function<void(const QString& plik, const QString& adres)> wyslijPoczta;
    // Up to printing/: the summary (TFPodsumowanie) of the document of `dm` for the kind.
    std::function<void(QWidget* owner, TFDokumentDM& dm, TTypDok typ)> podsumowanie;
    // Up to printing/: the print options (TFopcje) of the kind, for the document of `dm`.
    std::function<void(QWidget* owner, TFDokumentDM& dm, TTypDok typ)> opcje;
    // Up to printing/: the text-template editor (TFEdytor); true on OK.
    std::function<bool(QWidget* owner, const TEdytorTekstu& req)> edytor;
    // Up to printing/: the stickers of a document: guides (true) or boxes (false).
    std::function<void(QWidget* owner, int dokumentId, bool prowadnice)> naklejki;
    // Up to printing/: the invoice register report (TFOkres).
    std::function<void(QWidget* owner)> okres;
};

// The program's hooks (empty until the program installs them).
TDokumentHooks& DokumentHooks();
