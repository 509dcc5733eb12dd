#include "apptitle.h"
#include "confignotice.h"
#include "displayguard.h"
#include "messageservice.h"
#include "tdm.h"
#include "tfmlogin.h"
#include "tfmmain.h"
#include "tfmmemberlist.h"
#include "zapplication.h"
#include "dietmodule.h"
#include "growthmodule.h"
#include "papseditmodule.h"
#include "personalitymodule.h"
#include "promotionmodule.h"
#include "reportfonts.h"
#include <QTimer>
#include <cstdio>
#include <ctime>
#ifdef ZARQ2_HAVE_PAPS
#include "papsmodule.h"
#endif

// The screens that the main window's commands show. A command stays disabled until its screens are
// registered here.
static void registerScreens()
{
    TfmMain::RegisterScreen(TfmMain::Screen::MemberList, [] { return new TfmMemberList; });
    RegisterGrowthScreens();
    RegisterPersonalityScreens();
    RegisterDietScreens();
    RegisterPromotionScreens();
    RegisterPapsEditors();
#ifdef ZARQ2_HAVE_PAPS
    RegisterPapsScreens();
#endif
}

int main(int argc, char **argv)
{
    // The command line is not read: the updater passes the installation folder, which is ignored.
    DisplayGuard::begin("ZARQ2");
    ZApplication app(argc, argv);
    DisplayGuard::end();
    app.setApplicationName(QStringLiteral("ZARQ2"));
    ReportFonts::install();
    AppTitle::set(AppTitle::fromSettings());

    registerScreens();

    auto *dm = new TDM;
    auto *main = new TfmMain;
    auto *login = new TfmLogin;

    // Start-up benchmark aid: report the moment the login is up, then leave as if cancelled.
    if (qEnvironmentVariableIsSet("ZARQ2_PROBE_LOGIN"))
        QTimer::singleShot(0, login, [login] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("shown %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            login->reject();
        });

    // Said once, before the login: the settings file is missing and what stands in for it.
    if (const QString notice = ConfigNotice::missingConfig(); !notice.isEmpty())
        MessageService::instance().information(notice, QStringLiteral("설정 파일 없음"));

    int result = TfmLogin::Cancel;
    try {
        result = login->exec();
    } catch (...) {
        ZApplication::showException(std::current_exception());
    }
    if (result != TfmLogin::Yes) {
        delete login;
        delete main;
        delete dm;
        return 0;
    }
    main->show();
    int rc = app.exec();
    delete login;
    delete main;
    delete dm;
    return rc;
}
