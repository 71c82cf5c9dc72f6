// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qiro {

// The shared text styles: Roboto, white (the colour is set where the text is drawn).
class AppFonts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QFont headlineLarge READ headlineLarge CONSTANT)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium CONSTANT)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall CONSTANT)
    Q_PROPERTY(QFont titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(QFont titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(QFont bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(QFont displayLarge READ displayLarge CONSTANT)
    Q_PROPERTY(QFont displayMedium READ displayMedium CONSTANT)
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(int fontWeightLight READ light CONSTANT)
    Q_PROPERTY(int fontWeightRegular READ regular CONSTANT)
    Q_PROPERTY(int fontWeightMedium READ medium CONSTANT)
    Q_PROPERTY(int fontWeightBold READ bold CONSTANT)
public:
    using QObject::QObject;

    // These are weights on Qt's 1 to 1000 scale, but the names differ from Qt's: 200 is
    // QFont::ExtraLight.
    static constexpr int kLight = 200;
    // 300 is QFont::Light; Qt's own Normal is 400, so text in this weight asks for a thinner face
    // than a default QFont.
    static constexpr int kRegular = 300;
    static constexpr int kMedium = 500;
    static constexpr int kBold = 700;

    // Loads the bundled Roboto and Font Awesome files into the font database; "" when every one
    // loaded, else a sentence naming the missing ones (the screens are unusable without them).
    static QString loadBundledFonts();
    // Names relative to the `:/assets/fonts` resource folder. loadBundledFonts tries each one and
    // reports failures in this order, so a font added to the resources must also be listed here to
    // be loaded.
    static constexpr const char* kRequiredFiles[] = {"Roboto-Thin.ttf", "Roboto-Light.ttf", "Roboto-Regular.ttf", "Roboto-Medium.ttf",
                                                     "Roboto-Bold.ttf", "Roboto-Black.ttf", "fa-solid-900.ttf",   "fa-regular-400.ttf"};
    // Builds a font of the shared family; the styles below differ only in the three values they
    // pass. For example, titleLarge is 20 pixels high, weight 500, with 0.8 pixel added between
    // letters.
    static QFont style(int pixelSize, int weight, qreal letterSpacing);

    // The styles are static and declared CONSTANT as properties, so QML reads them without
    // watching for changes; a value that varied at run time would need a notify signal.
    static QFont headlineLarge() { return style(32, kBold, 0.4); }
    static QFont headlineMedium() { return style(22, kMedium, 1.0); }
    static QFont headlineSmall() { return style(18, kMedium, 0.4); }
    static QFont titleLarge() { return style(20, kMedium, 0.8); }
    static QFont titleMedium() { return style(16, kMedium, 0.8); }
    static QFont titleSmall() { return style(14, kMedium, 0.8); }
    static QFont bodyLarge() { return style(16, kRegular, 0.8); }
    // The spacing turns negative here and in bodySmall and displayMedium, which tightens the text,
    // while the 16 pixel styles are widened by 0.8.
    static QFont bodyMedium() { return style(14, kRegular, -0.4); }
    static QFont bodySmall() { return style(12, kRegular, -0.4); }
    static QFont displayLarge() { return style(16, kLight, 0.8); }
    static QFont displayMedium() { return style(14, kLight, -0.4); }
    // Must match the family name stored inside the bundled font files, not their file names;
    // otherwise Qt substitutes another font without an error.
    static QString family() { return QStringLiteral("Roboto"); }
    // The weights are exposed through getters because a QML property needs a READ function; static
    // constants are not visible to QML.
    static int light() { return kLight; }
    static int regular() { return kRegular; }
    static int medium() { return kMedium; }
    static int bold() { return kBold; }
};

} // namespace qiro
