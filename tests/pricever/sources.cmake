# Tests of pricever/: LOGIC builds test_pricever_core (no widgets), FORMS builds test_pricever.
# See tests/CMakeLists.txt.
set(LOGIC
    test_tabrevo_user.cpp
)
set(FORMS
    test_wersja_cennik.cpp
)
