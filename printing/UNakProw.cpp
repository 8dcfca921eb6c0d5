/*
 * Composes the guide-rail stickers of one order into the inherited document and shows them in the
 * base form's preview, which also does the printing.
 */
#include "printing/UNakProw.h"

#include <QDialog>

#include "printing/Naklejki.h"

TFNakProw::TFNakProw(QWidget* owner, zdb::Database& db)
    : TFNaklejkiPodglad(owner, db, richtext::StyleSheet::railStickers(), 9 /* A4 */)
{
    setObjectName(QStringLiteral("FNakProw"));
    setWindowTitle(QStringLiteral("Naklejki na prowadnice"));
}

// DOKUMENT_ID must be set before this call, because the windows are read by it.
void TFNakProw::utworzWydruk()
{
    naklejki::komponujProwadnice(*m_doc, naklejki::czytajOkna(m_db, DOKUMENT_ID, false));
    pokaz();
}

void PokazNaklejkiProwadnic(QWidget* owner, zdb::Database& db, const QString& dokumentId,
                            const std::function<void(TFNakProw&)>& przedPokazaniem)
{
    PokazNaklejki<TFNakProw>(owner, db, dokumentId, przedPokazaniem);
}
