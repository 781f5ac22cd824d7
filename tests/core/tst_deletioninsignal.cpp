#include "TestRunner.h"

#include "basicinput/ColorPicker.h"
#include "basicinput/ComboBox.h"
#include "basicinput/MultiSelectComboBox.h"
#include "basicinput/RatingControl.h"
#include "basicinput/Slider.h"
#include "basicinput/ToggleButton.h"
#include "collections/FlowView.h"
#include "collections/ListView.h"
#include "collections/SelectionMode.h"
#include "collections/TreeView.h"
#include "date_time/CalendarDatePicker.h"
#include "date_time/CalendarView.h"
#include "dialogs_flyouts/Popup.h"
#include "layout/Expander.h"
#include "navigation/Breadcrumb.h"
#include "navigation/NavigationView.h"
#include "navigation/Pivot.h"
#include "scrolling/PipsPager.h"
#include "status_info/InfoBadge.h"
#include "windowing/TitleBar.h"

#include <QtCore/QEvent>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QStringListModel>
#include <QtGui/QEnterEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <functional>
#include <memory>

using namespace velora;

namespace {

// One signal of one control: how to build the control, how to connect a slot to the signal, and what
// makes the control emit it. Connect gets the slot to run; trigger gets the control.
struct DeletionCase
{
    std::function<QWidget *(QWidget *host)> build;
    std::function<void(QWidget *, std::function<void()>)> connect;
    std::function<void(QWidget *)> trigger;
};

template<typename Control, typename Signal, typename Trigger>
DeletionCase deletionCase(
    Signal signal, Trigger trigger, std::function<void(Control *)> prepare = [](Control *) {})
{
    return {
        [prepare](QWidget *host) {
            auto *control = new Control(host);
            prepare(control);
            control->show();
            return control;
        },
        [signal](QWidget *control, std::function<void()> slot) {
            QObject::connect(static_cast<Control *>(control), signal, std::move(slot));
        },
        [trigger](QWidget *control) { trigger(static_cast<Control *>(control)); },
    };
}

QStringList rowTexts(int count)
{
    QStringList texts;
    for (int row = 0; row < count; ++row)
        texts.append(QStringLiteral("Row %1").arg(row));
    return texts;
}

// A shown list whose selection went down from row 0 to row 3, without motion: the indicator reports
// the direction Down until it is cleared.
void listMovedDown(collections::ListView *view)
{
    view->setModel(new QStringListModel(rowTexts(8), view));
    view->setSelectedIndicatorAnimationEnabled(false);
    view->resize(240, 400);
    view->show();
    view->doItemsLayout();
    view->setSelectedIndex(0);
    view->setSelectedIndex(3);
}

// The same for a tree.
void treeMovedDown(collections::TreeView *view)
{
    auto *model = new QStandardItemModel(view);
    for (const QString &text : rowTexts(8))
        model->appendRow(new QStandardItem(text));
    view->setModel(model);
    view->setIndicatorMotionAnimationEnabled(false);
    view->resize(240, 400);
    view->show();
    view->doItemsLayout();
    view->setSelectedItem(model->index(0, 0));
    view->setSelectedItem(model->index(3, 0));
}

void sendEnter(QWidget *widget)
{
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), widget->mapToGlobal(QPointF(4, 4)));
    QCoreApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

void sendKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &press);
}

// Sunday starts an English (United States) week, Monday a German one.
const QLocale kSundayFirst(QLocale::English, QLocale::UnitedStates);
const QLocale kMondayFirst(QLocale::German, QLocale::Germany);

basicinput::Slider *brightnessSlider(basicinput::ColorPicker *picker)
{
    const QList<basicinput::Slider *> sliders = picker->findChildren<basicinput::Slider *>();
    for (basicinput::Slider *slider : sliders) {
        if (slider->accessibleName() == QLatin1String("Brightness"))
            return slider;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(DeletionCase)

class DeletionInSignalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slotDeletingTheSenderEndsTheOperation_data();
    void slotDeletingTheSenderEndsTheOperation();
    void destroyedViewReportsNoIndicatorChange_data();
    void destroyedViewReportsNoIndicatorChange();
};

void DeletionInSignalTest::slotDeletingTheSenderEndsTheOperation_data()
{
    QTest::addColumn<DeletionCase>("deletion");

    using status_info::InfoBadge;
    QTest::newRow("InfoBadge::valueChanged")
        << deletionCase<InfoBadge>(&InfoBadge::valueChanged, [](InfoBadge *badge) { badge->setValue(7); });
    QTest::newRow("InfoBadge::displayModeChanged") << deletionCase<InfoBadge>(
        &InfoBadge::displayModeChanged, [](InfoBadge *badge) { badge->setDisplayMode(InfoBadge::Value); });

    using windowing::TitleBar;
    QTest::newRow("TitleBar::titleBarHeightChanged") << deletionCase<TitleBar>(
        &TitleBar::titleBarHeightChanged, [](TitleBar *bar) { bar->setTitleBarHeight(48); });
    QTest::newRow("TitleBar::systemReservedLeadingWidthChanged")
        << deletionCase<TitleBar>(&TitleBar::systemReservedLeadingWidthChanged,
               [](TitleBar *bar) { bar->setSystemReservedLeadingWidth(40); });
    QTest::newRow("TitleBar::systemReservedTrailingWidthChanged")
        << deletionCase<TitleBar>(&TitleBar::systemReservedTrailingWidthChanged,
               [](TitleBar *bar) { bar->setSystemReservedTrailingWidth(40); });
    QTest::newRow("TitleBar::contentWidgetChanged, set") << deletionCase<TitleBar>(
        &TitleBar::contentWidgetChanged, [](TitleBar *bar) { bar->setContentWidget(new QWidget); });
    // A released content is the caller's again.
    QTest::newRow("TitleBar::contentWidgetChanged, cleared") << deletionCase<TitleBar>(
        &TitleBar::contentWidgetChanged,
        [](TitleBar *bar) {
            const QPointer<QWidget> content = bar->contentWidget();
            bar->setContentWidget(nullptr);
            delete content.data();
        },
        [](TitleBar *bar) { bar->setContentWidget(new QWidget(bar)); });
    QTest::newRow("TitleBar::windowActiveChanged")
        << deletionCase<TitleBar>(&TitleBar::windowActiveChanged, [](TitleBar *bar) {
               QEvent deactivate(QEvent::WindowDeactivate);
               QEvent activate(QEvent::WindowActivate);
               QCoreApplication::sendEvent(bar, bar->isWindowActive() ? &deactivate : &activate);
           });

    using basicinput::ComboBox;
    QTest::newRow("ComboBox::layoutChanged") << deletionCase<ComboBox>(
        &ComboBox::layoutChanged, [](ComboBox *box) { box->setContentPaddingV(9); });
    QTest::newRow("ComboBox::chevronChanged")
        << deletionCase<ComboBox>(&ComboBox::chevronChanged, [](ComboBox *box) { box->setChevronSize(20); });

    using basicinput::ColorPicker;
    QTest::newRow("ColorPicker::colorChanged, value slider")
        << deletionCase<ColorPicker>(&ColorPicker::colorChanged, [](ColorPicker *picker) {
               QVERIFY(brightnessSlider(picker));
               brightnessSlider(picker)->setValue(40);
           });

    using basicinput::MultiSelectComboBox;
    QTest::newRow("MultiSelectComboBox::isOpenChanged") << deletionCase<MultiSelectComboBox>(
        &MultiSelectComboBox::isOpenChanged, [](MultiSelectComboBox *box) { box->open(); },
        [](MultiSelectComboBox *box) {
            auto *model = new QStandardItemModel(box);
            for (const char *text : { "One", "Two", "Three" })
                model->appendRow(new QStandardItem(QString::fromLatin1(text)));
            box->setModel(model);
        });

    // The indicator of a list or a tree reports its motion through the view's signals; whatever cleared
    // or moved it stops there.
    using collections::ListView;
    QTest::newRow("ListView::selectedIndicatorMotionDirectionChanged, selection mode")
        << deletionCase<ListView>(
               &ListView::selectedIndicatorMotionDirectionChanged,
               [](ListView *view) { view->setSelectionMode(collections::SelectionMode::None); }, listMovedDown);
    QTest::newRow("ListView::selectedIndicatorMotionDirectionChanged, model replaced")
        << deletionCase<ListView>(&ListView::selectedIndicatorMotionDirectionChanged,
               [](ListView *view) { view->setModel(nullptr); }, listMovedDown);
    QTest::newRow("ListView::viewportHoveredChanged, leave") << deletionCase<ListView>(
        &ListView::viewportHoveredChanged, sendLeave, [](ListView *view) { sendEnter(view); });
    using collections::TreeView;
    QTest::newRow("TreeView::indicatorMotionDirectionChanged, model replaced")
        << deletionCase<TreeView>(&TreeView::indicatorMotionDirectionChanged,
               [](TreeView *view) { view->setModel(nullptr); }, treeMovedDown);
    QTest::newRow("TreeView::indicatorMotionDirectionChanged, selection cleared")
        << deletionCase<TreeView>(&TreeView::indicatorMotionDirectionChanged,
               [](TreeView *view) { view->setSelectedItem(QModelIndex()); }, treeMovedDown);
    using collections::FlowView;
    QTest::newRow("FlowView::viewportHoveredChanged, leave") << deletionCase<FlowView>(
        &FlowView::viewportHoveredChanged, sendLeave, [](FlowView *view) { sendEnter(view); });

    using navigation::NavigationView;
    QTest::newRow("NavigationView::effectiveDisplayModeChanged, display mode")
        << deletionCase<NavigationView>(&NavigationView::effectiveDisplayModeChanged,
               [](NavigationView *view) { view->setDisplayMode(NavigationView::DisplayMode::Top); },
               [](NavigationView *view) {
                   view->resize(1200, 600);
                   view->show();
                   QCOMPARE(view->effectiveDisplayMode(), NavigationView::DisplayMode::Left);
               });

    using date_time::CalendarView;
    QTest::newRow("CalendarView::firstDayOfWeekChanged, locale") << deletionCase<CalendarView>(
        &CalendarView::firstDayOfWeekChanged, [](CalendarView *view) { view->setLocale(kMondayFirst); },
        [](CalendarView *view) { view->setLocale(kSundayFirst); });
    using date_time::CalendarDatePicker;
    QTest::newRow("CalendarDatePicker::firstDayOfWeekChanged, locale") << deletionCase<CalendarDatePicker>(
        &CalendarDatePicker::firstDayOfWeekChanged,
        [](CalendarDatePicker *picker) { picker->setLocale(kMondayFirst); },
        [](CalendarDatePicker *picker) { picker->setLocale(kSundayFirst); });
    QTest::newRow("CalendarDatePicker::calendarOpenChanged, open") << deletionCase<CalendarDatePicker>(
        &CalendarDatePicker::calendarOpenChanged, [](CalendarDatePicker *picker) { picker->openCalendar(); });

    // Paths that were already guarded, kept in the table so that they stay so.
    using navigation::Pivot;
    QTest::newRow("Pivot::itemActivated, Control+Tab") << deletionCase<Pivot>(
        &Pivot::itemActivated, [](Pivot *pivot) { sendKey(pivot, Qt::Key_Tab, Qt::ControlModifier); },
        [](Pivot *pivot) {
            for (const char *header : { "One", "Two", "Three" })
                pivot->addItem(QString::fromLatin1(header));
            pivot->resize(400, 48);
        });
    using navigation::Breadcrumb;
    QTest::newRow("Breadcrumb::itemClicked, Enter") << deletionCase<Breadcrumb>(
        &Breadcrumb::itemClicked, [](Breadcrumb *crumb) { sendKey(crumb, Qt::Key_Return); },
        [](Breadcrumb *crumb) {
            for (const char *text : { "Home", "Documents", "Reports" })
                crumb->appendItem(QString::fromLatin1(text));
            crumb->resize(400, 32);
        });
    using basicinput::ToggleButton;
    QTest::newRow("ToggleButton::checkStateChanged") << deletionCase<ToggleButton>(
        &ToggleButton::checkStateChanged, [](ToggleButton *button) { button->setCheckState(Qt::Checked); });
    using basicinput::RatingControl;
    QTest::newRow("RatingControl::maxRatingChanged") << deletionCase<RatingControl>(
        &RatingControl::maxRatingChanged, [](RatingControl *rating) { rating->setMaxRating(8); });
    using scrolling::PipsPager;
    QTest::newRow("PipsPager::numberOfPagesChanged") << deletionCase<PipsPager>(
        &PipsPager::numberOfPagesChanged, [](PipsPager *pager) { pager->setNumberOfPages(9); });
    using layout::Expander;
    QTest::newRow("Expander::expandedChanged") << deletionCase<Expander>(
        &Expander::expandedChanged, [](Expander *expander) { expander->setExpanded(true); });
    using dialogs_flyouts::Popup;
    QTest::newRow("Popup::isOpenChanged")
        << deletionCase<Popup>(&Popup::isOpenChanged, [](Popup *popup) { popup->open(); });
}

// The slot deletes the control while it emits; the operation that emitted must stop without touching it
// again (the sanitizer build turns any later access into a failure).
void DeletionInSignalTest::slotDeletingTheSenderEndsTheOperation()
{
    QFETCH(DeletionCase, deletion);
    QWidget host;
    host.resize(480, 320);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QPointer<QWidget> control = deletion.build(&host);
    int runs = 0;
    deletion.connect(control, [&] {
        ++runs;
        delete control.data();
    });
    deletion.trigger(control);
    QCOMPARE(runs, 1);
    QVERIFY(control.isNull());
    QCoreApplication::sendPostedEvents();
}

void DeletionInSignalTest::destroyedViewReportsNoIndicatorChange_data()
{
    QTest::addColumn<DeletionCase>("deletion");

    using collections::ListView;
    QTest::newRow("ListView::selectedIndicatorMotionDirectionChanged")
        << deletionCase<ListView>(&ListView::selectedIndicatorMotionDirectionChanged, [](ListView *) {},
               listMovedDown);
    QTest::newRow("ListView::selectedIndicatorProgressChanged") << deletionCase<ListView>(
        &ListView::selectedIndicatorProgressChanged, [](ListView *) {}, listMovedDown);
    using collections::TreeView;
    QTest::newRow("TreeView::indicatorMotionDirectionChanged") << deletionCase<TreeView>(
        &TreeView::indicatorMotionDirectionChanged, [](TreeView *) {}, treeMovedDown);
}

// The teardown of a view clears its selection, and with it the indicator; the view is going and tells
// nobody, least of all a slot that would reach the half-destroyed view.
void DeletionInSignalTest::destroyedViewReportsNoIndicatorChange()
{
    QFETCH(DeletionCase, deletion);
    QWidget host;
    QPointer<QWidget> control = deletion.build(&host);
    int runs = 0;
    deletion.connect(control, [&] { ++runs; });
    delete control.data();
    QCOMPARE(runs, 0);
}

ZUZEZUZA_TEST(DeletionInSignalTest);

#include "tst_deletioninsignal.moc"
