# Tests of platform/richtext/: LOGIC builds test_platform_richtext_core (no widgets), FORMS builds test_platform_richtext.
# See tests/CMakeLists.txt.
set(LOGIC
    InsertDocumentTest.cpp
    OutputTest.cpp
    RtfTest.cpp
)
set(FORMS
    BuilderTest.cpp
    RichTextEditTest.cpp
)
