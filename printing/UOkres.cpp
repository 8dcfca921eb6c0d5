/*
 * Builds the modal dialog that asks for a date range and a year or month grouping, then runs the
 * register report with them. PodgladClick collects both dates through readDate, the customer and
 * the grouping into one parameter record, and gives RunFakturaRap a callback that either previews
 * the composed document or prints it. KLIENT_ID is read at that click, so it has to be set before
 * the user can press a button. Neither path closes the dialog, so the fields keep their values for
 * the next run.
 */
#include "printing/UOkres.h"

#include "common/Clock.h"
#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/richtext/Paginator.h"
#include "platform/ui/Guarded.h"
#include "printing/FakturaRap.h"
#include "printing/PrintDialog.h"
#include "printing/UCustPreview.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kDateFormat = QStringLiteral("dd-MM-yyyy");
}

TFOkres::TFOkres(QWidget* owner, TDokumentMainServices& main) : QDialog(owner), m_main(main)
{
    setObjectName(QStringLiteral("FOkres"));
    // The widgets must exist before the dates are written into them, and their text ids must be
    // set before TranslateForm walks the form.
    setupUi();
    // From the first of January of this year; "do" is today.
    const QDate today = Clock::today();
    // Opened on 15 March, the fields read 01-01 and 15-03 of the same year.
    DataOd_Edit->setText(QDate(today.year(), 1, 1).toString(kDateFormat));
    DataDo_Edit->setText(today.toString(kDateFormat));
    TranslateForm(this);

    choosePrinter = [this](QPrinter& printer, int pageCount, PrintChoice& choice) {
        return AskPrinter(this, printer, pageCount, choice);
    };
}

TFOkres::~TFOkres() = default;

void TFOkres::setupUi()
{
    setWindowTitle(QStringLiteral("Okres"));
    setTextId(this, kTxtOkres);

    auto* dates = new QGridLayout;
    // Takes the edit by pointer value, so both edits have to be created before the first call.
    auto label = [&](const QString& text, int id, QWidget* buddy, int row) {
        auto* l = new QLabel(text, this);
        setTextId(l, id);
        l->setBuddy(buddy);
        dates->addWidget(l, row, 0);
        dates->addWidget(buddy, row, 1);
    };
    DataOd_Edit = new QLineEdit(this);
    DataOd_Edit->setObjectName(QStringLiteral("DataOd_Edit"));
    DataDo_Edit = new QLineEdit(this);
    DataDo_Edit->setObjectName(QStringLiteral("DataDo_Edit"));
    for (QLineEdit* e : {DataOd_Edit, DataDo_Edit}) {
        e->setPlaceholderText(QStringLiteral("dd-mm-rrrr"));
        // Ten characters is the exact length of dd-MM-yyyy; surrounding spaces count towards it
        // too.
        e->setMaxLength(10);
        e->setMinimumWidth(110);
    }
    label(QStringLiteral("Data od"), 348, DataOd_Edit, 0);
    label(QStringLiteral("do"), 349, DataDo_Edit, 1);

    Grupowanie_GB = new QGroupBox(QStringLiteral(" Grupowanie "), this);
    Grupowanie_GB->setObjectName(QStringLiteral("Grupowanie_GB"));
    setTextId(Grupowanie_GB, 341);
    year_RG = new QRadioButton(QStringLiteral("Grupuj według lat"), Grupowanie_GB);
    year_RG->setObjectName(QStringLiteral("year_RG"));
    setTextId(year_RG, 343);
    month_RG = new QRadioButton(QStringLiteral("Grupuj według miesięcy"), Grupowanie_GB);
    month_RG->setObjectName(QStringLiteral("month_RG"));
    setTextId(month_RG, 342);
    // The two radio buttons share a parent and so exclude each other. With one checked from the
    // start, PodgladClick needs to ask only month_RG.
    month_RG->setChecked(true);
    auto* g = new QVBoxLayout(Grupowanie_GB);
    g->addWidget(year_RG);
    g->addWidget(month_RG);

    auto button = [&](const char* name, const QString& text, int id) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default unless told otherwise; Enter in a date field
        // would then press one of them.
        b->setAutoDefault(false);
        setTextId(b, id);
        return b;
    };
    Podglad_Btn = button("Podglad_Btn", QStringLiteral("Podgląd"), 205);
    Drukuj_Btn = button("Drukuj_Btn", QStringLiteral("Drukuj"), 206);
    Anuluj_Btn = button("Anuluj_Btn", QStringLiteral("Anuluj"), 13);
    platform::connectGuarded(Podglad_Btn, &QPushButton::clicked, this, [this] { PodgladClick(false); });
    platform::connectGuarded(Drukuj_Btn, &QPushButton::clicked, this, [this] { PodgladClick(true); });
    platform::connectGuarded(Anuluj_Btn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Podglad_Btn);
    buttons->addWidget(Drukuj_Btn);
    buttons->addWidget(Anuluj_Btn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(Grupowanie_GB);
    layout->addLayout(buttons);
}

// Returns true for a valid date and also for a blank field, which leaves `out` null. Unreadable
// text leaves it invalid as well, so callers must test the result and not the date.
bool TFOkres::readDate(QLineEdit* edit, QDate& out) const
{
    const QString text = edit->text().trimmed();
    out = QDate();
    if (text.isEmpty())
        return true;   // an open end of the period
    out = QDate::fromString(text, kDateFormat);
    // dd and MM demand two digits, so 5-3 with a four-digit year fails the first pattern and is
    // accepted by this one. An impossible day such as 31-02 fails both.
    if (!out.isValid())
        out = QDate::fromString(text, QStringLiteral("d-M-yyyy"));
    if (out.isValid())
        return true;
    ShowError(Translate(QStringLiteral("Nieprawidłowa data: %1. Wpisz datę w postaci dd-mm-rrrr albo zostaw pole puste."),
                        kTxtZlaData)
                  .arg(text));
    edit->setFocus();
    return false;
}

void TFOkres::PodgladClick(bool print)
{
    FakturaRapParams p;
    // The || stops at the first bad field, so one click reports one error and the focus stays on
    // that field.
    if (!readDate(DataOd_Edit, p.dataOd) || !readDate(DataDo_Edit, p.dataDo))
        return;
    p.klientId = KLIENT_ID;
    p.grupujMiesiace = month_RG->isChecked();
    try {
        // The callback captures this call's locals by reference and must therefore run before
        // RunFakturaRap returns. Running inside the try, it also has its own preview and printing
        // exceptions reported below.
        RunFakturaRap(m_main, p, [&](richtext::RichDocument& doc) {
            if (!print) {
                TCustPreview::ShowModal(&doc, this);
                return;
            }
            // The register is laid out on A4 turned sideways: the dialog offers that paper.
            QPrinter printer(QPrinter::HighResolution);
            // The page setup comes before choosePrinter, since setting it afterwards would
            // overwrite what the user picked there.
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Landscape);
            // The pages are counted before asking, because the dialog needs the upper limit: a
            // 12-page register is offered as 1 to 12.
            const int pages = richtext::Paginator(doc).pageCount();
            PrintChoice choice;
            choice.fromPage = 1;
            choice.toPage = pages;
            // The register has nothing to select: the selection range prints nothing.
            if (!choosePrinter || !choosePrinter(printer, pages, choice) || choice.range == PrintChoice::Selection)
                return;
            const richtext::PrintJob job = PrintJobFor(choice, QStringLiteral("ZORVA500"));
            richtext::printDocument(doc, printer, job);
        });
    } catch (const std::exception& e) {
        ShowError(Translate(QStringLiteral("Nie można przygotować raportu: %1"), kTxtBladRaportu)
                      .arg(QString::fromUtf8(e.what())));
    }
}

void OtworzOkres(QWidget* owner, TDokumentMainServices& main, int klientId)
{
    // A stack object with a parent is fine here: it is destroyed on return, which removes it from
    // the owner's children before the owner could delete it.
    TFOkres f(owner, main);
    f.KLIENT_ID = klientId;
    f.exec();
}
