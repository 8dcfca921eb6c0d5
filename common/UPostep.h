#pragma once
// TFPostep: the progress window of long work on the main thread that the user
// may stop (an import of a file): a bar, the text of the work and "Anuluj".
// The work calls krok() now and then; it shows the progress, lets the event
// loop run (the window and the program are painted and answer; the window is
// modal, so nothing else can be started meanwhile) and answers false once
// "Anuluj" was pressed or the window closed.

#include <QElapsedTimer>
#include <QProgressDialog>

class TFPostep : public QProgressDialog {
    Q_OBJECT
public:
    TFPostep(QWidget* owner, const QString& text);

    // `done` of `total`; false when the user asked to stop.
    bool krok(qint64 done, qint64 total);

private:
    QElapsedTimer m_last;
};
