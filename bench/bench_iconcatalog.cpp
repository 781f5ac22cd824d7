// Icon lookups run on every paint of every icon. This reports the steady-state cost of glyphForSize
// and paintGlyph for each kind of input beside a plain QHash lookup and a plain drawText of the same
// glyph, and the first catalog load beside a bare JSON parse of the same resource.
#include "core/IconCatalog.h"
#include "core/Resources.h"
#include "core/Typography.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <cstdio>

namespace {

template<typename F>
double nanosPerCall(F &&f, int iterations)
{
    for (int i = 0; i < iterations / 10; ++i)
        f();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < iterations; ++i)
        f();
    return double(timer.nsecsElapsed()) / iterations;
}

volatile qsizetype sink = 0;

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();

    // First load, before anything else touches the catalog.
    QElapsedTimer timer;
    timer.start();
    const qsizetype entries = Typography::Icons::catalog().size();
    const double firstLoadMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    QFile file(QStringLiteral(":/res/icons/ZuzezuZaIcons.json"));
    file.open(QIODevice::ReadOnly);
    const QJsonDocument parsed = QJsonDocument::fromJson(file.readAll());
    const double parseMs = timer.nsecsElapsed() / 1e6;
    // No targets here: the ratios put each lookup and paint beside the cheapest way of doing part of its
    // work, for scale.
    std::printf("first catalog load: %.1f ms for %lld entries; bare JSON parse %.1f ms; ratio %.2f\n\n", firstLoadMs,
                static_cast<long long>(entries), parseMs, firstLoadMs / parseMs);

    QHash<QString, int> baselineHash;
    for (int i = 0; i < 10000; ++i)
        baselineHash.insert(QStringLiteral("ic_velora_icon_%1_20_regular").arg(i), i);
    const QString baselineKey = QStringLiteral("ic_velora_icon_777_20_regular");
    const double hashNs = nanosPerCall([&] { sink = sink + baselineHash.value(baselineKey); }, 200000);

    const QString key = QStringLiteral("ic_velora_checkmark_20_regular");
    const QString catalogGlyph = Typography::Icons::glyph(QStringLiteral("ic_velora_dismiss_20_regular"));
    const struct {
        const char *name;
        QString input;
    } inputs[] = {
        {"catalog key", key},
        {"legacy glyph", Typography::Icons::ChevronDown},
        {"catalog glyph", catalogGlyph},
        {"miss", QStringLiteral("not an icon")},
    };

    std::printf("%-14s %16s %10s %16s %10s\n", "input", "glyphForSize ns", "x hash", "paintGlyph ns", "x drawText");
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    const QRectF rect(0, 0, 32, 32);
    const QFont iconFont = Typography::Icons::font(16);
    for (const auto &input : inputs) {
        const double lookupNs =
            nanosPerCall([&] { sink = sink + Typography::Icons::glyphForSize(input.input, 16).size(); }, 200000);
        const double paintNs = nanosPerCall(
            [&] { Typography::Icons::paintGlyph(painter, rect, input.input, 16, Qt::AlignCenter); }, 20000);
        const QString resolved = Typography::Icons::glyphForSize(input.input, 16);
        const double drawNs = nanosPerCall(
            [&] {
                painter.setFont(iconFont);
                painter.drawText(rect, Qt::AlignCenter, resolved);
            },
            20000);
        std::printf("%-14s %16.1f %10.2f %16.1f %10.2f\n", input.name, lookupNs, lookupNs / hashNs, paintNs,
                    paintNs / drawNs);
    }
    std::printf("\nbaseline: one QHash<QString,int> lookup %.1f ns; drawText of the resolved glyph with a ready font\n",
                hashNs);
    return 0;
}
