/*
 * Edits the current row of a feature list that the caller owns, in a modal dialog with the feature
 * and formulas on one page and the print options on the other. Bound controls work on the row
 * directly, while the chooser, the formula editor and the style boxes write their fields from code
 * after putting the row into edit mode. Nothing is posted until done: accepting posts the row and
 * rejecting cancels it. The list must therefore stay on the same row, and outlive the dialog,
 * while it is open.
 */
#include "pricelist/UTypCechaEdit.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/ui/Guarded.h"
#include "pricelist/CennikHooks.h"
#include "pricelist/UWybierzCeche.h"

namespace cennik {

namespace {
// A memo whose hint is its own text whenever the mouse enters it.
class HintFilter : public QObject {
public:
    using QObject::QObject;
    // Refreshes the hint on entry, before Qt's tooltip delay runs out, so it shows the text as it
    // is now. Returning false lets the memo handle the event as usual.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Enter)
            if (auto* m = qobject_cast<QPlainTextEdit*>(o)) m->setToolTip(m->toPlainText());
        return false;
    }
};
}  // namespace

// Binds the controls to the row that is current in lista. SYS_SYMBOL is still empty at this point,
// so only code run later may use it.
TFTypCechaEdit::TFTypCechaEdit(QWidget* owner, TDokumentMainServices& main, zdb::Dataset& lista)
    : QDialog(owner), m_main(main), m_lista(lista)
{
    setObjectName(QStringLiteral("FTypCechaEdit"));
    setWindowTitle(QStringLiteral("Cecha"));
    setTextId(this, 606);
    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(PageControl1, 1);

    auto* ogolne = new QWidget(PageControl1);
    ogolne->setObjectName(QStringLiteral("Ogolne_Tab"));
    auto* form = new QFormLayout(ogolne);
    auto* cechaRow = new QGridLayout;
    Cecha_DBEdit = new platform::DBLineEdit(ogolne);
    Cecha_DBEdit->setObjectName(QStringLiteral("Cecha_DBEdit"));
    Cecha_DBEdit->bind(&m_lista, QStringLiteral("CECHA_NAZWA"));
    // The names are for display and change only together with their symbols in WybierzCeche.
    // Typing here would let a name drift from the symbol stored beside it.
    Cecha_DBEdit->setReadOnly(true);
    Cennik_DBEdit = new platform::DBLineEdit(ogolne);
    Cennik_DBEdit->setObjectName(QStringLiteral("Cennik_DBEdit"));
    Cennik_DBEdit->bind(&m_lista, QStringLiteral("CENNIK_NAZWA"));
    Cennik_DBEdit->setReadOnly(true);
    Cecha_Btn = new QPushButton(QStringLiteral("..."), ogolne);
    Cecha_Btn->setObjectName(QStringLiteral("Cecha_Btn"));
    Cecha_Btn->setFixedWidth(32);
    auto* cl = new QLabel(QStringLiteral("Cecha"), ogolne);
    setTextId(cl, 606);
    auto* nl = new QLabel(QStringLiteral("Nazwa"), ogolne);
    setTextId(nl, 115);
    cechaRow->addWidget(cl, 0, 0);
    cechaRow->addWidget(Cecha_DBEdit, 0, 1);
    cechaRow->addWidget(nl, 1, 0);
    cechaRow->addWidget(Cennik_DBEdit, 1, 1);
    cechaRow->addWidget(Cecha_Btn, 0, 2, 2, 1);
    form->addRow(cechaRow);
    auto* hint = new HintFilter(this);
    // The formula editor is an optional hook. It is tested once here, and without it the Fx
    // buttons stay disabled while the memos can still be typed in.
    const bool fx = bool(cennikDialogs().fxEdit);
    // Builds one formula row. The pointers are taken by reference so that the members themselves
    // are filled, which must happen before the buttons are connected below.
    auto memo = [&](platform::DBMemo*& m, QPushButton*& b, const char* name, const char* btn, const QString& field,
                    const QString& caption, int id) {
        m = new platform::DBMemo(ogolne);
        m->setObjectName(QString::fromLatin1(name));
        m->bind(&m_lista, field);
        // Room for one line plus 12 pixels of margin: a font height of 16 gives 28. With wrapping
        // off a long formula runs out of view, which is why the memo gets the hint filter.
        m->setFixedHeight(m->fontMetrics().height() + 12);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->installEventFilter(hint);
        b = new QPushButton(QStringLiteral("Fx"), ogolne);
        b->setObjectName(QString::fromLatin1(btn));
        b->setFixedWidth(32);
        b->setEnabled(fx);
        auto* h = new QHBoxLayout;
        h->addWidget(m, 1);
        h->addWidget(b);
        auto* l = new QLabel(caption, ogolne);
        setTextId(l, id);
        form->addRow(l, h);
    };
    memo(Ilosc_DBMemo, Ilosc_Btn, "Ilosc_DBMemo", "Ilosc_Btn", QStringLiteral("FILOSC"), QStringLiteral("Ilość"), 224);
    memo(Szer_DBMemo, Szer_Btn, "Szer_DBMemo", "Szer_Btn", QStringLiteral("FSZER"), QStringLiteral("Szerokość"), 222);
    memo(Wys_DBMemo, Wys_Btn, "Wys_DBMemo", "Wys_Btn", QStringLiteral("FWYS"), QStringLiteral("wysokość"), 223);
    PageControl1->addTab(ogolne, QStringLiteral("Ogólne"));
    setTextId(ogolne, 511);

    auto* opcje = new QWidget(PageControl1);
    opcje->setObjectName(QStringLiteral("Opcje_Tab"));
    auto* ol = new QHBoxLayout(opcje);
    auto* boxes = new QVBoxLayout;
    // Makes an option box bound to its own field, so it needs no handler of its own.
    auto box = [&](platform::DBCheckBox*& cb, const char* name, const QString& field, const QString& caption, int id) {
        cb = new platform::DBCheckBox(opcje);
        cb->setObjectName(QString::fromLatin1(name));
        cb->setText(caption);
        setTextId(cb, id);
        cb->bind(&m_lista, field);
        boxes->addWidget(cb);
    };
    box(Blokada_DBCB, "Blokada_DBCB", QStringLiteral("BLOKADA"), QStringLiteral("Zablokuj"), 9846);
    box(Rabat_DBCB, "Rabat_DBCB", QStringLiteral("RABAT"), QStringLiteral("Uwzględnij przy Rabacie/dopłacie"), 607);
    box(Drukuj_DBCB, "Drukuj_DBCB", QStringLiteral("DRUKUJ"), QStringLiteral("Drukuj"), 9845);
    box(DrukRys_DBCB, "DrukRys_DBCB", QStringLiteral("DRUKRYS"), QStringLiteral("Drukuj rysunek"), 484);
    box(DrukujIlosc_DBCB, "DrukujIlosc_DBCB", QStringLiteral("DRUKUJ_ILOSC"), QStringLiteral("Drukuj ilość"), 609);
    box(DrukujCena_DBCB, "DrukujCena_DBCB", QStringLiteral("DRUKUJ_CENA"), QStringLiteral("Drukuj cenę"), 608);
    boxes->addStretch(1);
    ol->addLayout(boxes, 1);
    auto* czcionka = new QGroupBox(QStringLiteral("Czcionka"), opcje);
    czcionka->setObjectName(QStringLiteral("Czcionka_GB"));
    setTextId(czcionka, 9833);
    auto* cz = new QVBoxLayout(czcionka);
    Styl_Label = new QLabel(QStringLiteral("Styl"), czcionka);
    Styl_Label->setObjectName(QStringLiteral("Styl_Label"));
    setTextId(Styl_Label, 9848);
    cz->addWidget(Styl_Label);
    auto* biu = new QHBoxLayout;
    // These three are plain boxes and not bound ones, because they share the single field
    // FONTSTYLE; ZmienStyl combines them.
    B_CB = new QCheckBox(QStringLiteral("B"), czcionka);
    B_CB->setObjectName(QStringLiteral("B_CB"));
    I_CB = new QCheckBox(QStringLiteral("I"), czcionka);
    I_CB->setObjectName(QStringLiteral("I_CB"));
    U_CB = new QCheckBox(QStringLiteral("U"), czcionka);
    U_CB->setObjectName(QStringLiteral("U_CB"));
    biu->addWidget(B_CB);
    biu->addWidget(I_CB);
    biu->addWidget(U_CB);
    cz->addLayout(biu);
    cz->addStretch(1);
    ol->addWidget(czcionka);
    PageControl1->addTab(opcje, QStringLiteral("Opcje"));
    setTextId(opcje, 9847);

    auto* h = new QHBoxLayout;
    h->addStretch(1);
    // Supplies both buttons through its reference parameters, so it has to run before they are
    // laid out and connected.
    PrzyciskiOkAnuluj(this, OK_Btn, Anuluj_Btn);
    h->addWidget(OK_Btn);
    h->addWidget(Anuluj_Btn);
    lay->addLayout(h);
    connect(OK_Btn, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(Anuluj_Btn, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    platform::connectGuarded(Cecha_Btn, &QPushButton::clicked, this, [this] { WybierzCeche(); });
    // Connected to clicked and not toggled: setChecked emits toggled as well, so filling the boxes
    // at the end of the constructor would otherwise write to the row.
    for (QCheckBox* cb : {B_CB, I_CB, U_CB})
        platform::connectGuarded(cb, &QCheckBox::clicked, this, [this] { ZmienStyl(); });
    platform::connectGuarded(Ilosc_Btn, &QPushButton::clicked, this, [this] { formula(Ilosc_DBMemo); });
    platform::connectGuarded(Szer_Btn, &QPushButton::clicked, this, [this] { formula(Szer_DBMemo); });
    platform::connectGuarded(Wys_Btn, &QPushButton::clicked, this, [this] { formula(Wys_DBMemo); });

    TranslateForm(this);
    PageControl1->setCurrentIndex(0);
    // The sample and the boxes show the row's style (the boxes without firing).
    QFont f = Styl_Label->font();
    const zdb::Field styl = m_lista.field(QStringLiteral("FONTSTYLE"));
    // A null style leaves the label's own font as it is. Text that is not a number becomes 0
    // through toInt.
    if (!styl.isNull()) IntToFontStyle(styl.asString().toInt(), f);
    Styl_Label->setFont(f);
    B_CB->setChecked(f.bold());
    I_CB->setChecked(f.italic());
    U_CB->setChecked(f.underline());
    resize(480, 300);
}

TFTypCechaEdit::~TFTypCechaEdit() = default;

// Starts from the sample's font, so only bold, italic and underline change. The new style shows in
// the sample at once and goes to the row as a decimal number in text form.
void TFTypCechaEdit::ZmienStyl()
{
    QFont f = Styl_Label->font();
    f.setBold(B_CB->isChecked());
    f.setItalic(I_CB->isChecked());
    f.setUnderline(U_CB->isChecked());
    Styl_Label->setFont(f);
    // The row must be in edit mode before a field is set; done then finds it editing and posts or
    // cancels it.
    m_lista.edit();
    m_lista.field(QStringLiteral("FONTSTYLE")).setString(QString::number(FontStyleToInt(f)));
}

// Opens the formula editor for one memo. The field name comes from the memo's own binding, so the
// same method serves quantity, width and height.
void TFTypCechaEdit::formula(platform::DBMemo* memo)
{
    auto& fx = cennikDialogs().fxEdit;
    if (!fx) return;
    // Text still being typed is written to the field first; otherwise the editor would open with
    // the older formula.
    memo->commit();
    const QString field = memo->dataLink().fieldName();
    QString text = m_lista.field(field).asString();
    // The hook changes text in place. When it returns false the row keeps the formula committed
    // above.
    if (!fx(this, fxCechy, SYS_SYMBOL, text)) return;
    m_lista.edit();
    m_lista.field(field).setString(text);
}

// Opens the chooser on the row's present feature and item. Cancelling it leaves the row unchanged.
void TFTypCechaEdit::WybierzCeche()
{
    const auto w = TFWybierzCeche::Wybierz(this, m_main, m_lista.field(QStringLiteral("CECHA_SYMBOL")).asString(),
                                           m_lista.field(QStringLiteral("CENNIK_SYMBOL")).asString(), SYS_SYMBOL);
    if (!w) return;
    // A feature another row of the list holds already: the row keeps what it had, silently.
    const int fCecha = m_lista.fieldIndex(QStringLiteral("CECHA_SYMBOL"));
    // Only the feature symbol is compared, and the row itself is skipped, so the same feature may
    // be chosen again with another item. With features A, B, C and the row at index 1, choosing B
    // passes, while choosing C stops at r = 2.
    for (int r = 0; r < m_lista.recordCount(); ++r)
        if (r != m_lista.recNo() && m_lista.valueAt(r, fCecha).toString() == w->cecha_symbol) return;
    // The choice stays in the row being edited: OK posts it, Anuluj drops it.
    m_lista.edit();
    // Symbols and names are written together, so that the read-only boxes show what the stored
    // symbols refer to.
    m_lista.field(QStringLiteral("CECHA_SYMBOL")).setString(w->cecha_symbol);
    m_lista.field(QStringLiteral("CENNIK_SYMBOL")).setString(w->cennik_symbol);
    m_lista.field(QStringLiteral("CECHA_NAZWA")).setString(w->cecha_nazwa);
    m_lista.field(QStringLiteral("CENNIK_NAZWA")).setString(w->cennik_nazwa);
}

// Both buttons, and Esc through QDialog, end here. A row that is not being edited needs neither
// post nor cancel, and the dialog just closes.
void TFTypCechaEdit::done(int r)
{
    if (r == QDialog::Accepted) {
        // Taking the focus from the current editor lets it hand over its last text before the row
        // is posted.
        OK_Btn->setFocus();
        if (m_lista.isEditing()) {
            try {
                m_lista.post();
            } catch (const std::exception& e) {
                ShowError(QString::fromUtf8(e.what()));
                // When the post fails the dialog stays open, so the user can correct the values or
                // cancel.
                return;
            }
        }
    } else if (m_lista.isEditing()) {
        m_lista.cancel();
    }
    QDialog::done(r);
}

// Runs the dialog on the list's current row. True means it was accepted, with pending edits
// already posted to the list; false means they were cancelled.
bool TFTypCechaEdit::Uruchom(QWidget* owner, TDokumentMainServices& main, zdb::Dataset& lista,
                             const QString& sysSymbol)
{
    TFTypCechaEdit f(owner, main, lista);
    // Set before exec, because the feature chooser and the formula editor both pass it on.
    f.SYS_SYMBOL = sysSymbol;
    return f.exec() == QDialog::Accepted;
}

}  // namespace cennik
