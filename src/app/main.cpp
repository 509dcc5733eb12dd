#include "apptitle.h"
#include "tdm.h"
#include "tfmlogin.h"
#include "tfmmain.h"
#include "zapplication.h"
#ifdef ZARQ2_HAVE_REPORT
#include "reportfonts.h"
#endif

int main(int argc, char **argv)
{
    // The command line is not read: the updater passes the installation folder, which is ignored.
    ZApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZARQ2"));
#ifdef ZARQ2_HAVE_REPORT
    ReportFonts::install();
#endif
    AppTitle::set(AppTitle::fromSettings());

    auto *dm = new TDM;
    auto *main = new TfmMain;
    auto *login = new TfmLogin;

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
