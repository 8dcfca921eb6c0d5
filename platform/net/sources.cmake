# Sources of platform/net/: LOGIC builds platform_net_core (no widgets), FORMS builds platform_net.
# See cmake/ZorvaLibrary.cmake.
set(LOGIC
    Http.cpp
    Smtp.cpp
)
set(FORMS
)
