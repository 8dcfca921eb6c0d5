# Sources of platform/image/: LOGIC builds platform_image_core (no widgets), FORMS builds platform_image.
# See cmake/ZorvaLibrary.cmake.
set(LOGIC
    Wmf.cpp
)
set(FORMS
)
