# Declared.cpp is listed; Undeclared.cpp is not.
set(LOGIC
    Declared.cpp
)
set(FORMS "")
