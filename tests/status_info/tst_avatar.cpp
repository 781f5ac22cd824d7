/*
 * Checks an avatar's sizes, initials, colours, presence badge and painting, partly through its
 * getters and partly through the pixels of the widget rendered without being shown. Data functions
 * feed the tests row by row, with enum values carried as int and cast back. Several pixel tests
 * paint white initials on black, so that a threshold on the red channel separates ink from
 * everything else. Theme and font scale are shared between avatars, so init() resets them before
 * each run.
 */
#include "TestRunner.h"

#include "../core/ThemeTestSupport.h"
#include "ContrastRatio.h"
#include "PaintProbe.h"
#include "ThemeTestSupport.h"

#include "core/Resources.h"
#include "status_info/Avatar.h"
#include "status_info/InfoBadge.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <climits>
#include <cmath>

using velora::VeloraElement;
using velora::status_info::Avatar;
using velora::status_info::InfoBadge;

namespace {

/// A 300 x 100 picture in three bands: red, green, blue, at the given device pixel ratio (its pixel
/// size scaled so that the bands keep their logical size at ratio 1).
QPixmap threeBands(qreal dpr)
{
    // The ratios used here give widths of 150, 300 and 600 pixels, which divide by three, so the
    // bands meet without a gap.
    const int w = qRound(300 * dpr);
    const int h = qRound(100 * dpr);
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 3, h, Qt::red);
    painter.fillRect(w / 3, 0, w / 3, h, Qt::green);
    painter.fillRect(2 * w / 3, 0, w - 2 * w / 3, h, Qt::blue);
    // The painter has to let go of the image before the image is turned into a pixmap.
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    // Set after painting, so that the bands above are laid out in device pixels. At ratio 2 the
    // 600 x 200 pixels then count as 300 x 100 again.
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

} // namespace

class AvatarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void defaults();
    void initialsFromName_data();
    void initialsFromName();
    void storedInitials_data();
    void storedInitials();
    void accessibleNameFollowsName();
    void backgroundByNameHash();
    void foregroundByContrast_data();
    void foregroundByContrast();
    void initialsReadOnEveryPaletteColour_data();
    void initialsReadOnEveryPaletteColour();
    void disabledLook();
    void presenceBadge_data();
    void presenceBadge();
    void sizeOutsideTheMembersIsItsOwnSide_data();
    void sizeOutsideTheMembersIsItsOwnSide();
    void presenceRingUsesSurfaceColour_data();
    void presenceRingUsesSurfaceColour();
    void presenceRingLeavesInitialsWhole_data();
    void presenceRingLeavesInitialsWhole();
    void smallInitialsLeaveRoomInTheFace_data();
    void smallInitialsLeaveRoomInTheFace();
    void initialsStayInsideTheFaceAtEveryFontScale_data();
    void initialsStayInsideTheFaceAtEveryFontScale();
    void imageCoversTheShape_data();
    void imageCoversTheShape();
};

void AvatarTest::initTestCase()
{
    velora::initializeResources();
}

// Runs before every test function and every data row, so that a theme or font scale set by one
// does not reach the next.
void AvatarTest::init()
{
    zuzezuza::test::resetThemeState();
}

void AvatarTest::defaults()
{
    Avatar avatar;
    QCOMPARE(avatar.objectName(), QStringLiteral("veloraAvatar"));
    QCOMPARE(avatar.avatarSize(), Avatar::Medium);
    QCOMPARE(avatar.size(), QSize(32, 32));
    QCOMPARE(avatar.sizeHint(), QSize(32, 32));
    QCOMPARE(avatar.shape(), Avatar::Circular);
    QCOMPARE(avatar.presence(), Avatar::None);
    // An invalid colour means that none was chosen; effectiveBackgroundColor() then works one out.
    QVERIFY(!avatar.backgroundColor().isValid());
    InfoBadge *badge = avatar.presenceBadge();
    QVERIFY(badge);
    QCOMPARE(badge->parentWidget(), &avatar);
    QCOMPARE(badge->objectName(), QStringLiteral("veloraAvatarPresenceBadge"));
    QCOMPARE(badge->displayMode(), InfoBadge::Dot);
    QVERIFY(badge->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Asked relative to the avatar: the avatar itself is not shown here, so isVisible() would be
    // false whatever the badge's own state.
    QVERIFY(!badge->isVisibleTo(&avatar));
    // No name, no initials, no image: the contact glyph on the accent.
    QCOMPARE(avatar.effectiveInitials(), QString());
    QCOMPARE(avatar.effectiveBackgroundColor(), avatar.themeColors().accentDefault);
    QVERIFY(zuzezuza::test::hasInk(zuzezuza::test::renderAlone(avatar)));

    QSignalSpy sizeSpy(&avatar, &Avatar::avatarSizeChanged);
    avatar.setAvatarSize(Avatar::ExtraLarge);
    // The same size twice: the second call changes nothing and must not emit, hence one signal
    // below.
    avatar.setAvatarSize(Avatar::ExtraLarge);
    QCOMPARE(sizeSpy.count(), 1);
    QCOMPARE(avatar.size(), QSize(56, 56));
    QCOMPARE(avatar.avatarExtent(), 56);
}

void AvatarTest::initialsFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QString>("initials");
    QTest::newRow("two words") << "alpha beta" << false << "AB";
    // A single word gives its first two letters, and the blanks around it do not count as words.
    QTest::newRow("one word with spaces") << "  alpha  " << false << "AL";
    // Words in the middle are passed over: first letter of the first word, first letter of the
    // last.
    QTest::newRow("first and last of three") << "alpha beta gamma" << false << "AG";
    // Right to left the initials stay in reading order: the text layout orders a right-to-left pair.
    QTest::newRow("right to left, Latin") << "alpha beta" << true << "AB";
    // The expected text is the first letter of each of the two words, in the order in which they
    // are stored.
    QTest::newRow("right to left, Arabic")
        << QString::fromUtf8("\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF \xD8\xB9\xD9\x84\xD9\x8A") << true
        << QString::fromUtf8("\xD9\x85\xD8\xB9");
    QTest::newRow("blank") << "   " << false << "";
    // Initials are counted in characters as a reader sees them. Cutting by QChar would split the
    // sequence and leave no room for the C of the second word.
    QTest::newRow("emoji sequence stays whole")
        << QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB coder") << false
        << QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB") + QStringLiteral("C");
    QTest::newRow("combining mark stays with its letter") << QString::fromUtf8("e\xCC\x81mile zola") << false
                                                          << QString::fromUtf8("E\xCC\x81Z");
}

void AvatarTest::initialsFromName()
{
    QFETCH(QString, name);
    QFETCH(bool, rightToLeft);
    QFETCH(QString, initials);
    Avatar avatar(name);
    // Set after construction, so the initials also have to be right when the direction changes
    // later.
    if (rightToLeft)
        avatar.setLayoutDirection(Qt::RightToLeft);
    QCOMPARE(avatar.effectiveInitials(), initials);
}

// Three stages of one value: what the caller passes, what initials() returns, and what is painted.
// The name in the test is "alpha beta", so AB in the last column means that the name was used.
void AvatarTest::storedInitials_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("effective");
    // Two characters are kept and their case is left alone, whereas initials taken from a name are
    // upper-cased.
    QTest::newRow("cut, not upper-cased") << "xyz" << "xy" << "xy";
    QTest::newRow("blanks fall back to the name") << "   " << "" << "AB";
    // Each emoji with its modifier counts as one character, so the two fill the limit and the
    // exclamation mark is cut.
    QTest::newRow("two emoji with modifiers")
        << QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xF0\x9F\x8E\x89!")
        << QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xF0\x9F\x8E\x89")
        << QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xF0\x9F\x8E\x89");
}

void AvatarTest::storedInitials()
{
    QFETCH(QString, given);
    QFETCH(QString, stored);
    QFETCH(QString, effective);
    Avatar avatar(QStringLiteral("alpha beta"));
    QSignalSpy spy(&avatar, &Avatar::initialsChanged);
    avatar.setInitials(given);
    QCOMPARE(avatar.initials(), stored);
    QCOMPARE(avatar.effectiveInitials(), effective);
    // Blank input is stored as an empty string, which is what the avatar started with, so there is
    // no change to signal.
    QCOMPARE(spy.count(), stored.isEmpty() ? 0 : 1);
}

void AvatarTest::accessibleNameFollowsName()
{
    Avatar avatar(QStringLiteral("alpha"));
    QCOMPARE(avatar.accessibleName(), QStringLiteral("alpha"));
    avatar.setName(QStringLiteral("beta"));
    QCOMPARE(avatar.accessibleName(), QStringLiteral("beta"));
    // From here on the caller's text wins. The accessible name follows the name only as long as
    // nobody has set another one.
    avatar.setAccessibleName(QStringLiteral("Profile"));
    avatar.setName(QStringLiteral("gamma"));
    QCOMPARE(avatar.accessibleName(), QStringLiteral("Profile"));
}

void AvatarTest::backgroundByNameHash()
{
    // The hash may differ between platforms: only the sameness is checked.
    Avatar first(QStringLiteral("Ada Lovelace"));
    Avatar second(QStringLiteral("Ada Lovelace"));
    QCOMPARE(first.effectiveBackgroundColor(), second.effectiveBackgroundColor());
    // The hash picks an entry of the theme's chart colours, so the result has to be one of them,
    // whichever it is.
    QVERIFY(first.themeColors().charts.contains(first.effectiveBackgroundColor()));

    first.setBackgroundColor(QColor(1, 2, 3));
    QCOMPARE(first.effectiveBackgroundColor(), QColor(1, 2, 3));
    // An invalid colour takes the override away and the colour from the name returns.
    first.setBackgroundColor(QColor());
    QCOMPARE(first.effectiveBackgroundColor(), second.effectiveBackgroundColor());

    // An empty palette or an invalid entry fall back.
    Avatar lonely;
    // Without a name there is nothing to hash, so the accent is used.
    QCOMPARE(lonely.effectiveBackgroundColor(), lonely.themeColors().accentDefault);
}

// Near-black or white is expected where one of them reads well, and pure black for a background on
// which both fall short of 4.5:1.
void AvatarTest::foregroundByContrast_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("foreground");
    QTest::newRow("light") << QColor(240, 240, 240) << QColor(20, 20, 20);
    QTest::newRow("yellow") << QColor(255, 220, 0) << QColor(20, 20, 20);
    // On this blue, white stands at about 10.6:1 and near-black at only 1.7:1.
    QTest::newRow("dark") << QColor(30, 60, 120) << QColor(Qt::white);
    // White reaches 4.0:1 on pure red, near-black 5.3:1.
    QTest::newRow("red") << QColor(255, 0, 0) << QColor(20, 20, 20);
    // Mid-grey: white 4.5:1 short by a little, near-black 4.1:1; black reaches 4.7:1.
    QTest::newRow("mid grey") << QColor(0x77, 0x77, 0x77) << QColor(Qt::black);
}

void AvatarTest::foregroundByContrast()
{
    QFETCH(QColor, background);
    QFETCH(QColor, foreground);
    Avatar avatar;
    QCOMPARE(avatar.effectiveForegroundColor(background), foreground);
    // A foreground set by the caller is taken as it is, even on the dark row, where it can hardly
    // be read.
    avatar.setForegroundColor(QColor(9, 9, 9));
    QCOMPARE(avatar.effectiveForegroundColor(background), QColor(9, 9, 9));
}

void AvatarTest::initialsReadOnEveryPaletteColour_data()
{
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(VeloraElement::Theme::Light);
    QTest::newRow("dark") << int(VeloraElement::Theme::Dark);
    QTest::newRow("high contrast") << int(VeloraElement::Theme::HighContrast);
}

// The initials on every colour a name can draw from the palette reach 4.5:1, as text must: the
// luminance threshold put white on green, blue, orange and pink fills at 2.6 to 4.0:1.
void AvatarTest::initialsReadOnEveryPaletteColour()
{
    QFETCH(int, theme);
    // Declared before the avatar, so that the avatar is built, painted and destroyed under this
    // theme.
    const zuzezuza::test::ThemeScope scope(theme);
    Avatar avatar;
    // Initials are set without a name, so the background comes only from the loop below and not
    // from a hash.
    avatar.setInitials(QStringLiteral("MW"));
    avatar.setAvatarSize(Avatar::ExtraLarge);
    const QList<QColor> palette = avatar.themeColors().charts;
    QVERIFY(!palette.isEmpty());
    // The middle half of the face, for a side of 56 the square from (14, 14) with 28 px a side. It
    // lies wholly within the circle. The transparent corners turn black in the RGB32 image and
    // would otherwise pass for high contrast.
    const QRect face(avatar.width() / 4, avatar.height() / 4, avatar.width() / 2, avatar.height() / 2);
    for (const QColor &colour : palette) {
        avatar.setBackgroundColor(colour);
        const QImage image = zuzezuza::test::renderAlone(avatar).convertToFormat(QImage::Format_RGB32);
        // The strongest contrast counts, because antialiased pixels at the edge of a letter are a
        // blend of text and fill and fall below the real value.
        const double contrast = zuzezuza::test::strongestContrast(image, face, colour);
        QVERIFY2(contrast >= 4.5,
            qPrintable(QStringLiteral("initials on %1 at %2:1").arg(colour.name()).arg(contrast, 0, 'f', 2)));
    }
}

void AvatarTest::disabledLook()
{
    Avatar avatar(QStringLiteral("alpha beta"));
    avatar.setBackgroundColor(QColor(30, 60, 120));
    avatar.setEnabled(false);
    // Disabled, the colour keeps its channels and only its alpha drops to 120.
    QCOMPARE(avatar.effectiveBackgroundColor(), QColor(30, 60, 120, 120));
    // The disabled text colour replaces the choice by contrast, which would give white on this
    // background.
    QCOMPARE(avatar.effectiveForegroundColor(QColor(30, 60, 120)), avatar.themeColors().textDisabled);

    avatar.setImage(threeBands(1.0));
    const QImage image = zuzezuza::test::renderAlone(avatar);
    // The image at opacity 0.55 over the translucent background: clearly not opaque green.
    const QColor centre = image.pixelColor(16, 16);
    QVERIFY(centre.alpha() < 250);
    QVERIFY(centre.green() > centre.red());

    // The composed photo face follows the enabled state back.
    avatar.setEnabled(true);
    QCOMPARE(zuzezuza::test::renderAlone(avatar).pixelColor(16, 16), QColor(Qt::green));
    // The green band has no red of its own, so any red at the centre is the new background showing
    // through the faded picture. A face composed for the old background would fail here only if it
    // lacked red, so this checks that the background is still blended in.
    avatar.setBackgroundColor(QColor(200, 0, 0));
    avatar.setEnabled(false);
    QVERIFY(zuzezuza::test::renderAlone(avatar).pixelColor(16, 16).red() > 0);
}

// Busy and do not disturb share one status. Offline alone carries a custom colour on top of its
// status.
void AvatarTest::presenceBadge_data()
{
    QTest::addColumn<int>("presence");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("customDisabled");
    QTest::newRow("available") << int(Avatar::Available) << int(InfoBadge::Success) << false;
    QTest::newRow("away") << int(Avatar::Away) << int(InfoBadge::Caution) << false;
    QTest::newRow("busy") << int(Avatar::Busy) << int(InfoBadge::Critical) << false;
    QTest::newRow("do not disturb") << int(Avatar::DoNotDisturb) << int(InfoBadge::Critical) << false;
    QTest::newRow("offline") << int(Avatar::Offline) << int(InfoBadge::Attention) << true;
}

void AvatarTest::presenceBadge()
{
    QFETCH(int, presence);
    QFETCH(int, status);
    QFETCH(bool, customDisabled);
    Avatar avatar;
    // From offline first, so that a stale custom colour would show.
    avatar.setPresence(Avatar::Offline);
    avatar.setPresence(Avatar::PresenceStatus(presence));
    InfoBadge *badge = avatar.presenceBadge();
    QVERIFY(badge->isVisibleTo(&avatar));
    QCOMPARE(int(badge->status()), status);
    // An invalid colour means no custom one: coming from offline, the other rows have to clear it.
    QCOMPARE(badge->customBackgroundColor(), customDisabled ? avatar.themeColors().textDisabled : QColor());
    // The badge sits flush in the bottom corner: 32 - 12 = 20. A ring of 2 px on either side
    // leaves 12 - 4 = 8 for the dot.
    QCOMPARE(badge->geometry(), QRect(20, 20, 12, 12));
    QCOMPARE(badge->beaconDiameter(), 8);

    avatar.setAvatarSize(Avatar::Small);
    // An existing badge follows a change of size: 24 - 10 = 14 here, and 56 - 14 = 42 for the
    // largest.
    QCOMPARE(badge->geometry(), QRect(14, 14, 10, 10));
    avatar.setAvatarSize(Avatar::ExtraLarge);
    QCOMPARE(badge->geometry(), QRect(42, 42, 14, 14));
    QCOMPARE(badge->beaconDiameter(), 10);

    avatar.setPresence(Avatar::None);
    // The badge is hidden and not deleted, so the pointer taken above stays valid.
    QVERIFY(!badge->isVisibleTo(&avatar));
}

// The badge has three sizes and does not scale with the side: it stays at 10 even for a side of 0
// and at 14 even for the largest side.
void AvatarTest::sizeOutsideTheMembersIsItsOwnSide_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("badge");
    QTest::newRow("20: below the small badge bound") << 20 << 20 << 10;
    QTest::newRow("36: between the members") << 36 << 36 << 12;
    QTest::newRow("48") << 48 << 48 << 14;
    QTest::newRow("huge: bounded side") << INT_MAX << 16384 << 14;
    QTest::newRow("negative: no side") << -5 << 0 << 10;
}

// The size's value is the side in pixels, member or not: it is stored as given and lays out and paints
// by the same rules, its side bounded to what a screen shows.
void AvatarTest::sizeOutsideTheMembersIsItsOwnSide()
{
    QFETCH(int, size);
    QFETCH(int, side);
    QFETCH(int, badge);
    Avatar avatar(QStringLiteral("Alpha Beta"));
    avatar.setPresence(Avatar::Available);
    QSignalSpy changed(&avatar, &Avatar::avatarSizeChanged);
    avatar.setAvatarSize(Avatar::AvatarSize(size));
    // The value is kept exactly as given, even -5 or INT_MAX. Only the extent derived from it is
    // bounded.
    QCOMPARE(int(avatar.avatarSize()), size);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(avatar.avatarExtent(), side);
    QCOMPARE(avatar.sizeHint(), QSize(side, side));
    QCOMPARE(avatar.size(), QSize(side, side));
    QCOMPARE(avatar.presenceBadge()->size(), QSize(badge, badge));
    // A side of 0 would give a null image, and one of 16384 would need 16384 x 16384 x 4 bytes, a
    // full gibibyte, so only small faces are painted.
    if (side > 0 && side <= 64)
        QVERIFY(!zuzezuza::test::renderAlone(avatar).isNull());
}

// The last row turns the layout round after the badge has been placed, so that a badge positioned
// only once would be found on the wrong side.
void AvatarTest::presenceRingUsesSurfaceColour_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("switched");
    QTest::newRow("left to right") << false << false;
    QTest::newRow("right to left") << true << false;
    QTest::newRow("switched to right to left") << true << true;
}

void AvatarTest::presenceRingUsesSurfaceColour()
{
    QFETCH(bool, rightToLeft);
    QFETCH(bool, switched);
    // Parents are declared before the avatar, so the avatar is destroyed first and no parent tries
    // to delete an object on the stack.
    QWidget card;
    card.setProperty("veloraSurfaceColor", QColor(10, 200, 30));
    // Has no surface colour of its own, so the search has to go past the direct parent up to the
    // card.
    QWidget inner(&card);
    if (rightToLeft && !switched)
        card.setLayoutDirection(Qt::RightToLeft);
    Avatar avatar(QStringLiteral("alpha beta"), &inner);
    QCOMPARE(avatar.surroundingSurfaceColor(), QColor(10, 200, 30));
    avatar.setAvatarSize(Avatar::ExtraLarge);
    avatar.setPresence(Avatar::Available);
    // Set on the card, not on the avatar: the direction reaches the avatar and its badge through
    // inheritance.
    if (switched)
        card.setLayoutDirection(Qt::RightToLeft);
    // The 14 px badge in the trailing bottom corner, at (42, 42) or right to left at (0, 42): a 2 px
    // ring of the surface around its 10 px dot.
    QCOMPARE(avatar.presenceBadge()->geometry(), QRect(rightToLeft ? 0 : 42, 42, 14, 14));
    // Mirrors a column of the 56 px face: 43 becomes 12 and 49 becomes 6. Both pairs hit the same
    // parts of the badge, the ring's inner column and the middle of the dot.
    const auto at = [rightToLeft](int x) { return rightToLeft ? 55 - x : x; };
    const QImage image = zuzezuza::test::renderAlone(avatar);
    QVERIFY(zuzezuza::test::closeColor(image.pixelColor(at(43), 49), QColor(10, 200, 30), 4));
    QVERIFY(zuzezuza::test::closeColor(image.pixelColor(at(49), 49), avatar.themeColors().systemSuccess, 4));

    // No ancestor names a surface, so the canvas colour of the theme stands in.
    Avatar plain;
    QCOMPARE(plain.surroundingSurfaceColor(), plain.themeColors().bgCanvas);
}

// Six combinations of size and letters, each in both directions. The small face appears three
// times, as letters of different width have the least room there.
void AvatarTest::presenceRingLeavesInitialsWhole_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rightToLeft");
    for (const bool rightToLeft : { false, true }) {
        const char *direction = rightToLeft ? ", right to left" : "";
        QTest::addRow("small%s", direction)
            << int(Avatar::Small) << QStringLiteral("Alpha Beta") << rightToLeft;
        QTest::addRow("small, square letters%s", direction)
            << int(Avatar::Small) << QStringLiteral("Gamma Delta") << rightToLeft;
        QTest::addRow("small, wide letters%s", direction)
            << int(Avatar::Small) << QStringLiteral("Mary Williams") << rightToLeft;
        QTest::addRow("medium%s", direction)
            << int(Avatar::Medium) << QStringLiteral("Alpha Beta") << rightToLeft;
        QTest::addRow("large%s", direction)
            << int(Avatar::Large) << QStringLiteral("Alpha Beta") << rightToLeft;
        QTest::addRow("extra large%s", direction)
            << int(Avatar::ExtraLarge) << QStringLiteral("Alpha Beta") << rightToLeft;
    }
}

void AvatarTest::presenceRingLeavesInitialsWhole()
{
    QFETCH(int, size);
    QFETCH(QString, name);
    QFETCH(bool, rightToLeft);
    // White letters on black, inside a black surface: the ring is invisible and every white pixel
    // is ink of the initials, so the ring covering a letter shows as fewer white pixels.
    QWidget card;
    // Has to be set before the avatar is painted, as the ring takes its colour from here.
    card.setProperty("veloraSurfaceColor", QColor(Qt::black));
    if (rightToLeft)
        card.setLayoutDirection(Qt::RightToLeft);
    Avatar avatar(name, &card);
    avatar.setAvatarSize(Avatar::AvatarSize(size));
    avatar.setBackgroundColor(Qt::black);
    avatar.setForegroundColor(Qt::white);
    // The dot is made transparent because a colour with much red in it would be counted as ink.
    avatar.presenceBadge()->setBadgeOpacity(0.0);
    // Renders afresh on each call, so the same count can be taken before and after the badge
    // appears. Faint antialiased pixels fall below the threshold and are left out.
    const auto whitePixels = [&avatar] {
        const QImage image = zuzezuza::test::renderAlone(avatar);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += qRed(image.pixel(x, y)) > 160 ? 1 : 0;
        }
        return count;
    };
    const int alone = whitePixels();
    // Without this an avatar that paints no initials would pass, with zero equal to zero.
    QVERIFY(alone > 0);
    avatar.setPresence(Avatar::Busy);
    // The number of pixels is compared and not the image, because the initials may move aside for
    // the ring as long as they lose nothing.
    QCOMPARE(whitePixels(), alone);
}

void AvatarTest::smallInitialsLeaveRoomInTheFace_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("round letters") << QStringLiteral("Olga Quinn");
    QTest::newRow("wide letters") << QStringLiteral("Mary Williams");
}

// On the smallest face two capitals of the smallest role ran from edge to edge of the circle.
void AvatarTest::smallInitialsLeaveRoomInTheFace()
{
    QFETCH(QString, name);
    Avatar avatar(name);
    avatar.setAvatarSize(Avatar::Small);
    avatar.setBackgroundColor(Qt::black);
    avatar.setForegroundColor(Qt::white);
    const QImage image = zuzezuza::test::renderAlone(avatar);
    // Starts as a null rectangle, which a union ignores, so it grows into the bounds of the ink
    // alone.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qRed(image.pixel(x, y)) > 160)
                ink |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!ink.isEmpty());
    // For the 24 px face 0.6 x 24 = 14.4, rounded up to 15, plus one pixel for antialiasing: at
    // most 16 px of ink.
    QVERIFY2(ink.width() <= int(std::ceil(0.6 * avatar.width())) + 1,
        qPrintable(QStringLiteral("%1 px of ink across a %2 px face").arg(ink.width()).arg(avatar.width())));
    // Three free columns on either side: on 24 px the ink has to lie within columns 3 to 20.
    QVERIFY(ink.left() >= 3 && ink.right() <= avatar.width() - 4);
}

// All combinations of two scales, four sizes, two shapes and presence on or off: 2 x 4 x 2 x 2 =
// 32 rows.
void AvatarTest::initialsStayInsideTheFaceAtEveryFontScale_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("fontScale");
    QTest::addColumn<bool>("presence");
    const std::pair<const char *, Avatar::AvatarSize> sizes[] = { { "small", Avatar::Small },
        { "medium", Avatar::Medium }, { "large", Avatar::Large }, { "extra large", Avatar::ExtraLarge } };
    for (const double scale : { 1.0, 2.0 }) {
        for (const auto &[name, size] : sizes) {
            for (const bool presence : { false, true }) {
                const char *dot = presence ? ", with presence" : "";
                QTest::addRow("%s at font scale %g%s", name, scale, dot)
                    << int(size) << int(Avatar::Circular) << scale << presence;
                QTest::addRow("%s square at font scale %g%s", name, scale, dot)
                    << int(size) << int(Avatar::Square) << scale << presence;
            }
        }
    }
}

// The face keeps its side at every font scale while the text roles grow with it: wide initials at
// twice the text size ran over the circle's edge, and further where they make way for the presence
// ring. Every pixel of their ink stays inside the outline.
void AvatarTest::initialsStayInsideTheFaceAtEveryFontScale()
{
    QFETCH(int, size);
    QFETCH(int, shape);
    QFETCH(double, fontScale);
    QFETCH(bool, presence);
    // Set on the shared registry before the avatar is built; init() puts it back before the next
    // row.
    velora::ThemeRegistry::instance().setFontScale(fontScale);
    // Inside a black surface the ring is black too, so that every white pixel is ink of the initials.
    QWidget card;
    card.setProperty("veloraSurfaceColor", QColor(Qt::black));
    Avatar avatar(QStringLiteral("Mary Williams"), &card);
    avatar.setAvatarSize(Avatar::AvatarSize(size));
    avatar.setShape(Avatar::AvatarShape(shape));
    avatar.setBackgroundColor(Qt::black);
    avatar.setForegroundColor(Qt::white);
    if (presence) {
        avatar.setPresence(Avatar::Away);
        avatar.presenceBadge()->setBadgeOpacity(0.0);
    }
    const QImage image = zuzezuza::test::renderAlone(avatar);
    const double side = avatar.width();
    // Inside the outline, a pixel wide on the face's edge.
    const QRectF inner = QRectF(0, 0, side, side).adjusted(1, 1, -1, -1);
    // A circle takes half the inset width, so a 24 px face has an inner square of 22 and a radius
    // of 11. A square takes the theme's control radius less half a pixel, kept from going below
    // zero.
    const double radius
        = shape == Avatar::Square ? std::max(0.0, avatar.themeRadius().control - 0.5) : inner.width() / 2;
    QPainterPath face;
    face.addRoundedRect(inner, radius, radius);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qRed(image.pixel(x, y)) <= 160)
                continue;
            ++ink;
            // The centre of the pixel is tested, not its corner. On a 24 px circle the centre of
            // pixel (1, 12) is about 10.5 from the middle and inside the radius of 11, while that
            // of pixel (0, 12) is 11.5 away and outside.
            QVERIFY2(face.contains(QPointF(x + 0.5, y + 0.5)),
                qPrintable(QStringLiteral("ink at (%1, %2) on the edge of a %3 px face").arg(x).arg(y).arg(side)));
        }
    }
    // With no ink at all the loop above would check nothing and the test would pass.
    QVERIFY(ink > 0);
}

// The ratio of the picture and that of the target vary separately: the first must not change how
// large the picture appears, the second only makes the rendered image larger.
void AvatarTest::imageCoversTheShape_data()
{
    QTest::addColumn<qreal>("imageRatio");
    QTest::addColumn<qreal>("targetRatio");
    QTest::newRow("plain") << 1.0 << 1.0;
    QTest::newRow("high-dpi image") << 2.0 << 1.0;
    QTest::newRow("image ratio below 1") << 0.5 << 1.0;
    QTest::newRow("high-dpi target") << 1.0 << 2.0;
}

void AvatarTest::imageCoversTheShape()
{
    QFETCH(qreal, imageRatio);
    QFETCH(qreal, targetRatio);
    Avatar avatar;
    avatar.setShape(Avatar::Square);
    avatar.setImage(threeBands(imageRatio));
    const QImage image = zuzezuza::test::renderAlone(avatar, targetRatio);
    // Centred and cropped on the long side: only the green middle band shows, edge to edge.
    const int last = image.width() - 1;
    const int middle = image.height() / 2;
    // At a side of 32 the picture is scaled to 96 x 32 and its middle 32 columns are kept, which
    // is just the green band. The samples stay two pixels off the edges, where smoothing mixes in
    // the neighbouring bands.
    for (int x : { 2, image.width() / 2, last - 2 }) {
        const QColor c = image.pixelColor(x, middle);
        QVERIFY2(c.green() > 200 && c.red() < 40 && c.blue() < 40,
            qPrintable(QStringLiteral("x %1: %2").arg(x).arg(c.name(QColor::HexArgb))));
    }

    // Round, the picture stays inside the circle: the corners keep nothing of it.
    avatar.setShape(Avatar::Circular);
    const QImage round = zuzezuza::test::renderAlone(avatar, targetRatio);
    // The centre of pixel (1, 1) is about 20.5 from the middle of a 32 px face, beyond the radius
    // of 16, so nothing may be painted there.
    QCOMPARE(qAlpha(round.pixel(1, 1)), 0);
    QCOMPARE(qAlpha(round.pixel(last - 1, last - 1)), 0);
    QVERIFY(round.pixelColor(round.width() / 2, middle).green() > 200);
}

ZUZEZUZA_TEST(AvatarTest);
#include "tst_avatar.moc"
