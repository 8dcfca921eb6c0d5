/*
 * Checks the launcher's decision functions directly, without a window or a database. Most tests
 * pass literal text in and compare the returned text or flag; the update check instead gets a fake
 * fetch that counts its calls, since which files are requested, and in what order, is part of its
 * behaviour. Tests that build user-facing text set the global UiLanguageCode first, because the
 * wording depends on it.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/MainZorva500Logika.h"
#include "common/Common.h"
#include "platform/ini/IniFile.h"

// The third number is ignored on either side, so 7.13.4 accepts 7.13.9 but not 7.12. Spaces around
// the database version are tolerated; an empty one is a mismatch.
TEST(MainZorva500Logika, DatabaseVersionComparesMajorAndMinorOnly)
{
    UiLanguageCode = "PL";
    struct Case { const char* program; const char* db; bool ok; };
    const Case cases[] = {
        {"7.13.4", "7.13", true}, {"7.13.4", "7.13.9", true}, {"7.13.4", "7.12", false},
        {"7.0.0", "7.0", true}, {"7.0.0", "", false}, {"7.0.0", "8.0", false}, {"7.0.0", " 7.0 ", true},
    };
    for (const Case& c : cases) {
        QString msg;
        EXPECT_EQ(CheckDatabaseVersionText(c.program, c.db, &msg), c.ok) << c.program << " / " << c.db;
        if (!c.ok) {
            // Rebuilds the expected text from the table: "7.13.4" splits to 13, giving "v7.13".
            // The fixed "v7." means a failing row must use a program version starting with 7.
            EXPECT_TRUE(msg.contains("Program: v7." + QString::number(QString(c.program).split('.')[1].toInt())));
            EXPECT_TRUE(msg.contains("\r\r"));
        }
    }
}

TEST(MainZorva500Logika, BackupQuestionShowsLastBackupOnlyWhenRecorded)
{
    UiLanguageCode = "PL";
    QTemporaryDir dir;
    auto ini = platform::IniFile::open(dir.filePath("ZORVA500.INI"));
    QString q = BackupQuestionText(*ini);
    EXPECT_EQ(q, "Czy chcesz utworzyć kopie zapasową bazy?\r\r");
    ini->writeString("backup", "filename", "/kopie/ZORVA500_7.0.0_20261201_1015.fbk");
    ini->writeString("backup", "date", "46357");   // 2026-12-01 as a day number
    q = BackupQuestionText(*ini);
    EXPECT_TRUE(q.contains("Ostatnia kopia bazy: \rPlik:  /kopie/ZORVA500_7.0.0_20261201_1015.fbk\rData:  "));
    // Day 46357, counted from 30 December 1899, is printed day first.
    EXPECT_TRUE(q.endsWith("Data:  01.12.2026"));
}

TEST(MainZorva500Logika, CennikLabelAndVersionFile)
{
    UiLanguageCode = "PL";
    EXPECT_EQ(CennikLabelText(""), "");
    // A blank description gives no label at all, not a lone prefix.
    EXPECT_EQ(CennikLabelText("  "), "");
    EXPECT_EQ(CennikLabelText("Cennik/v12"), "Cennik Cennik/v12");
    // Keys match regardless of case, and lines may end in CRLF or LF.
    EXPECT_EQ(VersionFileValue("name=x\r\nVER=7.1.2\r\nurl=https://a/b.exe\n", "ver"), "7.1.2");
    // Only the first "=" separates key and value, so a query string survives whole.
    EXPECT_EQ(VersionFileValue("url=https://a/b?x=1=2", "url"), "https://a/b?x=1=2");
    EXPECT_EQ(VersionFileValue("garbage", "ver"), "");
}

TEST(MainZorva500Logika, UpdateCheckDecisions)
{
    struct Case {
        int prog, cen;
        const char* progFile;   // nullptr = the fetch fails
        const char* cenFile;
        const char* cenUrl;
        bool ran, progNewer, cenChecked, cenNewer;
        int fetches;
    };
    // The fetch count shows how far the check got. A blank price-list address stops after one
    // fetch, whereas a failed price-list fetch still counts as the second; both leave cenChecked
    // false. Equal versions are not newer.
    const Case cases[] = {
        {0, 0, "ver=9.0.0", "ver=5", "http://c/v", false, false, false, false, 0},
        {1, 1, "ver=7.1.0", "ver=13", "http://c/v", true, true, true, true, 2},
        {1, 1, "ver=7.0.0", "ver=12", "http://c/v", true, false, true, false, 2},
        // With program checks off, the program's file is still fetched first...
        {0, 1, "ver=9.0.0", "ver=13", "http://c/v", true, false, true, true, 2},
        // ...and when that fetch fails, the price list is not checked.
        {0, 1, nullptr, "ver=13", "http://c/v", true, false, false, false, 1},
        {1, 1, "ver=7.0.1", "ver=13", "  ", true, true, false, false, 1},
        {1, 1, "ver=7.0.1", nullptr, "http://c/v", true, true, false, false, 2},
    };
    for (const Case& c : cases) {
        UpdateCheckInput in;
        in.checkProgram = c.prog;
        in.checkCennik = c.cen;
        in.programVersion = "7.0.0";
        in.programVersionUrl = "http://p/ver";
        in.cennikUrl = c.cenUrl;
        in.cennikVersion = "12";
        int fetches = 0;
        const auto r = RunUpdateCheck(in, [&](const QString& url, QByteArray& body) {
            // Counted before the null test, so that failed attempts are included.
            ++fetches;
            const char* f = url == "http://p/ver" ? c.progFile : c.cenFile;
            if (!f) return false;
            body = f;
            return true;
        });
        EXPECT_EQ(r.ran, c.ran);
        EXPECT_EQ(r.programNewer, c.progNewer);
        EXPECT_EQ(r.cennikChecked, c.cenChecked);
        EXPECT_EQ(r.cennikNewer, c.cenNewer);
        EXPECT_EQ(fetches, c.fetches);
    }
}
