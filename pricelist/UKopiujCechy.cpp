/*
 * Lets the user pick a source and a target system and copies either the type features or the
 * restrictions of the first to the second, in a transaction handed in by the caller. The mode and
 * the proposed source must be set before OpenTables fills both lists; from then on each change of
 * selection re-evaluates whether copying is allowed. The copy runs inside the click handler and is
 * committed or rolled back as a whole before the dialog closes.
 */
#include "pricelist/UKopiujCechy.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "common/UCzekaj.h"
#include "controls/KXPanel.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

TFKopiujCechy::TFKopiujCechy(zdb::Database& db, zdb::Transaction& tr, const QString& jezyk, QWidget* owner)
    : QDialog(owner), m_db(db), m_tr(tr), m_jezyk(jezyk)
{
    setObjectName(QStringLiteral("FKopiujCechy"));
    setWindowTitle(QStringLiteral("Kopiowanie cech typów"));
    setTextId(this, cennik::kTxtKopiujCaption);
    auto* l1 = new QLabel(QStringLiteral("System źródłowy"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    setTextId(l1, cennik::kTxtKopiujZrodlo);
    auto* l2 = new QLabel(QStringLiteral("System docelowy"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    setTextId(l2, cennik::kTxtKopiujCel);
    sys1_cb = new QComboBox(this);
    sys1_cb->setObjectName(QStringLiteral("sys1_cb"));
    sys1_cb->setMaxVisibleItems(15);
    sys1_cb->setMinimumWidth(180);
    sys2_cb = new QComboBox(this);
    sys2_cb->setObjectName(QStringLiteral("sys2_cb"));
    sys2_cb->setMaxVisibleItems(15);
    sys2_cb->setMinimumWidth(180);
    auto* strzalka = new QLabel(QStringLiteral("\u2192"), this);
    strzalka->setObjectName(QStringLiteral("Image1"));
    QFont f = strzalka->font();
    f.setPointSize(f.pointSize() * 2);
    strzalka->setFont(f);
    auto* panel = new TKXPanel(this);
    panel->setObjectName(QStringLiteral("KXPanel1"));
    Kopiuj_Btn = new QPushButton(QStringLiteral("Kopiuj"), panel);
    Kopiuj_Btn->setObjectName(QStringLiteral("Kopiuj_Btn"));
    setTextId(Kopiuj_Btn, 84);
    Kopiuj_Btn->setDefault(true);
    // Stays disabled until ustawKopiuj finds an allowed pair of systems; the target list starts
    // without a selection.
    Kopiuj_Btn->setEnabled(false);
    Anuluj_Btn = new QPushButton(QStringLiteral("Anuluj"), panel);
    Anuluj_Btn->setObjectName(QStringLiteral("Anuluj_Btn"));
    setTextId(Anuluj_Btn, 13);
    platform::connectGuarded(sys1_cb, &QComboBox::currentIndexChanged, this, [this] { ustawKopiuj(); });
    platform::connectGuarded(sys2_cb, &QComboBox::currentIndexChanged, this, [this] { ustawKopiuj(); });
    platform::connectGuarded(Kopiuj_Btn, &QPushButton::clicked, this, [this] { kopiuj(); });
    connect(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);

    auto* siatka = new QGridLayout;
    siatka->addWidget(l1, 0, 0);
    siatka->addWidget(l2, 0, 2);
    siatka->addWidget(sys1_cb, 1, 0);
    siatka->addWidget(strzalka, 1, 1, Qt::AlignCenter);
    siatka->addWidget(sys2_cb, 1, 2);
    auto* dol = new QHBoxLayout(panel);
    dol->addStretch(1);
    dol->addWidget(Kopiuj_Btn);
    dol->addWidget(Anuluj_Btn);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(siatka);
    uklad->addStretch(1);
    uklad->addWidget(panel);
    TranslateForm(this);
    adjustSize();
    setTryb(cennik::kCechy);
    // Comes after adjustSize, which would otherwise replace a restored size with the computed one.
    RestoreFormPlacement(this);
}

TFKopiujCechy::~TFKopiujCechy()
{
    // A destructor is noexcept by default, so an exception leaving it would end the program; a
    // failure to save the placement is therefore only reported.
    try {
        SaveFormPlacement(this);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// Only kOgraniczenia replaces the title. kCechy keeps the one already set, which is why the
// constructor can call this after translating the form.
void TFKopiujCechy::setTryb(cennik::TTryb t)
{
    m_tryb = t;
    if (t == cennik::kOgraniczenia)
        setWindowTitle(Translate(QStringLiteral("Kopiuj ograniczenia systemu"), cennik::kTxtKopiujOgraniczenia));
}

void TFKopiujCechy::OpenTables()
{
    const auto systemy = cennik::SystemyDoWyboru(m_db, m_tr, m_jezyk);
    // Filling a combo box moves its current index and would run ustawKopiuj on half-filled lists.
    // With the signals blocked, the button has to be updated by hand at the end.
    const QSignalBlocker b1(sys1_cb), b2(sys2_cb);
    sys1_cb->clear();
    sys2_cb->clear();
    for (const auto& [symbol, nazwa] : systemy) {
        sys1_cb->addItem(nazwa, symbol);
        sys2_cb->addItem(nazwa, symbol);
    }
    // findData gives -1 for a symbol that is not in the list; the first system is then taken, or
    // no selection when the list is empty.
    const int i = sys1_cb->findData(SYS_SYMBOL1);
    sys1_cb->setCurrentIndex(i >= 0 ? i : (sys1_cb->count() > 0 ? 0 : -1));
    // Qt selects the first item added to an empty combo box, so the target is cleared explicitly
    // to make the user choose it.
    sys2_cb->setCurrentIndex(-1);
    ustawKopiuj();
}

void TFKopiujCechy::ustawKopiuj()
{
    // Without a selection currentData is an invalid QVariant, which reaches the check as an empty
    // string.
    Kopiuj_Btn->setEnabled(cennik::KopiujDozwolone(sys1_cb->currentData().toString(), sys2_cb->currentData().toString()));
}

void TFKopiujCechy::kopiuj()
{
    SYS_SYMBOL1 = sys1_cb->currentData().toString();
    SYS_SYMBOL2 = sys2_cb->currentData().toString();
    // With either symbol missing there is nothing to copy: the dialog closes before the
    // transaction is touched.
    if (SYS_SYMBOL1.isEmpty() || SYS_SYMBOL2.isEmpty()) {
        accept();
        return;
    }
    QStringList pominiete;
    try {
        m_tr.ensureStarted();
        if (m_tryb == cennik::kCechy) {
            // Lives only in this block, so the wait window goes away when the copy ends, also when
            // it ends by an exception.
            TFCzekaj czekaj(this);
            czekaj.show();
            // The copy blocks the event loop; without this call the wait window might not be
            // painted before it starts.
            QApplication::processEvents();
            pominiete = cennik::KopiujCechyTypow(m_db, m_tr, SYS_SYMBOL1, SYS_SYMBOL2);
        } else {
            cennik::KopiujOgraniczenia(m_db, m_tr, SYS_SYMBOL1, SYS_SYMBOL2);
        }
        m_tr.commitRetaining();
    } catch (const std::exception& e) {
        // A failing rollback is swallowed so that the user sees the error that caused it, not the
        // later one.
        try { m_tr.rollbackRetaining(); } catch (const std::exception&) {}
        ShowError(platform::errorText(e));
        accept();
        return;
    }
    // Filled only when copying features. The warning comes after the commit, so what could be
    // copied is already stored when the skipped types are listed.
    if (!pominiete.isEmpty())
        ShowWarning(Translate(QStringLiteral("Nie skopiowano cech typów: %1"), cennik::kTxtKopiujPominiete)
                        .arg(pominiete.join(QStringLiteral(", "))));
    accept();
}

void PokazKopiujCechy(zdb::Database& db, zdb::Transaction& tr, const QString& jezyk, QWidget* owner, bool ograniczenia,
                      const QString& sysSymbol)
{
    TFKopiujCechy f(db, tr, jezyk, owner);
    // The mode and the source symbol are set before OpenTables, which looks the symbol up to
    // preselect the source.
    if (ograniczenia) f.setTryb(cennik::kOgraniczenia);
    f.SYS_SYMBOL1 = sysSymbol;
    f.OpenTables();
    f.exec();
}
