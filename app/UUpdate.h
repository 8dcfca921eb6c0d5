#pragma once
// TFUpdate: reads a version file ("name=value" lines) over HTTP, opens the
// program's update page in the browser, or downloads the file the version
// file points to while showing its progress. The download runs on a worker
// thread named "ZORVA500"; every change of a control is made on the main thread.

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/net/Http.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

// Text ids of the update form's messages.
enum : int {
    kTxtUpdateFetch = 9741,        // "Nie można pobrać pliku wersji: %1"
    kTxtDownloadReplace = 9951,    // "Plik %1 już istnieje. Czy chcesz go zastąpić?"
    kTxtDownloadNotAFile = 9952,   // "Nie można zapisać pliku %1: to nie jest zwykły plik."
};

class TFUpdate : public QDialog {
    Q_OBJECT
public:
    // Modal results of StartDownload.
    enum { mrOK = 1, mrAbort = 3 };

    explicit TFUpdate(QWidget* parent = nullptr);
    ~TFUpdate() override;

    QProgressBar* ProgressBar1;
    QLabel* title_Label;
    QLabel* error_Label;
    QPushButton* BitBtn1;

    QString URLToFileVer;     // the version file; the program's by default
    QStringList FFileVer;     // its lines
    QString FFileNameToSave;  // the target of a download
    qint64 MaxFileSize;       // a download that is larger fails; a price-list file's cap by default

    // GET of a version file (tests replace it).
    std::function<znet::HttpResult(const QString& url, QByteArray& body)> fetch;
    // Opens an address on the desktop (tests replace it).
    std::function<void(const QString& url)> openUrlHook;

    // Fetches URLToFileVer into FFileVer. Raises AppError when it cannot.
    bool Open();   // QDialog has a void open()
    bool GetKeyValue(const QString& aKeyName, QString& value) const;
    QString UpdateURL() const;
    QString UpdateVer() const;
    // Opens url with the interface language added as the query item "lng";
    // only http and https addresses are opened (false otherwise).
    bool OpenUrl(const QString& url);
    // Downloads UpdateURL into `FileNameToSave` while the form is shown
    // modally: mrOK when the file is complete, mrAbort after "Anuluj".
    int StartDownload(const QString& FileNameToSave);
    void BitBtn1Click();

    // The HTTP request the form makes (headers and cookies of its client).
    static znet::RequestOptions requestOptions(znet::Canceller* c = nullptr);

private:
    void finishDownload(bool ok, const QString& error);
    std::unique_ptr<znet::Canceller> m_cancel;
    QThread* m_worker = nullptr;
};
