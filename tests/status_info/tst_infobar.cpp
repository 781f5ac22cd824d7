/*
 * Checks InfoBar through its public interface and, by way of InfoBarPrivate, through its labels,
 * badge and close button. The tests cover geometry, the closing sequence, the ownership of the
 * action widget, rendered colours, and accessibility events and actions. Many start from Host, a
 * shown window whose bar has its default hint of 600 by 50, which lets positions be written as
 * fixed numbers. Colour tests render the bar into an image and sample it; event tests create the
 * recorder after the set-up, so that only later calls are compared.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"
#include "ContrastRatio.h"
#include "ThemeTestSupport.h"

#include "basicinput/Button.h"
#include "core/Resources.h"
#include "status_info/InfoBar.h"
#include "status_info/InfoBar_p.h"
#include "status_info/StatusPresentationAccessibility_p.h"
#include "textfields/Label.h"

#include <QtCore/QHash>
#include <QtGui/QAccessible>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

using velora::status_info::InfoBar;
using velora::status_info::InfoBarPrivate;
using zuzezuza::test::AccessibilityEventRecorder;
namespace detail = velora::status_info::detail;

namespace {

// The labels, the close button, badgeRect() and contentRight() are reached only through this
// private object, so a change to those members also touches the tests below.
InfoBarPrivate *priv(InfoBar &bar)
{
    return InfoBarPrivate::get(&bar);
}

// An action widget whose size hint is fixed, so that heights can be computed by hand.
class FixedHintWidget : public QWidget
{
public:
    explicit FixedHintWidget(QSize hint, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_hint(hint)
    { }
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

// A solid block standing in for an action button, so that its rows can be found in a rendering.
class SolidHintWidget : public FixedHintWidget
{
public:
    using FixedHintWidget::FixedHintWidget;

protected:
    // Filling the whole rectangle gives every row of the block ink, its first and last included,
    // so the scan for the column's edges finds its true height.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::magenta); }
};

// A shown window holding one bar at its size hint.
struct Host
{
    Host()
    {
        // The bar is created before the window is shown, so it becomes visible with it; a child
        // added to a visible window would stay hidden until shown itself.
        bar = new InfoBar(&window);
        window.resize(700, 300);
        window.show();
        // No layout manages the bar, so it gets its size here, and a test that needs another size
        // calls resize() itself.
        bar->resize(bar->sizeHint());
    }
    QWidget window;
    // The window owns the bar as its parent. A test may delete the bar early, since a dying child
    // leaves its parent's list and is not deleted twice.
    InfoBar *bar = nullptr;
};

} // namespace

class InfoBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void defaultsAndSizeHints();
    void metricSettersIgnoreOrClamp_data();
    void metricSettersIgnoreOrClamp();
    void multiLineHeight_data();
    void multiLineHeight();
    void multiLineColumnCentredInSpareHeight_data();
    void multiLineColumnCentredInSpareHeight();
    void singleLineGeometry();
    void longTitleLeavesTheMessageItsShare_data();
    void longTitleLeavesTheMessageItsShare();
    void iconAndCloseButtonFreeTheirSpace();
    void barTakesTheWidthItsLayoutOffers_data();
    void barTakesTheWidthItsLayoutOffers();
    void closeButtonClick();
    void closeButtonIgnoredWhenDisabledOrNotClosable();
    void slotOfIsOpenChangedSuppressesClosed();
    void actionWidgetReplacement();
    void actionWidgetDestroyedElsewhere();
    void actionWidgetRefusesParentCycle();
    void severityOutsideTheMembers();
    void disabledBarPaintsDisabledColours();
    void disabledGlyphReadsOnItsBadge_data();
    void disabledGlyphReadsOnItsBadge();

    void announcements_data();
    void announcements();
    void openEventsInOrder();
    void contentChangesOfClosedOrNamedBar();
    void closedBarHasNoChildrenNorActions();
    void semanticChildren();
    void dismissAction();
    void dismissRefused_data();
    void dismissRefused();
};

void InfoBarTest::initTestCase()
{
    velora::initializeResources();
    // Qt drops accessibility updates while accessibility is inactive, so without this call the
    // recorders could stay empty.
    QAccessible::setActive(true);
}

void InfoBarTest::defaultsAndSizeHints()
{
    InfoBar bar;
    QVERIFY(bar.isOpen());
    QVERIFY(bar.isClosable());
    QVERIFY(bar.isIconVisible());
    QVERIFY(bar.singleLine());
    QCOMPARE(bar.severity(), InfoBar::Informational);
    // Left 15, top 13, right 15, bottom 15: the positions and heights worked out in the tests
    // below build on these margins.
    QCOMPARE(bar.contentMargins(), QMargins(15, 13, 15, 15));
    QCOMPARE(bar.sizeHint(), QSize(600, 50));
    QCOMPARE(bar.minimumSizeHint(), QSize(240, 50));
    QCOMPARE(bar.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(bar.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(priv(bar)->closeButton->objectName(), QStringLiteral("InfoBarCloseButton"));
    // The button starts with a default name from the detail namespace; the setter below replaces
    // it.
    QCOMPARE(priv(bar)->closeButton->accessibleName(), detail::infoBarDismissAccessibleName());

    bar.setCloseButtonAccessibleName(QStringLiteral("Hide"));
    QCOMPARE(priv(bar)->closeButton->accessibleName(), QStringLiteral("Hide"));

    // A closed bar is hidden and asks for no room, so it leaves no gap of its own size in a
    // layout.
    bar.setIsOpen(false);
    QCOMPARE(bar.sizeHint(), QSize(0, 0));
    QCOMPARE(bar.minimumSizeHint(), QSize(0, 0));
    QVERIFY(bar.isHidden());
}

// Two rules for bad numbers: a width, height or size of zero or less is ignored without a signal,
// while a negative radius, spacing or inset is stored as 0 and signalled. Setting the present
// value again is silent.
void InfoBarTest::metricSettersIgnoreOrClamp_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("signalled");

    QTest::newRow("preferredWidth 0 ignored") << QByteArray("preferredWidth") << 0 << 600 << false;
    QTest::newRow("preferredWidth 320") << QByteArray("preferredWidth") << 320 << 320 << true;
    QTest::newRow("singleLineHeight -1 ignored") << QByteArray("singleLineHeight") << -1 << 50 << false;
    QTest::newRow("closeButtonSize 0 ignored") << QByteArray("closeButtonSize") << 0 << 32 << false;
    QTest::newRow("severityIconSize 24") << QByteArray("severityIconSize") << 24 << 24 << true;
    QTest::newRow("cornerRadius -4 clamped") << QByteArray("cornerRadius") << -4 << 0 << true;
    QTest::newRow("iconTextSpacing -1 clamped") << QByteArray("iconTextSpacing") << -1 << 0 << true;
    QTest::newRow("inset -3 clamped") << QByteArray("severityIconBackgroundInset") << -3 << 0 << true;
    QTest::newRow("equal value silent") << QByteArray("titleMessageSpacing") << 12 << 12 << false;
}

void InfoBarTest::metricSettersIgnoreOrClamp()
{
    QFETCH(QByteArray, property);
    QFETCH(int, value);
    QFETCH(int, stored);
    QFETCH(bool, signalled);

    InfoBar bar;
    // Writing, reading and the notify signal all go through the meta-object, so one body serves
    // every row. The name in the row must match the property exactly, as an unknown one gives an
    // invalid QMetaProperty.
    const QMetaProperty meta = bar.metaObject()->property(bar.metaObject()->indexOfProperty(property));
    QSignalSpy spy(&bar, meta.notifySignal());
    meta.write(&bar, value);
    QCOMPARE(meta.read(&bar).toInt(), stored);
    QCOMPARE(spy.size(), signalled ? 1 : 0);
    // The signal must carry the stored number, not the requested one: for cornerRadius -4 it
    // reports 0.
    if (signalled)
        QCOMPARE(spy.first().first().toInt(), stored);
}

void InfoBarTest::multiLineHeight_data()
{
    // An action height of 0 stands for a bar without an action widget.
    QTest::addColumn<int>("actionHeight");
    QTest::addColumn<int>("expected");
    // max(110, 13 + 20 + 15) and max(158, 13 + 20 + 15 + 32 + 12).
    QTest::newRow("no action") << 0 << 110;
    // The content adds up to only 92 px here, so the minimum of 158 wins.
    QTest::newRow("action 32") << 32 << 158;
    // Above the minimum the content decides: 13 + 20 + 15 + 120 + 12.
    QTest::newRow("action 120") << 120 << 180;
}

void InfoBarTest::multiLineHeight()
{
    QFETCH(int, actionHeight);
    QFETCH(int, expected);
    InfoBar bar;
    bar.setSingleLine(false);
    if (actionHeight > 0)
        bar.setActionWidget(new FixedHintWidget(QSize(80, actionHeight)));
    QCOMPARE(bar.sizeHint(), QSize(600, expected));
    // The minimum hint does not follow the rows: it stays at 50 px although the bar asks for 110
    // or more.
    QCOMPARE(bar.minimumSizeHint(), QSize(240, 50));

    // A long message wraps and grows the bar beyond the minimum.
    bar.setMessage(QString(QStringLiteral("A message that wraps over several lines. ")).repeated(20));
    QVERIFY(bar.sizeHint().height() > expected);
}

void InfoBarTest::multiLineColumnCentredInSpareHeight_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("actionHeight");
    // A positive height is forced on the bar; -1 leaves it at its own size hint.
    QTest::addColumn<int>("height");
    // The minimum heights leave the short bars 42 and 47 px taller than their lines; the long message
    // fills its bar, which keeps the top margin.
    QTest::newRow("one line") << QStringLiteral("Reconnect to continue.") << 0 << 110;
    QTest::newRow("one line and action") << QStringLiteral("Reconnect to continue.") << 32 << 158;
    QTest::newRow("no message and action") << QString() << 32 << 158;
    QTest::newRow("long message and action")
        << QString(QStringLiteral("A message that wraps over several lines. ")).repeated(12) << 32 << -1;
    // A layout may make the bar taller than it asks for.
    QTest::newRow("stretched by a layout") << QStringLiteral("Reconnect to continue.") << 32 << 260;
}

void InfoBarTest::multiLineColumnCentredInSpareHeight()
{
    QFETCH(QString, message);
    QFETCH(int, actionHeight);
    QFETCH(int, height);
    Host host;
    InfoBar &bar = *host.bar;
    bar.setSingleLine(false);
    bar.setTitle(QStringLiteral("Restart required"));
    bar.setMessage(message);
    if (actionHeight > 0)
        bar.setActionWidget(new SolidHintWidget(QSize(96, actionHeight)));
    // The resize comes last, because the size hint depends on the title, message and action set
    // above.
    bar.resize(600, height > 0 ? height : bar.sizeHint().height());
    // A minimum height on the widget would silently enlarge the requested size and spoil the
    // margins measured below.
    if (height > 0)
        QCOMPARE(bar.height(), height);

    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    // An opaque ground gives translucent colours a fixed result, so equal paint yields equal
    // pixels and can be compared exactly.
    image.fill(bar.themeColors().bgSolid);
    // Only DrawChildren is passed, without DrawWindowBackground, so the window's background is not
    // painted over the fill.
    bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Ink is anything unlike the tint, left of the close button and inside the border.
    const QRgb tint = image.pixel(5, bar.height() / 2);
    const int inkRight = priv(bar)->contentRight();
    const auto rowHasInk = [&](int y) {
        for (int x = 2; x < inkRight; ++x) {
            if (image.pixel(x, y) != tint)
                return true;
        }
        return false;
    };
    // The scan runs from the top down and then from the bottom up, skipping two rows at each edge.
    // Without any ink, first ends at 108 and last stays at 107 in a 110 px bar, which gives 108
    // above and 2 below, so an empty rendering fails.
    int first = 2;
    while (first < bar.height() - 2 && !rowHasInk(first))
        ++first;
    int last = bar.height() - 3;
    while (last > first && !rowHasInk(last))
        --last;
    const int above = first;
    // Counts the rows below the last ink: with a height of 110 and ink down to row 64, 110 - 1 -
    // 64 = 45.
    const int below = bar.height() - 1 - last;
    // The margins differ by 2 and a line's descent lies in its row: a few pixels either way, where the
    // column hung from the top margin left 45 px more below it than above it.
    QVERIFY2(
        std::abs(above - below) <= 8, qPrintable(QStringLiteral("%1 above, %2 below").arg(above).arg(below)));

    // The badge and the close button stay level with the title.
    const QRect title = priv(bar)->titleLabel->geometry();
    // The two follow the title, not the middle of the bar, so they have to move with it when the
    // column is centred.
    QCOMPARE(priv(bar)->badgeRect().center().y(), title.center().y());
    QCOMPARE(priv(bar)->closeButton->geometry().center().y(), title.center().y());
    // At its own hint the bar with the long message has no spare height, so the title starts
    // exactly at the top margin.
    if (height < 0)
        QCOMPARE(title.top(), bar.contentMargins().top());
}

void InfoBarTest::singleLineGeometry()
{
    Host host;
    InfoBar &bar = *host.bar;
    bar.setTitle(QStringLiteral("Title"));
    bar.setMessage(QStringLiteral("Message"));
    auto *title = priv(bar)->titleLabel.data();
    auto *message = priv(bar)->messageLabel.data();
    // Content left 15 + 13 + 16; the close button at 600 - 15 - 32, text up to 12 before it.
    QCOMPARE(title->geometry().topLeft(), QPoint(44, 15));
    // Each item is centred by its own height in the 50 px row: the 20 px title starts at (50 - 20)
    // / 2 = 15, this 32 px button at 9 and the 24 px action below at 13.
    QCOMPARE(priv(bar)->closeButton->geometry(), QRect(553, 9, 32, 32));
    // QRect::right() is the last column inside the rectangle, so 1 is added to reach the first
    // column after it; 12 is the spacing between title and message.
    QCOMPARE(message->geometry().left(), title->geometry().right() + 1 + 12);
    QCOMPARE(message->geometry().right() + 1, 541);

    auto *action = new FixedHintWidget(QSize(90, 24));
    bar.setActionWidget(action);
    // The action takes the right end of the text area, from 541 - 90 = 451, and the message gives
    // way to 451 - 8 = 443.
    QCOMPARE(action->geometry(), QRect(541 - 90, 13, 90, 24));
    QCOMPARE(message->geometry().right() + 1, 541 - 90 - 8);
}

void InfoBarTest::longTitleLeavesTheMessageItsShare_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // A width of 0 means that the row has no action widget.
    QTest::addColumn<int>("actionWidth");

    const QString longTitle
        = QStringLiteral("Die Synchronisierung Ihrer Kontoeinstellungen ist fehlgeschlagen, "
                         "weil der Server vorübergehend nicht erreichbar war");
    const QString longMessage
        = QStringLiteral("Überprüfen Sie Ihre Netzwerkverbindung und versuchen Sie es "
                         "später noch einmal, oder wenden Sie sich an den Administrator");
    QTest::newRow("both long") << longTitle << longMessage << 0;
    QTest::newRow("both long, with an action") << longTitle << longMessage << 90;
    QTest::newRow("long title, short message") << longTitle << QStringLiteral("Erneut versuchen") << 0;
    QTest::newRow("short title, long message") << QStringLiteral("Fehler") << longMessage << 0;
    QTest::newRow("long title alone") << longTitle << QString() << 0;
}

// A single line of a title and a message too long for it both: the title is elided, not the message
// lost, and the line holds them side by side.
void InfoBarTest::longTitleLeavesTheMessageItsShare()
{
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(int, actionWidth);

    Host host;
    InfoBar &bar = *host.bar;
    FixedHintWidget *action = actionWidth > 0 ? new FixedHintWidget(QSize(actionWidth, 24)) : nullptr;
    // Rows without an action pass null, which leaves the slot empty.
    bar.setActionWidget(action);
    bar.setTitle(title);
    bar.setMessage(message);
    auto *titleLabel = priv(bar)->titleLabel.data();
    auto *messageLabel = priv(bar)->messageLabel.data();
    // Label widths are whole pixels, so a fractional advance is rounded up; rounding down could
    // cut the last letter.
    const int titleAdvance = int(std::ceil(QFontMetricsF(titleLabel->font()).horizontalAdvance(title)));
    const int messageAdvance = int(std::ceil(QFontMetricsF(messageLabel->font()).horizontalAdvance(message)));
    // Text runs from 44 to 541 (badge and close button), less the action widget and its gap.
    const int textRight = 541 - (actionWidth > 0 ? actionWidth + 8 : 0);
    // Room for the letters alone: 541 - 44 - 12 = 485 for two texts, 387 beside a 90 px action and
    // its gap, and 497 for a title without a message, which needs no spacing.
    const int room = textRight - 44 - (message.isEmpty() ? 0 : 12);
    // A precondition for the checks below: only texts that overflow the line force it to be shared
    // out. Shorter texts or another font can break it.
    QVERIFY(titleAdvance + messageAdvance > room);

    const QRect titleRect = titleLabel->geometry();
    const QRect messageRect = messageLabel->geometry();
    QCOMPARE(titleRect.left(), 44);
    if (message.isEmpty()) {
        // A title alone gets the whole line up to the gap before the close button.
        QCOMPARE(titleRect.right() + 1, 541);
    } else {
        QCOMPARE(messageRect.left(), titleRect.right() + 1 + 12);
        QCOMPARE(messageRect.right() + 1, textRight);
        // The message keeps half of the line, or all it needs when that is less.
        QVERIFY2(messageRect.width() >= std::min(messageAdvance, room / 2),
            qPrintable(QStringLiteral("message %1 of %2").arg(messageRect.width()).arg(room)));
        // The title gets what the message leaves: with 485 px of room and a long message, 485 -
        // 242 = 243 at the most. A short title keeps its own advance and the message takes the
        // rest.
        QCOMPARE(titleRect.width(), std::min(titleAdvance, room - std::min(messageAdvance, room / 2)));
    }
    // A title cut short ends in an ellipsis rather than mid-letter.
    QCOMPARE(titleLabel->isTextElided(), titleRect.width() < titleAdvance);
    // Eliding changes only what is shown; the label still returns the whole title.
    QCOMPARE(titleLabel->text(), title);
    if (action)
        QCOMPARE(action->geometry(), QRect(541 - actionWidth, 13, actionWidth, 24));
}

// The window widths lie on either side of the bar's 600 px wish, so the bar has to grow in one row
// and shrink in the other, in both line modes.
void InfoBarTest::barTakesTheWidthItsLayoutOffers_data()
{
    QTest::addColumn<bool>("singleLine");
    QTest::addColumn<int>("windowWidth");
    QTest::newRow("one row, wider than its wish") << true << 900;
    QTest::newRow("one row, narrower") << true << 320;
    QTest::newRow("several rows, wider than its wish") << false << 900;
    QTest::newRow("several rows, narrower") << false << 320;
}

// A bar in a page's layout: held at its 600 px wish it elided its message beside 278 px of free room.
// It takes the width offered; the message is whole where it fits, elided in one row or wrapped onto
// more rows, as tall as they need, where it does not.
void InfoBarTest::barTakesTheWidthItsLayoutOffers()
{
    QFETCH(bool, singleLine);
    QFETCH(int, windowWidth);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new InfoBar;
    bar->setSingleLine(singleLine);
    bar->setSeverity(InfoBar::Error);
    bar->setTitle(QStringLiteral("Sync failed"));
    bar->setMessage(
        QStringLiteral("The server could not be reached; the changes stay on this device for now."));
    // Adding the bar to the layout makes the window its parent and owner.
    layout->addWidget(bar);
    // The stretch takes the spare height of the window. Without it the layout could stretch the
    // bar, and its height would no longer equal heightForWidth() at the end.
    layout->addStretch(1);
    window.resize(windowWidth, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The width on offer is the window's inner width less the layout's margins, computed here
    // because the margins depend on the style.
    const int offered = window.contentsRect().width() - layout->contentsMargins().left()
        - layout->contentsMargins().right();
    // The layout may still be settling after the window is exposed, so this comparison is retried
    // while events are processed.
    QTRY_COMPARE(bar->width(), offered);
    // The wish stays at 600 although the bar got another width: the Preferred policy lets the
    // layout go above or below it.
    QCOMPARE(bar->sizeHint().width(), 600);

    auto *message = priv(*bar)->messageLabel.data();
    const QFontMetricsF metrics(message->font());
    const double needed = metrics.horizontalAdvance(bar->message());
    // One comparison covers both directions: the message must fit in the 900 px window and must
    // not fit in the 320 px one, so a bar that ignored the offered width would fail.
    if (singleLine) {
        // Whole where the row has room for it, elided where it has not.
        QCOMPARE(message->width() >= std::ceil(needed), windowWidth > 600);
        return;
    }
    // Every wrapped line is inside the label and the bar.
    const QRect wrapped
        = metrics.boundingRect(QRectF(0, 0, message->width(), 10000), Qt::TextWordWrap, bar->message())
              .toAlignedRect();
    // The text is measured in a box 10000 px high, so that only the label's width limits the
    // wrapping; toAlignedRect() rounds outwards to whole pixels.
    QVERIFY2(message->height() >= wrapped.height(),
        qPrintable(QStringLiteral("%1 px of %2 wrapped").arg(message->height()).arg(wrapped.height())));
    QVERIFY(message->geometry().bottom() < bar->height());
    // The number of rows depends on the width received, so the height is checked against that
    // width and not against the hint for 600 px.
    QCOMPARE(bar->height(), bar->heightForWidth(bar->width()));
}

void InfoBarTest::iconAndCloseButtonFreeTheirSpace()
{
    Host host;
    InfoBar &bar = *host.bar;
    // The title has to overflow the line, so that its right edge shows where the text area ends.
    bar.setTitle(QString(QStringLiteral("Very long title ")).repeated(40));
    bar.setIsIconVisible(false);
    // Without the badge the text starts at the left margin of 15 instead of at 44.
    QCOMPARE(priv(bar)->titleLabel->geometry().left(), 15);
    bar.setIsClosable(false);
    QVERIFY(priv(bar)->closeButton->isHidden());
    // With the close button go its 32 px and the 12 px gap before it, so the text reaches the
    // right margin at 585.
    QCOMPARE(priv(bar)->titleLabel->geometry().right() + 1, 600 - 15);

    bar.setSingleLine(false);
    bar.resize(bar.sizeHint());
    // The one title row of this bar sits in the middle of its minimum height; only the sides matter here.
    QCOMPARE(priv(bar)->titleLabel->geometry().left(), 15);
    // The full width between the margins: 600 - 15 - 15 = 570.
    QCOMPARE(priv(bar)->titleLabel->geometry().size(), QSize(570, 20));
    QVERIFY(priv(bar)->messageLabel->wordWrap());
    // With several rows the message wraps, so eliding is switched off; in a single row it is the
    // other way round.
    QCOMPARE(priv(bar)->messageLabel->textElideMode(), Qt::ElideNone);
}

void InfoBarTest::closeButtonClick()
{
    Host host;
    InfoBar &bar = *host.bar;
    // Both signals write into one list, because two separate spies would show the counts but not
    // which came first.
    QList<QString> order;
    // arg() formats a bool as a number, hence the 0 and 1 in the expected strings.
    connect(&bar, &InfoBar::isOpenChanged, &bar,
        [&order](bool open) { order.append(QStringLiteral("isOpenChanged(%1)").arg(open)); });
    connect(&bar, &InfoBar::closed, &bar, [&order] { order.append(QStringLiteral("closed")); });

    // A press and release sent to the button exercise the whole path from the user's click to the
    // bar's two signals.
    QTest::mouseClick(priv(bar)->closeButton, Qt::LeftButton);
    QCOMPARE(order, QList<QString>({ QStringLiteral("isOpenChanged(0)"), QStringLiteral("closed") }));
    QVERIFY(!bar.isOpen());
    QVERIFY(bar.isHidden());

    // Closing from code reports no close.
    order.clear();
    // Opening again must show the widget as well as change the property, since closing hid it.
    bar.setIsOpen(true);
    QVERIFY(bar.isVisible());
    bar.setIsOpen(false);
    QCOMPARE(order, QList<QString>({ QStringLiteral("isOpenChanged(1)"), QStringLiteral("isOpenChanged(0)") }));
}

void InfoBarTest::closeButtonIgnoredWhenDisabledOrNotClosable()
{
    Host host;
    InfoBar &bar = *host.bar;
    QSignalSpy closed(&bar, &InfoBar::closed);
    bar.setEnabled(false);
    QVERIFY(!priv(bar)->closeButton->isEnabled());
    // click() does nothing on a disabled button, and the button is disabled along with the bar,
    // its parent.
    priv(bar)->closeButton->click();
    QVERIFY(bar.isOpen());

    bar.setEnabled(true);
    // A bar that is not closable also disables its button besides hiding it, so click() and the
    // keyboard have no effect either.
    bar.setIsClosable(false);
    QVERIFY(!priv(bar)->closeButton->isEnabled());
    // Even a direct click on the hidden button is refused by the bar.
    Q_EMIT priv(bar)->closeButton->clicked();
    QVERIFY(bar.isOpen());
    QCOMPARE(closed.size(), 0);
}

void InfoBarTest::slotOfIsOpenChangedSuppressesClosed()
{
    {
        Host host;
        InfoBar *bar = host.bar;
        QSignalSpy closed(bar, &InfoBar::closed);
        // The slot reopens the bar while the close is still being reported. The nested call emits
        // isOpenChanged(true), which the condition ignores, so the recursion ends there.
        connect(bar, &InfoBar::isOpenChanged, bar, [bar](bool open) {
            if (!open)
                bar->setIsOpen(true);
        });
        priv(*bar)->closeButton->click();
        QVERIFY(bar->isOpen());
        // The bar is open again by the time closed would be due, so that signal must not follow.
        QCOMPARE(closed.size(), 0);
    }
    {
        Host host;
        // The bar is deleted in the middle of the click, so it is held by a QPointer, which turns
        // null instead of dangling.
        QPointer<InfoBar> bar = host.bar;
        bool closedSeen = false;
        connect(bar, &InfoBar::closed, &host.window, [&closedSeen] { closedSeen = true; });
        // The window serves as the context of both connections, because it outlives the bar. After
        // this slot returns, the bar must notice that it is gone before it touches a member or
        // emits closed.
        connect(bar, &InfoBar::isOpenChanged, &host.window, [&bar](bool) { delete bar.data(); });
        priv(*bar)->closeButton->click();
        QVERIFY(bar.isNull());
        QVERIFY(!closedSeen);
    }
}

void InfoBarTest::actionWidgetReplacement()
{
    Host host;
    InfoBar &bar = *host.bar;
    QSignalSpy changed(&bar, &InfoBar::actionWidgetChanged);
    // A QPointer, so that the checks on the replaced widget would not read freed memory if the bar
    // deleted it.
    QPointer<QPushButton> first = new QPushButton(QStringLiteral("Undo"));
    bar.setActionWidget(first);
    QCOMPARE(first->parentWidget(), &bar);
    // A widget without an object name receives this one; a name that is already set, like that of
    // the second button, is kept.
    QCOMPARE(first->objectName(), QStringLiteral("InfoBarActionWidget"));
    QVERIFY(first->isVisible());

    auto *second = new QPushButton(QStringLiteral("Retry"));
    second->setObjectName(QStringLiteral("retry"));
    bar.setActionWidget(second);
    QCOMPARE(second->objectName(), QStringLiteral("retry"));
    // The replaced widget is handed back: hidden, without a parent and not deleted. From here on
    // the test owns it, hence the delete at the end.
    QCOMPARE(first->parentWidget(), nullptr);
    QVERIFY(first->isHidden());
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().first().value<QWidget *>(), second);

    // The same widget again changes nothing.
    bar.setActionWidget(second);
    QCOMPARE(changed.size(), 2);
    delete first.data();
}

void InfoBarTest::actionWidgetDestroyedElsewhere()
{
    Host host;
    InfoBar &bar = *host.bar;
    auto *action = new FixedHintWidget(QSize(60, 24));
    bar.setActionWidget(action);
    // The spy starts after the widget is in place, so that it counts only the deletion.
    QSignalSpy changed(&bar, &InfoBar::actionWidgetChanged);
    delete action;
    QCOMPARE(changed.size(), 1);
    // The signal carries null and not the pointer to the widget that is being destroyed.
    QCOMPARE(changed.first().first().value<QWidget *>(), nullptr);
    QCOMPARE(bar.actionWidget(), nullptr);
}

void InfoBarTest::actionWidgetRefusesParentCycle()
{
    QWidget outer;
    auto *middle = new QWidget(&outer);
    auto *bar = new InfoBar(middle);
    // A widget is already in place, so the loop also shows that a refusal leaves the present one
    // alone.
    auto *kept = new QPushButton(QStringLiteral("Keep"));
    bar->setActionWidget(kept);
    QSignalSpy changed(bar, &InfoBar::actionWidgetChanged);

    // The bar itself, its parent and its grandparent: taking any of them as a child would make the
    // bar its own ancestor.
    for (QWidget *refused : { static_cast<QWidget *>(bar), middle, &outer }) {
        // Each call registers one expected warning, so it has to be repeated before every attempt.
        // The test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused an action widget")));
        bar->setActionWidget(refused);
        QCOMPARE(bar->actionWidget(), kept);
        QCOMPARE(bar->parentWidget(), middle);
        QCOMPARE(middle->parentWidget(), &outer);
        QCOMPARE(outer.parentWidget(), nullptr);
    }
    QCOMPARE(changed.size(), 0);
}

// A severity that names no member is kept: it paints as Informational and has no severity word.
void InfoBarTest::severityOutsideTheMembers()
{
    InfoBar informational;
    InfoBar other;
    QSignalSpy changed(&other, &InfoBar::severityChanged);
    other.setSeverity(InfoBar::InfoBarSeverity(9));
    QCOMPARE(int(other.severity()), 9);
    QCOMPARE(changed.size(), 1);

    // Both bars get the same texts, size and ground, so a difference between the two images can
    // come only from the severity.
    const auto render = [](InfoBar &bar) {
        bar.setTitle(QStringLiteral("Sync"));
        bar.setMessage(QStringLiteral("Paused"));
        bar.resize(400, bar.sizeHint().height());
        QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    QCOMPARE(render(other), render(informational));

    QCOMPARE(QAccessible::queryAccessibleInterface(&informational)->text(QAccessible::Description),
        QStringLiteral("Informational"));
    // The description holds the severity word, so it is empty for a number without one.
    QCOMPARE(QAccessible::queryAccessibleInterface(&other)->text(QAccessible::Description), QString());
}

void InfoBarTest::disabledBarPaintsDisabledColours()
{
    InfoBar bar;
    // Without a glyph the centre of the badge shows its fill alone, and one pixel there is enough
    // to read it.
    bar.setInformationalIconGlyph(QString());
    bar.resize(bar.sizeHint());
    // Renders afresh on each call, so the same helper serves before and after the bar is disabled.
    const auto badgeColourAt = [&bar] {
        QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // The badge circle's centre: (15 + 8, (50 - 20) / 2 + 2 + 8).
        return image.pixel(23, 25);
    };
    // The badge over the bar's tint, as the raster engine composes them.
    const auto composed = [&bar](const QColor &badge) {
        // A single pixel repeats the two paint steps in their order, tint first and badge second,
        // so the expected colour holds for translucent theme colours too.
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(image.rect(), bar.themeColors().systemInfoBg);
        painter.fillRect(image.rect(), badge);
        painter.end();
        return image.pixel(0, 0);
    };
    // Each channel may differ by 2, alpha included, to absorb the rounding of premultiplied
    // blending.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2
            && std::abs(qBlue(a) - qBlue(b)) <= 2 && std::abs(qAlpha(a) - qAlpha(b)) <= 2;
    };
    QVERIFY(near(badgeColourAt(), composed(bar.themeColors().accentDefault)));
    bar.setEnabled(false);
    QVERIFY(near(badgeColourAt(), composed(bar.themeColors().accentDisabled)));
    // The title gets its colour through a style sheet, so the exact string is compared;
    // QColor::alpha() puts the alpha in as a number from 0 to 255.
    QCOMPARE(priv(bar)->titleLabel->styleSheet(),
        QStringLiteral("color: rgba(%1, %2, %3, %4); background: transparent;")
            .arg(bar.themeColors().textDisabled.red())
            .arg(bar.themeColors().textDisabled.green())
            .arg(bar.themeColors().textDisabled.blue())
            .arg(bar.themeColors().textDisabled.alpha()));
}

void InfoBarTest::disabledGlyphReadsOnItsBadge_data()
{
    QTest::addColumn<int>("severity");
    QTest::newRow("informational") << int(InfoBar::Informational);
    QTest::newRow("success") << int(InfoBar::Success);
    QTest::newRow("warning") << int(InfoBar::Warning);
    QTest::newRow("error") << int(InfoBar::Error);
}

// The high-contrast set gives the disabled badge and the disabled text one colour: a disabled bar's
// severity glyph, drawn in that text colour, vanished into its badge. Sampled from the rendered
// pixels, the glyph stands out from the badge's fill at 3:1 at the least.
void InfoBarTest::disabledGlyphReadsOnItsBadge()
{
    QFETCH(int, severity);
    // The scope object needs a name: an unnamed temporary would be destroyed at the end of this
    // statement.
    const zuzezuza::test::ThemeScope theme(int(velora::VeloraElement::Theme::HighContrast));
    InfoBar bar;
    bar.setSeverity(InfoBar::InfoBarSeverity(severity));
    bar.setTitle(QStringLiteral("Offline"));
    bar.resize(bar.sizeHint());
    bar.setEnabled(false);
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    // Contrast is a matter of the colours finally seen, so the bar is painted over the opaque
    // canvas colour and not over transparency.
    image.fill(bar.themeColors().bgCanvas);
    bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // badgeRect() includes the inset around the circle, which is taken off here to reach the
    // painted part.
    const int inset = bar.severityIconBackgroundInset();
    const QRect circle = priv(bar)->badgeRect().adjusted(inset, inset, -inset, -inset);
    // The fill is the colour most of the circle's middle shows; the glyph is what stands out from it.
    QHash<QRgb, int> counts;
    // Two more pixels are cut from each side to keep the blended rim of the circle from weighing
    // on the count.
    const QRect middle = circle.adjusted(2, 2, -2, -2);
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // counts.value() returns 0 for a colour that was not counted, so the first entry replaces this
    // start value and the most frequent colour remains.
    QRgb fill = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(fill))
            fill = it.key();
    }
    // Makes sure that the most frequent colour is the badge's fill. If the glyph covered more
    // pixels, the contrast would be measured from the wrong side.
    QCOMPARE(QColor::fromRgba(fill), bar.themeColors().accentDisabled);
    // The strongest pixel decides, because the smoothed edges of a glyph blend into the fill and
    // say little about its real colour.
    const double contrast = zuzezuza::test::strongestContrast(image, middle, QColor::fromRgba(fill));
    QVERIFY2(
        contrast >= 3.0, qPrintable(QStringLiteral("the glyph reaches %1:1 on its badge").arg(contrast)));
}

void InfoBarTest::announcements_data()
{
    QTest::addColumn<int>("severity");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<bool>("assertive");

    // The spoken text joins the severity word, the title and the message with a colon and a space.
    // An empty part drops out together with its separator, as the rows without a title or without
    // any text show.
    QTest::newRow("success") << int(InfoBar::Success) << "Saved" << "All changes are stored"
                             << "Success: Saved: All changes are stored" << false;
    // The error is the one row that expects an assertive announcement; the others are polite.
    QTest::newRow("error") << int(InfoBar::Error) << "Failed" << "Disk full" << "Error: Failed: Disk full" << true;
    QTest::newRow("no title") << int(InfoBar::Warning) << "" << "Low battery" << "Warning: Low battery" << false;
    QTest::newRow("no text") << int(InfoBar::Informational) << "" << "" << "Informational" << false;
}

void InfoBarTest::announcements()
{
    QFETCH(int, severity);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, spoken);
    QFETCH(bool, assertive);

    Host host;
    InfoBar &bar = *host.bar;
    // The bar is closed while it is filled, because an open bar announces each change. Opening it
    // then is a real change that speaks the whole text once.
    bar.setIsOpen(false);
    bar.setSeverity(InfoBar::InfoBarSeverity(severity));
    bar.setTitle(title);
    bar.setMessage(message);

    AccessibilityEventRecorder recorder;
    bar.setIsOpen(true);
    const auto spokenEvents = recorder.announcements(&bar);
    QCOMPARE(spokenEvents.size(), 1);
    QCOMPARE(spokenEvents.first().message, spoken);
    QCOMPARE(spokenEvents.first().politeness, assertive ? QAccessible::AnnouncementPoliteness::Assertive
                                                        : QAccessible::AnnouncementPoliteness::Polite);
}

void InfoBarTest::openEventsInOrder()
{
    Host host;
    InfoBar &bar = *host.bar;
    bar.setMessage(QStringLiteral("Hello"));
    // Events of other types are left out of the comparison. Name and description changes are on
    // the list so that an unwanted one makes a step fail.
    const QList<QAccessible::Event> ours { QAccessible::StateChanged, QAccessible::ActionChanged,
        QAccessible::ObjectReorder, QAccessible::Announcement, QAccessible::NameChanged,
        QAccessible::DescriptionChanged };

    AccessibilityEventRecorder recorder;
    bar.setIsOpen(false);
    // Closed: no announcement.
    QCOMPARE(recorder.eventsFor(&bar, ours),
        QList<QAccessible::Event>({ QAccessible::StateChanged, QAccessible::ActionChanged,
            QAccessible::ObjectReorder }));
    // A state event names the flags that changed, not their new values: closing sets invisible and
    // offscreen and clears active, and all three are marked here.
    QAccessible::State changed;
    changed.invisible = true;
    changed.offscreen = true;
    changed.active = true;
    QCOMPARE(recorder.firstStateChange(&bar).changed, changed);

    // Each step compares the whole recorded list, so the events of the step before must go first.
    recorder.clear();
    bar.setIsOpen(true);
    QCOMPARE(recorder.eventsFor(&bar, ours),
        QList<QAccessible::Event>({ QAccessible::StateChanged, QAccessible::ActionChanged,
            QAccessible::ObjectReorder, QAccessible::Announcement }));

    recorder.clear();
    // In an open bar a new severity changes the description and is announced again, in that order.
    bar.setSeverity(InfoBar::Warning);
    QCOMPARE(recorder.eventsFor(&bar, ours),
        QList<QAccessible::Event>({ QAccessible::DescriptionChanged, QAccessible::Announcement }));

    recorder.clear();
    // Taking the close button away changes the actions and the children; the action widget set
    // next changes only the children, which gives the second reorder.
    bar.setIsClosable(false);
    bar.setActionWidget(new QPushButton(QStringLiteral("Go")));
    QCOMPARE(recorder.eventsFor(&bar, ours),
        QList<QAccessible::Event>({ QAccessible::ActionChanged, QAccessible::ObjectReorder,
            QAccessible::ObjectReorder }));

    // Qt reports the disabled state itself first; the bar adds its own and the changed action list.
    recorder.clear();
    bar.setEnabled(false);
    QCOMPARE(recorder.eventsFor(&bar, ours),
        QList<QAccessible::Event>({ QAccessible::StateChanged, QAccessible::StateChanged,
            QAccessible::ActionChanged }));
    QAccessible::State disabled;
    disabled.disabled = true;
    // The last state event is the bar's own, and it carries the disabled flag alone.
    QCOMPARE(recorder.stateChanges(&bar).last(), disabled);
}

void InfoBarTest::contentChangesOfClosedOrNamedBar()
{
    Host host;
    InfoBar &bar = *host.bar;
    bar.setIsOpen(false);
    AccessibilityEventRecorder recorder;
    // The name is built from the title and the message, so it changes even in a closed bar, but
    // nothing is spoken.
    bar.setMessage(QStringLiteral("Quiet"));
    QCOMPARE(recorder.eventsFor(&bar, { QAccessible::NameChanged, QAccessible::Announcement }),
        QList<QAccessible::Event>({ QAccessible::NameChanged }));

    bar.setIsOpen(true);
    bar.setAccessibleName(QStringLiteral("Sync status"));
    // Opening and naming the bar cause events of their own, which are dropped here.
    recorder.clear();
    // A name set by the application hides the one built from the texts. The new title therefore no
    // longer changes the name, but it is still announced.
    bar.setTitle(QStringLiteral("Sync"));
    QCOMPARE(recorder.eventsFor(&bar, { QAccessible::NameChanged, QAccessible::Announcement }),
        QList<QAccessible::Event>({ QAccessible::Announcement }));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&bar);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Sync status"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Informational"));
    QCOMPARE(iface->role(), QAccessible::Notification);
}

void InfoBarTest::closedBarHasNoChildrenNorActions()
{
    Host host;
    InfoBar &bar = *host.bar;
    // With an action widget and a close button present, the empty child list below can come only
    // from the bar being closed.
    bar.setActionWidget(new QPushButton(QStringLiteral("Go")));
    bar.setIsOpen(false);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&bar);
    QCOMPARE(iface->childCount(), 0);
    QCOMPARE(iface->child(0), nullptr);
    QVERIFY(iface->actionInterface()->actionNames().isEmpty());
    const QAccessible::State state = iface->state();
    QVERIFY(state.invisible);
    QVERIFY(state.offscreen);
    QVERIFY(!state.active);
    QVERIFY(!state.focusable);
}

void InfoBarTest::semanticChildren()
{
    Host host;
    InfoBar &bar = *host.bar;
    bar.setTitle(QStringLiteral("Update"));
    bar.setMessage(QStringLiteral("Ready"));
    auto *action = new QPushButton(QStringLiteral("Restart"));
    bar.setActionWidget(action);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&bar);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Update: Ready"));
    QVERIFY(iface->state().active);
    // The labels are not children, because their text is already in the name. What remains is the
    // action widget first and the close button second.
    QCOMPARE(iface->childCount(), 2);
    QCOMPARE(iface->child(0)->object(), action);
    QCOMPARE(iface->child(1)->object(), priv(bar)->closeButton);
    // An index past either end yields null.
    QCOMPARE(iface->child(2), nullptr);
    QCOMPARE(iface->child(-1), nullptr);
    QCOMPARE(iface->indexOfChild(iface->child(1)), 1);
    QCOMPARE(iface->indexOfChild(nullptr), -1);
    // The title label exists as a widget but is not in the bar's list of children, so its index is
    // -1.
    QCOMPARE(iface->indexOfChild(QAccessible::queryAccessibleInterface(priv(bar)->titleLabel)), -1);

    // childAt() works in screen coordinates, so the points are mapped from the widgets first.
    const QPoint closeCentre = priv(bar)->closeButton->mapToGlobal(priv(bar)->closeButton->rect().center());
    QCOMPARE(iface->childAt(closeCentre.x(), closeCentre.y())->object(), priv(bar)->closeButton);
    const QPoint titlePoint = priv(bar)->titleLabel->mapToGlobal(QPoint(2, 2));
    // A point over the title finds no child, in line with the list above.
    QCOMPARE(iface->childAt(titlePoint.x(), titlePoint.y()), nullptr);

    host.window.activateWindow();
    action->setFocus();
    // Whether the window becomes active depends on the platform, so the focus child is checked
    // only when the button really got the focus.
    if (QApplication::focusWidget() == action)
        QCOMPARE(iface->focusChild()->object(), action);

    bar.setIsClosable(false);
    // Only the action widget is left once the close button is gone.
    QCOMPARE(iface->childCount(), 1);
}

void InfoBarTest::dismissAction()
{
    Host host;
    InfoBar &bar = *host.bar;
    QSignalSpy closed(&bar, &InfoBar::closed);
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(&bar)->actionInterface();
    QCOMPARE(actions->actionNames(), QStringList({ QStringLiteral("dismiss") }));
    QCOMPARE(actions->localizedActionName(QStringLiteral("dismiss")), QStringLiteral("Dismiss"));
    QCOMPARE(actions->localizedActionDescription(QStringLiteral("dismiss")),
        QStringLiteral("Dismisses the notification"));
    // An unknown action name is ignored and leaves the bar open.
    actions->doAction(QStringLiteral("press"));
    QVERIFY(bar.isOpen());
    // The accessible action has the same outcome as a click on the close button: the bar closes
    // and closed is emitted once, unlike with setIsOpen(false).
    actions->doAction(QStringLiteral("dismiss"));
    QVERIFY(!bar.isOpen());
    QCOMPARE(closed.size(), 1);
}

void InfoBarTest::dismissRefused_data()
{
    QTest::addColumn<bool>("closable");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("not closable") << false << true;
    QTest::newRow("disabled") << true << false;
}

void InfoBarTest::dismissRefused()
{
    QFETCH(bool, closable);
    QFETCH(bool, enabled);
    Host host;
    InfoBar &bar = *host.bar;
    bar.setIsClosable(closable);
    bar.setEnabled(enabled);
    QSignalSpy closed(&bar, &InfoBar::closed);
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(&bar)->actionInterface();
    QVERIFY(actions->actionNames().isEmpty());
    // The action is no longer listed, but a client may still call it by name, so the bar has to
    // refuse the call itself.
    actions->doAction(QStringLiteral("dismiss"));
    QVERIFY(bar.isOpen());
    QCOMPARE(closed.size(), 0);
}

ZUZEZUZA_TEST(InfoBarTest);
#include "tst_infobar.moc"
