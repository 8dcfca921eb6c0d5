/*
 * Keeps a grid of discount rows, a navigator and a label with the combined percentage in step with
 * one dataset. Signals of that dataset drive the frame: data, state and row changes lead through
 * przelicz to WyliczRabat, which reopens a separate counting query and rewrites the label. The
 * name edits switch between a calculated and a stored field; eventFilter starts the switch on a
 * key, and loss of focus or a move to another row undoes it. When an edit ends, a queued
 * OdswiezWiersze may read the rows anew. A caller hands over the rows with setRabatDS and sets
 * policzRabat_DS before a percentage can appear.
 */
#include "documents/discounts/UFrameRabat.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Money.h"
#include "common/Translate.h"
#include "documents/model/DokumentDM.h"
#include "documents/discounts/RabatLogika.h"
#include "documents/choosers/UWybierz1.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/ImageList.h"

namespace {

// The field a name edit is bound to also serves as its mode: this one means display, kNazwa means
// the stored name is being edited. The comparisons in pokazNazwe, przywrocNazwy and eventFilter
// rely on it.
const QString kNazwaWyliczana = QStringLiteral("_nazwa");
const QString kNazwa = QStringLiteral("NAZWA");

void pokazBlad(const std::exception& e)
{
    ShowError(platform::errorText(e));
}

}  // namespace

TFrameRabat::TFrameRabat(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FrameRabat"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(6);

    auto* tytuly = new QHBoxLayout;
    tytuly->setContentsMargins(32, 0, 22, 0);
    Label1 = new QLabel(QStringLiteral("Nazwa"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setTextId(Label1, 115);
    Label2 = new QLabel(QStringLiteral("Wartość"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    setTextId(Label2, 249);
    Label2->setFixedWidth(96);
    tytuly->addWidget(Label1, 1);
    tytuly->addWidget(Label2);
    lay->addLayout(tytuly);

    DBCtrlGrid1 = new platform::ControlGrid(this);
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    // The object names given in this builder repeat from panel to panel, so Image1, Nazwa_DBEdit
    // and Rabat_DBEdit search inside one panel. Renaming a control here breaks those lookups and
    // the name test in eventFilter.
    DBCtrlGrid1->setPanels(4, 28, [this](QWidget* panel) {
        auto* h = new QHBoxLayout(panel);
        h->setContentsMargins(2, 1, 2, 1);
        h->setSpacing(4);
        auto* b = new QToolButton(panel);
        b->setObjectName(QStringLiteral("Image1"));
        b->setIcon(platform::MainImageList1().icon(66));
        b->setAutoRaise(true);
        b->setFixedSize(24, 24);
        // Without a focus policy a click on the button does not pull the focus out of an edit, so
        // it causes no FocusOut there.
        b->setFocusPolicy(Qt::NoFocus);
        auto* n = new platform::DBLineEdit(panel);
        n->setObjectName(QStringLiteral("Nazwa_DBEdit"));
        // Only the field name is settled here, since the frame has no dataset until setRabatDS.
        n->dataLink().bind(nullptr, kNazwaWyliczana);
        // Sends the edit's key and focus events through eventFilter, which decides when the stored
        // name is edited.
        n->installEventFilter(this);
        auto* r = new platform::DBLineEdit(panel);
        r->setObjectName(QStringLiteral("Rabat_DBEdit"));
        r->dataLink().bind(nullptr, QStringLiteral("RABAT"));
        r->setNumberKind(platform::NumberKind::Percent);
        r->setAlignment(Qt::AlignRight);
        r->setFixedWidth(96);
        h->addWidget(b);
        h->addWidget(n, 1);
        h->addWidget(r);
        platform::connectGuarded(b, &QToolButton::clicked, this, [this, b] { WybierzZCennika(DBCtrlGrid1->panelOf(b)); });
    });
    // Four panels of 28 pixels and 4 spare pixels, 116 in all; keep it in line with the setPanels
    // call.
    DBCtrlGrid1->setMinimumHeight(4 * 28 + 4);
    lay->addWidget(DBCtrlGrid1);

    auto* dol = new QHBoxLayout;
    DBNavigator1 = new platform::DbNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setVisibleButtons({platform::DbNavigator::Insert, platform::DbNavigator::Delete,
                                     platform::DbNavigator::Post, platform::DbNavigator::Cancel});
    dol->addWidget(DBNavigator1);
    // A new row is typed into at once: its name edit takes the focus.
    platform::connectGuarded(DBNavigator1, &platform::DbNavigator::clicked, this, [this](int b) {
        // The state is tested because an insert may not have left the rows in edit state; then no
        // panel should take the focus.
        if (b != platform::DbNavigator::Insert || !m_rabat || !m_rabat->isEditing()) return;
        // Turns a record number into a panel index: record 5 with top row 3 sits in panel 2. A
        // record outside the visible panels is skipped by the range check.
        const int p = m_rabat->recNo() - DBCtrlGrid1->topRow();
        if (p >= 0 && p < DBCtrlGrid1->panelCount()) Nazwa_DBEdit(p)->setFocus(Qt::OtherFocusReason);
    });
    dol->addSpacing(12);
    rabatStopniowy_cb = new platform::DBCheckBox(this);
    rabatStopniowy_cb->setObjectName(QStringLiteral("rabatStopniowy_cb"));
    rabatStopniowy_cb->setText(QStringLiteral("Rabat stopniowany"));
    setTextId(rabatStopniowy_cb, 457);
    rabatStopniowy_cb->setValues(QStringLiteral("1"), QStringLiteral("0"));
    dol->addWidget(rabatStopniowy_cb);
    dol->addStretch(1);
    Label3 = new QLabel(QStringLiteral("Wartość"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    setTextId(Label3, 249);
    dol->addWidget(Label3);
    Rabat_Label = new QLabel(QStringLiteral("%"), this);
    Rabat_Label->setObjectName(QStringLiteral("Rabat_Label"));
    Rabat_Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Rabat_Label->setMinimumWidth(110);
    QFont f = Rabat_Label->font();
    f.setBold(true);
    Rabat_Label->setFont(f);
    dol->addWidget(Rabat_Label);
    lay->addLayout(dol);

    // A click first posts a pending row, then the equivalent follows the box.
    platform::connectGuarded(rabatStopniowy_cb, &QCheckBox::clicked, this, [this] {
        try {
            if (m_rabat && m_rabat->isEditing()) m_rabat->post();
        } catch (const std::exception& e) {
            pokazBlad(e);
        }
        // Runs even after a failed post, because the stepped flag has changed the way the rows
        // already posted are combined.
        przelicz();
    });
}

TFrameRabat* TFrameRabat::NaZakladce(QTabWidget* tabs, const char* tabName, const char* name, const char* tytul,
                                     int id)
{
    auto* tab = new QWidget(tabs);
    tab->setObjectName(QString::fromLatin1(tabName));
    auto* l = new QVBoxLayout(tab);
    l->setContentsMargins(4, 4, 4, 4);
    auto* f = new TFrameRabat(tab);
    f->setObjectName(QString::fromLatin1(name));
    l->addWidget(f);
    l->addStretch(1);
    tabs->addTab(tab, QString::fromUtf8(tytul));
    setTextId(tab, id);
    return f;
}

// Leaves the members rabaty and flaga unused and sets no dataset on the frame, so the caller still
// has to call setRabatDS, set policzRabat_DS and bind the check box.
void TFrameRabat::NaZakladkach(QTabWidget* tabs, std::span<const TZakladkaRabatu> zakladki, const QString& sqlPolicz,
                               TDokumentMainServices* uslugi)
{
    for (const TZakladkaRabatu& z : zakladki) {
        TFrameRabat* f = NaZakladce(tabs, z.tab, z.name, z.tytul, z.id);
        f->Uslugi = uslugi;
        f->OdswiezanieWierszy = z.odswiezanie;
        *z.frame = f;
        z.policz->setName(QString::fromLatin1(z.policzName));
        z.policz->setSql(sqlPolicz);
        z.policz->setParam(rabat::kParametrTypu, z.typ);
    }
}

QToolButton* TFrameRabat::Image1(int panel) const
{
    return DBCtrlGrid1->panel(panel)->findChild<QToolButton*>(QStringLiteral("Image1"));
}

platform::DBLineEdit* TFrameRabat::Nazwa_DBEdit(int panel) const
{
    return DBCtrlGrid1->panel(panel)->findChild<platform::DBLineEdit*>(QStringLiteral("Nazwa_DBEdit"));
}

platform::DBLineEdit* TFrameRabat::Rabat_DBEdit(int panel) const
{
    return DBCtrlGrid1->panel(panel)->findChild<platform::DBLineEdit*>(QStringLiteral("Rabat_DBEdit"));
}

void TFrameRabat::setRabatDS(zdb::Dataset* ds)
{
    // Drops the old dataset's connections to this frame. Otherwise its signals would go on
    // triggering recomputation, and setting the same dataset twice would run each handler twice.
    if (m_rabat) disconnect(m_rabat, nullptr, this, nullptr);
    m_rabat = ds;
    DBCtrlGrid1->setDataset(ds);
    DBNavigator1->setDataset(ds);
    // Takes over the present state, so rows handed over in the middle of an edit are still
    // recognised when that edit ends.
    m_edycja = ds && ds->isEditing();
    if (!ds) return;
    // Every change of the rows recomputes the equivalent.
    for (auto sig : {&zdb::Dataset::dataReset, &zdb::Dataset::stateChanged})
        connect(ds, sig, this, [this] { przelicz(); });
    connect(ds, &zdb::Dataset::rowRemoved, this, [this] { przelicz(); });
    connect(ds, &zdb::Dataset::rowChanged, this, [this] { przelicz(); });
    // A name edit shows the stored name only while its row is the one edited.
    connect(ds, &zdb::Dataset::dataReset, this, [this] { przywrocNazwy(); });
    connect(ds, &zdb::Dataset::rowInserted, this, [this] { przywrocNazwy(); });
    connect(ds, &zdb::Dataset::currentChanged, this, [this] { przywrocNazwy(); });
    // Back in browse state after a post or cancel: the rows are read again
    // once the handler that posted has returned.
    connect(ds, &zdb::Dataset::stateChanged, this, [this] {
        const bool edycja = m_rabat && m_rabat->isEditing();
        // Only the step from editing to browsing queues a read. m_odswiezanie lets several such
        // steps before the timer fires share one read.
        if (m_edycja && !edycja && OdswiezanieWierszy && !m_odswiezanie) {
            m_odswiezanie = true;
            QTimer::singleShot(0, this, [this] {
                // Cleared before the read, so an edit that ends later can queue its own.
                m_odswiezanie = false;
                OdswiezWiersze();
            });
        }
        // Remembered for the next signal, which reports a change but not the state before it.
        m_edycja = edycja;
    });
}

// The form used by signal handlers: an error is shown and the label falls back to a bare percent
// sign, so no outdated value stays visible. Direct callers of WyliczRabat get the exception
// instead.
void TFrameRabat::przelicz()
{
    try {
        WyliczRabat();
    } catch (const std::exception& e) {
        Rabat_Label->setText(QStringLiteral("%"));
        pokazBlad(e);
    }
}

double TFrameRabat::WyliczRabat()
{
    if (!policzRabat_DS) return 0.0;
    // Closing and opening makes the query run again; a result left open would not include rows
    // posted since.
    policzRabat_DS->close();
    policzRabat_DS->open();
    const double czynnik = TFDokumentDM::PoliczRabatDS(*policzRabat_DS, rabatStopniowy_cb->isChecked() ? 1 : 0);
    // The factor becomes a signed change in percent: 0.9 gives -10, 1.0 gives 0.
    double wynik = (czynnik - 1.0) * 100.0;
    // No rows means no discount, whatever factor came back for the empty set.
    if (policzRabat_DS->isEmpty()) wynik = 0.0;
    Rabat_Label->setText(rabat::Tekst(wynik, ProgramMoneyFormat().decimalSeparator));
    return wynik;
}

void TFrameRabat::OdswiezWiersze()
{
    // A row under edit is left alone, since closing the dataset would put the unsaved input at
    // risk. This also covers a new edit begun before the queued read fires.
    if (!m_rabat || !m_rabat->isOpen() || m_rabat->isEditing()) return;
    try {
        // The key is taken before the close, as the record position may mean another row after the
        // rows are read again.
        const QVariant id = m_rabat->isEmpty() ? QVariant() : m_rabat->field(QStringLiteral("RABAT_ID")).value();
        m_rabat->close();
        m_rabat->open();
        if (id.isValid()) m_rabat->locate(QStringLiteral("RABAT_ID"), id);
    } catch (const std::exception& e) {
        pokazBlad(e);
    }
}

void TFrameRabat::WybierzZCennika(int panel)
{
    if (!m_rabat || !m_rabat->isOpen() || !Uslugi) return;
    // Makes the clicked panel's row the current one first, because the field writes below act on
    // the current record.
    if (!DBCtrlGrid1->selectPanel(panel)) return;
    zdb::Dataset& ds = *m_rabat;
    const QString symbol = ds.field(QStringLiteral("CENNIK_SYMBOL")).asString();
    try {
        TFWybierz1::Wybierz(
            this, *Uslugi,
            [&](TFWybierz1& w) {
                w.CENNIK_SYMBOL = symbol;
                w.PARENT_SYMBOL = QStringLiteral("RABATY");
                w.DO_OKNA = QStringLiteral("%");
                w.DO_OFERTY = QStringLiteral("%");
            },
            [&](TFWybierz1& w) {
                zdb::Dataset& c = w.Cennik_IBQ;
                // A row already being inserted or edited is continued, so a choice made on a new
                // row fills that row.
                if (!ds.isEditing()) ds.edit();
                ds.field(QStringLiteral("CENNIK_SYMBOL")).setValue(c.field(QStringLiteral("CENNIK_SYMBOL")).value());
                ds.field(QStringLiteral("CENNIK_NAZWA")).setValue(c.field(QStringLiteral("CENNIK_NAZWA")).value());
                // An own name would take precedence over the chosen item's name in the displayed
                // field.
                ds.field(kNazwa).clear();
                // A discount item carries its percentage as its price.
                ds.field(QStringLiteral("RABAT")).setValue(c.field(QStringLiteral("CENA")).value());
                ds.post();
            });
    } catch (const zdb::AbortOperation&) {
    } catch (const std::exception& e) {
        // Takes back the half-filled row before the error is shown. A failure of the cancel itself
        // is swallowed so that the first error is the one reported.
        try {
            if (ds.isEditing()) ds.cancel();
        } catch (const std::exception&) {
        }
        pokazBlad(e);
    }
}

// Covers the cases without a FocusOut: after a scroll, insert or reload the same edit may stand
// for a different row.
void TFrameRabat::przywrocNazwy()
{
    for (int i = 0; i < DBCtrlGrid1->panelCount(); ++i) {
        platform::DBLineEdit* e = Nazwa_DBEdit(i);
        if (e->dataLink().fieldName() != kNazwa) continue;
        // An edit keeps the stored name only if it has the focus and still shows the current
        // record.
        if (!e->hasFocus() || !m_rabat || DBCtrlGrid1->rowOf(e) != m_rabat->recNo()) pokazNazwe(e);
    }
}

void TFrameRabat::pokazNazwe(platform::DBLineEdit* e)
{
    if (e->dataLink().fieldName() == kNazwaWyliczana) return;
    // The commit must come before the new binding, while the edit still points at NAZWA;
    // afterwards the typed text would belong to the calculated field.
    e->commit();
    e->dataLink().bind(e->dataLink().dataset(), kNazwaWyliczana);
}

// Puts the edit's row into edit state and binds the edit to NAZWA. False means nothing was
// switched and the caller should drop the key.
bool TFrameRabat::edytujNazwe(platform::DBLineEdit* e)
{
    zdb::Dataset* ds = e->dataLink().dataset();
    if (!ds || !ds->isOpen() || !ds->canModify()) return false;
    const int row = DBCtrlGrid1->rowOf(e);
    // Panels below the last record have no row to edit.
    if (row < 0 || row >= ds->recordCount()) return false;
    try {
        if (ds->recNo() != row) ds->setRecNo(row);
        if (!ds->isEditing()) ds->edit();
        // A row without its own name starts from the price-list name, so the user alters the text
        // seen a moment ago instead of an empty field.
        if (ds->field(kNazwa).asString().trimmed().isEmpty())
            ds->field(kNazwa).setValue(ds->field(QStringLiteral("CENNIK_NAZWA")).value());
    } catch (const std::exception& ex) {
        try {
            if (ds->isEditing()) ds->cancel();
        } catch (const std::exception&) {
        }
        pokazBlad(ex);
        return false;
    }
    e->dataLink().bind(ds, kNazwa);
    // Binding replaces the text, so the cursor goes to the end and the pending key lands behind
    // the name.
    e->end(false);
    return true;
}

bool TFrameRabat::eventFilter(QObject* o, QEvent* ev)
{
    auto* e = qobject_cast<platform::DBLineEdit*>(o);
    if (e && e->objectName() == QLatin1String("Nazwa_DBEdit")) {
        if (ev->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(ev);
            // Combinations with Ctrl, Alt or Meta do not start an edit. When edytujNazwe succeeds
            // the key is passed on and acts on the stored name; when it fails the key is
            // swallowed.
            if (e->dataLink().fieldName() == kNazwaWyliczana &&
                !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                rabat::KlawiszEdytujeNazwe(k->key()))
                if (!edytujNazwe(e)) return true;
        } else if (ev->type() == QEvent::FocusOut) {
            pokazNazwe(e);
        }
    }
    return QFrame::eventFilter(o, ev);
}
