# Sources of platform/script/: LOGIC builds platform_script_core (no widgets), FORMS builds platform_script.
# See cmake/ZorvaLibrary.cmake.
set(LOGIC
    Highlight.cpp
    Interpreter.cpp
    ScriptError.cpp
    ScriptExpansion.cpp
    StandardFunctions.cpp
    Value.cpp
)
set(FORMS
)
