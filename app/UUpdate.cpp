/*
 * Reads a version file of keys and values, then opens the address it names or downloads the file
 * behind it with a progress bar. Open has to succeed first, because UpdateURL, UpdateVer and
 * StartDownload work on the lines it stores. A download runs on a worker thread while exec() keeps
 * the dialog alive; progress and the result come back as queued calls, and a cancel goes the other
 * way through m_cancel. The worker is waited for before the canceller it uses is released.
 */
#include "app/UUpdate.h"

#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <limits>

#include "app/MainZorva500Logika.h"
#include "common/AppError.h"
#include "common/ChildProgram.h"
#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/ui/Guarded.h"

namespace {

// Why a download failed, in the interface language: the causes the program
// tells apart in its own words, any other with the network library's text
// after it.
QString tekstBledu(const QString& error, long status)
{
    // The status goes before the text: a 404 gives the server message with 404 in it, whatever the
    // library wrote.
    if (status >= 400) return Translate(QStringLiteral("Serwer odpowiedział błędem %1."), 10636).trimmed().arg(status);
    // The causes are recognised by how the library's English text begins, so these beginnings must
    // stay in step with it. A changed wording falls through to the general message at the end.
    if (error.startsWith(QLatin1String("Cancelled"))) return Translate(QStringLiteral("Pobieranie przerwane."), 10635).trimmed();
    if (error.startsWith(QLatin1String("The answer is larger")))
        return Translate(QStringLiteral("Plik jest większy, niż można pobrać."), 10633).trimmed();
    if (error.startsWith(QLatin1String("Cannot write")))
        return Translate(QStringLiteral("Nie można zapisać pobranego pliku."), 10634).trimmed();
    if (error.startsWith(QLatin1String("Not an http")))
        return Translate(QStringLiteral("Adres pobierania jest nieprawidłowy."), 10630).trimmed();
    return Translate(QStringLiteral("Pobieranie nie powiodło się."), 10637).trimmed() + QLatin1Char('\n') + error;
}

}  // namespace

// Shared by the version file and the download, so both requests look the same to the server.
// StartDownload passes its own canceller, which lets the button stop the transfer.
znet::RequestOptions TFUpdate::requestOptions(znet::Canceller* c)
{
    znet::RequestOptions o;
    o.accept = "text/html, */*";
    o.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
    o.cookies = true;
    o.canceller = c;
    return o;
}

TFUpdate::TFUpdate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FUpdate"));
    setWindowTitle(QStringLiteral("Pobieranie pliku"));
    setTextId(this, 582);
    // No close button is asked for, which leaves "Anuluj" as the visible way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setMinimumWidth(420);
    auto* lay = new QVBoxLayout(this);
    title_Label = new QLabel(this);
    title_Label->setObjectName(QStringLiteral("title_Label"));
    title_Label->setWordWrap(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // An empty range makes Qt show a busy bar until the first progress report brings a total.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setStyleSheet(QStringLiteral(
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 palette(highlight), stop:1 palette(light)); }"));
    error_Label = new QLabel(this);
    error_Label->setObjectName(QStringLiteral("error_Label"));
    error_Label->setWordWrap(true);
    error_Label->setStyleSheet(QStringLiteral("color: red;"));
    BitBtn1 = new QPushButton(QStringLiteral("Anuluj"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    setTextId(BitBtn1, 13);
    lay->addWidget(title_Label);
    lay->addWidget(ProgressBar1);
    lay->addWidget(error_Label);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(BitBtn1);
    lay->addLayout(b);
    platform::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFUpdate::BitBtn1Click);
    TranslateForm(this);

    URLToFileVer = ProgramVersionFileUrl();
    MaxFileSize = kPriceListFileMaxSize;
    fetch = [](const QString& url, QByteArray& body) { return znet::httpGet(url, body, 30, nullptr, 1024 * 1024, requestOptions()); };
    // Strict parsing leaves a malformed address invalid instead of letting Qt repair it into
    // another one.
    openUrlHook = [](const QString& url) { OpenUrlExternally(QUrl(url, QUrl::StrictMode)); };
}

TFUpdate::~TFUpdate()
{
    if (m_worker) {
        // The worker holds a plain pointer to the canceller, so it must have ended before the
        // members are destroyed. Without the cancel, wait would last as long as the transfer.
        m_cancel->cancel();
        m_worker->wait();
        delete m_worker;
    }
}

// Blocks until the file has been fetched. Failure is reported by an AppError, which callers must
// catch, and leaves the earlier lines in place; the return value is true in every other case.
bool TFUpdate::Open()
{
    QByteArray body;
    const znet::HttpResult r = fetch(URLToFileVer, body);
    if (!r.ok) throw AppError(Translate(QStringLiteral("Nie można pobrać pliku wersji: %1"), kTxtUpdateFetch).arg(URLToFileVer + '\r' + tekstBledu(r.error, r.status)));
    FFileVer = VersionFileLines(body);
    return true;
}

bool TFUpdate::GetKeyValue(const QString& aKeyName, QString& value) const
{
    return VersionFileKeyValue(FFileVer, aKeyName, value);
}

QString TFUpdate::UpdateURL() const
{
    QString v;
    GetKeyValue(QStringLiteral("url"), v);
    return v;
}

QString TFUpdate::UpdateVer() const
{
    QString v;
    GetKeyValue(QStringLiteral("ver"), v);
    return v;
}

// False means that no usable address came out and nothing was opened. True does not tell whether a
// browser started.
bool TFUpdate::OpenUrl(const QString& url)
{
    const QString target = UpdateUrlWithLanguage(url, UiLanguageCode);
    if (target.isEmpty()) return false;
    if (openUrlHook) openUrlHook(target);
    return true;
}

// Returns mrOK for a complete file and mrAbort after the button. A failed download does not return
// by itself: the form stays open with the error until the user closes it.
int TFUpdate::StartDownload(const QString& FileNameToSave)
{
    FFileNameToSave = FileNameToSave;
    error_Label->clear();
    const QString url = UpdateURL().trimmed();
    title_Label->setText(FileNameFromUrl(url));
    // A new canceller for each download, so an earlier cancel does not stop this one.
    m_cancel = std::make_unique<znet::Canceller>();
    znet::Canceller* cancel = m_cancel.get();
    QPointer<TFUpdate> self(this);
    const QString target = FileNameToSave;
    const qint64 maxBytes = MaxFileSize;
    m_worker = QThread::create([self, cancel, url, target, maxBytes] {
        const znet::HttpResult r = znet::httpDownload(
            url, target, maxBytes,
            [self](qint64 received, qint64 total) {
                // Widgets belong to the main thread, so the worker only posts the numbers. An
                // unknown total, or one above the int limit of 2147483647, is skipped and the bar
                // stays busy; 512 of 2048 shows as a quarter.
                QMetaObject::invokeMethod(self, [self, received, total] {
                    if (!self || total <= 0 || total > std::numeric_limits<int>::max()) return;
                    self->ProgressBar1->setMaximum(static_cast<int>(total));
                    self->ProgressBar1->setValue(static_cast<int>(received));
                }, Qt::QueuedConnection);
            },
            nullptr, 600, requestOptions(cancel));
        // A transfer that completes just as the user cancels does not count as done.
        const bool ok = r.ok && !cancel->cancelled();
        const QString error = r.error;
        const long status = r.status;
        // Worded on the main thread, which reads the language file.
        QMetaObject::invokeMethod(self, [self, ok, error, status] {
            if (self) self->finishDownload(ok, ok ? QString() : tekstBledu(error, status));
        }, Qt::QueuedConnection);
    });
    m_worker->setObjectName(QStringLiteral("ZORVA500"));
    m_worker->start();
    // Runs the queued calls from the worker. If it finishes before the loop starts, its result
    // waits in the queue.
    const int result = exec();
    // Reached with a worker after success or when the dialog was closed by Escape; the button has
    // already cleared it. The canceller stays in the cancelled state, so a result still in the
    // queue is ignored by finishDownload.
    if (m_worker) {
        m_cancel->cancel();
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    return result;
}

void TFUpdate::finishDownload(bool ok, const QString& error)
{
    if (!m_cancel || m_cancel->cancelled()) return;   // "Anuluj" has closed the form
    if (ok) {
        done(mrOK);
        return;
    }
    error_Label->setText(Translate(QStringLiteral("Błąd:"), 10638).trimmed() + QLatin1Char('\n') + error);
}

void TFUpdate::BitBtn1Click()
{
    // Waiting here keeps the worker from writing after the form has closed. After a failed
    // download it has already done its work, so the wait is short.
    if (m_worker) {
        m_cancel->cancel();
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    done(mrAbort);
}
