# Tests of app/: LOGIC builds test_app_core (no widgets), FORMS builds test_app.
# See tests/CMakeLists.txt.
set(LOGIC
    test_embedded_user.cpp
    test_main_window_logic.cpp
)
set(FORMS
    test_backup.cpp
    test_cennik.cpp
    test_cennik_aktualizacja.cpp
    test_dokument_podsumowanie.cpp
    test_dokument_pozycje.cpp
    test_dokument_rabaty.cpp
    test_dokument_zmiana.cpp
    test_dokumenty.cpp
    test_drawing_library.cpp
    test_emailsets.cpp
    test_faktura_z_dokumentu.cpp
    test_faktury.cpp
    test_form_texts.cpp
    test_main_window.cpp
    test_maindm.cpp
    test_process_guard.cpp
    test_signal_close_forms.cpp
    test_startup_smoke.cpp
    test_update.cpp
    test_ustawienia.cpp
)
