#pragma once
// TFEdytor, "Edytor": edits one rich-text field of one dataset row in place
// (the language templates and a document's own texts), with fonts, colours,
// alignment, indents, tables, pictures, RTF files and the "Zmienne" menu of
// placeholders. A document's contract can be previewed and printed. The editor
// only posts or cancels the row; the caller commits or rolls back.
//
// Protocol: create it, set DataSet, DataField, TypEdytora and the caption, set
// wzorField or leave it empty (then "Wzór tekstu" is hidden), set wydruk for
// a document's contract, show it modally, free it. PokazEdytor does exactly that.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "platform/db/Dataset.h"
#include "printing/DokPrintLogika.h"
#include "printing/EdytorZmienne.h"

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class TFDokPrint;
namespace richtext {
class DBRichEdit;
struct CaretStyle;
}

class TFEdytor : public QDialog {
    Q_OBJECT
public:
    explicit TFEdytor(QWidget* owner);
    ~TFEdytor() override;

    zdb::Dataset* DataSet() const { return FDataSet; }
    void SetDataSet(zdb::Dataset* ds);
    const QString& DataField() const { return FDataField; }
    void SetDataField(const QString& field);
    TTypEdytor TypEdytora() const { return FTypEdytora; }
    void SetTypEdytora(TTypEdytor typ);
    // The default text of the current data language; none in the settings window.
    std::optional<zdb::Field> wzorField;

    // The text was changed since opening or the last print.
    bool zmiana() const { return m_zmiana; }

    richtext::DBRichEdit* RichEdit = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QComboBox* FontName_CB = nullptr;
    QComboBox* FontSize_CB = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    QAction* Otworz_Action = nullptr;
    QAction* ZapiszJako_Action = nullptr;
    QAction* Podglad_Action = nullptr;
    QAction* Drukuj_Action = nullptr;
    QAction* Cofnij_Action = nullptr;
    QAction* Przywroc_Action = nullptr;
    QAction* Kopiuj_Action = nullptr;
    QAction* Wklej_Action = nullptr;
    QAction* Wytnij_Action = nullptr;
    QAction* Usun_Action = nullptr;
    QAction* Wzor_Action = nullptr;
    QAction* Obraz_Action = nullptr;
    QAction* Tabela_Action = nullptr;
    QAction* WierszNad_Action = nullptr;
    QAction* WierszPod_Action = nullptr;
    QAction* UsunWiersz_Action = nullptr;
    QAction* UsunKolumne_Action = nullptr;
    QAction* KolumnaPrawa_Action = nullptr;
    QAction* KolumnaLewa_Action = nullptr;
    QAction* AlignLeft_Action = nullptr;
    QAction* AlignCenter_Action = nullptr;
    QAction* AlignRight_Action = nullptr;
    QAction* AlignJustify_Action = nullptr;
    QAction* Bold_Action = nullptr;
    QAction* Italic_Action = nullptr;
    QAction* Underline_Action = nullptr;
    QAction* Kolor_Action = nullptr;
    QAction* Tlo_Action = nullptr;
    QAction* WciecieMniej_Action = nullptr;
    QAction* WciecieWiecej_Action = nullptr;
    QMenu* Zmienne_Menu = nullptr;

    // The placeholder actions in menu order (separators left out).
    struct AkcjaZmiennej {
        const edytor::Zmienna* zmienna;
        QAction* action;
    };
    const std::vector<AkcjaZmiennej>& akcjeZmiennych() const { return m_zmienne; }
    // The action inserting `znacznik` in `kategoria` (the first one when empty).
    QAction* akcjaZmiennej(const QString& znacznik, const QString& kategoria = QString()) const;

    // The dialogs, replaceable by tests. A file dialog answers the chosen
    // name (empty: cancelled); the colour dialog an invalid colour when cancelled.
    std::function<QString(QWidget*)> plikRtfDoOtwarcia;
    std::function<QString(QWidget*)> plikRtfDoZapisu;
    std::function<QString(QWidget*)> plikObrazu;
    std::function<QColor(QWidget*, const QColor&)> wybierzKolor;
    // The datasets the contract is printed from: the document's whose text is
    // edited (none for the language templates).
    DokPrintSources wydruk;
    // The print engine of the contract (default: over `wydruk`) and the modal
    // showing of its preview.
    std::function<TFDokPrint*(QWidget*)> utworzWydruk;
    std::function<void(TFDokPrint&)> pokazPodglad;

    // Closing: asks about changes (Yes posts, No cancels, Cancel stays open).
    void reject() override;

    void OtworzExecute();
    void ZapiszJakoExecute();
    void ObrazExecute();
    void WzorExecute();
    void drukujUmowe(TprintMode mode);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void setupUi();
    void zbudujZmienne(QMenu* root);
    void pokazStylKursora(const richtext::CaretStyle& s);
    void zastosujRozmiar();
    void zastosujWyrownanie();
    void wrocDoEdytora();
    void blad(const QString& text);

    zdb::Dataset* FDataSet = nullptr;
    QString FDataField;
    TTypEdytor FTypEdytora = teOferta;
    bool m_zmiana = false;
    bool IgnoreChanges = false;
    QString FontName;
    int FontSize = 10;
    QActionGroup* m_wyrownanie = nullptr;
    std::vector<AkcjaZmiennej> m_zmienne;
};

// Creates the editor over `field` of the current row of `ds`, with `caption`
// and the default text `wzor` (none: "Wzór tekstu" hidden), shows it modally
// and frees it. `przedPokazaniem` runs just before the modal loop (tests drive
// the form from it); `wydruk` is what a document's contract prints from.
// Answers the dialog's result (Accepted when the text was posted).
int PokazEdytor(QWidget* owner, zdb::Dataset& ds, const QString& field, TTypEdytor typ, const QString& caption,
                std::optional<zdb::Field> wzor = std::nullopt,
                const std::function<void(TFEdytor&)>& przedPokazaniem = {},
                const DokPrintSources& wydruk = {});
