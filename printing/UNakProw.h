#pragma once
// TFNakProw, "Naklejki na prowadnice": the guide-rail stickers of an order,
// three to a row on A4. Protocol: create it, set DOKUMENT_ID, utworzWydruk,
// show it modally, free it (PokazNaklejkiProwadnic).

#include "printing/UNaklejkiPodglad.h"

class TFNakProw : public TFNaklejkiPodglad {
    Q_OBJECT
public:
    TFNakProw(QWidget* owner, zdb::Database& db);
    void utworzWydruk() override;
};

// Creates the form for the order `dokumentId`, composes and shows it modally.
// `przedPokazaniem` runs before the modal loop (tests drive the form from it).
void PokazNaklejkiProwadnic(QWidget* owner, zdb::Database& db, const QString& dokumentId,
                            const std::function<void(TFNakProw&)>& przedPokazaniem = {});
