/*
 * Checks a Timeline view from three sides: geometry and colour helpers called directly, single
 * rows painted into images and sampled by pixel, and the per-row node colours and fades read back
 * through TimelineInspector. Tests that need real layout build a ShownTimeline, which returns from
 * construction only once its rows are laid out and painted, because a row has a recorded node
 * colour only after it has been painted. From there a status change in the model starts a fade on
 * a painted row, and the tests follow that fade until it ends, is cut short or is deleted. Theme
 * and motion mode are process-wide, so they are put back after each test.
 */
#include "ContrastRatio.h"
#include "PixelTestSupport.h"
#include "PointerTestSupport.h"
#include "TestRunner.h"
#include "ThemeTestSupport.h"
#include "TimelineTestSupport.h"

#include "collections/Timeline.h"
#include "collections/TimelineDelegate.h"
#include "collections/Timeline_p.h"
#include "core/MotionPolicy.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <functional>
#include <map>
#include <memory>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::collections::Timeline;
using velora::collections::TimelineDelegate;
using velora::collections::detail::TimelineInspector;

namespace {

// The object name that fades carry as children of the timeline. runningTransitions() searches by
// it, so a mismatch would make that list empty and let the checks for no running fade pass without
// testing anything; statusChangeCrossFades() therefore compares the name itself.
constexpr char kTransitionName[] = "timelineMarkerTransition";

// Empty texts leave their role unset instead of storing an empty string, while the status is
// stored even when it is Neutral. The item has no owner until appendRow() hands it to a model.
QStandardItem *eventItem(const QString &title, const QString &timestamp = {}, const QString &description = {},
    int status = Timeline::Neutral)
{
    auto *item = new QStandardItem(title);
    if (!timestamp.isEmpty())
        item->setData(timestamp, Timeline::TimestampRole);
    if (!description.isEmpty())
        item->setData(description, Timeline::DescriptionRole);
    item->setData(status, Timeline::StatusRole);
    return item;
}

// Rows differ only in title and timestamp: row 7 becomes "Event 7" at "09:07". They have no
// description and a neutral status, so each starts with a transparent node. The padding is a
// minimum width, so row 120 reads "09:120".
void fillEvents(QStandardItemModel &model, int rows)
{
    for (int i = 0; i < rows; ++i)
        model.appendRow(eventItem(
            QStringLiteral("Event %1").arg(i), QStringLiteral("09:%1").arg(i, 2, 10, QLatin1Char('0'))));
}

// A timeline on screen together with the model it shows. The model is a member of the fixture and
// not a child of the view, which makes the order of destruction matter.
struct ShownTimeline
{
    std::unique_ptr<Timeline> timeline = std::make_unique<Timeline>();
    QStandardItemModel model;

    // The size is set before the first show, so the first layout already uses it. Failures end the
    // process through qFatal(), because a QVERIFY in here would only return from the constructor
    // and the test would carry on with a half-ready view.
    explicit ShownTimeline(int rows = 5, QSize size = QSize(400, 600))
    {
        fillEvents(model, rows);
        timeline->setModel(&model);
        timeline->resize(size);
        timeline->show();
        if (!QTest::qWaitForWindowExposed(timeline.get()))
            qFatal("timeline not exposed");
        if (!paintNow())
            qFatal("timeline rows not laid out");
    }
    // Members are destroyed in reverse order, which would take the model away first while the view
    // still uses it. Resetting the timeline here makes the view go before its model.
    ~ShownTimeline() { timeline.reset(); }

    /// Lets the batched layout finish, then paints the rows on screen; false when the layout never
    /// finished.
    [[nodiscard]] bool paintNow() const
    {
        // Asks the view for its model instead of using the member, since a test may have installed
        // another one. With no model, or with no rows (index(-1, 0) is invalid), there is nothing
        // to wait for and the wait succeeds at once.
        const QAbstractItemModel *current = timeline->model();
        const QModelIndex last = current ? current->index(current->rowCount() - 1, 0) : QModelIndex();
        const bool laidOut =
            QTest::qWaitFor([&] { return !last.isValid() || timeline->visualRect(last).isValid(); }, 5000);
        // repaint() paints before it returns, unlike update(), so the node colours that painting
        // records can be read straight after this call. It runs even if the wait timed out.
        timeline->viewport()->repaint();
        return laidOut;
    }
    // Indexes the fixture's own model, so the result means nothing to the timeline once a test has
    // given it a different model.
    QModelIndex at(int row) const { return model.index(row, 0); }
    void setStatus(int row, int status) { model.setData(at(row), status, Timeline::StatusRole); }
    // The colour the row's node currently shows, which lies between two status colours during a
    // fade. It is an invalid QColor when the timeline holds no colour for the row, for instance
    // because the row was never painted.
    QColor node(int row) const { return TimelineInspector::nodeColor(timeline.get(), at(row)); }
    // Counts the animations by searching the timeline's children, independently of the inspector's
    // own bookkeeping. A fade that was dropped from the bookkeeping but kept running would still
    // turn up here.
    QList<QVariantAnimation *> runningTransitions() const
    {
        QList<QVariantAnimation *> running;
        for (QVariantAnimation *animation :
            timeline->findChildren<QVariantAnimation *>(QLatin1String(kTransitionName))) {
            if (animation->state() == QAbstractAnimation::Running)
                running.append(animation);
        }
        return running;
    }
};

/// The delegate's painting of one row into an opaque white image.
QImage paintRow(Timeline &timeline, const QModelIndex &index, QSize size, const QColor &page = Qt::white)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(page);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    // The row starts at the image origin, so pixel coordinates in the image are row coordinates.
    option.rect = QRect(QPoint(0, 0), size);
    // Only the enabled flag is set, so the row is painted at rest: not hovered, pressed or
    // selected.
    option.state = QStyle::State_Enabled;
    timeline.itemDelegate()->paint(&painter, option, index);
    return image;
}

// Tells paint from background by exact comparison with white, so even a faint antialiased edge
// counts as painted. It is only meaningful for images made with the default white page.
// Coordinates are truncated: a y of 22.5 reads pixel row 22.
bool painted(const QImage &image, qreal x, qreal y)
{
    return image.pixelColor(int(x), int(y)) != QColor(Qt::white);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per table row and reads its values with QFETCH.
class TestTimeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each data row, also when a check failed and returned early. Without
    // it, a dark theme or disabled motion would carry over into later tests, which expect light
    // colours and fades that really run.
    void cleanup()
    {
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        VeloraElement::setTheme(VeloraElement::Theme::Light);
    }

    // Pins the state of a freshly built timeline. Other tests lean on these defaults: Leading
    // alignment puts the node column at x = 20, and zero spacing makes a row's height equal its
    // size hint.
    void readOnlyBatchedList()
    {
        Timeline timeline;
        QVERIFY(dynamic_cast<TimelineDelegate *>(timeline.itemDelegate()));
        QCOMPARE(timeline.selectionMode(), velora::collections::SelectionMode::None);
        // The qualified call reaches the Qt getter, which the timeline's own selectionMode()
        // hides. Both have to agree that nothing can be selected.
        QCOMPARE(timeline.QAbstractItemView::selectionMode(), QAbstractItemView::NoSelection);
        QVERIFY(!timeline.selectionIndicatorVisible());
        QVERIFY(!timeline.borderVisible());
        QVERIFY(!timeline.backgroundVisible());
        QVERIFY(!timeline.uniformItemSizes());
        QCOMPARE(timeline.layoutMode(), QListView::Batched);
        QCOMPARE(timeline.batchSize(), 64);
        QCOMPARE(timeline.spacing(), 0);
        QCOMPARE(timeline.resizeMode(), QListView::Adjust);
        QCOMPARE(timeline.nodeAlignment(), Timeline::Leading);
        QVERIFY(timeline.isAnimationEnabled());
        // Roles are compared as plain numbers so that inserting or reordering one fails here. They
        // follow Qt::UserRole, which is 256.
        QCOMPARE(int(Timeline::DescriptionRole), 257);
        QCOMPARE(int(Timeline::TimestampRole), 258);
        QCOMPARE(int(Timeline::StatusRole), 259);
    }

    // A setter may signal only a real change. Values outside the enum and values equal to the
    // current one must leave both the property and the signal count alone.
    void setters()
    {
        Timeline timeline;
        QSignalSpy alignment(&timeline, &Timeline::nodeAlignmentChanged);
        QSignalSpy animation(&timeline, &Timeline::animationEnabledChanged);
        // 3 and -1 lie on either side of the valid range, and Leading is already the current
        // value, so the three calls together must emit nothing.
        timeline.setNodeAlignment(Timeline::NodeAlignment(3));
        timeline.setNodeAlignment(Timeline::NodeAlignment(-1));
        timeline.setNodeAlignment(Timeline::Leading);
        QCOMPARE(alignment.count(), 0);
        QCOMPARE(timeline.nodeAlignment(), Timeline::Leading);
        timeline.setNodeAlignment(Timeline::Alternate);
        QCOMPARE(alignment.count(), 1);
        QCOMPARE(alignment.at(0).at(0).value<Timeline::NodeAlignment>(), Timeline::Alternate);
        // Goes through the meta-object with a plain int, which works only if the property is
        // declared writable and an int converts to its enum type.
        QVERIFY(timeline.setProperty("nodeAlignment", int(Timeline::Trailing)));
        QCOMPARE(timeline.nodeAlignment(), Timeline::Trailing);

        // Animation is on by default, so this call changes nothing. Of the two calls with false
        // below, only the first may signal.
        timeline.setAnimationEnabled(true);
        QCOMPARE(animation.count(), 0);
        timeline.setAnimationEnabled(false);
        timeline.setAnimationEnabled(false);
        QCOMPARE(animation.count(), 1);
        QCOMPARE(animation.at(0).at(0).toBool(), false);
    }

    // For a 400 px row, Leading puts the node at 20 and the content from 40 to 388, which leaves
    // 12 px at the far edge: 388 - 40 = 348. Mirroring turns x into 400 - x, so the node moves to
    // 380 and the content starts at 400 - 388 = 12.
    void rowGeometry_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("row");
        QTest::addColumn<qreal>("x");
        QTest::addColumn<qreal>("nodeX");
        QTest::addColumn<qreal>("contentLeft");
        QTest::addColumn<qreal>("contentWidth");
        QTest::addColumn<int>("side");

        const int left = Qt::AlignLeft;
        const int right = Qt::AlignRight;
        // Rows 400 px wide; parity matters only to Alternate, which is why both rows appear for it alone.
        QTest::newRow("leading") << int(Timeline::Leading) << false << 0 << 0.0 << 20.0 << 40.0 << 348.0
                                 << left;
        QTest::newRow("leading rtl") << int(Timeline::Leading) << true << 0 << 0.0 << 380.0 << 12.0 << 348.0
                                     << right;
        QTest::newRow("leading odd") << int(Timeline::Leading) << false << 1 << 0.0 << 20.0 << 40.0 << 348.0
                                     << left;
        QTest::newRow("trailing") << int(Timeline::Trailing) << false << 0 << 0.0 << 380.0 << 12.0 << 348.0
                                  << right;
        QTest::newRow("trailing rtl")
            << int(Timeline::Trailing) << true << 1 << 0.0 << 20.0 << 40.0 << 348.0 << left;
        // Alternate centres the node at 200. An even row has its content from 220 to 388, 168 px
        // wide; an odd row has the same width on the other side, from 12 to 180, with its text
        // aligned right, towards the node.
        QTest::newRow("alternate even")
            << int(Timeline::Alternate) << false << 0 << 0.0 << 200.0 << 220.0 << 168.0 << left;
        QTest::newRow("alternate odd")
            << int(Timeline::Alternate) << false << 1 << 0.0 << 200.0 << 12.0 << 168.0 << right;
        // Right-to-left swaps the sides, so an even row now looks like an odd one did. Rows 2 and
        // 3 also show that parity decides the side, not the row being the first or second.
        QTest::newRow("alternate even rtl")
            << int(Timeline::Alternate) << true << 2 << 0.0 << 200.0 << 12.0 << 168.0 << right;
        QTest::newRow("alternate odd rtl")
            << int(Timeline::Alternate) << true << 3 << 0.0 << 200.0 << 220.0 << 168.0 << left;
        // A row that does not start at 0 mirrors inside itself, not inside the view.
        QTest::newRow("leading at 30")
            << int(Timeline::Leading) << false << 0 << 30.0 << 50.0 << 70.0 << 348.0 << left;
        // The row spans 30 to 430, so mirroring turns x into 460 - x: the node goes from 50 to
        // 410, and the content, which ended at 418, now starts at 42.
        QTest::newRow("leading at 30 rtl")
            << int(Timeline::Leading) << true << 0 << 30.0 << 410.0 << 42.0 << 348.0 << right;
        QTest::newRow("alternate odd at 30 rtl")
            << int(Timeline::Alternate) << true << 1 << 30.0 << 230.0 << 250.0 << 168.0 << left;
    }

    // Calls the geometry helper with a made-up row rectangle, so the timeline needs neither
    // showing nor layout. The model has four rows because the table uses indexes up to 3.
    void rowGeometry()
    {
        QFETCH(int, alignment);
        QFETCH(bool, rightToLeft);
        QFETCH(int, row);
        QFETCH(qreal, x);
        QFETCH(qreal, nodeX);
        QFETCH(qreal, contentLeft);
        QFETCH(qreal, contentWidth);
        QFETCH(int, side);

        Timeline timeline;
        QStandardItemModel model;
        fillEvents(model, 4);
        timeline.setModel(&model);
        timeline.setNodeAlignment(Timeline::NodeAlignment(alignment));
        timeline.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);

        const auto g = velora::collections::detail::timelineRowGeometry(
            &timeline, QRectF(x, 100, 400, 90), model.index(row, 0));
        QCOMPARE(g.nodeCenter.x(), nodeX);
        QCOMPARE(g.contentRect.left(), contentLeft);
        QCOMPARE(g.contentRect.width(), contentWidth);
        // The row starts at y = 100 and is 90 px high. With 12 px of padding at the top and
        // bottom, the content starts at 112 and is 90 - 24 = 66 px high.
        QCOMPARE(g.contentRect.top(), 112.0);
        QCOMPARE(g.contentRect.height(), 66.0);
        // The sides are already mirrored, so the flags must include AlignAbsolute. Without it Qt
        // would swap left and right again in a right-to-left layout and undo the mirroring.
        QCOMPARE(int(g.textFlags), side | int(Qt::AlignAbsolute));
        // Centred on the first text line, which is at least 20 px high.
        const int line = std::max(
            20, QFontMetrics(timeline.themeFont(Typography::FontRole::BodyStrong).toQFont()).height());
        QCOMPARE(g.nodeCenter.y(), 112.0 + line / 2.0);
    }

    // The line joins neighbouring nodes, so the first row has none above its node and the last has
    // none below.
    void connectorGaps_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("above");
        QTest::addColumn<bool>("below");
        QTest::newRow("first") << 0 << false << true;
        QTest::newRow("middle") << 1 << true << true;
        QTest::newRow("last") << 2 << true << false;
    }

    // Probes single pixels in the node column at x = 20. In an 80 px row, y = 2 and y = 78 lie
    // near the edges, where only the connector can leave paint.
    void connectorGaps()
    {
        QFETCH(int, row);
        QFETCH(bool, above);
        QFETCH(bool, below);
        Timeline timeline;
        QStandardItemModel model;
        fillEvents(model, 3);
        timeline.setModel(&model);
        const QImage image = paintRow(timeline, model.index(row, 0), QSize(400, 80));
        // Vertical centre of the node: 12 px of row padding plus half the title line. A 20 px line
        // gives 22.
        const qreal nodeY = 12 + TimelineInspector::titleLineHeight(&timeline) / 2;
        QCOMPARE(painted(image, 20, 2), above);
        QCOMPARE(painted(image, 20, 78), below);
        // The line stops 4 px before the 6 px node and starts again 4 px after it.
        QVERIFY(!painted(image, 20, nodeY - 8));
        QVERIFY(!painted(image, 20, nodeY + 8));
        // These rows are neutral, so the node's fill is transparent and what shows 6 px from the
        // centre is its ring. The probes at 8 px fall in the gap between ring and line.
        QVERIFY(painted(image, 20, nodeY - 6));
        QVERIFY(painted(image, 20, nodeY + 6));
        // Nothing of it beside the node column.
        QVERIFY(!painted(image, 26, 2));
    }

    // Paints the same row before and after the model is set on the timeline. The delegate must
    // take the icon from the index it is given in both cases.
    void iconNode()
    {
        Timeline timeline;
        QStandardItemModel model;
        QPixmap red(32, 32);
        // One flat colour, so all pixels inside the icon match whatever the scaling, and two
        // samples are enough to show how far it reaches.
        red.fill(Qt::red);
        auto *item = eventItem(QStringLiteral("Shipped"));
        item->setIcon(QIcon(red));
        model.appendRow(item);
        const QImage image = paintRow(timeline, model.index(0, 0), QSize(400, 80));
        timeline.setModel(&model);
        const QImage withModel = paintRow(timeline, model.index(0, 0), QSize(400, 80));
        const qreal nodeY = 12 + TimelineInspector::titleLineHeight(&timeline) / 2;
        for (const QImage &shot : { image, withModel }) {
            // The icon fills the inner 18 x 18 px of a 24 px node.
            const QColor glyph = shot.pixelColor(20, int(nodeY));
            // The icon reaches 9 px from the centre, so x = 12, which is 8 px to the left, still
            // has the icon's colour. 10 px above the centre lies outside the icon but inside the
            // node, whose radius is 12 px.
            QCOMPARE(shot.pixelColor(12, int(nodeY)), glyph);
            QVERIFY(shot.pixelColor(20, int(nodeY - 10)) != glyph);
            QVERIFY(painted(shot, 20, nodeY - 12));
        }
    }

    // Crosses three themes with five statuses into 15 rows, named like "dark, success".
    void iconGlyphReadsOnTheNodeFill_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("status");
        const std::pair<const char *, VeloraElement::Theme> themes[] = {
            { "light", VeloraElement::Theme::Light },
            { "dark", VeloraElement::Theme::Dark },
            { "high contrast", VeloraElement::Theme::HighContrast },
        };
        const std::pair<const char *, int> statuses[] = {
            { "neutral", Timeline::Neutral },
            { "active", Timeline::Active },
            { "success", Timeline::Success },
            { "warning", Timeline::Warning },
            { "error", Timeline::Error },
        };
        for (const auto &[themeName, theme] : themes) {
            for (const auto &[statusName, status] : statuses)
                QTest::addRow("%s, %s", themeName, statusName) << int(theme) << status;
        }
    }

    // Icon nodes hold a glyph in the theme's text ink, as applications draw one; on the status
    // fills (dark green in one theme, light green in another) that ink vanished.
    void iconGlyphReadsOnTheNodeFill()
    {
        QFETCH(int, theme);
        QFETCH(int, status);
        // The theme has to change before the glyph is filled, because the pixmap takes its colour
        // from themeColors() at that moment and keeps it.
        VeloraElement::setTheme(VeloraElement::Theme(theme));
        Timeline timeline;
        QStandardItemModel model;
        QPixmap glyph(32, 32);
        glyph.fill(timeline.themeColors().textPrimary);
        auto *item = eventItem(QStringLiteral("Shipped"), {}, {}, status);
        item->setIcon(QIcon(glyph));
        model.appendRow(item);
        timeline.setModel(&model);
        const QImage shot
            = paintRow(timeline, model.index(0, 0), QSize(400, 80), timeline.themeColors().bgLayer);
        const qreal nodeY = 12 + TimelineInspector::titleLineHeight(&timeline) / 2;
        // The centre pixel lies in the glyph; 10 px higher lies between the 18 px icon and the
        // edge of the 24 px node, where only the node's own fill shows.
        const QColor ink = shot.pixelColor(20, int(nodeY));
        const QColor fill = shot.pixelColor(20, int(nodeY - 10));
        const double contrast = zuzezuza::test::contrastRatio(ink, fill, fill);
        // The glyph went in with the theme's text colour, so a fill too close to that colour
        // passes only if the delegate paints the glyph in another ink. The message prints both
        // colours and the ratio.
        QVERIFY2(contrast >= 3.0,
            qPrintable(QStringLiteral("%1 on %2: %3").arg(ink.name(), fill.name()).arg(contrast)));
    }

    void disabledNodeKeepsItsRing_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << int(VeloraElement::Theme::Light);
        QTest::newRow("dark") << int(VeloraElement::Theme::Dark);
        QTest::newRow("high contrast") << int(VeloraElement::Theme::HighContrast);
    }

    void disabledNodeKeepsItsRing()
    {
        QFETCH(int, theme);
        VeloraElement::setTheme(VeloraElement::Theme(theme));
        Timeline timeline;
        QStandardItemModel model;
        auto *item = eventItem(QStringLiteral("Skipped"), {}, {}, Timeline::Success);
        // Disabling the item overrides its Success status, so the node is drawn in its disabled
        // look, not in the success colour.
        item->setEnabled(false);
        model.appendRow(item);
        timeline.setModel(&model);
        const VeloraElement::Colors colors = timeline.themeColors();
        const QImage image = paintRow(timeline, model.index(0, 0), QSize(400, 80), colors.bgSolid);
        // The top of the ring, 6 px above the node centre, stands out from the canvas in every theme.
        const qreal nodeY = 12 + TimelineInspector::titleLineHeight(&timeline) / 2;
        const QColor ring = image.pixelColor(20, int(nodeY - 6));
        QVERIFY2(ring != colors.bgSolid, qPrintable(ring.name()));
        // Being merely different from the canvas would let through a ring one shade off, which
        // nobody can see. Lightness runs from 0 to 255, and the ring must differ from the canvas
        // by more than 40 of those steps.
        QVERIFY(qAbs(ring.lightness() - colors.bgSolid.lightness()) > 40);
    }

    void rowStatesStandOutInHighContrast_data()
    {
        // Supplies the state, scale and textScale columns that the test fetches, with these names
        // as the values of state.
        zuzezuza::test::addScaleAndTextRows(
            { QStringLiteral("hovered"), QStringLiteral("pressed"), QStringLiteral("selected") });
    }

    // The high-contrast theme's hover and selection fills are greys barely off its black (1.3:1, pressed
    // 2:1): a row in each state must still show a line across it at 3:1 against the row at rest.
    void rowStatesStandOutInHighContrast()
    {
        QFETCH(QString, state);
        QFETCH(double, scale);
        QFETCH(double, textScale);
        // Theme and text scale are in force before the timeline is built, so its rows are measured
        // with them. Locals go in reverse order, so the timeline is destroyed before either scope
        // ends.
        const zuzezuza::test::ThemeScope theme(int(VeloraElement::Theme::HighContrast));
        const zuzezuza::test::TextScaleScope text(textScale);
        ShownTimeline shown(4);
        Timeline *timeline = shown.timeline.get();
        // The default mode is None, in which rows do not get selected, so the selected case needs
        // this.
        timeline->setSelectionMode(velora::collections::SelectionMode::Single);
        QWidget *viewport = timeline->viewport();
        // visualRect() is relative to the viewport while the rendering covers the whole timeline,
        // hence the shift. The point used for mouse events below stays unshifted, because those
        // events go to the viewport itself.
        const QRect row = timeline->visualRect(shown.at(1)).translated(viewport->pos());
        const QColor page = timeline->themeColorsRef().bgLayer;
        const QImage rest = zuzezuza::test::renderOnPage(*timeline, page, scale);
        const QPointF at = timeline->visualRect(shown.at(1)).center();
        if (state == QLatin1String("selected")) {
            timeline->setSelectedIndex(1);
        } else {
            // A press is sent on top of the hover, as with a real mouse, so the pressed case shows
            // both states together.
            zuzezuza::test::hoverAt(viewport, at);
            if (state == QLatin1String("pressed"))
                zuzezuza::test::sendLeftButton(viewport, QEvent::MouseButtonPress, at);
        }
        const QImage marked = zuzezuza::test::renderOnPage(*timeline, page, scale);
        // Released only after the second rendering, since the pressed look lasts no longer than
        // the button is held.
        if (state == QLatin1String("pressed"))
            zuzezuza::test::sendLeftButton(viewport, QEvent::MouseButtonRelease, at);
        // The images are in device pixels, so the row is converted too. A row 300 px wide at scale
        // 2 covers 600 pixels and needs an unbroken run of at least 300.
        const QRect pixels = zuzezuza::test::devicePixels(rest, QRectF(row));
        const int run = zuzezuza::test::longestRunChangedAtContrast(rest, marked, pixels);
        QVERIFY2(
            run >= pixels.width() / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(pixels.width())));
    }

    // A sizeHintRole of -1 means the item gets no size hint. 130 exceeds the natural height and
    // must win; 10 is below it and must be ignored.
    void sizeHint_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("sizeHintRole");
        QTest::addColumn<int>("lines");

        QTest::newRow("title only") << "Ordered" << QString() << QString() << -1 << 1;
        QTest::newRow("no texts") << QString() << QString() << QString() << -1 << 0;
        QTest::newRow("three lines") << "Ordered"
                                     << "Mon 09:12"
                                     << "Payment received" << -1 << 3;
        QTest::newRow("size hint role") << "Ordered" << QString() << QString() << 130 << 1;
        QTest::newRow("small size hint role") << "Ordered"
                                              << "Mon 09:12"
                                              << "Payment" << 10 << 3;
    }

    void sizeHint()
    {
        QFETCH(QString, title);
        QFETCH(QString, timestamp);
        QFETCH(QString, description);
        QFETCH(int, sizeHintRole);
        QFETCH(int, lines);

        Timeline timeline;
        timeline.resize(300, 400);
        QStandardItemModel model;
        auto *item = eventItem(title, timestamp, description);
        if (sizeHintRole >= 0)
            item->setSizeHint(QSize(10, sizeHintRole));
        model.appendRow(item);
        timeline.setModel(&model);
        timeline.show();
        QVERIFY(QTest::qWaitForWindowExposed(&timeline));

        // The style option is left empty, so the delegate cannot take a width from it and has to
        // use the timeline's viewport. That is why the timeline is shown first, giving the
        // viewport its final width.
        const QSize hint = timeline.itemDelegate()->sizeHint(QStyleOptionViewItem(), model.index(0, 0));
        QCOMPARE(hint.width(), timeline.viewport()->width());
        // Each text is one line here: its height is that line's bounding height.
        const auto line = [&](Typography::FontRole role, const QString &text) {
            // A rectangle 1000 px wide keeps these short texts on one line, so the result is the
            // height of a single line.
            return QFontMetrics(timeline.themeFont(role).toQFont())
                .boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap, text)
                .height();
        };
        // 48 px is the minimum row height, and rows with one text or none are expected to stay at
        // it.
        int expected = 48;
        if (lines == 3) {
            // 24 px is the padding at top and bottom, and each text adds its height plus a 4 px
            // gap, the last gap being taken off again. Lines of 20, 16 and 16 px give 24 + 20 + 4
            // + 16 + 4 + 16 = 84.
            expected = std::max(48,
                24 + line(Typography::FontRole::BodyStrong, title) + 4
                    + line(Typography::FontRole::Caption, timestamp) + 4
                    + line(Typography::FontRole::Caption, description) + 4 - 4);
        }
        expected = std::max(expected, sizeHintRole);
        QCOMPARE(hint.height(), expected);
        // With zero spacing, the height the view really laid out has to match the delegate's hint.
        QCOMPARE(timeline.visualRect(model.index(0, 0)).height(), expected);
    }

    // Row heights depend on the width through word wrap, so both a text change and a resize must
    // measure rows again. Layout happens later in the event loop, which is why the checks retry.
    void wrappedRowsFollowTheWidth()
    {
        ShownTimeline shown(3, QSize(600, 500));
        const QString longText
            = QStringLiteral("The parcel left the sorting centre and is on its way to the local "
                             "depot, where it will be handed to the courier tomorrow morning.");
        shown.model.setData(shown.at(1), longText, Timeline::DescriptionRole);
        QTRY_VERIFY(shown.timeline->visualRect(shown.at(1)).height() > 48);
        const int wide = shown.timeline->visualRect(shown.at(1)).height();
        shown.timeline->resize(200, 500);
        QTRY_VERIFY(shown.timeline->visualRect(shown.at(1)).height() > wide);
        // Rows below follow the taller row once the narrower layout is done.
        QTRY_COMPARE(shown.timeline->visualRect(shown.at(2)).top(),
            shown.timeline->visualRect(shown.at(1)).bottom() + 1);
    }

    // Statuses outside 0 to 4, and a missing one, fall back to the neutral transparent colour.
    // Being disabled, whether the item or the whole timeline, beats any status. Colours are given
    // by name because their values come from the theme when the test runs.
    void targetColor_data()
    {
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<bool>("itemEnabled");
        QTest::addColumn<bool>("timelineEnabled");
        QTest::addColumn<QString>("token");

        QTest::newRow("neutral") << QVariant(0) << true << true << "transparent";
        QTest::newRow("active") << QVariant(1) << true << true << "accentDefault";
        QTest::newRow("success") << QVariant(2) << true << true << "systemSuccess";
        QTest::newRow("warning") << QVariant(3) << true << true << "systemCaution";
        QTest::newRow("error") << QVariant(4) << true << true << "systemCritical";
        QTest::newRow("out of range") << QVariant(7) << true << true << "transparent";
        QTest::newRow("negative") << QVariant(-1) << true << true << "transparent";
        QTest::newRow("missing") << QVariant() << true << true << "transparent";
        QTest::newRow("disabled item") << QVariant(2) << false << true << "controlDisabled";
        QTest::newRow("disabled timeline") << QVariant(4) << true << false << "controlDisabled";
    }

    void targetColor()
    {
        QFETCH(QVariant, status);
        QFETCH(bool, itemEnabled);
        QFETCH(bool, timelineEnabled);
        QFETCH(QString, token);

        Timeline timeline;
        timeline.setEnabled(timelineEnabled);
        QStandardItemModel model;
        auto *item = new QStandardItem(QStringLiteral("Event"));
        item->setData(status, Timeline::StatusRole);
        item->setEnabled(itemEnabled);
        model.appendRow(item);

        const VeloraElement::Colors colors = timeline.themeColors();
        const QHash<QString, QColor> tokens {
            { QStringLiteral("accentDefault"), colors.accentDefault },
            { QStringLiteral("systemSuccess"), colors.systemSuccess },
            { QStringLiteral("systemCaution"), colors.systemCaution },
            { QStringLiteral("systemCritical"), colors.systemCritical },
            { QStringLiteral("controlDisabled"), colors.controlDisabled },
        };
        const QColor color = velora::collections::detail::timelineTargetColor(&timeline, model.index(0, 0));
        // Transparent is checked in two parts: no opacity, but the RGB of strokeStrong. A plain
        // transparent colour is black underneath, and a fade starting from it would pass through
        // darker tones on the way to the status colour.
        if (token == QLatin1String("transparent")) {
            QCOMPARE(color.alpha(), 0);
            QCOMPARE(color.rgb(), colors.strokeStrong.rgb());
        } else {
            QCOMPARE(color, tokens.value(token));
        }
        // An invalid index counts as disabled, also when the timeline itself is enabled.
        QCOMPARE(velora::collections::detail::timelineTargetColor(&timeline, QModelIndex()),
            colors.controlDisabled);
    }

    // Follows one fade from start to deletion. The painting done by the fixture matters: it
    // records the neutral colour from which the fade starts.
    void statusChangeCrossFades()
    {
        ShownTimeline shown;
        const QColor success = shown.timeline->themeColors().systemSuccess;
        QCOMPARE(shown.node(1).alpha(), 0);
        shown.setStatus(1, Timeline::Success);

        // QPointer turns null when the animation is deleted, which is how the test sees below that
        // a finished fade is destroyed and not just stopped.
        QPointer<QVariantAnimation> fade = TimelineInspector::transition(shown.timeline.get(), shown.at(1));
        QVERIFY(fade);
        QCOMPARE(fade->objectName(), QLatin1String(kTransitionName));
        // Being a child of the timeline lets runningTransitions() find the fade, and it means the
        // fade cannot outlive the timeline.
        QCOMPARE(fade->parent(), shown.timeline.get());
        QCOMPARE(fade->duration(), 250);
        QCOMPARE(fade->easingCurve().type(), QEasingCurve::OutCubic);
        QCOMPARE(fade->startValue().value<QColor>().alpha(), 0);
        QCOMPARE(fade->endValue().value<QColor>(), success);
        QCOMPARE(shown.runningTransitions().size(), 1);

        QTRY_COMPARE(shown.node(1), success);
        QTRY_VERIFY(!fade);
        QCOMPARE(TimelineInspector::transitionCount(shown.timeline.get()), 0);
    }

    // In the first three cases row 1 is on screen and has a recorded colour, but something forbids
    // animating. In the last, animation is allowed, but row 40 is far below a 300 px view and has
    // no colour to fade from.
    void statusChangeWithoutFade_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("animation off") << "animationEnabled" << 1 << true;
        QTest::newRow("motion disabled") << "motion" << 1 << true;
        QTest::newRow("timeline disabled") << "disabled" << 1 << true;
        QTest::newRow("row not painted yet") << "" << 40 << false;
    }

    void statusChangeWithoutFade()
    {
        QFETCH(QString, condition);
        QFETCH(int, row);
        QFETCH(bool, recorded);

        ShownTimeline shown(60, QSize(400, 300));
        if (condition == QLatin1String("animationEnabled"))
            shown.timeline->setAnimationEnabled(false);
        else if (condition == QLatin1String("motion"))
            MotionPolicy::instance().setMode(MotionPolicy::Disabled);
        else if (condition == QLatin1String("disabled"))
            shown.timeline->setEnabled(false);
        // Switching any of these settings makes the timeline forget its colours, so the rows are
        // painted again. Otherwise row 1 would have no recorded colour, and the change would skip
        // the fade for the wrong reason.
        QVERIFY(shown.paintNow());
        QCOMPARE(shown.node(row).isValid(), recorded);

        shown.setStatus(row, Timeline::Error);
        QCOMPARE(TimelineInspector::transitionCount(shown.timeline.get()), 0);
        QVERIFY(shown.runningTransitions().isEmpty());
        QCOMPARE(shown.node(row).isValid(), recorded);
        // A recorded row must take its new colour as soon as the status is set, before any further
        // painting.
        if (recorded)
            QCOMPARE(shown.node(row),
                velora::collections::detail::timelineTargetColor(shown.timeline.get(), shown.at(row)));

        // Once painted, the row shows its current colour without a fade.
        shown.timeline->scrollTo(shown.at(row));
        QVERIFY(shown.paintNow());
        QCOMPARE(shown.node(row),
            velora::collections::detail::timelineTargetColor(shown.timeline.get(), shown.at(row)));
        QCOMPARE(TimelineInspector::transitionCount(shown.timeline.get()), 0);
    }

    // No event loop runs between the first two status changes, so the fade has not advanced when
    // the status goes back. Start and target are then the same colour, and the row must settle on
    // neutral without a leftover transition.
    void statusReversedDuringFadeEndsOnIt()
    {
        ShownTimeline shown;
        shown.setStatus(2, Timeline::Success);
        QVERIFY(TimelineInspector::transition(shown.timeline.get(), shown.at(2)));
        // The node still shows the neutral colour the fade started from.
        shown.setStatus(2, Timeline::Neutral);
        QTRY_COMPARE(TimelineInspector::transitionCount(shown.timeline.get()), 0);
        QCOMPARE(shown.node(2).alpha(), 0);

        // A repeated change to the status a fade already heads for does not restart it.
        shown.setStatus(2, Timeline::Warning);
        QPointer<QVariantAnimation> fade = TimelineInspector::transition(shown.timeline.get(), shown.at(2));
        QVERIFY(fade);
        // The text "3" converts to the Warning status but is a different QVariant from the number
        // stored, so the model does report a change; setting the same int again would be swallowed
        // by QStandardItem. The timeline must see that the target colour is unchanged and keep the
        // same animation.
        shown.model.setData(shown.at(2), QVariant::fromValue(QStringLiteral("3")), Timeline::StatusRole);
        QCOMPARE(TimelineInspector::transition(shown.timeline.get(), shown.at(2)), fade.data());
        QTRY_COMPARE(shown.node(2), shown.timeline->themeColors().systemCaution);
    }

    void statusBurstStartsOneFadePerRowAndRepaintsOnlyRows()
    {
        ShownTimeline shown(40, QSize(400, 400));
        QList<QRegion> regions;
        // Collects the region of each paint event and returns false, so the viewport still paints
        // as usual.
        struct Recorder : QObject
        {
            QList<QRegion> *regions;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    regions->append(static_cast<QPaintEvent *>(event)->region());
                return false;
            }
        } recorder;
        recorder.regions = &regions;
        // Flushes repaints left over from showing the window. If they arrived after the filter was
        // installed, they would be recorded and could cover the whole viewport.
        QApplication::processEvents();
        shown.timeline->viewport()->installEventFilter(&recorder);

        const QList<int> changed { 0, 2, 5 };
        QRegion allowed;
        for (int row : changed)
            allowed += shown.timeline->visualRect(shown.at(row));
        // Rows cycle with period 3 and statuses with period 4, so a row gets a new status each
        // time it comes round: row 0 goes through 1, 4, 3, 2. However many changes arrive, no more
        // than one fade per row may exist.
        for (int i = 0; i < 1000; ++i) {
            shown.setStatus(changed.at(i % changed.size()), 1 + i % 4);
            QVERIFY(TimelineInspector::transitionCount(shown.timeline.get()) <= changed.size());
        }
        QVERIFY(shown.runningTransitions().size() <= changed.size());
        QTRY_COMPARE(TimelineInspector::transitionCount(shown.timeline.get()), 0);
        QTRY_VERIFY(shown.runningTransitions().isEmpty());
        // With no recorded paint the loop below would pass without checking anything.
        QVERIFY(!regions.isEmpty());
        for (const QRegion &region : std::as_const(regions))
            QVERIFY2(region.subtracted(allowed).isEmpty(), "a status change repainted more than its row");
        shown.timeline->viewport()->removeEventFilter(&recorder);
    }

    // The flag says whether a dataChanged() with these roles must measure the row again. One role
    // that affects the text is enough in a mixed list, and by Qt's convention an empty list means
    // that anything may have changed.
    void paintOnlyRolesKeepRowHeights_data()
    {
        QTest::addColumn<QList<int>>("roles");
        QTest::addColumn<bool>("measured");
        QTest::newRow("status") << QList<int> { Timeline::StatusRole } << false;
        QTest::newRow("decoration") << QList<int> { Qt::DecorationRole } << false;
        QTest::newRow("accessible texts")
            << QList<int> { Qt::AccessibleTextRole, Qt::AccessibleDescriptionRole } << false;
        QTest::newRow("display") << QList<int> { Qt::DisplayRole } << true;
        QTest::newRow("status and description")
            << QList<int> { Timeline::StatusRole, Timeline::DescriptionRole } << true;
        QTest::newRow("every role") << QList<int>() << true;
    }

    void paintOnlyRolesKeepRowHeights()
    {
        QFETCH(QList<int>, roles);
        QFETCH(bool, measured);
        ShownTimeline shown(3, QSize(240, 500));
        // A row's own rectangle asks the delegate at once; the rows after it move only when it is measured.
        const int before = shown.timeline->visualRect(shown.at(2)).top();
        // The title changes silently and the signal is then sent by hand with the roles under
        // test. The longer text is thus there in each case, and only the announced roles decide
        // whether the row is measured again.
        shown.model.blockSignals(true);
        shown.model.setData(shown.at(1),
            QStringLiteral("A title long enough to wrap onto several lines in a narrow timeline"),
            Qt::DisplayRole);
        shown.model.blockSignals(false);
        Q_EMIT shown.model.dataChanged(shown.at(1), shown.at(1), roles);
        QVERIFY(shown.paintNow());
        QApplication::processEvents();
        QCOMPARE(shown.timeline->visualRect(shown.at(2)).top() > before, measured);
    }

    void settleForgetsEveryColour_data()
    {
        QTest::addColumn<QString>("trigger");
        for (const char *trigger :
            { "alignment", "animationEnabled", "theme", "enabled", "hide", "setModel", "rowsInserted",
                "rowsRemoved", "rowsMoved", "modelReset", "layoutChanged", "modelDestroyed", "motionMode" })
            QTest::newRow(trigger) << QString::fromLatin1(trigger);
    }

    // Each trigger must drop the running fade and all recorded colours at once. No paint may run
    // between the trigger and the checks, because painting would record colours again.
    void settleForgetsEveryColour()
    {
        QFETCH(QString, trigger);
        ShownTimeline shown;
        // Allocated on the heap so that one trigger can delete it while the timeline is using it.
        // In the other cases the timeline, as its parent, deletes it.
        auto *model = new zuzezuza::test::TimelineEventModel(5, shown.timeline.get());
        shown.timeline->setModel(model);
        QVERIFY(shown.paintNow());
        model->setData(model->index(1, 0), int(Timeline::Active), Timeline::StatusRole);
        QPointer<QVariantAnimation> fade
            = TimelineInspector::transition(shown.timeline.get(), model->index(1, 0));
        QVERIFY(fade);
        // More than one entry proves that colours of rows without a fade are held too, so the
        // later check for zero covers both kinds.
        QVERIFY(TimelineInspector::colorEntryCount(shown.timeline.get()) > 1);

        // The keys must match the names in the data function: at() throws on an unknown key, so a
        // misspelt trigger cannot pass unnoticed. The QVERIFY in the move case returns only from
        // its lambda but still records the failure.
        const std::map<QString, std::function<void()>> triggers {
            { "alignment", [&] { shown.timeline->setNodeAlignment(Timeline::Trailing); } },
            { "animationEnabled", [&] { shown.timeline->setAnimationEnabled(false); } },
            { "theme", [&] { VeloraElement::setTheme(VeloraElement::Theme::Dark); } },
            { "enabled", [&] { shown.timeline->setEnabled(false); } },
            { "hide", [&] { shown.timeline->hide(); } },
            { "setModel", [&] { shown.timeline->setModel(&shown.model); } },
            { "rowsInserted", [&] { model->insertRow(5); } },
            { "rowsRemoved", [&] { model->removeRow(4); } },
            { "rowsMoved", [&] { QVERIFY(model->moveRow(QModelIndex(), 4, QModelIndex(), 0)); } },
            { "modelReset", [&] { model->reset(); } },
            { "layoutChanged", [&] { model->relayout(); } },
            { "modelDestroyed", [&] { delete model; } },
            { "motionMode", [&] { MotionPolicy::instance().setMode(MotionPolicy::Reduced); } },
        };
        triggers.at(trigger)();
        // Deleted at once, not later.
        QVERIFY(!fade);
        QCOMPARE(TimelineInspector::transitionCount(shown.timeline.get()), 0);
        QCOMPARE(TimelineInspector::colorEntryCount(shown.timeline.get()), 0);
    }

    // Settling normally deletes fades at once, but here it is requested from within the fade's own
    // valueChanged signal. Deleting the sender there would leave Qt working on a destroyed object,
    // so the deletion must wait until the signal has returned.
    void settleInsideATransitionSignalWaits()
    {
        ShownTimeline shown;
        shown.setStatus(0, Timeline::Warning);
        QPointer<QVariantAnimation> fade = TimelineInspector::transition(shown.timeline.get(), shown.at(0));
        QVERIFY(fade);
        bool survived = false;
        int calls = 0;
        connect(fade, &QVariantAnimation::valueChanged, shown.timeline.get(), [&] {
            // Only the first signal acts; later ones just raise the count.
            if (calls++ > 0)
                return;
            // Both calls ask for settling, so the second arrives while the first is still pending.
            // Whether the fade is alive is noted inside the handler, as it may be gone soon after.
            shown.timeline->setAnimationEnabled(false);
            shown.timeline->setEnabled(false);
            survived = !fade.isNull();
        });
        QTRY_VERIFY(calls > 0);
        QVERIFY(survived);
        QTRY_VERIFY(!fade);
        QCOMPARE(TimelineInspector::transitionCount(shown.timeline.get()), 0);
        QVERIFY(shown.paintNow());
        // The timeline was left disabled, so the repainted node shows the disabled colour, not
        // Warning.
        QCOMPARE(shown.node(0), shown.timeline->themeColors().controlDisabled);
    }

    // One dataChanged() for 60 rows must update the rows that have a recorded colour and add none
    // for the rest. Motion is off, so colours jump to their targets and can be compared without
    // waiting.
    void rangeChangeReachesEveryPaintedRow()
    {
        MotionPolicy::instance().setMode(MotionPolicy::Disabled);
        ShownTimeline shown(60, QSize(400, 300));
        // Statuses are written silently, so the single signal below is the only notice the
        // timeline gets. No row stays neutral, so each painted row has to change.
        shown.model.blockSignals(true);
        for (int row = 0; row < 60; ++row)
            shown.model.setData(shown.at(row), 1 + row % 4, Timeline::StatusRole);
        shown.model.blockSignals(false);
        const int painted = TimelineInspector::colorEntryCount(shown.timeline.get());
        // Makes sure the view holds several painted rows as well as unpainted ones; otherwise one
        // half of the test would check nothing.
        QVERIFY(painted > 3 && painted < 60);
        Q_EMIT shown.model.dataChanged(shown.at(0), shown.at(59), { Timeline::StatusRole });
        QCOMPARE(TimelineInspector::colorEntryCount(shown.timeline.get()), painted);
        for (int row = 0; row < 60; ++row) {
            const QColor node = shown.node(row);
            if (node.isValid())
                QCOMPARE(node,
                    velora::collections::detail::timelineTargetColor(shown.timeline.get(), shown.at(row)));
        }
    }

    // Scrolls through 400 rows and watches how many colours are held at a time. The number must
    // follow what is on screen, not grow with the rows already visited.
    void colourStateOnlyForRowsOnScreen()
    {
        ShownTimeline shown(400, QSize(400, 300));
        shown.setStatus(0, Timeline::Success);
        QPointer<QVariantAnimation> fade = TimelineInspector::transition(shown.timeline.get(), shown.at(0));
        QVERIFY(fade);
        QScrollBar *bar = shown.timeline->QAbstractScrollArea::verticalScrollBar();
        int most = 0;
        while (bar->value() < bar->maximum()) {
            // The scroll bar limits the value to its maximum, so the loop ends with the last row
            // in view, which the check on row 399 relies on.
            bar->setValue(bar->value() + 97);
            QVERIFY(shown.paintNow());
            most = std::max(most, TimelineInspector::colorEntryCount(shown.timeline.get()));
        }
        QVERIFY(!shown.node(0).isValid());
        // Row 0 was scrolled away, perhaps in mid-fade. The animation may still exist while it
        // awaits deletion, but it must not be running.
        QVERIFY(fade.isNull() || fade->state() == QAbstractAnimation::Stopped);
        QCOMPARE(TimelineInspector::transitionCount(shown.timeline.get()), 0);
        // A 300 px view holds about six 48 px rows; a scroll step adds at most two more.
        QVERIFY2(most <= 12, qPrintable(QString::number(most)));
        QVERIFY(shown.node(399).isValid());
    }

    void deletedTimelineLeavesTheMotionPolicyAlone()
    {
        // Held by pointer so that the timeline can be destroyed in the middle of the test, while a
        // fade is running.
        auto shown = std::make_unique<ShownTimeline>();
        shown->setStatus(1, Timeline::Error);
        QPointer<QVariantAnimation> fade = TimelineInspector::transition(shown->timeline.get(), shown->at(1));
        QVERIFY(fade);
        shown.reset();
        QVERIFY(!fade);
        // There is nothing to compare here: the test passes if these calls return. Each one is a
        // real change of mode, so a deleted timeline that was still connected to the policy would
        // be called.
        MotionPolicy::instance().setMode(MotionPolicy::Reduced);
        MotionPolicy::instance().setMode(MotionPolicy::Disabled);
        MotionPolicy::instance().setMode(MotionPolicy::Full);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file: the
// generated code needs the full class definition above it.
ZUZEZUZA_TEST(TestTimeline);
#include "tst_timeline.moc"
