#include "app_fonts.h"

#include <QDir>
#include <QFontDatabase>

namespace qiro {

bool AppFonts::loadBundledFonts()
{
    bool any = false;
    const QDir dir(QStringLiteral(":/assets/fonts"));
    for (const QString& file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        any = QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0 || any;
    return any;
}

QFont AppFonts::style(int pixelSize, int weight, qreal letterSpacing)
{
    QFont f(family());
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

} // namespace qiro
