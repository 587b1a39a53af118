// `pellora-stand-in`: the service's stand-in on 127.0.0.1 for `pellora --stand-in`. It
// records its origin in the user's runtime folder and serves until it is ended.

#include "Pellora/shell/StandInService.h"
#include "Pellora/testing/AppStandIn.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The main road starts from one video of two sample clips with words; takes go up in
    // small parts, so even short ones show their progress.
    Pellora::testing::AppStandIn service({.uploadPartSize = 256 * 1024, .sampleVideo = true});
    if (!Pellora::StandInService::recordOrigin(service.origin())) {
        std::fprintf(stderr, "pellora-stand-in: could not record the origin in %s\n",
                     Pellora::StandInService::originFile().toLocal8Bit().constData());
        return 1;
    }
    std::printf("%s\n", service.origin().toString().toUtf8().constData());
    std::fflush(stdout);
    return app.exec();
}
