/*
 * Checks InfoBadge on three levels: the values its setters store, the mode, size and colours it
 * derives from them, and the pixels it renders. A last test compares the order of its signal and
 * its accessibility events. Tests with a data slot run once per row on a fresh badge, and the
 * theme state is reset before each run. inkBox() finds the digits in a rendering by their colour,
 * so the tests that use it need a text colour that stands out from the fill.
 */
#include "TestRunner.h"

#include "../core/ThemeTestSupport.h"
#include "AccessibilityEventRecorder.h"
#include "PaintProbe.h"

#include "core/IconCatalog.h"
#include "core/Resources.h"
#include "core/Typography.h"
#include "status_info/InfoBadge.h"

#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::VeloraElement;
using velora::status_info::InfoBadge;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

/// Bounding box of the pixels whose colour is close to \a color.
QRect inkBox(const QImage &image, const QColor &color)
{
    // A null rectangle adds nothing to united(), so the first matching pixel starts the box.
    // Without a match the box stays null and isEmpty() tells the caller that nothing was painted
    // in that colour.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (zuzezuza::test::closeColor(image.pixelColor(x, y), color, 40))
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

} // namespace

class InfoBadgeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void modeAndSize_data();
    void modeAndSize();
    void settersAdjustAndIgnore();
    void statusColours_data();
    void statusColours();
    void disabledWinsOverCustomColours();
    void disabledValueReadsOnItsFill_data();
    void disabledValueReadsOnItsFill();
    void paintingLimits();
    void valueIsCentredOnItsInk();
    void accessibility();
};

void InfoBadgeTest::initTestCase()
{
    velora::initializeResources();
}

// Qt Test calls this before each test function and each data row, so a theme set for one row of
// disabledValueReadsOnItsFill() does not carry over into the next.
void InfoBadgeTest::init()
{
    zuzezuza::test::resetThemeState();
}

// Auto resolves to Value when there is a value, to Icon when there is only a glyph and to Dot when
// there is neither. An explicit mode is kept whatever the content.
void InfoBadgeTest::modeAndSize_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("effective");
    QTest::addColumn<QSize>("size");
    QTest::newRow("auto value") << 5 << "" << int(InfoBadge::Auto) << int(InfoBadge::Value) << QSize(16, 16);
    QTest::newRow("negative value is none, icon")
        << -7 << Typography::Icons::Info << int(InfoBadge::Auto) << int(InfoBadge::Icon) << QSize(16, 16);
    QTest::newRow("nothing is a dot") << -7 << "" << int(InfoBadge::Auto) << int(InfoBadge::Dot) << QSize(4, 4);
    // Value mode without a value keeps the 16 by 16 badge instead of falling back to the dot.
    QTest::newRow("value mode without value") << -1 << "" << int(InfoBadge::Value) << int(InfoBadge::Value)
                                              << QSize(16, 16);
    // The explicit mode beats the stored value: 3 is kept, yet the badge is the 4 by 4 dot.
    QTest::newRow("dot mode with value") << 3 << "" << int(InfoBadge::Dot) << int(InfoBadge::Dot) << QSize(4, 4);
}

void InfoBadgeTest::modeAndSize()
{
    QFETCH(int, value);
    QFETCH(QString, glyph);
    QFETCH(int, mode);
    QFETCH(int, effective);
    QFETCH(QSize, size);
    InfoBadge badge;
    badge.setValue(value);
    badge.setIconGlyph(glyph);
    badge.setDisplayMode(InfoBadge::InfoBadgeDisplayMode(mode));
    // Negative values are stored as -1, the mark for no value: -7 reads back as max(-7, -1) = -1,
    // while 5 stays 5.
    QCOMPARE(badge.value(), std::max(value, -1));
    QCOMPARE(int(badge.effectiveDisplayMode()), effective);
    QCOMPARE(badge.sizeHint(), size);
    // Both hints agree, so a layout that honours the minimum does not squeeze the badge below its
    // wanted size.
    QCOMPARE(badge.minimumSizeHint(), size);
}

void InfoBadgeTest::settersAdjustAndIgnore()
{
    InfoBadge badge;
    QSignalSpy opacity(&badge, &InfoBadge::badgeOpacityChanged);
    // 1.5 is clamped to the 1.0 the badge already has, and 0.9995 is too close to 1.0 to count as
    // a change. Neither emits the signal, and the stored value stays exactly 1.0.
    badge.setBadgeOpacity(1.5);
    badge.setBadgeOpacity(0.9995);
    QCOMPARE(opacity.count(), 0);
    QCOMPARE(badge.badgeOpacity(), 1.0);
    badge.setBadgeOpacity(-1.0);
    QCOMPARE(badge.badgeOpacity(), 0.0);

    QSignalSpy diameter(&badge, &InfoBadge::beaconDiameterChanged);
    // Sizes of zero or less and an empty font family are ignored, so the earlier values stay. The
    // padding and the inset further down behave differently: a negative number there is stored as
    // 0.
    badge.setBeaconDiameter(0);
    badge.setBadgeHeight(-2);
    badge.setIconGlyphSize(0);
    badge.setIconFontFamily(QString());
    QCOMPARE(diameter.count(), 0);
    QCOMPARE(badge.badgeHeight(), 16);
    QCOMPARE(badge.iconGlyphSize(), 10);
    QCOMPARE(badge.iconFontFamily(), Typography::FontFamily::VeloraIcons);
    badge.setValueHorizontalPadding(-4);
    QCOMPARE(badge.valueHorizontalPadding(), 0);
    badge.setBadgeBackgroundInset(-4);
    QCOMPARE(badge.badgeBackgroundInset(), 0);

    // A wide value: the advance plus the padding, added once.
    badge.setValueHorizontalPadding(8);
    // Four digits push the width past the 16 px that a single digit gets. Held at that floor, the
    // width would not shrink by the full 8 px once the padding is gone.
    badge.setValue(1000);
    const int withPadding = badge.sizeHint().width();
    QVERIFY(withPadding > 16);
    badge.setValueHorizontalPadding(0);
    QCOMPARE(badge.sizeHint().width(), withPadding - 8);
}

void InfoBadgeTest::statusColours_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("token");
    QTest::newRow("informational") << int(InfoBadge::Informational) << "systemInfo";
    QTest::newRow("attention") << int(InfoBadge::Attention) << "accentDefault";
    QTest::newRow("caution") << int(InfoBadge::Caution) << "systemCaution";
    QTest::newRow("success") << int(InfoBadge::Success) << "systemSuccess";
    QTest::newRow("critical") << int(InfoBadge::Critical) << "systemCritical";
    // 17 names no status and gets the same accent colour as Attention.
    QTest::newRow("out of range") << 17 << "accentDefault";
}

void InfoBadgeTest::statusColours()
{
    QFETCH(int, status);
    QFETCH(QString, token);
    InfoBadge badge;
    badge.setStatus(InfoBadge::InfoBadgeStatus(status));
    const VeloraElement::Colors colors = badge.themeColors();
    // The rows can only carry token names, because the colours depend on the theme in force when
    // the badge exists. A name missing from this table yields an invalid colour and fails the
    // comparison below.
    const QHash<QString, QColor> tokens { { "systemInfo", colors.systemInfo },
        { "accentDefault", colors.accentDefault }, { "systemCaution", colors.systemCaution },
        { "systemSuccess", colors.systemSuccess }, { "systemCritical", colors.systemCritical } };
    QCOMPARE(badge.effectiveBackgroundColor(), tokens.value(token));
    QCOMPARE(badge.effectiveForegroundColor(), colors.textOnAccent);
    badge.resize(badge.sizeHint());
    // The getter alone would not show a painter that uses another colour, so one pixel of the
    // rendering is compared as well.
    QVERIFY(zuzezuza::test::closeColor(zuzezuza::test::renderAlone(badge).pixelColor(2, 2), tokens.value(token)));
}

void InfoBadgeTest::disabledWinsOverCustomColours()
{
    InfoBadge badge;
    badge.setCustomBackgroundColor(QColor(10, 20, 30));
    badge.setCustomTextColor(QColor(200, 100, 0));
    QCOMPARE(badge.effectiveBackgroundColor(), QColor(10, 20, 30));
    QCOMPARE(badge.effectiveForegroundColor(), QColor(200, 100, 0));
    // The disabled colours override the custom ones without erasing the need to clear them: after
    // enabling again the background has to be reset explicitly.
    badge.setEnabled(false);
    QCOMPARE(badge.effectiveBackgroundColor(), badge.themeColors().accentDisabled);
    QCOMPARE(badge.effectiveForegroundColor(), badge.themeColors().textDisabled);
    badge.setEnabled(true);
    // An invalid colour removes the custom background, and the colour of the default status shows
    // again.
    badge.setCustomBackgroundColor(QColor());
    QCOMPARE(badge.effectiveBackgroundColor(), badge.themeColors().accentDefault);
}

void InfoBadgeTest::disabledValueReadsOnItsFill_data()
{
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(VeloraElement::Theme::Light);
    QTest::newRow("dark") << int(VeloraElement::Theme::Dark);
    QTest::newRow("high contrast") << int(VeloraElement::Theme::HighContrast);
}

void InfoBadgeTest::disabledValueReadsOnItsFill()
{
    QFETCH(int, theme);
    VeloraElement::setTheme(VeloraElement::Theme(theme));
    InfoBadge badge;
    badge.setValue(12);
    badge.setEnabled(false);
    badge.resize(badge.sizeHint());
    QCOMPARE(badge.effectiveBackgroundColor(), badge.themeColors().accentDisabled);
    // rgba() includes alpha, so two colours that differ only in transparency pass here. The pixel
    // checks below look at the composed result.
    QVERIFY(badge.effectiveForegroundColor().rgba() != badge.effectiveBackgroundColor().rgba());
    // Digits are painted in a colour that differs from the fill around them.
    const QImage image = zuzezuza::test::renderAlone(badge);
    // Row 1 in the middle column is taken as plain fill, above the digits. The fill must not match
    // the text colour, or inkBox() would report the background as digits.
    const QColor fill = image.pixelColor(image.width() / 2, 1);
    QVERIFY(!inkBox(image, badge.effectiveForegroundColor()).isEmpty());
    QVERIFY(!zuzezuza::test::closeColor(fill, badge.effectiveForegroundColor(), 40));
}

void InfoBadgeTest::paintingLimits()
{
    InfoBadge badge;
    badge.setValue(5);
    badge.resize(16, 16);
    QVERIFY(zuzezuza::test::hasInk(zuzezuza::test::renderAlone(badge)));
    badge.setBadgeOpacity(0.0);
    QVERIFY(!zuzezuza::test::hasInk(zuzezuza::test::renderAlone(badge)));
    // Full opacity has to return before the next pixel checks, since at 0.0 the badge paints
    // nothing even with a value set.
    badge.setBadgeOpacity(1.0);

    // An inset beyond half the badge still leaves a background of at least a pixel.
    badge.setDisplayMode(InfoBadge::Dot);
    badge.setBeaconDiameter(16);
    // Insets of 50 on both sides of a 16 px dot would leave a negative width. The centre of 16 px
    // lies between pixels 7 and 8, so the remaining background may land on either; pixel (3, 8)
    // must be empty, which shows that the inset took effect.
    badge.setBadgeBackgroundInset(50);
    const QImage image = zuzezuza::test::renderAlone(badge);
    QVERIFY(qAlpha(image.pixel(7, 7)) > 0 || qAlpha(image.pixel(8, 8)) > 0);
    QCOMPARE(qAlpha(image.pixel(3, 8)), 0);

    // A larger widget centres the badge; a smaller one clips it.
    badge.setBadgeBackgroundInset(0);
    badge.setBeaconDiameter(4);
    badge.resize(20, 20);
    const QImage centred = zuzezuza::test::renderAlone(badge);
    // The 4 px dot starts at (20 - 4) / 2 = 8 and covers columns 8 to 11; row 9 runs through it.
    QCOMPARE(zuzezuza::test::inkSpan(centred, 9), std::make_pair(8, 11));
}

void InfoBadgeTest::valueIsCentredOnItsInk()
{
    InfoBadge badge;
    // Plain black and white keep the fill out of inkBox(), whatever the theme.
    badge.setCustomBackgroundColor(QColor(0, 0, 0));
    badge.setCustomTextColor(QColor(255, 255, 255));
    badge.setValue(5);
    badge.resize(badge.sizeHint());
    QRect ink = inkBox(zuzezuza::test::renderAlone(badge), Qt::white);
    QVERIFY(!ink.isEmpty());
    // The middle of 16 pixels is (16 - 1) / 2 = 7.5, while QRect::center() yields whole numbers,
    // so one pixel of tolerance is needed.
    QVERIFY2(std::abs(ink.center().x() - 7.5) <= 1.0 && std::abs(ink.center().y() - 7.5) <= 1.0,
        qPrintable(QStringLiteral("ink at %1,%2").arg(ink.center().x()).arg(ink.center().y())));

    badge.setValue(1000);
    badge.resize(badge.sizeHint());
    QVERIFY(badge.width() > badge.height());
    ink = inkBox(zuzezuza::test::renderAlone(badge), Qt::white);
    QVERIFY(std::abs(ink.center().x() - (badge.width() - 1) / 2.0) <= 1.0);
    // All four digits fit inside the pill.
    QVERIFY(ink.left() > 0 && ink.right() < badge.width() - 1);

    badge.setContentOffset(QPoint(2, 0));
    const QRect shifted = inkBox(zuzezuza::test::renderAlone(badge), Qt::white);
    // The widget keeps its size, so the offset alone moves the digits, by exactly 2 px.
    QCOMPARE(shifted.left(), ink.left() + 2);
}

void InfoBadgeTest::accessibility()
{
    QWidget parent;
    // The badge needs a parent here, because a change of its value and the hiding of it are also
    // reported on the parent.
    auto *badge = new InfoBadge(&parent);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(badge);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::StaticText);
    QCOMPARE(iface->text(QAccessible::Name), QString());

    AccessibilityEventRecorder recorder;
    QList<QAccessible::Event> atSignal;
    // Copies what the recorder holds at the moment valueChanged reaches this slot, so the order of
    // signal and notifications can be checked afterwards.
    connect(badge, &InfoBadge::valueChanged, this, [&] { atSignal = recorder.eventsFor(badge); });
    badge->setValue(12);
    // The signal first, then the notifications.
    QVERIFY(atSignal.isEmpty());
    QCOMPARE(recorder.eventsFor(badge), (QList<QAccessible::Event> { QAccessible::ValueChanged, QAccessible::NameChanged }));
    QCOMPARE(recorder.eventsFor(&parent, { QAccessible::VisibleDataChanged }).size(), 1);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("12"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("12"));

    recorder.clear();
    // The dot shows no digits, so the name becomes empty although 12 is still stored. The switch
    // is therefore reported as a change of value and name.
    badge->setDisplayMode(InfoBadge::Dot);
    QCOMPARE(recorder.eventsFor(badge), (QList<QAccessible::Event> { QAccessible::ValueChanged, QAccessible::NameChanged }));
    QCOMPARE(iface->text(QAccessible::Name), QString());

    badge->setDisplayMode(InfoBadge::Value);
    badge->setAccessibleName(QStringLiteral("Unread"));
    // A name set by the application replaces the digits as the name; the number stays available as
    // the value.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Unread"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("12"));

    recorder.clear();
    // hide() must be a real change from visible to hidden, so the parent is shown first.
    parent.show();
    badge->hide();
    QVERIFY(recorder.eventsFor(&parent, { QAccessible::ObjectReorder }).size() >= 1);
}

ZUZEZUZA_TEST(InfoBadgeTest);
#include "tst_infobadge.moc"
