// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// make-assets: draws every picture of the program (backgrounds, logos, tile pictures, the loading
// animation frames, the no-signal picture, placeholders) with QPainter. Run by scripts/make-assets.

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Paints each picture in code onto a QImage and writes it to disk, so no source images are needed.
// main() picks one of two modes: the full set, or with --icons just the launcher icons. The
// picture functions paint a canvas() from back to front and hand it to save(), which puts it under
// g_out; loader frames and icons go to directories passed to them instead. g_out must therefore be
// set before the first save(), and the fonts registered before text is drawn. Random details come
// from fixed seeds, so they repeat from run to run.
QString g_out;

// The image format follows from the suffix of `name`. JPEGs are written at quality 90, other files
// with the writer's default (-1). A failed write ends the whole program with status 1, so callers
// check nothing. JPEG holds no alpha, which is why the .jpg pictures start from an opaque canvas.
void save(const QImage& img, const QString& name)
{
    const QString path = g_out + QLatin1Char('/') + name;
    if (!img.save(path, nullptr, name.endsWith(QLatin1String(".jpg")) ? 90 : -1)) {
        std::fprintf(stderr, "make-assets: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Sizes are in pixels, so text keeps its place in the fixed layouts whatever the screen
// resolution. `spacing` adds that many pixels between letters. Without Roboto, Qt substitutes
// another family and the text widths change.
QFont font(int px, int weight, qreal spacing = 0)
{
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(px);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

QImage canvas(int w, int h, bool transparent = true)
{
    // A new QImage holds uninitialised memory, so the fill must come before any painting. The
    // format has alpha in both cases; an opaque canvas merely starts from solid black.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(transparent ? Qt::transparent : Qt::black);
    return img;
}

// Soft round lights scattered over a background.
void bokeh(QPainter& p, int w, int h, int count, const QColor& tint, quint32 seed)
{
    // The seed fixes size, place and strength of the lights. One more or one less draw from rng
    // inside the loop changes the lights that follow.
    QRandomGenerator rng(seed);
    for (int i = 0; i < count; ++i) {
        // Radii run from 20 to 139 pixels, and the strength at the centre from 5% to just under
        // 15%. Centres lie inside the picture, but a light may stick out over its edge and is
        // clipped there.
        const qreal r = 20 + rng.bounded(120);
        const QPointF c(rng.bounded(w), rng.bounded(h));
        QRadialGradient g(c, r);
        QColor inner = tint;
        inner.setAlphaF(0.05 + rng.bounded(0.10));
        QColor outer = tint;
        outer.setAlpha(0);
        g.setColorAt(0, inner);
        g.setColorAt(1, outer);
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, r, r);
    }
}

// The darkening starts at 60% of a radius of 0.75 w and is not complete even in the corners. At
// 1920 x 1080 the radius is 1440, so it begins 864 pixels from the centre; a corner is 1101 away,
// about 41% of the way to the last stop. With strength 0.7 (alpha 178) that makes an alpha of
// about 73 there.
void vignette(QPainter& p, int w, int h, qreal strength)
{
    QRadialGradient g(QPointF(w / 2.0, h / 2.0), w * 0.75);
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(0.6, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, int(255 * strength)));
    p.fillRect(0, 0, w, h, g);
}

void scanlines(QPainter& p, int w, int h, int alpha)
{
    // The painter keeps this pen afterwards. The callers go on with a fillRect or with save(),
    // which do not use it.
    p.setPen(QColor(255, 255, 255, alpha));
    for (int y = 0; y < h; y += 4)
        p.drawLine(0, y, w, y);
}

void drawBackgroundDefault()
{
    const int w = 1920, h = 1080;
    QImage img = canvas(w, h, false);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, w, h);
    base.setColorAt(0, QColor("#0b0f24"));
    base.setColorAt(0.55, QColor("#141033"));
    base.setColorAt(1, QColor("#05060d"));
    p.fillRect(img.rect(), base);
    // Past its radius a gradient goes on with its last stop, here alpha 0. The glow can thus be
    // filled over the whole picture and leaves everything beyond 1056 pixels from its centre as it
    // was.
    QRadialGradient glow(QPointF(w * 0.72, h * 0.35), w * 0.55);
    glow.setColorAt(0, QColor(90, 60, 200, 90));
    glow.setColorAt(1, QColor(90, 60, 200, 0));
    p.fillRect(img.rect(), glow);
    QRadialGradient glow2(QPointF(w * 0.15, h * 0.9), w * 0.45);
    glow2.setColorAt(0, QColor(200, 40, 80, 60));
    glow2.setColorAt(1, QColor(200, 40, 80, 0));
    p.fillRect(img.rect(), glow2);
    // Diagonal light streaks, like reflections on a screen.
    for (int i = 0; i < 5; ++i) {
        // The gradient spans the picture and not the single band, so a streak is brightest where
        // it crosses the middle and fades towards both sides.
        QLinearGradient s(0, 0, w, 0);
        s.setColorAt(0, QColor(255, 255, 255, 0));
        s.setColorAt(0.5, QColor(160, 170, 255, 14));
        s.setColorAt(1, QColor(255, 255, 255, 0));
        QPainterPath band;
        // The bands start at x = -400, 120, 640, 1160 and 1680 on the bottom edge, are 160 wide
        // and lean 700 to the right on their way up. Parts outside the picture are clipped.
        const qreal x = -400 + i * 520;
        band.moveTo(x, h);
        band.lineTo(x + 160, h);
        band.lineTo(x + 160 + 700, 0);
        band.lineTo(x + 700, 0);
        band.closeSubpath();
        p.fillPath(band, s);
    }
    bokeh(p, w, h, 40, QColor(140, 120, 255), 7);
    scanlines(p, w, h, 5);
    // Painted last, so that the lights and lines near the corners darken along with the
    // background.
    vignette(p, w, h, 0.7);
    save(img, QStringLiteral("background.jpg"));
}

void drawBackgroundBlack()
{
    const int w = 1920, h = 1080;
    QImage img = canvas(w, h, false);
    QPainter p(&img);
    // The radius is 1344 pixels and the farthest corners are 1158 from the centre, so the picture
    // stops a little short of the darkest colour.
    QRadialGradient g(QPointF(w / 2.0, h * 0.4), w * 0.7);
    g.setColorAt(0, QColor("#17171c"));
    g.setColorAt(1, QColor("#020203"));
    p.fillRect(img.rect(), g);
    scanlines(p, w, h, 3);
    save(img, QStringLiteral("bg_black.jpg"));
}

void drawBackgroundHonor()
{
    const int w = 1920, h = 1080;
    QImage img = canvas(w, h, false);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, 0, h);
    base.setColorAt(0, QColor("#031a2b"));
    base.setColorAt(1, QColor("#050814"));
    p.fillRect(img.rect(), base);
    // Flowing ribbons in teal, blue and violet.
    const QColor colours[] = {QColor(0, 200, 200), QColor(40, 110, 255), QColor(150, 70, 255), QColor(0, 150, 180)};
    for (int i = 0; i < 14; ++i) {
        QPainterPath path;
        // Each ribbon sits 32.4 pixels lower than the one before, from 378 to about 799, and
        // swings wider, from 120 to 276. The phases also move with i, so the ribbons cross and do
        // not run parallel.
        const qreal yBase = h * (0.35 + 0.03 * i);
        const qreal amp = 120 + 12 * i;
        path.moveTo(0, yBase);
        // The long wave repeats after about 2390 pixels and the small ripple after about 565, so
        // steps of 20 look smooth. 1920 is a multiple of 20, which puts the last point exactly on
        // the right edge.
        for (int x = 0; x <= w; x += 20)
            path.lineTo(x, yBase + amp * std::sin(x / 380.0 + i * 0.35) + 40 * std::sin(x / 90.0 + i));
        QColor c = colours[i % 4];
        // Colour, alpha and width repeat after 4, 5 and 3 ribbons, a combined cycle of 60, so no
        // two of the 14 look the same. Alpha runs from 40 to 64, width from 2 to 4.
        c.setAlpha(40 + 6 * (i % 5));
        p.setPen(QPen(c, 2 + (i % 3)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    bokeh(p, w, h, 30, QColor(0, 220, 220), 11);
    vignette(p, w, h, 0.6);
    save(img, QStringLiteral("bg_honor.jpg"));
}

void drawBackgroundMain()
{
    const int w = 1920, h = 1080;
    QImage img = canvas(w, h, false);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, w, h);
    base.setColorAt(0, QColor("#2a0b12"));
    base.setColorAt(0.5, QColor("#170812"));
    base.setColorAt(1, QColor("#07040a"));
    p.fillRect(img.rect(), base);
    for (int i = 0; i < 6; ++i) {
        QPainterPath arc;
        // The circles share a centre at (2016, 1188), outside the bottom right corner, so just
        // their upper left parts show. Going outwards from radius 500 to 1200 they get thinner (40
        // to 20) and fainter (alpha 26 to 11); more than 9 rings would take the alpha below 0.
        const qreal r = 500 + i * 140;
        arc.addEllipse(QPointF(w * 1.05, h * 1.1), r, r);
        p.setPen(QPen(QColor(255, 90, 60, 26 - i * 3), 40 - i * 4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
    }
    QRadialGradient glow(QPointF(w * 0.25, h * 0.25), w * 0.5);
    glow.setColorAt(0, QColor(255, 80, 60, 50));
    glow.setColorAt(1, QColor(255, 80, 60, 0));
    p.fillRect(img.rect(), glow);
    bokeh(p, w, h, 35, QColor(255, 140, 90), 23);
    vignette(p, w, h, 0.65);
    save(img, QStringLiteral("bg_main.jpg"));
}

// The emblem: a rounded play triangle inside a ring, red to orange.
void drawEmblem(QPainter& p, const QPointF& c, qreal r)
{
    // The gradient lies in the picture's coordinates across the emblem's bounding square, so ring
    // and triangle show one continuous sweep of colour.
    QLinearGradient g(c.x() - r, c.y() - r, c.x() + r, c.y() + r);
    g.setColorAt(0, QColor("#ff3b5c"));
    g.setColorAt(1, QColor("#ff9a3c"));
    p.setPen(QPen(QBrush(g), r * 0.14));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the ellipse: a width of 0.14 r around 0.92 r covers 0.85 r to 0.99 r.
    // The emblem therefore stays within `r`, which callers can use as its outer size.
    p.drawEllipse(c, r * 0.92, r * 0.92);
    QPainterPath tri;
    tri.moveTo(c.x() - r * 0.30, c.y() - r * 0.42);
    tri.lineTo(c.x() + r * 0.48, c.y());
    tri.lineTo(c.x() - r * 0.30, c.y() + r * 0.42);
    tri.closeSubpath();
    // The outline in the fill's own gradient is what rounds the corners; it also makes the
    // triangle larger by 0.05 r on each side.
    p.setPen(QPen(QBrush(g), r * 0.10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(tri);
}

// Text is placed by fixed boxes and not by measured widths, so a new font size or spacing needs
// its box adjusted as well. In the small logo the emblem ends at about x = 110 and the text box
// starts at 125.
void drawLogos()
{
    {
        QImage img = canvas(600, 400);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawEmblem(p, QPointF(300, 130), 110);
        p.setPen(Qt::white);
        p.setFont(font(110, 900, 8));
        p.drawText(QRect(0, 230, 600, 120), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("QIRO"));
        p.setPen(QColor(255, 255, 255, 200));
        p.setFont(font(38, 300, 22));
        p.drawText(QRect(0, 342, 600, 50), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("PLAYER"));
        save(img, QStringLiteral("logo.png"));
    }
    {
        QImage img = canvas(360, 120);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        drawEmblem(p, QPointF(60, 60), 50);
        p.setPen(Qt::white);
        p.setFont(font(72, 900, 4));
        p.drawText(QRect(125, 0, 235, 120), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QIRO"));
        save(img, QStringLiteral("logo_small.png"));
    }
}

// Tile pictures share one look: a glowing glyph in a gradient over a soft halo.
struct Glyph {
    // Borrowed from tileCanvas(), where the painter is a local variable: a Glyph must not be kept
    // after the draw callback returns.
    QPainter& p;
    // The area the shapes are laid out in: x from 84 to 336 and y from 38.4 to 281.6 on the 420 x
    // 320 tile. The margin around it takes up the half of a stroke that falls outside.
    QRectF box;
    QLinearGradient fill;
    qreal stroke;
    // The gradient is fixed to the tile and not to the shape, so separate strokes and fills made
    // from it match in colour where they meet.
    QPen pen() const { return QPen(QBrush(fill), stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }
};

// Paints the halo first and then calls `draw` once, on the same painter, so the glyph lies on top.
// `a` colours the halo and, 30% lighter, the upper left of the glyph; `b` colours its lower right.
// The painter arrives with antialiasing on, but each callback has to set its own pen and brush.
QImage tileCanvas(const QColor& a, const QColor& b, std::function<void(Glyph&)> draw)
{
    const int w = 420, h = 320;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A radius of 176 ends the halo at x = 34 and 386, inside the tile. At the top and bottom
    // edges, 160 from the centre, about 9% of its strength is left.
    QRadialGradient halo(QPointF(w / 2.0, h / 2.0), h * 0.55);
    QColor ha = a;
    ha.setAlpha(70);
    QColor hb = a;
    hb.setAlpha(0);
    halo.setColorAt(0, ha);
    halo.setColorAt(1, hb);
    p.fillRect(img.rect(), halo);
    QLinearGradient g(w * 0.25, h * 0.15, w * 0.75, h * 0.85);
    g.setColorAt(0, a.lighter(130));
    g.setColorAt(1, b);
    Glyph glyph {p, QRectF(w * 0.2, h * 0.12, w * 0.6, h * 0.76), g, 14};
    draw(glyph);
    return img;
}

void drawTiles()
{
    save(tileCanvas(QColor("#ff4d6d"), QColor("#ff9f43"),
                    [](Glyph& g) {
                        QPainter& p = g.p;
                        // Leaves 50 pixels above the screen for the antennas, which rise 45, and
                        // 30 below it for the stand, drawn 28 under the edge.
                        const QRectF screen(g.box.left(), g.box.top() + 50, g.box.width(), g.box.height() - 80);
                        p.setPen(g.pen());
                        p.setBrush(Qt::NoBrush);
                        p.drawRoundedRect(screen, 18, 18);
                        p.drawLine(QPointF(screen.center().x() - 50, screen.top() - 45), QPointF(screen.center().x(), screen.top()));
                        p.drawLine(QPointF(screen.center().x() + 50, screen.top() - 45), QPointF(screen.center().x(), screen.top()));
                        p.drawLine(QPointF(screen.center().x() - 60, screen.bottom() + 28),
                                   QPointF(screen.center().x() + 60, screen.bottom() + 28));
                        p.setBrush(QColor("#ff3b5c"));
                        p.setPen(Qt::NoPen);
                        p.drawEllipse(QPointF(screen.left() + 45, screen.top() + 40), 12, 12);
                        p.setPen(Qt::white);
                        p.setFont(font(44, 900, 4));
                        // Moving just the left and top edges shifts the centred text by half as
                        // much, 10 to the right and 5 down, away from the red dot.
                        p.drawText(screen.adjusted(20, 10, 0, 0), Qt::AlignCenter, QStringLiteral("LIVE"));
                    }),
         QStringLiteral("live.png"));

    save(tileCanvas(QColor("#4d7cff"), QColor("#9b59ff"),
                    [](Glyph& g) {
                        QPainter& p = g.p;
                        const QRectF board(g.box.left(), g.box.top() + 80, g.box.width(), g.box.height() - 90);
                        p.setPen(g.pen());
                        p.setBrush(Qt::NoBrush);
                        p.drawRoundedRect(board, 14, 14);
                        QPainterPath clap;
                        clap.moveTo(board.left() - 4, board.top() - 12);
                        clap.lineTo(board.right() - 10, board.top() - 70);
                        p.drawPath(clap);
                        for (int i = 0; i < 4; ++i) {
                            // The stripes follow the slanted bar, which rises 58 pixels over 246,
                            // or about 13 for each 55 sideways; their start points rise by 14 for
                            // that step and so stay just above it.
                            const qreal x = board.left() + 30 + i * 55;
                            p.drawLine(QPointF(x, board.top() - 22 - i * 14), QPointF(x + 30, board.top() - 48 - i * 13));
                        }
                        QPainterPath play;
                        const QPointF c = board.center();
                        play.moveTo(c.x() - 22, c.y() - 30);
                        play.lineTo(c.x() + 32, c.y());
                        play.lineTo(c.x() - 22, c.y() + 30);
                        play.closeSubpath();
                        p.setBrush(QBrush(g.fill));
                        p.drawPath(play);
                    }),
         QStringLiteral("movie.png"));

    save(tileCanvas(QColor("#00c2a8"), QColor("#2d8cff"),
                    [](Glyph& g) {
                        QPainter& p = g.p;
                        p.setPen(g.pen());
                        p.setBrush(Qt::NoBrush);
                        // Each card lies 26 pixels further left and lower than the one before. The
                        // loop counts down because the card for i = 0 must be painted last to
                        // cover the others; the nearly opaque fill hides the outlines beneath it.
                        for (int i = 2; i >= 0; --i) {
                            const QRectF r = g.box.adjusted(i * 26, 60 - i * 26, -(2 - i) * 26 - 20, -i * 10);
                            QColor back(10, 14, 30, 230);
                            p.setBrush(back);
                            p.drawRoundedRect(r, 14, 14);
                        }
                        const QRectF front = g.box.adjusted(52, 8, -20, -20);
                        p.setPen(Qt::NoPen);
                        p.setBrush(QBrush(g.fill));
                        for (int i = 0; i < 3; ++i)
                            p.drawRoundedRect(QRectF(front.left() + 30, front.top() + 50 + i * 38, front.width() - 60, 18), 9, 9);
                    }),
         QStringLiteral("series.png"));

    save(tileCanvas(QColor("#ffb300"), QColor("#ff5e3a"),
                    [](Glyph& g) {
                        QPainter& p = g.p;
                        const QPointF c = g.box.center();
                        const qreal r = 105;
                        p.setPen(g.pen());
                        p.setBrush(Qt::NoBrush);
                        // Angles are in sixteenths of a degree, counted anticlockwise from three
                        // o'clock. The arc runs from 120 degrees over 300 to 420, that is 60, and
                        // leaves a gap of 60 degrees at the top.
                        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 120 * 16, 300 * 16);
                        const qreal a = qDegreesToRadians(120.0);
                        // The arrowhead sits where the arc starts. The sine is subtracted because
                        // y grows downwards in the picture while the angle is counted
                        // anticlockwise.
                        const QPointF tip(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
                        QPainterPath head;
                        head.moveTo(tip + QPointF(-38, -8));
                        head.lineTo(tip + QPointF(8, 26));
                        head.lineTo(tip + QPointF(14, -34));
                        head.closeSubpath();
                        p.setBrush(QBrush(g.fill));
                        p.drawPath(head);
                        p.setBrush(Qt::NoBrush);
                        p.drawLine(c, c + QPointF(0, -60));
                        p.drawLine(c, c + QPointF(45, 30));
                    }),
         QStringLiteral("replay.png"));

    save(tileCanvas(QColor("#a259ff"), QColor("#ff4fa3"),
                    [](Glyph& g) {
                        QPainter& p = g.p;
                        p.setPen(g.pen());
                        p.setBrush(Qt::NoBrush);
                        for (int i = 0; i < 4; ++i) {
                            const qreal y = g.box.top() + 40 + i * 52;
                            // With a round cap a single point comes out as a dot as wide as the
                            // stroke, which serves as the bullet of the row.
                            p.drawPoint(QPointF(g.box.left() + 14, y));
                            p.drawLine(QPointF(g.box.left() + 50, y), QPointF(g.box.right() - 90, y));
                        }
                        const QPointF c(g.box.right() - 35, g.box.center().y() + 10);
                        // The two arcs cover 30 to 180 and 210 to 360 degrees. The 30-degree gaps
                        // between them, on the right and on the left, make room for the
                        // arrowheads.
                        p.drawArc(QRectF(c.x() - 50, c.y() - 50, 100, 100), 30 * 16, 150 * 16);
                        p.drawArc(QRectF(c.x() - 50, c.y() - 50, 100, 100), 210 * 16, 150 * 16);
                        p.setBrush(QBrush(g.fill));
                        QPainterPath a1;
                        a1.moveTo(c + QPointF(50, -40));
                        a1.lineTo(c + QPointF(58, 2));
                        a1.lineTo(c + QPointF(22, -12));
                        a1.closeSubpath();
                        p.drawPath(a1);
                        // The offsets are those of a1 with both signs turned, which is the same
                        // head rotated by half a turn about c. Change the two together.
                        QPainterPath a2;
                        a2.moveTo(c + QPointF(-50, 40));
                        a2.lineTo(c + QPointF(-58, -2));
                        a2.lineTo(c + QPointF(-22, 12));
                        a2.closeSubpath();
                        p.drawPath(a2);
                    }),
         QStringLiteral("change_server.png"));

    save(tileCanvas(QColor("#00b4ff"), QColor("#00e0a0"),
                    [](Glyph& g) {
                        QPainter& p = g.p;
                        // The lens is moved up and left by 25 so that the handle, which ends 125
                        // to the right and below, stays on the tile.
                        const QPointF c = g.box.center() + QPointF(-25, -25);
                        p.setPen(QPen(QBrush(g.fill), 22, Qt::SolidLine, Qt::RoundCap));
                        p.setBrush(Qt::NoBrush);
                        p.drawEllipse(c, 78, 78);
                        // The handle starts about 82 pixels from the centre, inside the ring's
                        // stroke of 67 to 89, so no gap shows between the two.
                        p.drawLine(c + QPointF(58, 58), c + QPointF(125, 125));
                        p.setPen(QPen(QColor(255, 255, 255, 90), 10, Qt::SolidLine, Qt::RoundCap));
                        p.drawArc(QRectF(c.x() - 50, c.y() - 50, 100, 100), 100 * 16, 70 * 16);
                    }),
         QStringLiteral("refresh.png"));

    save(tileCanvas(QColor("#8e9eab"), QColor("#4a6cf7"),
                    [](Glyph& g) {
                        QPainter& p = g.p;
                        const QPointF c = g.box.center();
                        QPainterPath gear;
                        const int teeth = 8;
                        for (int i = 0; i < teeth * 2; ++i) {
                            // The outline has 16 steps of 22.5 degrees: even ones run at radius
                            // 118 as teeth, odd ones at 92 as the gaps. Each step adds its start
                            // and end point, and the jump to the next radius draws the flank of a
                            // tooth. The offset of 0.12 radians turns the whole wheel by about 7
                            // degrees.
                            const qreal r1 = (i % 2 == 0) ? 118 : 92;
                            const qreal a0 = (M_PI * 2 / (teeth * 2)) * i - 0.12;
                            const qreal a1 = (M_PI * 2 / (teeth * 2)) * (i + 1) - 0.12;
                            const QPointF p0(c.x() + r1 * std::cos(a0), c.y() + r1 * std::sin(a0));
                            const QPointF p1(c.x() + r1 * std::cos(a1), c.y() + r1 * std::sin(a1));
                            if (i == 0)
                                gear.moveTo(p0);
                            else
                                gear.lineTo(p0);
                            gear.lineTo(p1);
                        }
                        gear.closeSubpath();
                        QPainterPath hole;
                        hole.addEllipse(c, 42, 42);
                        p.setPen(Qt::NoPen);
                        p.setBrush(QBrush(g.fill));
                        // Cutting the hole out of the path leaves the halo visible through it;
                        // painting a disc on top would cover the halo.
                        p.drawPath(gear.subtracted(hole));
                    }),
         QStringLiteral("settings.png"));
}

void drawPlaylistIcon()
{
    QImage img = canvas(256, 256);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 256, 256);
    bg.setColorAt(0, QColor("#3a4cff"));
    bg.setColorAt(1, QColor("#b04dff"));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
    p.setPen(QPen(Qt::white, 16, Qt::SolidLine, Qt::RoundCap));
    // The third line stops at x = 120, or 128 with its round cap, to stay clear of the triangle,
    // whose outline begins at 146.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(56, 78 + i * 46), QPointF(i == 2 ? 120 : 200, 78 + i * 46));
    QPainterPath play;
    play.moveTo(150, 150);
    play.lineTo(206, 180);
    play.lineTo(150, 210);
    play.closeSubpath();
    p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(play);
    save(img, QStringLiteral("playlist.png"));
}

void drawBackIcon()
{
    QImage img = canvas(64, 64);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(52, 32), QPointF(14, 32));
    p.drawLine(QPointF(14, 32), QPointF(30, 16));
    p.drawLine(QPointF(14, 32), QPointF(30, 48));
    save(img, QStringLiteral("back_icon.png"));
}

void drawNoSignal()
{
    const int w = 1280, h = 720;
    QImage img = canvas(w, h, false);
    QRandomGenerator rng(42);
    // The noise is written straight into the pixels and has to come before the bars and the panel,
    // since it replaces what is there. qRgb() sets alpha to 255, so the values are valid in the
    // premultiplied format as they are.
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Greys run from 20 to 89. The slight blue cast brings the blue channel to 93 at most,
            // well within a byte.
            const int v = 20 + int(rng.bounded(70));
            line[x] = qRgb(v, v, v + 4);
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor bars[] = {QColor(192, 192, 192), QColor(192, 192, 0), QColor(0, 192, 192), QColor(0, 192, 0),
                           QColor(192, 0, 192),   QColor(192, 0, 0),   QColor(0, 0, 192)};
    const int barW = w / 7;
    for (int i = 0; i < 7; ++i) {
        QColor c = bars[i];
        // At alpha 70 of 255 the noise stays visible through the colour bars.
        c.setAlpha(70);
        p.fillRect(i * barW, 0, barW + 1, h, c);
    }
    QRectF panel(w / 2.0 - 300, h / 2.0 - 90, 600, 180);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 190));
    p.drawRoundedRect(panel, 20, 20);
    p.setPen(Qt::white);
    p.setFont(font(84, 900, 10));
    // Cutting 40 pixels off the bottom of the box lifts the centred title by 20 and leaves room
    // for the smaller line, which starts 110 below the panel's top.
    p.drawText(panel.adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("NO SIGNAL"));
    p.setPen(QColor(255, 255, 255, 170));
    p.setFont(font(24, 300, 2));
    p.drawText(panel.adjusted(0, 110, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("The stream cannot be played"));
    save(img, QStringLiteral("channel_no_signal.jpg"));
}

void drawDefaultPoster()
{
    QImage img = canvas(300, 400, false);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 400);
    g.setColorAt(0, QColor("#2b2b33"));
    g.setColorAt(1, QColor("#17171c"));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 40), 3));
    // Two columns of holes, as on a film strip, 14 pixels in from either side. Eight rows at a
    // step of 46 end at y = 368 of 400. No brush has been set, so just the outlines are drawn.
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(14, 20 + i * 46, 18, 26));
        p.drawRect(QRectF(268, 20 + i * 46, 18, 26));
    }
    drawEmblem(p, QPointF(150, 180), 60);
    p.setPen(QColor(255, 255, 255, 150));
    p.setFont(font(30, 900, 4));
    p.drawText(QRectF(0, 260, 300, 40), Qt::AlignCenter, QStringLiteral("QIRO"));
    save(img, QStringLiteral("default_img.png"));
}

// Frames of the loading animation: a ring of twelve dots whose brightness runs around it, 40 frames
// shown 30 ms each (a turn in 1.2 s): smooth, and a late frame stands out in the frame timings.
void drawLoaderFrames(const QString& framesDir)
{
    // The frames are saved directly and not through save(), so their directory has to be made
    // here.
    QDir().mkpath(framesDir);
    const int size = 160, frames = 40, dots = 12;
    for (int f = 0; f < frames; ++f) {
        QImage img = canvas(size, size);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c(size / 2.0, size / 2.0);
        for (int d = 0; d < dots; ++d) {
            // The head moves on by 0.3 dots a frame. Adding `dots` keeps the value positive for
            // fmod. In frame 10 the head is at 3.0: dot 3 gets phase 0, dot 2 behind it 1/12, and
            // dot 4 just ahead 11/12. Frame 40 would equal frame 0, so the loop closes without a
            // jump.
            const qreal phase = std::fmod((qreal(f) / frames) * dots - d + dots, dots) / dots; // 0 = head
            const qreal a = (M_PI * 2 / dots) * d - M_PI / 2;
            const QPointF pos(c.x() + 58 * std::cos(a), c.y() + 58 * std::sin(a));
            // Dots shrink from 14 at the head towards 6 at the tail. The largest one reaches 58 +
            // 14 = 72 from the centre and fits the 80 available.
            const qreal r = 6 + 8 * (1 - phase);
            // fromHsvF() takes a hue from 0 to 1, so the sum has to wrap: 1.05 at the head becomes
            // 0.05, an orange, and it nears red as the phase grows. Past 0.6 the flat grey violet
            // below replaces it.
            QColor col = QColor::fromHsvF(std::fmod(0.97 + 0.08 * (1 - phase), 1.0), 0.75, 1.0);
            if (phase > 0.6)
                col = QColor(120, 110, 160);
            p.setPen(Qt::NoPen);
            p.setBrush(col);
            p.drawEllipse(pos, r, r);
        }
        img.save(QStringLiteral("%1/frame_%2.png").arg(framesDir).arg(f, 2, 10, QLatin1Char('0')));
    }
}

// A soft light around a rounded box, drawn once and stretched by a BorderImage whose borders take
// the corners whole: the box sits `inset` pixels in with corners rounded by `radius`; the light is
// `alpha` strong up to `solid` pixels outside the box and fades out over the next `fade`. The
// screens used shader effects for these, whose first use costs the software renderer a long frame.
struct Glow {
    const char* file;
    // `inset` has to be at least `solid` + `fade`, or the image's edge cuts off the light before
    // it has faded. In the table in drawGlows() the two are equal.
    int width, height, inset;
    qreal radius, solid, fade, alpha;
    QRgb rgb = qRgb(255, 255, 255);
};

void drawGlow(const Glow& g)
{
    QImage img = canvas(g.width, g.height);
    // These bound the inner rectangle that holds the centres of the rounded corners. For a pill
    // `lo` equals `hiY`: 23 and 23 for the 46-pixel caption, so its ends are full half circles.
    const qreal lo = g.inset + g.radius, hiX = g.width - g.inset - g.radius, hiY = g.height - g.inset - g.radius;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            // Distance from the pixel centre to the rounded box (0 inside it).
            const qreal px = x + 0.5, py = y + 0.5;
            const qreal dx = std::max({lo - px, 0.0, px - hiX});
            const qreal dy = std::max({lo - py, 0.0, py - hiY});
            // The distance to the inner rectangle less the corner radius is the distance to the
            // rounded box itself. It is clamped to 0 inside, so the box's own area is filled at
            // full `alpha` too.
            const qreal d = std::max(0.0, std::hypot(dx, dy) - g.radius);
            qreal a = d <= g.solid ? 1.0 : d >= g.solid + g.fade ? 0.0 : 1.0 - (d - g.solid) / g.fade;
            // Flattens the ramp at both ends, so neither the start nor the end of the fade shows
            // as a line. For the search card, pixel (2, 24) has d = 2.5: the ramp gives 0.83, this
            // curve 0.93, and times 0.24 that is 0.22, stored as alpha 57.
            a = a * a * (3 - 2 * a) * g.alpha; // smooth edge
            // Premultiplied.
            img.setPixel(x, y, qRgba(qRound(qRed(g.rgb) * a), qRound(qGreen(g.rgb) * a), qRound(qBlue(g.rgb) * a), qRound(255 * a)));
        }
    save(img, QString::fromLatin1(g.file));
}

// Each light's size leaves a 2-pixel middle to stretch; a pill (a caption bar) is drawn at its
// own height, so that only its middle stretches, sideways.
void drawGlows()
{
    // Width and height follow from the other numbers: the home tile needs 2 * (4 + 8) + 2 = 26
    // pixels, and a 40-pixel caption is 40 + 2 * 3 = 46 high. A changed inset or radius therefore
    // changes the size, and with it the borders used to stretch the image.
    const Glow glows[] = {
        // A search card, and a movie's poster on its detail screen: white at 24%, 2 + 3 pixels.
        {"card_glow.png", 48, 48, 5, 6, 2, 3, 0.24},
        // A home tile under the mouse: white at 10% around its 8-pixel corners, 1.6 + 2.4 pixels.
        {"tile_glow.png", 26, 26, 4, 8, 1.6, 2.4, 0.10},
        // A home tile's caption bar (40 or 50 pixels high): white at 10%, black at 26% under the mouse.
        {"caption_glow_40.png", 48, 46, 3, 20, 0.6, 2.4, 0.10},
        {"caption_glow_50.png", 58, 56, 3, 25, 0.6, 2.4, 0.10},
        {"caption_glow_40_dark.png", 48, 46, 3, 20, 0.6, 2.4, 0.26, qRgb(0, 0, 0)},
        {"caption_glow_50_dark.png", 58, 56, 3, 25, 0.6, 2.4, 0.26, qRgb(0, 0, 0)},
        // An icon button: white at 38% around its 6-pixel corners, 0.8 + 3.2 pixels.
        {"button_glow.png", 22, 22, 4, 6, 0.8, 3.2, 0.38},
        // An episode in the player's strip: white at 24%, 0.8 + 1.2 pixels.
        {"episode_glow.png", 18, 18, 2, 6, 0.8, 1.2, 0.24},
    };
    for (const Glow& g : glows)
        drawGlow(g);
}

} // namespace

// The application icon for the desktop's launcher: the emblem on a dark rounded square, drawn
// for each size of the hicolor theme (small sizes get a thicker, simpler mark).
void drawAppIcons(const QString& iconsDir)
{
    for (int n : {16, 24, 32, 48, 64, 128, 256, 512}) {
        QImage img = canvas(n, n);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal m = n * 0.04, r = n * 0.22;
        QLinearGradient bg(0, 0, n, n);
        bg.setColorAt(0, QColor("#2a2140"));
        bg.setColorAt(1, QColor("#0d0b14"));
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(QRectF(m, m, n - 2 * m, n - 2 * m), r, r);
        // At 16 pixels the larger factor gives a radius of 6.4 and a ring about 0.9 pixels thick;
        // 0.33 would leave about 0.74, which blurs away.
        drawEmblem(p, QPointF(n / 2.0, n / 2.0), n * (n <= 24 ? 0.40 : 0.33));
        p.end();
        // The second arg() fills both places marked %2, giving for example 48x48/apps under
        // `iconsDir`.
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(iconsDir).arg(n);
        QDir().mkpath(dir);
        const QString path = dir + QStringLiteral("/tv.qiro.Player.png");
        if (!img.save(path)) {
            std::fprintf(stderr, "make-assets: cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
    }
}

int main(int argc, char* argv[])
{
    // Has to be set before the application object is built, because Qt chooses its platform plugin
    // there. With "offscreen" the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked before the normal mode, as both take two arguments. The icons contain no text and do
    // not use g_out, so this branch can skip the fonts and the output directory.
    if (argc == 3 && QByteArray(argv[1]) == "--icons") {
        drawAppIcons(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-assets OUTPUT_DIR FRAMES_DIR | make-assets --icons ICONS_DIR\n");
        return 64;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent directories as well and accepts one that already exists; save()
    // itself creates none.
    QDir().mkpath(g_out);
    // If this directory is missing, the list is empty and the loop does nothing: the run goes on,
    // and text is drawn in whatever family Qt picks in place of Roboto.
    const QDir fonts(QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF"));
    for (const QString& f : fonts.entryList({QStringLiteral("Roboto-*.ttf")}))
        QFontDatabase::addApplicationFont(fonts.filePath(f));

    drawBackgroundDefault();
    drawBackgroundBlack();
    drawBackgroundHonor();
    drawBackgroundMain();
    drawLogos();
    drawTiles();
    drawPlaylistIcon();
    drawBackIcon();
    drawNoSignal();
    drawDefaultPoster();
    drawGlows();
    drawLoaderFrames(QString::fromLocal8Bit(argv[2]));
    return 0;
}
