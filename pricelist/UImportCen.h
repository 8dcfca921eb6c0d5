#pragma once
// TFImportCen: the import window of price-list packages (".CEN"). The import
// runs on the worker thread "ZORVA500_import" on the main connection while
// this window, shown modally, only shows progress and the log; "Anuluj" asks
// the worker to stop. A row error is asked about on this thread while the
// worker waits.

#include <QDialog>
#include <QString>
#include <atomic>
#include <memory>

#include "pricelist/ImportCenLogika.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;
namespace zdb { class Database; }

class TFImportCen : public QDialog {
    Q_OBJECT
public:
    enum { mrAbort = 3 };

    TFImportCen(zdb::Database& db, QWidget* owner);
    ~TFImportCen() override;

    // Imports `fileName` and returns the window's result: Accepted when the
    // import finished, mrAbort when it was stopped or failed. A file whose
    // extension is neither ".cen" nor ".xml" is refused with a message and
    // the window is not shown.
    int importuj(const QString& fileName);

    // The header of the last package.
    QString program_v, baza_v, cennik_v, cennik_opis, info;
    QDateTime data;
    QString fileName;

    QProgressBar* Progress = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    bool workerRunning() const { return m_running; }

protected:
    void reject() override;

private:
    void startWorker();
    void BitBtn1Click();
    void postep(qint64 pozycja, qint64 rozmiar);
    void koniec(const cennik::WynikImportuCen& w);

    zdb::Database& m_db;
    std::atomic_bool przerwij{false};
    bool m_running = false;
    QThread* m_thread = nullptr;
    qint64 m_ostatniPostep = 0;
};

namespace cennik {
// Creates the window, imports the file and frees it; the result of importuj.
int PokazImportCen(zdb::Database& db, QWidget* owner, const QString& fileName);
}
