# Sources of common/: LOGIC builds common_core (no widgets), FORMS builds common.
# See cmake/ZorvaLibrary.cmake.
set(LOGIC
    ChildProgram.cpp
    Clock.cpp
    Common.cpp
    DataFile.cpp
    KopiujLogika.cpp
    Money.cpp
    Options.cpp
    ProgramServices.cpp
    Slowniki.cpp
    Translate.cpp
    TransferFile.cpp
    UKopiuj.cpp
    UiLanguage.cpp
)
set(FORMS
    FormPlacement.cpp
    TranslateForm.cpp
    UCzekaj.cpp
    UDokIstnieje.cpp
    UPostep.cpp
)
