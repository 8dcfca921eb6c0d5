#include <gtest/gtest.h>

#include "common/Common.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "platform/ini/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QStringDecoder>
#include <QToolButton>

TEST(Encode, PairSwapsWithBlanksAsUnderscores)
{
    struct Case { const char* text; const char* encoded; };
    const Case cases[] = {
        {"abc", "ba_c"}, {"abcd", "badc"}, {"", ""}, {"a b", "_a_b"}, {"Zapisz", "aZipzs"},
        {"x;y", ";x_y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(QString::fromUtf8(c.text)), QString::fromUtf8(c.encoded)) << c.text;
    // The padding blank comes back at the end.
    EXPECT_EQ(Decode("ba_c"), "abc ");
    EXPECT_EQ(Decode("x"), "");
    EXPECT_EQ(Decode("badcX"), "abcd");
}

TEST(Encode, DecodeGivesBackAnyText)
{
    const char* texts[] = {
        "zażółć gęślą jaźń", "ZAŻÓŁĆ", "pass_word", "__", "_", "a_b c_d", "€ 100 ‰", "日本語",
        "1234567890!@#$%^&*()", "tab\there", "ends with blank ", "~`'\"\\", "ß", "ÿ", "˙",
    };
    for (const char* t : texts) {
        const QString s = QString::fromUtf8(t);
        QString back = Decode(Encode(s));
        // An odd byte count is padded with a blank that comes back.
        if (s.toUtf8().size() % 2) {
            ASSERT_TRUE(back.endsWith(' ')) << t;
            back.chop(1);
        }
        EXPECT_EQ(back, s) << t;
    }
}

TEST(Encode, ReadsValuesWrittenTheOldWay)
{
    // Old values: the UTF-8 bytes of the text as characters (Windows-1250 in a
    // converted language file, Latin-1 in a file read byte for byte), "_" for blanks.
    const auto oldEncode = [](const QString& text, bool cp1250) {
        QByteArray b = text.toUtf8();
        if (b.size() % 2) b.append(' ');
        QString chars = cp1250 ? QString() : QString::fromLatin1(b);
        if (cp1250) {
            QStringDecoder dec("windows-1250");
            chars = dec.isValid() ? dec.decode(b) : QString::fromLatin1(b);
        }
        chars.replace(' ', '_');
        QString out;
        for (int i = 0; i + 1 < chars.size(); i += 2) out += QString(chars[i + 1]) + chars[i];
        return out;
    };
    const QString polish = QString::fromUtf8("Zapisać zmiany?");   // 16 bytes: no padding
    EXPECT_EQ(Decode(oldEncode(polish, false)), polish);
    EXPECT_EQ(Decode(oldEncode(polish, true)), polish);

    // "ć" is C4 87; in Windows-1250 those bytes are "Ä" and "‡". Swapped: "‡Ä".
    EXPECT_EQ(Decode(QString::fromUtf8("‡Ä")), QString::fromUtf8("ć"));
    EXPECT_EQ(Decode(QString::fromUtf8("\u0087Ä")), QString::fromUtf8("ć"));   // Latin-1 form
    // Bytes that are no UTF-8 give an empty text; so do characters no code page has.
    EXPECT_EQ(Decode(QString::fromUtf8("aą")), "");
    EXPECT_EQ(Decode(QString::fromUtf8("a日")), "");
    // An old value with "_" still reads as blanks.
    EXPECT_EQ(Decode("iH_!"), "Hi! ");
}

namespace {

// A language file in a temporary folder, installed as LngIni with the given
// interface language for the lifetime of the fixture.
class LanguageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = m_dir.filePath("ZORVA500.LNG");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QString text = "[PL]\n22=" + Encode("Oferta") + "\n";
        text += "[EN]\n";
        const std::pair<int, const char*> en[] = {
            {72, "Save changes"}, {100, "Clients!"}, {101, "Save;Save the file"},
            {102, ";Only a hint"}, {103, "Label text;hint"}, {104, "Column A"},
            {105, "Options!"}, {106, "Page two"}, {107, "Odd"},
        };
        for (auto [id, t] : en) text += QString::number(id) + "=" + Encode(QString::fromUtf8(t)) + "\n";
        f.write(text.toUtf8());
        f.close();
        m_savedIni = LngIni;
        m_savedCode = UiLanguageCode;
        LngIni = platform::IniFile::open(path);
    }
    void TearDown() override
    {
        LngIni = m_savedIni;
        UiLanguageCode = m_savedCode;
    }

    QTemporaryDir m_dir;
    std::shared_ptr<platform::IniFile> m_savedIni;
    QString m_savedCode;
};

} // namespace

TEST_F(LanguageFixture, TranslateReadsTheFileOutsidePolish)
{
    UiLanguageCode = "PL";
    EXPECT_EQ(Translate(QString::fromUtf8("Zapisać zmiany?"), 72), QString::fromUtf8("Zapisać zmiany?"));
    EXPECT_EQ(Translate("?", 22), "Oferta");            // "?" texts come from the PL section
    EXPECT_EQ(Translate("?", 999), "?");
    EXPECT_EQ(DocumentKindText(tdOferta), "Oferta");
    EXPECT_EQ(DocumentKindText(tdUmowa), "Umowa");     // a defined text, never garbage

    UiLanguageCode = "EN";
    struct Case { const char* text; int id; const char* expected; };
    const Case cases[] = {
        {"Zapisać zmiany?", 72, "Save changes"},
        {"Nieparzysty", 107, "Odd"},           // the blank an odd text is padded with goes
        {"Zapisz", 101, "Save"},                // cut before ';'
        {"Podpowiedź", 102, ""},
        {"Brak", 555, "Brak"},                  // missing key: the source text
        {"?", 22, "?"},                         // no such key in EN
    };
    for (const Case& c : cases)
        EXPECT_EQ(Translate(QString::fromUtf8(c.text), c.id), QString::fromUtf8(c.expected)) << c.id;

    UiLanguageCode = "DE";                     // no section
    EXPECT_EQ(Translate("Klienci", 100), "Klienci");
    LngIni.reset();                            // no file
    UiLanguageCode = "EN";
    EXPECT_EQ(Translate("Klienci", 100), "Klienci");
}

TEST_F(LanguageFixture, TranslateFormSetsCaptionsHintsAndColumnTitles)
{
    QWidget form;
    setTextId(&form, 100);
    auto* tool = new QToolButton(&form);
    setTextId(tool, 101);
    auto* plainTool = new QToolButton(&form);
    plainTool->setToolTip("untranslated hint");
    auto* label = new QLabel("Etykieta", &form);
    setTextId(label, 103);
    auto* missing = new QLabel("Brak", &form);
    setTextId(missing, 555);
    auto* check = new QCheckBox(&form);
    setTextId(check, 105);
    auto* group = new QGroupBox(&form);
    setTextId(group, 105);
    auto* action = new QAction("Zapisz", &form);
    setTextId(action, 101);
    auto* menu = new QMenu(&form);
    auto* menuItem = menu->addAction("x");
    setTextId(menuItem, 102);
    auto* tabs = new QTabWidget(&form);
    auto* page = new QWidget;
    tabs->addTab(new QWidget, "Strona 1");
    tabs->addTab(page, "Strona 2");
    setTextId(page, 106);
    auto* view = new QTableView(&form);
    auto* model = new QStandardItemModel(1, 3, view);
    model->setHorizontalHeaderLabels({"Kol A", "Kol B", "Kol C"});
    view->setModel(model);
    view->setProperty(kColumnTextIdsProperty, QStringList{"104", "  ", "556"});

    UiLanguageCode = "EN";
    TranslateForm(&form);
    EXPECT_EQ(form.windowTitle(), "Clients!");
    EXPECT_EQ(tool->text(), "Save");
    EXPECT_EQ(tool->toolTip(), "Save the file");
    EXPECT_EQ(plainTool->toolTip(), "");
    EXPECT_EQ(label->text(), "Label text");
    EXPECT_EQ(missing->text(), "?");
    EXPECT_EQ(check->text(), "Options!");
    EXPECT_EQ(group->title(), "Options!");
    EXPECT_EQ(action->text(), "Save");
    EXPECT_EQ(action->toolTip(), "Save the file");
    EXPECT_EQ(menuItem->text(), "Only a hint");        // blank caption: the hint
    EXPECT_EQ(tabs->tabText(1), "Page two");
    EXPECT_EQ(tabs->tabText(0), "Strona 1");
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Column A");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Kol B");   // blank id: kept
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "?");

    // A form without an id keeps its title.
    QWidget untitled;
    untitled.setWindowTitle("Bez id");
    TranslateForm(&untitled);
    EXPECT_EQ(untitled.windowTitle(), "Bez id");

    // In Polish nothing changes.
    QWidget pl;
    auto* plLabel = new QLabel("Etykieta", &pl);
    setTextId(plLabel, 103);
    UiLanguageCode = "PL";
    TranslateForm(&pl);
    EXPECT_EQ(plLabel->text(), "Etykieta");

    // A form translated again into Polish (the login form on a change of
    // language) gets its built-in texts back.
    TranslateForm(&form);
    EXPECT_EQ(form.windowTitle(), "");
    EXPECT_EQ(label->text(), "Etykieta");
    EXPECT_EQ(missing->text(), "Brak");
    EXPECT_EQ(action->text(), "Zapisz");
    EXPECT_EQ(menuItem->text(), "x");
    EXPECT_EQ(tabs->tabText(1), "Strona 2");
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Kol A");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Kol C");
    UiLanguageCode = "EN";
    TranslateForm(&form);
    EXPECT_EQ(label->text(), "Label text");
}

TEST_F(LanguageFixture, TranslateReportSetsLabelsAndSystemFields)
{
    QObject report;
    auto* label = new QObject(&report);
    label->setProperty("caption", "Faktura");
    setTextId(label, 103);
    auto* sys = new QObject(&report);
    sys->setProperty("systemData", true);
    sys->setProperty("text", "Strona");
    setTextId(sys, 106);
    auto* none = new QObject(&report);
    none->setProperty("caption", "stays");

    UiLanguageCode = "PL";
    TranslateReport(&report);
    EXPECT_EQ(label->property("caption").toString(), "Faktura");

    UiLanguageCode = "EN";
    TranslateReport(&report);
    EXPECT_EQ(label->property("caption").toString(), "Label text");
    EXPECT_EQ(sys->property("text").toString(), "Page two ");
    EXPECT_EQ(none->property("caption").toString(), "stays");
}
