// The process-wide state of the program, layer by layer, as far as the test
// binary links it: what ProcessGuard puts back after every test, and what the
// test main installs as the programs do. Built into each test binary with
// ZORVA_TEST_LINKS_<LIBRARY> defined for every library it links
// (tests/CMakeLists.txt).

#include "support/ProcessGuard.h"

#include <QByteArray>
#include <QDir>
#include <QLocale>
#include <optional>

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#ifdef ZORVA_TEST_LINKS_PLATFORM_UI_CORE
#include "platform/ui/GridLayout.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UiText.h"
#endif
#ifdef ZORVA_TEST_LINKS_COMMON_CORE
#include "common/Clock.h"
#include "common/Common.h"
#include "common/DataFile.h"
#include "common/Money.h"
#include "common/ProgramServices.h"
#include "common/UKopiuj.h"
#include "common/UiLanguage.h"
#endif
#ifdef ZORVA_TEST_LINKS_DRAWING_CORE
#include "drawing/DrawingServices.h"
#include "drawing/RysBaza.h"
#include "drawing/Uokno.h"
#endif
#ifdef ZORVA_TEST_LINKS_DOCUMENTS_CORE
#include "documents/model/DokumentHooks.h"
#endif
#ifdef ZORVA_TEST_LINKS_DOCUMENTS
#include "documents/choosers/UWybierz1.h"
#include "documents/choosers/UWybierzSystem.h"
#include "documents/choosers/UWybierzTyp.h"
#include "documents/invoices/UFaktura.h"
#include "documents/positions/UOknoEdit1.h"
#endif
#ifdef ZORVA_TEST_LINKS_PRICELIST_CORE
#include "pricelist/CennikHooks.h"
#include "pricelist/CennikUslugi.h"
#endif
#ifdef ZORVA_TEST_LINKS_PRICELIST
#include "pricelist/CennikDialogi.h"
#include "pricelist/ImportDialogi.h"
#endif
#ifdef ZORVA_TEST_LINKS_APP_CORE
#include "app/MainDM.h"
#endif

namespace testing_support {

namespace {

// An environment variable, set or not.
void guardEnvironment(ProcessGuard& g, const char* name)
{
    g.add([name] {
        const bool set = qEnvironmentVariableIsSet(name);
        const QByteArray value = qgetenv(name);
        return [name, set, value] {
            if (set) qputenv(name, value);
            else qunsetenv(name);
        };
    });
}

}  // namespace

void guardProcessState(ProcessGuard& g)
{
    // The user's folders (the user INI's folder follows XDG_CONFIG_HOME) and
    // the working folder (the setup INI and the language file).
    guardEnvironment(g, "XDG_CONFIG_HOME");
    guardEnvironment(g, "HOME");
    g.add([] { return [dir = QDir::currentPath()] { QDir::setCurrent(dir); }; });

    // platform/db
    g.exchanged([](zdb::ConflictHandler h) { return zdb::setConflictHandler(std::move(h)); });
    g.exchanged([](std::function<void(const QString&)> h) { return zdb::setSavepointFaultHook(std::move(h)); });

#ifdef ZORVA_TEST_LINKS_PLATFORM_UI_CORE
    g.exchanged([](platform::MessageService* s) { return platform::setMessageService(s); });
    g.add([] { return [store = platform::gridLayoutStore()] { platform::setGridLayoutStore(store); }; });
    g.exchanged([](platform::ErrorTextFn f) { return platform::setErrorTextTranslator(std::move(f)); });
    g.exchanged([](std::function<QString(const QString&, int)> f) { return platform::setTranslator(std::move(f)); });
    g.exchanged([](std::function<QString()> f) { return platform::setLanguageSource(std::move(f)); });
    g.exchanged([](std::function<QString(const QVariant&)> f) { return platform::setMoneyFormatter(std::move(f)); });
    g.exchanged([](platform::NumberFormatter f) { return platform::setNumberFormatter(std::move(f)); });
    g.exchanged([](platform::NumberReader f) { return platform::setNumberReader(std::move(f)); });
#endif

#ifdef ZORVA_TEST_LINKS_COMMON_CORE
    // The interface language: its code, the default locale and Qt's own
    // translations. No test binary starts with Qt's translations installed,
    // so a language a test switched is put back by removing them
    // (SetUiLanguage("EN") installs none).
    g.add([] {
        return [code = UiLanguageCode, locale = QLocale()] {
            if (UiLanguageCode == code && QLocale() == locale) return;
            SetUiLanguage(QStringLiteral("EN"));
            QLocale::setDefault(locale);
            UiLanguageCode = code;
        };
    });
    g.variable(LngIni);
    g.variable(UserIni);
    g.variable(LoginUser);
    g.variable(LoginPassword);
    g.variable(UserFirstName);
    g.variable(UserLastName);
    g.variable(UserRole);
    g.variable(RollerShutterExtras);
    g.exchanged([](Clock::Source s) { return Clock::setSource(std::move(s)); });
    g.variable(ProgramMoneyFormat());
    g.variable(ProgramShortDateFormat());
    g.exchanged([](DokIstniejePytanie p) { return TKopiuj::setDefaultPytanie(std::move(p)); });
    g.add([] { return [n = StoredPicture::maxPixels()] { StoredPicture::setMaxPixels(n); }; });
#endif

#ifdef ZORVA_TEST_LINKS_DRAWING_CORE
    g.variable(LastDrawingWidth);
    g.variable(LastDrawingHeight);
    g.variable(GruboscLinii);
    g.exchanged([](TEdytorRysunku* e) { return UstawEdytorRysunku(e); });
    g.add([] { return [k = KontekstRysunkow()] { UstawKontekstRysunkow(k); }; });
#endif

#ifdef ZORVA_TEST_LINKS_DOCUMENTS_CORE
    g.variable(DokumentHooks());
#endif
#ifdef ZORVA_TEST_LINKS_DOCUMENTS
    g.variable(FakturaHooks());
    // The choosers' last choices, which the next chooser opens on.
    g.variable(TFWybierz1::OstatniCennikSymbol);
    g.variable(TFWybierzSystem::OstatniSystem);
    g.variable(TFWybierzSystem::OstatniRodzajSystemu);
    g.variable(TFWybierzTyp::OstatniTyp);
#endif

#ifdef ZORVA_TEST_LINKS_PRICELIST_CORE
    g.variable(cennik::uslugiCennika());
    g.variable(cennik::catalogueEditors());
    g.variable(cennik::cennikDialogs());
#endif
#ifdef ZORVA_TEST_LINKS_PRICELIST
    g.variable(cennik::kontekstDialogow());
    g.variable(cennik::kontekstImportu());
#endif

#ifdef ZORVA_TEST_LINKS_APP_CORE
    g.variable(FMainDM);
#endif
}

void wireTestProcess()
{
#ifdef ZORVA_TEST_LINKS_PLATFORM_UI_CORE
    // The programs install their message service first, which brings the
    // prompt of a save that meets another user's change; the tests keep the
    // stderr fallback until a test records messages.
    platform::setMessageService(nullptr);
#endif
#ifdef ZORVA_TEST_LINKS_COMMON_CORE
    InstallProgramServices();
#endif
}

}  // namespace testing_support
