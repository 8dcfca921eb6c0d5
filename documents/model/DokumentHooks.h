#pragma once
// Forms the document window and the document browser open but that live in
// other folders (printing, customers, text editor, invoices, record transfer)
// come in through these hooks, which the program installs. An action whose
// hook is empty stays disabled and its key does nothing.

#include <QString>
#include <functional>

#include "common/Common.h"

class QWidget;
class TFDokument;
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
    // The print engine on the document of `dm`: the output of `wydruk` for the
    // kind; the file modes for e-mail put the file's name into `plik`.
    // Returns false when nothing was produced (cancelled dialog).
    std::function<bool(QWidget* owner, TFDokumentDM& dm, TTypDok typ, TDokWydruk wydruk, QString& plik)> drukuj;
    // Hands a file to the desktop mail client, addressed to `adres` (may be empty).
    std::function<void(const QString& plik, const QString& adres)> wyslijPoczta;
    // The summary of the document of `dm` for the kind.
    std::function<void(QWidget* owner, TFDokumentDM& dm, TTypDok typ)> podsumowanie;
    // The print options of the kind, for the document of `dm`.
    std::function<void(QWidget* owner, TFDokumentDM& dm, TTypDok typ)> opcje;
    // The text-template editor; true on OK.
    std::function<bool(QWidget* owner, const TEdytorTekstu& req)> edytor;
    // The stickers of a document: guides (true) or boxes (false).
    std::function<void(QWidget* owner, int dokumentId, bool prowadnice)> naklejki;
    // The customer register as a chooser located on `klientId`; the chosen id, 0 when cancelled.
    std::function<int(QWidget* owner, int klientId)> wybierzKlienta;
    // The invoice window: type (TFakturaTyp), customer, invoice id, true for a new one.
    std::function<void(QWidget* owner, TFakturaTyp typ, int klientId, int fakturaId, bool nowa)> faktura;
    // The invoice register report.
    std::function<void(QWidget* owner)> okres;
    // Record transfer: a full copy of a document with a new number (its id);
    // saving a document to a file; opening a document file for a customer (its id),
    // reporting progress through `postep` (false from it stops the import).
    // `owner` is the window that asks; the question about a number that
    // exists already is shown over it.
    std::function<int(int dokumentId, int klientId)> kopiujDokument;
    std::function<void(int dokumentId, const QString& plik)> zapiszDokument;
    std::function<int(QWidget* owner, const QString& plik, int klientId,
                      const std::function<bool(qint64 done, qint64 total)>& postep)>
        otworzDokument;
    // Offer to order with KOPIA_OFERTY = 1: exports the offer into memory and
    // returns what imports it back as a separate offer for the customer.
    std::function<std::function<void(int klientId)>(QWidget* owner, int dokumentId)> kopiaOferty;
    // The handlers of the position actions, given to every new document window.
    std::function<void(TFDokument& okno)> pozycje;
};

// The program's hooks (empty until the program installs them).
TDokumentHooks& DokumentHooks();
