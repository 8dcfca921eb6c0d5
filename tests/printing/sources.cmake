# Tests of printing/: LOGIC builds test_printing_core (no widgets), FORMS builds test_printing.
# See tests/CMakeLists.txt.
set(LOGIC
    test_fakturaprint.cpp
    test_tcechy.cpp
    test_uslownie.cpp
)
set(FORMS
    test_custpreview.cpp
    test_dokprint.cpp
    test_edytor.cpp
    test_fakturarap.cpp
    test_naklejki.cpp
    test_opcje.cpp
    test_podsumowanie.cpp
)
