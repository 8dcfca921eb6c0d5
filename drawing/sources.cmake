# Sources of drawing/: LOGIC builds drawing_core (no widgets), FORMS builds drawing.
# See cmake/ZorvaLibrary.cmake.
set(LOGIC
    DrawingServices.cpp
    DrawingStream.cpp
    FrameShapes.cpp
    Layout.cpp
    PaintElements.cpp
    Painter.cpp
    Polygon.cpp
    RysBaza.cpp
    RysLogika.cpp
    Uokno.cpp
)
set(FORMS
    RysLista.cpp
    UBazRys.cpp
    URys.cpp
    URysUklad.cpp
    URysEdit.cpp
    UWokna.cpp
    UWybierzRys.cpp
    Uskrzydlo.cpp
    UskrzydloUklad.cpp
)
