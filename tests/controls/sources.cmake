# Tests of controls/: LOGIC builds test_controls_core (no widgets), FORMS builds test_controls.
# See tests/CMakeLists.txt.
set(LOGIC
)
set(FORMS
    test_controls.cpp
    test_dataeditors.cpp
    test_dbtabgrid.cpp
)
