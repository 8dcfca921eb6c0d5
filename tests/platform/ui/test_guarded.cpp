// The guarded path: nothing a handler throws leaves it.
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/ErrorTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/MessageService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(Guarded, AHandlerThatThrowsShowsItsTextAndTheProgramGoesOn)
{
    platform::RecordingMessageService msgs;
    QPushButton button;
    int calls = 0;
    platform::connectGuarded(&button, &QPushButton::clicked, &button, [&] {
        ++calls;
        if (calls == 1) throw std::runtime_error("boom");
        if (calls == 2) throw zdb::AbortOperation();
        if (calls == 3) throw zdb::DbError(QStringLiteral("violation of FOREIGN KEY constraint \"X_FK\""), -530);
    });
    for (int i = 0; i < 4; ++i) button.click();
    EXPECT_EQ(calls, 4);
    ASSERT_EQ(msgs.messages.size(), 2u);  // the abort is silent
    EXPECT_EQ(msgs.messages[0].text, QStringLiteral("boom"));
    EXPECT_TRUE(msgs.messages[1].text.contains(QStringLiteral("X_FK")));

    // An installed translator decides the text; one that fails leaves the error's own.
    auto prev = platform::setErrorTextTranslator([](const std::exception& e) -> QString {
        if (dynamic_cast<const zdb::DbError*>(&e)) return QStringLiteral("Rekord jest używany.");
        throw std::logic_error("no text");
    });
    EXPECT_FALSE(platform::runGuarded(nullptr, [] { throw zdb::DbError(QStringLiteral("FK"), -530); }));
    EXPECT_FALSE(platform::runGuarded(nullptr, [] { throw std::runtime_error("plain"); }));
    EXPECT_TRUE(platform::runGuarded(nullptr, [] {}));
    ASSERT_EQ(msgs.messages.size(), 4u);
    EXPECT_EQ(msgs.messages[2].text, QStringLiteral("Rekord jest używany."));
    EXPECT_EQ(msgs.messages[3].text, QStringLiteral("plain"));
    platform::setErrorTextTranslator(prev);
}

// The error-to-text table: the server's wording of each refusal and the text shown for it.
TEST(Guarded, ErrorTableGivesEachRefusalItsText)
{
    struct Case {
        const char* server;
        zdb::ErrorKind kind;
        const char* shown;   // the Polish text (no language file is loaded here)
    };
    const Case cases[] = {
        {"violation of FOREIGN KEY constraint \"FAKTURA_KLIENT_FK\" on table \"FAKTURA\"\n"
         "-Foreign key references are present for the record\n-Problematic key value is (\"KLIENT_ID\" = 7)",
         zdb::ErrorKind::ForeignKeyInUse, "Nie można usunąć rekordu, ponieważ jest używany."},
        {"violation of FOREIGN KEY constraint \"OKNO_DOK_FK\" on table \"OKNO\"\n"
         "-Foreign key reference target does not exist",
         zdb::ErrorKind::ForeignKeyMissing, "Wskazany rekord nie istnieje (mógł go usunąć inny użytkownik)."},
        {"violation of PRIMARY or UNIQUE KEY constraint \"VAT_PK\" on table \"VAT\"\n"
         "-Problematic key value is (\"VAT\" = 23.00)",
         zdb::ErrorKind::Duplicate, "Taki rekord już istnieje: ta wartość nie może się powtarzać."},
        {"Dokument_IBQ attempt to store duplicate value (visible to active transactions) in unique index "
         "\"UNIQUE_DOKUMENT_NR\"",
         zdb::ErrorKind::Duplicate, "Taki rekord już istnieje: ta wartość nie może się powtarzać."},
        {"Field 'VAT' must have a value", zdb::ErrorKind::Required, "Pole VAT musi mieć wartość."},
        {"validation error for column \"RYSUNEK\".\"JEZYK\", value \"*** null ***\"", zdb::ErrorKind::Required,
         "Pole JEZYK musi mieć wartość."},
        {"exception 3\n-E_NOPERMISSION\n-Brak uprawnień", zdb::ErrorKind::NoPermission,
         "Nie masz uprawnień do usunięcia."},
        {"no permission for DELETE access to TABLE KLIENT", zdb::ErrorKind::AccessDenied,
         "Nie masz uprawnień do tej operacji."},
        {"Okno_IBQ deadlock\n-update conflicts with concurrent update\n-concurrent transaction number is 919",
         zdb::ErrorKind::LockConflict,
         "Ten sam rekord zmienia teraz inny użytkownik. Poczekaj, aż zapisze on swoje zmiany, odśwież dane i "
         "spróbuj ponownie."},
        {"lock conflict on no wait transaction\n-deadlock", zdb::ErrorKind::LockConflict, nullptr},
        {"database /home/u/ZORVA500/demo.fdb shutdown", zdb::ErrorKind::Shutdown,
         "Baza danych jest w tej chwili zamknięta: trwa wczytywanie kopii zapasowej. Spróbuj ponownie za chwilę."},
        {"arithmetic exception, numeric overflow, or string truncation", zdb::ErrorKind::None, nullptr},
    };
    platform::RecordingMessageService msgs;
    auto prev = platform::setErrorTextTranslator({});
    platform::installDbErrorTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        const QString server = QString::fromUtf8(c.server);
        EXPECT_EQ(zdb::classifyError(server), c.kind);
        const zdb::DbError e(server, -530);
        if (c.kind == zdb::ErrorKind::None) {
            EXPECT_EQ(platform::errorText(e), server);   // not in the table: the server's own text
        } else if (c.shown) {
            EXPECT_EQ(platform::errorText(e), QString::fromUtf8(c.shown));
        }
    }
    // Not a database error: its own text.
    EXPECT_EQ(platform::errorText(std::runtime_error("FOREIGN KEY")), QStringLiteral("FOREIGN KEY"));
    // The guarded path shows the table's text.
    EXPECT_FALSE(platform::runGuarded(nullptr, [] {
        throw zdb::DbError(QStringLiteral("violation of FOREIGN KEY constraint \"FAKTURA_KLIENT_FK\""), -530);
    }));
    ASSERT_EQ(msgs.messages.size(), 1u);
    EXPECT_EQ(msgs.messages[0].text, QStringLiteral("Nie można usunąć rekordu, ponieważ jest używany."));
    platform::setErrorTextTranslator(prev);
}

// A post-error handler that explains a refusal in its own words is heard: its
// message is shown as it is. The table words the refusals nobody explained,
// and those a handler only labelled with its dataset's name.
TEST(Guarded, AHandlersOwnMessageIsShownAsItIs)
{
    const QString unique = QStringLiteral(
        "Dokument_IBQ attempt to store duplicate value (visible to active transactions) in unique index "
        "\"UNIQUE_DOKUMENT_NR\"");
    const QString noPermission = QStringLiteral("no permission for UPDATE access to TABLE OKNO");
    const QString missing = QStringLiteral(
        "violation of FOREIGN KEY constraint \"DOKUMENT_KLIENT_FK\" on table \"DOKUMENT\"\n"
        "-Foreign key reference target does not exist");
    const QString own = QStringLiteral("Dokument o tym numerze już istnieje.\r\rDokument_IBQ\r") + unique;
    const QString ownMissing = QStringLiteral("Wybierz klienta.\r\rDokument_IBQ\r") + missing;
    struct Case {
        QString server;    // what the database said
        QString amended;   // what the post-error handler made of it (empty: no handler)
        QString shown;
    };
    const Case cases[] = {
        {unique, {}, QStringLiteral("Taki rekord już istnieje: ta wartość nie może się powtarzać.")},
        {unique, own, own},
        {missing, ownMissing, ownMissing},
        {unique, QStringLiteral("Dokument_IBQ\r") + unique,
         QStringLiteral("Taki rekord już istnieje: ta wartość nie może się powtarzać.")},
        {noPermission, {}, QStringLiteral("Nie masz uprawnień do tej operacji.")},
        {noPermission, QStringLiteral("Okno_IBQ\r") + noPermission,
         QStringLiteral("Nie masz uprawnień do tej operacji.")},
    };
    platform::RecordingMessageService msgs;
    auto prev = platform::setErrorTextTranslator({});
    platform::installDbErrorTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE((c.amended.isEmpty() ? c.server : c.amended).toStdString());
        msgs.messages.clear();
        EXPECT_FALSE(platform::runGuarded(nullptr, [&] {
            zdb::DbError e(c.server, -803);
            if (!c.amended.isEmpty()) e.setMessage(c.amended);
            throw e;
        }));
        ASSERT_EQ(msgs.messages.size(), 1u);
        EXPECT_EQ(msgs.messages[0].text.toStdString(), c.shown.toStdString());
    }
    platform::setErrorTextTranslator(prev);
}

// A member function connected through the guarded path, and the last resort
// of the application: an error escaping an event is shown and the edit of the
// receiver's window cancelled.
class Thrower : public QWidget {
public:
    int calls = 0;
    void boom(bool) { ++calls; throw std::runtime_error("member"); }
    void plain() { ++calls; }
};

TEST(Guarded, MemberSlotsAndTheApplicationsLastResort)
{
    platform::RecordingMessageService msgs;
    Thrower w;
    auto* b = new QPushButton(&w);
    platform::connectGuarded(b, &QPushButton::clicked, &w, &Thrower::boom);
    platform::connectGuarded(b, &QPushButton::clicked, &w, &Thrower::plain);
    b->click();
    EXPECT_EQ(w.calls, 2);
    ASSERT_EQ(msgs.messages.size(), 1u);
    EXPECT_EQ(msgs.messages[0].text, QStringLiteral("member"));

    zdb::Database db;   // never connected: the dataset lives in memory
    zdb::Dataset ds(db);
    zdb::FieldDef nazwa;
    nazwa.name = QStringLiteral("NAZWA");
    nazwa.type = zdb::FieldType::String;
    nazwa.size = 20;
    ds.setMemoryFields({nazwa});
    ds.open();
    auto* grid = new platform::DataGrid(&w);
    grid->setDataset(&ds);
    auto* edit = new QPushButton(&w);   // the receiver: any widget of the window
    ds.insert();
    ds.field(QStringLiteral("NAZWA")).setString(QStringLiteral("typed"));
    EXPECT_FALSE(platform::deliverGuarded(edit, [] () -> bool { throw zdb::DbError(QStringLiteral("lost")); }));
    EXPECT_FALSE(ds.isEditing());
    EXPECT_TRUE(ds.isEmpty());
    ASSERT_EQ(msgs.messages.size(), 2u);
    EXPECT_EQ(msgs.messages[1].text, QStringLiteral("lost"));
    EXPECT_TRUE(platform::deliverGuarded(edit, [] { return true; }));
    EXPECT_EQ(msgs.messages.size(), 2u);
}

// Qt's own file dialog, as the program shows it: its list of places shows
// each place's whole name ("Computer", the home folder).
TEST(FileDialogFit, ThePlacesShowTheirWholeNames)
{
    platform::installFileDialogFit();
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.show();
    QApplication::processEvents();
    auto* places = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    ASSERT_NE(places, nullptr);
    ASSERT_GT(places->model()->rowCount(), 0);
    for (int r = 0; r < places->model()->rowCount(); ++r) {
        const QModelIndex i = places->model()->index(r, 0);
        EXPECT_LE(places->visualRect(i).left() + places->sizeHintForIndex(i).width(), places->viewport()->width())
            << i.data().toString().toStdString();
    }
}
