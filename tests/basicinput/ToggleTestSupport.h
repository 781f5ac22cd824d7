#pragma once

#include "PixelTestSupport.h"

#include "core/MotionPolicy.h"
#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"

#include <QtCore/QMap>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

// Helpers shared by the toggle tests: opaque, distinct token colours so that a sampled pixel names
// the token it was painted with, and rendering without a window.
namespace zuzezuza::test::toggles {

using Colors = velora::VeloraElement::Colors;

/// Puts the theme state back to its start: built-in tokens, Light theme, full motion.
inline void resetState()
{
    velora::ThemeRegistry::instance().resetToDefaults();
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
}

/// The tokens the toggles paint with, each an opaque colour no other token shares.
inline const QMap<QString, QColor Colors::*> &paintTokens()
{
    static const QMap<QString, QColor Colors::*> tokens {
        { "accentDefault", &Colors::accentDefault },
        { "accentSecondary", &Colors::accentSecondary },
        { "accentTertiary", &Colors::accentTertiary },
        { "accentDisabled", &Colors::accentDisabled },
        { "controlDefault", &Colors::controlDefault },
        { "controlSecondary", &Colors::controlSecondary },
        { "controlTertiary", &Colors::controlTertiary },
        { "controlDisabled", &Colors::controlDisabled },
        { "controlAltSecondary", &Colors::controlAltSecondary },
        { "controlAltTertiary", &Colors::controlAltTertiary },
        { "subtleSecondary", &Colors::subtleSecondary },
        { "strokeDefault", &Colors::strokeDefault },
        { "strokeSecondary", &Colors::strokeSecondary },
        { "strokeStrong", &Colors::strokeStrong },
        { "strokeDivider", &Colors::strokeDivider },
        { "textPrimary", &Colors::textPrimary },
        { "textSecondary", &Colors::textSecondary },
        { "textTertiary", &Colors::textTertiary },
        { "textDisabled", &Colors::textDisabled },
        { "textOnAccent", &Colors::textOnAccent },
    };
    return tokens;
}

/// Gives the Light theme distinct opaque colours for every paint token.
inline void useDistinctLightColours()
{
    auto &registry = velora::ThemeRegistry::instance();
    Colors colors = registry.colors(velora::VeloraElement::Theme::Light);
    int index = 0;
    for (auto it = paintTokens().cbegin(); it != paintTokens().cend(); ++it, ++index)
        colors.*(it.value()) = QColor::fromHsv((index * 37) % 360, 200, 80 + (index * 53) % 170).toRgb();
    registry.setColors(velora::VeloraElement::Theme::Light, colors);
}

inline QColor token(const QString &name)
{
    if (name.isEmpty())
        return QColor();
    const auto &colors = velora::ThemeRegistry::instance().colors(velora::VeloraElement::Theme::Light);
    return QColor::fromRgba((colors.*(paintTokens().value(name))).rgba());
}

inline QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline QColor pixel(const QImage &image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

/// Whether two colours are the same up to antialiasing noise.
inline bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= 2 * tolerance;
}

/// How many pixels of row @p y (from @p from to @p to) lie closer to @p ink than to @p background: the
/// painted width.
inline int inkRun(
    const QImage &image, int y, const QColor &ink, const QColor &background, int from = 0, int to = -1)
{
    if (to < 0)
        to = image.width() - 1;
    const auto distance = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
    };
    int count = 0;
    for (int x = from; x <= to; ++x) {
        const QColor colour = QColor::fromRgba(image.pixel(x, y));
        if (distance(colour, ink) < distance(colour, background))
            ++count;
    }
    return count;
}

/// Bounding box of the pixels whose colour is close to @p colour (any colour when invalid).
inline QRect inkBounds(const QImage &image, const QColor &colour = QColor(), const QRect &within = QRect())
{
    const QRect area = within.isNull() ? image.rect() : within & image.rect();
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb value = image.pixel(x, y);
            if (qAlpha(value) == 0)
                continue;
            if (colour.isValid()
                && (qAbs(qRed(value) - colour.red()) > 8 || qAbs(qGreen(value) - colour.green()) > 8
                    || qAbs(qBlue(value) - colour.blue()) > 8))
                continue;
            bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

/// Sends an enter event, as the pointer moving onto the widget does.
inline void sendEnter(QWidget &widget, const QPoint &pos)
{
    QEnterEvent event(pos, widget.mapTo(widget.window(), pos), widget.mapToGlobal(pos));
    QCoreApplication::sendEvent(&widget, &event);
}

inline void sendLeave(QWidget &widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &event);
}

/// Columns for state colour tables shared by the check box and the radio button.
inline void addIndicatorColourColumns()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("border");
}

/// Disabled first, then pressed, then hovered, then rest; an empty border means none is drawn.
inline void addIndicatorColourRows()
{
    QTest::newRow("disabled unchecked") << false << false << false << false << "controlDisabled"
                                        << "textDisabled";
    QTest::newRow("disabled checked hovered") << false << true << false << true << "controlDisabled"
                                              << "textDisabled";
    QTest::newRow("checked pressed") << true << true << true << true << "accentTertiary"
                                     << "";
    QTest::newRow("checked hovered") << true << true << false << true << "accentSecondary"
                                     << "";
    QTest::newRow("checked rest") << true << true << false << false << "accentDefault"
                                  << "";
    QTest::newRow("unchecked pressed hovered") << true << false << true << true << "controlTertiary"
                                               << "strokeStrong";
    QTest::newRow("unchecked pressed outside") << true << false << true << false << "controlTertiary"
                                               << "strokeStrong";
    QTest::newRow("unchecked hovered") << true << false << false << true << "controlAltTertiary"
                                       << "strokeStrong";
    QTest::newRow("unchecked rest") << true << false << false << false << "controlAltSecondary"
                                    << "strokeStrong";
}

/// One row per built-in theme and page a control is laid on: the window's canvas and a layer on it.
inline void addThemePageRows()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QString>("page");
    const std::pair<const char *, velora::VeloraElement::Theme> themes[] = {
        { "light", velora::VeloraElement::Theme::Light },
        { "dark", velora::VeloraElement::Theme::Dark },
        { "high contrast", velora::VeloraElement::Theme::HighContrast },
    };
    for (const auto &[name, theme] : themes) {
        for (const char *page : { "bgCanvas", "bgLayer" })
            QTest::newRow(qPrintable(QStringLiteral("%1 on %2").arg(QLatin1String(name), QLatin1String(page))))
                << int(theme) << QString::fromLatin1(page);
    }
}

/// The colour of the page token @p name in the current theme, as the built-in tokens have it.
inline QColor pageColour(const QString &name)
{
    const auto &colors = velora::ThemeRegistry::instance().colors(velora::VeloraElement::currentTheme());
    return name == QLatin1String("bgLayer") ? colors.bgLayer : colors.bgCanvas;
}

/// @p widget painted on an opaque @p page, as it shows in a window.
inline QImage renderOn(QWidget &widget, const QColor &page)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(page);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

/// A top-level window holding @p widget and a button before it, shown and active, so that Tab focus works.
class FocusHost : public QWidget
{
public:
    explicit FocusHost(QWidget *control)
        : before(new QWidget(this))
    {
        before->setFocusPolicy(Qt::StrongFocus);
        before->setGeometry(0, 0, 10, 10);
        control->setParent(this);
        control->move(0, 20);
        resize(qMax(200, control->width()), control->height() + 40);
        setTabOrder(before, control);
        show();
    }

    /// The control painted on @p page at device pixel ratio @p scale while the widget before it has the
    /// focus, and again once Tab has brought the focus to it: without and with its focus ring.
    struct FocusRingRenders
    {
        QImage bare;
        QImage ringed;
    };
    FocusRingRenders renderBeforeAndAfterTab(QWidget &control, const QColor &page, double scale)
    {
        before->setFocus(Qt::OtherFocusReason);
        FocusRingRenders renders { zuzezuza::test::renderOnPage(control, page, scale), QImage() };
        QTest::keyClick(before, Qt::Key_Tab);
        renders.ringed = zuzezuza::test::renderOnPage(control, page, scale);
        return renders;
    }

    QWidget *before;
};

} // namespace zuzezuza::test::toggles
