/*
 * Builds the box stickers of one order in the inherited document under a wait cursor, then passes
 * them to the base form's preview and printing.
 */
#include "printing/UNakSkrz.h"

#include <QApplication>
#include <QDialog>

#include "printing/Naklejki.h"

TFNakSkrz::TFNakSkrz(QWidget* owner, zdb::Database& db)
    : TFNaklejkiPodglad(owner, db, richtext::StyleSheet::boxStickers(), 11 /* A5 */)
{
    setObjectName(QStringLiteral("FNakSkrz"));
    setWindowTitle(QStringLiteral("Naklejki na skrzynki"));
}

void TFNakSkrz::utworzWydruk()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        naklejki::komponujSkrzynki(*m_doc, naklejki::czytajOkna(m_db, DOKUMENT_ID, true));
    } catch (...) {
        // Override cursors stack, so a failed read or composition must pop its own here, or the
        // wait cursor would outlive the exception.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    pokaz();
}

// drukuj calls this only after the printer is accepted, so a cancelled dialog leaves the displayed
// page alone.
void TFNakSkrz::przedDrukiem()
{
    // The pages are formatted again for the printer, shown from the first page.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pokaz();
    QApplication::restoreOverrideCursor();
}

void PokazNaklejkiSkrzynek(QWidget* owner, zdb::Database& db, const QString& dokumentId,
                           const std::function<void(TFNakSkrz&)>& przedPokazaniem)
{
    PokazNaklejki<TFNakSkrz>(owner, db, dokumentId, przedPokazaniem);
}
