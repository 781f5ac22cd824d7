#include "ScreenComparison.h"
#include "TestRunner.h"

#include "basicinput/Button.h"
#include "basicinput/CheckBox.h"
#include "basicinput/ColorPicker.h"
#include "basicinput/ComboBox.h"
#include "basicinput/CompoundButton.h"
#include "basicinput/DropDownButton.h"
#include "basicinput/FileDropZone.h"
#include "basicinput/HyperlinkButton.h"
#include "basicinput/MultiSelectComboBox.h"
#include "basicinput/RadioButton.h"
#include "basicinput/RatingControl.h"
#include "basicinput/RepeatButton.h"
#include "basicinput/Slider.h"
#include "basicinput/SplitButton.h"
#include "basicinput/ToggleButton.h"
#include "basicinput/ToggleSplitButton.h"
#include "basicinput/ToggleSwitch.h"
#include "charts/AreaChart.h"
#include "charts/BarChart.h"
#include "charts/ChartModel.h"
#include "charts/DonutChart.h"
#include "charts/HorizontalBarChart.h"
#include "charts/LineChart.h"
#include "charts/PieChart.h"
#include "charts/ScatterChart.h"
#include "charts/Sparkline.h"
#include "collections/DataGrid.h"
#include "collections/DrawerView.h"
#include "collections/FileListView.h"
#include "collections/FileListView_p.h"
#include "collections/FlipView.h"
#include "collections/GridView.h"
#include "collections/ListView.h"
#include "collections/SplitView.h"
#include "collections/StackView.h"
#include "collections/Timeline.h"
#include "collections/TreeView.h"
#include "core/FontIcon.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "core/Typography.h"
#include "date_time/CalendarDatePicker.h"
#include "date_time/CalendarView.h"
#include "date_time/DatePicker.h"
#include "date_time/TimePicker.h"
#include "dialogs_flyouts/CoachMark.h"
#include "dialogs_flyouts/ContentDialog.h"
#include "dialogs_flyouts/Dialog.h"
#include "dialogs_flyouts/Flyout.h"
#include "dialogs_flyouts/Popup.h"
#include "dialogs_flyouts/TeachingTip.h"
#include "layout/Accordion.h"
#include "layout/Card.h"
#include "layout/Divider.h"
#include "layout/Expander.h"
#include "layout/Field.h"
#include "layout/ParticleBackdrop.h"
#include "menus_toolbars/CommandBar.h"
#include "menus_toolbars/CommandBarFlyout.h"
#include "menus_toolbars/VeloraMenu.h"
#include "menus_toolbars/VeloraMenuBar.h"
#include "navigation/Breadcrumb.h"
#include "navigation/NavigationView.h"
#include "navigation/Pivot.h"
#include "navigation/SelectorBar.h"
#include "navigation/StackContentHost.h"
#include "navigation/StepButton_p.h"
#include "navigation/Stepper.h"
#include "navigation/TabStrip.h"
#include "navigation/TabView.h"
#include "scrolling/AnnotatedScrollBar.h"
#include "scrolling/PipsPager.h"
#include "scrolling/ScrollBar.h"
#include "scrolling/ScrollView.h"
#include "spatial/SpatialTextureHost.h"
#include "spatial/SpatialView.h"
#include "status_info/Avatar.h"
#include "status_info/InfoBadge.h"
#include "status_info/InfoBar.h"
#include "status_info/ProgressBar.h"
#include "status_info/ProgressBar_p.h"
#include "status_info/ProgressRing.h"
#include "status_info/Shimmer.h"
#include "status_info/SplashScreen.h"
#include "status_info/Toast.h"
#include "status_info/ToolTip.h"
#include "textfields/AutoSuggestBox.h"
#include "textfields/Label.h"
#include "textfields/LineEdit.h"
#include "textfields/NumberBox.h"
#include "textfields/PasswordBox.h"
#include "textfields/TextEdit.h"
#include "windowing/TitleBar.h"
#include "windowing/Window.h"

#include <QtCore/QMetaProperty>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QEnterEvent>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtGui/QStandardItem>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace {
namespace mirroring {

namespace basicinput = velora::basicinput;
namespace charts = velora::charts;
namespace menus_toolbars = velora::menus_toolbars;
namespace scrolling = velora::scrolling;
namespace status_info = velora::status_info;
namespace windowing = velora::windowing;
using velora::MotionPolicy;

// Every control is compared with the mirror image of itself laid out left to right. Texts are
// palindromes of letters that are their own mirror image, so that a text aligned to the other end
// looks the same; labels and line edits align a Latin text by its own direction, not the layout's, so
// their texts are left out of the comparison (their boxes are checked as geometry instead).

/// What a row builds: the shown window, the control compared inside it, and what must outlive both.
struct Fixture
{
    std::vector<std::shared_ptr<QObject>> keep;
    std::unique_ptr<QWidget> window;
    QPointer<QWidget> control;
};

struct MirrorCase
{
    const char *name;
    std::function<Fixture()> make = {};
    /// Brings the control into the state compared (hover, an open popup, a drag), once the direction
    /// it is compared in is in place.
    std::function<void(QWidget &)> settle = {};
    /// The parts whose places are checked, in the control's coordinates.
    std::function<QList<QRectF>(QWidget &)> geometry = {};
    /// Glyphs that are not their own mirror image, in the control's coordinates.
    std::function<QRegion(QWidget &)> unmirrored = {};
    /// What an action leads to, which must not depend on the direction.
    std::function<QVariant(QWidget &)> outcome = {};
    bool motion = false;
    /// The widget compared, when it is not the control: a popup it opened.
    std::function<QWidget *(QWidget &)> compared = {};
    /// The part of it compared, when not all of it mirrors, in its coordinates.
    std::function<QRect(QWidget &)> area = {};
    /// Its labels align by its direction, not by their texts': they are compared as well.
    bool labelsFollowDirection = false;
};

Fixture inWindow(QWidget *control, QSize size)
{
    Fixture f;
    f.window = std::make_unique<QWidget>();
    control->setParent(f.window.get());
    control->setGeometry(QRect(QPoint(8, 8), size));
    f.window->resize(size + QSize(16, 16));
    f.control = control;
    return f;
}

/// A box in a window with room below it for the list it opens.
Fixture withRoomBelow(QWidget *box, int height)
{
    Fixture f = inWindow(box, QSize(200, height));
    f.window->resize(320, 260);
    box->move(60, 10);
    return f;
}

template<typename Control> Control &as(QWidget &control)
{
    return *static_cast<Control *>(&control);
}

QRectF mapped(const QWidget *from, const QWidget &to, const QRectF &rect)
{
    return rect.translated(from->mapTo(&to, QPoint()));
}

QRectF childRect(QWidget &control, const char *name)
{
    const auto *child = control.findChild<QWidget *>(QLatin1String(name));
    return child && child->isVisible() ? mapped(child->parentWidget(), control, QRectF(child->geometry()))
                                       : QRectF();
}

/// The surface of an open menu, without the band of its shadow, in @p widget's coordinates.
QRectF menuSurface(const QMenu *menu, const QWidget &widget)
{
    const QRect surface = menu->geometry().marginsRemoved(menu->contentsMargins());
    return QRectF(QRect(widget.mapFromGlobal(surface.topLeft()), surface.size()));
}

/// The point @p inset along @p rect from its leading edge, at mid height.
QPoint fromLeading(const QWidget &control, const QRect &rect, int inset)
{
    const int y = (rect.top() + rect.bottom()) / 2;
    return control.isRightToLeft() ? QPoint(rect.right() - inset, y) : QPoint(rect.left() + inset, y);
}

void hover(QWidget &widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&widget, &enter);
}

void sendMouse(
    QWidget *target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

QPixmap swatch(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

std::shared_ptr<QStandardItemModel> rows(const QStringList &texts, bool icons)
{
    auto model = std::make_shared<QStandardItemModel>();
    const QColor colours[] = { QColor(200, 40, 40), QColor(40, 150, 60), QColor(40, 80, 200) };
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto *item = new QStandardItem(texts.at(i));
        if (icons)
            item->setIcon(QIcon(swatch(colours[i % 3])));
        model->appendRow(item);
    }
    return model;
}

const QStringList kTexts { QStringLiteral("HOH"), QStringLiteral("TOT"), QStringLiteral("OXO") };

/// The places of texts that align by their own direction: labels (unless @p labels is false), line
/// edits and text edits.
QRegion ownDirectionTexts(QWidget &control, bool labels = true)
{
    QRegion region;
    QList<QWidget *> widgets = control.findChildren<QWidget *>();
    widgets.prepend(&control);
    for (QWidget *widget : std::as_const(widgets)) {
        if (!widget->isVisible())
            continue;
        const QPoint origin = widget->mapTo(&control, QPoint());
        if (qobject_cast<QLabel *>(widget)) {
            if (labels)
                region += widget->rect().translated(origin);
        } else if (auto *edit = qobject_cast<QTextEdit *>(widget)) {
            region += edit->viewport()->geometry().translated(origin);
        } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            const auto cursorAt = [line](int position) {
                line->setCursorPosition(position);
                return line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            };
            const int kept = line->cursorPosition();
            region += cursorAt(0).united(cursorAt(int(line->text().size()))).translated(origin);
            line->setCursorPosition(kept);
        }
    }
    return region;
}

QRegion mirroredRegion(const QRegion &region, int width)
{
    QRegion mirrored;
    for (const QRect &r : region)
        mirrored += QRect(width - r.x() - r.width(), r.y(), r.width(), r.height());
    return mirrored;
}

QRegion grown(const QRegion &region, int by)
{
    QRegion result;
    for (const QRect &r : region)
        result += r.adjusted(-by, -by, by, by);
    return result;
}

/// Each pixel as the mean of its 3 x 3 neighbourhood: text that lands on fractional positions (an
/// end-aligned text does) rasterises a little differently, and the mean evens that out.
QImage smoothed(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            int sum[4] = {};
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx;
                    const int yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= image.width() || yy >= image.height())
                        continue;
                    const QRgb p = image.pixel(xx, yy);
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                    sum[3] += qAlpha(p);
                    ++n;
                }
            }
            out.setPixel(x, y, qRgba(sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n));
        }
    }
    return out;
}

int channelDifference(QRgb p, QRgb q)
{
    return std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
}

/*!
    The pixels of @p rightToLeft that the mirror image of @p leftToRight does not show, outside
    @p loose. A pixel may match its neighbour across: a glyph centred on a whole pixel lands half a
    pixel off its mirror image, which is no fault; a part on the wrong side is many pixels away.
*/
QList<QPoint> unmirroredPixels(const QImage &leftToRight, const QImage &rightToLeft, const QRegion &loose)
{
    if (leftToRight.size() != rightToLeft.size())
        return { QPoint(-1, -1) };
    const QImage a = smoothed(leftToRight.mirrored(true, false));
    const QImage b = smoothed(rightToLeft);
    QList<QPoint> points;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            int best = channelDifference(a.pixel(x, y), b.pixel(x, y));
            for (const int dx : { -1, 1 }) {
                if (x + dx >= 0 && x + dx < b.width())
                    best = std::min(best, channelDifference(a.pixel(x, y), b.pixel(x + dx, y)));
            }
            if (best > 32 && !loose.contains(QPoint(x, y)))
                points.append(QPoint(x, y));
        }
    }
    return points;
}

/// What the screen shows of @p widget.
QImage picture(QWidget *widget)
{
    QWidget *window = widget->window();
    const QImage shown = zuzezuza::test::onScreen(window);
    if (widget == window)
        return shown;
    return shown.copy(QRect(widget->mapTo(window, QPoint()), widget->size()));
}

/// The picture once nothing changes it any more.
QImage steadyPicture(QWidget *widget)
{
    QImage last = picture(widget);
    // A control that keeps changing is compared as it stands at the end.
    static_cast<void>(QTest::qWaitFor([&] {
        // Pending repaints, layouts and single shots first: a picture stays steady across a turn of
        // the event loop.
        QCoreApplication::processEvents();
        const QImage now = picture(widget);
        const bool steady = now == last;
        last = now;
        return steady;
    }));
    return last;
}

/// Overlay scroll bars fade out a while after they showed: every row compares them shown.
void showScrollBars(QWidget &widget)
{
    for (auto *bar : widget.findChildren<scrolling::ScrollBar *>()) {
        for (auto *timer : bar->findChildren<QTimer *>())
            timer->stop();
        bar->setOpacity(1.0);
    }
}

struct Shot
{
    QImage image;
    QList<QRectF> geometry;
    QRegion loose;
    QVariant outcome;
    QSize sizeHint;
    int width = 0;
};

class DirectionScope
{
public:
    ~DirectionScope() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

class MotionScope
{
public:
    explicit MotionScope(bool motion)
    {
        MotionPolicy::instance().setMode(motion ? MotionPolicy::Full : MotionPolicy::Disabled);
    }
    ~MotionScope() { MotionPolicy::instance().setMode(m_before); }

private:
    MotionPolicy::Mode m_before = MotionPolicy::instance().mode();
};

std::vector<MirrorCase> mirrorCases();

/// How a row comes to stand right to left.
enum class MirrorWay {
    Built, ///< made while the application is right to left
    Switched, ///< the application switched to right to left once the row is shown
    Window, ///< its window made right to left in a left-to-right application
};

/// A public widget class of the library, made inside @p parent the way an application makes it.
struct ControlClass
{
    const char *name;
    std::function<QWidget *(QWidget *parent)> make;
    /// Gives a control that shows its texts in items (rows, tabs, a chart's legend) some of them.
    std::function<void(QWidget &, const QStringList &texts)> fill = {};
    /// What keeps its look in either direction (numbers, glyphs, a plot), in the control's coordinates.
    std::function<QRegion(QWidget &)> unmirrored = {};
};

std::vector<ControlClass> everyControlClass();

} // namespace mirroring
} // namespace

class RightToLeftTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mirrorsRightToLeft_data();
    void mirrorsRightToLeft();
    void everyControlMirrorsAlikeInEitherRightToLeftSetting_data();
    void everyControlMirrorsAlikeInEitherRightToLeftSetting();
};

void RightToLeftTest::initTestCase()
{
    // The glyph icons are drawn from the library's icon font.
    QVERIFY(velora::initializeResources());
}

void RightToLeftTest::mirrorsRightToLeft_data()
{
    using namespace mirroring;
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("way");
    const std::vector<MirrorCase> cases = mirrorCases();
    static const std::pair<MirrorWay, const char *> ways[] = {
        { MirrorWay::Built, "built right to left" },
        { MirrorWay::Switched, "switched at run time" },
        { MirrorWay::Window, "in a right-to-left window" },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        for (const auto &[way, wayName] : ways)
            QTest::addRow("%s, %s", cases[i].name, wayName) << int(i) << int(way);
    }
}

// Built right to left, switched to it once shown, or standing in a right-to-left window of a
// left-to-right application, a control looks like the mirror image of itself left to right, its parts
// stand at the mirrored places, and what it does comes out the same.
void RightToLeftTest::mirrorsRightToLeft()
{
    using namespace mirroring;
    QFETCH(int, row);
    QFETCH(int, way);
    const MirrorCase c = mirrorCases().at(size_t(row));
    const DirectionScope direction;
    const MotionScope motion(c.motion);
    const bool switched = MirrorWay(way) == MirrorWay::Switched;
    const bool inWindow = MirrorWay(way) == MirrorWay::Window;

    const auto shoot = [&c](Qt::LayoutDirection built, bool switchLater, bool rightToLeftWindow, Shot &shot) {
        QGuiApplication::setLayoutDirection(built);
        // Away from every window: nothing the row does not hover is hovered.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        Fixture f = c.make();
        QVERIFY(f.window && f.control);
        if (rightToLeftWindow) {
            f.window->setLayoutDirection(Qt::RightToLeft);
            QCOMPARE(f.control->layoutDirection(), Qt::RightToLeft);
        }
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        if (switchLater) {
            steadyPicture(f.control);
            QGuiApplication::setLayoutDirection(Qt::RightToLeft);
            QCOMPARE(f.control->layoutDirection(), Qt::RightToLeft);
        }
        // The keyboard focus shows only where a row gives it.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        if (c.settle)
            c.settle(*f.control);
        if (QTest::currentTestFailed())
            return;
        QWidget *compared = c.compared ? c.compared(*f.control) : f.control.data();
        QVERIFY(compared);
        showScrollBars(*compared);
        const QRect area = c.area ? c.area(*compared) : compared->rect();
        shot.image = steadyPicture(compared).copy(area);
        shot.width = compared->width();
        shot.loose = ownDirectionTexts(*compared, !c.labelsFollowDirection);
        if (c.unmirrored)
            shot.loose += c.unmirrored(*compared);
        shot.loose.translate(-area.topLeft());
        if (c.geometry)
            shot.geometry = c.geometry(*compared);
        shot.sizeHint = f.control->sizeHint();
        if (c.outcome)
            shot.outcome = c.outcome(*f.control);
    };

    Shot ltr;
    shoot(Qt::LeftToRight, false, false, ltr);
    if (QTest::currentTestFailed())
        return;
    Shot rtl;
    shoot(switched || inWindow ? Qt::LeftToRight : Qt::RightToLeft, switched, inWindow, rtl);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(rtl.width, ltr.width);
    QCOMPARE(rtl.image.size(), ltr.image.size());
    const QRegion loose = grown(mirroredRegion(ltr.loose, ltr.image.width()) + rtl.loose, 2);
    const QList<QPoint> differing = unmirroredPixels(ltr.image, rtl.image, loose);
    QVERIFY2(differing.size() <= 4,
        qPrintable(QStringLiteral("%1 pixels differ from the mirror image, the first at (%2, %3)")
                       .arg(differing.size())
                       .arg(differing.value(0).x())
                       .arg(differing.value(0).y())));

    QCOMPARE(rtl.geometry.size(), ltr.geometry.size());
    for (qsizetype i = 0; i < ltr.geometry.size(); ++i) {
        const QRectF &l = ltr.geometry.at(i);
        const QRectF expected
            = l.isNull() ? l : QRectF(ltr.width - l.right(), l.top(), l.width(), l.height());
        const QRectF &actual = rtl.geometry.at(i);
        QVERIFY2(std::abs(actual.left() - expected.left()) <= 0.5
                && std::abs(actual.right() - expected.right()) <= 0.5
                && std::abs(actual.top() - expected.top()) <= 0.5
                && std::abs(actual.bottom() - expected.bottom()) <= 0.5,
            qPrintable(
                QStringLiteral("part %1 is at (%2, %3, %4 x %5), its mirrored place is (%6, %7, %8 x %9)")
                    .arg(i)
                    .arg(actual.x())
                    .arg(actual.y())
                    .arg(actual.width())
                    .arg(actual.height())
                    .arg(expected.x())
                    .arg(expected.y())
                    .arg(expected.width())
                    .arg(expected.height())));
    }
    // A control asks for as much room in either direction.
    QCOMPARE(rtl.sizeHint, ltr.sizeHint);
    QCOMPARE(rtl.outcome, ltr.outcome);
}

namespace {
namespace mirroring {

// Right-to-left texts with a number and a Latin word inside: each run keeps its own direction, and
// the paragraph's direction decides where the runs stand.
const QString kHebrewText = QStringLiteral(u"\u05e9\u05dc\u05d5\u05dd 42 OK");
const QString kArabicText = QStringLiteral(u"\u0645\u0631\u062d\u0628\u0627 7 AB");

/// The texts a row shows: right-to-left ones, or palindromes whose mirror image is themselves.
enum class RowTexts { RightToLeft, Palindromes };

/// Gives every text property the control has a text, and a value to what holds one.
void fillWithTexts(QWidget &control, RowTexts kind)
{
    const bool palindromes = kind == RowTexts::Palindromes;
    const QString first = palindromes ? kTexts.at(0) : kHebrewText;
    const QString second = palindromes ? kTexts.at(1) : kArabicText;
    const std::pair<const char *, const QString *> texts[] = {
        { "text", &first },
        { "name", &first },
        { "placeholderText", &first },
        { "title", &second },
        { "header", &second },
        { "message", &second },
        { "description", &second },
        { "secondaryText", &second },
    };
    const QMetaObject *meta = control.metaObject();
    for (const auto &[name, text] : texts) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        if (property.isValid() && property.isWritable()
            && property.metaType() == QMetaType::fromType<QString>())
            property.write(&control, *text);
    }
    const QMetaProperty value = meta->property(meta->indexOfProperty("value"));
    if (value.isValid() && value.isWritable())
        value.write(&control, 40);
}

/// The two ways a control comes to stand right to left, and the left-to-right picture they mirror.
enum class RightToLeftSetting {
    Application, ///< the whole application right to left
    Window, ///< a right-to-left window of a left-to-right application
    LeftToRight, ///< all left to right
};

/// The control's picture, made and shown in @p setting; the places of texts that align by their own
/// direction in @p loose.
QImage settingPicture(const ControlClass &row, RightToLeftSetting setting,
    RowTexts kind = RowTexts::RightToLeft, QRegion *loose = nullptr)
{
    const Qt::LayoutDirection expected
        = setting == RightToLeftSetting::LeftToRight ? Qt::LeftToRight : Qt::RightToLeft;
    QGuiApplication::setLayoutDirection(
        setting == RightToLeftSetting::Application ? Qt::RightToLeft : Qt::LeftToRight);
    QWidget window;
    if (setting == RightToLeftSetting::Window)
        window.setLayoutDirection(Qt::RightToLeft);
    window.resize(340, 200);
    QPointer<QWidget> control = row.make(&window);
    if (!control)
        return {};
    // A control that is a window of its own (a popup, a dialog) is the right-to-left top level.
    if (setting == RightToLeftSetting::Window && control->isWindow())
        control->setLayoutDirection(Qt::RightToLeft);
    fillWithTexts(*control, kind);
    if (row.fill)
        row.fill(*control, kind == RowTexts::Palindromes ? kTexts : QStringList { kHebrewText, kArabicText });
    control->setGeometry(10, 10, 300, 160);
    window.show();
    control->show();
    if (!QTest::qWaitForWindowExposed(&window) || !control || control->layoutDirection() != expected)
        return {};
    showScrollBars(*control);
    QImage last;
    // Pending layouts, single shots and repaints first: a picture stays steady across a turn of the
    // event loop.
    static_cast<void>(QTest::qWaitFor([&] {
        QCoreApplication::processEvents();
        if (!control)
            return true;
        const QImage now = control->grab().toImage();
        const bool steady = now == last;
        last = now;
        return steady;
    }));
    if (control && loose) {
        *loose = ownDirectionTexts(*control);
        if (row.unmirrored)
            *loose += row.unmirrored(*control);
    }
    return control ? last : QImage();
}

/// How many pixels of @p a and @p b differ by more than a rounding of the blend.
int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return std::numeric_limits<int>::max();
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column)
            count += channelDifference(x.pixel(column, row), y.pixel(column, row)) > 8 ? 1 : 0;
    }
    return count;
}

} // namespace mirroring
} // namespace

void RightToLeftTest::everyControlMirrorsAlikeInEitherRightToLeftSetting_data()
{
    QTest::addColumn<int>("row");
    const std::vector<mirroring::ControlClass> classes = mirroring::everyControlClass();
    for (size_t i = 0; i < classes.size(); ++i)
        QTest::newRow(classes[i].name) << int(i);
}

// Every public control, in a right-to-left window of a left-to-right application, looks as it does when
// the whole application is right to left: its texts align and order by the control's direction, not
// by the application's, which is all a painter opened on a widget knows by itself. And right to left
// it is the mirror image of itself left to right.
void RightToLeftTest::everyControlMirrorsAlikeInEitherRightToLeftSetting()
{
    using namespace mirroring;
    QFETCH(int, row);
    const ControlClass c = everyControlClass().at(size_t(row));
    const DirectionScope direction;
    const MotionScope motion(false);
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto restoreFlash = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());

    const QImage application = settingPicture(c, RightToLeftSetting::Application);
    QVERIFY(!application.isNull());
    // What differs between two pictures made alike (a blinking or animated part) is no fault.
    const int twins = differingPixels(application, settingPicture(c, RightToLeftSetting::Application));
    const QImage window = settingPicture(c, RightToLeftSetting::Window);
    QVERIFY(!window.isNull());
    const int differing = differingPixels(application, window);
    QVERIFY2(differing <= twins,
        qPrintable(QStringLiteral("%1 pixels differ between the two right-to-left settings, %2 between twins")
                       .arg(differing)
                       .arg(twins)));

    // Right to left it is the mirror image of itself left to right, shown with texts that are their
    // own mirror image.
    QRegion ltrLoose;
    const QImage leftToRight
        = settingPicture(c, RightToLeftSetting::LeftToRight, RowTexts::Palindromes, &ltrLoose);
    QRegion rtlLoose;
    const QImage rightToLeft
        = settingPicture(c, RightToLeftSetting::Window, RowTexts::Palindromes, &rtlLoose);
    QVERIFY(!leftToRight.isNull() && !rightToLeft.isNull());
    const QRegion loose = grown(mirroredRegion(ltrLoose, leftToRight.width()) + rtlLoose, 2);
    const QList<QPoint> unmirrored = unmirroredPixels(leftToRight, rightToLeft, loose);
    QVERIFY2(unmirrored.size() <= std::max(4, twins),
        qPrintable(QStringLiteral("%1 pixels differ from the mirror image, the first at (%2, %3)")
                       .arg(unmirrored.size())
                       .arg(unmirrored.value(0).x())
                       .arg(unmirrored.value(0).y())));
}

namespace {
namespace mirroring {

/// The selection pill of a list or a tree, in its coordinates.
template<typename View> QList<QRectF> pillOf(QWidget &control)
{
    auto &view = as<View>(control);
    return { mapped(view.viewport(), control, view.selectedIndicatorRect()) };
}

/// A row of items, the first selected under its indicator: a pivot or a selector bar.
template<typename Row> MirrorCase itemRowCase(const char *name, QRect (Row::*item)(int) const)
{
    return { name,
        [] {
            auto *row = new Row;
            for (const QString &text : kTexts)
                row->addItem(text);
            return inWindow(row, QSize(400, 48));
        },
        {},
        [item](QWidget &control) {
            auto &row = as<Row>(control);
            return QList<QRectF> { QRectF((row.*item)(0)), QRectF(row.selectedIndicatorGeometry(0)) };
        } };
}

std::vector<MirrorCase> mirrorCases()
{
    using namespace velora::basicinput;
    using namespace velora::collections;
    using namespace velora::navigation;
    using namespace velora::textfields;
    using Typography::Icons::Add;
    std::vector<MirrorCase> cases;

    // --- Menus -------------------------------------------------------------------------------------
    cases.push_back({ "menu",
        [] {
            auto *menu = new menus_toolbars::VeloraMenu(QStringLiteral("HOH"));
            QAction *leading = menu->addAction(QIcon(swatch(QColor(40, 80, 200))), kTexts.at(0));
            QAction *shortcut = menu->addAction(kTexts.at(1));
            shortcut->setProperty("shortcutText", QStringLiteral("MOM"));
            auto *sub = new menus_toolbars::VeloraMenu(kTexts.at(2), menu);
            sub->addAction(kTexts.at(0));
            menu->addMenu(sub);
            Q_UNUSED(leading);
            Fixture f;
            f.window.reset(menu);
            f.control = menu;
            menu->popup(QPoint(300, 200));
            return f;
        },
        {},
        [](QWidget &control) {
            auto &menu = as<menus_toolbars::VeloraMenu>(control);
            const QList<QAction *> actions = menu.actions();
            return QList<QRectF> { QRectF(menu.itemShortcutGeometry(actions.at(1))),
                QRectF(menu.itemSubmenuIndicatorGeometry(actions.at(2))),
                QRectF(menu.actionGeometry(actions.at(0))) };
        } });

    cases.push_back({ "menu bar and its open menu",
        [] {
            auto *bar = new menus_toolbars::VeloraMenuBar;
            for (const QString &text : kTexts) {
                auto *menu = new menus_toolbars::VeloraMenu(text, bar);
                menu->addAction(kTexts.at(0));
                bar->addMenu(menu);
            }
            return inWindow(bar, QSize(320, 32));
        },
        [](QWidget &control) {
            auto &bar = as<menus_toolbars::VeloraMenuBar>(control);
            const QRect item = bar.veloraActionGeometry(bar.actions().at(1));
            sendMouse(&bar, QEvent::MouseButtonPress, item.center(), Qt::LeftButton, Qt::LeftButton);
            sendMouse(&bar, QEvent::MouseButtonRelease, item.center(), Qt::LeftButton, Qt::NoButton);
            QTRY_VERIFY(bar.actions().at(1)->menu()->isVisible());
        },
        [](QWidget &control) {
            auto &bar = as<menus_toolbars::VeloraMenuBar>(control);
            QList<QRectF> parts;
            for (QAction *action : bar.actions())
                parts << QRectF(bar.veloraActionGeometry(action));
            // The surface of the open menu hangs from the item's leading corner.
            parts << menuSurface(bar.actions().at(1)->menu(), control);
            return parts;
        } });

    cases.push_back({ "drop-down button menu",
        [] {
            auto *button = new DropDownButton(kTexts.at(0));
            auto *menu = new menus_toolbars::VeloraMenu(QString(), button);
            menu->addAction(kTexts.at(1));
            button->setMenu(menu);
            return inWindow(button, QSize(160, 32));
        },
        [](QWidget &control) {
            sendMouse(&control, QEvent::MouseButtonPress, QPoint(20, 16), Qt::LeftButton, Qt::LeftButton);
            sendMouse(&control, QEvent::MouseButtonRelease, QPoint(20, 16), Qt::LeftButton, Qt::NoButton);
            QTRY_VERIFY(as<DropDownButton>(control).menu()->isVisible());
        },
        // The menu's surface hangs from the button's leading corner.
        [](QWidget &control) {
            return QList<QRectF> { menuSurface(as<DropDownButton>(control).menu(), control) };
        } });

    // --- Text boxes and their buttons ---------------------------------------------------------------
    cases.push_back({ "line edit clear button",
        [] {
            auto *edit = new LineEdit;
            edit->setText(kTexts.at(0));
            return inWindow(edit, QSize(220, 32));
        },
        [](QWidget &control) { hover(control); },
        [](QWidget &control) { return QList<QRectF> { childRect(control, "veloraLineEditClearButton") }; } });

    cases.push_back({ "password box reveal button",
        [] {
            auto *box = new PasswordBox;
            box->setText(QStringLiteral("secret"));
            return inWindow(box, QSize(220, 32));
        },
        {},
        [](QWidget &control) { return QList<QRectF> { childRect(control, "PasswordBoxRevealButton") }; } });

    cases.push_back({ "number box spin buttons",
        [] {
            auto *box = new NumberBox;
            box->setSpinButtonPlacementMode(NumberBox::SpinButtonPlacementMode::Inline);
            box->setValue(42);
            return inWindow(box, QSize(220, 32));
        },
        {},
        [](QWidget &control) {
            return QList<QRectF> { childRect(control, "NumberBoxSpinUpButton"),
                childRect(control, "NumberBoxSpinDownButton") };
        } });

    cases.push_back({ "auto-suggest box query and clear buttons",
        [] {
            auto *box = new AutoSuggestBox;
            box->setText(kTexts.at(0));
            return inWindow(box, QSize(260, 32));
        },
        [](QWidget &control) { hover(control); },
        [](QWidget &control) {
            QList<QRectF> parts;
            for (auto *button : control.findChildren<Button *>(Qt::FindDirectChildrenOnly)) {
                if (button->isVisible())
                    parts << mapped(&control, control, QRectF(button->geometry()));
            }
            std::sort(parts.begin(), parts.end(), [&control](const QRectF &a, const QRectF &b) {
                return control.isRightToLeft() ? a.x() > b.x() : a.x() < b.x();
            });
            return parts;
        },
        // The magnifier faces the same way in either direction.
        [](QWidget &control) {
            return QRegion(childRect(control, "AutoSuggestBoxQueryButton").toAlignedRect());
        } });

    // The headers above the fields stand at the leading edge, as a label's does.
    cases.push_back({ "field headers",
        [] {
            auto *column = new QWidget;
            auto *layout = new QVBoxLayout(column);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *password = new PasswordBox;
            password->setHeader(kTexts.at(0));
            auto *number = new NumberBox;
            number->setHeader(kTexts.at(1));
            auto *suggest = new AutoSuggestBox;
            suggest->setHeader(kTexts.at(2));
            for (QWidget *box : std::initializer_list<QWidget *> { password, number, suggest })
                layout->addWidget(box);
            return inWindow(column, QSize(240, column->sizeHint().height()));
        },
        {},
        [](QWidget &control) {
            QList<QRectF> parts;
            for (QWidget *child : control.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                parts << QRectF(child->geometry());
            return parts;
        },
        // The magnifier faces the same way in either direction.
        [](QWidget &control) {
            const auto *query = control.findChild<QWidget *>(QStringLiteral("AutoSuggestBoxQueryButton"));
            return QRegion(mapped(query->parentWidget(), control, QRectF(query->geometry())).toAlignedRect());
        } });

    // A form row's texts stand at its leading edge whatever their language, the validation message
    // beside its icon.
    MirrorCase fieldTexts { "field caption, helper and validation message",
        [] {
            auto *field = new velora::layout::Field;
            field->setLabelText(kTexts.at(0));
            field->setRequired(true);
            field->setEditor(new LineEdit, velora::WidgetOwnership::Owned);
            field->setHelperText(kTexts.at(1));
            field->setValidationMessage(kTexts.at(2));
            field->setValidationState(velora::layout::Field::ValidationState::Error);
            return inWindow(field, QSize(240, field->sizeHint().height()));
        },
        {},
        [](QWidget &control) {
            return QList<QRectF> { childRect(control, "veloraFieldStatusIcon"),
                childRect(control, "veloraFieldRequired") };
        } };
    fieldTexts.labelsFollowDirection = true;
    cases.push_back(fieldTexts);

    // --- Rows of lists and trees --------------------------------------------------------------------
    cases.push_back({ "list rows with icons",
        [] {
            auto model = rows(kTexts, true);
            auto *list = new ListView;
            list->setModel(model.get());
            list->setIconSize(QSize(16, 16));
            list->setSelectedIndex(1);
            Fixture f = inWindow(list, QSize(200, 150));
            f.keep.push_back(model);
            return f;
        },
        {}, pillOf<ListView> });

    cases.push_back({ "tree rows",
        [] {
            auto model = std::make_shared<QStandardItemModel>();
            auto *parent = new QStandardItem(kTexts.at(0));
            parent->appendRow(new QStandardItem(kTexts.at(1)));
            parent->appendRow(new QStandardItem(kTexts.at(2)));
            model->appendRow(parent);
            auto *tree = new TreeView;
            tree->setModel(model.get());
            tree->expandAll();
            tree->setCurrentIndex(model->index(1, 0, model->index(0, 0)));
            Fixture f = inWindow(tree, QSize(220, 150));
            f.keep.push_back(model);
            return f;
        },
        {}, pillOf<TreeView> });

    const auto popupList = [](const char *name) {
        return
            [name](QWidget &control) { return control.window()->findChild<ListView *>(QLatin1String(name)); };
    };
    cases.push_back({ "combo box list",
        [] {
            auto *box = new ComboBox;
            box->addItems(kTexts);
            box->setCurrentIndex(1);
            return withRoomBelow(box, box->sizeHint().height());
        },
        [popupList](QWidget &control) {
            as<ComboBox>(control).showPopup();
            QTRY_VERIFY(popupList("ComboBoxPopupListView")(control));
            QTRY_VERIFY(popupList("ComboBoxPopupListView")(control)->isVisible());
        },
        pillOf<ListView>, {}, {}, false, popupList("ComboBoxPopupListView") });

    cases.push_back({ "auto-suggest suggestions",
        [] {
            auto *box = new AutoSuggestBox;
            QObject::connect(box, &AutoSuggestBox::textChangedWithReason, box,
                [box](const QString &, AutoSuggestBox::TextChangeReason reason) {
                    if (reason == AutoSuggestBox::TextChangeReason::UserInput)
                        box->setSuggestions(kTexts);
                });
            return withRoomBelow(box, 32);
        },
        [popupList](QWidget &control) {
            control.window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(control.window()));
            control.setFocus();
            QTRY_VERIFY(control.hasFocus());
            QTest::keyClicks(&control, QStringLiteral("H"));
            QTRY_VERIFY(as<AutoSuggestBox>(control).isSuggestionListOpen());
            QTest::keyClick(&control, Qt::Key_Down);
            QTRY_VERIFY(popupList("AutoSuggestBoxSuggestionList")(control)->isVisible());
        },
        pillOf<ListView>, {}, {}, false, popupList("AutoSuggestBoxSuggestionList") });

    // --- Pages and people ---------------------------------------------------------------------------
    cases.push_back({ "flip view buttons and dots",
        [] {
            auto *view = new FlipView;
            const QColor colours[] = { QColor(200, 40, 40), QColor(40, 150, 60), QColor(40, 80, 200) };
            for (const QColor &colour : colours) {
                auto *page = new QWidget;
                page->setAutoFillBackground(true);
                QPalette palette = page->palette();
                palette.setColor(QPalette::Window, colour);
                page->setPalette(palette);
                view->addPage(page);
            }
            view->setCurrentIndex(1);
            return inWindow(view, QSize(300, 160));
        },
        // Both buttons show while the pointer is over the view.
        [](QWidget &control) { hover(control); }, {}, {},
        // The arrow key towards the trailing end goes to the next page in either direction.
        [](QWidget &control) {
            QTest::keyClick(&control, control.isRightToLeft() ? Qt::Key_Left : Qt::Key_Right);
            return QVariant(as<FlipView>(control).currentIndex());
        } });

    cases.push_back({ "avatar initials and presence",
        [] {
            auto *avatar = new status_info::Avatar(QStringLiteral("HOH HAH"));
            avatar->setAvatarSize(status_info::Avatar::ExtraLarge);
            avatar->setBackgroundColor(QColor(40, 80, 200));
            avatar->setPresence(status_info::Avatar::Busy);
            return inWindow(avatar, avatar->size());
        },
        {},
        [](QWidget &control) {
            return QList<QRectF> { QRectF(as<status_info::Avatar>(control).presenceBadge()->geometry()) };
        } });

    // --- Progress, info bar -------------------------------------------------------------------------
    cases.push_back({ "progress bar fill", [] {
                         auto *bar = new status_info::ProgressBar;
                         bar->setValue(30);
                         return inWindow(bar, QSize(240, 32));
                     } });

    cases.push_back({ "progress bar indeterminate sweep",
        [] {
            auto *bar = new status_info::ProgressBar;
            bar->setIsIndeterminate(true);
            return inWindow(bar, QSize(240, 32));
        },
        [](QWidget &control) {
            auto *d = status_info::ProgressBarPrivate::get(&as<status_info::ProgressBar>(control));
            d->timer.stop();
            d->phase = 0.3;
            control.update();
        },
        {}, {}, {}, true });

    cases.push_back({ "info bar",
        [] {
            auto *bar = new status_info::InfoBar;
            bar->setTitle(kTexts.at(0));
            bar->setMessage(QStringLiteral("TOT OXO"));
            return inWindow(bar, QSize(420, 48));
        },
        {},
        [](QWidget &control) {
            QList<QRectF> parts;
            for (QWidget *child : control.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (child->isVisible())
                    parts << QRectF(child->geometry());
            }
            return parts;
        } });

    // --- Splash screen -----------------------------------------------------------------------------
    // The status text stands at the leading end of the branded splash's status row and the percentage
    // at the trailing one, as the bar below them fills from the leading end.
    cases.push_back({ "splash screen status row",
        [] {
            auto *host = new QWidget;
            auto *splash = new status_info::SplashScreen(host);
            splash->setText(kTexts.at(0));
            splash->setProgress(4, 10);
            Fixture f = inWindow(host, QSize(480, 320));
            f.control = splash;
            return f;
        },
        {},
        [](QWidget &control) {
            return QList<QRectF> { childRect(control, "splashStatusText"),
                childRect(control, "splashPercentage"), childRect(control, "splashProgressBar") };
        },
        {}, {}, false, {},
        // The soft light behind the brand falls where the design puts it: the row and the bar are
        // compared.
        [](QWidget &control) {
            const QRectF status = childRect(control, "splashStatusText");
            return QRect(0, int(status.top()), control.width(), control.height() - int(status.top()));
        } });

    // --- Overlay scroll bars ------------------------------------------------------------------------
    cases.push_back({ "scroll view bar",
        [] {
            auto *view = new scrolling::ScrollView;
            view->setVerticalScrollBarVisibility(scrolling::ScrollView::ScrollBarVisibility::Visible);
            auto *content = new QWidget;
            content->setFixedSize(200, 600);
            view->setWidget(content);
            return inWindow(view, QSize(200, 150));
        },
        {},
        [](QWidget &control) {
            return QList<QRectF> { childRect(control, "veloraScrollViewFloatingVerticalBar") };
        } });

    cases.push_back({ "text edit bar",
        [] {
            auto *edit = new TextEdit;
            edit->setMaxVisibleLines(3);
            edit->setPlainText(QStringLiteral("HOH\nTOT\nOXO\nHOH\nTOT\nOXO\nHOH"));
            return inWindow(edit, QSize(220, 100));
        },
        {},
        [](QWidget &control) {
            auto &edit = as<TextEdit>(control);
            return QList<QRectF> { QRectF(edit.verticalScrollBar()->geometry()) };
        } });

    cases.push_back({ "list bar",
        [] {
            QStringList many;
            for (int i = 0; i < 30; ++i)
                many << kTexts.at(i % 3);
            auto model = rows(many, false);
            auto *list = new ListView;
            list->setModel(model.get());
            Fixture f = inWindow(list, QSize(200, 150));
            f.keep.push_back(model);
            return f;
        },
        {},
        [](QWidget &control) {
            return QList<QRectF> { QRectF(as<ListView>(control).verticalVeloraScrollBar()->geometry()) };
        } });

    // --- Window chrome and panes --------------------------------------------------------------------
    cases.push_back({ "title bar",
        [] {
            auto *window = new windowing::Window;
            window->setCustomWindowChromeEnabled(true);
            window->titleBar()->setContentWidget(new QLabel(QStringLiteral("HOH")));
            window->resize(640, 480);
            Fixture f;
            f.window.reset(window);
            f.control = window->titleBar();
            return f;
        },
        {},
        [](QWidget &control) {
            auto &bar = as<windowing::TitleBar>(control);
            return QList<QRectF> { childRect(control, "veloraWindowCaptionButtonHost"),
                QRectF(bar.contentWidget()->geometry()) };
        },
        // The maximize glyph's box is a pixel wider on one side.
        [](QWidget &control) {
            return QRegion(childRect(control, "veloraWindowMaximizeButton").toAlignedRect());
        } });

    cases.push_back({ "navigation view pane",
        [] {
            auto model = rows(kTexts, true);
            auto *view = new NavigationView;
            view->setDisplayMode(NavigationView::DisplayMode::Left);
            auto *list = new ListView;
            list->setObjectName(QStringLiteral("places"));
            list->setModel(model.get());
            list->setIconSize(QSize(16, 16));
            list->setBackgroundVisible(false);
            list->setBorderVisible(false);
            list->setSelectedIndex(0);
            view->setMainChromeWidget(list);
            Fixture f = inWindow(view, QSize(640, 300));
            f.keep.push_back(model);
            return f;
        },
        {},
        [](QWidget &control) {
            auto &view = as<NavigationView>(control);
            auto *list = control.findChild<ListView *>(QStringLiteral("places"));
            return QList<QRectF> { QRectF(view.paneGeometry()), QRectF(view.contentGeometry()),
                mapped(list->viewport(), control, list->selectedIndicatorRect()) };
        } });

    cases.push_back({ "split view panes and drag",
        [] {
            auto *split = new SplitView;
            const QColor colours[] = { QColor(200, 40, 40), QColor(40, 150, 60), QColor(40, 80, 200) };
            for (int i = 0; i < 3; ++i) {
                auto *pane = new QWidget;
                pane->setAutoFillBackground(true);
                QPalette palette = pane->palette();
                palette.setColor(QPalette::Window, colours[i]);
                pane->setPalette(palette);
                SplitViewPaneOptions options;
                options.preferredSize = 80 + 40 * i;
                options.fill = i == 2;
                split->addPane(pane, options);
            }
            return inWindow(split, QSize(400, 120));
        },
        {},
        [](QWidget &control) {
            auto &split = as<SplitView>(control);
            QList<QRectF> parts;
            for (int i = 0; i < split.paneCount(); ++i)
                parts << QRectF(split.paneGeometry(i)) << QRectF(split.paneAt(i)->geometry());
            for (int i = 0; i < split.handleCount(); ++i)
                parts << QRectF(split.handleGeometry(i));
            return parts;
        },
        {},
        [](QWidget &control) {
            auto &split = as<SplitView>(control);
            // The first handle dragged 30 pixels towards the trailing end widens the first pane.
            const QPoint from = split.handleGeometry(0).center();
            const QPoint to = from + QPoint(control.isRightToLeft() ? -30 : 30, 0);
            sendMouse(&control, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            sendMouse(&control, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
            sendMouse(&control, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
            QVariantList sizes;
            for (int i = 0; i < split.paneCount(); ++i)
                sizes << split.panePreferredSize(i);
            return QVariant(sizes);
        } });

    // --- Chart legends ------------------------------------------------------------------------------
    const auto chart = [](charts::ChartView *view) {
        auto model = std::make_shared<charts::ChartModel>();
        model->setPoints({ QPointF(0, 5), QPointF(1, 3), QPointF(2, 2) }, kTexts);
        view->setModel(model.get());
        // Wide enough for the legend beside the chart, on whole pixels.
        Fixture f = inWindow(view, QSize(600, 300));
        f.keep.push_back(model);
        return f;
    };
    // The headings and the shares (numbers) are texts whose glyphs are not their own mirror image.
    const auto shares = [](QWidget &control) {
        const QRectF legend = as<charts::ChartView>(control).legendRect();
        const double left = control.isRightToLeft() ? legend.left() : legend.right() - 60;
        return QRegion(QRectF(legend.left(), legend.top(), legend.width(), 20).toAlignedRect())
            + QRegion(QRectF(left, legend.top() + 28, 60, legend.height() - 28).toAlignedRect());
    };
    // The legend stands beside the chart in either direction; its entries mirror within it.
    const auto legend
        = [](QWidget &control) { return as<charts::ChartView>(control).legendRect().toAlignedRect(); };
    cases.push_back({ "line chart legend",
        [] {
            auto *view = new charts::LineChart;
            std::vector<std::shared_ptr<QObject>> models;
            for (const QString &name : { kTexts.at(0), kTexts.at(1) }) {
                auto model = std::make_shared<charts::ChartModel>();
                model->setName(name);
                model->setPoints({ QPointF(0, 1), QPointF(1, 3), QPointF(2, 2) });
                view->addSeries(model.get());
                models.push_back(model);
            }
            // The legend row four entries wide: the entries fill it in either direction.
            Fixture f = inWindow(view, QSize(4 * 130 + 48, 300));
            f.keep = models;
            return f;
        },
        {}, {}, {}, {}, false, {}, legend });
    cases.push_back({ "pie chart legend", [chart] { return chart(new charts::PieChart); }, {}, {}, shares, {},
        false, {}, legend });
    cases.push_back({ "donut chart legend", [chart] { return chart(new charts::DonutChart); }, {}, {}, shares,
        {}, false, {}, legend });

    // --- Chart read-out -----------------------------------------------------------------------------
    const auto readout = [](QWidget &control) {
        return control.window()->findChild<QWidget *>(QStringLiteral("VeloraChartReadout"));
    };
    cases.push_back({ "chart read-out",
        [] {
            auto *view = new charts::LineChart;
            std::vector<std::shared_ptr<QObject>> models;
            for (const QString &name : { kTexts.at(0), kTexts.at(1) }) {
                auto model = std::make_shared<charts::ChartModel>();
                model->setName(name);
                model->setPoints({ QPointF(0, 1), QPointF(1, 3), QPointF(2, 2) }, kTexts);
                view->addSeries(model.get());
                models.push_back(model);
            }
            Fixture f = inWindow(view, QSize(600, 300));
            f.keep = models;
            return f;
        },
        [readout](QWidget &control) {
            as<charts::ChartView>(control).setCurrentPoint(0, 1);
            QTRY_VERIFY(readout(control) && readout(control)->isVisible());
        },
        // Swatches lead, names follow them and values trail.
        [](QWidget &card) {
            QList<QRectF> parts;
            for (const QLabel *label : card.findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
                if (label->isVisible())
                    parts.append(QRectF(label->geometry()));
            }
            return parts;
        },
        {}, {}, false, readout,
        // The card without its rounded corners and shadow, through which the chart shows: the chart's
        // plot keeps the direction of its data.
        [](QWidget &card) { return card.rect().adjusted(24, 17, -24, -17); } });

    // --- Grid view reorder --------------------------------------------------------------------------
    cases.push_back({ "grid view reorder drag",
        [] {
            auto model = std::make_shared<QStandardItemModel>();
            for (int i = 0; i < 6; ++i) {
                auto *item = new QStandardItem(QStringLiteral("%1").arg(QChar(u'H' + (i % 2) * 7)));
                item->setData(i, Qt::UserRole);
                item->setSizeHint(QSize(60, 40));
                model->appendRow(item);
            }
            auto *grid = new GridView;
            grid->setCellSize(QSize(60, 40));
            grid->setCanReorderItems(true);
            grid->setModel(model.get());
            Fixture f = inWindow(grid, QSize(4 * 64 + 10, 150));
            f.keep.push_back(model);
            return f;
        },
        [](QWidget &control) {
            auto &grid = as<GridView>(control);
            QWidget *viewport = grid.viewport();
            const QRect source = grid.visualRect(grid.model()->index(0, 0));
            const QRect over = grid.visualRect(grid.model()->index(2, 0));
            const QPoint from = fromLeading(control, source, source.width() / 2);
            const int step = QApplication::startDragDistance() + 1;
            sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            sendMouse(viewport, QEvent::MouseMove, from + QPoint(control.isRightToLeft() ? -step : step, 0),
                Qt::NoButton, Qt::LeftButton);
            // A quarter into the cell from its trailing edge: the slot after it is the nearest.
            sendMouse(viewport, QEvent::MouseMove, fromLeading(control, over, over.width() * 3 / 4),
                Qt::NoButton, Qt::LeftButton);
        },
        {}, {},
        [](QWidget &control) {
            auto &grid = as<GridView>(control);
            const QRect over = grid.visualRect(grid.model()->index(2, 0));
            sendMouse(grid.viewport(), QEvent::MouseButtonRelease,
                fromLeading(control, over, over.width() * 3 / 4), Qt::LeftButton, Qt::NoButton);
            QVariantList order;
            for (int r = 0; r < grid.model()->rowCount(); ++r)
                order << grid.model()->index(r, 0).data(Qt::UserRole);
            return QVariant(order);
        } });

    // --- Controls that mirrored before: none may regress --------------------------------------------
    cases.push_back({ "tab strip",
        [] {
            auto *strip = new TabStrip;
            strip->setItems({ TabViewItem(kTexts.at(0)), TabViewItem(kTexts.at(1)) });
            return inWindow(strip, QSize(500, 40));
        },
        {},
        [](QWidget &control) {
            auto &strip = as<TabStrip>(control);
            return QList<QRectF> { QRectF(strip.tabGeometry(0)), QRectF(strip.closeButtonGeometry(0)),
                QRectF(strip.addButtonGeometry()) };
        } });

    cases.push_back(itemRowCase<Pivot>("pivot", &Pivot::itemHeaderGeometry));
    cases.push_back(itemRowCase<SelectorBar>("selector bar", &SelectorBar::itemGeometry));

    cases.push_back({ "slider", [] {
                         auto *slider = new Slider(Qt::Horizontal);
                         slider->setValue(30);
                         return inWindow(slider, QSize(240, 32));
                     } });

    cases.push_back({ "file list view",
        [] {
            auto model = std::make_shared<QStandardItemModel>();
            auto *item = new QStandardItem(kTexts.at(0));
            item->setData(QStringLiteral("TOT"), FileListView::MetadataRole);
            item->setData(1, FileListView::StatusRole);
            item->setData(0.4, FileListView::ProgressRole);
            model->appendRow(item);
            auto *view = new FileListView;
            view->setAnimationEnabled(false);
            view->setModel(model.get());
            Fixture f = inWindow(view, QSize(400, 120));
            f.keep.push_back(model);
            return f;
        },
        {}, {},
        // The file glyph faces the same way in either direction.
        [](QWidget &control) {
            auto &view = as<FileListView>(control);
            const QModelIndex index = view.model()->index(0, 0);
            const QRectF icon = velora::collections::detail::rowGeometry(
                QRectF(view.visualRect(index)), index, view.layoutDirection())
                                    .icon;
            return QRegion(mapped(view.viewport(), control, icon).toAlignedRect());
        } });

    cases.push_back({ "breadcrumb",
        [] {
            auto *crumbs = new Breadcrumb;
            crumbs->setItems(kTexts);
            return inWindow(crumbs, QSize(360, 40));
        },
        {},
        [](QWidget &control) {
            auto &crumbs = as<Breadcrumb>(control);
            return QList<QRectF> { QRectF(crumbs.itemGeometry(0)), QRectF(crumbs.separatorGeometry(0)) };
        } });

    cases.push_back({ "buttons",
        [] {
            auto *row = new QWidget;
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(10);
            auto *icon = new Button(kTexts.at(0));
            icon->setVeloraLayout(Button::IconBefore);
            icon->setIconGlyph(Add);
            QWidget *buttons[] = { icon, new DropDownButton(kTexts.at(1)), new SplitButton(kTexts.at(2)) };
            for (QWidget *button : buttons) {
                button->setFixedSize(120, 32);
                layout->addWidget(button);
            }
            return inWindow(row, QSize(380, 32));
        },
        {},
        [](QWidget &control) {
            QList<QRectF> parts;
            for (QWidget *child : control.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                parts << QRectF(child->geometry());
            return parts;
        } });

    return cases;
}

/// Every public widget class of the library, as the Python module exports them.
std::vector<ControlClass> everyControlClass()
{
    using namespace velora;
    const auto plain = [](auto *dummy) {
        using Control = std::remove_pointer_t<decltype(dummy)>;
        return [](QWidget *parent) -> QWidget * { return new Control(parent); };
    };
    // The classes whose first argument is a text.
    const auto titled = [](auto *dummy) {
        using Control = std::remove_pointer_t<decltype(dummy)>;
        return [](QWidget *parent) -> QWidget * { return new Control(QString(), parent); };
    };
    // Rows with a header, in a model the view owns.
    const auto withRows = [](QWidget &control, const QStringList &texts) {
        auto &view = as<QAbstractItemView>(control);
        auto *model = new QStandardItemModel(&view);
        for (const QString &text : texts)
            model->appendRow({ new QStandardItem(text), new QStandardItem(text) });
        model->setHorizontalHeaderLabels(texts);
        view.setModel(model);
    };
    const auto withLegend = [](QWidget &control, const QStringList &texts) {
        auto *model = new charts::ChartModel(&control);
        model->setName(texts.at(1));
        model->setPoints({ QPointF(0, 5), QPointF(1, 3) }, texts.mid(0, 2));
        as<charts::ChartView>(control).setModel(model);
    };
    const auto withItems = [](auto *dummy) {
        using Row = std::remove_pointer_t<decltype(dummy)>;
        return [](QWidget &control, const QStringList &texts) {
            for (const QString &text : texts)
                as<Row>(control).addItem(text);
        };
    };
    // A chart's plot and axes keep the direction of their data, and the shares of a pie are numbers:
    // only the legend's entries mirror.
    const auto plot = [](QWidget &control) {
        const QRect legend = as<charts::ChartView>(control).legendRect().toAlignedRect();
        QRegion kept = QRegion(control.rect()) - QRegion(legend);
        // The headings and the shares of a pie's legend table.
        kept += QRect(legend.left(), legend.top(), legend.width(), 20);
        kept += QRect(control.isRightToLeft() ? legend.left() : legend.right() - 60, legend.top() + 28, 61,
            std::max(0, legend.height() - 28));
        return kept;
    };
    const auto whole = [](QWidget &control) { return QRegion(control.rect()); };
    // Glyphs and numbers of the named children, which are not their own mirror image.
    const auto children = [](const char *className) {
        return [className](QWidget &control) {
            QRegion kept;
            for (QWidget *child : control.findChildren<QWidget *>()) {
                if (child->isVisible() && child->inherits(className))
                    kept += QRect(child->mapTo(&control, QPoint()), child->size());
            }
            return kept;
        };
    };
#define VELORA_ROW(space, Class, ...)                                                                        \
    {                                                                                                        \
#Class, plain(static_cast <space::Class *>(nullptr)), __VA_ARGS__                                    \
    }
#define VELORA_TITLED_ROW(space, Class)                                                                      \
    {                                                                                                        \
#Class, titled(static_cast <space::Class *>(nullptr))                                                \
    }
    return {
        VELORA_ROW(basicinput, Button),
        VELORA_ROW(basicinput, CheckBox),
        // The colour field keeps its axes, and the channels are numbers.
        VELORA_ROW(basicinput, ColorPicker, {}, whole),
        VELORA_ROW(basicinput, ComboBox,
            [](QWidget &control, const QStringList &texts) {
                as<basicinput::ComboBox>(control).addItems(texts);
            }),
        VELORA_ROW(basicinput, CompoundButton),
        VELORA_ROW(basicinput, DropDownButton),
        VELORA_ROW(basicinput, FileDropZone),
        VELORA_TITLED_ROW(basicinput, HyperlinkButton),
        VELORA_ROW(basicinput, MultiSelectComboBox),
        VELORA_ROW(basicinput, RadioButton),
        VELORA_ROW(basicinput, RatingControl),
        VELORA_ROW(basicinput, RepeatButton),
        VELORA_ROW(basicinput, Slider),
        VELORA_TITLED_ROW(basicinput, SplitButton),
        VELORA_ROW(basicinput, ToggleButton),
        VELORA_TITLED_ROW(basicinput, ToggleSplitButton),
        VELORA_ROW(basicinput, ToggleSwitch),
        VELORA_ROW(charts, AreaChart, withLegend, plot),
        VELORA_ROW(charts, BarChart, withLegend, plot),
        VELORA_ROW(charts, ChartView, withLegend, plot),
        VELORA_ROW(charts, DonutChart, withLegend, plot),
        VELORA_ROW(charts, HorizontalBarChart, withLegend, plot),
        VELORA_ROW(charts, LineChart, withLegend, plot),
        VELORA_ROW(charts, PieChart, withLegend, plot),
        VELORA_ROW(charts, ScatterChart, withLegend, plot),
        VELORA_ROW(charts, Sparkline),
        VELORA_ROW(collections, DataGrid, withRows),
        // The rounded corners belong to the screen edge the drawer opens from.
        VELORA_ROW(collections, DrawerView, {},
            [](QWidget &control) {
                return QRegion(control.rect()) - QRegion(control.rect().adjusted(12, 12, -12, -12));
            }),
        // The file glyph and the status line the view writes itself.
        VELORA_ROW(collections, FileListView, withRows,
            [](QWidget &control) {
                auto &view = as<collections::FileListView>(control);
                QRegion kept;
                for (int row = 0; row < view.model()->rowCount(); ++row) {
                    const QModelIndex index = view.model()->index(row, 0);
                    const auto parts = collections::detail::rowGeometry(
                        QRectF(view.visualRect(index)), index, view.layoutDirection());
                    kept += mapped(view.viewport(), control, parts.icon).toAlignedRect();
                    // The status line under the name.
                    const QRectF status(parts.text.left(), parts.text.center().y(), parts.text.width(),
                        parts.text.height() / 2);
                    kept += mapped(view.viewport(), control, status).toAlignedRect();
                }
                return kept;
            }),
        VELORA_ROW(collections, FlipView),
        VELORA_ROW(collections, GridView, withRows),
        VELORA_ROW(collections, ListView, withRows),
        VELORA_ROW(collections, SplitView),
        VELORA_ROW(collections, StackView),
        VELORA_ROW(collections, Timeline),
        VELORA_ROW(collections, TreeView, withRows),
        VELORA_ROW(velora, FontIcon),
        VELORA_ROW(date_time, CalendarDatePicker),
        // The month title, weekday names and day numbers keep their own direction.
        VELORA_ROW(date_time, CalendarView, {},
            [](QWidget &control) {
                const auto &view = as<velora::date_time::CalendarView>(control);
                return QRegion(view.titleButtonRect()) + QRegion(view.contentRect());
            }),
        VELORA_ROW(date_time, DatePicker),
        VELORA_ROW(date_time, TimePicker),
        VELORA_ROW(dialogs_flyouts, CoachMark),
        VELORA_ROW(dialogs_flyouts, ContentDialog),
        VELORA_ROW(dialogs_flyouts, Dialog),
        VELORA_ROW(dialogs_flyouts, Flyout),
        VELORA_ROW(dialogs_flyouts, Popup),
        VELORA_ROW(dialogs_flyouts, TeachingTip),
        VELORA_ROW(layout, Accordion),
        VELORA_ROW(layout, Card),
        VELORA_ROW(layout, Divider),
        VELORA_ROW(layout, Expander, {}, children("velora::FontIcon")),
        VELORA_ROW(layout, Field),
        // Particles drift where chance puts them.
        VELORA_ROW(layout, ParticleBackdrop, {}, whole),
        VELORA_ROW(menus_toolbars, CommandBar),
        VELORA_ROW(menus_toolbars, CommandBarFlyout),
        VELORA_TITLED_ROW(menus_toolbars, VeloraMenu),
        VELORA_ROW(menus_toolbars, VeloraMenuBar),
        VELORA_ROW(navigation, Breadcrumb,
            [](QWidget &control, const QStringList &texts) {
                as<navigation::Breadcrumb>(control).setItems(texts);
            }),
        VELORA_ROW(navigation, NavigationView),
        VELORA_ROW(navigation, Pivot, withItems(static_cast<navigation::Pivot *>(nullptr))),
        VELORA_ROW(navigation, SelectorBar, withItems(static_cast<navigation::SelectorBar *>(nullptr))),
        VELORA_ROW(navigation, StackContentHost),
        // The step numbers.
        VELORA_ROW(navigation, Stepper, withItems(static_cast<navigation::Stepper *>(nullptr)),
            [](QWidget &control) {
                QRegion kept;
                for (auto *step : control.findChildren<navigation::detail::StepButton *>()) {
                    if (step->isVisible())
                        kept += step->markerBox().translated(step->mapTo(&control, QPoint())).toAlignedRect();
                }
                return kept;
            }),
        VELORA_ROW(navigation, TabStrip,
            [](QWidget &control, const QStringList &texts) {
                as<navigation::TabStrip>(control).setItems(
                    { navigation::TabViewItem(texts.at(0)), navigation::TabViewItem(texts.at(1)) });
            }),
        VELORA_ROW(navigation, TabView),
        // The bar stands at the trailing side of what it scrolls and keeps its labels beside the track.
        VELORA_ROW(scrolling, AnnotatedScrollBar, {}, whole),
        VELORA_ROW(scrolling, PipsPager),
        VELORA_ROW(scrolling, ScrollBar),
        VELORA_ROW(scrolling, ScrollView),
        VELORA_ROW(spatial, SpatialTextureHost),
        VELORA_ROW(spatial, SpatialView),
        VELORA_ROW(status_info, Avatar,
            [](QWidget &control, const QStringList &texts) {
                // Two words, whose initials are a palindrome when the texts are.
                as<status_info::Avatar>(control).setName(texts.at(0) + QLatin1Char(' ') + texts.at(0));
            }),
        VELORA_ROW(status_info, InfoBadge, {}, whole), // a number
        VELORA_ROW(status_info, InfoBar),
        VELORA_ROW(status_info, ProgressBar),
        VELORA_ROW(status_info, ProgressRing),
        VELORA_ROW(status_info, Shimmer),
        // The soft light behind the brand falls where the design puts it.
        VELORA_ROW(status_info, SplashScreen, {}, whole),
        VELORA_ROW(status_info, Toast),
        VELORA_ROW(status_info, ToolTip),
        // The magnifier.
        VELORA_ROW(textfields, AutoSuggestBox, {},
            [](QWidget &control) {
                return QRegion(childRect(control, "AutoSuggestBoxQueryButton").toAlignedRect());
            }),
        VELORA_ROW(textfields, Label),
        VELORA_ROW(textfields, LineEdit),
        VELORA_ROW(textfields, NumberBox),
        VELORA_ROW(textfields, PasswordBox),
        VELORA_ROW(textfields, TextEdit),
        VELORA_ROW(windowing, TitleBar),
        VELORA_ROW(windowing, Window),
    };
#undef VELORA_ROW
#undef VELORA_TITLED_ROW
}

} // namespace mirroring
} // namespace

ZUZEZUZA_TEST(RightToLeftTest);

#include "tst_righttoleft.moc"
