#include "TestRunner.h"

#include "core/VeloraElement.h"

#include "basicinput/Button.h"
#include "basicinput/ComboBox.h"
#include "basicinput/RatingControl.h"
#include "basicinput/ToggleButton.h"
#include "basicinput/ToggleSwitch.h"
#include "collections/DataGrid.h"
#include "collections/DrawerView.h"
#include "collections/FlipView.h"
#include "collections/FlowView.h"
#include "collections/GridView.h"
#include "collections/ListView.h"
#include "collections/SplitView.h"
#include "collections/StackView.h"
#include "collections/Timeline.h"
#include "collections/TreeView.h"
#include "date_time/CalendarDatePicker.h"
#include "date_time/CalendarView.h"
#include "date_time/DatePicker.h"
#include "date_time/TimePicker.h"
#include "dialogs_flyouts/CoachMark.h"
#include "dialogs_flyouts/Dialog.h"
#include "dialogs_flyouts/Flyout.h"
#include "dialogs_flyouts/Popup.h"
#include "dialogs_flyouts/TeachingTip.h"
#include "layout/Accordion.h"
#include "layout/Card.h"
#include "layout/Divider.h"
#include "layout/Field.h"
#include "layout/ParticleBackdrop.h"
#include "menus_toolbars/CommandBar.h"
#include "menus_toolbars/CommandBarFlyout.h"
#include "menus_toolbars/VeloraMenu.h"
#include "menus_toolbars/VeloraMenuBar.h"
#include "menus_toolbars/VeloraMenuItem.h"
#include "navigation/Breadcrumb.h"
#include "navigation/NavigationView.h"
#include "navigation/Pivot.h"
#include "navigation/SelectorBar.h"
#include "navigation/StackContentHost.h"
#include "navigation/Stepper.h"
#include "navigation/TabView.h"
#include "scrolling/PipsPager.h"
#include "scrolling/ScrollView.h"
#include "status_info/Avatar.h"
#include "status_info/InfoBadge.h"
#include "status_info/InfoBar.h"
#include "status_info/ProgressRing.h"
#include "status_info/Shimmer.h"
#include "status_info/SplashScreen.h"
#include "status_info/Toast.h"
#include "textfields/AutoSuggestBox.h"
#include "textfields/Label.h"
#include "textfields/LineEdit.h"
#include "textfields/NumberBox.h"
#include "textfields/PasswordBox.h"
#include "textfields/TextEdit.h"
#include "windowing/Window.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QMetaProperty>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtTest/QTest>

#include <memory>

using ObjectFactory = QObject *(*)();
Q_DECLARE_METATYPE(ObjectFactory)

namespace {

// What a control does with a value that names no member, when its own rules say other than "refuse with
// a warning": it stores the value and paints it by a documented fallback, or it drops it silently.
enum class Outcome { Refused, Stored, Ignored };

Outcome expectedOutcome(const QByteArray &property)
{
    static const QSet<QByteArray> stored = {
        "Button::veloraStyle",
        "Button::veloraSize",
        "Button::veloraLayout",
        "Button::interactionState",
        "InfoBadge::status",
        "InfoBadge::displayMode",
        "TeachingTip::preferredPlacement",
        "NumberBox::spinButtonPlacementMode",
        "ListView::selectionMode",
        "TreeView::selectionMode",
        "GridView::selectionMode",
        "FlowView::selectionMode",
        "DataGrid::selectionMode",
        "DatePicker::monthFormat",
        "DatePicker::dayFormat",
        "DatePicker::yearFormat",
        "TimePicker::clockIdentifier",
        "NavigationView::displayMode",
        "SelectorBar::overflowBehavior",
        "StackContentHost::transitionEffect",
        "StackView::orientation",
        "StackView::transitionType",
        "StackView::defaultItemOwnership",
        "SplitView::orientation",
        "FlipView::orientation",
        "DrawerView::closePolicy",
        "ProgressRing::ringSize",
        "InfoBar::severity",
        "Avatar::avatarSize",
        "CoachMark::placement",
        "TabView::tabWidthMode",
        "TabView::closeButtonOverlayMode",
    };
    static const QSet<QByteArray> ignored = {
        "ParticleBackdrop::effect",
        "ParticleBackdrop::backgroundMode",
        "Timeline::nodeAlignment",
        "CalendarView::contentLevel",
        "CalendarView::firstDayOfWeek",
        "CalendarDatePicker::firstDayOfWeek",
        "Stepper::orientation",
    };
    if (stored.contains(property))
        return Outcome::Stored;
    if (ignored.contains(property))
        return Outcome::Ignored;
    return Outcome::Refused;
}

bool isLibraryEnumeration(const QMetaEnum &meta)
{
    const QByteArray scope(meta.scope());
    return scope.startsWith("velora") || scope == "Typography";
}

/*!
    A value with no member: above the largest member, or, for flags, a bit that no member has. The
    library's enumerations have a fixed underlying type and hold any int; Qt's own (Qt::CheckState) do
    not, and natively hold only the values that fit the bits of their members, so for those the value
    stays within these bits (Qt::CheckState 3), or is -1 when every such value is a member.
*/
int valueOutside(const QMetaEnum &meta)
{
    int largest = 0;
    int bits = 0;
    for (int i = 0; i < meta.keyCount(); ++i) {
        largest = qMax(largest, meta.value(i));
        bits |= meta.value(i);
    }
    if (meta.isFlag()) {
        int bit = 1;
        while (bits & bit)
            bit <<= 1;
        return bits | bit;
    }
    if (isLibraryEnumeration(meta))
        return largest + 101;
    int mask = 1;
    while (mask < largest)
        mask = (mask << 1) | 1;
    for (int value = 0; value <= mask; ++value) {
        if (!meta.valueToKey(value))
            return value;
    }
    return -1;
}

} // namespace

class EnumMemberTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enumerationPropertiesRefuseNonMembers_data();
    void enumerationPropertiesRefuseNonMembers();
    void themeRefusesNonMembers();
    void labelColorRoleRefusesNonMembers();
};

void EnumMemberTest::enumerationPropertiesRefuseNonMembers_data()
{
    QTest::addColumn<ObjectFactory>("factory");
    QTest::newRow("Button") << ObjectFactory([]() -> QObject * { return new velora::basicinput::Button; });
    QTest::newRow("ComboBox") << ObjectFactory(
        []() -> QObject * { return new velora::basicinput::ComboBox; });
    QTest::newRow("RatingControl") << ObjectFactory(
        []() -> QObject * { return new velora::basicinput::RatingControl; });
    QTest::newRow("ToggleButton") << ObjectFactory(
        []() -> QObject * { return new velora::basicinput::ToggleButton; });
    QTest::newRow("ToggleSwitch") << ObjectFactory(
        []() -> QObject * { return new velora::basicinput::ToggleSwitch; });
    QTest::newRow("DataGrid") << ObjectFactory(
        []() -> QObject * { return new velora::collections::DataGrid; });
    QTest::newRow("DrawerView") << ObjectFactory(
        []() -> QObject * { return new velora::collections::DrawerView; });
    QTest::newRow("FlipView") << ObjectFactory(
        []() -> QObject * { return new velora::collections::FlipView; });
    QTest::newRow("FlowView") << ObjectFactory(
        []() -> QObject * { return new velora::collections::FlowView; });
    QTest::newRow("GridView") << ObjectFactory(
        []() -> QObject * { return new velora::collections::GridView; });
    QTest::newRow("ListView") << ObjectFactory(
        []() -> QObject * { return new velora::collections::ListView; });
    QTest::newRow("SplitView") << ObjectFactory(
        []() -> QObject * { return new velora::collections::SplitView; });
    QTest::newRow("StackView") << ObjectFactory(
        []() -> QObject * { return new velora::collections::StackView; });
    QTest::newRow("Timeline") << ObjectFactory(
        []() -> QObject * { return new velora::collections::Timeline; });
    QTest::newRow("TreeView") << ObjectFactory(
        []() -> QObject * { return new velora::collections::TreeView; });
    QTest::newRow("CalendarDatePicker") << ObjectFactory(
        []() -> QObject * { return new velora::date_time::CalendarDatePicker; });
    QTest::newRow("CalendarView") << ObjectFactory(
        []() -> QObject * { return new velora::date_time::CalendarView; });
    QTest::newRow("DatePicker") << ObjectFactory(
        []() -> QObject * { return new velora::date_time::DatePicker; });
    QTest::newRow("TimePicker") << ObjectFactory(
        []() -> QObject * { return new velora::date_time::TimePicker; });
    QTest::newRow("CoachMark") << ObjectFactory(
        []() -> QObject * { return new velora::dialogs_flyouts::CoachMark; });
    QTest::newRow("Dialog") << ObjectFactory(
        []() -> QObject * { return new velora::dialogs_flyouts::Dialog; });
    QTest::newRow("Flyout") << ObjectFactory(
        []() -> QObject * { return new velora::dialogs_flyouts::Flyout; });
    QTest::newRow("Popup") << ObjectFactory([]() -> QObject * { return new velora::dialogs_flyouts::Popup; });
    QTest::newRow("TeachingTip") << ObjectFactory(
        []() -> QObject * { return new velora::dialogs_flyouts::TeachingTip; });
    QTest::newRow("Accordion") << ObjectFactory([]() -> QObject * { return new velora::layout::Accordion; });
    QTest::newRow("Divider") << ObjectFactory([]() -> QObject * { return new velora::layout::Divider; });
    QTest::newRow("Card") << ObjectFactory([]() -> QObject * { return new velora::layout::Card; });
    QTest::newRow("Field") << ObjectFactory([]() -> QObject * { return new velora::layout::Field; });
    QTest::newRow("ParticleBackdrop")
        << ObjectFactory([]() -> QObject * { return new velora::layout::ParticleBackdrop; });
    QTest::newRow("CommandBar") << ObjectFactory(
        []() -> QObject * { return new velora::menus_toolbars::CommandBar; });
    QTest::newRow("CommandBarFlyout")
        << ObjectFactory([]() -> QObject * { return new velora::menus_toolbars::CommandBarFlyout; });
    QTest::newRow("VeloraMenu") << ObjectFactory(
        []() -> QObject * { return new velora::menus_toolbars::VeloraMenu(QStringLiteral("Menu")); });
    QTest::newRow("VeloraMenuBar") << ObjectFactory(
        []() -> QObject * { return new velora::menus_toolbars::VeloraMenuBar; });
    QTest::newRow("VeloraMenuItem") << ObjectFactory(
        []() -> QObject * { return new velora::menus_toolbars::VeloraMenuItem(QStringLiteral("Item")); });
    QTest::newRow("Breadcrumb") << ObjectFactory(
        []() -> QObject * { return new velora::navigation::Breadcrumb; });
    QTest::newRow("NavigationView") << ObjectFactory(
        []() -> QObject * { return new velora::navigation::NavigationView; });
    QTest::newRow("Pivot") << ObjectFactory([]() -> QObject * { return new velora::navigation::Pivot; });
    QTest::newRow("SelectorBar") << ObjectFactory(
        []() -> QObject * { return new velora::navigation::SelectorBar; });
    QTest::newRow("StackContentHost") << ObjectFactory(
        []() -> QObject * { return new velora::navigation::StackContentHost; });
    QTest::newRow("Stepper") << ObjectFactory([]() -> QObject * { return new velora::navigation::Stepper; });
    QTest::newRow("TabView") << ObjectFactory([]() -> QObject * { return new velora::navigation::TabView; });
    QTest::newRow("PipsPager") << ObjectFactory(
        []() -> QObject * { return new velora::scrolling::PipsPager; });
    QTest::newRow("ScrollView") << ObjectFactory(
        []() -> QObject * { return new velora::scrolling::ScrollView; });
    QTest::newRow("Avatar") << ObjectFactory([]() -> QObject * { return new velora::status_info::Avatar; });
    QTest::newRow("InfoBadge") << ObjectFactory(
        []() -> QObject * { return new velora::status_info::InfoBadge; });
    QTest::newRow("InfoBar") << ObjectFactory([]() -> QObject * { return new velora::status_info::InfoBar; });
    QTest::newRow("ProgressRing") << ObjectFactory(
        []() -> QObject * { return new velora::status_info::ProgressRing; });
    QTest::newRow("Shimmer") << ObjectFactory([]() -> QObject * { return new velora::status_info::Shimmer; });
    QTest::newRow("SplashScreen") << ObjectFactory(
        []() -> QObject * { return new velora::status_info::SplashScreen; });
    QTest::newRow("Toast") << ObjectFactory([]() -> QObject * { return new velora::status_info::Toast; });
    QTest::newRow("AutoSuggestBox") << ObjectFactory(
        []() -> QObject * { return new velora::textfields::AutoSuggestBox; });
    QTest::newRow("Label") << ObjectFactory([]() -> QObject * { return new velora::textfields::Label; });
    QTest::newRow("LineEdit") << ObjectFactory(
        []() -> QObject * { return new velora::textfields::LineEdit; });
    QTest::newRow("NumberBox") << ObjectFactory(
        []() -> QObject * { return new velora::textfields::NumberBox; });
    QTest::newRow("PasswordBox") << ObjectFactory(
        []() -> QObject * { return new velora::textfields::PasswordBox; });
    QTest::newRow("TextEdit") << ObjectFactory(
        []() -> QObject * { return new velora::textfields::TextEdit; });
    QTest::newRow("Window") << ObjectFactory([]() -> QObject * { return new velora::windowing::Window; });
}

// Every writable property of a library enumeration, and of Qt's where the library declares it, written
// as Python and QObject::setProperty() can write it: an integer that names no member.
void EnumMemberTest::enumerationPropertiesRefuseNonMembers()
{
    QFETCH(ObjectFactory, factory);
    const std::unique_ptr<QObject> object(factory());
    const QMetaObject *meta = object->metaObject();
    int checked = 0;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isWritable() || !property.isEnumType())
            continue;
        // Qt's own enumerations count where the library declares the property (an orientation), not
        // where it inherits it from Qt's classes.
        const bool declaredHere
            = QByteArray(property.enclosingMetaObject()->className()).startsWith("velora");
        if (!isLibraryEnumeration(property.enumerator()) && !declaredHere)
            continue;
        // Keyed by the declaring class: a timeline's selection mode is the list view's.
        const QByteArray key = QByteArray(property.enclosingMetaObject()->className()).split(':').last()
            + "::" + property.name();
        const int before = property.read(object.get()).toInt();
        const int outside = valueOutside(property.enumerator());
        if (outside < 0)
            continue;
        const Outcome outcome = expectedOutcome(key);
        if (outcome == Outcome::Refused)
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("ignored %1, which is no member").arg(outside)));
        QVariant value(outside);
        QVERIFY2(value.convert(property.metaType()), key.constData());
        property.write(object.get(), value);
        const int after = property.read(object.get()).toInt();
        QVERIFY2(after == (outcome == Outcome::Stored ? outside : before), key.constData());
        ++checked;
    }
    QVERIFY(checked > 0);
}

void EnumMemberTest::themeRefusesNonMembers()
{
    using velora::VeloraElement;
    const VeloraElement::Theme before = VeloraElement::currentTheme();
    const auto outside = static_cast<VeloraElement::Theme>(7);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("setTheme.*ignored 7")));
    VeloraElement::setTheme(outside);
    QCOMPARE(VeloraElement::currentTheme(), before);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("setThemeDeferred.*ignored 7")));
    VeloraElement::setThemeDeferred(outside);
    QCOMPARE(VeloraElement::currentTheme(), before);
}

// The colour role is no registered enumeration, so the property walk above cannot reach it.
void EnumMemberTest::labelColorRoleRefusesNonMembers()
{
    velora::textfields::Label label;
    label.setTextColorRole(velora::textfields::Label::Secondary);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("setTextColorRole.*ignored 7")));
    label.setTextColorRole(static_cast<velora::textfields::Label::TextColorRole>(7));
    QCOMPARE(label.textColorRole(), velora::textfields::Label::Secondary);
}

ZUZEZUZA_TEST(EnumMemberTest);

#include "tst_enummember.moc"
