/*
 * Connects the price-list hooks to the dialogs that edit the catalogue. Each hook is a lambda that
 * holds a pointer to the main services and forwards it, with its own arguments, to the static
 * function of one dialog, whose result goes back to the caller. The hooks are stored in the
 * objects behind catalogueEditors() and cennikDialogs(), so they must be installed before the
 * window first calls them; installing again replaces them.
 */
#include "pricelist/EdytoryKatalogu.h"

#include <QWidget>

#include "pricelist/CennikHooks.h"
#include "pricelist/UCechaEdit.h"
#include "pricelist/UCenEdit.h"
#include "pricelist/USysEdit.h"
#include "pricelist/UTypEdit.h"
#include "pricelist/UWybierzCeche.h"
#include "pricelist/UWybierzWartosc.h"
#include "pricelist/UgrupaEdit.h"

namespace cennik {

void InstallCatalogueEditors(TDokumentMainServices& main)
{
    TDokumentMainServices* m = &main;
    CatalogueEditors& e = catalogueEditors();
    e.editSystem = [m](QWidget* owner, TDBAkcja akcja, const QString& sys, const QString& jezyk, int lp) {
        return TFSysEdit::Uruchom(owner, *m, akcja, sys, jezyk, lp);
    };
    e.editTypes = [m](QWidget* owner, TDBAkcja akcja, const QList<TTypPK>& selected, const QString& sys,
                      const QString& typ, const QString& jezyk, int lp) {
        return TFTypEdit::Uruchom(owner, *m, akcja, selected, sys, typ, jezyk, lp);
    };
    e.editGroup = [m](QWidget* owner, TDBAkcja akcja, const QString& grupa, const QString& parent, int lp) {
        return TFgrupaEdit::Uruchom(owner, *m, akcja, grupa, parent, lp);
    };
    e.editItems = [m](QWidget* owner, TDBAkcja akcja, const QStringList& selected, const QString& cennik,
                      const QString& grupa, const QString& caption, const QString& jezyk, int lp) {
        return TFCenEdit::Uruchom(owner, *m, akcja, selected, cennik, grupa, caption, jezyk, lp);
    };
    e.editFeature = [m](QWidget* owner, TDBAkcja akcja, const QString& cecha, int lp) {
        return TFCechaEdit::Uruchom(owner, *m, akcja, cecha, lp);
    };
    e.chooseFeatureValues = [m](QWidget* owner, const QString& caption, const QString& cennik, const QString& jezyk,
                                bool several) {
        return TFWybierzWartosc::Wybierz(owner, *m, caption, cennik, jezyk, several);
    };
    // The price table's forced features: the feature chooser over the features of one type.
    cennikDialogs().wybierzCecheTypu = [m](QWidget* owner, const QString& sys, const QString& typ,
                                           const QString& cecha, const QString& cennik)
        -> std::optional<CennikDialogs::CechaTypu> {
        // The hook receives the system and type first, while the dialog takes them last. All four
        // are strings, so a mix-up would still compile.
        const auto w = TFWybierzCeche::Wybierz(owner, *m, cecha, cennik, sys, typ);
        // No choice is passed on as an empty optional, which keeps it distinct from a chosen
        // feature whose fields happen to be empty.
        if (!w) return std::nullopt;
        return CennikDialogs::CechaTypu{w->cecha_symbol, w->cennik_symbol, w->cecha_nazwa, w->cennik_nazwa};
    };
}

}  // namespace cennik
