/*
 * Writes integers that name no member into enumeration properties and checks what the controls do
 * with them. The first test walks the meta-object of each listed control, picks an outside value
 * for every enumeration property that qualifies, and compares the value read back with the outcome
 * expected for that property. The second takes the font roles one by one and uses a probe to
 * compare what the control shows for an outside role with what it shows for Body. The last two
 * call setters directly, for the theme and for the label's colour role. Objects are made by
 * factories inside the test, so every row starts with a fresh one.
 */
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
#include "navigation/TabStrip.h"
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
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTextEdit>

#include <memory>

using ObjectFactory = QObject *(*)();
// Both function pointer types are registered so that they can be columns of a test table. A lambda
// without captures converts to such a pointer, but the rows must spell the conversion out, because
// a table cell has to have exactly the type of its column.
Q_DECLARE_METATYPE(ObjectFactory)
// What a control shows of one of its font roles: the font it uses, or a picture where the font is
// applied only while painting.
using RoleProbe = QVariant (*)(QObject *);
// A probe returns a QVariant so that fonts and images can be compared by the same operator in one
// test body.
Q_DECLARE_METATYPE(RoleProbe)

namespace {

// What a control does with a value that names no member, when its own rules say other than "refuse with
// a warning": it stores the value and paints it by a documented fallback, or it drops it silently.
enum class Outcome { Refused, Stored, Ignored };

// The property is given as "Class::name", with the declaring class and no namespace. Refused is
// the fallback for whatever neither list names, so a newly added enumeration property is expected
// to refuse with a warning until it is entered here.
Outcome expectedOutcome(const QByteArray &property, const QMetaEnum &enumeration)
{
    // The type ramp shows a role outside it as Body, so every font role keeps what it is given.
    if (QByteArrayView(enumeration.scope()) == "Typography")
        return Outcome::Stored;
    // Reading such a property back gives the outside value itself. An entry must name the class
    // that declares the property, not a subclass that inherits it, or the lookup misses and the
    // property is taken as Refused.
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
    // These keep their previous value, just as a refusing property does. The difference is that
    // the test does not wait for a warning.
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

// The scope of an enumeration is the class or namespace that declares it, with its namespaces, as
// in "velora::layout::Card". Typography is compared whole because its scope carries no velora
// prefix. Qt's own enumerations, with scopes such as "Qt", give false.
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
    // Starting at 0 keeps the result from being negative when an enumeration has only negative
    // members, which leaves -1 free to mean that no value was found.
    int largest = 0;
    int bits = 0;
    for (int i = 0; i < meta.keyCount(); ++i) {
        largest = qMax(largest, meta.value(i));
        bits |= meta.value(i);
    }
    // Finds the lowest bit that no flag uses and adds it to all the known ones. With the flags 1,
    // 2 and 4, bits is 7, the first free bit is 8 and the result is 15, so the value mixes valid
    // flags with an unknown one.
    if (meta.isFlag()) {
        int bit = 1;
        while (bits & bit)
            bit <<= 1;
        return bits | bit;
    }
    // An enumeration with the members 0, 1 and 2 gives 103. Any number above the largest member
    // would serve, gaps between members do not matter.
    if (isLibraryEnumeration(meta))
        return largest + 101;
    // Grows to the smallest run of one bits that covers the largest member. Qt::CheckState has 0,
    // 1 and 2, so the mask becomes 3 and the search below stops at 3. Qt::Orientation has 1 and 2,
    // the mask is again 3, but the search already stops at 0.
    int mask = 1;
    while (mask < largest)
        mask = (mask << 1) | 1;
    for (int value = 0; value <= mask; ++value) {
        if (!meta.valueToKey(value))
            return value;
    }
    // Reached when the members fill the mask, as with just 0 and 1. The caller then leaves the
    // property out instead of writing a value that the type cannot hold.
    return -1;
}

// Gives default-constructible types a plain function that fits ObjectFactory. The caller owns the
// object and has to delete it.
template<typename T> QObject *make()
{
    return new T;
}

// The probes cast without a check, so a table row must pair each one with a factory whose object
// has the type the probe expects.
QVariant widgetFont(QObject *object)
{
    return static_cast<QWidget *>(object)->font();
}

// Renders the widget off screen, so it need not be shown. The result is turned into an image
// because images compare pixel by pixel, which pixmaps do not offer. The widget must keep its size
// between two probes, or the pictures differ for that reason alone.
QVariant picture(QObject *object)
{
    return static_cast<QWidget *>(object)->grab().toImage();
}

// A menu item is an action and not a widget, so widgetFont() would cast it to the wrong type.
QVariant actionFont(QObject *object)
{
    return static_cast<QAction *>(object)->font();
}

// The role is set on the outer control but takes effect on the text edit inside it, so the font is
// read there.
QVariant innerEditFont(QObject *object)
{
    return object->findChild<QTextEdit *>()->font();
}

// The tab view passes the role on to its strip, and the strip's font is what shows whether it
// arrived.
QVariant tabFont(QObject *object)
{
    return object->findChild<velora::navigation::TabStrip *>()->font();
}

// The badge reports the font of its number through its own accessor, which the probe reads in
// place of the widget font.
QVariant badgeValueFont(QObject *object)
{
    return static_cast<velora::status_info::InfoBadge *>(object)->valueFont();
}

// Title and message have separate roles, so each is read from its own label. The labels are found
// by object name, and these names must stay in step with the ones the bar sets.
QVariant infoBarTitleFont(QObject *object)
{
    return object->findChild<QWidget *>(QStringLiteral("InfoBarTitleLabel"))->font();
}

QVariant infoBarMessageFont(QObject *object)
{
    return object->findChild<QWidget *>(QStringLiteral("InfoBarMessageLabel"))->font();
}

// The suggestion rows take their font only when the delegate paints them.
QVariant suggestionRow(QObject *object)
{
    const auto *list = object->findChild<QAbstractItemView *>(QStringLiteral("AutoSuggestBoxSuggestionList"));
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. Without the fill, two renderings of the same row could
    // differ in the pixels the delegate leaves alone.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = QStyle::State_Enabled;
    // Paints row 0 straight through the delegate, without opening the list. The model therefore
    // needs at least one suggestion, which the factory of this row supplies.
    list->itemDelegate()->paint(&painter, option, list->model()->index(0, 0));
    // Ends the painting before the image is copied into the returned QVariant, so the copy is
    // taken from a finished picture.
    painter.end();
    return image;
}

} // namespace

// Qt Test runs the private slots as tests and calls the slot with the suffix _data first to fill
// the table for the one it is named after. The two tests without such a partner run once.
class EnumMemberTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enumerationPropertiesRefuseNonMembers_data();
    void enumerationPropertiesRefuseNonMembers();
    void fontRoleOutsideTheRampIsKeptAndShowsAsBody_data();
    void fontRoleOutsideTheRampIsKeptAndShowsAsBody();
    void themeRefusesNonMembers();
    void labelColorRoleRefusesNonMembers();
};

// Only the control is listed, not its properties, since the test finds those through the
// meta-object. A new enumeration property of a listed control is covered without a change here,
// while a new control needs a row.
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
    // Views that inherit a property from a common base check it again in their own row, under the
    // key of the declaring class. A derived view that handled the value differently would fail in
    // its own row.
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
    // The text passed to the menu, and to the item below, has no influence on the test, which
    // reads and writes enumeration properties only.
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
    // None of these objects is ever shown, the window included. The properties are written and
    // read on hidden widgets.
    QTest::newRow("Window") << ObjectFactory([]() -> QObject * { return new velora::windowing::Window; });
}

// Every writable property of a library enumeration, and of Qt's where the library declares it, written
// as Python and QObject::setProperty() can write it: an integer that names no member.
void EnumMemberTest::enumerationPropertiesRefuseNonMembers()
{
    QFETCH(ObjectFactory, factory);
    // Owned here so that the object is also freed when one of the checks in the loop fails and
    // returns early.
    const std::unique_ptr<QObject> object(factory());
    const QMetaObject *meta = object->metaObject();
    int checked = 0;
    // Starts at 0 and not at the class's own offset, so inherited properties are visited too. The
    // conditions below then sort out those that come from Qt.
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
        // The value in place before the write is what a refusing or ignoring property must still
        // hold afterwards, so no default has to be written into the test.
        const int before = property.read(object.get()).toInt();
        const int outside = valueOutside(property.enumerator());
        if (outside < 0)
            continue;
        const Outcome outcome = expectedOutcome(key, property.enumerator());
        // Must be announced before the write, because the warning comes during it. An expected
        // message that never arrives fails the test, so this line also demands the warning. It
        // includes the number, so a refusal that reports another value does not count.
        if (outcome == Outcome::Refused)
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("ignored %1, which is no member").arg(outside)));
        // Turning the integer into the property's own type does not check it against the members,
        // so the outside value gets as far as the setter. The key is passed as the failure text
        // because one row covers many properties.
        QVariant value(outside);
        QVERIFY2(value.convert(property.metaType()), key.constData());
        property.write(object.get(), value);
        const int after = property.read(object.get()).toInt();
        // Only Stored expects the outside value back; Refused and Ignored both expect the old one.
        QVERIFY2(after == (outcome == Outcome::Stored ? outside : before), key.constData());
        ++checked;
    }
    // Keeps a row from passing without testing anything, for instance when a control no longer has
    // a writable enumeration property. Properties skipped for want of an outside value do not
    // count.
    QVERIFY(checked > 0);
}

// Each row joins a factory, the name of a role property and the probe that sees this role. The
// probe has to look where the role takes effect, and the test rejects a row whose probe shows no
// difference between Display and Body.
void EnumMemberTest::fontRoleOutsideTheRampIsKeptAndShowsAsBody_data()
{
    using namespace velora;
    QTest::addColumn<ObjectFactory>("factory");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<RoleProbe>("probe");
    QTest::newRow("Button") << ObjectFactory([]() -> QObject * {
        return new basicinput::Button(QStringLiteral("Save"));
    }) << QByteArray("fontRole") << RoleProbe(widgetFont);
    QTest::newRow("ToggleSwitch") << ObjectFactory(make<basicinput::ToggleSwitch>) << QByteArray("fontRole")
                                  << RoleProbe(widgetFont);
    QTest::newRow("ComboBox") << ObjectFactory(make<basicinput::ComboBox>) << QByteArray("fontRole")
                              << RoleProbe(widgetFont);
    QTest::newRow("RatingControl") << ObjectFactory(make<basicinput::RatingControl>) << QByteArray("fontRole")
                                   << RoleProbe(widgetFont);
    // The caption font is seen only in the painted picture, so there must be a caption to paint
    // and a fixed size with room for it.
    QTest::newRow("RatingControl caption") << ObjectFactory([]() -> QObject * {
        auto *rating = new basicinput::RatingControl;
        rating->setCaption(QStringLiteral("Fine"));
        rating->resize(320, 40);
        return rating;
    }) << QByteArray("captionFontRole") << RoleProbe(picture);
    // The list, tree, grid and flow views share their font role; the list stands for them.
    QTest::newRow("ListView") << ObjectFactory(make<collections::ListView>) << QByteArray("fontRole")
                              << RoleProbe(widgetFont);
    QTest::newRow("VeloraMenu") << ObjectFactory([]() -> QObject * {
        return new menus_toolbars::VeloraMenu(QStringLiteral("Menu"));
    }) << QByteArray("fontStyle") << RoleProbe(widgetFont);
    QTest::newRow("VeloraMenuBar") << ObjectFactory(make<menus_toolbars::VeloraMenuBar>)
                                   << QByteArray("fontStyle") << RoleProbe(widgetFont);
    QTest::newRow("VeloraMenuItem") << ObjectFactory([]() -> QObject * {
        return new menus_toolbars::VeloraMenuItem(QStringLiteral("Item"));
    }) << QByteArray("fontStyle") << RoleProbe(actionFont);
    QTest::newRow("Breadcrumb standard") << ObjectFactory(make<navigation::Breadcrumb>)
                                         << QByteArray("standardFontRole") << RoleProbe(widgetFont);
    // Breadcrumb has one role for each of its sizes. The large size is set here so that the widget
    // font follows largeFontRole, while the row above leaves the size at its default for
    // standardFontRole.
    QTest::newRow("Breadcrumb large") << ObjectFactory([]() -> QObject * {
        auto *breadcrumb = new navigation::Breadcrumb;
        breadcrumb->setBreadcrumbSize(navigation::Breadcrumb::Large);
        return breadcrumb;
    }) << QByteArray("largeFontRole") << RoleProbe(widgetFont);
    // The pivot, the selector bar and the tab strip share their item font role; the pivot paints it.
    QTest::newRow("Pivot") << ObjectFactory([]() -> QObject * {
        auto *pivot = new navigation::Pivot;
        pivot->addItem(QStringLiteral("Mail"));
        pivot->addItem(QStringLiteral("Calendar"));
        // The size is fixed and the items are added up front, so the pictures compared later can
        // differ only through the font role.
        pivot->resize(320, 48);
        return pivot;
    }) << QByteArray("itemFontRole") << RoleProbe(picture);
    QTest::newRow("TabView") << ObjectFactory(make<navigation::TabView>) << QByteArray("tabFontRole")
                             << RoleProbe(tabFont);
    QTest::newRow("InfoBadge") << ObjectFactory(make<status_info::InfoBadge>) << QByteArray("valueFontRole")
                               << RoleProbe(badgeValueFont);
    QTest::newRow("InfoBar title") << ObjectFactory(make<status_info::InfoBar>) << QByteArray("titleFontRole")
                                   << RoleProbe(infoBarTitleFont);
    QTest::newRow("InfoBar message") << ObjectFactory(make<status_info::InfoBar>)
                                     << QByteArray("messageFontRole") << RoleProbe(infoBarMessageFont);
    QTest::newRow("Label") << ObjectFactory(make<textfields::Label>) << QByteArray("veloraTypography")
                           << RoleProbe(widgetFont);
    QTest::newRow("LineEdit") << ObjectFactory(make<textfields::LineEdit>) << QByteArray("fontRole")
                              << RoleProbe(widgetFont);
    QTest::newRow("TextEdit") << ObjectFactory(make<textfields::TextEdit>) << QByteArray("fontRole")
                              << RoleProbe(innerEditFont);
    // The suggestion is needed by suggestionRow(), which paints the first row of the list.
    QTest::newRow("AutoSuggestBox") << ObjectFactory([]() -> QObject * {
        auto *box = new textfields::AutoSuggestBox;
        box->setSuggestions({ QStringLiteral("apple") });
        return box;
    }) << QByteArray("suggestionFontRole") << RoleProbe(suggestionRow);
}

// A role the ramp does not have (Python and QObject::setProperty() pass any integer) is stored and
// announced like any other, and the control shows it exactly as it shows Body.
void EnumMemberTest::fontRoleOutsideTheRampIsKeptAndShowsAsBody()
{
    QFETCH(ObjectFactory, factory);
    QFETCH(QByteArray, property);
    QFETCH(RoleProbe, probe);
    // Turns a refusal warning into a failure, since a font role has to accept the value silently.
    // This is the opposite of what the property walk expects from a Refused property.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("no member")));
    const std::unique_ptr<QObject> object(factory());
    const QMetaObject *meta = object->metaObject();
    // A misspelt property name gives index -1 and with it an invalid property, which the next
    // check catches. That check also asks for a notify signal, because the spy below cannot work
    // without one.
    const QMetaProperty role = meta->property(meta->indexOfProperty(property.constData()));
    QVERIFY(role.isValid() && role.hasNotifySignal());
    // Returns false when either the conversion or the write fails, so the callers can wrap it in
    // QVERIFY.
    const auto write = [&](int value) {
        QVariant variant(value);
        return variant.convert(role.metaType()) && role.write(object.get(), variant);
    };

    QVERIFY(write(int(Typography::FontRole::Display)));
    const QVariant display = probe(object.get());
    QVERIFY(write(int(Typography::FontRole::Body)));
    const QVariant body = probe(object.get());
    // Without this difference, the later comparisons with body would hold even for a probe that
    // looks at the wrong place.
    QVERIFY2(display != body, "the probe does not follow the role");

    // Created after the first two writes, so the count starts at 0 with Body in place.
    QSignalSpy changed(object.get(), role.notifySignal());
    // Tries one value above the ramp and one below it. Body to 9 is the first change and 9 to -1
    // the second, hence the counts 1 and 2. The signal follows the stored number, even though the
    // control looks the same throughout.
    for (const int outside : { 9, -1 }) {
        QVERIFY(write(outside));
        QCOMPARE(role.read(object.get()).toInt(), outside);
        QCOMPARE(changed.count(), outside == 9 ? 1 : 2);
        QCOMPARE(probe(object.get()), body);
    }
    // Back to Body is a change again, and shows nothing new.
    QVERIFY(write(int(Typography::FontRole::Body)));
    // The third change is from -1 to Body. A control that had replaced the outside role by Body
    // when storing it would have nothing to announce here.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(probe(object.get()), body);
}

void EnumMemberTest::themeRefusesNonMembers()
{
    using velora::VeloraElement;
    // The theme is shared by the whole process, so the test remembers the current one instead of
    // assuming a default. As both calls are refused, there is nothing to restore at the end.
    const VeloraElement::Theme before = VeloraElement::currentTheme();
    const auto outside = static_cast<VeloraElement::Theme>(7);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("setTheme.*ignored 7")));
    VeloraElement::setTheme(outside);
    QCOMPARE(VeloraElement::currentTheme(), before);
    // No event loop runs in this test, so the warning has to come from the call itself and not
    // from a later, deferred step.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("setThemeDeferred.*ignored 7")));
    VeloraElement::setThemeDeferred(outside);
    QCOMPARE(VeloraElement::currentTheme(), before);
}

// The colour role is no registered enumeration, so the property walk above cannot reach it.
void EnumMemberTest::labelColorRoleRefusesNonMembers()
{
    velora::textfields::Label label;
    // Sets a known role first, so the final comparison shows that the refused value left it alone,
    // whatever role a new label starts with.
    label.setTextColorRole(velora::textfields::Label::Secondary);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("setTextColorRole.*ignored 7")));
    label.setTextColorRole(static_cast<velora::textfields::Label::TextColorRole>(7));
    QCOMPARE(label.textColorRole(), velora::textfields::Label::Secondary);
}

ZUZEZUZA_TEST(EnumMemberTest);

#include "tst_enummember.moc"
