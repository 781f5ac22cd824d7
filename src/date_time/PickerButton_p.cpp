/*
 * Runs the face, the opening and the change handling that date and time pickers share. Painting,
 * the size hint and the spoken value start from visibleFields() and ask the member's virtual
 * methods for texts, while measured widths are kept until something they depend on changes. A key
 * or another caller reaches openPicker(), which creates a flyout if none exists, shows it and then
 * records the open state through setDropDownOpen(). Signals and flyout calls can run code that
 * deletes the picker, so several methods hold a QPointer to it and test that before using q again.
 */
#include "date_time/PickerButton_p.h"

#include "basicinput/Button.h"
#include "core/KeyboardFocus_p.h"
#include "core/Painting_p.h"
#include "core/StateColors_p.h"
#include "date_time/DatePicker_p.h"
#include "date_time/PickerAccessibility_p.h"
#include "date_time/PickerFlyout_p.h"
#include "date_time/PickerWheel_p.h"
#include "date_time/TimePicker_p.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

namespace velora::date_time {

namespace {

bool isOpenKey(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_F4:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_Down:
        // Down needs Alt, with or without further modifiers; the keys above open the picker
        // whatever modifiers are held.
        return event->modifiers().testFlag(Qt::AltModifier);
    default:
        return false;
    }
}

} // namespace

// Only stores its arguments. The virtual questions cannot be answered while the member's class is
// still unconstructed, so work that may need them waits for initialize().
PickerButtonPrivate::PickerButtonPrivate(basicinput::Button *picker, const PickerButtonTraits &traits)
    : q(picker)
    , m_traits(traits)
{ }

PickerButtonPrivate::~PickerButtonPrivate() = default;

PickerButtonPrivate *PickerButtonPrivate::get(const QWidget *picker)
{
    // qobject_cast of null is null, so a null picker falls through to the null result just as an
    // unrelated widget does.
    if (const auto *date = qobject_cast<const DatePicker *>(picker))
        return DatePickerPrivate::get(date);
    if (const auto *time = qobject_cast<const TimePicker *>(picker))
        return TimePickerPrivate::get(time);
    return nullptr;
}

void PickerButtonPrivate::initialize(const QString &objectName)
{
    // Kept so that handleChange() can tell a real change from a locale event that leaves the
    // locale equal.
    localeCopy = q->locale();
    detail::ensurePickerAccessibilityFactory();
    q->setObjectName(objectName);
    q->setFocusPolicy(Qt::StrongFocus);
    q->setVeloraStyle(basicinput::Button::Standard);
    q->setVeloraSize(basicinput::Button::StandardSize);
    q->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    q->onThemeUpdated();
    detail::ensurePickerRootAccessibility(q);
}

void PickerButtonPrivate::destroyFlyout()
{
    if (PickerFlyout *shown = flyout.data()) {
        // Cleared before closing, so picker code reached during the close finds no flyout to act
        // on; the local pointer remains for the delete.
        flyout.clear();
        shown->setAnimationEnabled(false);
        shown->close();
        delete shown;
    }
}

QList<int> PickerButtonPrivate::visibleFields() const
{
    // Holds field numbers, not positions: with field 1 hidden the list is 0, 2, and its second
    // entry is field 2.
    QList<int> fields;
    for (int field = 0; field < kPickerFieldCount; ++field) {
        if (isFieldShown(field))
            fields.append(field);
    }
    return fields;
}

QString PickerButtonPrivate::fieldDisplayText(int field) const
{
    if (!isField(field) || !isFieldShown(field))
        return {};
    return hasSelection() ? selectedFieldText(field) : placeholders[field];
}

QString PickerButtonPrivate::valueText() const
{
    // Tested before the fields are joined, because fieldDisplayText() would return the
    // placeholders and the hints would be spoken as if they were a value.
    if (!hasSelection())
        return QCoreApplication::translate("PickerAccessibility", m_traits.noSelection);
    QStringList parts;
    for (int field : visibleFields())
        parts.append(fieldDisplayText(field));
    return parts.join(QLatin1Char(' '));
}

QString PickerButtonPrivate::defaultAccessibleName() const
{
    return QCoreApplication::translate("PickerAccessibility", m_traits.name);
}

int PickerButtonPrivate::preferredFieldWidth(int field) const
{
    if (!isField(field))
        return 80;
    // A reference into the mutable cache, so the assignment below fills the slot that later calls
    // read.
    int &width = m_preferredWidths[field];
    if (width < 0) {
        // Measured unrounded: a text one fraction of a pixel wider than its rounded advance is elided
        // once larger font scales make the field wider than its least width.
        const QFontMetricsF metrics(q->font());
        qreal widest = metrics.horizontalAdvance(placeholders[field]);
        for (const QString &text : fieldTexts(field))
            widest = std::max(widest, metrics.horizontalAdvance(text));
        // The 24 pixels are the two 12-pixel insets paintFace() takes off each segment. A widest
        // text of 61.3 rounds up to 62 and gives 86, unless the field's least width is larger.
        width = std::max(int(std::ceil(widest)) + 24, m_traits.minimumFieldWidths[field]);
    }
    return width;
}

void PickerButtonPrivate::invalidateFieldWidths()
{
    m_preferredWidths.fill(-1);
}

QRect PickerButtonPrivate::faceRect() const
{
    // In a widget taller than the entry height the face stays at the top; in a lower one it
    // shrinks to the widget's height.
    return QRect(0, 0, q->width(), std::min(detail::pickerEntryHeight(q->font()), q->height()));
}

QList<std::pair<int, QRect>> PickerButtonPrivate::faceSegments() const
{
    const QList<int> fields = visibleFields();
    QList<int> preferred;
    for (int field : fields)
        preferred.append(preferredFieldWidth(field));
    const QRect face = faceRect();
    const QList<QRect> rects = detail::pickerFaceSegments(face, preferred);
    // Rectangles and fields are paired by position, so pickerFaceSegments() must not return more
    // rectangles than the widths it was given. Right to left, each one is mirrored within the
    // face: in a face 300 wide, a segment at 0 with width 100 moves to 200.
    QList<std::pair<int, QRect>> segments;
    // The first field stands at the leading edge.
    for (qsizetype i = 0; i < rects.size(); ++i)
        segments.append({ fields.at(i), QStyle::visualRect(q->layoutDirection(), face, rects.at(i)) });
    return segments;
}

QSize PickerButtonPrivate::faceSizeHint() const
{
    const QList<int> fields = visibleFields();
    // Starts with one pixel for each divider between neighbours: widths of 100, 80 and 80 give 2 +
    // 260 = 262. Without the lower bound, a picker with no visible field would start at -1.
    int width = std::max(int(fields.size()) - 1, 0);
    for (int field : fields)
        width += preferredFieldWidth(field);
    return QSize(std::max(m_traits.minimumFaceWidth, width), detail::pickerEntryHeight(q->font()));
}

QSize PickerButtonPrivate::minimumFaceSize() const
{
    // Field texts are left out of this width, so a layout may squeeze the face below
    // faceSizeHint(); paintFace() then elides what does not fit.
    return QSize(m_traits.minimumFaceWidth, detail::pickerEntryHeight(q->font()));
}

void PickerButtonPrivate::paintFace(QPaintEvent *event)
{
    // The open flyout's wheels lie over most of the face: a step of a wheel would repaint it beneath.
    const detail::PickerWheelPanel *panel = flyout ? flyout->panel() : nullptr;
    if (detail::pickerPaintHiddenByWheels(q, event, panel))
        return;
    QPainter painter(q);
    // A painter starts with the application's direction; the texts follow the picker's own.
    painter.setLayoutDirection(q->layoutDirection());
    if (!detail::clipToPickerFaceShown(painter, q, event->region(), panel))
        return;
    const QRect face = faceRect();
    if (face.isEmpty())
        return;
    const VeloraElement::Colors &colors = q->themeColorsRef();
    const int radius = q->themeRadius().control;
    const bool enabled = q->isEnabled();
    const bool pressed = q->isDown();
    const bool hovered = q->testAttribute(Qt::WA_UnderMouse);
    painter.setRenderHint(QPainter::Antialiasing);

    // The order of the tests is the precedence: a disabled picker under the mouse looks disabled,
    // and a pressed one, usually hovered too, looks pressed.
    QColor fill = colors.controlDefault;
    if (!enabled)
        fill = colors.controlDisabled;
    else if (pressed)
        fill = colors.subtleTertiary;
    else if (hovered)
        fill = colors.subtleSecondary;
    // The outline gives the field its extent on any page: the face fill alone is white on a light
    // page and black on a high-contrast one. Disabled, it recedes as the other inputs' outlines do.
    const QColor outline
        = enabled ? colors.strokeStrong : velora::detail::disabledStroke(colors, colors.strokeDefault);
    painting::paintRoundedSurface(painter, QRectF(face), { fill, outline, 1.0, double(radius) });

    painter.setFont(q->font());
    // A chosen value is drawn as entered text and the field names as hints, in every state: were the
    // two alike, the face could not tell whether the picker holds a value.
    const QColor textColor = !enabled ? colors.textDisabled
        : hasSelection()              ? colors.textPrimary
                                      : velora::detail::placeholderText(colors, colors.textSecondary);
    const QFontMetrics metrics(q->font());
    const Qt::LayoutDirection direction = q->layoutDirection();
    bool first = true;
    for (const auto &[field, rect] : faceSegments()) {
        // The first segment has no neighbour before it and gets no divider. QRect::right() is left
        // + width - 1, hence the added pixel below: a segment at 100 with width 80 has its
        // right-to-left divider at 180.
        if (!first) {
            // On the edge towards the previous field; right to left, the divider's place mirrors too.
            const qreal x = direction == Qt::RightToLeft ? rect.right() + 1 : rect.left();
            painter.setPen(QPen(
                enabled ? colors.strokeDivider : velora::detail::disabledStroke(colors, colors.strokeDivider), 1));
            painter.drawLine(QPointF(x, face.top() + 1), QPointF(x, face.bottom() - 1));
        }
        first = false;
        const QRect textRect = rect.adjusted(12, 0, -12, 0);
        painter.setPen(textColor);
        // A segment narrower than its insets has a negative text width, for example 20 - 24 = -4,
        // which is raised to 0 for the eliding.
        painter.drawText(textRect,
            int(QStyle::visualAlignment(direction, alignments[field] | Qt::AlignVCenter)),
            metrics.elidedText(fieldDisplayText(field), Qt::ElideRight, std::max(0, textRect.width())));
    }
    // Painted last, so that the indicator lies over the fill, the dividers and the texts.
    if (velora::detail::showsKeyboardFocus(q)) {
        painting::detail::paintFocusIndicator(
            painter, QRectF(face), radius, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

QString PickerButtonPrivate::placeholderText(int field) const
{
    return isField(field) ? placeholders[field] : QString();
}

bool PickerButtonPrivate::setPlaceholderText(int field, const QString &text)
{
    if (!isField(field) || placeholders[field] == text)
        return false;
    placeholders[field] = text;
    // The placeholder is among the measured texts, so the old width has to go before the layout
    // asks for a new size hint.
    invalidateFieldWidths();
    q->updateGeometry();
    q->update();
    return true;
}

Qt::Alignment PickerButtonPrivate::fieldTextAlignment(int field) const
{
    return isField(field) ? alignments[field] : Qt::Alignment(Qt::AlignLeft);
}

void PickerButtonPrivate::setFieldTextAlignment(int field, Qt::Alignment alignment)
{
    if (!isField(field))
        return;
    const Qt::Alignment normalized
        = detail::normalizedPickerHorizontalAlignment(alignment, alignments[field]);
    // Compared after normalizing, so a different argument that comes down to the current alignment
    // does not rebuild an open flyout and drop its pending edit.
    if (normalized == alignments[field])
        return;
    alignments[field] = normalized;
    // A false result means the picker was deleted during the refresh, and q must not be touched.
    if (refreshOpenFlyout())
        q->update();
}

bool PickerButtonPrivate::setConfirmName(const QString &name)
{
    if (confirmName == name)
        return false;
    confirmName = name;
    // Refreshes the action buttons of an existing flyout, open or not, without going through
    // refreshOpenFlyout(), which would drop the pending edit.
    if (flyout)
        flyout->refreshActionAccessibility();
    return true;
}

bool PickerButtonPrivate::setCancelName(const QString &name)
{
    if (cancelName == name)
        return false;
    cancelName = name;
    if (flyout)
        flyout->refreshActionAccessibility();
    return true;
}

void PickerButtonPrivate::openPicker()
{
    // With no visible field there would be no wheel to show.
    if (!q->isEnabled() || visibleFields().isEmpty())
        return;
    // Emitting the close and showing the flyout can both run code that deletes the picker, so this
    // is tested after each before a member is used.
    const QPointer<basicinput::Button> self(q);
    if (!flyout) {
        // A flyout destroyed while open never reported its close.
        setDropDownOpen(false);
        if (!self)
            return;
        flyout = createFlyout();
    }
    flyout->showForPicker();
    if (!self)
        return;
    // Set only after showing has returned, so handlers of the open signal find a flyout that has
    // already been told to show.
    setDropDownOpen(true);
    if (self)
        q->update();
}

void PickerButtonPrivate::closePicker()
{
    // Leaves dropDownOpen as it is; recording the close is the work of setDropDownOpen().
    if (flyout)
        flyout->cancel();
}

void PickerButtonPrivate::setDropDownOpen(bool open)
{
    if (dropDownOpen == open)
        return;
    // Stored before anyone is told: accessibility and signal handlers then read the new state, and
    // a nested call with the same value ends at the test above.
    dropDownOpen = open;
    detail::notifyPickerRootPopupChanged(q);
    const QPointer<basicinput::Button> self(q);
    emitDropDownOpenChanged(open);
    if (self)
        q->update();
}

bool PickerButtonPrivate::refreshOpenFlyout()
{
    // Having nothing to refresh counts as success, since the result only tells whether the picker
    // still exists.
    if (!dropDownOpen || !flyout)
        return true;
    const QPointer<basicinput::Button> self(q);
    flyout->showForPicker();
    return !self.isNull();
}

bool PickerButtonPrivate::openFromKey(QKeyEvent *event)
{
    // False leaves the event unaccepted for the caller to handle otherwise. Once past this test
    // the key is consumed, even if openPicker() shows nothing because no field is visible.
    if (dropDownOpen || !q->isEnabled() || !isOpenKey(event))
        return false;
    event->accept();
    openPicker();
    return true;
}

bool PickerButtonPrivate::handleChange(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        invalidateFieldWidths();
        q->updateGeometry();
        // A new font needs only a new layout; refreshOpenFlyout() would also drop the pending
        // edit.
        if (dropDownOpen && flyout)
            flyout->refreshLayout();
        q->update();
        return false;
    case QEvent::LocaleChange: {
        const QLocale current = q->locale();
        if (current == localeCopy)
            return false;
        localeCopy = current;
        invalidateFieldWidths();
        // The picker is gone here, so false also keeps the member from emitting localeChanged().
        if (!refreshOpenFlyout())
            return false;
        q->updateGeometry();
        // The same value may read differently in the new locale, so it is announced again. Without
        // a selection the spoken text is a translated phrase that does not depend on the picker's
        // locale.
        if (hasSelection())
            notifyValueChanged();
        q->update();
        return true;
    }
    case QEvent::LayoutDirectionChange:
        // The fields mirror, and an open flyout mirrors with them.
        if (dropDownOpen && flyout)
            flyout->refreshLayout();
        q->update();
        return false;
    case QEvent::EnabledChange: {
        // Cancelling an open flyout can reach handlers that delete the picker, hence the test
        // before the repaint.
        const QPointer<basicinput::Button> self(q);
        if (!q->isEnabled())
            closePicker();
        if (self)
            q->update();
        return false;
    }
    default:
        return false;
    }
}

void PickerButtonPrivate::onThemeUpdated()
{
    // Unlike the font and direction changes above, this does not ask for dropDownOpen, so a flyout
    // that exists but is closed takes on the new theme too.
    if (flyout)
        flyout->onThemeUpdated();
}

void PickerButtonPrivate::notifyValueChanged()
{
    detail::notifyPickerRootValueChanged(q);
}

} // namespace velora::date_time
