# Tests of pricelist/: LOGIC builds test_pricelist_core (no widgets), FORMS builds test_pricelist.
# See tests/CMakeLists.txt.
set(LOGIC
    test_cennik_logika.cpp
    test_fxedit_logika.cpp
    test_import_cen.cpp
    test_katalog_logika.cpp
    test_katalog_wielu.cpp
    test_pakiet_cen.cpp
    test_rabat_kopiuj_logika.cpp
    test_tabela_logika.cpp
)
set(FORMS
    test_dialogi_cennika.cpp
    test_edytory_katalogu.cpp
    test_edytory_reguly.cpp
    test_import_csv.cpp
    test_uimportcen.cpp
)
