/*
 * Builds the splash window by hand, then settles the interface language for the whole program as a
 * side effect of being constructed. The language code comes from the user INI and is checked
 * against the sections of the language file, so that file must be opened first. Only then are the
 * labels translated and the version added. The background is painted here because the window has
 * no frame or picture of its own.
 */
#include "app/UAbout.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include "app/MainDM.h"
#include "common/Common.h"
#include "common/UiLanguage.h"
#include "common/Options.h"
#include "common/TranslateForm.h"
#include "common/Translate.h"
#include "controls/KXlink.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Guarded.h"

TFAbout::TFAbout(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::SplashScreen)
{
    setObjectName(QStringLiteral("FAbout"));
    setFixedSize(557, 248);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(30, 30, 30, 20);
    title1_Label = new QLabel(QStringLiteral("ZORVA 500"), this);
    title1_Label->setObjectName(QStringLiteral("title1_Label"));
    setTextId(title1_Label, 1);
    QFont f(QStringLiteral("Arial"), 40, QFont::Bold);
    title1_Label->setFont(f);
    title1_Label->setStyleSheet(QStringLiteral("color: white;"));
    ver_label = new QLabel(QStringLiteral("wersja"), this);
    ver_label->setObjectName(QStringLiteral("ver_label"));
    ver_label->setStyleSheet(QStringLiteral("color: white;"));
    setTextId(ver_label, 386);
    lay->addWidget(title1_Label);
    lay->addWidget(ver_label);
    lay->addStretch();
    // Both links open the maker's page and close the splash screen.
    www_KXLink = new TKXLink(this);
    www_KXLink->setObjectName(QStringLiteral("www_KXLink"));
    // Only the host part is shown, without scheme or path; the click still uses the full address.
    www_KXLink->setText(QUrl(MakerWebPage()).host());
    notice_KXLink = new TKXLink(this);
    notice_KXLink->setObjectName(QStringLiteral("notice_KXLink"));
    notice_KXLink->setText(QStringLiteral("Qt 6, Firebird, libcurl, zlib, libjpeg"));
    for (TKXLink* l : {www_KXLink, notice_KXLink}) {
        l->setUrl(MakerWebPage());
        l->setStyleSheet(QStringLiteral("color: white;"));
        platform::connectGuarded(l, &TKXLink::clicked, this, &QWidget::close);
        lay->addWidget(l);
    }

    // FormCreate: the language file and the interface language.
    LngIni = OpenLanguageFile();
    QString lng = QStringLiteral("PL");
    {
        auto user = platform::IniFile::open(UserIniPath());
        lng = user->readString(QStringLiteral("Options"), QStringLiteral("lng"), QStringLiteral("PL"));
    }
    // A code with no section in the language file falls back to PL, so a stale or mistyped setting
    // still gives a usable interface.
    if (!LngIni->sectionExists(lng)) lng = QStringLiteral("PL");
    SetUiLanguage(lng);
    TranslateForm(this);
    // Appended after TranslateForm, which works on the label's text: the version follows the
    // translated word, as in "wersja" + " " + version.
    ver_label->setText(ver_label->text() + ' ' + VersionText());
}

void TFAbout::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0x1f, 0x5f, 0x9f));
    g.setColorAt(1, QColor(0x71, 0xB1, 0xF2));
    p.fillRect(rect(), g);
}

QString MakerWebPage()
{
    return QStringLiteral("https://www.zorva500.example/");
}
