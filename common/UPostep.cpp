#include "common/UPostep.h"

#include <QCoreApplication>

#include "common/Translate.h"

TFPostep::TFPostep(QWidget* owner, const QString& text)
    : QProgressDialog(text, Translate(QStringLiteral("Anuluj"), 13), 0, 1000, owner)
{
    setObjectName(QStringLiteral("FPostep"));
    setWindowTitle(QStringLiteral("ZORVA500"));
    setWindowModality(Qt::ApplicationModal);
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    setValue(0);
}

bool TFPostep::krok(qint64 done, qint64 total)
{
    // The event loop runs at most every 50 ms: often enough to answer, seldom
    // enough to cost the work nothing.
    if (m_last.isValid() && m_last.elapsed() < 50 && done < total) return !wasCanceled();
    m_last.restart();
    if (total > 0) setValue(static_cast<int>(std::min<qint64>(1000, done * 1000 / total)));
    if (!isVisible()) show();
    QCoreApplication::processEvents();
    return !wasCanceled();
}
