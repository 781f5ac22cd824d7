/*
 * Deletes a control from within a slot connected to one of the control's own signals, and checks
 * that the call which emitted the signal still returns. The data function fills a table with one
 * row per signal, and each row holds a DeletionCase of three type-erased functions. For every row
 * the test shows a host window, builds the control in it, connects the deleting slot and only then
 * triggers the signal. That order matters, because signals sent while the control is being
 * prepared must reach no slot. The run passes when the slot ran exactly once and the control is
 * gone.
 */
#include "TestRunner.h"

#include "basicinput/ColorPicker.h"
#include "basicinput/ComboBox.h"
#include "basicinput/MultiSelectComboBox.h"
#include "basicinput/RatingControl.h"
#include "basicinput/Slider.h"
#include "basicinput/ToggleButton.h"
#include "dialogs_flyouts/Popup.h"
#include "layout/Expander.h"
#include "scrolling/PipsPager.h"
#include "status_info/InfoBadge.h"
#include "windowing/TitleBar.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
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

// Control has to be named by the caller, since it cannot be deduced from a lambda passed as
// prepare. The casts from QWidget back to Control hold because connect and trigger are handed the
// very widget that build of the same case created.
template<typename Control, typename Signal, typename Trigger>
DeletionCase deletionCase(
    Signal signal, Trigger trigger, std::function<void(Control *)> prepare = [](Control *) {})
{
    return {
        [prepare](QWidget *host) {
            auto *control = new Control(host);
            // Runs before the widget is shown and before the slot is connected, so a signal that
            // the preparation emits neither deletes the control nor counts as a run.
            prepare(control);
            control->show();
            return control;
        },
        [signal](QWidget *control, std::function<void()> slot) {
            // Without a receiver object the slot is called directly inside the emission, so the
            // control dies while its own member function is still on the stack.
            QObject::connect(static_cast<Control *>(control), signal, std::move(slot));
        },
        [trigger](QWidget *control) { trigger(static_cast<Control *>(control)); },
    };
}

// Searches the whole tree below the picker, not just its direct children, and tells the sliders
// apart by accessible name. Returns null when none matches, which the caller checks before use.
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

// Lets the struct travel through the test table as a column value. It has to stand at global
// scope, outside the unnamed namespace that holds the type.
Q_DECLARE_METATYPE(DeletionCase)

class DeletionInSignalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slotDeletingTheSenderEndsTheOperation_data();
    void slotDeletingTheSenderEndsTheOperation();
};

void DeletionInSignalTest::slotDeletingTheSenderEndsTheOperation_data()
{
    QTest::addColumn<DeletionCase>("deletion");

    using status_info::InfoBadge;
    // A trigger must really change the state. Setting a value the control already has would emit
    // nothing, runs would stay 0 and the row would fail.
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
            // Once setContentWidget(nullptr) has emitted, the bar is deleted and must not be asked
            // for anything. The guarded pointer is therefore taken first; if the content died
            // together with the bar it reads null, and deleting null does nothing.
            const QPointer<QWidget> content = bar->contentWidget();
            bar->setContentWidget(nullptr);
            delete content.data();
        },
        [](TitleBar *bar) { bar->setContentWidget(new QWidget(bar)); });
    QTest::newRow("TitleBar::windowActiveChanged")
        << deletionCase<TitleBar>(&TitleBar::windowActiveChanged, [](TitleBar *bar) {
               // The event is chosen against the current state, so the active flag flips whether
               // or not the host window got the focus. sendEvent() delivers at once, which lets
               // both events live on the stack.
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
               // Here the emission starts in a child: the slot deletes the picker, and the slider
               // goes with it while its own setValue() is still running.
               brightnessSlider(picker)->setValue(40);
           });

    using basicinput::MultiSelectComboBox;
    QTest::newRow("MultiSelectComboBox::isOpenChanged") << deletionCase<MultiSelectComboBox>(
        &MultiSelectComboBox::isOpenChanged, [](MultiSelectComboBox *box) { box->open(); },
        [](MultiSelectComboBox *box) {
            // The box is the model's parent, so the model is freed when the slot deletes the box.
            auto *model = new QStandardItemModel(box);
            for (const char *text : { "One", "Two", "Three" })
                model->appendRow(new QStandardItem(QString::fromLatin1(text)));
            box->setModel(model);
        });

    // Paths that were already guarded, kept in the table so that they stay so.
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

    // The host is the parent, so a control that the slot never deleted is still freed when the
    // host goes out of scope. The QPointer turns null by itself on deletion, which the last check
    // relies on.
    QPointer<QWidget> control = deletion.build(&host);
    int runs = 0;
    deletion.connect(control, [&] {
        ++runs;
        delete control.data();
    });
    deletion.trigger(control);
    // A count of 0 means the trigger emitted nothing, and 2 would mean that the signal was sent
    // again after the deletion.
    QCOMPARE(runs, 1);
    QVERIFY(control.isNull());
    // Delivers what the operation left in the event queue while this row is still running, so an
    // access to the deleted control from there shows up under the right row name.
    QCoreApplication::sendPostedEvents();
}

ZUZEZUZA_TEST(DeletionInSignalTest);

#include "tst_deletioninsignal.moc"
