/*
 * Builds a tabbed dialog of print-option check boxes, one tab per document kind, and keeps the
 * boxes in step with the INI. A single scroll area holds all the boxes, and zmianaStrony moves it
 * to the page on show. It then closes and reopens the INI, whose afterOpen signal runs wczytaj to
 * load each box from the section named by inisection. Only after that reload does it zero the keys
 * the tab cannot use and let zaleznosci enable or disable the dependent boxes, so the order of
 * these steps matters.
 */
#include "printing/UOpcje.h"

#include "common/Options.h"
#include "common/Translate.h"
#include "controls/KXCheckBoxIniFile.h"
#include "controls/KXIniFile.h"
#include "documents/model/DokumentDM.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Guarded.h"
#include "printing/OpcjeWydruku.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace ow = opcje_wydruku;

namespace {

// Gives the translation id of a tab caption; kinds without a case of their own share 25.
int idZakladki(TTypDok kind)
{
    switch (kind) {
    case tdOferta: return 22;
    case tdZamUslug: return 29;
    case tdZlecenie: return 250;
    default: return 25;
    }
}

}  // namespace

TFopcje::TFopcje(QWidget* owner, TTypDok dokument, bool uslugiDoZam) : QDialog(owner)
{
    setupUi(dokument, uslugiDoZam);
}

// The module is read only here and no reference to it is kept, so a later change to the document
// does not alter the tabs.
TFopcje::TFopcje(QWidget* owner, TFDokumentDM& dm) : TFopcje(owner, dm.TypDok(), dm.UslugiDoZam() != 0) {}

void TFopcje::setupUi(TTypDok dokument, bool uslugiDoZam)
{
    setObjectName(QStringLiteral("Fopcje"));
    setWindowTitle(Translate(QStringLiteral("Opcje wydruku"), 255));
    auto* main = new QVBoxLayout(this);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    for (TTypDok kind : ow::zakladki(dokument, uslugiDoZam)) {
        auto* page = new QWidget;
        page->setObjectName(ow::sekcja(kind));
        // The page needs a layout from the start, because the scroll area is later added through
        // page->layout().
        page->setLayout(new QVBoxLayout);
        PageControl1->addTab(page, Translate(ow::tytul(kind), idZakladki(kind)));
        // rodzajZakladki reads this property back, so a tab's kind does not depend on its position
        // or its translated caption.
        page->setProperty("typdok", int(kind));
    }
    main->addWidget(PageControl1, 1);

    // The one set of boxes, moved onto the active tab.
    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    Label1 = new QLabel(Translate(QStringLiteral("Drukuj..."), 206));
    Label1->setObjectName(QStringLiteral("Label1"));
    innerLayout->addWidget(Label1);
    auto* groups = new QHBoxLayout;
    GroupOgolne = new QGroupBox(Translate(QString::fromUtf8("Ogólne"), 511));
    GroupOgolne->setObjectName(QStringLiteral("GroupOgolne"));
    GroupOkna = new QGroupBox(Translate(QStringLiteral("Okna/Drzwi/Rolety"), 544));
    GroupOkna->setObjectName(QStringLiteral("GroupOkna"));
    auto* lo = new QVBoxLayout(GroupOgolne);
    auto* lk = new QVBoxLayout(GroupOkna);
    groups->addWidget(GroupOgolne);
    groups->addWidget(GroupOkna);
    innerLayout->addLayout(groups);
    innerLayout->addStretch(1);
    ScrollBox1->setWidget(inner);

    IniFile = new TKXIniFile(this);
    IniFile->setObjectName(QStringLiteral("IniFile"));
    for (const TOpcjaWydruku& o : ow::pola()) {
        auto* box = new TKXCheckBoxInifile;
        const QString key = QString::fromLatin1(o.key);
        box->setObjectName(QStringLiteral("cb_") + key);
        // An id of 0 marks a caption that is shown as written, without a lookup.
        box->setText(o.id ? Translate(QString::fromUtf8(o.caption), o.id) : QString::fromUtf8(o.caption));
        box->setIdent(key);
        box->setDefaultValue(ow::domyslnie(key));
        box->setAutosave(true);
        box->setIniFileSource(IniFile);
        (o.okna ? lk : lo)->addWidget(box);
        lk->setAlignment(Qt::AlignTop);
        lo->setAlignment(Qt::AlignTop);
        // Later lookups use value(), which gives null for an unknown key, and dereference it at
        // once. A key named literally in this class must therefore stay in ow::pola().
        m_pola.insert(key, box);
        // Only these two boxes control others. The clicked signal comes from the user and not from
        // setChecked, which is why zmianaStrony calls zaleznosci itself after loading. The key is
        // captured by copy because it dies with the loop pass.
        if (key == QLatin1String("ceny") || key == QLatin1String("okno_wyposazenie"))
            platform::connectGuarded(box, &QCheckBox::clicked, this, [this, key] { zaleznosci(key); });
    }
    m_pola.value(QStringLiteral("wstep"))->installEventFilter(this);
    // Connected before the first open() below, or the initial load would be missed.
    platform::connectGuarded(IniFile, &TKXIniFile::afterOpen, this, [this] { wczytaj(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKBtn = new QPushButton(Translate(QStringLiteral("OK"), 12));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    platform::connectGuarded(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(OKBtn);
    main->addLayout(buttons);

    // The first tab, then the INI opened on the user INI.
    inisection = dokument == tdOferta ? ow::sekcja(tdOferta) : ow::sekcja(tdZamowienie);
    m_biezacy = rodzajZakladki(0);
    // Gives the parentless scroll area its owner. This relies on ow::zakladki returning at least
    // one kind, so that page 0 exists.
    PageControl1->widget(0)->layout()->addWidget(ScrollBox1);
    // Uses the file of the user INI already in use, or the standard path when UserIni is null.
    IniFile->setFileName(UserIni ? UserIni->fileName() : UserIniPath());
    IniFile->open();
    zmianaStrony(0);
    // Connected last, because adding the first tab already changes the current index, at a time
    // when the boxes did not exist. For the same reason the first tab is set up by the direct call
    // above.
    platform::connectGuarded(PageControl1, &QTabWidget::currentChanged, this, &TFopcje::zmianaStrony);
    resize(760, 560);
}

// An index without a page gives tdOferta.
TTypDok TFopcje::rodzajZakladki(int index) const
{
    QWidget* page = PageControl1->widget(index);
    return page ? TTypDok(page->property("typdok").toInt()) : tdOferta;
}

void TFopcje::wczytaj()
{
    for (TKXCheckBoxInifile* box : std::as_const(m_pola)) {
        // The same box serves every tab, so its section has to be switched before loading, or it
        // would read the previous tab's value.
        box->setSection(inisection);
        box->loadFromIniFile();
    }
}

void TFopcje::SetActiveTypDok(TTypDok kind)
{
    FActiveTypDok = kind;
    for (int i = 0; i < PageControl1->count(); ++i)
        if (rodzajZakladki(i) == kind) {
            // setCurrentIndex emits nothing when the index stays the same, so the tab already on
            // show is refreshed directly.
            if (PageControl1->currentIndex() == i)
                zmianaStrony(i);
            else
                PageControl1->setCurrentIndex(i);
            return;
        }
    // No tab has this kind: the current one stays and is reloaded, while ActiveTypDok still
    // returns the requested kind.
    zmianaStrony(PageControl1->currentIndex());
}

void TFopcje::zmianaStrony(int index)
{
    // QTabWidget reports -1 when it has no current page.
    if (index < 0)
        return;
    const TTypDok kind = rodzajZakladki(index);
    m_biezacy = kind;
    QWidget* page = PageControl1->widget(index);
    if (ScrollBox1->parentWidget() != page) {
        // Adding the area to another page's layout reparents it, and a reparented widget is hidden
        // until shown again.
        page->layout()->addWidget(ScrollBox1);
        ScrollBox1->show();
    }
    if (kind != tdOferta)
        inisection = ow::sekcja(kind);
    GroupOkna->setVisible(ow::grupaOkna(kind));
    GroupOkna->setEnabled(ow::grupaOkna(kind));
    for (const char* key : {"ceny_marza", "okno_rabat", "okno_doplata", "okno_rabat_dealerski", "ceny_cen"})
        m_pola.value(QLatin1String(key))->setEnabled(ow::naZakladce(QLatin1String(key), kind));
    // Reopening fires afterOpen and so reloads the boxes; inisection and m_biezacy must already be
    // set by now.
    IniFile->close();
    IniFile->open();
    // The keys this tab cannot use are unchecked and stored as 0.
    for (const QString& key : ow::wymuszoneZera(kind)) {
        TKXCheckBoxInifile* box = m_pola.value(key);
        // An unchecked box may only be showing its default. A key missing from the INI is
        // therefore written as 0 too, while one that is stored and already unchecked is left
        // alone.
        const bool zapisany = IniFile->iniFile() && IniFile->iniFile()->valueExists(inisection, key);
        if (box->isChecked() || !zapisany) {
            box->setChecked(false);
            if (IniFile->iniFile())
                IniFile->iniFile()->writeBool(inisection, key, false);
        }
    }
    // The boxes that follow "Ceny" and "Wyposażenie " follow the reloaded states
    // at once: a tab whose prices are off shows its price boxes off, as a
    // click on "Ceny" would, not as the tab before left them.
    zaleznosci(QStringLiteral("ceny"));
    zaleznosci(QStringLiteral("okno_wyposazenie"));
}

// Any key other than "ceny" is taken as the equipment box. A dependent box is enabled only when
// its controlling box is checked and the tab on show has that key; disabling it leaves its check
// mark unchanged.
void TFopcje::zaleznosci(const QString& key)
{
    const bool checked = m_pola.value(key)->isChecked();
    for (const QString& k : key == QLatin1String("ceny") ? ow::zalezneOdCen() : ow::zalezneOdWyposazenia())
        m_pola.value(k)->setEnabled(checked && ow::naZakladce(k, m_biezacy));
}

// The tooltip is built on entry because the section changes with the tab. The event is still
// passed on, so the box reacts to the mouse as usual.
bool TFopcje::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        auto* box = qobject_cast<TKXCheckBoxInifile*>(watched);
        if (box)
            box->setToolTip(box->section() + QStringLiteral(" : ") + box->ident());
    }
    return QDialog::eventFilter(watched, event);
}

void PokazOpcjeWydruku(QWidget* owner, TFDokumentDM& dm, TTypDok kind)
{
    TFopcje Fopcje(owner, dm);
    // The constructor has already loaded the first tab; this moves to the requested one before the
    // dialog is seen.
    Fopcje.SetActiveTypDok(kind);
    Fopcje.exec();
}
