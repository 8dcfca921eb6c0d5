# Tests of platform/script/: LOGIC builds test_platform_script_core (no widgets), FORMS builds test_platform_script.
# See tests/CMakeLists.txt.
set(LOGIC
    test_expansion.cpp
    test_highlight.cpp
    test_interpreter.cpp
    test_script_spans.cpp
)
set(FORMS
)
