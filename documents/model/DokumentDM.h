#pragma once
// TFDokumentDM: the data module of one open document. It holds every dataset
// of the document (the DOKUMENT row and its service and production orders,
// customer and producer, window positions, their sashes and features, window
// add-ons, document add-ons and services, discount rows, VAT rates and the
// lookups of formulas and feature defaults), the defaults of new rows, the
// position numbering, the change marks and the wiring that keeps each detail
// list on the rows of its current parent.
//
// Sashes, features, window add-ons and the discount lists hold all rows of the
// document and show only those of the current parent (a record filter), so
// moving between windows needs no query.
//
// The class is split by concern over several .cpp files (DokumentDM*.cpp).
// Pricing, totals, display fields and formulas are added by their own files.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "common/Common.h"
#include "documents/model/UDokumentContext.h"
#include "platform/db/Dataset.h"

class TFDokument;   // the document window
class TDokumentFx;  // the document's formulas
class TWycenaKatalog;   // catalogue rows read by pricing
class QImage;

// A hook: a method of an object taking no arguments.
using TMyEvent = std::function<void()>;

class TFDokumentDM : public QObject {
    Q_OBJECT
public:
    // Creates the datasets on the main module's connection and default
    // transaction.
    explicit TFDokumentDM(TDokumentContext& context, QObject* owner = nullptr);
    ~TFDokumentDM() override;

    TDokumentContext& context() const { return m_ctx; }
    TDokumentMainServices& mainDM() const { return m_ctx.main(); }

    // ---- Datasets ----------------------------------------------------------
    zdb::Dataset Dokument_IBQ;
    zdb::Dataset ZamUslug_IBQ;          // the order's service order (TYP 2)
    zdb::Dataset Zlecenie_IBQ;          // the order's production order (TYP 3)
    zdb::Dataset Klient_IBQ;
    zdb::Dataset Producent_IBQ;
    zdb::Dataset Okno_IBQ;
    zdb::Dataset Skrzydlo_IBQ;
    zdb::Dataset SkrzydloCecha_IBQ;
    zdb::Dataset oknododatek_ibq;
    zdb::Dataset Dodatek_IBQ;
    zdb::Dataset Usluga_IBQ;
    zdb::Dataset OknoRabat_IBQ;
    zdb::Dataset DodatekRabat_IBQ;
    zdb::Dataset UslugaRabat_IBQ;
    zdb::Dataset DokRabat_IBQ;          // document discounts of kind 0
    zdb::Dataset DokOknaRabat_IBQ;      // kind 1 (windows)
    zdb::Dataset DokDodatkiRabat_IBQ;   // kind 2 (add-ons)
    zdb::Dataset DokUslugiRabat_IBQ;    // kind 3 (services)
    zdb::Dataset RabatPCV_IBQ;          // the customer's discounts per material group
    zdb::Dataset RabatAlu_IBQ;
    zdb::Dataset RabatDrewno_IBQ;
    zdb::Dataset RabatRoleta_IBQ;
    zdb::Dataset Vat_IBQ;
    zdb::Dataset skrzydlo_1_ibq;        // name of a window's first sash type; :OKNO_ID set in code
    zdb::Dataset SystemParam_IBQ;       // parameters of the current sash's system
    zdb::Dataset CennikParam_IBQ;       // item parameters of the current sash's features
    zdb::Dataset def_skrzydlo_ibq;      // a sash read for feature defaults; :SKRZYDLO_ID set in code
    zdb::Dataset def_SkrzydloCecha_IBQ; // its features
    zdb::Dataset SumSkrzydlo_IBQ;       // prices of the current window's sashes (not opened here)

    // Data sources: the dataset a grid or a detail follows.
    zdb::Dataset& Dokument_DS = Dokument_IBQ;
    zdb::Dataset& okno_DS = Okno_IBQ;
    zdb::Dataset& Skrzydlo_DS = Skrzydlo_IBQ;
    zdb::Dataset& SkrzydloCecha_ds = SkrzydloCecha_IBQ;
    zdb::Dataset& Dodatek_DS = Dodatek_IBQ;
    zdb::Dataset& Usluga_DS = Usluga_IBQ;
    zdb::Dataset& Zlecenie_DS = Zlecenie_IBQ;
    zdb::Dataset& def_skrzydlo_ds = def_skrzydlo_ibq;

    // ---- State -------------------------------------------------------------
    // Highest position number of the list a row is being inserted into
    // (set before an insert, used by the new row's defaults).
    int LP = 0;
    // Width and height (mm) of the price-table cell of the latest table lookup.
    int SZER_TAB = 0;
    int WYS_TAB = 0;
    // Set by every edit, insert or delete of windows, sashes, features and
    // window add-ons; the document window reads it after the window editor.
    bool BylaZmianaOkna = false;

    // Hooks: the window position editor sets the sash hook, the document
    // window the window hook. OknoDodatekAfterDelete is never called.
    TMyEvent SkrzydloAfterScroll;
    TMyEvent OknoAfterScroll;
    TMyEvent OknoDodatekAfterDelete;

    // ---- Properties --------------------------------------------------------
    TTypDok TypDok() const;          // DOKUMENT.TYP of the open document
    int UslugiDoZam() const;         // DOKUMENT.USLUGIDOZAM (1: services are part of the order)
    int DodatkiDozlec() const;       // DODATKIDOZLEC of the production order

    // ---- Lifecycle and navigation -------------------------------------------
    // Sets :DOKUMENT_ID and :JEZYK and opens the datasets (the document
    // window's OpenTables calls this). A new document is opened with id 0 and
    // inserted into Dokument_IBQ.
    void OpenTables(int dokumentId, const QString& jezyk);
    void CloseTables();

    // The defaults of a new header, one routine per kind: an offer dated
    // today, valid for OFERTA_TERMIN days; an order (also the open offer
    // turned into an order in place). The row must be in edit or insert state.
    void NowaOferta();
    void NoweZamowienie();
    // Highest LP of the document's windows, add-ons or services (0 when none).
    int OstatnieLP(TTypDokEl typ);
    // Renumbers LP 1..n in the dataset's order, keeping the current row.
    void PonumerujLP(zdb::Dataset& ds, const QString& keyField);
    // Re-read the list keeping the current row and reopen its dependants.
    void odswiezOkno();
    void OdswiezDodatek();
    void OdswiezUsluge();
    // Clears the window change mark; the document window calls it when the
    // window editor opens and after saving.
    void ResetBylaZmianaOkna() { BylaZmianaOkna = false; }

    // ==== Discounts and currencies of the document (DokumentDMRabaty.cpp) ====
    // Combined factor of the dataset's RABAT rows from its first row (the
    // dataset is left after its last): stepwise (flag non-zero) the product of
    // (1 + RABAT/100), else 1 + (sum of RABAT)/100; 1 when it has no rows.
    static double PoliczRabatDS(zdb::Dataset& ds, int stopniowy);
    // Factors of the open document's own discount rows of kind 0 (whole
    // document), 1 (windows), 2 (add-ons) and 3 (services).
    double DajRabatDokument();
    double DajRabatOkna();
    double DajRabatDodatki();
    double DajRabatUslugi();
    // The customer's discounts of one material group become the current
    // window's rows, with the customer's stepwise flag; OKNO.RABAT is the
    // combined percent. The window row is left in edit state for the caller.
    void WstawRabatPCV();
    void WstawRabatAlu();
    void WstawRabatDrewno();
    void WstawRabatRoleta();
    // Replaces the target's rows by copies (symbol, name, percent) of the
    // source's; a source without rows leaves the target as it is.
    void KopiujRabaty(zdb::Dataset& zrodlo, zdb::Dataset& cel);
    // "-10%, -5%": the non-zero RABAT1..3 of the dataset's current row.
    QString DajRabatDealerskiSkrzydlaStr(zdb::Dataset& ds);
    // The distinct RABAT1..3 combinations of the current window's sashes, each
    // followed by " ;".
    QString DajRabatDealerskiWszystkichSkrzydelStr();
    // 1 / DOKUMENT.KURS (1 when KURS is 0): base-currency amounts times this
    // are amounts in the document currency.
    double DajKurs();
    // An amount in the document currency in USTAWIENIA.WALUTA2: itself when
    // WALUTA2 is the document currency, 0 when WALUTA2 is empty, nothing when
    // WALUTA2 has no usable rate (unknown or 0).
    std::optional<double> Wal1NaWal2(Currency kwota);
    // The same as "1 234,56 EUR"; empty when there is no amount.
    QString Wal1NaWal2Str(Currency kwota);
    // USTAWIENIA.VAT_ZLEC, the VAT rate of production orders.
    double DajVATZlec();
    // The number format of the module's texts: the program's format unless
    // one is given (not owned; nullptr goes back to the program's).
    const MoneyFormat& FormatKwot() const;
    void setFormatKwot(const MoneyFormat* format) { m_formatKwot = format; }
    // The program's format shows the open document's currency from now on.
    void UstawWaluteFormatu();

    // ==== Display fields (DokumentDMPola.cpp) ====
    // The name of a document kind (TTypDok ordinal) in the document language;
    // `tekst` for a kind without a name.
    QString DajNazweDokumentu(int typ, const QString& tekst = QString());
    // The name of a unit in the document language; empty when it has none.
    QString DajJMN(const QString& jm);
    // The current window's drawing with dimensions on a rozmiar x rozmiar
    // image, or the no-drawing picture.
    void PokazOkno(QImage& obraz, int rozmiar);
    // Measures of the current window (metres, m2) and their sums over all
    // windows times ILOSC (the window list is left on its last row).
    double MetryKwadratoweOkna();
    double MetryBiezaceObwoduOkna();
    double MetryBiezaceSzerokosciOkna();
    double MetryBiezacewysokosciOkna();
    double MetryKwadratoweWszystkichOkien();
    double MetryBiezaceObwoduWszystkichOkien();
    double MetryBiezaceSzerokosciWszystkichOkien();
    double MetryBiezacewysokosciWszystkichOkien();
    // The text a grid or printout shows for a field of the current row (the
    // production-order VAT, the hidden ZMIANA mark, "?" for blank names).
    QString TekstPola(zdb::Dataset& ds, const QString& pole);
    // Marks every calculated field stale (after the rate, the settings or the
    // active document kind changed).
    void OdswiezPolaWyliczane();

    // ==== Pricing (DokumentDMWycena.cpp, UWycena.h) ====
    // Each method prices current rows from the catalogue (TWycen) and shows
    // its errors through the message service; none of them throws. Prices
    // are stored per unit in the base currency; rows whose BLOKADA_CENA,
    // BLOKADA_ILOSC or BLOKADA_MARZA is 1 keep that value.
    // The current sash and all its features.
    void WycenSkrzydlo();
    // The current window add-on.
    void WycenOknoDodatek();
    // The current row of Dodatek_IBQ or Usluga_IBQ.
    void WycenDodatek(zdb::Dataset& ds);
    // Every window (sashes, add-ons, window total), add-on and service of the
    // document; the window that was current stays current.
    void WycenWszystko();
    // When the price-table cell SZER_TAB x WYS_TAB of the current sash's type
    // names an item for the current feature, the feature takes it (posted).
    void UstawCecheZTabeli();
    // The formulas of this document (created on first use).
    TDokumentFx& Formuly();
    // The catalogue of the pricing run under way, or a new one.
    std::shared_ptr<TWycenaKatalog> KatalogWyceny();

    // ==== Window totals and feature choices (DokumentDMOkno.cpp) ====
    // Recomputes the current window's CENA, CENA_CEN and MARZA from its
    // sashes, features and add-ons and posts it; a posting error is shown and
    // leaves the row in edit state.
    void PodsumujOkno();
    // Makes the current sash's feature rows those of the type: rows of other
    // features and rows fixed by the type (BLOKADA 1) are deleted, kept rows
    // take the type's LP, missing features are inserted with the type's default.
    void WstawCechyTypu(const QString& sysSymbol, const QString& typSymbol);
    // The type's default item of a feature and its name; empty texts when none.
    void dajWartoscDomyslnaCechyTypu(const QString& sysSymbol, const QString& typSymbol, const QString& cechaSymbol,
                                     QString& cennikSymbol, QString& cennikNazwa);
    // The type exists in that system.
    bool SprawdzTypSystem(const QString& typSymbol, const QString& sysSymbol);
    // The item is allowed in the system (an item listed for no system is
    // allowed everywhere).
    bool sprawdzSystemCennik(const QString& sysSymbol, const QString& cennikSymbol);
    // Feature items the current sash's system does not allow become the type defaults.
    void sprawdzWartosciCechZSystemem();
    // The item of a feature on the current sash (empty when there is none).
    QString sprCecha(const QString& cechaSymbol);
    // Sets a feature's item or print flag on the current sash in the database
    // and re-reads the feature list, keeping the current feature.
    void setCecha(const QString& cechaSymbol, const QString& cennikSymbol);
    void setCechaDrukuj(const QString& cechaSymbol, int drukuj);
    // Opens def_skrzydlo_ibq on that sash and def_SkrzydloCecha_IBQ on its features.
    void DomyslnyWybor(int skrzydloId);
    // Total quantity of a feature over the document (feature quantity times
    // window pieces); -1 when no window has it.
    double podsumujIloscCechy(const QString& cechaSymbol);
    // The systems of the document or of the current window as a list of
    // quoted literals ('S1','S2'), quotes doubled; empty when there is none.
    QString DajListeSystemowWDok();
    QString DajListeSystemowWOknie();

    // The amended text of a posting error of `ds` (the handlers use it).
    QString PostErrorText(const zdb::Dataset& ds, const QString& serverText) const;

private:
    void setupDatasets();
    void setupUpdateSql();
    void setupDefaults();
    void setupDetails();
    void setupErrors();
    void markDocumentChanged();

    // Detail wiring.
    void OknoScrolled();
    void SkrzydloScrolled();
    void showFirst(zdb::Dataset& ds);
    QString jmNazwa(const QString& jm);

    // ==== Discounts, currencies and display fields: private ====
    void setupPola();
    void setupCechy();
    void wstawRabatKlienta(zdb::Dataset& rabaty, const QString& flagaKlienta);
    double rabatDokumentu(int typ, const QString& flaga);
    void policzDokumentPola(zdb::Dataset& ds);
    void policzOknoPola(zdb::Dataset& ds);
    void policzDodatekPola(zdb::Dataset& ds, bool usluga);
    void policzSkrzydloPola(zdb::Dataset& ds);
    void policzCechaPola(zdb::Dataset& ds, const QString& znakWymiaru);
    void policzRabatPola(zdb::Dataset& ds);
    double sumaMetrowOkien(double (*miara)(int szer, int wys));
    const MoneyFormat* m_formatKwot = nullptr;

    // ==== Pricing: private ====
    std::shared_ptr<TDokumentFx> m_formuly;
    std::shared_ptr<TWycenaKatalog> m_katalogWyceny;   // set while a pricing run lasts
    friend class TKatalogWyceny;

    TDokumentContext& m_ctx;
};

