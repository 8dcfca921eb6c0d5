# Tests of platform/ini/: LOGIC builds test_platform_ini_core (no widgets), FORMS builds test_platform_ini.
# See tests/CMakeLists.txt.
set(LOGIC
    test_cp1250.cpp
    test_externalfile.cpp
    test_inifile.cpp
)
set(FORMS
)
