// TFDokumentDM: pricing of the document's rows (sashes with their features,
// window add-ons, document add-ons and services) and of the whole document.

#include "documents/model/DokumentDM.h"

#include "documents/model/DokumentFx.h"
#include "documents/model/UWycena.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"

#include <QStringList>

// One catalogue for the pricing calls made while it lives (the first guard of
// a run creates it, the inner ones reuse it).
class TKatalogWyceny {
public:
    explicit TKatalogWyceny(TFDokumentDM& dm) : m_dm(dm), m_wlasny(!dm.m_katalogWyceny)
    {
        if (m_wlasny) dm.m_katalogWyceny = std::make_shared<TWycenaKatalog>(dm.mainDM().IBDatabase1(),
                                                                           dm.mainDM().IBTransaction1());
    }
    ~TKatalogWyceny()
    {
        if (m_wlasny) m_dm.m_katalogWyceny.reset();
    }
    TKatalogWyceny(const TKatalogWyceny&) = delete;
    TKatalogWyceny& operator=(const TKatalogWyceny&) = delete;

private:
    TFDokumentDM& m_dm;
    bool m_wlasny;
};

namespace {

void pokazBlad(TFDokumentDM& dm, const std::exception& e)
{
    dm.context().messages().show(platform::MessageIcon::Error, QStringLiteral("Error..."), QString::fromUtf8(e.what()));
}

// Runs a step; its error is shown and the run goes on. False when it failed.
template <typename F>
bool krok(TFDokumentDM& dm, F&& f)
{
    try {
        f();
        return true;
    } catch (const zdb::AbortOperation&) {
    } catch (const std::exception& e) {
        pokazBlad(dm, e);
    }
    return false;
}

// A row a failed step left in edit state is posted; when that fails too
// (its error was shown), the edit is dropped, so the run can move on.
void zakonczEdycje(TFDokumentDM& dm, zdb::Dataset& ds)
{
    if (!ds.isOpen() || !ds.isEditing()) return;
    if (!krok(dm, [&] { ds.post(); })) ds.cancel();
}

// Goes to the first row unless the dataset is there already (moving again
// would re-run the lists that follow it).
void naPierwszy(zdb::Dataset& ds)
{
    if (ds.recNo() != 0 || ds.eof()) ds.first();
}

}  // namespace

TDokumentFx& TFDokumentDM::Formuly()
{
    if (!m_formuly) m_formuly = std::make_shared<TDokumentFx>(*this);
    return *m_formuly;
}

std::shared_ptr<TWycenaKatalog> TFDokumentDM::KatalogWyceny()
{
    if (m_katalogWyceny) return m_katalogWyceny;
    return std::make_shared<TWycenaKatalog>(mainDM().IBDatabase1(), mainDM().IBTransaction1());
}

void TFDokumentDM::UstawCecheZTabeli()
{
    zdb::Dataset& sc = SkrzydloCecha_IBQ;
    zdb::Dataset& sk = Skrzydlo_IBQ;
    if (!sc.isOpen() || sc.isEmpty() || !sk.isOpen() || sk.isEmpty()) return;
    const auto* d = KatalogWyceny()->tabelaTypCecha(
        sk.field(QStringLiteral("SYS_SYMBOL")).asString(), sk.field(QStringLiteral("TYP_SYMBOL")).asString(), SZER_TAB,
        WYS_TAB, sc.field(QStringLiteral("CECHA_SYMBOL")).asString(), Okno_IBQ.param(QStringLiteral("JEZYK")).toString());
    if (!d || d->symbol == sc.field(QStringLiteral("CENNIK_SYMBOL")).asString()) return;
    sc.edit();
    sc.field(QStringLiteral("CENNIK_SYMBOL")).setString(d->symbol);
    sc.field(QStringLiteral("CENNIK_NAZWA")).setString(d->nazwa);
    sc.post();
}

void TFDokumentDM::WycenSkrzydlo()
{
    zdb::Dataset& sk = Skrzydlo_IBQ;
    zdb::Dataset& sc = SkrzydloCecha_IBQ;
    if (!sk.isOpen() || sk.isEmpty()) return;
    TKatalogWyceny katalog(*this);
    TWycen wycena(this);
    wycena.TABLOCK = sk.field(QStringLiteral("TABLOCK")).asInteger();
    TWycenaWToku wToku(wycena, Formuly());
    // The sash row stays in edit state while its features are priced and is
    // written once, with ZMIANA cleared, after them. When a feature fails,
    // the sash is written as priced, ZMIANA left as it was.
    bool zapisany = false;
    const bool wycenione = krok(*this, [&] {
        // The cell of this sash's own table price (none for a type priced
        // by a formula that does not look one up) decides the features an
        // item is forced for; lookups of the features' own tables move
        // SZER_TAB and WYS_TAB on, not the sash's cell.
        SZER_TAB = 0;
        WYS_TAB = 0;
        wycena.WycenSkrzydlo();
        const int szerTab = SZER_TAB, wysTab = WYS_TAB;
        if (sc.isOpen()) {
            sc.first();
            while (!sc.eof()) {
                SZER_TAB = szerTab;
                WYS_TAB = wysTab;
                UstawCecheZTabeli();
                wycena.WycenCeche();
                sc.next();   // posts the feature
            }
        }
        if (sk.field(QStringLiteral("ZMIANA")).isNull() || sk.field(QStringLiteral("ZMIANA")).asInteger() != 0) {
            if (!sk.isEditing()) sk.edit();
            sk.field(QStringLiteral("ZMIANA")).setInteger(0);
        }
        zapisany = true;
        sk.post();
    });
    if (!wycenione && !zapisany && sk.isOpen() && sk.isEditing()) krok(*this, [&] { sk.post(); });
}

void TFDokumentDM::WycenOknoDodatek()
{
    zdb::Dataset& od = oknododatek_ibq;
    if (!od.isOpen() || od.isEmpty()) return;
    TKatalogWyceny katalog(*this);
    TWycen wycena(this);
    wycena.TABLOCK = 1;
    TWycenaWToku wToku(wycena, Formuly());
    // The window's formulas and system read its first sash (moving there
    // only when another sash is current).
    if (Skrzydlo_IBQ.isOpen() && !Skrzydlo_IBQ.isEmpty() && Skrzydlo_IBQ.recNo() != 0) Skrzydlo_IBQ.first();
    if (od.field(QStringLiteral("CENNIK_SYMBOL")).isNull()) return;
    krok(*this, [&] {
        od.edit();
        wycena.WycenOknoDodatek();
        if (od.isEditing()) od.post();
    });
}

void TFDokumentDM::WycenDodatek(zdb::Dataset& ds)
{
    if (!ds.isOpen() || ds.isEmpty()) return;
    if (ds.field(QStringLiteral("CENNIK_SYMBOL")).isNull()) return;
    TKatalogWyceny katalog(*this);
    TWycen wycena(this);
    wycena.TABLOCK = 1;
    TWycenaWToku wToku(wycena, Formuly());
    krok(*this, [&] {
        ds.edit();
        wycena.WycenDodatek(ds);
        if (ds.isEditing()) ds.post();
    });
}

void TFDokumentDM::WycenWszystko()
{
    zdb::Dataset& ok = Okno_IBQ;
    if (!ok.isOpen()) return;
    TKatalogWyceny katalog(*this);
    const QVariant biezaceOkno = ok.isEmpty() ? QVariant() : ok.field(QStringLiteral("OKNO_ID")).value();
    krok(*this, [&] {
        zdb::ControlsDisabled bezWidokow{&Okno_IBQ, &SkrzydloCecha_IBQ, &oknododatek_ibq, &Dodatek_IBQ, &Usluga_IBQ};
        ok.first();
        while (!ok.eof()) {
            if (Skrzydlo_IBQ.isOpen()) {
                naPierwszy(Skrzydlo_IBQ);
                while (!Skrzydlo_IBQ.eof()) {
                    WycenSkrzydlo();
                    zakonczEdycje(*this, SkrzydloCecha_IBQ);
                    zakonczEdycje(*this, Skrzydlo_IBQ);
                    Skrzydlo_IBQ.next();
                }
            }
            if (oknododatek_ibq.isOpen()) {
                naPierwszy(oknododatek_ibq);
                while (!oknododatek_ibq.eof()) {
                    WycenOknoDodatek();
                    zakonczEdycje(*this, oknododatek_ibq);
                    oknododatek_ibq.next();
                }
            }
            PodsumujOkno();
            zakonczEdycje(*this, ok);
            ok.next();
        }
        for (zdb::Dataset* ds : {&Dodatek_IBQ, &Usluga_IBQ}) {
            if (!ds->isOpen()) continue;
            ds->first();
            while (!ds->eof()) {
                WycenDodatek(*ds);
                zakonczEdycje(*this, *ds);
                ds->next();
            }
        }
    });
    if (biezaceOkno.isValid()) krok(*this, [&] { ok.locate(QStringLiteral("OKNO_ID"), biezaceOkno); });
}
