# Tests of platform/db/: LOGIC builds test_platform_db_core (no widgets), FORMS builds test_platform_db.
# See tests/CMakeLists.txt.
set(LOGIC
    test_database.cpp
    test_embedded_shared.cpp
    test_memory_dataset.cpp
    test_model_and_services.cpp
    test_optimistic.cpp
)
set(FORMS
)
