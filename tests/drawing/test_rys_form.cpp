// The drawing editor used as a person would: opened through EditDrawing on a
// RYS row of a demo database copy, driven with QTest on its real buttons,
// image and property dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "support/GdyPokazany.h"
#include "support/TestDatabase.h"
#include "common/DataFile.h"
#include "drawing/DrawingServices.h"
#include "drawing/Painter.h"
#include "drawing/RysLogika.h"
#include "drawing/URys.h"
#include "drawing/Uokno.h"
#include "drawing/Uskrzydlo.h"
#include "drawing/UWokna.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageService.h"

namespace {

// The whole drawing as bytes, so two states can be compared at once instead of field by field.
QByteArray strumien(const TOkno& o)
{
    QByteArray s;
    o.SaveToStream(s);
    return s;
}

// The editor's image against a fresh paint of the same model (ruler and drawing).
QImage swiezyObraz(TFrys& f)
{
    // Same size and pixel format as the editor's image, so that the two can be compared for plain
    // equality.
    QImage img(f.Image1->obraz.size(), f.Image1->obraz.format());
    img.fill(Qt::white);
    QPainter p(&img);
    // The editor's own model is painted, not a copy, so its canvas and painter are borrowed for
    // one repaint and remembered here.
    QPainter* stary = f.okno.RCanvas;
    OknoPainter* malarz = f.okno.painter;
    f.okno.RCanvas = &p;
    f.okno.painter = &MalarzOkien();
    TRysLogika::RysujLinijke(p, f.okno, img.size());
    f.okno.OdswiezOkno();
    // Has to happen before returning: p is a local, and the model would otherwise keep a pointer
    // to a destroyed painter.
    f.okno.RCanvas = stary;
    f.okno.painter = malarz;
    // The painter has to let go of the image before the image is handed back.
    p.end();
    return img;
}

// Compares a square of 2r+1 pixels a side around p, so r = 1 looks at 9 pixels and r = 4 at 81.
// One differing pixel is enough. The point must lie at least r pixels inside both images, because
// pixel() has no valid answer outside them.
bool rozneWokol(const QImage& a, const QImage& b, QPoint p, int r)
{
    for (int y = p.y() - r; y <= p.y() + r; ++y)
        for (int x = p.x() - r; x <= p.x() + r; ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return true;
    return false;
}

// One drawing row with an empty picture, plus its Polish name, which the editor shows as window
// title. The dataset is declared after the connection it works on, so it is destroyed first.
struct Wiersz {
    std::unique_ptr<zdb::Database> db;
    std::unique_ptr<zdb::Dataset> q;
    explicit Wiersz(const testing_support::TestDatabase& t)
    {
        db = t.connect();
        db->executeSql(QStringLiteral("insert into rys (rys_symbol, rys) values ('TEST_RYS', null)"));
        db->executeSql(QStringLiteral("insert into rys_nazwa (rys_symbol, jezyk, nazwa) values ('TEST_RYS', 'PL', 'Rysunek testowy')"));
        // Makes the new row permanent while keeping the transaction open for the dataset opened
        // next.
        db->defaultTransaction().commitRetaining();
        q = std::make_unique<zdb::Dataset>(*db);
        q->setName(QStringLiteral("Rys_IBQ"));
        q->setSql(QStringLiteral(
            "select r.*, rn.nazwa from rys r left outer join rys_nazwa rn on r.rys_symbol = rn.rys_symbol "
            "and rn.jezyk = 'PL' where r.rys_symbol = 'TEST_RYS'"));
        // Only the update statement is given. It writes the picture alone and finds the row by its
        // old symbol, so posting cannot change other columns.
        q->setUpdateSql({QString(), QStringLiteral("update rys set RYS = :RYS where RYS_SYMBOL = :OLD_RYS_SYMBOL"),
                         QString(), QString()});
        q->open();
    }
    // Reads the row through a second dataset, so the result comes from the database and not from
    // values buffered in q.
    QByteArray rysWBazie()
    {
        zdb::Dataset r(*db);
        r.setSql(QStringLiteral("select rys from rys where rys_symbol = 'TEST_RYS'"));
        r.open();
        return r.field("rys").asBytes();
    }
};

class RysForm : public ::testing::Test {
protected:
    void SetUp() override { RegisterDrawingEditor(); }
    void TearDown() override
    {
        // The registration is global, so it is taken back to keep the editor from reaching tests
        // outside this fixture.
        UstawEdytorRysunku(nullptr);
    }
};

} // namespace

TEST_F(RysForm, DrawEditSaveAndReopenLikeAUser)
{
    testing_support::TestDatabase t;
    Wiersz w(t);
    platform::RecordingMessageService msg;
    QTemporaryDir dir;
    const QString plik = dir.filePath(QStringLiteral("okno.rys"));
    QByteArray zapisanyPlik;
    // A failed ASSERT inside the lambda leaves only the lambda. This flag, set on its last line,
    // tells the outer test whether the script ran to its end.
    bool przeszedl = false;

    // Queued before EditDrawing is called. The call blocks in the editor's modal loop, and the
    // loop then runs this script with the editor as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TFrys*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        TOkno& o = f->okno;
        TRysLogika& k = f->kontroler;
        // Converts drawing units to image pixels: scale, round, then add the drawing's offset. At
        // a scale of 0.5, x = 375 gives 187.5, rounded to 188, plus Left(). Scale and offset are
        // read on each call, so points stay right if the drawing is rescaled.
        auto px = [&](int x, int y) {
            return QPoint(o.Left() + int(std::lround(x * o.stala)), o.Top() + int(std::lround(y * o.stala)));
        };
        // Run after each step: what the editor shows has to equal a full repaint of its model,
        // which catches a forgotten repaint or leftovers of the old picture.
        auto zgodny = [&](const char* krok) {
            EXPECT_TRUE(f->Image1->obraz == swiezyObraz(*f)) << krok;
        };
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Rysunek testowy"));
        EXPECT_EQ(o.szerokosc, 1500);
        EXPECT_EQ(o.Ilosc_Pol(), 0);
        EXPECT_FALSE(f->undo_sb->isEnabled());
        zgodny("opened");

        // X and Y dividers by clicking.
        QImage przed = f->Image1->obraz;
        QTest::mouseClick(f->DodPion_SB, Qt::LeftButton);
        QTest::mouseClick(f->Image1, Qt::LeftButton, {}, px(375, 600));
        // A new drawing starts with three dividers in each direction, so one click makes four.
        EXPECT_EQ(o._siatka.X.size(), 4u);
        EXPECT_TRUE(f->PionPoziom_SB->isChecked()) << "the divider tool follows";
        // Looked at away from the click at y = 600, so the line itself has to be there and not
        // just some mark under the mouse.
        EXPECT_TRUE(rozneWokol(przed, f->Image1->obraz, px(375, 1000), 1));
        zgodny("X divider");
        QTest::mouseClick(f->DodPoziom_SB, Qt::LeftButton);
        QTest::mouseClick(f->Image1, Qt::LeftButton, {}, px(600, 1125));
        EXPECT_EQ(o._siatka.Y.size(), 4u);
        zgodny("Y divider");

        // Drag the X divider at 375 to 300 with tool 7.
        QTest::mouseMove(f->Image1, px(376, 900));
        // The pointer is one unit beside the divider at 375; the split cursor shows that it was
        // still caught.
        EXPECT_EQ(f->Image1->cursor().shape(), Qt::SplitHCursor);
        QTest::mousePress(f->Image1, Qt::LeftButton, {}, px(376, 900));
        QTest::mouseMove(f->Image1, px(300, 900));
        QTest::mouseRelease(f->Image1, Qt::LeftButton, {}, px(300, 900));
        // The drop point went through whole pixels, so the divider may land up to 2 units from
        // 300. The real position is kept for the dialog check below, and 0 means none was found.
        int v300 = 0;
        for (const auto& d : o._siatka.X)
            if (std::abs(d.v - 300) <= 2) v300 = d.v;
        EXPECT_NE(v300, 0);
        zgodny("divider moved");

        // Right click on it: the divider dialog, shown in the dimension chain.
        QTest::mouseMove(f->Image1, px(300, 900));
        // Registered before the right click, because that click opens the dialog and returns only
        // after it is closed.
        testing_support::gdyPokazany<TFskrzydlo>([v300](TFskrzydlo& d) {
            EXPECT_TRUE(d.wymiar_edit->isEnabled());
            EXPECT_EQ(d.wymiar_edit->value(), v300);
            d.wymiar_CB->setChecked(true);
            QTest::mouseClick(d.ok_btn, Qt::LeftButton);
        });
        QTest::mouseClick(f->Image1, Qt::RightButton, {}, px(300, 900));
        // Finds the divider again from the pixel and checks that the box ticked in the dialog
        // reached the model.
        EXPECT_TRUE(o.Get_wymiar_X(o.Get_near_X(px(300, 900).x())));
        zgodny("divider dialog");

        // Delete the Y divider at 1125 with tool 8.
        QTest::mouseClick(f->UsunSiatke_SB, Qt::LeftButton);
        QTest::mouseMove(f->Image1, px(1200, 1125));
        QTest::mouseClick(f->Image1, Qt::LeftButton, {}, px(1200, 1125));
        EXPECT_EQ(o._siatka.Y.size(), 3u);
        zgodny("divider deleted");

        // A sash over the left part; kind and handle picked in the sash dialog.
        przed = f->Image1->obraz;
        QTest::mouseClick(f->DodSkrzydlo_SB, Qt::LeftButton);
        QTest::mousePress(f->Image1, Qt::LeftButton, {}, px(0, 0));
        // The drag stops 10 units short of the dividers at 750 and 1500, as a hand would, so the
        // corners do not lie exactly on the grid.
        QTest::mouseMove(f->Image1, px(740, 1490));
        QPoint a, b;
        // The rubber band exists only during the drag, so it is checked before the release.
        EXPECT_EQ(k.gumka(a, b), TRysLogika::Gumka::Prostokat);
        // Registered between the move and the release, since it is the release that creates the
        // sash and opens its dialog.
        testing_support::gdyPokazany<TFskrzydlo>([](TFskrzydlo& d) {
            EXPECT_TRUE(d.Skrzydlo_tab->isVisibleTo(&d));
            d.rodzaje->button(tpURL)->click();
            d.Klamka_CB->setCurrentIndex(tkPrawo);
            QTest::mouseClick(d.ok_btn, Qt::LeftButton);
        });
        QTest::mouseRelease(f->Image1, Qt::LeftButton, {}, px(740, 1490));
        ASSERT_EQ(o.Ilosc_Pol(), 1);
        EXPECT_EQ(o.Pole[0]->typ, tpURL);
        EXPECT_EQ(o.Pole[0]->klamka, tkPrawo);
        // The glazing bar tool becomes usable once there is a sash to put a bar in.
        EXPECT_TRUE(f->SzprosZ_SB->isEnabled());
        // The sash frame runs inside the outer frame, left of the middle.
        EXPECT_TRUE(rozneWokol(przed, f->Image1->obraz, px(100, 750), 4));
        zgodny("sash");

        // A glazing bar and a bar grid in it.
        const auto ok = [](TFskrzydlo& d) { QTest::mouseClick(d.ok_btn, Qt::LeftButton); };
        przed = f->Image1->obraz;
        QTest::mouseClick(f->SzprosZ_SB, Qt::LeftButton);
        QTest::mousePress(f->Image1, Qt::LeftButton, {}, px(0, 750));
        QTest::mouseMove(f->Image1, px(750, 750));
        testing_support::gdyPokazany<TFskrzydlo>(ok);
        QTest::mouseRelease(f->Image1, Qt::LeftButton, {}, px(750, 750));
        QTest::mouseClick(f->SzprosPole_SB, Qt::LeftButton);
        // The grid covers the lower half of the sash. There is no move between press and release
        // here, so the release point alone has to define the area.
        QTest::mousePress(f->Image1, Qt::LeftButton, {}, px(0, 750));
        testing_support::gdyPokazany<TFskrzydlo>(ok);
        QTest::mouseRelease(f->Image1, Qt::LeftButton, {}, px(750, 1500));
        ASSERT_EQ(o.Pole[0]->Ilosc_Elementow(), 2);
        EXPECT_TRUE(rozneWokol(przed, f->Image1->obraz, px(200, 750), 2)) << "the bar";
        EXPECT_EQ(o.Pole[0]->Element[0]->typElementu, teSzprosZwykly);
        EXPECT_EQ(o.Pole[0]->Element[1]->typElementu, teSzprosPole);
        zgodny("bars");

        // Delete the bar grid through the popup menu, then undo.
        const QByteArray zSiatka = strumien(o);
        // The state with the grid still present. Both the undo and the later reading of the file
        // have to bring back exactly these bytes.
        przed = f->Image1->obraz;
        QTest::mouseClick(f->Image1, Qt::RightButton, {}, px(300, 1200));
        // The menu does not block the script as the dialogs do, so the entry is triggered directly
        // and the menu hidden by hand.
        ASSERT_TRUE(f->element_pm->isVisible());
        EXPECT_TRUE(f->PodSpod_MI->isEnabled());
        f->Usun_MI->trigger();
        f->element_pm->hide();
        EXPECT_EQ(o.Pole[0]->Ilosc_Elementow(), 1);
        EXPECT_NE(przed, f->Image1->obraz) << "the grid is gone";
        zgodny("deleted");
        QTest::mouseClick(f->undo_sb, Qt::LeftButton);
        EXPECT_TRUE(StreamsEqual(strumien(o), zSiatka));
        zgodny("undone");

        // Save a ".rys" and open it again over a new drawing.
        f->wybierzPlik = [&](bool) { return plik; };
        // The chooser set above gives the same path for saving and opening. The order is save, new
        // drawing, open; the new drawing in between proves that the content comes back from the
        // file, and it also empties the undo history.
        QTest::mouseClick(f->SpeedButton5, Qt::LeftButton);
        QTest::mouseClick(f->SpeedButton3, Qt::LeftButton);
        EXPECT_EQ(o.Ilosc_Pol(), 0);
        EXPECT_FALSE(f->undo_sb->isEnabled());
        QTest::mouseClick(f->SpeedButton6, Qt::LeftButton);
        EXPECT_TRUE(StreamsEqual(strumien(o), zSiatka));
        zgodny("file");
        // Copied out because the editor's model is out of reach once EditDrawing returns.
        zapisanyPlik = strumien(o);

        // Queued before close(), because the question is asked and answered inside that call.
        msg.answers.push_back(platform::MessageAnswer::Yes);
        f->close();
        przeszedl = true;
    });
    EXPECT_TRUE(EditDrawing(*w.q));
    ASSERT_TRUE(przeszedl);
    ASSERT_EQ(msg.questions.size(), 1u);
    EXPECT_TRUE(msg.messages.empty());
    // EditDrawing leaves the change in the dataset; posting and committing are the caller's part.
    w.q->post();
    w.db->defaultTransaction().commitRetaining();
    // The library saves the drawing with its changed mark cleared.
    TOkno wzor;
    // The expected bytes are built by loading the saved state, clearing the mark and writing it
    // out again, because the mark is part of the stream and a direct comparison would differ.
    ASSERT_TRUE(wzor.LoadFormStream(zapisanyPlik).ok());
    wzor.bylaZmiana = false;
    const QByteArray wBazie = w.rysWBazie();
    EXPECT_TRUE(StreamsEqual(wBazie, strumien(wzor)));
    EXPECT_EQ(LastDrawingWidth, 1500);

    // Reopened, changed and closed with No: the row stays as it was.
    w.q->reopen();
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TFrys*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->okno.Ilosc_Pol(), 1);
        // Typing the width changes nothing yet; the button click applies it.
        f->szer_Edit->setText(QStringLiteral("2000"));
        QTest::mouseClick(f->wymiar_SB, Qt::LeftButton);
        EXPECT_EQ(f->okno.szerokosc, 2000);
        msg.answers.push_back(platform::MessageAnswer::No);
        f->close();
    });
    EXPECT_FALSE(EditDrawing(*w.q));
    // After No the dataset has to be out of edit mode, so a later post cannot carry the rejected
    // width of 2000 into the row.
    EXPECT_FALSE(w.q->isEditing());
    EXPECT_TRUE(StreamsEqual(w.rysWBazie(), wBazie));
    EXPECT_EQ(LastDrawingWidth, 1500) << "the stored drawing's size after a discard";
}

TEST_F(RysForm, EmptyBlobClosesWithoutQuestionAndCancelKeepsTheEditorOpen)
{
    testing_support::TestDatabase t;
    Wiersz w(t);
    platform::RecordingMessageService msg;
    // Raised only after the refused close, so a value of 1 shows that the script got past the
    // Cancel step.
    int zamkniecia = 0;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TFrys*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        // Junk pasted into a size edit: a message, nothing changes.
        f->szer_Edit->setText(QStringLiteral("12x"));
        // The rejected entry leaves the width at 1500 and puts that value back into the edit in
        // place of the junk.
        QTest::mouseClick(f->wymiar_SB, Qt::LeftButton);
        EXPECT_EQ(msg.messages.size(), 1u);
        EXPECT_EQ(f->okno.szerokosc, 1500);
        EXPECT_EQ(f->szer_Edit->text(), QStringLiteral("1500"));
        // A change, then Cancel: the editor stays.
        QTest::mouseClick(f->ksztalty[toLuk], Qt::LeftButton);
        EXPECT_TRUE(f->ksztalty[toLuk]->isChecked());
        msg.answers.push_back(platform::MessageAnswer::Cancel);
        f->close();
        EXPECT_TRUE(f->isVisible());
        ++zamkniecia;
        // Undo takes back the shape, the only change made, so the second close needs no answer and
        // none is queued.
        QTest::mouseClick(f->undo_sb, Qt::LeftButton);
        f->close();
    });
    EXPECT_FALSE(EditDrawing(*w.q));
    EXPECT_EQ(zamkniecia, 1);
    EXPECT_EQ(msg.questions.size(), 1u) << "after undo nothing is changed: no question";
    EXPECT_FALSE(w.q->isEditing());
    // The column stays NULL; an empty drawing is not written in its place. With nothing stored,
    // the last width is reported as 0.
    EXPECT_TRUE(w.q->field("rys").isNull());
    EXPECT_EQ(LastDrawingWidth, 0);
}

TEST_F(RysForm, ChangesBeforeAChildDialogStillCountAtClosing)
{
    testing_support::TestDatabase t;
    Wiersz w(t);
    platform::RecordingMessageService msg;
    QTemporaryDir dir;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TFrys*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        // The single change that has to survive everything below until the closing question.
        QTest::mouseClick(f->ksztalty[toKolo], Qt::LeftButton);
        // Child dialogs open and close, the editor is activated again after each.
        testing_support::gdyPokazany<TFWOkna>([](TFWOkna& d) { QTest::mouseClick(d.zamknij_btn, Qt::LeftButton); });
        // Opens the window properties, which the script registered above closes again without
        // editing anything.
        QTest::mouseClick(f->SpeedButton4, Qt::LeftButton);
        f->wybierzPlik = [&](bool) { return dir.filePath(QStringLiteral("x.rys")); };
        // Writing the drawing to a separate file must not count as saving the row, so the question
        // at closing is still expected.
        QTest::mouseClick(f->SpeedButton5, Qt::LeftButton);
        f->activateWindow();
        // Lets the activation be handled before the close, so that anything the editor does on
        // activation has already happened when it decides whether to ask.
        QApplication::processEvents();
        msg.answers.push_back(platform::MessageAnswer::Yes);
        f->close();
    });
    EXPECT_TRUE(EditDrawing(*w.q));
    EXPECT_EQ(msg.questions.size(), 1u);
}
