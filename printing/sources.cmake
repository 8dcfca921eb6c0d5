# Sources of printing/: LOGIC builds printing_core (no widgets), FORMS builds printing.
# See cmake/ZorvaLibrary.cmake.
set(LOGIC
    DokPrintLayout.cpp
    DokPrintLogika.cpp
    DokPrintOkno.cpp
    DokPrintZnaczniki.cpp
    EdytorZmienne.cpp
    FakturaRap.cpp
    Naklejki.cpp
    OpcjeWydruku.cpp
    Podsumowanie.cpp
    TCechy.cpp
    Uslownie.cpp
)
set(FORMS
    PrintDialog.cpp
    UCustPreview.cpp
    UDokPrint.cpp
    UEdytor.cpp
    UNakProw.cpp
    UNakSkrz.cpp
    UNaklejkiPodglad.cpp
    UOkres.cpp
    UOpcje.cpp
    UPodsumowanie.cpp
)
