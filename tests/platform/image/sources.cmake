# Tests of platform/image/: LOGIC builds test_platform_image_core (no widgets), FORMS builds test_platform_image.
# See tests/CMakeLists.txt.
set(LOGIC
    test_wmf.cpp
)
set(FORMS
)
