# Tests of common/: LOGIC builds test_common_core (no widgets), FORMS builds test_common.
# See tests/CMakeLists.txt.
set(LOGIC
    test_child_program.cpp
    test_datafile.cpp
    test_kopiuj.cpp
    test_languagefile.cpp
    test_money.cpp
    test_routines.cpp
    test_slowniki.cpp
)
set(FORMS
    test_dokistnieje.cpp
    test_options.cpp
    test_postep.cpp
    test_translate.cpp
    test_uilanguage.cpp
)
