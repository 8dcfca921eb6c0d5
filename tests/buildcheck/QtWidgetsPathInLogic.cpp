// Checked only by the LogicLibraries tests: the widget include written with
// its module folder, which the Qt include root would resolve; the check that
// CMake runs over every logic source must reject it.
#include <QtWidgets/QWidget>

int widgetInLogic()
{
    return sizeof(QWidget);
}
