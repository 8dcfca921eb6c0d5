# Sources of platform/db/: LOGIC builds platform_db_core (no widgets), FORMS builds platform_db.
# See cmake/ZorvaLibrary.cmake.
set(LOGIC
    Currency.cpp
    Database.cpp
    Dataset.cpp
    DatasetModel.cpp
    ErrorTable.cpp
    FbApi.cpp
    Services.cpp
    SqlScript.cpp
    Statement.cpp
)
set(FORMS
)
