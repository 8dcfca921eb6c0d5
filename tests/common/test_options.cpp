/*
 * Checks how per-user settings and window state are kept. Default options are filled into an ini
 * file without replacing what is there, the user's ini file is created under the configuration
 * folder, and a form's size and state pass through an ini section named after the form. The last
 * test follows the wait window's animation through show and hide. Files live in temporary folders,
 * and the tests with widgets need a QApplication to exist before the first QWidget is built.
 */
#include <gtest/gtest.h>

#include "common/Common.h"
#include "common/FormPlacement.h"
#include "common/Options.h"
#include "common/UCzekaj.h"
#include "platform/ini/IniFile.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

TEST(WriteDefaultOptions, FillsMissingKeysAndKeepsExistingOnes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("user.ini");
    {
        // The inner block closes the file, so the text is on disk before IniFile opens it.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("[opcjeoferta]\nceny=0\n[OPCJE]\nAktualizacja_Programu=0\n");
    }
    auto ini = platform::IniFile::open(path);
    WriteDefaultOptions(ini.get());

    // Reading with -1 as fallback tells an absent key from a stored 0. The second key was seeded
    // in other letter case, so lookups must ignore case.
    EXPECT_EQ(ini->readInteger("opcjeoferta", "ceny", -1), 0);
    EXPECT_EQ(ini->readInteger("opcje", "aktualizacja_programu", -1), 0);
    EXPECT_EQ(ini->readInteger("opcje", "aktualizacja_cennika", -1), 1);
    EXPECT_EQ(ini->readInteger("opcje", "wycena_domyslny_vat", -1), 1);
    EXPECT_EQ(ini->readInteger("opcjezam", "ceny", -1), 1);

    // Keys that a section does not get, and the ones only one section gets.
    struct Case { const char* section; const char* key; int expected; };   // -1 = absent
    const Case cases[] = {
        {"opcjezamuslug", "okno_rozliczenie", -1}, {"opcjezamuslug", "okno_wymiary", -1},
        {"opcjezamuslug", "bez_powt", -1},        {"opcjezamuslug", "wstep", 1},
        {"opcjezlec", "okno_rabat_dealerski", 1}, {"opcjezlec", "ceny_cen", 0},
        {"opcjeoferta", "okno_rabat_dealerski", -1}, {"opcjezam", "ceny_cen", -1},
        {"opcjezlec", "bez_powt", 0},             {"opcjeoferta", "okno_wymiary", 1},
        {"opcjezam", "okno_doplata", 0},          {"opcjeoferta", "tylko_ceny_netto", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini->readInteger(c.section, c.key, -1), c.expected) << c.section << "/" << c.key;

    // The total catches keys that the table above does not name; the two seeded keys are among the
    // 74.
    int count = 0;
    for (const QString& s : ini->sections()) count += ini->keys(s).size();
    EXPECT_EQ(count, 74);   // 3 [opcje] keys + 18 + 18 + 15 + 20 print options

    // Running again changes nothing.
    QFile f(path);
    // Comparing raw bytes also catches reordered or rewritten lines. The file is closed in between
    // so that the second read starts at the beginning.
    f.open(QIODevice::ReadOnly);
    const QByteArray before = f.readAll();
    f.close();
    WriteDefaultOptions(ini.get());
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
}

TEST(UserIni, CreatedOwnerOnlyUnderTheConfigurationFolder)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    auto ini = OpenUserIni();
    EXPECT_EQ(ini->fileName(), dir.filePath("ZORVA500_7/ZORVA500.INI"));
    ini->writeString("Database", "password", "x");
    // Qt reports the current user's rights beside the owner's, so those bits are masked out; any
    // group or other right left over fails the test.
    EXPECT_EQ(QFile::permissions(ini->fileName()) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    // A null value is taken as "was not set", so the variable is removed rather than left empty
    // for later tests.
    if (saved.isNull()) qunsetenv("XDG_CONFIG_HOME"); else qputenv("XDG_CONFIG_HOME", saved);
}

TEST(FormPlacement, SavesSizeAndStateAndRestoresMinimizedAsNormal)
{
    QTemporaryDir dir;
    auto ini = platform::IniFile::open(dir.filePath("u.ini"));
    QWidget form;
    form.setObjectName("FKlient");
    form.resize(640, 480);
    SaveFormPlacement(&form, ini.get());
    EXPECT_EQ(ini->readInteger("FKlient", "width", 0), 640);
    EXPECT_EQ(ini->readInteger("FKlient", "height", 0), 480);
    EXPECT_EQ(ini->readInteger("FKlient", "windowstate", -1), 0);

    struct Case { int stored; Qt::WindowState expected; };
    // A stored 1 stands for minimized and comes back as normal; 2 comes back as maximized.
    const Case cases[] = {{1, Qt::WindowNoState}, {2, Qt::WindowMaximized}, {0, Qt::WindowNoState}};
    for (const Case& c : cases) {
        // The section was saved as "FKlient" and is changed here as "fklient". Height is not
        // rewritten, so 480 below still comes from the first save.
        ini->writeInteger("fklient", "windowstate", c.stored);
        ini->writeInteger("fklient", "width", 500);
        QWidget other;
        other.setObjectName("FKlient");
        other.resize(100, 100);
        RestoreFormPlacement(&other, ini.get());
        EXPECT_EQ(other.windowState(), c.expected) << c.stored;
        EXPECT_EQ(other.width(), 500);
        EXPECT_EQ(other.height(), 480);
    }
    // Missing section: the current size stays.
    QWidget fresh;
    fresh.setObjectName("FNowy");
    fresh.resize(321, 123);
    RestoreFormPlacement(&fresh, ini.get());
    EXPECT_EQ(fresh.size(), QSize(321, 123));
}

TEST(WaitWindow, AnimatesWhileShown)
{
    QWidget owner;
    owner.resize(400, 300);
    TFCzekaj wait(&owner);
    EXPECT_EQ(wait.size(), QSize(76, 65));
    EXPECT_TRUE(wait.windowFlags() & Qt::WindowStaysOnTopHint);
    // The state is read directly after show() and hide() with no event loop run between, so it
    // must change within those calls.
    EXPECT_FALSE(wait.animating());
    wait.show();
    EXPECT_TRUE(wait.animating());
    EXPECT_EQ(wait.windowTitle(), "ZORVA500");
    wait.hide();
    EXPECT_FALSE(wait.animating());
}
