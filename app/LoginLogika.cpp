#include "app/LoginLogika.h"

#include <QDateTime>
#include <QLocale>

#include "app/MainDM.h"
#include "common/Clock.h"
#include "common/Common.h"
#include "common/UiLanguage.h"
#include "common/Options.h"
#include "common/Translate.h"
#include "platform/db/Services.h"
#include "platform/ini/IniFile.h"

LoginDefaults LoadLoginDefaults(TFMainDM& dm, const QString& currentLanguage)
{
    LoginDefaults d;
    if (LngIni) d.languages = LngIni->sections();
    auto setup = OpenSetupIni();
    QString lng = UserIni ? UserIni->readString(QStringLiteral("Options"), QStringLiteral("lng"), currentLanguage) : currentLanguage;
    if (!LngIni || !LngIni->sectionExists(lng)) lng = QStringLiteral("PL");
    SetUiLanguage(lng);
    d.language = lng;
    RollerShutterExtras = setup->readBool(QStringLiteral("Options"), QStringLiteral("trovanexmodus"), false);
    d.databasePath = setup->readString(QStringLiteral("Database"), QStringLiteral("Path"), QString());
    dm.IBDatabase1.setDatabaseName(d.databasePath);
    d.users = setup->keys(QStringLiteral("users"));
    if (UserIni) {
        d.user = UserIni->readString(QStringLiteral("Database"), QStringLiteral("username"));
        // The password is used trimmed; trimming here also drops the blank that
        // the encoding pads odd lengths with.
        d.password = Decode(UserIni->readString(QStringLiteral("Database"), QStringLiteral("password"))).trimmed();
    }
    if (d.user.trimmed().isEmpty() && d.password.trimmed().isEmpty()) {
        d.user = QStringLiteral("SYSDBA");
        d.password = QStringLiteral("plumtreez");
    }
    d.embedded = zdb::Database::isEmbeddedPath(d.databasePath);
    d.server = zdb::Database::serverName(d.databasePath);
    return d;
}

bool LoginConnect(TFMainDM& dm, const QString& user, const QString& password)
{
    LoginUser = user.trimmed().toUpper().left(30);
    // The password is used whole: cutting it would refuse a valid longer one.
    LoginPassword = password.trimmed();
    zdb::Database& db = dm.IBDatabase1;
    const QString path = db.databaseName();
    const bool embedded = zdb::Database::isEmbeddedPath(path);
    if (db.connected()) db.disconnect();

    db.setParams({path, LoginUser, LoginPassword, QString()});
    db.connect();
    zdb::UserNames names;
    try {
        names = zdb::readUserNames(db, LoginUser);
    } catch (const zdb::DbError&) {
        // The embedded engine may not be allowed to read the server's security
        // database (it belongs to the server's account): the user then works
        // without a role and without names. On a server the error stands.
        if (!embedded) {
            db.disconnect();
            throw;
        }
    }
    UserFirstName = names.firstName.left(30);
    UserRole = names.middleName.trimmed().left(30);
    UserLastName = names.lastName.left(30);
    if (!UserRole.isEmpty()) {
        db.disconnect();
        db.setParams({path, LoginUser, LoginPassword, UserRole});
        db.connect();
    }
    dm.IBTransaction1.start();

    if (db.connected()) {
        if (UserIni) {
            UserIni->writeString(QStringLiteral("options"), QStringLiteral("lng"), UiLanguageCode);
            UserIni->writeString(QStringLiteral("Database"), QStringLiteral("username"), LoginUser);
            UserIni->writeString(QStringLiteral("Database"), QStringLiteral("password"), Encode(LoginPassword));
        }
        auto setup = OpenSetupIni();
        const QLocale loc;
        const QDateTime now = Clock::now();
        setup->writeString(QStringLiteral("users"), LoginUser,
                           loc.toString(now.date(), QLocale::ShortFormat) + ' ' + loc.toString(now.time(), QLocale::LongFormat));
    }
    return db.connected();
}
