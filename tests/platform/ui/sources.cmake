# Tests of platform/ui/: LOGIC builds test_platform_ui_core (no widgets), FORMS builds test_platform_ui.
# See tests/CMakeLists.txt.
set(LOGIC
    test_gridlayout.cpp
)
set(FORMS
    test_datagrid.cpp
    test_freedateedit.cpp
    test_guarded.cpp
    test_highlight_editor.cpp
    test_messageservice.cpp
    test_signal_close.cpp
)
