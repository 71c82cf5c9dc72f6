// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app_fonts.h"

#include <QDir>
#include <QFontDatabase>

namespace qiro {

QString AppFonts::loadBundledFonts()
{
    const QDir dir(QStringLiteral(":/assets/fonts"));
    QStringList missing;
    // A failed file does not end the loop, so the message names all the missing files in one go.
    for (const char* file : kRequiredFiles) {
        const QString name = QString::fromLatin1(file);
        // addApplicationFont returns -1 on failure and an id from 0 upwards on success.
        if (QFontDatabase::addApplicationFont(dir.filePath(name)) < 0)
            missing << name;
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("the bundled fonts %1 cannot be loaded (scripts/setup installs them; then build again)")
        .arg(missing.join(QStringLiteral(", ")));
}

// Sizes are in pixels, not points, so text does not scale with the screen's point density. The
// spacing is an absolute number of pixels added between letters, and a negative one draws them
// closer.
QFont AppFonts::style(int pixelSize, int weight, qreal letterSpacing)
{
    QFont f(family());
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

} // namespace qiro
