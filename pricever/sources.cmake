# Sources of pricever/: LOGIC builds pricever_core (no widgets), FORMS builds pricever.
# See cmake/ZorvaLibrary.cmake.
set(LOGIC
    WersjaCennikLogika.cpp
)
set(FORMS
    DbLoginDialog.cpp
    UwersjaCennik.cpp
)
