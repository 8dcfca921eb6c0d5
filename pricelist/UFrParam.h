#pragma once
// TFrParam: the grid of named numeric parameters of a system or an item, with
// its navigator. The owner form gives it the dataset. A name equal to one of
// the formula's reserved names is stored as "?"; a name takes letters and
// digits only, a typed blank becoming "_".

#include <QWidget>

#include "platform/db/Dataset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"

namespace cennik {

class TFrParam : public QWidget {
    Q_OBJECT
public:
    explicit TFrParam(QWidget* parent = nullptr);

    platform::DbNavigator* DBNavigator1;
    platform::DataGrid* DBGrid1;

    // The parameter rows shown (NAZWA, WARTOSC, OPIS).
    void setDataSource(zdb::Dataset* ds);
};

}  // namespace cennik
