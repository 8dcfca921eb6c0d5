# Sources of platform/richtext/: LOGIC builds platform_richtext_core (no widgets), FORMS builds platform_richtext.
# See cmake/ZorvaLibrary.cmake.
set(LOGIC
    Builder.cpp
    Codepage.cpp
    DocumentIO.cpp
    DocxWriter.cpp
    Extract.cpp
    Paginator.cpp
    RichDocument.cpp
    RtfReader.cpp
    RtfWriter.cpp
    ZipWriter.cpp
)
set(FORMS
    RichPreview.cpp
    RichTextEdit.cpp
)
