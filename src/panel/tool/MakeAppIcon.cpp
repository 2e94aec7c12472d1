// mirl-make-app-icon FILE: writes the application's icon family (every size the bundle needs)
// to FILE. Run by the build; needs no display.
#include <QBuffer>
#include <QFile>
#include <cstdio>

#include "panel/AppIcon.h"
#include "platform/IconFamily.h"

// Encodes each size as a PNG in memory and opens FILE only after all have succeeded, so a failed
// encoding leaves an existing file as it was. The exit status is 2 for wrong usage and 1 for a
// failed encoding or write.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mirl-make-app-icon FILE\n");
        return 2;
    }
    std::vector<std::pair<int, platform::iconfamily::Bytes>> pngs;
    for (int pixels : appIconSizes()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!appIconImage(pixels).save(&buffer, "PNG")) {
            std::fprintf(stderr, "mirl-make-app-icon: cannot encode the %d-pixel image\n", pixels);
            return 1;
        }
        pngs.emplace_back(pixels, platform::iconfamily::Bytes(png.begin(), png.end()));
    }
    const auto family = platform::iconfamily::family(pngs);
    QFile out(QString::fromLocal8Bit(argv[1]));
    // A write of fewer bytes than the family holds counts as a failure too, so the build doesn't
    // carry on with a cut-off icon.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reinterpret_cast<const char*>(family.data()), qint64(family.size())) !=
            qint64(family.size())) {
        std::fprintf(stderr, "mirl-make-app-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
