# Sources of platform/ini/: LOGIC builds platform_ini_core (no widgets), FORMS builds platform_ini.
# See cmake/ZorvaLibrary.cmake.
set(LOGIC
    Cp1250.cpp
    ExternalFile.cpp
    IniFile.cpp
)
set(FORMS
)
