#pragma once
// The print engine without its window: binds the template blocks of a
// document kind, composes the printout into a rich-text document, paginates
// it and sends it to its output (printer, preview, DOCX, RTF, PDF). The
// preview window TFDokPrint (UDokPrint.h) wraps it; tests drive it directly
// with their own dialog answers.
//
// While an engine exists the interface language is the document's language,
// so every fixed text of the printout comes out in that language; the
// previous language comes back when the engine is destroyed, whatever the
// way out.

#include "common/Common.h"
#include "platform/richtext/Builder.h"
#include "platform/richtext/DocumentIO.h"
#include "platform/richtext/Paginator.h"
#include "documents/model/UDokumentSuma.h"
#include "printing/Podsumowanie.h"
#include "printing/TCechy.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
class TFDokumentDM;
class TFakturaLogika;
namespace zdb { class Dataset; }

// Output modes of drukuj.
enum TprintMode {
    pmTest = 0,               // compose and paginate only
    pmPrint = 1,              // print dialog, then printer
    pmPreview = 2,            // prepare the preview; the caller shows the window
    pmSaveDoc = 3,            // DOCX file FileName, no dialog
    pmSaveDocOpenDialog = 4,  // save dialog, DOCX or RTF by the chosen extension
    pmSavePdf = 5,            // PDF file FileName, no dialog
    pmSavePdfOpenDialog = 6,  // save dialog, then PDF
};

// Text ids of the engine's own messages and texts.
enum : int {
    kTxtStr = 332,                 // "Str."
    kTxtRazem = 333,               // "Razem"
    kTxtPodsumowanie = 334,        // "Podsumowanie"
    kTxtNotRtf = 9401,             // a stored text that is not RTF
    kTxtPictureLeftOut = 9402,     // a picture of a stored text that cannot be shown
    kTxtTextDamaged = 9403,        // a stored text that cannot be read
    kTxtUnknownExtension = 9404,   // save dialog: neither .docx nor .rtf
    kTxtCannotWrite = 9405,        // a file that cannot be written
    kTxtNoFileName = 9406,         // a save mode without a file name
    kTxtLogoDamaged = 9407,        // the firm logo cannot be read
    kTxtItemPictureLeftOut = 9408, // an item picture that cannot be read
    kTxtFileBlockNotRtf = 9409,    // "#FILE=" names a file that cannot be read as RTF
    kTxtNotAFile = 9412,           // ... because it is not a file
    kTxtFileTooLarge = 9413,       // ... because it is too large
    kTxtFileNotRtf = 9414,         // ... because it is not RTF
};

// The datasets the engine reads: those of a document data module and of the
// main module's services it works with.
struct DokPrintSources {
    zdb::Dataset* jezyk = nullptr;        // language row (current = document language): templates
    zdb::Dataset* ustawienia = nullptr;   // settings row: FIRMALOGO, FIRMANAGLOWEK
    zdb::Dataset* dokument = nullptr;     // the document row (Dokument_IBQ)
    zdb::Dataset* zamUslug = nullptr;     // its service order (ZamUslug_IBQ)
    zdb::Dataset* zlecenie = nullptr;     // its production order (Zlecenie_IBQ)
    zdb::Dataset* klient = nullptr;       // the customer (Klient_IBQ)
    zdb::Dataset* okno = nullptr;         // window positions (Okno_IBQ)
    zdb::Dataset* dodatek = nullptr;      // document add-ons (Dodatek_IBQ)
    zdb::Dataset* usluga = nullptr;       // services (Usluga_IBQ)
    zdb::Dataset* dokRabat = nullptr;     // document discounts (DokRabat_IBQ)
    zdb::Dataset* producent = nullptr;    // the producer (Producent_IBQ)
    zdb::Dataset* oknoRabat = nullptr;    // discounts of the current window (OknoRabat_IBQ)
    zdb::Dataset* skrzydlo = nullptr;     // sashes of the current window (Skrzydlo_IBQ)
    zdb::Dataset* skrzydloCecha = nullptr;   // features of the current sash (SkrzydloCecha_IBQ)
    zdb::Dataset* oknoDodatek = nullptr;  // add-ons of the current window (oknododatek_ibq)
    zdb::Dataset* dokOknaRabat = nullptr;     // document discounts on windows (DokOknaRabat_IBQ)
    zdb::Dataset* dokDodatkiRabat = nullptr;  // on add-ons (DokDodatkiRabat_IBQ)
    zdb::Dataset* dokUslugiRabat = nullptr;   // on services (DokUslugiRabat_IBQ)
    TFDokumentDM* module = nullptr;       // the totals and the second currency
    // The invoice printouts: the invoice header row (Faktura_IBQ of the invoice
    // window) and the gross of its totals, read when the markers are filled.
    zdb::Dataset* faktura = nullptr;
    std::function<Currency()> fakturaBrutto;
    // Its lines (FakturaEl_IBQ, with the amounts in the invoice currency) and
    // its totals per VAT rate.
    zdb::Dataset* fakturaEl = nullptr;
    const TElementSuma* fakturaSuma = nullptr;

    static DokPrintSources fromModule(TFDokumentDM& dm);
    // The open invoice of an invoice window, with the language and settings
    // rows of the main module's services.
    static DokPrintSources fromFaktura(TFakturaLogika& faktura);

    // The language a printout is composed in: JEZYK of the current language
    // row (the interface language when there is none).
    QString jezykDokumentu() const;
    // Which lists of the document a printout of `kind` covers.
    TPodsumowanieGrupy drukowaneListy(TTypDok kind) const;
};

// The answer of the print dialog.
struct PrintChoice {
    enum Range { AllPages, PageRange, Selection };
    Range range = AllPages;
    int fromPage = 1, toPage = 1;
    int copies = 1;
    bool collate = true;
};

// The job of a confirmed choice: a page range prints those pages, every other
// range all pages (the selection range prints nothing: callers stop before).
richtext::PrintJob PrintJobFor(const PrintChoice& choice, const QString& title);

enum class SaveDialogKind { Doc, Pdf };

// The dialogs the engine asks. Without a hook the dialog counts as cancelled.
struct DokPrintDialogs {
    // Asks for a file name preset with `preset`; false when cancelled.
    std::function<bool(SaveDialogKind kind, const QString& preset, QString& chosen)> saveFileName;
    // Shows the print dialog for `printer` (pages 1..pageCount, all selected);
    // false when cancelled.
    std::function<bool(QPrinter& printer, int pageCount, PrintChoice& choice)> choosePrinter;
};

// Sets the interface language code for its lifetime and then restores the previous one.
class InterfaceLanguageSwitch {
public:
    explicit InterfaceLanguageSwitch(const QString& code);
    ~InterfaceLanguageSwitch();
    InterfaceLanguageSwitch(const InterfaceLanguageSwitch&) = delete;
    InterfaceLanguageSwitch& operator=(const InterfaceLanguageSwitch&) = delete;
    const QString& previous() const { return m_old; }

private:
    QString m_old;
};

class DokPrintEngine {
public:
    explicit DokPrintEngine(const DokPrintSources& sources);
    ~DokPrintEngine();
    DokPrintEngine(const DokPrintEngine&) = delete;
    DokPrintEngine& operator=(const DokPrintEngine&) = delete;

    // The document kind of the printout; binds the template blocks.
    TTypDok TypWydruku() const { return FTypWydruku; }
    void SetTypWydruku(TTypDok kind);

    // Composes and outputs. Errors of the printer and of files propagate as AppError.
    void drukuj(TprintMode mode);

    // Set by the caller before drukuj where the mode needs them; the dialog
    // modes put the chosen name into FileName.
    QString FileName;
    QString tytul;   // document title and print job title
    QString autor;   // document author

    DokPrintDialogs dialogs;
    // How many characters of the body are laid out together on one layout
    // thread at least (smaller pieces lay a short printout out in parallel).
    int pieceChars = richtext::RichDocument::DefaultPieceChars;

    // The user's interface language; the printout is composed in the
    // document's (documentLanguage()), which is the interface language only
    // while a composition runs.
    const QString& old_lng() const { return m_uiLang; }
    const QString& documentLanguage() const { return m_docLang; }
    const QString& iniSection() const { return m_iniSection; }
    TprintMode printMode() const { return m_printMode; }
    zdb::Dataset* dokument_ds() const { return m_dokumentDs; }
    const DokPrintSources& sources() const { return m_src; }

    // The composed printout and its page count (after drukuj).
    richtext::RichDocument& rv() { return *m_rv; }
    int pageCount() const { return m_pageCount; }
    const richtext::Paginator& pages() const { return *m_pages; }
    TDokumentSuma& totals() { return *m_totals; }
    // The total of the printed document: the service order's, the production
    // order's or the offer's / order's own.
    const TElementSuma& sumaElementu() const;

    // Prints the composed printout through the print dialog: all pages or a
    // page range with the chosen copies and collation; the selection range and
    // a cancelled dialog print nothing. Answers whether anything was printed.
    bool printComposed();

    // Print options of the kind (user INI section iniSection()).
    bool DrukujWstep() const;
    bool DrukujZakonczenie() const;
    bool DrukujNaglowek() const;
    bool DrukujNaglowekStr() const;
    bool DrukujPodsumowanieNaOsobnejStronie() const;
    bool DrukujCeny() const;
    bool DrukujTylkoCenyNetto() const;
    bool DrukujCenyWalutaDodatkowa() const;
    bool DrukujCenyMarza() const;
    bool DrukujCenyCen() const;
    bool DrukujCechyIlosc() const;
    bool DrukujCechyCena() const;
    bool DrukujSymbol() const;
    bool DrukujOknoRabatDealerski() const;
    bool DrukujOknoRabat() const;
    bool DrukujOknoDoplata() const;
    bool DrukujWymiary() const;
    bool DrukujOknoWyposazenie() const;
    bool DrukujOknoBezPowtorzen() const;
    bool DrukujOknoOpis() const;
    bool jednoOknoNaStr() const;
    bool DrukujPowOkna() const;
    // Which lists of the document a printout of this kind covers.
    bool DrukowacOkna() const;
    bool DrukowacDodatki() const;
    bool DrukowacUslugi() const;

    // ---- Composition ---------------------------------------------------------
    // An offer, order, service order or production order.
    void PrzygotujWydruk();
    // The contract text of the document.
    void przygotujWydrukUmowa();
    // An invoice or delivery note: for now its header and footer blocks; the
    // invoice body is composed from the invoice window's data by later work.
    void PrzygotujWydrukFaktury();
    // The page header: firm logo and text, page number, kind and number.
    void PageHeaderLine();
    // One window block per row of the window positions, in order.
    void DrukujOkna();
    // The block of the current window position.
    void DrukujOkno();
    // Fills `cechy` from the sashes of the current window; item pictures go
    // into row 2 of the window block, numbered through `counter`.
    void BuildWindowFeatures(richtext::Table& block, int& counter);
    // The roller-shutter cut list of the current window into `cell`.
    void CutList(richtext::Content& cell);
    // The sum of the current window's sash areas (m²).
    double SashAreaTotal();
    // The windows summary table.
    void PodsumowanieOkien();
    // The add-on or service table of `rows` with the document discounts `rabaty`.
    void DrukujDodatki(zdb::Dataset* rows, zdb::Dataset* rabaty, const TElementSuma& suma);
    // The picture of an item (blob) into `target`, fitted into a box of `boxMm`,
    // preceded by "(number)" when number >= 0. A picture that cannot be read is
    // left out and the user is told once per printout, naming `item`. Answers
    // whether a picture was added.
    bool AddItemPicture(const QByteArray& blob, double boxMm, int number, richtext::Content& target,
                        const QString& item);

    // ---- Template markers -------------------------------------------------------
    // Every document marker of a header, intro, ending or contract block, after
    // the "#FILE=" directive. The block is a detached copy; nothing is stored.
    void FillPlaceholders(richtext::RichDocument& block);
    // The lines table of an invoice (10 columns, a row per VAT rate and a
    // totals row) or a delivery note (5 columns); appended to the printout
    // and answered. The lines are read without moving their dataset.
    std::shared_ptr<richtext::Table> InvoiceTable();
    // Every invoice marker of an invoice or delivery-note header or footer.
    void FillInvoicePlaceholders(richtext::RichDocument& block);
    // The "#FILE=path#" directive: the whole block becomes the RTF file.
    void InsertFileBlock(richtext::RichDocument& block);
    // Replaces every whole-word occurrence of `marker` by `value`.
    static int ReplacePlaceholder(const QString& marker, const QString& value, richtext::RichDocument& block);
    // The VAT summary: one row per rate and a totals row.
    void DrukujPodsumowanie();
    // Payment kind, dates, value, advance and what remains (not for offers).
    void PaymentBlock();

    // The money amount text of the printouts.
    static QString kwota(Currency c);
    // An amount into a cell, right-aligned, with its second-currency line
    // when that option is set.
    void kwotaDoKomorki(richtext::Content& cell, Currency c, int style);
    // The number of the printed document ("nr": NR1 followed by NR2).
    QString numerDokumentu() const;
    // The name of a document kind in the current (document) language.
    static QString nazwaDokumentu(TTypDok kind);
    // A text in the user's own interface language (for messages to the user).
    QString uiText(const QString& text, int id) const;

private:
    struct BlockSource {
        zdb::Dataset* ds = nullptr;
        QString field;
    };
    bool opcja(const char* key, bool def) const;
    bool hasOwnText(zdb::Dataset* ds, const QString& field) const;
    // Reads a block's stored RTF into `into`; a text that is not RTF is shown
    // as plain text and the user is told, and nothing is ever written back.
    void loadBlock(const BlockSource& src, richtext::RichDocument& into) const;
    // A block's stored text with its markers filled in (a detached copy).
    std::unique_ptr<richtext::RichDocument> filledBlock(const BlockSource& src, bool invoice);
    void appendBlock(const richtext::RichDocument& block, richtext::InsertAt where);
    // The filled block of `src` (invoice markers for invoices and delivery notes).
    void appendBlock(const BlockSource& src, richtext::InsertAt where);
    // Window block helpers.
    void windowPrices(richtext::Content& cell);
    void windowFeatures(richtext::Content& cell);
    void windowAddOns(richtext::Content& cell, richtext::Table& block, int& counter);
    void warnOnce(const QString& text);
    // A warning shown in the user's language, whose windows keep theirs while it is open.
    void warnUser(const QString& text) const;
    // The datasets whose calculated fields hold translated texts: read again
    // in the language that is current, by the printout and then by the windows.
    void recalcTranslatedFields() const;
    void outputToFile(TprintMode mode);
    void writeBytes(const QString& fileName, const QByteArray& data) const;
    void writePdfFile(const QString& fileName) const;
    QString requireFileName() const;
    zdb::Dataset* elementDataset() const;   // the printed document row (payment block)

    // The net and gross of a rate by the price option (list, with margin or cost
    // values), and after the document discount.
    Currency netto(const TVat& v) const;
    Currency brutto(const TVat& v) const;
    Currency nettoPoRabacie(const TVat& v) const;
    Currency bruttoPoRabacie(const TVat& v) const;

    // A printout of many windows takes and frees much memory at once (on the
    // layout threads too): what is free is given back to the system when the
    // engine has gone, so that a long printout does not leave the program
    // holding it.
    struct GiveMemoryBack {
        GiveMemoryBack() = default;
        GiveMemoryBack(const GiveMemoryBack&) = delete;
        GiveMemoryBack& operator=(const GiveMemoryBack&) = delete;
        ~GiveMemoryBack();
    } m_giveMemoryBack;   // first: runs after every other member has gone
    const QString m_uiLang;
    const QString m_docLang;
    DokPrintSources m_src;
    std::unique_ptr<TDokumentSuma> m_totals;
    std::unique_ptr<richtext::RichDocument> m_rv;
    TTypDok FTypWydruku = tdOferta;
    QString m_iniSection;
    // The printout options read while composing: they do not change within
    // one composition, and are read again for the next.
    mutable QHash<QString, bool> m_opcje;
    bool m_composing = false;
    zdb::Dataset* m_dokumentDs = nullptr;
    BlockSource m_naglowek, m_wstep, m_zakoncz, m_umowa;
    TprintMode m_printMode = pmTest;
    // The size (pixels) the window drawings are drawn at when painted: the
    // preview's while the preview shows them, the printer's whenever they are
    // printed or saved. The drawings of the composed printout read it.
    std::shared_ptr<int> m_drawingSize = std::make_shared<int>(400);
    int m_pageCount = 0;
    std::unique_ptr<richtext::Paginator> m_pages;   // the pages of the last composition
    QStringList m_warned;   // warnings already given during this printout

public:
    // The feature list of the window being printed.
    TCechy cechy;
};
