/*
 * Composes a printout into one rich document, m_rv, cuts it into pages and prints or saves it on
 * request. A DokPrintSources is made from a document module or an invoice, the engine is built on
 * it, SetTypWydruku picks the kind and drukuj does the work. SetTypWydruku fixes the options
 * section and the columns of the text blocks, which the composition fills and combines with
 * tables. During composition the global UiLanguageCode holds the document's language, so messages
 * to the user go through uiText and warnUser.
 */
#include "printing/DokPrintLogika.h"

#include <malloc.h>
#include <utility>

#include "common/AppError.h"
#include "common/Translate.h"
#include "documents/model/DokumentDM.h"
#include "documents/invoices/FakturaLogika.h"
#include "documents/model/UDokumentContext.h"
#include "documents/model/NazwaDokumentu.h"
#include "platform/db/Dataset.h"
#include "platform/ini/IniFile.h"
#include "platform/richtext/DocumentIO.h"
#include "platform/richtext/Paginator.h"
#include "printing/DokPrintLayout.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

using richtext::FieldKind;
using richtext::InsertAt;
using richtext::PictureAlign;
using richtext::RichDocument;
using richtext::Table;

namespace {

bool isOpenRow(zdb::Dataset* ds)
{
    // The three readers below go through this test, so a null, closed or empty source reads as
    // empty bytes or text instead of failing.
    return ds && ds->isOpen() && !ds->isEmpty();
}

QByteArray blobOf(zdb::Dataset* ds, const QString& field)
{
    if (!isOpenRow(ds) || !ds->hasField(field))
        return {};
    return ds->field(field).asBytes();
}

QString textOf(zdb::Dataset* ds, const QString& field)
{
    // A column the query lacks gives empty text, and callers lean on that: toInt() of it is 0, so
    // an absent switch column counts as switched off.
    if (!isOpenRow(ds) || !ds->hasField(field))
        return {};
    return ds->field(field).asString();
}

QString dateOf(zdb::Dataset* ds, const QString& field)
{
    // A NULL date gives empty text, which leaves the label in front of it without a value.
    if (!isOpenRow(ds) || !ds->hasField(field) || ds->field(field).isNull())
        return {};
    return FormatShortDate(ds->field(field).asDate());
}

}  // namespace

// ---------------------------------------------------------------- sources

DokPrintSources DokPrintSources::fromModule(TFDokumentDM& dm)
{
    // Only addresses are stored, nothing is copied: the module must outlive the sources and an
    // engine built on them, and its rows are read as they stand at the moment of use.
    DokPrintSources s;
    s.jezyk = &dm.mainDM().Jezyk_IBQ();
    s.ustawienia = &dm.mainDM().Ustawienia_IBQ();
    s.dokument = &dm.Dokument_IBQ;
    s.zamUslug = &dm.ZamUslug_IBQ;
    s.zlecenie = &dm.Zlecenie_IBQ;
    s.klient = &dm.Klient_IBQ;
    s.okno = &dm.Okno_IBQ;
    s.dodatek = &dm.Dodatek_IBQ;
    s.usluga = &dm.Usluga_IBQ;
    s.dokRabat = &dm.DokRabat_IBQ;
    s.producent = &dm.Producent_IBQ;
    s.oknoRabat = &dm.OknoRabat_IBQ;
    s.skrzydlo = &dm.Skrzydlo_IBQ;
    s.skrzydloCecha = &dm.SkrzydloCecha_IBQ;
    s.oknoDodatek = &dm.oknododatek_ibq;
    s.dokOknaRabat = &dm.DokOknaRabat_IBQ;
    s.dokDodatkiRabat = &dm.DokDodatkiRabat_IBQ;
    s.dokUslugiRabat = &dm.DokUslugiRabat_IBQ;
    s.module = &dm;
    return s;
}

DokPrintSources DokPrintSources::fromFaktura(TFakturaLogika& f)
{
    // module is not set for an invoice; the engine tests it before it sums the totals or converts
    // an amount to the second currency.
    DokPrintSources s;
    s.jezyk = &f.main().Jezyk_IBQ();
    s.ustawienia = &f.main().Ustawienia_IBQ();
    s.faktura = &f.Faktura_IBQ;
    s.fakturaEl = &f.FakturaEl_IBQ;
    s.fakturaSuma = &f.FakturaSuma;
    // The lambda keeps a reference to f and asks for the gross at each call, so it follows later
    // changes of the sum, and f must outlive it.
    s.fakturaBrutto = [&f] { return f.FakturaSuma.brutto(); };
    return s;
}

QString DokPrintSources::jezykDokumentu() const
{
    // Without a language row the document is composed in the interface language. The engine asks
    // once, in its constructor, so moving to another language row later does not change an
    // existing engine.
    if (!jezyk || !jezyk->isOpen() || jezyk->isEmpty())
        return UiLanguageCode;
    return jezyk->field(QStringLiteral("JEZYK")).asString().trimmed().toUpper();
}

TPodsumowanieGrupy DokPrintSources::drukowaneListy(TTypDok kind) const
{
    // Windows are on for each kind but a service order. Add-ons need an open row and an offer, an
    // order, or a production order with DODATKIDOZLEC = 1. Services need an open row and an offer,
    // a service order, or an order with USLUGIDOZAM = 1. A production order with its switch at 0
    // therefore gives windows alone.
    TPodsumowanieGrupy g;
    g.okna = kind != tdZamUslug;
    g.dodatki = isOpenRow(dodatek)
                && (kind == tdOferta || kind == tdZamowienie
                    || (kind == tdZlecenie && textOf(zlecenie, QStringLiteral("DODATKIDOZLEC")).toInt() == 1));
    g.uslugi = isOpenRow(usluga)
               && (kind == tdOferta || kind == tdZamUslug
                   || (kind == tdZamowienie && textOf(dokument, QStringLiteral("USLUGIDOZAM")).toInt() == 1));
    return g;
}

// ---------------------------------------------------------------- language

InterfaceLanguageSwitch::InterfaceLanguageSwitch(const QString& code) : m_old(UiLanguageCode)
{
    // The code is global, so whatever runs while the object lives sees the new one. Switches can
    // be nested because each puts back the code it found, as long as they end in reverse order,
    // which scopes ensure.
    UiLanguageCode = code;
}

InterfaceLanguageSwitch::~InterfaceLanguageSwitch()
{
    UiLanguageCode = m_old;
}

// ---------------------------------------------------------------- engine

DokPrintEngine::DokPrintEngine(const DokPrintSources& sources)
    : m_uiLang(UiLanguageCode),
      m_docLang(sources.jezykDokumentu()),
      m_src(sources),
      m_totals(std::make_unique<TDokumentSuma>(sources.module)),
      m_rv(std::make_unique<RichDocument>())
{
    // Totals that cannot be summed are reported by the summing and stay zero;
    // the printout still comes.
    if (m_src.module) {
        try {
            m_totals->sumuj();
        } catch (const std::exception&) {
        }
    }
}

DokPrintEngine::GiveMemoryBack::~GiveMemoryBack()
{
    // Off the caller's thread: giving back what every thread's heap holds
    // free takes a while, and nothing has to wait for it.
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
}

DokPrintEngine::~DokPrintEngine() = default;

QString DokPrintEngine::uiText(const QString& text, int id) const
{
    // Needed because drukuj composes with the document's language in force. The returned text is
    // made before the switch object is destroyed, so it is in the user's language and the
    // document's comes back right after.
    const InterfaceLanguageSwitch user(m_uiLang);
    return Translate(text, id);
}

void DokPrintEngine::warnUser(const QString& text) const
{
    // The switch holds until ShowWarning returns, so whatever is translated by UiLanguageCode
    // meanwhile comes in the user's language. The text itself is not translated here; callers pass
    // one made by uiText.
    const InterfaceLanguageSwitch user(m_uiLang);
    ShowWarning(text);
}

void DokPrintEngine::recalcTranslatedFields() const
{
    // With equal languages the calculated fields already hold the right texts. Otherwise this has
    // to be called after UiLanguageCode was changed, not before, or the fields are worked out in
    // the old language again.
    if (m_uiLang == m_docLang)
        return;
    for (zdb::Dataset* ds : {m_src.okno, m_src.skrzydlo})
        if (ds && ds->isOpen())
            ds->refreshCalcFields();
}

bool DokPrintEngine::hasOwnText(zdb::Dataset* ds, const QString& field) const
{
    const QByteArray blob = blobOf(ds, field);
    // Bytes in the column do not prove a text, since RTF has codes even when nothing is written.
    // The blob is therefore parsed and counts only with a visible character or a picture; one that
    // holds a single empty paragraph returns false.
    if (blob.trimmed().isEmpty())
        return false;
    RichDocument doc(richtext::StyleSheet::templateEditor());
    try {
        richtext::readRtf(doc, blob);
    } catch (const std::exception&) {
        return true;   // damaged: the composition reports it rather than hiding it behind the default
    }
    return !richtext::plainText(doc.body()).trimmed().isEmpty() || !doc.pictures().isEmpty();
}

void DokPrintEngine::SetTypWydruku(TTypDok kind)
{
    // Whatever depends on the kind is reset first, because the branches set only some of it and
    // the rest must not survive from the previous kind. The choice between own and default text is
    // made from the row current now, so after moving to another document this has to be called
    // again.
    FTypWydruku = kind;
    m_naglowek = m_wstep = m_zakoncz = m_umowa = {};
    m_iniSection.clear();
    m_dokumentDs = nullptr;
    // Offers, orders, service orders and production orders: their options
    // section, their row and the prefix of their template blocks in JEZYK.
    const char* prefiks = nullptr;
    switch (kind) {
    case tdOferta:
        m_iniSection = QStringLiteral("opcjeoferta");
        m_dokumentDs = m_src.dokument;
        prefiks = "OFERTA";
        break;
    case tdZamowienie:
        m_iniSection = QStringLiteral("opcjezam");
        m_dokumentDs = m_src.dokument;
        prefiks = "ZAM";
        break;
    case tdZamUslug:
        m_iniSection = QStringLiteral("opcjezamuslug");
        m_dokumentDs = m_src.zamUslug;
        prefiks = "ZAMUSLUG";
        break;
    case tdZlecenie:
        m_iniSection = QStringLiteral("opcjezlec");
        m_dokumentDs = m_src.zlecenie;
        prefiks = "ZLEC";
        break;
    case tdFaktura:
        // Invoices have no options section, so opcja answers with the defaults for them. The
        // return skips the prefixed block names below, which need prefiks.
        m_naglowek = {m_src.jezyk, QStringLiteral("FAKTURA_NAGLOWEK")};
        m_zakoncz = {m_src.jezyk, QStringLiteral("FAKTURA_STOPKA")};
        return;
    case tdWz:
        m_naglowek = {m_src.jezyk, QStringLiteral("WZ_NAGLOWEK")};
        m_zakoncz = {m_src.jezyk, QStringLiteral("WZ_STOPKA")};
        return;
    case tdUmowa:
        // A contract takes its whole text from the document row, not from the language row, and
        // shares the options of orders. m_dokumentDs stays null, and elementDataset then falls
        // back to the dokument source.
        m_iniSection = QStringLiteral("opcjezam");
        m_umowa = {m_src.dokument, QStringLiteral("UMOWA")};
        return;
    }
    // prefiks is set at this point, as the branches that leave it null have returned. For an offer
    // the language columns become OFERTA_NAGLOWEK, OFERTA_WSTEP and OFERTA_ZAKONCZ.
    const QString p = QString::fromLatin1(prefiks);
    m_naglowek = {m_src.jezyk, p + QStringLiteral("_NAGLOWEK")};
    // The document's own intro and ending win over the language's default;
    // a text of blanks only counts as none.
    m_wstep = hasOwnText(m_dokumentDs, QStringLiteral("WSTEP"))
                  ? BlockSource{m_dokumentDs, QStringLiteral("WSTEP")}
                  : BlockSource{m_src.jezyk, p + QStringLiteral("_WSTEP")};
    m_zakoncz = hasOwnText(m_dokumentDs, QStringLiteral("ZAKONCZENIE"))
                    ? BlockSource{m_dokumentDs, QStringLiteral("ZAKONCZENIE")}
                    : BlockSource{m_src.jezyk, p + QStringLiteral("_ZAKONCZ")};
}

// ---------------------------------------------------------------- options

bool DokPrintEngine::opcja(const char* key, bool def) const
{
    // Without a section or a user INI the caller's default is the answer.
    if (m_iniSection.isEmpty() || !UserIni)
        return def;
    // Outside a composition the INI is asked each time, so a changed option counts at once. While
    // composing, the first answer is kept, which gives the whole printout one set of options and
    // spares repeated reads.
    if (!m_composing)
        return UserIni->readBool(m_iniSection, QString::fromLatin1(key), def);
    // The default is part of the key because a missing entry reads as the default. The prices
    // option of an order, with default true, is kept under opcjezam/ceny1, apart from the same key
    // asked with false.
    const QString k = m_iniSection + QLatin1Char('/') + QLatin1String(key) + (def ? QLatin1Char('1') : QLatin1Char('0'));
    auto it = m_opcje.constFind(k);
    if (it == m_opcje.cend())
        it = m_opcje.insert(k, UserIni->readBool(m_iniSection, QString::fromLatin1(key), def));
    return *it;
}

bool DokPrintEngine::DrukujWstep() const { return opcja("wstep", true); }
bool DokPrintEngine::DrukujZakonczenie() const { return opcja("zakonczenie", true); }
bool DokPrintEngine::DrukujNaglowek() const { return opcja("naglowek", true); }
bool DokPrintEngine::DrukujNaglowekStr() const { return opcja("naglowekstr", true); }
bool DokPrintEngine::DrukujPodsumowanieNaOsobnejStronie() const { return opcja("podsumowanie_na_osobnej_stronie", false); }
bool DokPrintEngine::DrukujCeny() const { return opcja("ceny", true); }
bool DokPrintEngine::DrukujTylkoCenyNetto() const { return opcja("tylko_ceny_netto", false); }
bool DokPrintEngine::DrukujCenyWalutaDodatkowa() const { return opcja("ceny_waluta_dodatkowa", false); }
// DrukujCenyMarza is false for a production order and DrukujCenyCen for the other kinds, whatever
// the INI holds, so the two are never true together. netto and brutto rely on this when they test
// one after the other.
bool DokPrintEngine::DrukujCenyMarza() const { return FTypWydruku != tdZlecenie && opcja("ceny_marza", true); }
bool DokPrintEngine::DrukujCenyCen() const { return FTypWydruku == tdZlecenie && opcja("ceny_cen", false); }
bool DokPrintEngine::DrukujCechyIlosc() const { return opcja("okno_cecha_ilosc", false); }
bool DokPrintEngine::DrukujCechyCena() const { return opcja("okno_cecha_cena", false); }
bool DokPrintEngine::DrukujSymbol() const { return opcja("symbol", false); }
bool DokPrintEngine::DrukujOknoRabatDealerski() const { return FTypWydruku == tdZlecenie && opcja("okno_rabat_dealerski", true); }
bool DokPrintEngine::DrukujOknoRabat() const { return FTypWydruku != tdZlecenie && opcja("okno_rabat", true); }
bool DokPrintEngine::DrukujOknoDoplata() const { return FTypWydruku != tdZlecenie && opcja("okno_doplata", false); }
bool DokPrintEngine::DrukujWymiary() const { return opcja("okno_wymiary", true); }
bool DokPrintEngine::DrukujOknoWyposazenie() const { return opcja("okno_wyposazenie", true); }
bool DokPrintEngine::DrukujOknoBezPowtorzen() const { return opcja("bez_powt", false); }
bool DokPrintEngine::DrukujOknoOpis() const { return opcja("okno_opis", true); }
bool DokPrintEngine::jednoOknoNaStr() const { return opcja("jedno_okno_na_str", false); }
bool DokPrintEngine::DrukujPowOkna() const { return opcja("okno_pow", false); }

bool DokPrintEngine::DrukowacOkna() const { return m_src.drukowaneListy(FTypWydruku).okna; }
bool DokPrintEngine::DrukowacDodatki() const { return m_src.drukowaneListy(FTypWydruku).dodatki; }
bool DokPrintEngine::DrukowacUslugi() const { return m_src.drukowaneListy(FTypWydruku).uslugi; }

// ---------------------------------------------------------------- blocks

void DokPrintEngine::loadBlock(const BlockSource& src, RichDocument& into) const
{
    // Cleared before the early return, so an empty or absent column leaves an empty document,
    // which appendBlock then skips.
    into.clearBody();
    const QByteArray blob = blobOf(src.ds, src.field);
    if (blob.trimmed().isEmpty())
        return;
    richtext::RtfReadResult r;
    try {
        r = richtext::readRtf(into, blob);
    } catch (const std::exception& e) {
        // A damaged text stops the printout instead of leaving a gap in it. The message names the
        // column and carries the reader's reason.
        throw AppError(uiText(QStringLiteral("Tekst \"%1\" zapisany w bazie jest uszkodzony i nie może być wydrukowany: %2"),
                              kTxtTextDamaged)
                           .arg(src.field, QString::fromUtf8(e.what())));
    }
    // The block is only read here: a text that is not RTF is shown as it is
    // and is never stored back in another form.
    if (!r.isRtf)
        warnUser(uiText(QStringLiteral("Tekst \"%1\" zapisany w bazie nie jest w formacie RTF. "
                                          "Zostanie wydrukowany jako zwykły tekst."),
                           kTxtNotRtf)
                        .arg(src.field));
    else if (!r.warning.isEmpty())
        warnUser(uiText(QStringLiteral("W tekście \"%1\" pominięto obraz, którego nie można tu pokazać."),
                           kTxtPictureLeftOut)
                        .arg(src.field));
}

std::unique_ptr<RichDocument> DokPrintEngine::filledBlock(const BlockSource& src, bool invoice)
{
    // The block is a document of its own, so filling its markers changes neither m_rv nor the
    // stored text.
    auto block = std::make_unique<RichDocument>(richtext::StyleSheet::templateEditor());
    loadBlock(src, *block);
    if (invoice)
        FillInvoicePlaceholders(*block);
    else
        FillPlaceholders(*block);
    return block;
}

void DokPrintEngine::appendBlock(const RichDocument& block, InsertAt where)
{
    // An empty block adds nothing, so a text that was never written leaves no trace in the
    // printout.
    if (!block.isEmpty())
        richtext::insertDocument(*m_rv, block, where);
}

void DokPrintEngine::appendBlock(const BlockSource& src, InsertAt where)
{
    // The kind decides which markers are filled: tdFaktura and tdWz take the invoice set, the
    // others the document set.
    appendBlock(*filledBlock(src, FTypWydruku == tdFaktura || FTypWydruku == tdWz), where);
}

// ---------------------------------------------------------------- texts

QString DokPrintEngine::kwota(Currency c)
{
    return ProgramMoneyFormat().formatCurrency(c, 2);
}

QString DokPrintEngine::numerDokumentu() const
{
    zdb::Dataset* d = m_src.dokument;
    if (!isOpenRow(d))
        return {};
    // A dataset with NR has the whole number in one column. Otherwise the two parts are joined
    // with nothing between them, so 15/ and A give 15/A.
    if (d->hasField(QStringLiteral("NR")))
        return d->field(QStringLiteral("NR")).asString();
    return textOf(d, QStringLiteral("NR1")) + textOf(d, QStringLiteral("NR2"));
}

QString DokPrintEngine::nazwaDokumentu(TTypDok kind)
{
    // A contract prints without a kind name.
    return NazwaRodzajuDokumentu(kind);
}

// ---------------------------------------------------------------- composition

void DokPrintEngine::PageHeaderLine()
{
    m_rv->clearHeader();
    // The logo, the firm's lines beside it and, on the right, the page number,
    // the kind and the number of the document.
    const double logoMm = 70, firmaMm = 80;
    // The third column is given no width and so takes what 70 and 80 mm leave of the page.
    Table t(1, 3);
    PrepareTable(t);
    t.borderWidth = 0;
    t.cellBorderWidth = 1;
    HideAllBorders(t);
    RuleBelowRow(t, 0);
    t.setColumnWidthMm(0, logoMm);
    t.setColumnWidthMm(1, firmaMm);

    // The logo drawn at 300 dpi at the top left of a picture of 50 x 20 mm,
    // which holds the header open with or without a logo. It leaves room
    // beside it in its column: a word processor puts the line of the
    // picture's paragraph there, not below it.
    const double dpi = 300;
    // At 300 dpi, 50 x 20 mm is 591 x 236 pixels. The picture starts out transparent, so without a
    // logo it takes up its place and shows nothing.
    QImage pic(MmToPixels(50, dpi), MmToPixels(20, dpi), QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::transparent);
    QImage logo;
    try {
        LoadBitmapFromField(blobOf(m_src.ustawienia, QStringLiteral("FIRMALOGO")), logo);
    } catch (const std::exception& e) {
        // Reset in case the failed load left something behind. With a size of 0 the drawing below
        // is skipped and the header goes on with the empty picture.
        logo = QImage();
        warnUser(uiText(QStringLiteral("Logo firmy nie zostanie wydrukowane: %1"), kTxtLogoDamaged)
                        .arg(QString::fromUtf8(e.what())));
    }
    if (logo.width() > 0 && logo.height() > 0) {
        // The longer side is fitted to 50 mm first, then the height to the picture's 20 mm, with
        // the proportions kept. A logo of 400 x 200 gives 591 x 295; that is higher than 236, so
        // it becomes 472 x 236.
        double fw = 1, fh = 1;
        if (logo.width() > logo.height())
            fh = double(logo.height()) / logo.width();
        else
            fw = double(logo.width()) / logo.height();
        int w = MmToPixels(std::round(50 * fw), dpi);
        int h = MmToPixels(std::round(50 * fh), dpi);
        if (h > pic.height()) {
            // The width goes first because it needs the old height. The product is taken before
            // the division, since 236 / 295 alone would be 0 in integers.
            w = w * pic.height() / h;
            h = pic.height();
        }
        // The painter ends with this block, before the picture is handed to addPicture below.
        QPainter p(&pic);
        p.drawImage(QRect(0, 0, w, h), logo);
    }
    // The picture keeps its 300 dpi pixels, but the size it takes on the page is given in layout
    // pixels, hence the division by this ratio.
    const double toScreen = dpi / richtext::LayoutDpi;
    t.cell(0, 0).content.addPicture(m_rv->addPicture(pic),
                                    QSize(qRound(pic.width() / toScreen), qRound(pic.height() / toScreen)),
                                    PictureAlign::FloatLeft, 0);

    // The firm's lines as text, in Arial 12 pt; lines wider than their column
    // get a smaller size rather than being cut off. A letter head kept as RTF
    // gives its text.
    QString firma = textOf(m_src.ustawienia, QStringLiteral("FIRMANAGLOWEK"));
    if (firma.trimmed().startsWith(QLatin1String("{\\rtf"))) {
        RichDocument tmp(richtext::StyleSheet::templateEditor());
        try {
            richtext::readRtf(tmp, firma.toUtf8());
            firma = richtext::plainText(tmp.body());
        } catch (const std::exception&) {
        }
    }
    // CR LF stands first in the pattern so that it counts as one line break and not as two.
    const QStringList lines = firma.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    richtext::TextStyle font;
    font.name = QStringLiteral("firm");
    font.sizePt = 12;
    int style = m_rv->styles().findOrAdd(font);
    // What the column leaves for text: its width less the padding and border of both sides and one
    // more pixel.
    const double room = MmToScreenPixels(firmaMm) - 2 * t.cellPadding - 2 * t.cellBorderWidth - 1;
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, m_rv->textWidth(line, style));
    if (widest > room) {
        // The size shrinks in proportion and is rounded down, but not below 2 pt: 420 pixels of
        // text in 280 pixels of room turn 12 pt into 8. The changed font is another style, so its
        // number has to be asked for again before the lines are added.
        font.sizePt = std::max(2, int(std::floor(font.sizePt * room / widest)));
        style = m_rv->styles().findOrAdd(font);
    }
    for (const QString& line : lines)
        t.cell(0, 1).content.addText(line, style, 0);

    richtext::Content& c = t.cell(0, 2).content;
    c.addField(FieldKind::PageNumber, 0, 2);
    // The page count where the pages are drawn: the printer, the preview and
    // the PDF number their pages alike. A word file counts its own pages.
    if (m_printMode == pmPrint || m_printMode == pmPreview || m_printMode == pmSavePdf ||
        m_printMode == pmSavePdfOpenDialog) {
        c.addText(QStringLiteral("/ "), 0, -1);
        c.addField(FieldKind::PageCount, 0, -1);
    }
    c.addText(QString(), 0, 2);
    c.addText(QString(), 0, 2);
    c.addText(nazwaDokumentu(FTypWydruku), 0, 2);
    c.addText(numerDokumentu(), 0, 2);
    // The builder is given the header as its target; without it the table would go to the body.
    richtext::Builder(*m_rv, m_rv->header()).appendTable(t);
}

const TElementSuma& DokPrintEngine::sumaElementu() const
{
    // Kinds without totals of their own use those of the document.
    switch (FTypWydruku) {
    case tdZamUslug: return m_totals->ZamUslug;
    case tdZlecenie: return m_totals->Zlecenie;
    default: return m_totals->Dokument;
    }
}

Currency DokPrintEngine::netto(const TVat& v) const
{
    // A production order gets netto_cen or plain netto, the other kinds netto_z_marza or plain
    // netto. brutto chooses in the same way, so a gross less its net is the VAT on one price
    // basis.
    return DrukujCenyCen() ? v.netto_cen : DrukujCenyMarza() ? v.netto_z_marza : v.netto;
}

Currency DokPrintEngine::brutto(const TVat& v) const
{
    return DrukujCenyCen() ? v.brutto_cen : DrukujCenyMarza() ? v.brutto_z_marza : v.brutto;
}

Currency DokPrintEngine::nettoPoRabacie(const TVat& v) const
{
    // The cen prices have no case here: DrukujPodsumowanie and PaymentBlock ask for the sums after
    // discount only when the kind is not a production order.
    return DrukujCenyMarza() ? v.netto_z_marza_z_rabatem : v.netto_z_rabatem;
}

Currency DokPrintEngine::bruttoPoRabacie(const TVat& v) const
{
    return DrukujCenyMarza() ? v.brutto_z_marza_z_rabatem : v.brutto_z_rabatem;
}

void DokPrintEngine::kwotaDoKomorki(richtext::Content& cell, Currency c, int style)
{
    cell.addText(kwota(c), style, 2);
    // The conversion is done by the module, so an engine built from an invoice prints the first
    // currency only.
    if (DrukujCenyWalutaDodatkowa() && m_src.module)
        cell.addText(m_src.module->Wal1NaWal2Str(c), 5, 2);
}

namespace {

// A discount percent as the printouts show it: "-5 %", "-2,5 %".
QString procent(double v)
{
    QString t = QString::number(v, 'g', 15);
    t.replace(QLatin1Char('.'), ProgramMoneyFormat().decimalSeparator);
    return t + QStringLiteral(" %");
}

}  // namespace

void DokPrintEngine::DrukujPodsumowanie()
{
    // The summary consists of amounts, so it is dropped as a whole when prices are switched off.
    if (!DrukujCeny())
        return;
    const TElementSuma& suma = sumaElementu();
    // With net prices only, the table keeps its five columns and widths, and the VAT and gross
    // columns stay blank.
    const bool netOnly = DrukujTylkoCenyNetto();

    Table t(1, 5);
    t.keepRowsTogether = true;
    t.headerRows = 1;
    PrepareTable(t);
    t.borderWidth = 0;
    HideAllBorders(t);
    t.cellBorderWidth = 1;
    RuleBelowRow(t, 0);
    t.setColumnWidthMm(1, 15);
    t.setColumnWidthMm(2, 35);
    t.setColumnWidthMm(3, 20);
    t.setColumnWidthMm(4, 35);
    t.cell(0, 0).content.addText(Translate(QStringLiteral("Podsumowanie"), kTxtPodsumowanie), 4, 0);
    t.cell(0, 2).content.addText(Translate(QStringLiteral("Wartość netto"), 227), 4, 2);
    if (!netOnly) {
        t.cell(0, 3).content.addText(Translate(QStringLiteral("VAT"), 113), 4, 2);
        t.cell(0, 4).content.addText(Translate(QStringLiteral("Wartość brutto"), 228), 4, 2);
    }
    const MoneyFormat& mf = ProgramMoneyFormat();
    // One row per rate and a totals row, by `net` and `gross` of a rate.
    auto rates = [&](auto net, auto gross) {
        // net and gross pick the price basis, so the same code serves before and after the
        // discounts. With net 100 and 50 and gross 123 and 54, the rows show VAT 23 and 4, each
        // taken as gross less net, and the totals row shows 150, 27 and 177. A sum without rates
        // still gets its totals row.
        Currency n, g;
        for (int i = 0; i < suma.vat.Count(); ++i) {
            const TVat& v = suma.vat.Items(i);
            n += net(v);
            g += gross(v);
            const int r = t.appendRow();
            HideRowBorders(t, r);
            t.cell(r, 1).content.addText(mf.formatNumber(v.vat, 10, 2) + QStringLiteral(" %"), 3, 2);
            t.cell(r, 2).content.addText(kwota(net(v)), 3, 2);
            if (!netOnly) {
                t.cell(r, 3).content.addText(kwota(gross(v) - net(v)), 3, 2);
                t.cell(r, 4).content.addText(kwota(gross(v)), 3, 2);
            }
        }
        const int r = t.appendRow();
        HideRowBorders(t, r);
        // Labelled as the totals rows of the add-on and service tables are, so the
        // totals before and after the document discount read as totals.
        t.cell(r, 0).content.addText(Translate(QStringLiteral("Razem"), kTxtRazem), 4, 0);
        kwotaDoKomorki(t.cell(r, 2).content, n, 4);
        if (!netOnly) {
            kwotaDoKomorki(t.cell(r, 3).content, g - n, 4);
            kwotaDoKomorki(t.cell(r, 4).content, g, 4);
        }
    };
    rates([this](const TVat& v) { return netto(v); }, [this](const TVat& v) { return brutto(v); });

    // The document discounts, then the sums after them.
    zdb::Dataset* rabaty = m_src.dokRabat;
    // The second set of sums comes only when there is a discount row to explain it; otherwise the
    // table ends with the first totals.
    if (FTypWydruku != tdZlecenie && isOpenRow(rabaty)) {
        // This walk leaves the discount dataset past its last row, so code that needs a certain
        // discount afterwards has to position it again.
        for (rabaty->first(); !rabaty->eof(); rabaty->next()) {
            const int r = t.appendRow();
            HideRowBorders(t, r);
            // The name spans columns 0 to 3, which leaves column 4 free for the percent.
            t.mergeCells(r, 0, 1, 4);
            // The first name that is not blank is printed, tried in the order _NAZWA, NAZWA,
            // CENNIK_NAZWA. A column the query lacks counts as blank.
            QString nazwa = textOf(rabaty, QStringLiteral("_NAZWA"));
            if (nazwa.trimmed().isEmpty())
                nazwa = textOf(rabaty, QStringLiteral("NAZWA"));
            if (nazwa.trimmed().isEmpty())
                nazwa = textOf(rabaty, QStringLiteral("CENNIK_NAZWA"));
            t.cell(r, 0).content.addText(nazwa, 3, 0);
            t.cell(r, 4).content.addText(procent(rabaty->field(QStringLiteral("RABAT")).asDouble()), 4, 2);
        }
        rates([this](const TVat& v) { return nettoPoRabacie(v); }, [this](const TVat& v) { return bruttoPoRabacie(v); });
    }
    if (DrukujPodsumowanieNaOsobnejStronie())
        t.pageBreakBefore = true;
    richtext::Builder(*m_rv).appendTable(t);
}

zdb::Dataset* DokPrintEngine::elementDataset() const
{
    // Contracts and invoices leave m_dokumentDs null, and the document row then stands in.
    return m_dokumentDs ? m_dokumentDs : m_src.dokument;
}

void DokPrintEngine::PaymentBlock()
{
    // An offer has nothing to pay yet, and the block makes no sense without amounts.
    if (FTypWydruku == tdOferta || !DrukujCeny())
        return;
    zdb::Dataset* d = elementDataset();
    if (!isOpenRow(d))
        return;
    const bool netOnly = DrukujTylkoCenyNetto();
    Currency wartosc;
    // A production order takes its total directly, with netto_cen ahead of the net-only option.
    // The other kinds add up the sums after discount rate by rate, because the choice with or
    // without margin is made for each rate in nettoPoRabacie and bruttoPoRabacie.
    if (FTypWydruku == tdZlecenie) {
        const TElementSuma& z = m_totals->Zlecenie;
        wartosc = DrukujCenyCen() ? z.netto_cen() : netOnly ? z.netto() : z.brutto();
    } else {
        for (int i = 0; i < sumaElementu().vat.Count(); ++i) {
            const TVat& v = sumaElementu().vat.Items(i);
            wartosc += netOnly ? nettoPoRabacie(v) : bruttoPoRabacie(v);
        }
    }
    // A row without a ZALICZKA column counts as one without an advance payment.
    const Currency zaliczka = d->hasField(QStringLiteral("ZALICZKA")) ? d->field(QStringLiteral("ZALICZKA")).asCurrency()
                                                                       : Currency();
    // An advance adds two rows, so the table has four instead of two. Of a value of 1230 with 300
    // as the advance, the last row shows 930 as left to pay.
    const bool advance = !zaliczka.isZero();
    Table t(advance ? 4 : 2, 4);
    PrepareTable(t);
    t.borderWidth = 0;
    t.cellBorderWidth = 1;
    HideAllBorders(t);
    RuleAboveRow(t, 0);
    // With two rows this call and the next rule the same line. With four, the first line closes
    // the order value and the second the balance.
    RuleBelowRow(t, 1);
    RuleBelowRow(t, t.rows() - 1);
    t.setColumnWidthMm(0, 40);
    t.setColumnWidthMm(1, 30);
    t.setColumnWidthMm(2, 50);
    const QString sposob = Translate(QStringLiteral("Sposób zapłaty:"), 235) + QStringLiteral("   ");
    const QString termin = Translate(QStringLiteral("Termin zapłaty:"), 236) + QStringLiteral("   ");
    t.cell(0, 3).content.addText(sposob + textOf(d, QStringLiteral("PLATNOSC_NAZWA")), 4, 0);
    t.cell(1, 3).content.addText(termin + dateOf(d, QStringLiteral("DATA_ZAPLATY")), 4, 0);
    t.cell(0, 0).content.addText(Translate(QStringLiteral("Wartość zamówienia:"), 337), 6, 0);
    t.cell(0, 1).content.addText(kwota(wartosc), 6, 2);
    if (advance) {
        t.cell(2, 0).content.addText(Translate(QStringLiteral("Zaliczka:"), 238), 6, 0);
        t.cell(2, 1).content.addText(kwota(zaliczka), 6, 2);
        t.cell(3, 0).content.addText(Translate(QStringLiteral("Pozostaje do zapłaty:"), 338), 6, 0);
        t.cell(3, 1).content.addText(kwota(wartosc - zaliczka), 6, 2);
        t.cell(2, 3).content.addText(sposob + textOf(d, QStringLiteral("ZAL_PLATNOSC_NAZWA")), 4, 0);
        t.cell(3, 3).content.addText(termin + dateOf(d, QStringLiteral("DATA_ZAPLATY_ZAL")), 4, 0);
    }
    richtext::Builder b(*m_rv);
    // A paragraph between the two tables; without it this table would follow directly on the
    // summary.
    b.addText(QStringLiteral(" "), 0, 0);
    b.appendTable(t);
}

void DokPrintEngine::PrzygotujWydruk()
{
    // The markers are filled from the rows as they are now, before the
    // composition walks the lists.
    const auto naglowek = filledBlock(m_naglowek, false);
    const auto wstep = filledBlock(m_wstep, false);
    const auto zakoncz = filledBlock(m_zakoncz, false);
    // The blocks are read by now, so a damaged text has already thrown and the previous content of
    // m_rv is still whole in that case.
    m_rv->clearBody();
    m_rv->author = autor;
    m_rv->title = tytul;
    m_rv->clearHeader();
    // The page header first: its height decides the page size the body is
    // laid out at, once, when the composition is complete.
    if (DrukujNaglowekStr())
        PageHeaderLine();
    m_rv->footer()->clear();
    // Everything below is appended at the end of the body.
    const RichDocument::Batch batch(*m_rv, RichDocument::Growth::AppendOnly, pieceChars);
    // Inserting at the start agrees with the append-only batch because the body has just been
    // cleared, so its start is also its end. Nothing may be added to the body before this block.
    if (DrukujNaglowek())
        appendBlock(*naglowek, InsertAt::Start);
    if (DrukujWstep())
        appendBlock(*wstep, InsertAt::End);
    // A service order goes straight to the services; windows, their summary and the add-ons belong
    // to the other kinds.
    if (FTypWydruku != tdZamUslug) {
        DrukujOkna();
        PodsumowanieOkien();
        // A production order lists add-ons only when its switch is not 0; an empty or absent
        // DODATKIDOZLEC reads as 0 and leaves them out.
        if (!(FTypWydruku == tdZlecenie && textOf(m_src.zlecenie, QStringLiteral("DODATKIDOZLEC")).toInt() == 0))
            DrukujDodatki(m_src.dodatek, m_src.dokDodatkiRabat, m_totals->Dodatki);
    }
    // Services are printed by the same routine as add-ons, given their own rows, discounts and
    // totals.
    if (FTypWydruku != tdZlecenie)
        DrukujDodatki(m_src.usluga, m_src.dokUslugiRabat, m_totals->Uslugi);
    DrukujPodsumowanie();
    PaymentBlock();
    if (DrukujZakonczenie())
        appendBlock(*zakoncz, InsertAt::End);
}

void DokPrintEngine::przygotujWydrukUmowa()
{
    // A contract is this one text under the optional page header, without lists, sums or payment
    // block. It is filled before m_rv is cleared, so a damaged text leaves m_rv as it was.
    const auto umowa = filledBlock(m_umowa, false);
    m_rv->clearBody();
    m_rv->author = autor;
    m_rv->title = tytul;
    m_rv->clearHeader();
    // The page header first: its height decides the page size the body is
    // laid out at, once, when the composition is complete.
    if (DrukujNaglowekStr())
        PageHeaderLine();
    m_rv->footer()->clear();
    const RichDocument::Batch batch(*m_rv);
    appendBlock(*umowa, InsertAt::Start);
}

void DokPrintEngine::PrzygotujWydrukFaktury()
{
    // The markers of the header, then of the footer, in detached copies.
    const auto naglowek = filledBlock(m_naglowek, true);
    const auto stopka = filledBlock(m_zakoncz, true);
    m_rv->clearBody();
    m_rv->author = autor;
    m_rv->title = tytul;
    // An invoice has no page header.
    m_rv->clearHeader();
    // The body is laid out once, when the composition is complete.
    const RichDocument::Batch batch(*m_rv);
    m_rv->footer()->clear();
    appendBlock(*naglowek, InsertAt::Start);
    InvoiceTable();
    // The closing block is part of the body and follows the table. It is not the page footer,
    // which was cleared above.
    appendBlock(*stopka, InsertAt::End);
}

namespace {

// A number in its shortest general form with the program's decimal separator: "23", "8,5".
QString krotkaLiczba(double v)
{
    // Fifteen significant digits drop trailing zeros and also the noise of binary fractions, so
    // 0.1 + 0.2 prints as 0.3 with the program's separator.
    QString t = QString::number(v, 'g', 15);
    t.replace(QLatin1Char('.'), ProgramMoneyFormat().decimalSeparator);
    return t;
}

}  // namespace

std::shared_ptr<Table> DokPrintEngine::InvoiceTable()
{
    // tdWz lists the same items without money: the first five columns, no amounts and no totals.
    const bool faktura = FTypWydruku != tdWz;
    auto t = std::make_shared<Table>(1, faktura ? 10 : 5);
    t->headerRows = 1;
    PrepareTable(*t);
    // Column 1, the name, gets no width and takes the rest of the page. The other widths of an
    // invoice add up to 123 mm before the amounts are fitted at the end.
    t->setColumnWidthMm(0, 6);
    t->setColumnWidthMm(2, 15);
    t->setColumnWidthMm(3, faktura ? 8 : 15);
    t->setColumnWidthMm(4, 7);
    if (faktura) {
        const double widths[5] = {20, 20, 10, 17, 20};
        for (int c = 0; c < 5; ++c)
            t->setColumnWidthMm(5 + c, widths[c]);
    }
    t->borderWidth = 1;
    t->cellBorderWidth = 1;
    HideRowBorders(*t, 0);
    RuleBelowRow(*t, 0);
    RuleAboveRow(*t, 0);

    QStringList headings = {Translate(QStringLiteral("Lp"), 96), Translate(QStringLiteral("Nazwa towaru/usługi"), 423),
                            Translate(QStringLiteral("PKWIU"), 381), Translate(QStringLiteral("Ilość"), 224),
                            Translate(QStringLiteral("j.m."), 112)};
    if (faktura)
        headings << Translate(QStringLiteral("Cena netto"), 225) << Translate(QStringLiteral("Wartość netto"), 227)
                 << Translate(QStringLiteral("VAT"), 113) + QStringLiteral(" [%]") << Translate(QStringLiteral("VAT"), 113)
                 << Translate(QStringLiteral("Wartość brutto"), 228);
    for (int c = 0; c < headings.size(); ++c)
        t->cell(0, c).content.addText(headings[c], 4, 1);

    // The lines, read by index: the invoice window's current line stays where it is.
    zdb::Dataset* el = m_src.fakturaEl;
    if (el && el->isOpen()) {
        // The column positions are looked up once, not for each cell. The lambdas below take a
        // negative position as an absent column and give empty text or 0 for it, so the table
        // still comes out.
        auto idx = [el](const char* f) { return el->fieldIndex(QString::fromLatin1(f)); };
        const int iLp = idx("LP"), iNazwa = idx("NAZWA"), iPkwiu = idx("PKWIU"), iIlosc = idx("ILOSC"),
                  iJmn = idx("_jmn"), iVat = idx("VAT"), iCena = idx("_cena_netto_wal"),
                  iNetto = idx("_wartosc_netto_wal"), iVatW = idx("_wartosc_vat_wal"), iBrutto = idx("_wartosc_brutto_wal");
        auto text = [el](int row, int field) { return field < 0 ? QString() : el->valueAt(row, field).toString(); };
        auto number = [el](int row, int field) { return field < 0 ? 0.0 : el->valueAt(row, field).toDouble(); };
        auto amount = [&](int row, int field) { return kwota(Currency::fromDouble(number(row, field))); };
        for (int row = 0; row < el->recordCount(); ++row) {
            const int r = t->appendRow();
            ClearRowCells(*t, r);
            HideRowBorders(*t, r);
            t->cell(r, 0).content.addText(text(row, iLp), 3, 0);
            t->cell(r, 1).content.addText(text(row, iNazwa), 3, 0);
            t->cell(r, 2).content.addText(text(row, iPkwiu), 3, 0);
            t->cell(r, 3).content.addText(krotkaLiczba(number(row, iIlosc)), 3, 2);
            t->cell(r, 4).content.addText(text(row, iJmn), 3, 0);
            if (faktura) {
                t->cell(r, 5).content.addText(amount(row, iCena), 3, 2);
                t->cell(r, 6).content.addText(amount(row, iNetto), 3, 2);
                t->cell(r, 7).content.addText(krotkaLiczba(number(row, iVat)), 3, 2);
                t->cell(r, 8).content.addText(amount(row, iVatW), 3, 2);
                t->cell(r, 9).content.addText(amount(row, iBrutto), 3, 2);
            }
        }
    }
    // Drawn before the totals are appended, so the line lies between the last item and the rates.
    // With no items it falls under the heading row again.
    RuleBelowRow(*t, t->rows() - 1);

    if (faktura) {
        // suma is a reference, so the fallback has to be a named object that lives as long as the
        // block. With no fakturaSuma the totals row is filled from this default sum.
        const TElementSuma empty;
        const TElementSuma& suma = m_src.fakturaSuma ? *m_src.fakturaSuma : empty;
        for (int i = 0; i < suma.vat.Count(); ++i) {
            const TVat& v = suma.vat.Items(i);
            const int r = t->appendRow();
            HideRowBorders(*t, r);
            // Invoice sums use the plain netto and brutto; the margin options of the other
            // printouts play no part here.
            t->cell(r, 6).content.addText(kwota(v.netto), 3, 2);
            t->cell(r, 7).content.addText(krotkaLiczba(v.vat), 3, 2);
            t->cell(r, 8).content.addText(kwota(v.brutto - v.netto), 3, 2);
            t->cell(r, 9).content.addText(kwota(v.brutto), 3, 2);
        }
        const int r = t->appendRow();
        HideRowBorders(*t, r);
        t->cell(r, 6).content.addText(kwota(suma.netto()), 4, 2);
        t->cell(r, 8).content.addText(kwota(suma.brutto() - suma.netto()), 4, 2);
        t->cell(r, 9).content.addText(kwota(suma.brutto()), 4, 2);
        // Every amount on one line, its currency included: the name column gives the room.
        WidenColumnsToFit(*t, *m_rv, {5, 6, 8, 9}, 30);
    }
    richtext::Builder(*m_rv).appendTable(*t);
    return t;
}

// ---------------------------------------------------------------- output

void DokPrintEngine::drukuj(TprintMode mode)
{
    // Set before the composition because PageHeaderLine reads it to decide whether the page count
    // is printed.
    m_printMode = mode;
    *m_drawingSize = mode == pmPreview ? 200 : 400;
    m_warned.clear();
    // Answers kept from an earlier run are dropped, or an option changed between two printouts
    // would go unnoticed.
    m_opcje.clear();
    m_composing = true;
    // Composed in the document's language; the interface speaks the user's
    // again as soon as the composition ends, whatever ends it, and the
    // windows' translated fields are read again in it.
    struct Composing {
        const DokPrintEngine& engine;
        bool& flag;
        InterfaceLanguageSwitch language;
        // Members are built in the order of their declaration, so language has already switched
        // UiLanguageCode when the body reads the fields again.
        Composing(const DokPrintEngine& e, bool& f) : engine(e), flag(f), language(e.m_docLang)
        {
            engine.recalcTranslatedFields();
        }
        Composing(const Composing&) = delete;
        Composing& operator=(const Composing&) = delete;
        ~Composing()
        {
            flag = false;
            // The language member puts the code back only after this body has run, too late for
            // the fields read again below, so the user's code is set here first.
            UiLanguageCode = engine.m_uiLang;
            engine.recalcTranslatedFields();
        }
    };
    // Held by pointer so that the reset below can end the composition in the middle of the
    // function, while an exception from it ends it just the same.
    auto composing = std::make_unique<Composing>(*this, m_composing);
    cechy.powtorzenia = !DrukujOknoBezPowtorzen();
    switch (FTypWydruku) {
    case tdFaktura:
    case tdWz:
        PrzygotujWydrukFaktury();
        break;
    case tdUmowa:
        przygotujWydrukUmowa();
        break;
    default:
        PrzygotujWydruk();
        break;
    }
    // Ended before any output, so the print and save dialogs open with the user's language in
    // force and options are read from the INI again.
    composing.reset();
    m_pages = std::make_unique<richtext::Paginator>(*m_rv, pieceChars);
    // A PDF is written while the later pages of a long printout are still
    // being cut; everything else wants the page count first.
    if (mode != pmSavePdf)
        m_pageCount = m_pages->pageCount();

    // pmTest and pmPreview stop here with the pages ready. A document without content is not sent
    // to the printer.
    switch (mode) {
    case pmTest:
    case pmPreview:
        break;
    case pmPrint:
        if (!m_rv->isEmpty())
            printComposed();
        break;
    default:
        outputToFile(mode);
        break;
    }
    // After pmSavePdf this is where the count is first taken. m_pageCount therefore belongs to the
    // new printout in each mode once drukuj returns normally.
    m_pageCount = m_pages->pageCount();
}

richtext::PrintJob PrintJobFor(const PrintChoice& choice, const QString& title)
{
    richtext::PrintJob job;
    job.title = title;
    job.copies = choice.copies;
    job.collate = choice.collate;
    // Page limits are copied only for a page range. Otherwise the job keeps its own defaults and
    // numbers left in the choice are ignored.
    if (choice.range == PrintChoice::PageRange) {
        job.fromPage = choice.fromPage;
        job.toPage = choice.toPage;
    }
    return job;
}

bool DokPrintEngine::printComposed()
{
    // A result of false means nothing was printed: there is no dialog to ask, the user declined,
    // or a selection was chosen, which is not printed here.
    if (!dialogs.choosePrinter)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    SetPrinterPaper(printer, 9);   // A4, as the page set-up of the printout
    PrintChoice choice;
    // The dialog starts from the full range, so the pages must have been counted before this
    // method is called.
    choice.fromPage = 1;
    choice.toPage = m_pageCount;
    if (!dialogs.choosePrinter(printer, m_pageCount, choice) || choice.range == PrintChoice::Selection)
        return false;
    const richtext::PrintJob job = PrintJobFor(choice, tytul);
    // Printed from the preview too, the drawings are drawn for the printer.
    struct PrinterDrawings {
        // exchange stores 400 and yields the old value, which the destructor puts back even when
        // printing throws. Called from the preview, the size goes from 200 to 400 and returns to
        // 200.
        int& size;
        const int previous;
        ~PrinterDrawings() { size = previous; }
    } printerDrawings{*m_drawingSize, std::exchange(*m_drawingSize, 400)};
    try {
        richtext::printDocument(*m_rv, printer, job);
    } catch (const richtext::RichTextError& e) {
        throw AppError(QString::fromUtf8(e.what()));
    }
    return true;
}

QString DokPrintEngine::requireFileName() const
{
    // A name of blanks only is refused, but a good name is returned as it was given, not trimmed.
    if (FileName.trimmed().isEmpty())
        throw AppError(uiText(QStringLiteral("Nie podano nazwy pliku."), kTxtNoFileName));
    return FileName;
}

void DokPrintEngine::writeBytes(const QString& fileName, const QByteArray& data) const
{
    QSaveFile f(fileName);
    // QSaveFile replaces the target only in commit, so a failure to open, write or commit leaves
    // an existing file as it was. Writing fewer bytes than asked counts as a failure too.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw AppError(uiText(QStringLiteral("Nie można zapisać pliku: %1"), kTxtCannotWrite).arg(fileName));
}

void DokPrintEngine::writePdfFile(const QString& fileName) const
{
    // The pages are painted straight into the PDF: no office suite, no
    // intermediate DOCX, no temporary file.
    try {
        richtext::writePdf(*m_pages, fileName);
    } catch (const richtext::RichTextError&) {
        throw AppError(uiText(QStringLiteral("Nie można zapisać pliku: %1"), kTxtCannotWrite).arg(fileName));
    }
}

void DokPrintEngine::outputToFile(TprintMode mode)
{
    switch (mode) {
    case pmSaveDoc:
        writeBytes(requireFileName(), richtext::writeDocx(*m_rv));
        break;
    case pmSaveDocOpenDialog: {
        QString chosen;
        // Without a dialog to ask, the call ends as if the user had cancelled: nothing is written
        // and no error is raised. FileName changes only once a name was chosen.
        if (!dialogs.saveFileName || !dialogs.saveFileName(SaveDialogKind::Doc, FileName, chosen))
            return;
        FileName = chosen;
        // The extension picks the format in either letter case, so Oferta.DOCX is written as DOCX.
        // A name with another extension, or none, is refused instead of getting contents that do
        // not match it.
        const QString ext = QFileInfo(chosen).suffix().toLower();
        if (ext == QLatin1String("docx"))
            writeBytes(chosen, richtext::writeDocx(*m_rv));
        else if (ext == QLatin1String("rtf"))
            writeBytes(chosen, richtext::writeRtf(*m_rv));
        else
            throw AppError(uiText(QStringLiteral("Nie zapisano pliku %1: wybierz nazwę z rozszerzeniem .docx lub .rtf."),
                                  kTxtUnknownExtension)
                               .arg(chosen));
        break;
    }
    case pmSavePdf:
        // The name is checked first, so a missing one raises its own message before the PDF is
        // begun.
        writePdfFile(requireFileName());
        break;
    case pmSavePdfOpenDialog: {
        QString chosen;
        if (!dialogs.saveFileName || !dialogs.saveFileName(SaveDialogKind::Pdf, FileName, chosen))
            return;
        FileName = chosen;
        writePdfFile(chosen);
        break;
    }
    default:
        break;
    }
}
