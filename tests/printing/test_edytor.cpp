// The text editor: the placeholder groups each kind of text offers, the size
// box, the template field behind a document text, and the form itself on a
// copy of the demo database (typing and a placeholder posted as RTF, closing
// without saving, the contract's preview question, the default text, bad files).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/db/Database.h"
#include "platform/richtext/RichTextEdit.h"
#include "platform/ui/MessageService.h"
#include "printing/EdytorZmienne.h"
#include "printing/UEdytor.h"
#include "support/TestDatabase.h"

using platform::MessageAnswer;

namespace {

// The table runs each kind of text against all six own groups, so a group offered by mistake fails
// just like a missing one. teZlec is the kind with two groups, and teUmowa and teDocUmowa share
// the order group.
TEST(EdytorZmienne, EachKindOffersItsOwnGroupsAndTheGeneralOnes)
{
    const QStringList all{"Oferta", "Zamówienie", "Zamówienie usług", "Zlecenie", "Producent", "Faktura/Wz"};
    struct Case {
        TTypEdytor typ;
        QStringList offered;
    };
    const Case cases[] = {
        {teOferta, {"Oferta"}},
        {teZam, {"Zamówienie"}},
        {teZamUsl, {"Zamówienie usług"}},
        {teZlec, {"Zlecenie", "Producent"}},
        {teUmowa, {"Zamówienie"}},
        {teDocUmowa, {"Zamówienie"}},
        {teFaktura, {"Faktura/Wz"}},
    };
    for (const Case& c : cases) {
        for (const QString& k : all)
            EXPECT_EQ(edytor::kategoriaDostepna(c.typ, k), c.offered.contains(k)) << c.typ << " " << k.toStdString();
        // The general groups must be open for each kind in the table, whatever its own groups are.
        for (const char* general : {"Data", "Handlowiec", "Kurs waluty", "Waluta", "Firma", "Klient"})
            EXPECT_TRUE(edytor::kategoriaDostepna(c.typ, QString::fromUtf8(general)));
        // Preview belongs to teDocUmowa alone. teUmowa offers the same placeholders but gets no
        // preview, so the two kinds can't be merged.
        EXPECT_EQ(edytor::podgladDostepny(c.typ), c.typ == teDocUmowa);
    }
}

// Sorts the flat menu list by group, keeping the order within a group. Short groups are compared
// marker by marker, so reordering them fails too; the longer ones are checked by count only.
TEST(EdytorZmienne, MenuHoldsEveryPlaceholderInItsGroup)
{
    QMap<QString, QStringList> byCategory;
    int separators = 0;
    // Separators stand in the same list as the placeholders and have to be told apart first, or
    // they would be counted as markers of some group.
    for (const auto& z : edytor::menuZmiennych()) {
        if (z.separator()) ++separators;
        else byCategory[z.kategoria] << z.znacznik;
    }
    EXPECT_EQ(separators, 8);
    EXPECT_EQ(byCategory["Oferta"].join(' '), "#NRO# #DO# #DWAZ# #ABUD# #OFWN# #OFWB# #OFWBSL#");
    EXPECT_EQ(byCategory["Producent"].join(' '), "#PRN# #PRU# #PRM# #PRT#");
    EXPECT_EQ(byCategory["Zamówienie"].size(), 14);
    EXPECT_EQ(byCategory["Zamówienie usług"].size(), 13);
    EXPECT_EQ(byCategory["Zlecenie"].size(), 11);
    EXPECT_EQ(byCategory["Faktura/Wz"].size(), 17);
    EXPECT_EQ(byCategory["Firma"].join(' '), "#FIN# #FIA# #FIM# #FINIP# #FIB#");
    EXPECT_EQ(byCategory["Klient"].join(' '), "#KN# #KU# #KM# #KKR# #KT# #KNIP#");
    // The producer group is a submenu inside the order menu, so its path has two steps. The
    // ampersands are Qt's keyboard mnemonics and are part of the compared text.
    for (const auto& z : edytor::menuZmiennych())
        if (z.kategoria == "Producent") EXPECT_EQ(z.menu, QStringList({"Z&lecenie", "Prod&ucent"}));
}

TEST(EdytorZmienne, SizeBoxAndTemplateFields)
{
    // Blanks around a number are ignored. Text that is no number, zero, a negative and a far too
    // large value all fall back to 10, so the box can't yield an unusable size.
    const std::pair<const char*, int> sizes[] = {{"12", 12}, {" 14 ", 14}, {"abc", 10}, {"0", 10}, {"-3", 10}, {"99999", 10}};
    for (const auto& [text, size] : sizes) EXPECT_EQ(edytor::rozmiarZPola(text), size) << text;

    // The field name is a prefix for the kind plus the column, matched without regard to case,
    // with the ending shortened: teZam and "zakonczenie" give ZAM_ZAKONCZ. The contract text has
    // no prefix, and teFaktura has no template, which an empty name reports.
    EXPECT_EQ(edytor::poleWzoru(teOferta, "WSTEP"), "OFERTA_WSTEP");
    EXPECT_EQ(edytor::poleWzoru(teZam, "zakonczenie"), "ZAM_ZAKONCZ");
    EXPECT_EQ(edytor::poleWzoru(teZamUsl, "WSTEP"), "ZAMUSLUG_WSTEP");
    EXPECT_EQ(edytor::poleWzoru(teZlec, "ZAKONCZENIE"), "ZLEC_ZAKONCZ");
    EXPECT_EQ(edytor::poleWzoru(teDocUmowa, "UMOWA"), "UMOWA");
    EXPECT_EQ(edytor::poleWzoru(teFaktura, "WSTEP"), "");
}

// The JEZYK templates of a copy of the demo database, as the settings window edits them.
class EdytorForm : public ::testing::Test {
protected:
    // Leaves the dataset open on the PL row, the one stored() reads back. The editor works on the
    // current row, so a test that reopens the dataset must locate PL again.
    void SetUp() override
    {
        db = copy.connect();
        jezyk = std::make_unique<zdb::Dataset>(*db);
        jezyk->setSql("select JEZYK, OFERTA_NAGLOWEK, OFERTA_WSTEP, UMOWA from JEZYK order by JEZYK");
        // The statement writes all three text columns at once, whichever one was edited, and finds
        // its row by the OLD_ value of the key.
        jezyk->setUpdateSql({QString(),
                             "update JEZYK set OFERTA_NAGLOWEK = :OFERTA_NAGLOWEK, OFERTA_WSTEP = :OFERTA_WSTEP, "
                             "UMOWA = :UMOWA where JEZYK = :OLD_JEZYK",
                             QString(), QString()});
        jezyk->open();
        ASSERT_TRUE(jezyk->locate("JEZYK", "PL"));
    }
    // Asks the database directly instead of the dataset, so a text that is merely being edited and
    // not yet posted doesn't show up here. The column is pasted into the SQL because a column name
    // can't be a bound parameter.
    QByteArray stored(const QString& column)
    {
        return db->queryValue(QString("select %1 from JEZYK where JEZYK = 'PL'").arg(column)).toByteArray();
    }
    // Opens the editor on `column` and runs `drive` once its modal loop runs.
    int edit(const QString& column, TTypEdytor typ, std::function<void(TFEdytor&)> drive,
             std::optional<zdb::Field> wzor = std::nullopt)
    {
        // PokazEdytor blocks until the window closes, so the test body has to run from inside its
        // loop. The zero timer fires once that loop handles events; it holds its own copy of drive
        // and is tied to the form, so it can't fire on a destroyed one.
        return PokazEdytor(nullptr, *jezyk, column, typ, "Oferta > Nagłówek", wzor, [drive](TFEdytor& f) {
            QTimer::singleShot(0, &f, [&f, drive] {
                drive(f);
                if (f.isVisible()) f.reject();   // whatever the test left open
            });
        });
    }

    // The order matters: members are destroyed from the bottom up, so the dataset goes before the
    // connection it refers to, and the connection before the database copy.
    testing_support::TestDatabase copy;
    std::unique_ptr<zdb::Database> db;
    std::unique_ptr<zdb::Dataset> jezyk;
    platform::RecordingMessageService messages;
    QTemporaryDir dir;
};

TEST_F(EdytorForm, TypedTextAndPlaceholderArePostedAsRtfOnYes)
{
    const int result = edit("OFERTA_NAGLOWEK", teOferta, [this](TFEdytor& f) {
        EXPECT_EQ(f.windowTitle(), "Oferta > Nagłówek");
        // No template field was passed to edit(), so the default-text action is hidden and not
        // just disabled.
        EXPECT_FALSE(f.Wzor_Action->isVisible());
        EXPECT_FALSE(f.Podglad_Action->isEnabled());
        EXPECT_FALSE(f.akcjaZmiennej("#NRZ#")->isEnabled());
        EXPECT_FALSE(f.akcjaZmiennej("#FDOK#")->isEnabled());
        // #ABUD# stands in more than one group, so the group has to be named to reach the order's
        // action, which is disabled here.
        EXPECT_FALSE(f.akcjaZmiennej("#ABUD#", "Zamówienie")->isEnabled());
        EXPECT_TRUE(f.akcjaZmiennej("#KN#")->isEnabled());
        // The caret goes to the end first, so that the typed words and the placeholder stay
        // together after whatever the demo header already holds.
        f.RichEdit->moveCursor(QTextCursor::End);
        QTest::keyClicks(f.RichEdit, "Oferta nr ");
        f.akcjaZmiennej("#NRO#")->trigger();
        EXPECT_TRUE(f.zmiana());
        // Typing alone puts the row into Edit, before anything is saved. The answer on closing
        // then decides whether the row is posted or cancelled.
        EXPECT_EQ(jezyk->state(), zdb::Dataset::State::Edit);

        // Cancel keeps the editor open with the text.
        messages.answers = {MessageAnswer::Cancel};
        f.reject();
        EXPECT_TRUE(f.isVisible());
        // A failed ASSERT here leaves just this lambda, not the test; edit() then closes the form,
        // so the modal loop still ends.
        ASSERT_EQ(messages.questions.size(), 1u);
        EXPECT_EQ(messages.questions[0].text, "Czy zapisać zmiany?");
        EXPECT_EQ(messages.questions[0].caption, "Oferta > Nagłówek");
        messages.answers = {MessageAnswer::Yes};
        f.reject();
        EXPECT_FALSE(f.isVisible());
    });
    // The window was closed through reject(), yet the result is Accepted, because answering Yes
    // saved the text. Callers can rely on the result to know whether to commit.
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(jezyk->state(), zdb::Dataset::State::Browse);
    db->defaultTransaction().commitRetaining();   // the caller commits

    richtext::RichDocument doc;
    ASSERT_TRUE(richtext::readRtf(doc, stored("OFERTA_NAGLOWEK")).isRtf);
    EXPECT_TRUE(richtext::plainText(doc.body()).contains("Oferta nr #NRO#"));
}

TEST_F(EdytorForm, NoCancelsTheRowAndUnchangedTextClosesWithoutAsking)
{
    const QByteArray before = stored("OFERTA_NAGLOWEK");
    int result = edit("OFERTA_NAGLOWEK", teOferta, [this](TFEdytor& f) {
        QTest::keyClicks(f.RichEdit, "zmiana");
        // The form is left open on purpose: the reject() in edit() raises the question that this
        // answer is for.
        messages.answers = {MessageAnswer::No};
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(jezyk->state(), zdb::Dataset::State::Browse);
    // Committing first makes the comparison meaningful: had the row been posted despite the No,
    // the changed text would now be stored.
    db->defaultTransaction().commitRetaining();
    EXPECT_EQ(stored("OFERTA_NAGLOWEK"), before);
    EXPECT_EQ(messages.questions.size(), 1u);

    // The empty body changes nothing, so closing must not ask and the question count stays at one
    // from the first run.
    result = edit("OFERTA_NAGLOWEK", teOferta, [](TFEdytor&) {});
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(messages.questions.size(), 1u);
}

TEST_F(EdytorForm, ChangedContractPreviewAnsweredNoNeitherSavesNorPreviews)
{
    int engines = 0;
    edit("UMOWA", teDocUmowa, [&](TFEdytor& f) {
        EXPECT_TRUE(f.Podglad_Action->isEnabled());
        EXPECT_TRUE(f.Drukuj_Action->isVisible());
        EXPECT_TRUE(f.akcjaZmiennej("#NRZ#")->isEnabled());
        EXPECT_FALSE(f.akcjaZmiennej("#NRO#")->isEnabled());
        // Stands in for the creation of the print engine and counts the calls. A preview that went
        // ahead despite the No would raise the counter.
        f.utworzWydruk = [&](QWidget*) -> TFDokPrint* {
            ++engines;
            return nullptr;
        };
        QTest::keyClicks(f.RichEdit, "umowa");
        messages.answers = {MessageAnswer::No};
        f.Podglad_Action->trigger();
        EXPECT_EQ(engines, 0);
        // No at the preview question refuses the preview only. The text stays changed and the row
        // stays in Edit, so closing asks a second time, which makes two questions in all.
        EXPECT_TRUE(f.zmiana());
        EXPECT_EQ(jezyk->state(), zdb::Dataset::State::Edit);
        messages.answers = {MessageAnswer::No};
    });
    EXPECT_EQ(messages.questions.size(), 2u);
    EXPECT_EQ(jezyk->state(), zdb::Dataset::State::Browse);
}

TEST_F(EdytorForm, ToolBarFormatsTheSelectionAndFollowsTheCaret)
{
    edit("OFERTA_NAGLOWEK", teOferta, [this](TFEdytor& f) {
        f.RichEdit->selectAll();
        // The demo text may start bold or not, so the later checks compare with this starting
        // value instead of a fixed one.
        const bool bold = f.Bold_Action->isChecked();   // as the selection starts
        f.Bold_Action->trigger();
        f.AlignCenter_Action->trigger();
        // Replaces the colour dialog, which would otherwise open a second modal window and wait
        // for a user.
        f.wybierzKolor = [](QWidget*, const QColor&) { return QColor(Qt::red); };
        f.Kolor_Action->trigger();
        const richtext::CaretStyle s = f.RichEdit->caretStyle();
        EXPECT_EQ(bool(s.styleBits & richtext::RichTextEdit::Bold), !bold);
        EXPECT_EQ(s.align, Qt::AlignHCenter);
        EXPECT_EQ(s.color, QColor(Qt::red));
        EXPECT_TRUE(f.zmiana());

        // A new paragraph formatted the other way; the buttons follow the caret.
        f.RichEdit->moveCursor(QTextCursor::End);
        f.RichEdit->insertPlainText("\n");
        // The new paragraph takes over the centred, toggled format, so left alignment and a second
        // toggle of bold are needed to make the two paragraphs differ.
        f.AlignLeft_Action->trigger();
        f.Bold_Action->trigger();
        f.RichEdit->insertPlainText("inny");
        EXPECT_EQ(f.Bold_Action->isChecked(), bold);
        EXPECT_TRUE(f.AlignLeft_Action->isChecked());
        f.RichEdit->moveCursor(QTextCursor::Start);
        // One step to the right puts the first character before the caret, and that is the
        // character whose format Qt reports.
        f.RichEdit->moveCursor(QTextCursor::Right);
        EXPECT_EQ(f.Bold_Action->isChecked(), !bold);
        EXPECT_TRUE(f.AlignCenter_Action->isChecked());
        messages.answers = {MessageAnswer::No};
    });
}

TEST_F(EdytorForm, DefaultTextReplacesTheTextAndBadFilesChangeNothing)
{
    zdb::Dataset wzory(*db);
    wzory.setSql("select JEZYK, OFERTA_WSTEP from JEZYK where JEZYK = 'PL'");
    db->executeSql("update JEZYK set OFERTA_WSTEP = :T where JEZYK = 'PL'",
                   {{"T", QByteArray("{\\rtf1\\ansi Domyslny wstep\\par}")}});
    // Opened after the update so that it fetches the new template. The editor's dataset was opened
    // in SetUp and is reopened too: its update statement writes OFERTA_WSTEP as well, and an old
    // row would put the former text back.
    wzory.open();
    jezyk->reopen();
    ASSERT_TRUE(jezyk->locate("JEZYK", "PL"));

    const QString notRtf = dir.filePath("plain.rtf"), badPicture = dir.filePath("bad.png");
    // Both files hold the same plain text, so only their names promise RTF or a picture. Each
    // QFile closes at the end of its pass, which puts the content on disk before the editor reads
    // it.
    for (const QString& name : {notRtf, badPicture}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not what the name says");
    }
    const int result = edit(
        "OFERTA_NAGLOWEK", teOferta,
        [&](TFEdytor& f) {
            EXPECT_TRUE(f.Wzor_Action->isEnabled());
            QTest::keyClicks(f.RichEdit, "do zastapienia");
            f.Wzor_Action->trigger();
            // The whole text is replaced, the demo header and the words just typed included;
            // nothing is inserted at the caret.
            EXPECT_EQ(f.RichEdit->toPlainText(), "Domyslny wstep");

            const QString shown = f.RichEdit->toPlainText();
            // The file choosers are replaced as well, so both commands run straight through to the
            // reading of the file.
            f.plikRtfDoOtwarcia = [&](QWidget*) { return notRtf; };
            f.plikObrazu = [&](QWidget*) { return badPicture; };
            f.OtworzExecute();
            f.ObrazExecute();
            EXPECT_EQ(f.RichEdit->toPlainText(), shown);
            ASSERT_EQ(messages.messages.size(), 2u);
            EXPECT_TRUE(messages.messages[0].text.startsWith("Nie można odczytać pliku RTF: " + notRtf));
            EXPECT_EQ(messages.messages[1].text, "Cannot read picture from file " + badPicture);
            EXPECT_EQ(messages.messages[1].icon, platform::MessageIcon::Error);

            // The size box: junk applies size 10, Enter stays in the editor window.
            f.RichEdit->selectAll();
            // Size 20 is set first, so that the 10 found afterwards must come from the box and not
            // from the text as it was.
            f.RichEdit->applyFontSize(20);
            f.FontSize_CB->lineEdit()->setText("abc");
            QTest::keyClick(f.FontSize_CB->lineEdit(), Qt::Key_Return);
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.RichEdit->caretStyle().sizePt, 10);
            messages.answers = {MessageAnswer::Yes};
        },
        wzory.field("OFERTA_WSTEP"));
    EXPECT_EQ(result, QDialog::Accepted);
    richtext::RichDocument doc;
    ASSERT_TRUE(richtext::readRtf(doc, stored("OFERTA_NAGLOWEK")).isRtf);
    // Trimmed because the paragraph mark of the template may leave a line end behind the text.
    EXPECT_EQ(richtext::plainText(doc.body()).trimmed(), "Domyslny wstep");
}

}  // namespace
