# Tests of drawing/: LOGIC builds test_drawing_core (no widgets), FORMS builds test_drawing.
# See tests/CMakeLists.txt.
set(LOGIC
    test_drawing_stream.cpp
    test_edit_drawing.cpp
    test_frame_shapes.cpp
    test_geometry_edges.cpp
    test_paint_gallery.cpp
    test_painting.cpp
    test_rys_logika.cpp
    test_uokno.cpp
)
set(FORMS
    test_rys_dialogs.cpp
    test_rys_form.cpp
)
