# Sources of platform/ui/: LOGIC builds platform_ui_core (no widgets), FORMS builds platform_ui.
# See cmake/ZorvaLibrary.cmake.
set(LOGIC
    Canvas.cpp
    ConflictPrompt.cpp
    GridLayout.cpp
    Guarded.cpp
    ImageList.cpp
    MessageService.cpp
    UiText.cpp
)
set(FORMS
    DataControls.cpp
    DataGrid.cpp
    DbNavigator.cpp
    GuardedApplication.cpp
    HighlightEditor.cpp
    ListEscape.cpp
    QtMessageService.cpp
    SignalClose.cpp
)
