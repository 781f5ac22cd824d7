/*
 * Paints the tab row and keeps its child widgets, colours and animations in step with the layout.
 * A paint event runs a pending layout, then draws the row's background, the separators and the
 * tabs, holding back the selected and the dragged tab so that they lie over their neighbours.
 * Titles and close buttons are child widgets instead, created, placed and dropped as tabs enter
 * and leave the visible set. Reveal and expansion animations store their progress per tab index in
 * hashes: a reveal step ends in a repaint, an expansion step in a new layout. A selection change
 * measures the indicator before and after its layout, to know where it moves from and to.
 */
#include "navigation/TabStrip.h"

#include "basicinput/Button.h"
#include "core/BoundedReal_p.h"
#include "core/StateColors_p.h"
#include "core/IconCatalog.h"
#include "core/LayoutDirection_p.h"
#include "core/MotionPolicy.h"
#include "navigation/TabStrip_p.h"
#include "textfields/Label.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

namespace velora::navigation {

using namespace detail::tabmetrics;

namespace detail {

// Looks at each pair of neighbours in list order and yields at most one line, one pixel wide, per
// pair. A selected or filled tab suppresses the lines on both of its sides, and an empty or
// one-item list yields none.
QList<QRect> tabSeparatorRects(const QList<TabSeparatorGeometryItem> &items)
{
    QList<QRect> separators;
    for (int i = 0; i + 1 < items.size(); ++i) {
        const TabSeparatorGeometryItem &first = items.at(i);
        const TabSeparatorGeometryItem &second = items.at(i + 1);
        if (first.selected || second.selected || first.filled || second.filled || !first.rect.isValid()
            || !second.rect.isValid())
            continue;
        // The pair's right-hand tab is found by coordinate, not by list order, because in a
        // right-to-left row the second tab lies to the left of the first. The line takes that
        // tab's leftmost pixel column.
        const QRect &right = first.rect.left() >= second.rect.left() ? first.rect : second.rect;
        const int height = std::min(first.rect.height(), second.rect.height());
        const int separatorHeight = std::min(height, 16);
        const int top = std::max(first.rect.top(), second.rect.top()) + (height - separatorHeight) / 2;
        separators.append(QRect(right.left(), top, 1, separatorHeight));
    }
    return separators;
}

} // namespace detail

QFont TabStrip::tabFont() const
{
    // The theme can ask for the font while there is no private object yet, so the Body role stands
    // in for the item role.
    return themeFont(d_ptr ? d_ptr->itemFontRole : Typography::FontRole::Body).toQFont();
}

// The button starts hidden, because it has no place until updateIconButton() gives it a rectangle.
// It refuses focus so that a click on it does not take the keyboard focus away from the strip,
// which keeps its own record of the focused part.
basicinput::Button *TabStripPrivate::createIconButton(const QString &glyph, int pixelSize)
{
    auto *button = new basicinput::Button(q);
    button->setVeloraStyle(basicinput::Button::Subtle);
    button->setVeloraSize(basicinput::Button::Small);
    button->setVeloraLayout(basicinput::Button::IconOnly);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconGlyph(glyph, pixelSize, iconFontFamily);
    button->hide();
    innerWidgets.add(button, WidgetOwnership::Owned);
    return button;
}

void TabStripPrivate::updateIconButton(
    basicinput::Button *button, const QRect &rect, const QString &glyph, int pixelSize, bool enabled)
{
    // The pointers to the strip's buttons are cleared when an application deletes one, so a null
    // button is an ordinary case here.
    if (!button)
        return;
    button->setIconGlyph(glyph, pixelSize, iconFontFamily);
    button->setGeometry(rect);
    button->setEnabled(enabled);
    // An invalid rectangle is how callers say "not shown": passing QRect() hides the button
    // without a separate flag.
    button->setVisible(rect.isValid());
    button->raise();
}

// The result points into headerWidgets, so it must not be kept across an append or an erase on
// that list. It is null for a tab that has no widgets at the moment.
TabStripPrivate::HeaderWidgets *TabStripPrivate::widgetsForTabHeader(int index)
{
    for (HeaderWidgets &widgets : headerWidgets) {
        if (widgets.tabIndex == index)
            return &widgets;
    }
    return nullptr;
}

void TabStripPrivate::setHeaderWidgetOpacity(const HeaderWidgets &widgets, double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    for (QGraphicsOpacityEffect *effect : { widgets.labelOpacity.data(), widgets.closeOpacity.data() }) {
        if (!effect)
            continue;
        effect->setOpacity(opacity);
        // A disabled effect lets the widget paint directly instead of through an offscreen pixmap,
        // so only tabs in the middle of a fade pay for the effect.
        effect->setEnabled(opacity < 1.0);
    }
}

// Runs in two passes: first the widgets of tabs that left the visible set go, then each record
// gets its widgets, created on first need and updated every time. Anything that depends on the
// tab, such as text, role or index, belongs in the update part, since existing widgets skip the
// creation part.
void TabStripPrivate::updateHeaderWidgets()
{
    for (auto it = headerWidgets.begin(); it != headerWidgets.end();) {
        if (visibleIndexes.contains(it->tabIndex)) {
            ++it;
            continue;
        }
        for (QWidget *widget :
            { static_cast<QWidget *>(it->label.data()), static_cast<QWidget *>(it->closeButton.data()) }) {
            if (widget) {
                innerWidgets.forget(widget);
                widget->hide();
                // Deletion waits for the event loop, which matters when this runs from within a
                // signal of the close button itself. Hiding it first takes it off the screen
                // without that delay.
                widget->deleteLater();
            }
        }
        it = headerWidgets.erase(it);
    }

    const bool stripEnabled = q->isEnabled();
    for (const TabRecord &laidOut : std::as_const(records)) {
        // paintTab() derives its record in the same way, so the title and the close button stay on
        // the painted tab when its visual place differs from its laid-out one.
        const TabRecord record = visualRecordForRecord(laidOut);
        const int index = record.index;
        if (!isValidIndex(index))
            continue;
        HeaderWidgets *widgets = widgetsForTabHeader(index);
        if (!widgets) {
            HeaderWidgets created;
            created.tabIndex = index;
            auto *label = new textfields::Label(q);
            // The label covers part of the tab, so presses and hover over the title have to fall
            // through to the strip, which does its own hit testing.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            label->setFocusPolicy(Qt::NoFocus);
            label->setContentsMargins(0, 0, 0, 0);
            label->setTextElideMode(Qt::ElideRight);
            // A title is text, never markup: the layout measured it as plain text.
            label->setTextFormat(Qt::PlainText);
            created.label = label;
            innerWidgets.add(label, WidgetOwnership::Owned);
            created.labelOpacity = new QGraphicsOpacityEffect(label);
            label->setGraphicsEffect(created.labelOpacity);
            basicinput::Button *close = createIconButton(Typography::Icons::Cancel, CloseGlyphPixelSize);
            close->installEventFilter(q);
            created.closeButton = close;
            created.closeOpacity = new QGraphicsOpacityEffect(close);
            close->setGraphicsEffect(created.closeOpacity);
            // The handler captures no index but reads the button's property when clicked, so it
            // reports whatever index the last update wrote there.
            QObject::connect(close, &basicinput::Button::clicked, q, [this, button = QPointer(close)] {
                if (button)
                    emitCloseRequested(button->property("tabIndex").toInt());
            });
            headerWidgets.append(created);
            // Taken only after the append, which may move the list's storage.
            widgets = &headerWidgets.last();
        }

        const TabViewItem &item = items.at(index);
        if (textfields::Label *label = widgets->label) {
            // In a right-to-left strip this turns left into right. The result also carries
            // Qt::AlignAbsolute, so that it is not mirrored a second time.
            label->setAlignment(
                QStyle::visualAlignment(q->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter));
            label->setText(item.text);
            if (label->veloraTypography() != itemFontRole)
                label->setVeloraTypography(itemFontRole);
            label->setGeometry(record.textRect);
            label->setEnabled(item.enabled);
            label->setVisible(record.textRect.isValid());
            // The same rule as textColorForTab(), which colours the painted icon. Change both
            // together, or a tab's title and icon will disagree.
            textfields::Label::TextColorRole role = textfields::Label::Disabled;
            if (stripEnabled && item.enabled)
                role = index == selectedIndex ? textfields::Label::Primary : textfields::Label::Secondary;
            if (label->textColorRole() != role)
                label->setTextColorRole(role);
            label->raise();
        }
        // Applied on every update, because a label or button may be created while its tab is
        // already fading in and would otherwise appear at full strength.
        setHeaderWidgetOpacity(*widgets, q->tabRevealOpacity(index));
        if (basicinput::Button *close = widgets->closeButton) {
            close->setProperty("tabIndex", index);
            close->setAccessibleName(TabStrip::tr("Close %1").arg(detail::announcedTabName(item)));
            updateIconButton(close, record.closeVisible ? record.closeRect : QRect(),
                Typography::Icons::Cancel, CloseGlyphPixelSize, isCloseableIndex(index));
        }
    }

    // Only the glyphs swap in a right-to-left row. The back button still leads towards the scroll
    // minimum and the forward button towards the maximum, and each is disabled once the value
    // reaches its end.
    const bool rtl = rightToLeft();
    const int minimum = scrollMinimum();
    const int maximum = scrollMaximum();
    updateIconButton(backButton, backRect,
        rtl ? Typography::Icons::ChevronRightMed : Typography::Icons::ChevronLeftMed, IconPixelSize,
        backRect.isValid() && scrollValue > minimum && stripEnabled);
    updateIconButton(forwardButton, forwardRect,
        rtl ? Typography::Icons::ChevronLeftMed : Typography::Icons::ChevronRightMed, IconPixelSize,
        forwardRect.isValid() && scrollValue < maximum && stripEnabled);
    updateIconButton(
        addButton, addRect, Typography::Icons::Add, IconPixelSize, stripEnabled && addButtonVisible);
}

// The first match wins: selected, then pressed, then hovered. A pointer on the close button counts
// as being on its tab, so the fill does not flicker between the two. A fully transparent result
// means "no fill", which paintTab() and the separator code test through the alpha value.
QColor TabStripPrivate::tabFillColor(const TabRecord &record) const
{
    const int index = record.index;
    const VeloraElement::Colors &colors = q->themeColorsRef();
    if (index == selectedIndex)
        return colors.bgLayer;
    auto onTab = [index](const Hit &hit) {
        return (hit.kind == HitRecord::Tab || hit.kind == HitRecord::CloseButton) && hit.index == index;
    };
    const bool dark = q->effectiveThemeUsesDarkAppearance();
    if (onTab(pressedHit)) {
        QColor color = colors.subtleTertiary;
        // Scales the colour's own alpha instead of replacing it: an alpha of 0.10 becomes 0.06.
        if (dark)
            color.setAlphaF(color.alphaF() * 0.6f);
        return color;
    }
    if (onTab(hoveredHit))
        return dark ? colors.subtleTertiary : colors.subtleSecondary;
    return QColor(Qt::transparent);
}

QColor TabStripPrivate::textColorForTab(int index) const
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    if (q->isEnabled() && isValidIndex(index) && items.at(index).enabled)
        return index == selectedIndex ? colors.textPrimary : colors.textSecondary;
    return colors.textDisabled;
}

// Draws the fill, the icon and the focus ring; the title and the close button are child widgets
// and paint themselves. It takes the laid-out record and derives the visual one itself, so callers
// must not pass a record that was already converted.
void TabStripPrivate::paintTab(QPainter &painter, const TabRecord &laidOut) const
{
    if (!laidOut.tabRect.isValid() || !isValidIndex(laidOut.index))
        return;
    const TabRecord record = visualRecordForRecord(laidOut);
    const int index = record.index;
    painter.save();
    // Matches the opacity set on the header widgets, so that the painted and the hosted parts of a
    // tab fade as one. The restore at the end keeps it from leaking into the next tab.
    painter.setOpacity(q->tabRevealOpacity(index));
    painter.setPen(Qt::NoPen);
    const QColor fill = tabFillColor(record);
    painter.setBrush(fill);

    const double bottom = q->contentsRect().top() + rowHeight();
    const double x1 = record.tabRect.left();
    // QRect::right() is the last pixel column inside the rectangle, not the one after it: a tab at
    // 10 with width 100 ends at 109. The width computed further down adds the missing 1 again.
    const double x2 = record.tabRect.right();
    const double y1 = record.tabRect.top();
    if (x1 <= x2 && y1 < bottom) {
        QPainterPath path;
        if (index == selectedIndex) {
            // The selected tab flares into the content below it, so the two read as one surface.
            const int height = int(bottom - y1);
            const int width = int(x2 - x1 + 1);
            // Small tabs get half their size in place of the fixed value. The division is between
            // integers, so the limits join without a jump: a width of 25 gives 12, a height of 17
            // gives a foot of 8. Foot and corner radius together never exceed the height, so the
            // sides never run backwards; at height 10 they are 5 and 5.
            const double reach = width < 26 ? width / 2 : 12;
            const double foot = height <= 17 ? height / 2 : 8;
            const int shorter = std::min(width, height);
            const double radius = shorter < 18 ? shorter / 2 : 8;
            constexpr double k = 0.4477152502;
            path.moveTo(x1 - reach, bottom);
            // The control points lie on the baseline and on the tab's side, so the curve leaves
            // the baseline horizontally and meets the side vertically, without a kink. With a
            // reach of 12, the first one sits about 5.4 pixels outside the side.
            path.cubicTo(x1 - reach * k, bottom, x1, bottom - foot * k, x1, bottom - foot);
            path.lineTo(x1, y1 + radius);
            path.quadTo(x1, y1, x1 + radius, y1);
            path.lineTo(x2 - radius, y1);
            path.quadTo(x2, y1, x2, y1 + radius);
            path.lineTo(x2, bottom - foot);
            path.cubicTo(x2, bottom - foot * k, x2 + reach * k, bottom, x2 + reach, bottom);
            // Copied before the path is closed; a copy taken afterwards would also draw a line
            // along the foot.
            const QPainterPath edge = path;
            path.closeSubpath();
            painter.drawPath(path);
            // Where the layer has the strip's own colour (a high-contrast theme), only an outline tells
            // the selected tab from the others: it is traced on the tab's outer pixels, open at the foot.
            const VeloraElement::Colors &colors = q->themeColorsRef();
            if (fill.rgba() == colors.bgCanvas.rgba()) {
                const QColor stroke = q->isEnabled() ? colors.strokeCard
                                                     : velora::detail::disabledStroke(colors, colors.strokeCard);
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(stroke, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
                // A one-pixel pen is centred on its path, so the half-pixel shift puts it onto one
                // row of pixels. Without it, antialiasing would spread the straight edges over two
                // rows at half strength.
                painter.drawPath(edge.translated(0.5, 0.5));
                painter.setPen(Qt::NoPen);
            }
        } else if (fill.alpha() > 0) {
            // An unselected tab has rounded top corners but a straight foot, and is drawn only
            // when it has a visible fill.
            path.moveTo(x1, bottom);
            path.lineTo(x1, y1 + CornerRadius);
            path.quadTo(x1, y1, x1 + CornerRadius, y1);
            path.lineTo(x2 - CornerRadius, y1);
            path.quadTo(x2, y1, x2, y1 + CornerRadius);
            path.lineTo(x2, bottom);
            path.closeSubpath();
            painter.drawPath(path);
        }
    }

    if (record.iconRect.isValid()) {
        painter.setPen(textColorForTab(index));
        const QString &itemGlyph = items.at(index).iconGlyph;
        paintGlyph(painter, record.iconRect, itemGlyph.isEmpty() ? Typography::Icons::Document : itemGlyph,
            IconPixelSize);
    }

    const Hit tab { HitRecord::Tab, index };
    // A tab that is being pressed, or any tab during a drag, shows no ring. Focus resting on the
    // tab's close button is a different hit, so it draws no ring around the tab either.
    if (!dragActive && pressedHit != tab && focusedHit == tab && showsFocusRing())
        paintFocusRing(painter, record.tabRect, CornerRadius);
    painter.restore();
}

void TabStrip::paintEvent(QPaintEvent *)
{
    // The records and rectangles read below are only current after a layout, so this has to come
    // first.
    ensureLayout();
    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeloraElement::Colors &colors = themeColorsRef();
    const QRect contents = contentsRect();
    painter.setPen(Qt::NoPen);
    const int rowHeight = d_ptr->rowHeight();
    painter.fillRect(QRect(contents.left(), contents.top(), contents.width(), rowHeight), colors.bgCanvas);

    // A drag moves tabs away from their places, so the separators are left out until it ends.
    if (!d_ptr->dragActive && d_ptr->records.size() >= 2) {
        QList<detail::TabSeparatorGeometryItem> geometry;
        geometry.reserve(d_ptr->records.size());
        for (const TabRecord &record : std::as_const(d_ptr->records)) {
            const TabRecord visual = d_ptr->visualRecordForRecord(record);
            // The rectangle comes from the visual record, but the fill depends only on the tab's
            // index, so the laid-out record serves for it.
            geometry.append({ visual.tabRect, record.index == d_ptr->selectedIndex,
                d_ptr->tabFillColor(record).alpha() > 0 });
        }
        for (const QRect &separator : detail::tabSeparatorRects(geometry))
            painter.fillRect(separator, colors.strokeDivider);
    }

    // Both point into the records list, so nothing up to their last use may run a layout or change
    // that list.
    const TabRecord *selectedRecord = nullptr;
    const TabRecord *draggedRecord = nullptr;
    for (const TabRecord &record : std::as_const(d_ptr->records)) {
        // Tested before the drag, so a tab that is both selected and dragged lands in
        // selectedRecord. The drag branch at the end picks it up from there.
        if (record.index == d_ptr->selectedIndex) {
            selectedRecord = &record;
            continue;
        }
        if (d_ptr->dragActive && record.index == d_ptr->draggedIndex) {
            draggedRecord = &record;
            continue;
        }
        d_ptr->paintTab(painter, record);
    }
    // Where the selected tab has the strip's own colour (a high-contrast theme), its outline is all
    // that marks it, and its feet would curve out into nothing: a baseline along the strip's foot gives
    // them ground. The selected tab, painted next, opens it beneath itself into the content.
    if (colors.bgLayer.rgba() == colors.bgCanvas.rgba()) {
        const QColor stroke
            = isEnabled() ? colors.strokeCard : velora::detail::disabledStroke(colors, colors.strokeCard);
        // Covers the row's last line of pixels: with the contents at top 0 and a row height of 40,
        // that is y = 39. The selected tab's shape reaches down to 40 and so paints over it.
        painter.fillRect(QRect(contents.left(), contents.top() + rowHeight - 1, contents.width(), 1), stroke);
    }
    // A selected tab that is being dragged is skipped here and painted below, so that it is drawn
    // once and on top of the others.
    if (selectedRecord && !(d_ptr->dragActive && d_ptr->selectedIndex == d_ptr->draggedIndex))
        d_ptr->paintTab(painter, *selectedRecord);
    if (d_ptr->dragActive) {
        if (d_ptr->selectedIndex == d_ptr->draggedIndex)
            draggedRecord = selectedRecord;
        if (draggedRecord)
            d_ptr->paintTab(painter, *draggedRecord);
        d_ptr->paintDragInsertionIndicator(painter);
    }
}

void TabStripPrivate::paintDragInsertionIndicator(QPainter &painter)
{
    const QRect marker = insertionIndicatorRect();
    if (!marker.isValid())
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(q->themeColorsRef().accentDefault);
    painter.drawRoundedRect(marker, 1, 1);
    painter.restore();
}

QRect TabStrip::animatedIndicatorRect() const
{
    return d_ptr->indicatorRect;
}

void TabStrip::setAnimatedIndicatorRect(const QRect &rect)
{
    d_ptr->setIndicatorRect(rect);
}

void TabStripPrivate::indicatorRectChanged()
{
    Q_EMIT q->animatedIndicatorRectChanged(indicatorRect);
}

// An index that cannot be selected clears the selection instead of being ignored, so passing a
// disabled or missing tab leaves -1.
void TabStrip::setSelectedIndex(int index)
{
    if (!d_ptr->isSelectableIndex(index))
        index = -1;
    if (index == d_ptr->selectedIndex)
        return;
    // The old indicator rectangle must be measured from an up-to-date layout and before
    // selectedIndex changes; otherwise the indicator would start its move from a stale place.
    ensureLayout();
    const QRect start = d_ptr->indicatorRectForTab(d_ptr->selectedIndex);
    const int old = d_ptr->selectedIndex;
    d_ptr->selectedIndex = index;
    // A focus ring that rested on the old selection, or nowhere, follows the new one.
    if (d_ptr->focusedHit.kind == HitRecord::None || d_ptr->focusedHit.index == old)
        d_ptr->setFocusedItem(index);
    if (index >= 0)
        ensureSelectedTabVisible();
    // The second layout takes in the new selection and any scrolling done to show it, so that the
    // end rectangle is where the tab really comes to rest.
    invalidateLayout();
    ensureLayout();
    d_ptr->moveIndicator(start, d_ptr->indicatorRectForTab(index));
}

// Leaves revealOpacity as it is, so after stopping midway the caller has to store or remove the
// value. Taking the entry out first means the hash never holds a stopped animation; for an index
// without one, take() yields null and nothing happens.
void TabStripPrivate::stopRevealAnimation(int index)
{
    const QPointer<QVariantAnimation> animation = revealAnimations.take(index);
    if (animation) {
        animation->stop();
        animation->deleteLater();
    }
}

// The counterpart for expansions: expansionProgress keeps its last value, and the caller decides
// what replaces it.
void TabStripPrivate::stopCompactExpansionAnimation(int index)
{
    const QPointer<QVariantAnimation> animation = expansionAnimations.take(index);
    if (animation) {
        animation->stop();
        animation->deleteLater();
    }
}

// Fades a tab in from 0 to 1. An entry in revealOpacity exists only while a fade is under way;
// once it is removed, the tab counts as opaque.
void TabStrip::revealTab(int index)
{
    if (!d_ptr->isValidIndex(index))
        return;
    d_ptr->stopRevealAnimation(index);
    // Like the indicator, a hidden row jumps to its end state: tabs added before the view is shown
    // would otherwise fade in at the first sight of the window.
    if (!isVisible()) {
        d_ptr->revealOpacity.remove(index);
        invalidateLayout();
        return;
    }
    // Stored before the animation starts, so that a paint ahead of its first step does not flash
    // the tab at full opacity.
    d_ptr->revealOpacity.insert(index, 0.0);
    const VeloraElement::Animation timing = themeAnimation();
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(timing.fast);
    animation->setEasingCurve(timing.decelerate);
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this, index](const QVariant &value) { setTabRevealOpacity(index, value.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, [this, index, animation] {
        // A later reveal of the same index may have put its own animation here, and that entry
        // must survive the end of this one.
        if (d_ptr->revealAnimations.value(index) == animation)
            d_ptr->revealAnimations.remove(index);
        d_ptr->revealOpacity.remove(index);
        if (TabStripPrivate::HeaderWidgets *widgets = d_ptr->widgetsForTabHeader(index))
            d_ptr->setHeaderWidgetOpacity(*widgets, 1.0);
        animation->deleteLater();
        update();
    });
    // Registered before the start: a transition that finishes at once can then remove its own
    // entry, where the reverse order would leave a finished animation behind. KeepWhenStopped
    // leaves the deletion to the finished handler.
    d_ptr->revealAnimations.insert(index, animation);
    velora::detail::startMotionTransition(animation, timing.fast, true, QAbstractAnimation::KeepWhenStopped);
    invalidateLayout();
}

double TabStrip::tabRevealOpacity(int index) const
{
    const auto stored = d_ptr->revealOpacity.constFind(index);
    return stored == d_ptr->revealOpacity.constEnd() ? 1.0 : std::clamp(*stored, 0.0, 1.0);
}

// Each step updates both halves of the tab: the effects on its child widgets and, through the
// repaint, its painted parts. Opacity moves nothing, so no layout is needed.
void TabStrip::setTabRevealOpacity(int index, double opacity)
{
    if (!d_ptr->isValidIndex(index))
        return;
    opacity = velora::detail::boundedReal(opacity, 0.0, 1.0);
    d_ptr->revealOpacity.insert(index, opacity);
    if (TabStripPrivate::HeaderWidgets *widgets = d_ptr->widgetsForTabHeader(index))
        d_ptr->setHeaderWidgetOpacity(*widgets, opacity);
    update();
}

// Replaces a running expansion of the same tab. Every step invalidates the layout, since the
// progress affects the geometry and not just the painting.
void TabStrip::animateCompactExpansion(int index, double from, double to)
{
    if (!d_ptr->isValidIndex(index))
        return;
    d_ptr->stopCompactExpansionAnimation(index);
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    // qFuzzyCompare() is relative, so against 0.0 it accepts nothing but an exact match. Adding
    // 1.0 to both sides lets 0.0 and 1e-14 count as equal.
    if (qFuzzyCompare(from + 1.0, to + 1.0)) {
        // Zero is stored as no entry, so the hash lists only tabs that are at least partly
        // expanded.
        if (to <= 0.0)
            d_ptr->expansionProgress.remove(index);
        else
            d_ptr->expansionProgress.insert(index, to);
        invalidateLayout();
        return;
    }
    // Gives a layout that runs before the first step the starting value to work with.
    d_ptr->expansionProgress.insert(index, from);
    const VeloraElement::Animation timing = themeAnimation();
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(timing.fast);
    animation->setEasingCurve(timing.decelerate);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, index](const QVariant &value) {
        d_ptr->expansionProgress.insert(index, std::clamp(value.toDouble(), 0.0, 1.0));
        invalidateLayout();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, index, to, animation] {
        if (d_ptr->expansionAnimations.value(index) == animation)
            d_ptr->expansionAnimations.remove(index);
        if (to <= 0.0)
            d_ptr->expansionProgress.remove(index);
        else
            d_ptr->expansionProgress.insert(index, 1.0);
        animation->deleteLater();
        invalidateLayout();
    });
    d_ptr->expansionAnimations.insert(index, animation);
    velora::detail::startMotionTransition(animation, timing.fast, true, QAbstractAnimation::KeepWhenStopped);
}

void TabStrip::onThemeUpdated()
{
    // The theme can call in while the private object does not exist, and then there is nothing to
    // update.
    if (!d_ptr)
        return;
    QWidget::setFont(tabFont());
    d_ptr->configureIndicatorAnimation();
    for (const TabStripPrivate::HeaderWidgets &widgets : std::as_const(d_ptr->headerWidgets)) {
        if (widgets.label)
            widgets.label->onThemeUpdated();
        if (widgets.closeButton)
            widgets.closeButton->onThemeUpdated();
    }
    for (basicinput::Button *button :
        { d_ptr->addButton.data(), d_ptr->backButton.data(), d_ptr->forwardButton.data() }) {
        if (button)
            button->onThemeUpdated();
    }
    // A new font changes the width of the titles and the height of the row, so the old geometry no
    // longer holds.
    invalidateLayout();
}

} // namespace velora::navigation
