# Sources of app/: LOGIC builds app_core (no widgets), FORMS builds app.
# See cmake/ZorvaLibrary.cmake.
set(LOGIC
    BackupLogika.cpp
    LoginLogika.cpp
    MainDM.cpp
    MainZorva500Logika.cpp
    UstawieniaLogika.cpp
)
set(FORMS
    CennikStart.cpp
    DokumentyProgramu.cpp
    FakturyProgramu.cpp
    Program.cpp
    RysunkiStart.cpp
    UAbout.cpp
    UBackup.cpp
    UEmailSets.cpp
    UMainZorva500.cpp
    UUpdate.cpp
    UUstawienia.cpp
    UUstawieniaSlowniki.cpp
    UUstawieniaStrony.cpp
    Ulogin.cpp
)
