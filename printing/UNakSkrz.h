#pragma once
// TFNakSkrz, "Naklejki na skrzynki": one box sticker per piece of every window
// of an order on A5, with the window drawing, and the accessories page.
// Protocol: create it, set DOKUMENT_ID, utworzWydruk, show it modally, free it
// (PokazNaklejkiSkrzynek).

#include "printing/UNaklejkiPodglad.h"

class TFNakSkrz : public TFNaklejkiPodglad {
    Q_OBJECT
public:
    TFNakSkrz(QWidget* owner, zdb::Database& db);
    void utworzWydruk() override;

protected:
    void przedDrukiem() override;
};

void PokazNaklejkiSkrzynek(QWidget* owner, zdb::Database& db, const QString& dokumentId,
                           const std::function<void(TFNakSkrz&)>& przedPokazaniem = {});
