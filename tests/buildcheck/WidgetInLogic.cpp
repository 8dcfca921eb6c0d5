// Built only by the LogicLibraries tests: a logic file that reaches for a
// widget. Logic libraries do not have Qt Widgets on their include path, so
// this must not compile.
#include <QWidget>

int widgetInLogic()
{
    return sizeof(QWidget);
}
