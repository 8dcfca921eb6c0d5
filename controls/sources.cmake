# Sources of controls/: LOGIC builds controls_core (no widgets), FORMS builds controls.
# See cmake/ZorvaLibrary.cmake.
set(LOGIC
    ColorShade.cpp
    DBTabGridModel.cpp
    KXIniFile.cpp
)
set(FORMS
    DBNumEdit.cpp
    DBTabGrid.cpp
    KXCheckBoxIniFile.cpp
    KXColorBox.cpp
    KXNumEdit.cpp
    KXPanel.cpp
    KXlink.cpp
)
