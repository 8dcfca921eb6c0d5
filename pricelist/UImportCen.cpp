/*
 * Imports a price-list file on a worker thread while a modal window shows its progress. importuj
 * checks the file, queues startWorker and enters the modal loop; the worker's callbacks are passed
 * to the window's thread, where widgets may be touched. The worker's last step queues koniec,
 * which joins the thread, copies the package header, shows the outcome and closes the window.
 * Cancelling only raises the flag przerwij while the worker runs, so the window stays until koniec
 * is called.
 */
#include "pricelist/UImportCen.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "controls/KXPanel.h"
#include "platform/db/Database.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

using namespace cennik;

TFImportCen::TFImportCen(zdb::Database& db, QWidget* owner) : QDialog(owner), m_db(db)
{
    setObjectName(QStringLiteral("FImportCen"));
    setWindowTitle(Translate(QStringLiteral("ZORVA500"), 1));
    setTextId(this, 1);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    resize(460, 320);

    auto* lay = new QVBoxLayout(this);
    auto* panel = new TKXPanel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* pl = new QVBoxLayout(panel);
    auto* tytul = new QLabel(Translate(QStringLiteral("Import cennika..."), kTxtCenImport), panel);
    tytul->setObjectName(QStringLiteral("Label1"));
    setTextId(tytul, kTxtCenImport);
    Progress = new QProgressBar(panel);
    Progress->setObjectName(QStringLiteral("Progress"));
    // The bar counts in thousandths of the file, the scale postep computes.
    Progress->setRange(0, 1000);
    Progress->setValue(0);
    auto* opis = new QLabel(Translate(QStringLiteral("Opis"), kTxtCenOpis), panel);
    opis->setObjectName(QStringLiteral("Label2"));
    setTextId(opis, kTxtCenOpis);
    Memo1 = new QPlainTextEdit(panel);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    pl->addWidget(tytul);
    pl->addWidget(Progress);
    pl->addWidget(opis);
    pl->addWidget(Memo1, 1);
    lay->addWidget(panel, 1);

    auto* dol = new TKXPanel(this);
    dol->setObjectName(QStringLiteral("Panel2"));
    auto* dl = new QHBoxLayout(dol);
    BitBtn1 = new QPushButton(Translate(QStringLiteral("Anuluj"), 13), dol);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    setTextId(BitBtn1, 13);
    dl->addStretch();
    dl->addWidget(BitBtn1);
    lay->addWidget(dol);

    platform::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    TranslateForm(this);
}

TFImportCen::~TFImportCen()
{
    if (m_thread) {
        przerwij = true;
        m_thread->wait();
        delete m_thread;
    }
}

// Blocks until the window closes. A refused file gives mrAbort without opening the modal loop,
// though fileName already holds its name.
int TFImportCen::importuj(const QString& fn)
{
    fileName = fn;
    if (!PlikImportuZnany(fn)) {
        ShowError(Translate(QStringLiteral("Nieznany rodzaj pliku: %1"), kTxtCenRozszerzenie).arg(fn));
        return mrAbort;
    }
    // The worker starts once the window shows, so its end always finds the modal loop.
    QTimer::singleShot(0, this, [this] { platform::runGuarded(this, [this] { startWorker(); }); });
    return exec();
}

void TFImportCen::startWorker()
{
    if (!isVisible() || m_thread) return;   // closed before it could start
    // Set before the thread starts, so from here on a cancel waits for koniec instead of closing
    // the window.
    m_running = true;
    // The worker gets its own copy of the name and does not read the window's member.
    const QString plik = fileName;
    m_thread = QThread::create([this, plik] {
        ImportCenZdarzenia z;
        z.przerwij = [this] { return przerwij.load(); };
        // Progress goes to the window at most every 50 ms.
        auto zegar = std::make_shared<QElapsedTimer>();
        zegar->start();
        // Called on the worker. Reports within 50 ms of the last one sent are dropped unless the
        // position has reached the size: 10 ms later, 400 of 1000 is dropped but 1000 of 1000 goes
        // through, so the end of the file is not lost.
        z.postep = [this, zegar](qint64 p, qint64 r) {
            if (p < r && zegar->elapsed() < 50) return;
            zegar->restart();
            QMetaObject::invokeMethod(this, [this, p, r] { postep(p, r); }, Qt::QueuedConnection);
        };
        z.log = [this](const QString& s) {
            QMetaObject::invokeMethod(this, [this, s] { Memo1->appendPlainText(s); }, Qt::QueuedConnection);
        };
        // The blocking call holds the worker until the user answers, which is why ok can be
        // captured by reference. Any answer but Ok returns false to the import.
        z.bladWiersza = [this](const QString& blad) {
            bool ok = false;
            QMetaObject::invokeMethod(
                this,
                [this, blad, &ok] {
                    ok = platform::messageService().ask(platform::MessageIcon::Error, windowTitle(), blad,
                                                        platform::MessageButtons::OkCancel,
                                                        platform::MessageAnswer::Ok) == platform::MessageAnswer::Ok;
                },
                Qt::BlockingQueuedConnection);
            return ok;
        };
        const WynikImportuCen w = ImportujPlik(m_db, m_db.defaultTransaction(), plik, z);
        // Queued after the progress and log calls to the same window, so those are handled before
        // koniec. The result is captured by value, as the worker's own copy goes away when it
        // ends.
        QMetaObject::invokeMethod(this, [this, w] { koniec(w); }, Qt::QueuedConnection);
    });
    m_thread->setObjectName(QStringLiteral("ZORVA500_import"));
    m_thread->start(QThread::HighestPriority);
}

// Example: 250 of 2000 gives 250 * 1000 / 2000 = 125. A size of 0 gives 0 and avoids the division.
void TFImportCen::postep(qint64 pozycja, qint64 rozmiar)
{
    // Only a change of a thousandth repaints the bar.
    const int v = rozmiar > 0 ? int(pozycja * 1000 / rozmiar) : 0;
    if (v != Progress->value()) Progress->setValue(v);
    m_ostatniPostep = pozycja;
}

void TFImportCen::koniec(const WynikImportuCen& w)
{
    if (m_thread) {
        // The worker queued this call as its last step, so the wait is short. The thread must have
        // ended before it is deleted, and the null pointer tells the destructor that nothing is
        // left to join.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_running = false;
    // A stopped or failed import still hands over its header if the price-list version had been
    // read; otherwise the fields keep their earlier values.
    if (w.stan == WynikImportuCen::Zakonczony || !w.naglowek.cennik_v.isEmpty()) {
        program_v = w.naglowek.program_v;
        baza_v = w.naglowek.baza_v;
        cennik_v = w.naglowek.cennik_v;
        cennik_opis = w.naglowek.cennik_opis;
        info = w.naglowek.info;
        data = w.naglowek.data;
    }
    if (w.stan == WynikImportuCen::Zakonczony) {
        // Fills the bar even when the last reported position fell short of the size.
        Progress->setValue(Progress->maximum());
        ShowInfo(w.komunikat);
        done(QDialog::Accepted);
    } else if (w.stan == WynikImportuCen::Przerwany) {
        ShowInfo(w.komunikat);
        done(mrAbort);
    } else {
        ShowError(w.komunikat);
        done(mrAbort);
    }
}

// Before the worker starts the window closes at once. Later only the flag is raised, and the
// result depends on how the worker ends: an import that finishes anyway still gives Accepted.
void TFImportCen::BitBtn1Click()
{
    przerwij = true;
    if (!m_running) done(mrAbort);
}

// The base reject() is not called, because it would close the window under a running worker.
void TFImportCen::reject()
{
    // Esc and the close button act as Anuluj; the window waits for the worker.
    BitBtn1Click();
}

int cennik::PokazImportCen(zdb::Database& db, QWidget* owner, const QString& fileName)
{
    TFImportCen f(db, owner);
    return f.importuj(fileName);
}
