# Tests of sql/: LOGIC builds test_sql_core (no widgets), FORMS builds test_sql.
# See tests/CMakeLists.txt.
set(LOGIC
    ConstraintsTest.cpp
    CreateDbTest.cpp
    DemoDataTest.cpp
    SchemaTest.cpp
    ServerSchemaTest.cpp
)
set(FORMS
)
