/*
 * Exercises the custom widgets without showing a window: key, focus and hover events are sent
 * straight to a widget, and painting is rendered into an image and read back pixel by pixel.
 * Checks on the numeric edit follow the path from typed text through the key filter to the value,
 * which is read when the focus leaves. The ini check boxes load when their shared file component
 * opens and write on a click while it is open. The money format and the link's URL opener are
 * shared state, so the tests that change them restore them before they end.
 */
#include <gtest/gtest.h>

#include "common/Money.h"
#include "common/TranslateForm.h"
#include "controls/ColorShade.h"
#include "controls/KXCheckBoxIniFile.h"
#include "controls/KXColorBox.h"
#include "controls/KXIniFile.h"
#include "controls/KXNumEdit.h"
#include "controls/KXPanel.h"
#include "controls/KXlink.h"
#include "support/ChildSignals.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>

TEST(ColorShade, ShiftsHlsLuminance)
{
    struct Case { QColor in; int amount; QColor out; };
    // Luminance runs from 0 to 240 here. Pure red sits at 120, so +60 gives 180, three quarters of
    // the way to white (255, 128, 128), and -60 gives 60, half as bright (128, 0, 0). A shift that
    // would leave the range stops at black or white.
    const Case cases[] = {
        {QColor(255, 0, 0), 60, QColor(255, 128, 128)},
        {QColor(255, 0, 0), -60, QColor(128, 0, 0)},
        {QColor(0, 0, 0), 240, QColor(255, 255, 255)},
        {QColor(255, 255, 255), -300, QColor(0, 0, 0)},       // clamped
        {QColor(120, 120, 120), 0, QColor(120, 120, 120)},
        {QColor(255, 255, 255), 50, QColor(255, 255, 255)},   // clamped at the top
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftLuminance(c.in, c.amount), c.out) << c.in.name().toStdString() << " " << c.amount;

    // No shift keeps a colour within rounding; a darker shift lowers every channel.
    const QColor house(0x71, 0xB1, 0xF2);
    const QColor same = ShiftLuminance(house, 0);
    // Converting to HLS and back rounds to whole numbers, so the three channel differences
    // together may reach 3.
    EXPECT_LE(std::abs(same.red() - house.red()) + std::abs(same.green() - house.green()) +
              std::abs(same.blue() - house.blue()), 3);
    const QColor darker = ShiftLuminance(house, -50);
    EXPECT_LT(darker.red(), house.red());
    EXPECT_LT(darker.green(), house.green());
    EXPECT_LT(darker.blue(), house.blue());

    // A TColor keeps red in the lowest byte and blue in the highest, the reverse of the usual
    // RRGGBB: 0xF2B171 is red 0x71, green 0xB1, blue 0xF2.
    EXPECT_EQ(ColorFromTColor(0xF2B171), house);
    EXPECT_EQ(TColorFromColor(house), 0xF2B171);
}

namespace {
// Magenta stays visible wherever the widget paints nothing. DrawChildren is passed without
// DrawWindowBackground, otherwise Qt would fill the background first and a cut corner would no
// longer show the magenta.
QImage renderOnSentinel(QWidget& w)
{
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(QColor(255, 0, 255));
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}
// The tolerance applies to each channel separately. It absorbs rounding and the small step a
// gradient has already made one pixel in from the edge.
bool near(QColor a, QColor b, int tol = 6)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}
} // namespace

TEST(KXPanel, PaintsTheGradientAndRoundsOnlyTheChosenCorners)
{
    TKXPanel panel;
    panel.resize(200, 40);
    panel.setColor(QColor(0x71, 0xB1, 0xF2));
    panel.setGradient(-50);
    panel.setGradientDirection(TKXPanel::gdHorizontal);
    QImage img = renderOnSentinel(panel);
    EXPECT_TRUE(near(img.pixelColor(1, 20), panel.gradientStartColor()));
    EXPECT_TRUE(near(img.pixelColor(198, 20), panel.gradientEndColor()));
    EXPECT_TRUE(near(img.pixelColor(1, 2), img.pixelColor(1, 37)));   // horizontal: no change down

    panel.setGradientDirection(TKXPanel::gdVertical);
    img = renderOnSentinel(panel);
    EXPECT_TRUE(near(img.pixelColor(100, 0), panel.gradientStartColor()));
    EXPECT_TRUE(near(img.pixelColor(100, 39), panel.gradientEndColor()));

    const QColor sentinel(255, 0, 255);
    panel.setRound(20);
    // A radius alone rounds nothing; the corners must be chosen as well, so with 0 the panel still
    // paints its outermost pixels.
    panel.setRoundCorners(0);
    img = renderOnSentinel(panel);
    EXPECT_NE(img.pixelColor(0, 0), sentinel);          // square corners
    EXPECT_NE(img.pixelColor(199, 39), sentinel);
    panel.setRoundCorners(TKXPanel::cLeftTop);
    img = renderOnSentinel(panel);
    EXPECT_EQ(img.pixelColor(0, 0), sentinel);          // only the top-left corner rounded
    EXPECT_NE(img.pixelColor(199, 0), sentinel);
    EXPECT_NE(img.pixelColor(0, 39), sentinel);

    panel.setRoundCorners(0);
    // With the gradient off the panel is one flat colour, so the frame line can be told from the
    // fill. The bottom edge has no frame flag and must differ from the line colour.
    panel.setGradient(0);
    panel.setFrame(TKXPanel::fTop | TKXPanel::fLeft);
    img = renderOnSentinel(panel);
    EXPECT_TRUE(near(img.pixelColor(100, 0), panel.frameLineColor(), 2));
    EXPECT_TRUE(near(img.pixelColor(0, 20), panel.frameLineColor(), 2));
    EXPECT_FALSE(near(img.pixelColor(100, 39), panel.frameLineColor(), 2));
}

TEST(KXPanel, HouseStyleRecoloursTopPanelsOnly)
{
    QWidget form;
    auto* top = new TKXPanel(&form);
    top->setAlign(TKXPanel::alTop);
    auto* client = new TKXPanel(&form);
    client->setAlign(TKXPanel::alClient);
    client->setColor(Qt::red);
    // Alignment decides the outcome: the alTop panel gets the house colour and a horizontal
    // gradient of -50, while the alClient panel keeps its red and the vertical direction it was
    // created with.
    TranslateForm(&form);
    EXPECT_EQ(top->color(), QColor(0x71, 0xB1, 0xF2));
    EXPECT_EQ(top->gradient(), -50);
    EXPECT_EQ(top->gradientDirection(), TKXPanel::gdHorizontal);
    EXPECT_EQ(client->color(), QColor(Qt::red));
    EXPECT_EQ(client->gradientDirection(), TKXPanel::gdVertical);
}

namespace {
// sendEvent delivers each key press at once and needs no focus. The character travels as the
// event's text, which is what a line edit inserts; only backspace needs a real key code.
void type(QWidget* w, const QString& chars)
{
    for (QChar c : chars) {
        int key = c.unicode();
        if (c == '\b') key = Qt::Key_Backspace;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}
// The edit parses its text on FocusOut, so this stands for the user tabbing away.
void leave(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}
} // namespace

TEST(KXNumEdit, FiltersKeysAndReadsTheValueOnLeaving)
{
    TKXNumEdit edit;
    EXPECT_EQ(edit.text(), "0,00");
    edit.clear();
    type(&edit, "12,5,x.7");
    EXPECT_EQ(edit.text(), "12,57");            // second separator, letter and '.' dropped
    leave(&edit);
    EXPECT_DOUBLE_EQ(edit.value(), 12.57);
    EXPECT_EQ(edit.text(), "12,57");

    edit.clear();
    leave(&edit);
    EXPECT_EQ(edit.text(), "0,00");             // empty becomes 0
    EXPECT_DOUBLE_EQ(edit.value(), 0.0);

    edit.setInteger(true);
    edit.clear();
    type(&edit, "-3,4");
    EXPECT_EQ(edit.text(), "-34");              // no separator in integer mode
    leave(&edit);
    EXPECT_DOUBLE_EQ(edit.value(), -34.0);

    // Junk pasted in: the value stays and the error is shown.
    platform::RecordingMessageService messages;
    // setText goes round the key filter, so text that is no number reaches the parsing step.
    // Leaving then restores the last good value, -34, and reports once. The recorder is never
    // handed to the edit; it only has to exist before the message is raised.
    edit.setText("+-");
    leave(&edit);
    EXPECT_DOUBLE_EQ(edit.value(), -34.0);
    EXPECT_EQ(edit.text(), "-34");
    EXPECT_EQ(messages.messages.size(), 1u);
}

TEST(KXNumEdit, ClampsToMinAndMaxAndFormatsCurrency)
{
    TKXNumEdit edit;
    edit.setValue(1e6);
    EXPECT_DOUBLE_EQ(edit.value(), 1e6);        // min = max = 0: no bounds
    edit.setMax(10);
    edit.setMin(1);
    EXPECT_DOUBLE_EQ(edit.value(), 10.0);       // re-clamped
    edit.setValue(12);
    EXPECT_EQ(edit.text(), "10,00");
    edit.setValue(-5);
    EXPECT_DOUBLE_EQ(edit.value(), 1.0);
    // A refused bound keeps its old value: 20 is above the max of 10, so min stays 1, and 0 is
    // below that min, so max stays 10.
    edit.setMin(20);                            // above max: refused
    EXPECT_EQ(edit.min(), 1);
    edit.setMax(0);                             // below min: refused
    EXPECT_EQ(edit.max(), 10);

    // A reference to the format the whole program uses, so the currency set below would leak into
    // later tests. A failed EXPECT does not end the test, so the restoring line still runs.
    MoneyFormat& f = ProgramMoneyFormat();
    const QString saved = f.currencyString;
    f.currencyString = "EUR";
    TKXNumEdit money;
    money.setCurrency(true);
    money.setValue(1234.5);
    EXPECT_EQ(money.text(), "1 234,50 EUR");
    // Gaining focus strips the currency but keeps the thousands separator. Leaving must therefore
    // parse "1 234,50" back to 1234.5 before it adds the suffix again.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&money, &in);
    EXPECT_EQ(money.text(), "1 234,50");
    leave(&money);
    EXPECT_DOUBLE_EQ(money.value(), 1234.5);
    EXPECT_EQ(money.text(), "1 234,50 EUR");
    f.currencyString = saved;
}

TEST(KXCheckBoxInifile, ShowsTheDefaultWhenMissingAndWritesOnClick)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("u.ini");
    // Stored before the component opens the file, so one box finds a value while the others have
    // none.
    platform::IniFile::open(path)->writeString("opcje", "present", "0");

    TKXIniFile iniFile;
    iniFile.setFileName(path);
    TKXCheckBoxInifile missing, missingOn, present, manual;
    missing.setSection("opcje");
    missingOn.setSection("opcje");
    missingOn.setIdent("aktualizacja_programu");
    missingOn.setDefaultValue(true);
    missing.setIdent("wycena_bez_pytania");
    present.setSection("OPCJE");
    present.setIdent("Present");
    present.setChecked(true);
    manual.setSection("opcje");
    manual.setIdent("manual");
    manual.setAutosave(false);
    for (auto* box : {&missing, &missingOn, &present, &manual}) {
        box->setIniFileSource(&iniFile);
        // Loading hangs on afterOpen, so the connections must be in place before setActive(true).
        QObject::connect(&iniFile, &TKXIniFile::afterOpen, box, &TKXCheckBoxInifile::loadFromIniFile);
    }
    int closed = 0;
    QObject::connect(&iniFile, &TKXIniFile::afterClose, [&] { ++closed; });

    // Opening the file later overwrites whatever state this click leaves in the box.
    missing.click();                             // not open yet: nothing written
    EXPECT_FALSE(iniFile.active());
    iniFile.setActive(true);
    EXPECT_TRUE(iniFile.active());
    EXPECT_EQ(missing.checkState(), Qt::Unchecked);   // never a third state
    EXPECT_EQ(missingOn.checkState(), Qt::Checked);
    EXPECT_FALSE(missing.isTristate());
    EXPECT_EQ(present.checkState(), Qt::Unchecked);   // stored 0 wins over the design state

    missing.click();
    EXPECT_EQ(missing.checkState(), Qt::Checked);
    // Opened once and kept: each later click must be visible through this object as well, first
    // "1", then "0".
    auto ini = platform::IniFile::open(path);
    EXPECT_EQ(ini->readString("opcje", "wycena_bez_pytania"), "1");
    missing.click();
    EXPECT_EQ(missing.checkState(), Qt::Unchecked);
    EXPECT_EQ(ini->readString("opcje", "wycena_bez_pytania"), "0");

    missingOn.click();
    EXPECT_EQ(ini->readString("opcje", "aktualizacja_programu"), "0");

    manual.click();
    EXPECT_FALSE(ini->valueExists("opcje", "manual"));

    iniFile.close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(iniFile.iniFile(), nullptr);
    // Closing a closed file emits nothing, so the count stays at 1.
    iniFile.close();
    EXPECT_EQ(closed, 1);
    present.click();
    EXPECT_EQ(ini->readString("opcje", "present"), "0");   // closed: not written

    TKXIniFile blank;
    // Without a file name, open() leaves the component inactive.
    blank.open();
    EXPECT_FALSE(blank.active());
}

TEST(KXColorBox, DefaultPaletteAndSelection)
{
    TKXColorBox box;
    EXPECT_TRUE(box.showNames());
    box.setDefaultColors(true);
    ASSERT_EQ(box.count(), 21);
    // An item's text is "name=value", and the default entries are named by their index. The value
    // is a TColor, so 255 is pure red.
    EXPECT_EQ(box.itemText(9), "9=255");
    EXPECT_EQ(box.itemText(20), "20=6661910");
    EXPECT_EQ(box.selectedColor(), 16777215);

    box.setSelectedColor(255);
    EXPECT_EQ(box.currentIndex(), 9);
    EXPECT_EQ(box.selectedColor(), 255);
    // A colour missing from the list selects index 0; once it has been added, the same number
    // finds its own entry.
    box.setSelectedColor(123456);
    EXPECT_EQ(box.currentIndex(), 0);
    box.addColor("mine", 123456);
    box.setSelectedColor(123456);
    EXPECT_EQ(box.currentText(), "mine=123456");

    box.setDefaultColors(false);
    EXPECT_EQ(box.count(), 0);
    // An empty list has no colour to return, so asking for one throws and callers must be ready
    // for that.
    EXPECT_THROW(box.selectedColor(), std::runtime_error);

    box.setDefaultColors(true);
    box.resize(80, 24);
    EXPECT_FALSE(box.grab().isNull());   // the swatch painting runs
}

// The link's own opener starts a local program (given parameters) or opens
// an address through xdg-open; either starts with the default signals, though
// this program blocks the shutdown signals and ignores SIGQUIT.
TEST(KXLink, WhatItStartsGetsTheDefaultSignals)
{
    using testing_support::ChildSignals;
    ChildSignals env;
    TKXLink link;
    // The reporter program goes in as the URL and its output file as the parameter, so the report
    // describes the started process and not this one.
    link.setUrl(env.reporter());
    link.setParametr(env.outFile(QStringLiteral("program.txt")));
    link.click();
    EXPECT_EQ(ChildSignals::report(env.outFile(QStringLiteral("program.txt"))), ChildSignals::clean());
    link.setUrl(env.outFile(QStringLiteral("address.txt")));   // no program: opened as an address
    link.setParametr(QString());
    link.click();
    EXPECT_EQ(ChildSignals::report(env.outFile(QStringLiteral("address.txt"))), ChildSignals::clean());
}

TEST(KXLink, ClickRunsHandlersOpensTheUrlAndTriggersTheAction)
{
    QStringList opened;
    TKXLink::setUrlOpener([&](const QString& url, const QString& params) { opened << url + "|" + params; });
    TKXLink link;
    int clicks = 0, triggered = 0;
    QObject::connect(&link, &TKXLink::clicked, [&] { ++clicks; });
    // With no URL set, clicked is still emitted but the opener is not called.
    link.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(opened.isEmpty());

    QAction action("Aktualizacja cennika");
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    // The link takes over the action's text, and one click then both opens the URL and triggers
    // the action.
    link.setAction(&action);
    EXPECT_EQ(link.text(), "Aktualizacja cennika");
    link.setUrl("http://example.invalid/zorva500_7/");
    link.setParametr("x=1");
    link.click();
    EXPECT_EQ(opened, QStringList{"http://example.invalid/zorva500_7/|x=1"});
    EXPECT_EQ(triggered, 1);
    // The opener is static and holds a reference to the local list, so it must be reset before
    // that list goes out of scope.
    TKXLink::setUrlOpener(nullptr);

    QPixmap pic(20, 10);
    pic.fill(Qt::green);
    link.setPicture(pic);
    EXPECT_EQ(link.imageWidth(), 25);   // picture + spacing 5
    EXPECT_GE(link.sizeHint().width(), 25);

    const QColor before = link.palette().color(QPalette::WindowText);
    // Entering turns the link blue and underlined; leaving must bring back the colour it had
    // before, not a fixed default.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&link, &enter);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(link.font().underline());
    QEvent leaveEv(QEvent::Leave);
    QApplication::sendEvent(&link, &leaveEv);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), before);
    EXPECT_FALSE(link.font().underline());
}
